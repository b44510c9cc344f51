// From launch to the first frame of the main window, beside the floor every
// Qt 6 program with an OpenGL view pays: a bare window whose one
// QOpenGLWidget clears itself, made with the same GL defaults. Run under
// xvfb-run; the window reads its base map, palettes and font from the run
// directory (TVUE_RUNDIR).
//
// Each run is a new process of this program, started by fork and exec; it
// is timed from just before the fork to the moment the child reports the
// first frameSwapped of its view (its top-level window composed and
// swapped) through a pipe, and the child then quits. The two sides run in
// turn within each round, so both meet the same load of the machine; each
// is the median of TVBENCH_RUNS rounds (at least 5, 7 unless told),
// printed with the smallest and largest.
//
// The program starts with a private home (no settings file: the first
// start of a forecaster's account) whose cache the first, untimed run of
// each side fills, as any start after the first finds it; that first run
// is printed apart. The GL driver's shader cache is kept in the same
// private directory, which is removed at the end, also when the run is
// stopped.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_main.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "bench/side_by_side.h"

namespace {

// The end of the pipe a child reports its first frame on.
int report_fd = -1;

void report_first_frame() {
  static bool done = false;
  if (done) return;
  done = true;
  const char c = 'f';
  if (write(report_fd, &c, 1) != 1) std::_Exit(3);
  close(report_fd);
  // Quits after the frame, through the normal end of the program.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
}

class bare_view : public QOpenGLWidget, protected QOpenGLFunctions {
 protected:
  void initializeGL() override { initializeOpenGLFunctions(); }
  void paintGL() override {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
};

int run_floor(int argc, char** argv) {
  prepare_application();
  QApplication app(argc, argv);
  after_application_created();
  bare_view view;
  QObject::connect(&view, &QOpenGLWidget::frameSwapped, &report_first_frame);
  view.resize(1152, 921);
  view.show();
  return app.exec();
}

int run_ours(int argc, char** argv) {
  return tvue_main(argc, argv, [](MainWindow& w) {
    QObject::connect(w.view(), &QOpenGLWidget::frameSwapped, &report_first_frame);
  });
}

// One run of a side: milliseconds from the fork to the child's report; a
// negative value when the child failed.
double run_child(const char* self, const char* side) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execl(self, "tvue", side, fd.c_str(), static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  close(fds[1]);
  char c = 0;
  const bool reported = read(fds[0], &c, 1) == 1;
  const auto t1 = std::chrono::steady_clock::now();
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!reported || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

struct spread {
  double median, min, max;
};

spread of(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return {n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, v.front(), v.back()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && (std::strcmp(argv[1], "--floor") == 0 || std::strcmp(argv[1], "--ours") == 0)) {
    report_fd = std::atoi(argv[2]);
    char* qt_argv[] = {argv[0], nullptr};
    int qt_argc = 1;
    return std::strcmp(argv[1], "--floor") == 0 ? run_floor(qt_argc, qt_argv) : run_ours(qt_argc, qt_argv);
  }
  const std::string dir = tvbench::scratch_dir();
  const std::string home = dir + "/home";
  if (mkdir(home.c_str(), 0700) != 0) return 1;
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CACHE_HOME");
  setenv("MESA_SHADER_CACHE_DIR", (dir + "/mesa").c_str(), 1);
  tvbench::private_runtime_dir();
  const char* rundir = std::getenv("TVUE_RUNDIR");
  if (chdir(rundir ? rundir : TVUE_RUNDIR) != 0) {
    std::fprintf(stderr, "bench_window_start: no run directory\n");
    return 1;
  }
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 1;
  self[n] = 0;

  const char* sides[2] = {"--ours", "--floor"};
  double first[2];
  for (int s = 0; s < 2; ++s) first[s] = run_child(self, sides[s]);
  if (first[0] < 0 || first[1] < 0) {
    std::fprintf(stderr, "bench_window_start: a window did not show its first frame (xvfb-run?)\n");
    return 1;
  }
  std::vector<double> times[2];
  const int rounds = tvbench::runs();
  for (int r = 0; r < rounds; ++r)
    for (int s = 0; s < 2; ++s) {
      const double t = run_child(self, sides[s]);
      if (t < 0) {
        std::fprintf(stderr, "bench_window_start: run %d of %s failed\n", r, sides[s] + 2);
        return 1;
      }
      times[s].push_back(t);
    }
  const spread ours = of(times[0]), floor = of(times[1]);
  std::printf("launch to first frame, median of %d runs per side (smallest .. largest)\n", rounds);
  std::printf("  tvue main window          %7.1f ms (%.1f .. %.1f)\n", ours.median, ours.min, ours.max);
  std::printf("  floor: a bare window with a QOpenGLWidget that clears itself, same GL defaults\n");
  std::printf("                            %7.1f ms (%.1f .. %.1f)\n", floor.median, floor.min, floor.max);
  std::printf("  first start with an empty cache (not in the medians): tvue %.1f ms, floor %.1f ms\n", first[0],
              first[1]);
  std::printf("tvue's first frame: %.0f ms, %.2fx the floor (goal: at most 350 ms)\n", ours.median,
              ours.median / floor.median);
  return 0;
}
