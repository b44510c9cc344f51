#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/batch_export.h"
#include "tests/support/test_env.h"

namespace {

struct BatchTest : ::testing::Test {
  void SetUp() override { reset_batch_settings(); }
  void TearDown() override { reset_batch_settings(); }
};

struct ConfigRow {
  const char* name;
  const char* lines;
  const char* combine_dir;
  const char* image_dir;
  const char* log;
  int verbose;
};

// Each row is one configuration file, read through read_config.
const ConfigRow kConfigRows[] = {
    {"plain", "oa_combine_dir=/data\noa_output_image_dir=/img\nlog_file=/tmp/b.log\nverbose=1\n", "/data", "/img",
     "/tmp/b.log", 1},
    {"comment", "#oa_combine_dir=/data\n", "", "", "", 0},
    {"comment only in the first column", " #oa_combine_dir=/data\n", "", "", "", 0},
    {"no equals sign", "oa_combine_dir /data\nverbose\n", "", "", "", 0},
    {"blanks around the equals sign", "oa_combine_dir = /data\n", "", "", "", 0},
    {"key case counts", "OA_COMBINE_DIR=/data\n", "", "", "", 0},
    {"trailing blanks and tabs go, leading stay", "oa_combine_dir=  /data \t \t\n", "  /data", "", "", 0},
    {"Windows line ends keep the carriage return", "oa_combine_dir=/data\r\nlog_file=/l\r\nverbose=2\r\n",
     "/data\r", "", "/l\r", 2},
    {"value up to the first equals sign", "log_file=/a=b\n", "", "", "/a=b", 0},
    {"later line wins", "verbose=1\nverbose=0\noa_combine_dir=/a\noa_combine_dir=/b\n", "/b", "", "", 0},
    {"no line end at the end of the file", "oa_output_image_dir=/img", "", "/img", "", 0},
    {"other keys ignored", "image_dir=/x\n\n=\n", "", "", "", 0},
};

TEST_F(BatchTest, ConfigurationGrammar) {
  tvtest::TempDir dir;
  for (const ConfigRow& r : kConfigRows) {
    SCOPED_TRACE(r.name);
    reset_batch_settings();
    const std::string path = dir.file("batch.cfg");
    ASSERT_TRUE(tvtest::write_file(path, r.lines));
    ASSERT_EQ(read_config(path.c_str()), 0);
    EXPECT_EQ(std::string(oa_combine_dir), r.combine_dir);
    EXPECT_EQ(std::string(oa_image_out_dir), r.image_dir);
    EXPECT_EQ(std::string(log_filename), r.log);
    EXPECT_EQ(verbose, r.verbose);
  }
}

TEST_F(BatchTest, OverlongLinesAndValues) {
  tvtest::TempDir dir;
  const std::string path = dir.file("batch.cfg");
  // The tail of a long line is not a line of its own; a value too long for
  // its field is refused, not cut.
  const std::string pad(300, 'x');
  ASSERT_TRUE(tvtest::write_file(path, "log_file=/" + pad + "verbose=1\noa_combine_dir=/" + pad + "\n"));
  tvtest::StderrCapture cap;
  ASSERT_EQ(read_config(path.c_str()), 0);
  EXPECT_EQ(verbose, 0);
  EXPECT_STREQ(log_filename, "");
  EXPECT_STREQ(oa_combine_dir, "");
  EXPECT_NE(cap.text().find("too long"), std::string::npos);
  // A NUL byte ends what its line says; the next line still counts.
  ASSERT_TRUE(tvtest::write_file(path, std::string("\0verbose=9\nlog_file=/l\0x\nverbose=3\n", 35)));
  ASSERT_EQ(read_config(path.c_str()), 0);
  EXPECT_EQ(verbose, 3);
  EXPECT_STREQ(log_filename, "/l");
}

TEST_F(BatchTest, MissingConfigurationFile) {
  tvtest::StderrCapture cap;
  EXPECT_EQ(read_config("/nonexistent/batch.cfg"), -1);
  EXPECT_EQ(cap.text(), "tvued: fail to open configuration file.\n");
}

TEST(BatchTime, AnalysisHourTable) {
  const int expected[24] = {20, 20, 20, 20, 2, 2, 2, 2, 2, 2, 8, 8, 8, 8, 8, 8, 14, 14, 14, 14, 14, 14, 20, 20};
  for (int h = 0; h < 24; ++h) EXPECT_EQ(analysis_hour(h), expected[h]) << h;
}

TEST(BatchTime, AnalysisTimeAcrossMonthsAndYears) {
  struct Row {
    int y, mo, d, h;
    const char* text;  // YYMMDDHH
  } rows[] = {
      {2009, 11, 25, 10, "09112408"},  // one day back at 08
      {2009, 11, 25, 17, "09112414"},
      {2009, 3, 1, 2, "09022720"},     // two days back into a common February
      {2008, 3, 1, 2, "08022820"},     // ... and a leap-year February
      {2009, 1, 1, 5, "08123102"},     // into December of the previous year
      {2009, 1, 1, 3, "08123020"},     // hour 3 still goes two days back
      {2009, 1, 2, 4, "09010102"},
      {2000, 3, 1, 12, "00022908"},    // 2000 is a leap year
      {2100, 3, 1, 12, "00022808"},    // 2100 is not (the text's year wraps at 2100)
      {2009, 5, 1, 23, "09043020"},
  };
  for (const Row& r : rows) {
    int y, mo, d, h;
    analysis_time(r.y, r.mo, r.d, r.h, &y, &mo, &d, &h);
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d%02d", y % 100, mo, d, h);
    EXPECT_STREQ(text, r.text) << r.y << "-" << r.mo << "-" << r.d << " " << r.h;
  }
}

TEST_F(BatchTest, FileNames) {
  std::snprintf(oa_combine_dir, sizeof oa_combine_dir, "/oa");
  std::snprintf(oa_image_out_dir, sizeof oa_image_out_dir, "/img");
  struct Row {
    int level, element;
    const char* input;
    const char* output;
  } rows[] = {
      {500, 1, "/oa/zht-h500.zht", "/img/h500/09112408.png"},
      {850, 2, "/oa/zht-t850.zht", "/img/t850/09112408.png"},
      {2001, 0, "/oa/zht-h000.zht", "/img/h000/09112408.png"},
      {50, 1, "/oa/zht-h 50.zht", "/img/h 50/09112408.png"},  // blank-padded to three places
      {1999, 2, "/oa/zht-t1999.zht", "/img/t1999/09112408.png"},
      {0, 0, "/oa/zht-h000.zht", "/img/h000/09112408.png"},
  };
  for (const Row& r : rows) {
    char in[kBatchPathSize * 2], out[kBatchPathSize * 2];
    ASSERT_TRUE(batch_input_name(in, sizeof in, r.level, r.element));
    ASSERT_TRUE(batch_output_name(out, sizeof out, "09112408", r.level, r.element));
    EXPECT_STREQ(in, r.input);
    EXPECT_STREQ(out, r.output);
  }
  char small[8];
  EXPECT_FALSE(batch_input_name(small, sizeof small, 500, 1));
}

// Records what a run asks of the main window.
struct Recorder {
  std::vector<std::string> calls;
  bool export_ok = true;
  tagBatchTarget target() {
    tagBatchTarget t;
    t.open = [this](const char* p) {
      calls.push_back(std::string("open ") + p);
      return true;
    };
    t.export_image = [this](const char* p) {
      calls.push_back(std::string("export ") + p);
      return export_ok;
    };
    t.clear = [this] { calls.push_back("clear"); };
    return t;
  }
};

batch_clock fixed_clock(int y, int mo, int d, int h, int mi) {
  return [=](int& yy, int& mm, int& dd, int& hh, int& mii, int& ss) {
    yy = y, mm = mo, dd = d, hh = h, mii = mi, ss = 0;
  };
}

std::string write_config(const tvtest::TempDir& dir, int verbosity) {
  const std::string path = dir.file("batch.cfg");
  tvtest::write_file(path, "oa_combine_dir=/oa\noa_output_image_dir=/img\nlog_file=" + dir.file("batch.log") +
                               "\nverbose=" + std::to_string(verbosity) + "\n");
  return path;
}

TEST_F(BatchTest, SevenImagesAtAnAnalysisHourOfEight) {
  tvtest::TempDir dir;
  const std::string cfg = write_config(dir, 1);
  ASSERT_TRUE(tvtest::write_file(dir.file("batch.log"), "earlier run\n"));
  Recorder rec;
  ASSERT_EQ(tvue_daemon(rec.target(), cfg.c_str(), fixed_clock(2009, 11, 25, 10, 30)), 0);
  std::vector<std::string> expected;
  std::string log = "earlier run\n";
  for (const char* name : {"h500", "t500", "h700", "t700", "h850", "t850", "h000"}) {
    const std::string in = std::string("/oa/zht-") + name + ".zht";
    const std::string out = std::string("/img/") + name + "/09112408.png";
    expected.push_back("open " + in);
    expected.push_back("export " + out);
    expected.push_back("clear");
    log += "tvued info: open file " + in + "\ntvued info: export to file " + out + "\n";
  }
  EXPECT_EQ(rec.calls, expected);
  EXPECT_EQ(tvtest::read_file(dir.file("batch.log")), log);
  EXPECT_EQ(fp_log, nullptr);
}

TEST_F(BatchTest, OnlyTheSurfaceChartAtOtherHours) {
  tvtest::TempDir dir;
  const std::string cfg = write_config(dir, 0);
  Recorder rec;
  ASSERT_EQ(tvue_daemon(rec.target(), cfg.c_str(), fixed_clock(2009, 11, 25, 17, 0)), 0);
  const std::vector<std::string> expected = {"open /oa/zht-h000.zht", "export /img/h000/09112414.png", "clear"};
  EXPECT_EQ(rec.calls, expected);
  EXPECT_EQ(tvtest::read_file(dir.file("batch.log")), "");  // verbose 0: no information lines
}

TEST_F(BatchTest, ImagesThatCannotBeWrittenAreLoggedAndTheRunGoesOn) {
  tvtest::TempDir dir;
  const std::string cfg = write_config(dir, 0);
  Recorder rec;
  rec.export_ok = false;
  ASSERT_EQ(tvue_daemon(rec.target(), cfg.c_str(), fixed_clock(2009, 3, 1, 2, 0)), 0);
  EXPECT_EQ(rec.calls.size(), 21u);
  const std::string log = tvtest::read_file(dir.file("batch.log"));
  EXPECT_NE(log.find("tvued: fail to export to file /img/h500/09022720.png.\n"), std::string::npos) << log;
  EXPECT_NE(log.find("tvued: fail to export to file /img/h000/09022720.png.\n"), std::string::npos) << log;
}

TEST_F(BatchTest, ConfigurationOrLogFailuresExportNothingAndFail) {
  tvtest::TempDir dir;
  {
    Recorder rec;
    tvtest::StderrCapture cap;
    EXPECT_EQ(tvue_daemon(rec.target(), dir.file("missing.cfg").c_str(), fixed_clock(2009, 11, 25, 10, 30)), 1);
    EXPECT_EQ(cap.text(), "tvued: fail to open configuration file.\ntvued: read error for configuration file.\n");
    EXPECT_TRUE(rec.calls.empty());
  }
  {
    reset_batch_settings();
    const std::string cfg = dir.file("nolog.cfg");
    const std::string log = dir.file("no/such/dir/batch.log");
    ASSERT_TRUE(tvtest::write_file(cfg, "oa_combine_dir=/oa\nlog_file=" + log + "\n"));
    Recorder rec;
    tvtest::StderrCapture cap;
    EXPECT_EQ(tvue_daemon(rec.target(), cfg.c_str(), fixed_clock(2009, 11, 25, 10, 30)), 1);
    EXPECT_EQ(cap.text(), "tvued: fail to open log file " + log + ".\n");
    EXPECT_TRUE(rec.calls.empty());
  }
  {
    reset_batch_settings();
    const std::string cfg = dir.file("empty.cfg");
    ASSERT_TRUE(tvtest::write_file(cfg, ""));
    Recorder rec;
    tvtest::StderrCapture cap;
    EXPECT_EQ(tvue_daemon(rec.target(), cfg.c_str(), fixed_clock(2009, 11, 25, 10, 30)), 1);
    EXPECT_EQ(cap.text(), "tvued: fail to open log file .\n");
    EXPECT_TRUE(rec.calls.empty());
  }
}

}  // namespace
