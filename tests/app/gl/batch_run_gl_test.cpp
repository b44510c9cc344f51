// The batch export end to end on a real X display (run under xvfb-run): the
// GFS forecast converted into analysis files, the main window, never shown,
// loads and exports each chart in the page view of the demo's settings, every
// chart carries its title and grid numbers, and the 500 hPa height chart is
// compared with a control image; and the exit status of the program when
// its configuration or log cannot be opened.
#include <GL/gl.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QResizeEvent>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/app_main.h"
#include "app/batch_export.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "render/layout_manager.h"
#include "tests/app/gl/gui_application.h"
#include "tests/support/render/gl_harness.h"
#include "tests/support/test_env.h"
#include "tools/grib_to_diamond4.h"

namespace {

// The files of a folder but its hidden ones (a save's temporaries), by path.
std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> paths;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') paths.push_back(folder + "/" + e->d_name);
    closedir(d);
  }
  return paths;
}

// The page with its title, the map with contour lines, their labels, the net
// numbers and the scale bar: at most 0.2 % of the pixels may differ by more
// than 48 in a channel (antialiasing and glyphs vary between drivers); a
// chart without its contour labels differs by more.
const tvtest::ControlSuite kControls{"batch", 48, 0.002};


const char* kGfs = "/usr/share/doc/python-grib-doc/examples/gfs.t12z.pgrbf120.2p5deg.grib2";
const char* kCharts[] = {"h500", "t500", "h700", "t700", "h850", "t850", "h000"};


batch_clock fixed_clock(int y, int mo, int d, int h) {
  return [=](int& yy, int& mm, int& dd, int& hh, int& mi, int& ss) { yy = y, mm = mo, dd = d, hh = h, mi = 30, ss = 0; };
}

class BatchRunGL : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tvtest::ensure_gui_application(); }
  void SetUp() override {
    struct stat st;
    if (stat(kGfs, &st) != 0) GTEST_SKIP() << "python-grib-doc is not installed";
    reset_batch_settings();
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(tvtest::rundir("").c_str()), 0);
    // The settings the demo's private home starts from: the page view of a
    // printed chart, titled after the layer.
    settings = std::string(std::getenv("HOME")) + "/tvconfig.ini";
    ASSERT_TRUE(tvtest::write_file(settings, tvtest::read_file(tvtest::fixture("batch/tvconfig.ini"))));
    // The batch run's window, its view at a fixed size, so that the images
    // are the same size on every machine; made ready without ever being
    // shown, as in the program's batch mode.
    window = std::make_unique<MainWindow>(true);
    EXPECT_EQ(window->layerManager(), nullptr);
    EXPECT_EQ(window->toolBox(), nullptr);
    window->view()->setFixedSize(800, 560);
    ASSERT_TRUE(prepare_batch_view(window.get())) << "no GL context: run under xvfb-run";
    ASSERT_TRUE(prepare_batch_view(window.get())) << "a second call keeps the view";
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->windowHandle(), nullptr) << "no window on the screen";

    const std::string oa = dir.file("analysis");
    ASSERT_EQ(mkdir(oa.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(dir.file("images").c_str(), 0700), 0);
    for (int level : {500, 700, 850}) {
      const std::string lv = std::to_string(level);
      ASSERT_EQ(grib_to_diamond4::convert(kGfs, "HGT", lv.c_str(), (oa + "/zht-h" + lv + ".zht").c_str()), 0);
      ASSERT_EQ(grib_to_diamond4::convert(kGfs, "TMP", lv.c_str(), (oa + "/zht-t" + lv + ".zht").c_str()), 0);
    }
    ASSERT_EQ(grib_to_diamond4::convert(kGfs, "PRMSL", "101:0", (oa + "/zht-h000.zht").c_str()), 0);
    config = dir.file("batch.cfg");
    ASSERT_TRUE(tvtest::write_file(config, "oa_combine_dir=" + oa + "\noa_output_image_dir=" + dir.file("images") +
                                               "\nlog_file=" + dir.file("batch.log") + "\nverbose=1\n"));
  }
  void TearDown() override {
    window.reset();
    reset_batch_settings();
    std::remove(settings.c_str());
    gMainWindowLayoutMan = layoutManager();
    if (cwd[0]) {
      EXPECT_EQ(chdir(cwd), 0);
    }
  }
  std::string image(const char* chart, const char* time) const {
    return dir.file("images") + "/" + chart + "/" + time + ".png";
  }

  tvtest::TempDir dir;
  std::unique_ptr<MainWindow> window;
  std::string config, settings;
  char cwd[4096] = {};
};

bool dark(QRgb c) {
  return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100;
}

// Dark pixels of the image inside r.
int dark_in(const QImage& img, const layoutManager::rect& r) {
  int n = 0;
  for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, img.height()); ++y)
    for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, img.width()); ++x) n += dark(img.pixel(x, y));
  return n;
}

TEST_F(BatchRunGL, SevenChartsAndTheControlImage) {
  for (const char* c : kCharts) ASSERT_EQ(mkdir((dir.file("images") + "/" + c).c_str(), 0700), 0);
  // 10:30 local on 25 November 2009: analysis time 24 November 08.
  ASSERT_EQ(tvue_daemon(window.get(), config.c_str(), fixed_clock(2009, 11, 25, 10)), 0);
  // Every chart, not only the first, is titled after its layer and has the
  // longitude numbers under its canvas: black text on the white page.
  const layoutManager::rect title = gMainWindowLayoutMan.GetTitleRect();
  const layoutManager::rect canvas = gMainWindowLayoutMan.GetCanvasRect();
  ASSERT_EQ(title.h, 3 * 560 / 20 - 20);
  const layoutManager::rect under{canvas.x, canvas.y + canvas.h + 3, canvas.w, 20};
  for (const char* c : kCharts) {
    SCOPED_TRACE(c);
    const QImage img(QString::fromStdString(image(c, "09112408")));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), 800);
    EXPECT_EQ(img.height(), 560);
    EXPECT_GT(dark_in(img, title), 200) << "the title";
    EXPECT_GT(dark_in(img, under), 100) << "the grid numbers";
  }
  const std::string log = tvtest::read_file(dir.file("batch.log"));
  EXPECT_EQ(log.find("fail"), std::string::npos) << log;
  const QImage h500(QString::fromStdString(image("h500", "09112408")));
  EXPECT_TRUE(kControls.Matches(h500, "h500"));
}

// A batch run started every day from cron reads the settings the run before
// it saved at its end: the next day's charts are titled after their layer as
// the first day's were.
TEST_F(BatchRunGL, TheNextDaysRunStillTitlesItsCharts) {
  ASSERT_EQ(mkdir(dir.file("images/h000").c_str(), 0700), 0);
  // 17:00 local: the surface chart alone.
  ASSERT_EQ(tvue_daemon(window.get(), config.c_str(), fixed_clock(2009, 11, 25, 17)), 0);
  window.reset();  // the program's end: the settings file is written
  window = std::make_unique<MainWindow>(true);
  window->view()->setFixedSize(800, 560);
  ASSERT_TRUE(prepare_batch_view(window.get()));
  ASSERT_EQ(tvue_daemon(window.get(), config.c_str(), fixed_clock(2009, 11, 26, 17)), 0);
  const layoutManager::rect title = gMainWindowLayoutMan.GetTitleRect();
  for (const char* time : {"09112414", "09112514"}) {
    SCOPED_TRACE(time);
    const QImage img(QString::fromStdString(image("h000", time)));
    ASSERT_FALSE(img.isNull());
    EXPECT_GT(dark_in(img, title), 200) << "the title";
  }
}

TEST_F(BatchRunGL, AMissingImageDirectoryIsLoggedAndFailsTheRun) {
  // 17:00 local: only the surface chart, whose directory does not exist.
  ASSERT_EQ(tvue_daemon(window.get(), config.c_str(), fixed_clock(2009, 11, 25, 17)), 2);
  struct stat st;
  EXPECT_NE(stat(image("h000", "09112414").c_str(), &st), 0);
  const std::string log = tvtest::read_file(dir.file("batch.log"));
  EXPECT_NE(log.find("tvued: fail to export to file " + image("h000", "09112414") + ".\n"), std::string::npos)
      << log;
}

TEST_F(BatchRunGL, AMissingAnalysisFileStillGivesAnImageOfTheMap) {
  ASSERT_EQ(mkdir((dir.file("images") + "/h000").c_str(), 0700), 0);
  const std::string input = dir.file("analysis/zht-h000.zht");
  ASSERT_EQ(std::remove(input.c_str()), 0);
  tvtest::StderrCapture cap;
  ASSERT_EQ(tvue_daemon(window.get(), config.c_str(), fixed_clock(2009, 11, 25, 17)), 0);
  const std::string line = "tvued: fail to open file " + input + ": No such file or directory.\n";
  EXPECT_NE(cap.text().find(line), std::string::npos) << cap.text();
  const QImage img(QString::fromStdString(image("h000", "09112414")));
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.width(), 800);
  EXPECT_NE(tvtest::read_file(dir.file("batch.log")).find(line), std::string::npos);
}

// A damaged analysis file loads no layer: the chart of the map is written,
// and the log says which input it lacks.
TEST_F(BatchRunGL, ACorruptAnalysisFileIsNamedAndTheMapExported) {
  ASSERT_EQ(mkdir((dir.file("images") + "/h000").c_str(), 0700), 0);
  const std::string input = dir.file("analysis/zht-h000.zht");
  ASSERT_TRUE(tvtest::write_file(input, "diamond 4 truncated 09 11 24"));
  tvtest::StderrCapture cap;
  ASSERT_EQ(tvue_daemon(window.get(), config.c_str(), fixed_clock(2009, 11, 25, 17)), 0);
  const std::string line =
      "tvued: fail to open file " + input + ": the file ends at byte 28 where a number was expected.\n";
  EXPECT_NE(cap.text().find(line), std::string::npos) << cap.text();
  EXPECT_FALSE(QImage(QString::fromStdString(image("h000", "09112414"))).isNull());
  EXPECT_NE(tvtest::read_file(dir.file("batch.log")).find(line), std::string::npos);
}

// A view wider than the GL driver can give a frame buffer (a very large
// screen): nothing can be drawn, and the run says so instead of writing a
// black picture as the chart.
TEST_F(BatchRunGL, AViewTooLargeForTheDriverGivesNoChart) {
  ASSERT_EQ(mkdir(dir.file("images/h000").c_str(), 0700), 0);
  GLWidget* view = window->view();
  view->makeCurrent();
  GLint texture = 0, renderbuffer = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  view->doneCurrent();
  ASSERT_GT(texture, 0);
  const int too_wide = std::max(texture, renderbuffer) + 16;
  view->setFixedSize(too_wide, 64);
  QResizeEvent resize(view->size(), QSize(800, 560));
  QCoreApplication::sendEvent(view, &resize);
  tvtest::StderrCapture cap;
  EXPECT_EQ(tvue_daemon(window.get(), config.c_str(), fixed_clock(2009, 11, 25, 17)), 2);
  struct stat st;
  EXPECT_NE(stat(image("h000", "09112414").c_str(), &st), 0) << "a picture of nothing was written";
  EXPECT_NE(tvtest::read_file(dir.file("batch.log"))
                .find("tvued: fail to export to file " + image("h000", "09112414") + ".\n"),
            std::string::npos);
}

// The program itself, as a cron job runs it: its exit status says whether
// every chart was written. Under the sanitizers these runs check the
// program's own exit for leaks too.
struct ProgramRun {
  int status = -1;  // 124: still running after two minutes
  std::string err;
};

// Started in the run directory the build made, or in `start`.
ProgramRun run_tvue(const tvtest::TempDir& dir, const std::string& args, const std::string& env = "",
                    const std::string& start = "") {
  const std::string home = dir.file("home"), err = dir.file("stderr.txt");
  mkdir(home.c_str(), 0700);
  const std::string cmd = "cd '" + (start.empty() ? tvtest::rundir("") : start) + "' && HOME='" + home + "' " + env +
                          " timeout 120 '" + tvtest::rundir("tvue") + "' " + args + " 2>'" + err + "' >/dev/null";
  const int status = std::system(cmd.c_str());
  ProgramRun r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = tvtest::read_file(err);
  return r;
}

// A POSIX time zone in which it is now between 16:00 and 18:00, when a run
// exports the surface chart alone.
std::string afternoon_zone() {
  const time_t now = time(nullptr);
  struct tm utc;
  gmtime_r(&now, &utc);
  int east = ((17 - utc.tm_hour) % 24 + 24) % 24;
  if (east > 12) east -= 24;
  return "TZ=TVU" + std::to_string(-east);
}

// The folders of a one-chart run: the analysis folder with the surface
// chart's file, the image folder with its h000 folder, a home, and the
// configuration naming them and the log, followed by `more`.
struct OneChartFolders {
  explicit OneChartFolders(const std::string& more = "") {
    for (const std::string& d : {oa, images, images + "/h000", home})
      EXPECT_EQ(mkdir(d.c_str(), 0700), 0) << d;
    EXPECT_TRUE(tvtest::write_file(oa + "/zht-h000.zht",
                                   tvtest::read_file(tvtest::fixture("diamond4/small_values.txt"))));
    EXPECT_TRUE(tvtest::write_file(
        cfg, "oa_combine_dir=" + oa + "\noa_output_image_dir=" + images + "\nlog_file=" + log + "\n" + more));
  }

  tvtest::TempDir dir;
  const std::string oa = dir.file("oa"), images = dir.file("images"), home = dir.file("home");
  const std::string cfg = dir.file("batch.cfg"), log = dir.file("batch.log");
};

TEST(BatchProgram, ConfigurationLogAndArgumentFailuresEndTheProgramWithStatusOne) {
  tvtest::TempDir dir;
  const std::string nolog = dir.file("nolog.cfg"), refused = dir.file("refused.cfg");
  ASSERT_TRUE(tvtest::write_file(nolog, "oa_combine_dir=" + dir.path() + "\nlog_file=" + dir.file("no/dir/b.log") + "\n"));
  ASSERT_TRUE(tvtest::write_file(refused, "oa_output_image_dir=/" + std::string(300, 'i') + "\nlog_file=" +
                                              dir.file("b.log") + "\n"));
  const std::string usage =
      "Invalid arguments.\nUsage: tvue [-d -f config_filename]\nfile names should be in full path.\n";
  struct Row {
    std::string args, message;
  } rows[] = {
      {"-d -f '" + dir.file("missing.cfg") + "'",
       "tvued: fail to open configuration file.\ntvued: read error for configuration file.\n"},
      {"-d -f '" + nolog + "'", "tvued: fail to open log file " + dir.file("no/dir/b.log") + ": No such file or directory.\n"},
      {"-d -f '" + refused + "'", "tvued: line 1 of configuration file longer than 279 characters.\n"},
      // Never the window in their place: nobody would close it.
      {"-d -f", usage},
      {"-d -f /" + std::string(300, 'p'), usage},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args.substr(0, 80));
    const ProgramRun run = run_tvue(dir, r.args);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
  }
}

TEST(BatchProgram, OneChartRunAndItsExitStatus) {
  tvtest::TempDir dir;
  const std::string oa = dir.file("oa"), images = dir.file("images");
  ASSERT_EQ(mkdir(oa.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(images.c_str(), 0700), 0);
  const std::string input = oa + "/zht-h000.zht";
  ASSERT_TRUE(tvtest::write_file(input, tvtest::read_file(tvtest::fixture("diamond4/small_values.txt"))));
  const std::string cfg = dir.file("batch.cfg");
  ASSERT_TRUE(tvtest::write_file(cfg, "oa_combine_dir=" + oa + "\noa_output_image_dir=" + images + "\nlog_file=" +
                                          dir.file("batch.log") + "\nverbose=0\n"));
  const std::string zone = afternoon_zone();
  auto pngs = [&] {
    std::vector<std::string> names;
    if (DIR* d = opendir((images + "/h000").c_str())) {
      while (dirent* e = readdir(d))
        if (std::string(e->d_name).find(".png") != std::string::npos) names.push_back(e->d_name);
      closedir(d);
    }
    return names;
  };

  // No image directory: the chart cannot be written.
  ProgramRun run = run_tvue(dir, "-d -f '" + cfg + "'", zone);
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("tvued: fail to export to file " + images + "/h000/"), std::string::npos) << run.err;

  ASSERT_EQ(mkdir((images + "/h000").c_str(), 0700), 0);
  std::remove(dir.file("batch.log").c_str());
  run = run_tvue(dir, "-d -f '" + cfg + "'", zone);
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(pngs().size(), 1u);
  EXPECT_EQ(tvtest::read_file(dir.file("batch.log")).find("fail"), std::string::npos);

  // No OpenGL to be had: said once, each chart said not written, status 2.
  run = run_tvue(dir, "-d -f '" + cfg + "'", zone + " QT_XCB_GL_INTEGRATION=none");
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("tvued: no OpenGL context for the view: no chart can be drawn.\n"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("tvued: fail to export to file " + images + "/h000/"), std::string::npos) << run.err;
  EXPECT_EQ(pngs().size(), 1u);

  // A FIFO in place of the analysis file: the map alone, said, not a hang.
  ASSERT_EQ(std::remove(input.c_str()), 0);
  ASSERT_EQ(mkfifo(input.c_str(), 0600), 0);
  run = run_tvue(dir, "-d -f '" + cfg + "'", zone);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("tvued: fail to open file " + input + ": not a regular file.\n"), std::string::npos)
      << run.err;
  EXPECT_EQ(pngs().size(), 1u);
}

// A run started with its standard error or output closed (as some job
// runners and init scripts start programs): the display connection would
// take the free descriptor, and every line for standard error would go to
// the X server in its place. It runs as with them open, and writes its chart.
TEST(BatchProgram, ARunWithClosedStandardStreamsWritesItsChart) {
  const OneChartFolders f;
  const std::string &images = f.images, &home = f.home, &cfg = f.cfg;
  for (const char* closed : {"2>&-", ">&- 2>&-", "<&- >&- 2>&-"}) {
    SCOPED_TRACE(closed);
    const std::string cmd = "cd '" + tvtest::rundir("") + "' && HOME='" + home + "' " + afternoon_zone() +
                            " timeout -k 5 60 '" + tvtest::rundir("tvue") + "' -d -f '" + cfg + "' " + closed;
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "124 or 137: the run hung";
    const std::vector<std::string> charts = files_in(images + "/h000");
    ASSERT_EQ(charts.size(), 1u);
    const QImage chart(QString::fromStdString(charts[0]));
    EXPECT_FALSE(chart.isNull());
    EXPECT_GT(chart.width(), 100);
    std::remove(charts[0].c_str());
  }
}

// The program is started as a shell starts it, with the signal's own
// action, whatever this process does with it.
class DefaultSignalAction {
 public:
  explicit DefaultSignalAction(int signal) : signal_(signal) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(signal_, &dfl, &kept_);
  }
  ~DefaultSignalAction() { sigaction(signal_, &kept_, nullptr); }
  DefaultSignalAction(const DefaultSignalAction&) = delete;
  DefaultSignalAction& operator=(const DefaultSignalAction&) = delete;

 private:
  int signal_;
  struct sigaction kept_ {};
};

// A run whose standard error goes to a pipe nobody reads any more (an
// operator's `| head`, a logger that was restarted): its lines are lost,
// but the run goes on and writes its chart, as with a stream that is closed.
TEST(BatchProgram, ARunWhoseStandardErrorNobodyReadsWritesItsChart) {
  const OneChartFolders f("verbose=1\n");
  const std::string &images = f.images, &home = f.home, &cfg = f.cfg, &log = f.log;
  const DefaultSignalAction pipe_signal(SIGPIPE);
  for (const char* streams : {"2>&%d", ">&%d 2>&%d"}) {
    SCOPED_TRACE(streams);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);  // nobody reads
    char redirect[64];
    std::snprintf(redirect, sizeof redirect, streams, ends[1], ends[1]);
    std::remove(log.c_str());
    const std::string cmd = "cd '" + tvtest::rundir("") + "' && HOME='" + home + "' " + afternoon_zone() +
                            " timeout -k 5 60 '" + tvtest::rundir("tvue") + "' -d -f '" + cfg + "' " +
                            redirect;
    const int status = std::system(cmd.c_str());
    close(ends[1]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "141: ended by the broken pipe";
    const std::vector<std::string> charts = files_in(images + "/h000");
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_FALSE(QImage(QString::fromStdString(charts[0])).isNull());
    const std::string logged = tvtest::read_file(log);
    EXPECT_NE(logged.find("tvued info: export to file " + charts[0] + "\n"), std::string::npos) << logged;
    std::remove(charts[0].c_str());
  }
}

// A run under a file-size limit (a cron job's or a service's) whose chart
// would pass it: the write fails as on a full disk, the run says which chart
// it lost and ends with 2, and leaves neither a part of the chart nor its
// temporary behind.
TEST(BatchProgram, AChartOverTheFileSizeLimitIsSaidAndFailsTheRun) {
  const OneChartFolders f("verbose=1\n");
  const DefaultSignalAction size_signal(SIGXFSZ);
  // 64 KB: the log's lines fit, no chart of the map does.
  const std::string cmd = "ulimit -f 64 && cd '" + tvtest::rundir("") + "' && HOME='" + f.home + "' " +
                          afternoon_zone() + " timeout -k 5 60 '" + tvtest::rundir("tvue") + "' -d -f '" +
                          f.cfg + "' 2>'" + f.dir.file("stderr.txt") + "'";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2) << "153: ended by the signal of the limit";
  std::vector<std::string> left;
  if (DIR* d = opendir((f.images + "/h000").c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.' || (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")))
        left.push_back(e->d_name);
    closedir(d);
  }
  EXPECT_TRUE(left.empty()) << left[0];
  const std::string err = tvtest::read_file(f.dir.file("stderr.txt")), logged = tvtest::read_file(f.log);
  const std::string said = "tvued: fail to export to file " + f.images + "/h000/";
  EXPECT_NE(err.find(said), std::string::npos) << err;
  EXPECT_NE(logged.find(said), std::string::npos) << logged;
}

// Under an address-space limit of 2 GB (a service's, a shared login's) the
// program needs far less than that, but each thread that allocates would
// reserve a 64 MB heap of its own: the drawing threads of the software
// renderer took the space, and the run ended by an exception or hung in an
// image conversion, the window by a segmentation fault. A batch run writes
// its chart; the window opens and is still open when it is stopped.
TEST(BatchProgram, UnderAnAddressSpaceLimitTheRunWritesItsChartAndTheWindowOpens) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer reserves more address space than the limit";
#endif
  const OneChartFolders f;
  // The renderer's threads as on a machine of 16 cores, not the none the
  // tests otherwise ask for.
  const std::string limit = "ulimit -v 2097152 && export LP_NUM_THREADS=16 && ";
  const std::string run = limit + "cd '" + tvtest::rundir("") + "' && HOME='" + f.home + "' " +
                          afternoon_zone() + " timeout -k 5 60 '" + tvtest::rundir("tvue") + "' -d -f '" +
                          f.cfg + "' 2>'" + f.dir.file("stderr.txt") + "'";
  int status = std::system(run.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "134: aborted, 124 or 137: hung\n"
                                    << tvtest::read_file(f.dir.file("stderr.txt")).substr(0, 2000);
  const std::vector<std::string> charts = files_in(f.images + "/h000");
  ASSERT_EQ(charts.size(), 1u);
  EXPECT_FALSE(QImage(QString::fromStdString(charts[0])).isNull());

  const std::string window = limit + "cd '" + tvtest::rundir("") + "' && HOME='" + f.home + "' timeout 8 '" +
                             tvtest::rundir("tvue") + "' 2>/dev/null >/dev/null";
  status = std::system(window.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 124) << "139: a segmentation fault; 124: still open when stopped";
}

// Under a limit on the user's processes (ulimit -u, which counts every
// thread of every process of the user) a thread that cannot be made is not
// made, and the software renderer, the toolkit's image conversions and its
// bus connection, asked for as the menu bar and the layer manager are made,
// each waited for theirs for ever. The program is run as a user of the
// test's own, whose threads the limit counts alone, with the renderer's
// threads of a machine of 16 cores: under a low limit the batch run writes
// its chart and the window opens (stopped by SIGTERM, it writes its
// settings and ends with 0); under one that leaves too few threads each
// ends with status 1 and says why.
TEST(BatchProgram, UnderALowProcessLimitTheRunWritesItsChartAndTheWindowOpens) {
  if (geteuid() != 0)
    GTEST_SKIP() << "only the superuser can run the program as a user whose threads are its own";
  if (access("/usr/bin/setpriv", X_OK) != 0 || access("/usr/bin/prlimit", X_OK) != 0)
    GTEST_SKIP() << "no setpriv or prlimit to run the program as another user under a limit";
  const OneChartFolders f;
  const std::string uid = std::to_string(40000 + getpid() % 20000);
  const std::string as_user = "setpriv --reuid=" + uid + " --regid=" + uid + " --clear-groups ";
  const std::string runtime = f.dir.file("runtime");
  ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
  std::string env = "XDG_RUNTIME_DIR='" + runtime + "' LP_NUM_THREADS=16 " + afternoon_zone();
  // The user reads the folders and the display's key, and its program the
  // run directory.
  if (const char* key = std::getenv("XAUTHORITY")) {
    ASSERT_TRUE(tvtest::write_file(f.dir.file("Xauthority"), tvtest::read_file(key)));
    env += " XAUTHORITY='" + f.dir.file("Xauthority") + "'";
  }
  const std::string err = f.dir.file("stderr.txt");
  const auto run = [&](int threads, const std::string& home, const std::string& args, int seconds) {
    EXPECT_EQ(std::system(("chown -R " + uid + ":" + uid + " '" + f.dir.path() + "'").c_str()), 0);
    const std::string cmd = "cd '" + tvtest::rundir("") + "' && HOME='" + home + "' " + env +
                            " timeout --preserve-status -k 5 " + std::to_string(seconds) +
                            " prlimit --nproc=" + std::to_string(threads) + " " + as_user + "'" +
                            tvtest::rundir("tvue") + "' " + args + " 2>'" + err + "' >/dev/null";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  if (std::system(
          (as_user + "test -x '" + tvtest::rundir("tvue") + "' -a -r '" + tvtest::rundir("map1.dll") + "'")
              .c_str()) != 0)
    GTEST_SKIP() << "the run directory cannot be read by another user";
  const std::string batch = "-d -f '" + f.cfg + "'";
  const struct {
    int threads;
    bool window;
    int status;
    const char* said;
  } rows[] = {
      {8, false, 0, nullptr},
      {20, false, 0, nullptr},
      {2, false, 1,
       "tvued: the user's processes have 1 of the 2 threads their limit allows (ulimit -u), and the run "
       "needs 3 "
       "more: no chart can be drawn.\n"},
      {8, true, 0, nullptr},
      {20, true, 0, nullptr},
      {2, true, 1,
       "tvue: the user's processes have 1 of the 2 threads their limit allows (ulimit -u), and the program "
       "needs 3 "
       "more: the window cannot open.\n"},
  };
  for (const auto& r : rows) {
    const std::string name =
        std::to_string(r.threads) + (r.window ? " threads, the window" : " threads, the batch run");
    SCOPED_TRACE(name);
    const std::string home = f.dir.file(name);
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    const int status = r.window ? run(r.threads, home, "", 8) : run(r.threads, home, batch, 60);
    const std::string said = tvtest::read_file(err);
    EXPECT_EQ(status, r.status) << "137: hung, killed\n" << said.substr(0, 2000);
    if (r.said) EXPECT_NE(said.find(r.said), std::string::npos) << said;
    struct stat st;
    if (r.window) EXPECT_EQ(stat((home + "/tvconfig.ini").c_str(), &st) == 0, r.status == 0);
    const std::vector<std::string> charts = files_in(f.images + "/h000");
    if (r.window || r.status != 0) {
      EXPECT_TRUE(charts.empty());
      continue;
    }
    EXPECT_EQ(charts.size(), 1u);
    for (const std::string& chart : charts) {
      EXPECT_FALSE(QImage(QString::fromStdString(chart)).isNull());
      std::remove(chart.c_str());
    }
  }
}

// Under a low descriptor limit (a cron job's `ulimit -n`, a service's
// `LimitNOFILE`) each worker thread the toolkit starts for an image
// conversion takes a descriptor for its event dispatcher, one thread a
// core, and the toolkit aborts when it cannot have one: a batch run ended
// by SIGTRAP without its chart. It writes its chart.
TEST(BatchProgram, UnderALowDescriptorLimitTheRunWritesItsChart) {
  const OneChartFolders f;
  const std::string run = "ulimit -n 24 && cd '" + tvtest::rundir("") + "' && HOME='" + f.home + "' " +
                          afternoon_zone() + " timeout -k 5 60 '" + tvtest::rundir("tvue") + "' -d -f '" +
                          f.cfg + "' 2>'" + f.dir.file("stderr.txt") + "'";
  const int status = std::system(run.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "133: aborted by the toolkit, 124 or 137: hung\n"
                                    << tvtest::read_file(f.dir.file("stderr.txt")).substr(0, 2000);
  const std::vector<std::string> charts = files_in(f.images + "/h000");
  ASSERT_EQ(charts.size(), 1u);
  EXPECT_FALSE(QImage(QString::fromStdString(charts[0])).isNull());
}

// A cron job names no desktop session's bus. The window's widgets ask the
// toolkit about a session's menu bar and accessibility, and the bus library
// would then fork the program to run a bus launcher (one on PATH here that
// leaves a mark): a batch run starts none, and writes its chart.
TEST(BatchProgram, ARunWithoutASessionBusLaunchesNone) {
  if (access("/usr/bin/dbus-launch", X_OK) == 0)
    GTEST_SKIP() << "the bus library would run the installed launcher before the one on PATH";
  const OneChartFolders f;
  const std::string& images = f.images;
  const std::string bin = f.dir.file("bin"), mark = f.dir.file("launched");
  ASSERT_EQ(mkdir(bin.c_str(), 0700), 0);
  const std::string launcher = bin + "/dbus-launch";
  ASSERT_TRUE(tvtest::write_file(launcher, "#!/bin/sh\necho \"$@\" >> '" + mark + "'\nexit 1\n"));
  ASSERT_EQ(chmod(launcher.c_str(), 0700), 0);
  const char* path = std::getenv("PATH");
  const ProgramRun run = run_tvue(f.dir, "-d -f '" + f.cfg + "'",
                                  "env -u DBUS_SESSION_BUS_ADDRESS PATH='" + bin + ":" +
                                      (path ? path : "/usr/bin:/bin") + "' " + afternoon_zone());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(files_in(images + "/h000").size(), 1u);
  struct stat st;
  EXPECT_NE(stat(mark.c_str(), &st), 0) << "the bus launcher was run: " << tvtest::read_file(mark);
}

// The toolkit takes its own options off the line before the program reads
// it: a window line with them still opens the window (the run is still going
// when it is stopped), and a batch line with them is still the batch run,
// even an option such as -display whose second letter is the batch's.
TEST(BatchProgram, ToolkitOptionsAreNotTakenForTheProgramsOwn) {
  const char* display = std::getenv("DISPLAY");
  ASSERT_TRUE(display && *display) << "run under xvfb-run";
  tvtest::TempDir dir;
  const std::string home = dir.file("home"), err = dir.file("stderr.txt"), missing = dir.file("missing.cfg");
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  const std::string on_display = std::string("-display '") + display + "'";
  const struct {
    std::string args;
    int status;  // 124: still a window when stopped
    const char* said;
  } rows[] = {
      {on_display, 124, nullptr},
      {"-style fusion", 124, nullptr},
      {"-platform xcb " + on_display, 124, nullptr},
      {on_display + " -d -f '" + missing + "'", 1, "tvued: fail to open configuration file.\n"},
      {"-d -style fusion -f '" + missing + "'", 1, "tvued: fail to open configuration file.\n"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.args);
    const std::string cmd = "cd '" + tvtest::rundir("") + "' && HOME='" + home + "' timeout 8 '" +
                            tvtest::rundir("tvue") + "' " + r.args + " 2>'" + err + "' >/dev/null";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    const std::string said = tvtest::read_file(err);
    EXPECT_EQ(WEXITSTATUS(status), r.status) << said;
    EXPECT_EQ(said.find("Invalid arguments."), std::string::npos) << said;
    if (r.said)
      EXPECT_NE(said.find(r.said), std::string::npos) << said;
    else
      EXPECT_EQ(said.find("tvued"), std::string::npos) << said;
  }
}

// A run started in another directory than the run directory (cron starts
// its jobs in the home) has no base map and no font to draw with: it
// writes no chart of bare isolines and ends with status 1, the log and
// standard error naming the directory and what it lacks.
TEST(BatchProgram, StartedOutsideTheRunDirectoryItDrawsNoChart) {
  const OneChartFolders f;
  const tvtest::TempDir& dir = f.dir;
  const std::string &images = f.images, &cfg = f.cfg, &log = f.log;
  const ProgramRun run = run_tvue(dir, "-d -f '" + cfg + "'", afternoon_zone(), dir.path());
  EXPECT_EQ(run.status, 1) << run.err;
  const std::string said = "tvued: the run directory " + dir.path() +
                           " lacks map1.dll, ukai.ttf: no chart can be drawn without the base map and the font.\n";
  EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
  EXPECT_NE(tvtest::read_file(log).find(said), std::string::npos) << tvtest::read_file(log);
  EXPECT_TRUE(files_in(images + "/h000").empty());
}

// Configurations as an operator writes them, run by the program itself: a
// folder that is not set or does not exist ends the run with status 1,
// naming its key and path, before any chart is made; a line the reader does
// not understand is named by its number, and the run goes on with what the
// file did set.
TEST(BatchProgram, ConfigurationsAndTheirExitStatus) {
  tvtest::TempDir dir;
  const std::string oa = dir.file("oa"), images = dir.file("images"), none = dir.file("none");
  ASSERT_EQ(mkdir(oa.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(images.c_str(), 0700), 0);
  ASSERT_EQ(mkdir((images + "/h000").c_str(), 0700), 0);
  ASSERT_TRUE(tvtest::write_file(oa + "/zht-h000.zht", tvtest::read_file(tvtest::fixture("diamond4/small_values.txt"))));
  const std::string log = "log_file=" + dir.file("batch.log") + "\n";
  struct Row {
    const char* name;
    std::string config;
    int status;
    std::vector<std::string> said;
  } rows[] = {
      {"missing input folder", "oa_combine_dir=" + none + "\noa_output_image_dir=" + images + "\n" + log, 1,
       {"tvued: fail to open folder " + none + " of oa_combine_dir: No such file or directory.\n"}},
      {"missing output folder", "oa_combine_dir=" + oa + "\noa_output_image_dir=" + none + "\n" + log, 1,
       {"tvued: fail to open folder " + none + " of oa_output_image_dir: No such file or directory.\n"}},
      {"key = value lines", "oa_combine_dir = " + oa + "\noa_output_image_dir = " + images + "\n" + log, 1,
       {"tvued: line 1 of configuration file ignored: blanks around \"=\" (write oa_combine_dir=value).\n",
        "tvued: line 2 of configuration file ignored: blanks around \"=\" (write oa_output_image_dir=value).\n",
        "tvued: no oa_combine_dir in the configuration file.\n",
        "tvued: no oa_output_image_dir in the configuration file.\n"}},
      {"unknown key", "oa_combine_dir=" + oa + "\noa_output_image_dir=" + images + "\n" + log + "image_dir=/x\n", 0,
       {"tvued: line 4 of configuration file ignored: unknown key \"image_dir\".\n"}},
  };
  const std::string zone = afternoon_zone();
  // The charts written, removed as they are counted.
  auto charts = [&] {
    int n = 0;
    if (DIR* d = opendir((images + "/h000").c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') n += std::remove((images + "/h000/" + e->d_name).c_str()) == 0;
      closedir(d);
    }
    return n;
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string cfg = dir.file("batch.cfg");
    ASSERT_TRUE(tvtest::write_file(cfg, r.config));
    std::remove(dir.file("batch.log").c_str());
    const ProgramRun run = run_tvue(dir, "-d -f '" + cfg + "'", zone);
    EXPECT_EQ(run.status, r.status) << run.err;
    for (const std::string& line : r.said) EXPECT_NE(run.err.find(line), std::string::npos) << line << run.err;
    EXPECT_EQ(charts(), r.status == 0 ? 1 : 0);
  }
}

}  // namespace

// The charts are named after the analysis time of the local time. A time
// zone the system does not know (a misspelt zone in a crontab, a zone file
// that is not installed) would be taken as UTC without a word, and every
// chart named after another analysis time, replacing the charts of that
// time: the run names the zone and makes no chart. A zone the system knows,
// by its file or its rule, runs as usual.
TEST(BatchProgram, AnUnknownTimeZoneIsSaidAndNoChartIsNamedAfterIt) {
  const OneChartFolders f;
  const struct {
    const char* zone;
    bool known;
  } rows[] = {
      {"Asia/Shangai", false}, {"Nowhere/Odd", false}, {":/nonexistent/zone", false},
      {"xyz", false},          {"Etc/UTC", true},      {"UTC", true},
      {"CST-8", true},         {"EST5EDT", true},      {"", true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.zone);
    const ProgramRun run = run_tvue(f.dir, "-d -f '" + f.cfg + "'", std::string("TZ='") + r.zone + "'");
    const std::vector<std::string> charts = files_in(f.images + "/h000");
    const std::string said =
        std::string("tvued: the time zone TZ=") + r.zone + " is not known on this system";
    if (r.known) {
      // 2: the upper-air charts have no folders here at some hours.
      EXPECT_TRUE(run.status == 0 || run.status == 2) << run.status << "\n" << run.err;
      EXPECT_EQ(run.err.find("time zone"), std::string::npos) << run.err;
      EXPECT_EQ(charts.size(), 1u);
    } else {
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
      EXPECT_NE(tvtest::read_file(f.log).find(said), std::string::npos) << tvtest::read_file(f.log);
      EXPECT_TRUE(charts.empty());
    }
    for (const std::string& c : charts) std::remove(c.c_str());
  }
}
