// The batch export end to end on a real X display (run under xvfb-run): the
// GFS forecast converted into analysis files, the hidden main window loads
// and exports each chart, and the 500 hPa height chart is compared with a
// control image; and the exit status of the program when its
// configuration or log cannot be opened.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <cstdio>
#include <memory>
#include <string>

#include "app/app_main.h"
#include "app/batch_export.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "tests/app/gl/gui_application.h"
#include "tests/support/render/gl_harness.h"
#include "tests/support/test_env.h"
#include "tools/grib_to_diamond4.h"

namespace {

const char* kGfs = "/usr/share/doc/python-grib-doc/examples/gfs.t12z.pgrbf120.2p5deg.grib2";
const char* kCharts[] = {"h500", "t500", "h700", "t700", "h850", "t850", "h000"};

using tvtest::pump;

batch_clock fixed_clock(int y, int mo, int d, int h) {
  return [=](int& yy, int& mm, int& dd, int& hh, int& mi, int& ss) {
    yy = y, mm = mo, dd = d, hh = h, mi = 30, ss = 0;
  };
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
    std::remove((std::string(std::getenv("HOME")) + "/tvconfig.ini").c_str());
    // The view at a fixed size, so that the images are the same size on
    // every machine; initialised by one showing, then hidden as in the
    // program's batch mode.
    window = std::make_unique<MainWindow>();
    window->view()->setFixedSize(800, 560);
    window->show();
    QElapsedTimer t;
    t.start();
    while (!window->view()->isValid() && t.elapsed() < 5000) pump(20);
    ASSERT_TRUE(window->view()->isValid()) << "no GL context: run under xvfb-run";
    pump(50);
    window->hide();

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
    ASSERT_TRUE(tvtest::write_file(config, "oa_combine_dir=" + oa +
                                               "\noa_output_image_dir=" + dir.file("images") +
                                               "\nlog_file=" + dir.file("batch.log") + "\nverbose=1\n"));
  }
  void TearDown() override {
    window.reset();
    reset_batch_settings();
    if (cwd[0]) {
      EXPECT_EQ(chdir(cwd), 0);
    }
  }
  std::string image(const char* chart, const char* time) const {
    return dir.file("images") + "/" + chart + "/" + time + ".png";
  }

  tvtest::TempDir dir;
  std::unique_ptr<MainWindow> window;
  std::string config;
  char cwd[4096] = {};
};

TEST_F(BatchRunGL, SevenChartsAndTheControlImage) {
  for (const char* c : kCharts) ASSERT_EQ(mkdir((dir.file("images") + "/" + c).c_str(), 0700), 0);
  // 10:30 local on 25 November 2009: analysis time 24 November 08.
  ASSERT_EQ(tvue_daemon(window.get(), config.c_str(), fixed_clock(2009, 11, 25, 10)), 0);
  for (const char* c : kCharts) {
    SCOPED_TRACE(c);
    const QImage img(QString::fromStdString(image(c, "09112408")));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), 800);
    EXPECT_EQ(img.height(), 560);
  }
  const std::string log = tvtest::read_file(dir.file("batch.log"));
  EXPECT_EQ(log.find("fail"), std::string::npos) << log;
  // Contour lines and their labels over the map: at most 1 % of the pixels
  // may differ by more than 48 in a channel (antialiasing and glyphs vary
  // between drivers).
  const QImage h500(QString::fromStdString(image("h500", "09112408")));
  EXPECT_TRUE(tvtest::MatchesControl(h500, "../batch/h500_control", 48, 800 * 560 / 100));
}

TEST_F(BatchRunGL, AMissingImageDirectoryIsLoggedAndTheRunGoesOn) {
  // 17:00 local: only the surface chart, whose directory does not exist.
  ASSERT_EQ(tvue_daemon(window.get(), config.c_str(), fixed_clock(2009, 11, 25, 17)), 0);
  struct stat st;
  EXPECT_NE(stat(image("h000", "09112414").c_str(), &st), 0);
  const std::string log = tvtest::read_file(dir.file("batch.log"));
  EXPECT_NE(log.find("tvued: fail to export to file " + image("h000", "09112414") + ".\n"), std::string::npos)
      << log;
}

TEST_F(BatchRunGL, AMissingAnalysisFileStillGivesAnImageOfTheMap) {
  ASSERT_EQ(mkdir((dir.file("images") + "/h000").c_str(), 0700), 0);
  ASSERT_EQ(std::remove(dir.file("analysis/zht-h000.zht").c_str()), 0);
  tvtest::StderrCapture cap;
  ASSERT_EQ(tvue_daemon(window.get(), config.c_str(), fixed_clock(2009, 11, 25, 17)), 0);
  EXPECT_FALSE(cap.text().empty());  // the loader's own report
  const QImage img(QString::fromStdString(image("h000", "09112414")));
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.width(), 800);
  EXPECT_EQ(tvtest::read_file(dir.file("batch.log")).find("fail"), std::string::npos);
}

// The program itself: `tvue -d -f` ends with a failure status when its
// configuration or its log cannot be opened, so that scripts calling it see
// the failure.
TEST(BatchProgram, ConfigurationOrLogFailuresEndTheProgramWithAFailure) {
  tvtest::TempDir dir;
  const std::string nolog = dir.file("nolog.cfg");
  ASSERT_TRUE(tvtest::write_file(
      nolog, "oa_combine_dir=" + dir.path() + "\nlog_file=" + dir.file("no/dir/b.log") + "\n"));
  struct Row {
    std::string config, message;
  } rows[] = {
      {dir.file("missing.cfg"),
       "tvued: fail to open configuration file.\ntvued: read error for configuration file.\n"},
      {nolog, "tvued: fail to open log file " + dir.file("no/dir/b.log") + ".\n"},
  };
  for (const Row& r : rows) {
    const std::string err = dir.file("stderr.txt");
    // Under the sanitizers the child's leak check is off: the GL driver is
    // unloaded at exit and its own allocations are then reported without a
    // module to suppress them by. The in-process tests check our leaks.
    const std::string cmd = "cd '" + tvtest::rundir("") +
                            "' && ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" ./tvue -d -f '" +
                            r.config + "' 2>'" + err + "'";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << cmd;
    EXPECT_EQ(WEXITSTATUS(status), 1) << cmd;
    EXPECT_NE(tvtest::read_file(err).find(r.message), std::string::npos) << tvtest::read_file(err);
  }
}

}  // namespace
