#include "app/app_main.h"

#include <dirent.h>
#include <fcntl.h>
#include <libintl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QOpenGLContext>
#include <QScreen>
#include <QSemaphore>
#include <QSurfaceFormat>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "app/batch_export.h"
#include "app/command_line.h"
#include "app/main_window.h"
#include "app/run_directory.h"
#include "app/termination.h"
#include "data/dir_list.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

void prepare_application(bool batch) {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setVersion(2, 1);
  format.setDepthBufferSize(24);
  format.setStencilBufferSize(8);
  format.setSamples(0);
  QSurfaceFormat::setDefaultFormat(format);
  // The sounding window shares the view's display lists and textures. The
  // toolkit makes the context they share at its start, a context a batch
  // run would make for nothing.
  if (!batch) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // The toolkit asks the desktop session's bus about its menu bar and
  // accessibility as the window's widgets are made. A batch run, started
  // where no session names its bus (a cron job, a bare X server), would
  // have the bus library fork the program to launch one: time lost before
  // the first chart, or a bus daemon left running for the display. It
  // talks to no session: the toolkit finds no bus and goes on without.
  if (batch && !qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  // Nothing of the toolkit's own under the home directory: the program
  // compiles no shaders worth caching there.
  QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
}

void after_application_created() {
  // QApplication sets the locale from the environment; every reader and
  // writer of ours expects a decimal point.
  std::setlocale(LC_NUMERIC, "C");
  // The toolkit reads every C string of the system as UTF-8, whatever the
  // locale's encoding: the C library's reasons (strerror), shown in the
  // window, are asked for in UTF-8, or a GBK locale's come out as
  // replacement characters.
  bind_textdomain_codeset("libc", "UTF-8");
}

#if defined(__SANITIZE_ADDRESS__)
// Every program that starts through tvue_main loads the GL driver with
// dlopen, and the driver keeps dynamic thread-local storage. LeakSanitizer's
// own record of such storage (taken at __tls_get_addr) guesses the block
// layout of an older glibc: here it takes the allocator's header of a block
// that lands 16 bytes past a page boundary for the block's bounds, and its
// tracer crashes scanning that range at the leak check ("Tracer caught
// signal 11"), now and then. These blocks are heap blocks on this glibc,
// reached from each thread's own table, so the check finds what they hold
// without that record. The test programs declare the same default.
extern "C" const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
#endif

namespace {

// A sanitizer build looks for leaks when tvue_main returns, with everything
// of ours gone but before the application is torn down: Qt then unloads the
// GL driver, whose globals still hold its allocations, and those would be
// reported lost with no module left to tell them by.
struct leak_check_before_teardown {
  ~leak_check_before_teardown() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
  }
};

}  // namespace

namespace {

// A program started with standard input, output or error closed would hand
// the free descriptor to the first file it opens, the display connection
// among them, and write its messages there. Each closed one is opened on
// /dev/null.
void open_closed_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}

// Standard error and a batch run's log may be pipes: when their reader goes
// away (a `| head`, a logger restarted) the next line would end the program
// by SIGPIPE: a batch run without its remaining charts and without a word,
// a window at its first start-up line or with what is drawn since its last
// journal. The write fails instead: a batch run goes on and says in its
// status what it lost, a window loses only the lines.
void keep_running_on_broken_pipe() {
  std::signal(SIGPIPE, SIG_IGN);
}

// Under a file-size limit (a cron job's, a service's, a login's) a write
// past it would end the program by SIGXFSZ: the window at its first map
// cache or saved chart, with what is drawn; a batch run at its first chart,
// without the others and without a word. The write fails instead, as on a
// full disk, and is said where that is.
void keep_running_past_the_file_size_limit() {
  std::signal(SIGXFSZ, SIG_IGN);
}

// Under an address-space limit (a service's, a shared login's) each thread
// that allocates would reserve a 64 MB heap of its own: the software
// renderer's drawing threads, one to a core, took 2 GB and more, and the
// program ended by an exception or a segmentation fault, or hung in an image
// conversion whose threads could not start, with far less memory in use. A
// limited process shares two heaps among its threads; a choice the
// environment makes for the C library is kept.
void share_heaps_under_an_address_space_limit() {
#ifdef M_ARENA_MAX
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  if (std::getenv("MALLOC_ARENA_MAX") || (tunables && std::strstr(tunables, "arena_max"))) return;
  mallopt(M_ARENA_MAX, 2);
#endif
}

// The threads of the processes whose real user is `uid`, as the limit on
// the user's processes counts them; -1 when they cannot be counted.
long threads_of_user(uid_t uid) {
  DIR* proc = opendir("/proc");
  if (!proc) return -1;
  long count = 0;
  while (const dirent* e = readdir(proc)) {
    if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
    char path[300];
    std::snprintf(path, sizeof path, "/proc/%s/status", e->d_name);
    FILE* status = std::fopen(path, "re");
    if (!status) continue;  // gone meanwhile
    char line[256];
    long user = -1, threads = 0;
    while (std::fgets(line, sizeof line, status))
      if (std::sscanf(line, "Uid: %ld", &user) != 1 && std::sscanf(line, "Threads: %ld", &threads) == 1)
        break;
    std::fclose(status);
    if (user == long(uid)) count += threads;
  }
  closedir(proc);
  return count;
}

// The threads of this process; -1 when unknown.
long threads_of_process() {
  FILE* status = std::fopen("/proc/self/status", "re");
  if (!status) return -1;
  char line[256];
  long threads = -1;
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "Threads: %ld", &threads) == 1) break;
  std::fclose(status);
  return threads;
}

// The threads of the whole system, the most any user can have; -1 when
// unknown.
long threads_of_system() {
  FILE* load = std::fopen("/proc/loadavg", "re");
  if (!load) return -1;
  long threads = -1;
  if (std::fscanf(load, "%*f %*f %*f %*d/%ld", &threads) != 1) threads = -1;
  std::fclose(load);
  return threads;
}

// Under a limit on the user's processes (ulimit -u, which counts every
// thread of every process of the user) a thread that cannot be made is not
// made, and what waits for it waits for ever: the software renderer for its
// drawing threads, the toolkit for the threads of its pool that convert
// images and for the one of its bus connection, asked for as the menu bar
// is made. The program's own threads do their work on the thread that asks
// when none can be had. A run whose user has fewer threads left than a
// normal run may take has the renderer draw on the thread that asks and the
// toolkit convert on one thread of its pool, made now and kept; the
// toolkit's threads that remain are then made at start, before any of the
// program's own. Fewer threads left than those ends the program, said:
// false.
bool fit_threads_to_the_process_limit(bool batch) {
  rlimit limit{};
  // The superuser is not held to it.
  if (getuid() == 0 || getrlimit(RLIMIT_NPROC, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
  const long allowed = long(std::min<rlim_t>(limit.rlim_cur, 1L << 30));
  const char* renderer = std::getenv("LP_NUM_THREADS");
  const long cores = long(std::max(1u, std::thread::hardware_concurrency()));
  const long drawing = renderer ? std::max(0L, std::atol(renderer)) : (cores > 1 ? std::min(cores, 32L) : 0);
  // The display's event reader and the bus connection; the pool's, a
  // thread to a core; the renderer's, two sets of its drawing threads; the
  // program's own, at most at once.
  constexpr long kToolkit = 2, kOwn = 16;
  const long wanted = kToolkit + QThread::idealThreadCount() + 2 * drawing + kOwn;
  const long everyone = threads_of_system();
  if (everyone >= 0 && allowed - everyone >= wanted) return true;
  const long used = threads_of_user(getuid());
  if (used < 0 || allowed - used >= wanted) return true;
  setenv("LP_NUM_THREADS", "0", 1);
  constexpr long kNeeded = kToolkit + 1;
  const auto too_few = [&](long have) {
    std::fprintf(
        stderr,
        batch ? "tvued: the user's processes have %ld of the %ld threads their limit allows (ulimit -u), "
                "and the run needs %ld more: no chart can be drawn.\n"
              : "tvue: the user's processes have %ld of the %ld threads their limit allows (ulimit -u), "
                "and the program needs %ld more: the window cannot open.\n",
        have, allowed, kNeeded);
    return false;
  };
  if (allowed - used < kNeeded) return too_few(used);
  // The pool's thread waits for work until the application ends. Its task
  // is lost with it if it could not be made (the pool does not say): the
  // threads of the process tell. The task may yet run after the wait.
  QThreadPool* pool = QThreadPool::globalInstance();
  pool->setMaxThreadCount(1);
  pool->setExpiryTimeout(-1);
  static QSemaphore started;
  const long before = threads_of_process();
  pool->start([] { started.release(); });
  if (threads_of_process() > before)
    started.acquire();
  else if (!started.tryAcquire(1, 1000))
    return too_few(threads_of_user(getuid()));
  return true;
}

// Under a descriptor limit (a cron job's, a service's `LimitNOFILE`) each
// worker thread of the toolkit's pool takes a descriptor of its own for its
// event dispatcher, and the toolkit aborts the program when it cannot have
// one. The pool starts a thread a core for a large image conversion or fill
// (a chart's export, the window's painting): with 15 cores a batch run
// under a limit of 26 ended by SIGTRAP without its chart. The pool may take
// a quarter of the limit.
void bound_worker_threads_under_a_descriptor_limit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
  QThreadPool* pool = QThreadPool::globalInstance();
  const rlim_t room = std::max<rlim_t>(1, limit.rlim_cur / 4);
  if (static_cast<rlim_t>(pool->maxThreadCount()) > room) pool->setMaxThreadCount(static_cast<int>(room));
}

}  // namespace

int tvue_main(int argc, char** argv, const std::function<void(MainWindow&)>& started) {
  share_heaps_under_an_address_space_limit();
  open_closed_standard_streams();
  keep_running_on_broken_pipe();
  keep_running_past_the_file_size_limit();
  // Told from the line before the toolkit takes its options from it; a
  // batch line that also holds toolkit options keeps the shared context.
  prepare_application(plain_batch_line(argc, argv));
  if (!fit_threads_to_the_process_limit(batch_asked_on_line(argc, argv))) return 1;
  QApplication app(argc, argv);
  const leak_check_before_teardown leak_check;  // destroyed before app
  after_application_created();
  bound_worker_threads_under_a_descriptor_limit();
  // The palettes, the font and the base map are read from the working
  // directory; what is missing there is said once, before any of it is read.
  char cwd[4096];
  report_missing_run_directory_files(getCurrentDirectory(cwd, sizeof cwd) ? cwd : ".");

  tagCommandLine line;
  if (!parse_command_line(argc, argv, line) && line.batch_asked) return 1;
  // A window whose view has no GL context is not drawn at all: the toolkit
  // itself fails on it. Said once, before any window shows. The context the
  // toolkit made at its start for the window's views to share tells; a
  // context is made to find out only where there is none.
  const auto can_draw = [] {
    const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    return shared ? shared->isValid() : QOpenGLContext().create();
  };
  if (!line.batch && !can_draw()) {
    std::fputs("tvue: no OpenGL context can be made on this display; the map cannot be drawn.\n", stderr);
    return 1;
  }
  install_termination_handler();
  int status = 0;
  {
    auto window = std::make_unique<MainWindow>(line.batch);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) window->setGeometry(main_window_geometry(screen->geometry()));
    if (line.batch) {
      // Never on the screen: the view is made ready hidden. Without a GL
      // context the run still goes, each chart said not written.
      if (!prepare_batch_view(window.get()))
        std::fputs("tvued: no OpenGL context for the view: no chart can be drawn.\n", stderr);
      status = tvue_daemon(window.get(), line.config);
    } else {
      window->show();
      window->viewGraphslayerManager();
      // A SIGTERM or SIGHUP ends a window run within its deadline.
      set_termination_deadline(true);
      if (started) started(*window);
      set_exit_within_event_loop_guard(true);
      status = app.exec();
      set_exit_within_event_loop_guard(false);
    }
  }
  // The window is gone and with it everything it had to write.
  set_termination_deadline(false);
  return status;
}
