#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/batch_export.h"
#include "tests/support/test_env.h"

namespace {

// Caps a child's address space, so that reading that grows without bound
// fails there. The sanitizers reserve terabytes of address space for their
// shadow memory: under them the child's deadline alone bounds the run.
void limit_address_space(rlim_t bytes) {
#if !defined(__SANITIZE_ADDRESS__)
  const rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_AS, &limit);
#else
  (void)bytes;
#endif
}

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
  const char* said;  // on standard error: each line the reader passed over, by its number
};

// Each row is one configuration file, read through read_config.
const ConfigRow kConfigRows[] = {
    {"plain", "oa_combine_dir=/data\noa_output_image_dir=/img\nlog_file=/tmp/b.log\nverbose=1\n", "/data", "/img",
     "/tmp/b.log", 1, ""},
    {"comment", "#oa_combine_dir=/data\n", "", "", "", 0, ""},
    {"comment only in the first column", " #oa_combine_dir=/data\n", "", "", "", 0,
     "tvued: line 1 of configuration file ignored: unknown key \" #oa_combine_dir\".\n"},
    {"no equals sign", "oa_combine_dir /data\nverbose\n", "", "", "", 0,
     "tvued: line 1 of configuration file ignored: no \"=\" in \"oa_combine_dir /data\".\n"
     "tvued: line 2 of configuration file ignored: no \"=\" in \"verbose\".\n"},
    {"blanks around the equals sign", "verbose=1\noa_combine_dir = /data\r\n\tlog_file=/l\n", "", "", "", 1,
     "tvued: line 2 of configuration file ignored: blanks around \"=\" (write oa_combine_dir=value).\n"
     "tvued: line 3 of configuration file ignored: blanks around \"=\" (write log_file=value).\n"},
    {"key case counts", "OA_COMBINE_DIR=/data\n", "", "", "", 0,
     "tvued: line 1 of configuration file ignored: unknown key \"OA_COMBINE_DIR\".\n"},
    {"trailing blanks and tabs go, leading stay", "oa_combine_dir=  /data \t \t\n", "  /data", "", "", 0, ""},
    {"Windows line ends lose the carriage return", "oa_combine_dir=/data\r\nlog_file=/l \r\r\nverbose=2\r\n",
     "/data", "", "/l", 2, ""},
    {"value up to the first equals sign", "log_file=/a=b\n", "", "", "/a=b", 0, ""},
    {"later line wins", "verbose=1\nverbose=0\noa_combine_dir=/a\noa_combine_dir=/b\n", "/b", "", "", 0, ""},
    {"no line end at the end of the file", "oa_output_image_dir=/img", "", "/img", "", 0, ""},
    {"blank lines", "\n  \t\r\n\nverbose=4\n", "", "", "", 4, ""},
    {"other keys", "image_dir=/x\n\n=\n", "", "", "", 0,
     "tvued: line 1 of configuration file ignored: unknown key \"image_dir\".\n"
     "tvued: line 3 of configuration file ignored: unknown key \"\".\n"},
    {"verbose that is no whole number", "verbose=3\nverbose=yes\nverbose=2x\n", "", "", "", 3,
     "tvued: line 2 of configuration file ignored: verbose \"yes\" is not a whole number.\n"
     "tvued: line 3 of configuration file ignored: verbose \"2x\" is not a whole number.\n"},
};

TEST_F(BatchTest, ConfigurationGrammar) {
  tvtest::TempDir dir;
  for (const ConfigRow& r : kConfigRows) {
    SCOPED_TRACE(r.name);
    reset_batch_settings();
    const std::string path = dir.file("batch.cfg");
    ASSERT_TRUE(tvtest::write_file(path, r.lines));
    tvtest::StderrCapture cap;
    ASSERT_EQ(read_config(path.c_str()), 0);
    EXPECT_EQ(cap.text(), r.said);
    EXPECT_EQ(std::string(oa_combine_dir), r.combine_dir);
    EXPECT_EQ(std::string(oa_image_out_dir), r.image_dir);
    EXPECT_EQ(std::string(log_filename), r.log);
    EXPECT_EQ(verbose, r.verbose);
  }
}

TEST_F(BatchTest, OverlongLinesAndValues) {
  tvtest::TempDir dir;
  const std::string path = dir.file("batch.cfg");
  // The longest line a configuration needs is the longest key, "=" and a
  // value filling its field: 279 characters. A longer line is refused by
  // its number, whatever it holds, and the tail of it is no line of its
  // own; a value too long for its field is refused, not cut. Both fail the
  // reading, and the fields keep what they had.
  const std::string longest = "oa_output_image_dir=/" + std::string(258, 'i');
  ASSERT_EQ(longest.size(), 279u);
  ASSERT_TRUE(tvtest::write_file(path, longest + "\r\nlog_file=/" + std::string(300, 'x') + "verbose=1\n#" +
                                           std::string(279, '#') + "\nlog_file=/" + std::string(259, 'l') +
                                           "\nverbose=2\n"));
  {
    tvtest::StderrCapture cap;
    ASSERT_EQ(read_config(path.c_str()), -1);
    EXPECT_EQ(cap.text(),
              "tvued: line 2 of configuration file longer than 279 characters.\n"
              "tvued: line 3 of configuration file longer than 279 characters.\n"
              "tvued: value of log_file too long in configuration file.\n");
  }
  EXPECT_EQ(std::string(oa_image_out_dir), longest.substr(20));
  EXPECT_EQ(verbose, 2);
  EXPECT_STREQ(log_filename, "");
  // A NUL byte ends what its line says; the next line still counts.
  ASSERT_TRUE(tvtest::write_file(path, std::string("\0verbose=9\nlog_file=/l\0x\nverbose=3\n", 35)));
  ASSERT_EQ(read_config(path.c_str()), 0);
  EXPECT_EQ(verbose, 3);
  EXPECT_STREQ(log_filename, "/l");
}

// A configuration is a few hundred bytes: a file of 2 GB without a line end
// (a sparse file of NULs here) is refused by its size, in bounded memory and
// time, and so is one just over the cap; one line of NULs below the cap is
// refused by its length.
TEST_F(BatchTest, LargeConfigurationFilesAreRefusedInBoundedMemory) {
  tvtest::TempDir dir;
  struct Row {
    const char* name;
    off_t size;
    const char* said;
  } rows[] = {
      {"2 GB of NULs", off_t{2} << 30, "larger than 65536 bytes"},
      {"just over the cap", 65537, "larger than 65536 bytes"},
      {"one line of NULs", 65536, "tvued: line 1 of configuration file longer than 279 characters.\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string path = dir.file("big.cfg");
    std::remove(path.c_str());
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, r.size), 0);
    close(fd);
    std::string err;
    const int status = tvtest::status_in_child(20, [&] {
      limit_address_space(512u << 20);
      try {
        return read_config(path.c_str()) == -1 ? 0 : 1;
      } catch (...) {  // out of memory: never back into the test program
        return 2;
      }
    }, &err);
    EXPECT_EQ(status, 0) << "-1: out of memory or time";
    EXPECT_NE(err.find(r.said), std::string::npos) << err;
  }
}

TEST_F(BatchTest, MissingOrNonRegularConfigurationFile) {
  tvtest::TempDir dir;
  const std::string fifo = dir.file("batch.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {std::string("/nonexistent/batch.cfg"), fifo, dir.path()}) {
    std::string err;
    // A FIFO nobody writes to would block the reading for ever.
    const int status = tvtest::status_in_child(10, [&] {
      return read_config(path.c_str()) == -1 ? 0 : 1;
    }, &err);
    EXPECT_EQ(status, 0) << path << " (-1: blocked)";
    EXPECT_EQ(err, "tvued: fail to open configuration file.\n") << path;
  }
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
  bool open_ok = true;
  bool export_ok = true;
  std::function<bool()> stop;
  std::function<void(const char*)> on_export;
  tagBatchTarget target() {
    tagBatchTarget t;
    t.open = [this](const char* p, tagReadStatus*) {
      calls.push_back(std::string("open ") + p);
      return open_ok;
    };
    t.export_image = [this](const char* p) {
      calls.push_back(std::string("export ") + p);
      if (on_export) on_export(p);
      return export_ok;
    };
    t.clear = [this] { calls.push_back("clear"); };
    t.stop_requested = stop;
    return t;
  }
};

batch_clock fixed_clock(int y, int mo, int d, int h, int mi) {
  return [=](int& yy, int& mm, int& dd, int& hh, int& mii, int& ss) {
    yy = y, mm = mo, dd = d, hh = h, mii = mi, ss = 0;
  };
}

const char* const kCharts[] = {"h500", "t500", "h700", "t700", "h850", "t850", "h000"};

// A configuration over the analysis files <dir>/oa/zht-*.zht of every chart
// (the recorder does not read them) and the image directory <dir>/img.
std::string write_config(const tvtest::TempDir& dir, int verbosity, const std::string& log = "") {
  mkdir(dir.file("oa").c_str(), 0700);
  mkdir(dir.file("img").c_str(), 0700);
  for (const char* c : kCharts) tvtest::write_file(dir.file("oa/zht-") + c + ".zht", "diamond 4\n");
  const std::string path = dir.file("batch.cfg");
  tvtest::write_file(path, "oa_combine_dir=" + dir.file("oa") + "\noa_output_image_dir=" + dir.file("img") + "\nlog_file=" +
                               (log.empty() ? dir.file("batch.log") : log) +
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
  for (const char* name : kCharts) {
    const std::string in = dir.file("oa/zht-") + name + ".zht";
    const std::string out = dir.file("img/") + name + "/09112408.png";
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
  const std::vector<std::string> expected = {"open " + dir.file("oa/zht-h000.zht"), "export " + dir.file("img/h000/09112414.png"),
                                             "clear"};
  EXPECT_EQ(rec.calls, expected);
  EXPECT_EQ(tvtest::read_file(dir.file("batch.log")), "");  // verbose 0: no information lines
}

TEST_F(BatchTest, ImagesThatCannotBeWrittenFailTheRunWhichGoesOn) {
  tvtest::TempDir dir;
  const std::string cfg = write_config(dir, 0);
  Recorder rec;
  // Only the second image fails (a full disk that frees up, say).
  int exported = 0;
  rec.on_export = [&](const char*) { rec.export_ok = ++exported != 2; };
  tvtest::StderrCapture cap;
  ASSERT_EQ(tvue_daemon(rec.target(), cfg.c_str(), fixed_clock(2009, 3, 1, 2, 0)), 2);
  EXPECT_EQ(rec.calls.size(), 21u);
  const std::string line = "tvued: fail to export to file " + dir.file("img/t500/09022720.png") + ".\n";
  EXPECT_EQ(tvtest::read_file(dir.file("batch.log")), line);
  EXPECT_EQ(cap.text(), line);
}

// A missing, unreadable or corrupt input still gives the chart of the map
// without the layer, and the log and standard error say which input failed
// and why; a FIFO or a directory is not handed to the window at all.
TEST_F(BatchTest, InputsThatCannotBeLoadedAreNamedAndTheMapIsExported) {
  tvtest::TempDir dir;
  const std::string cfg = write_config(dir, 0);
  const std::string input = dir.file("oa/zht-h000.zht");
  struct Row {
    const char* name;
    std::function<void()> make;
    bool opened;  // handed to the window
    const char* reason;
  } rows[] = {
      {"missing", [] {}, false, "No such file or directory"},
      {"fifo", [&] { mkfifo(input.c_str(), 0600); }, false, "not a regular file"},
      {"directory", [&] { mkdir(input.c_str(), 0700); }, false, "Is a directory"},
      {"unreadable", [&] { tvtest::write_file(input, "diamond 4\n"), chmod(input.c_str(), 0); }, false,
       "Permission denied"},
      {"corrupt", [&] { tvtest::write_file(input, "diamond 4\n"); }, true, "unreadable contents"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    if (std::string(r.name) == "unreadable" && geteuid() == 0) continue;  // root reads it anyway
    reset_batch_settings();
    std::remove(input.c_str());
    r.make();
    std::remove(dir.file("batch.log").c_str());
    std::string err;
    const int status = tvtest::status_in_child(10, [&] {
      Recorder rec;
      rec.open_ok = false;  // no layer made of it
      const int rc = tvue_daemon(rec.target(), cfg.c_str(), fixed_clock(2009, 11, 25, 17, 0));
      const bool opened = rec.calls.size() == 3 && rec.calls[0] == "open " + input;
      const bool exported = rec.calls.back() == "clear" && rec.calls[rec.calls.size() - 2].rfind("export ", 0) == 0;
      return rc == 0 && exported && opened == r.opened ? 0 : 1;
    }, &err);
    EXPECT_EQ(status, 0) << "-1: blocked; 1: not exported as expected";
    const std::string line = "tvued: fail to open file " + input + ": " + r.reason + ".\n";
    EXPECT_EQ(tvtest::read_file(dir.file("batch.log")), line);
    EXPECT_NE(err.find(line), std::string::npos) << err;
    chmod(input.c_str(), 0600);
  }
}

// Every line reaches the log file when it is written (a run that is killed
// leaves its record), and a log that cannot take a line fails the run.
TEST_F(BatchTest, LogLinesAreFlushedAndALostLogFailsTheRun) {
  tvtest::TempDir dir;
  const std::string cfg = write_config(dir, 1);
  Recorder rec;
  std::vector<bool> logged;
  rec.on_export = [&](const char* out) {
    logged.push_back(tvtest::read_file(dir.file("batch.log")).find(std::string("export to file ") + out + "\n") !=
                     std::string::npos);
  };
  ASSERT_EQ(tvue_daemon(rec.target(), cfg.c_str(), fixed_clock(2009, 11, 25, 10, 30)), 0);
  EXPECT_EQ(logged, std::vector<bool>(7, true));

  struct stat st;
  if (stat("/dev/full", &st) != 0) GTEST_SKIP() << "no /dev/full";
  reset_batch_settings();
  const std::string full = write_config(dir, 1, "/dev/full");
  Recorder quiet;
  tvtest::StderrCapture cap;
  EXPECT_EQ(tvue_daemon(quiet.target(), full.c_str(), fixed_clock(2009, 11, 25, 17, 0)), 1);
  EXPECT_EQ(quiet.calls.size(), 3u);  // the charts are still made
  EXPECT_EQ(cap.text(), "tvued: fail to write log file /dev/full: No space left on device.\n");
}

TEST_F(BatchTest, AStoppedRunSaysSoAndFails) {
  tvtest::TempDir dir;
  const std::string cfg = write_config(dir, 0);
  Recorder rec;
  int asked = 0;
  rec.stop = [&] { return ++asked > 2; };
  tvtest::StderrCapture cap;
  EXPECT_EQ(tvue_daemon(rec.target(), cfg.c_str(), fixed_clock(2009, 11, 25, 10, 30)), 2);
  EXPECT_EQ(rec.calls.size(), 6u);
  EXPECT_EQ(cap.text(), "tvued: run stopped before the export of every chart.\n");
}

// A target that writes each image while the next is made: the next image
// is loaded before the one before it is waited for, every image is waited
// for before the run ends (also when it is stopped), and the log and
// standard error read as a run without overlap reads, image by image.
TEST_F(BatchTest, ImagesWrittenWhileTheNextIsMadeLogInTheOrderOfTheImages) {
  struct Row {
    const char* name;
    std::function<bool(int image)> written;  // of images 1..7
    std::function<bool(int image)> taken;    // the view could be taken
    int stop_after;                          // images before the stop; 0: none
  } rows[] = {
      {"all_written", [](int) { return true; }, [](int) { return true; }, 0},
      {"second_and_last_fail", [](int i) { return i != 2 && i != 7; }, [](int) { return true; }, 0},
      {"third_not_taken", [](int) { return true; }, [](int i) { return i != 3; }, 0},
      {"stopped_after_four", [](int i) { return i != 4; }, [](int) { return true; }, 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    reset_batch_settings();
    tvtest::TempDir dir;
    const std::string cfg = write_config(dir, 1);
    // The same run with plain exports tells what the log must say.
    auto run = [&](bool later, std::vector<std::string>* calls, std::string* err) {
      Recorder rec;
      int exported = 0, asked = 0;
      rec.on_export = [&](const char*) { ++exported, rec.export_ok = r.taken(exported) && r.written(exported); };
      if (r.stop_after) rec.stop = [&] { return ++asked > r.stop_after; };
      tagBatchTarget t = rec.target();
      int images = 0;
      if (later)
        t.export_image_later = [&](const char* p) -> std::function<bool()> {
          const int i = ++images;
          rec.calls.push_back(std::string("take ") + p);
          if (!r.taken(i)) return {};
          return [&rec, i, &r] {
            rec.calls.push_back("wait " + std::to_string(i));
            return r.written(i);
          };
        };
      std::remove(dir.file("batch.log").c_str());
      tvtest::StderrCapture cap;
      const int rc = tvue_daemon(t, cfg.c_str(), fixed_clock(2009, 11, 25, 10, 30));
      *calls = rec.calls;
      *err = cap.text();
      return rc;
    };
    std::vector<std::string> plain_calls, calls;
    std::string plain_err, err;
    const int plain_rc = run(false, &plain_calls, &plain_err);
    const std::string plain_log = tvtest::read_file(dir.file("batch.log"));
    EXPECT_EQ(run(true, &calls, &err), plain_rc);
    EXPECT_EQ(tvtest::read_file(dir.file("batch.log")), plain_log);
    EXPECT_EQ(err, plain_err);
    // Each image taken is waited for once: right after the next one was
    // loaded and taken, the last one at the end of the run.
    int taken = 0, waited = 0;
    for (size_t k = 0; k < calls.size(); ++k) {
      if (calls[k].rfind("take ", 0) == 0) ++taken;
      if (calls[k].rfind("wait ", 0) != 0) continue;
      ++waited;
      if (k + 1 == calls.size()) continue;
      EXPECT_EQ(calls[k - 1].rfind("take ", 0), 0u) << calls[k] << " after the next take";
      EXPECT_EQ(calls[k - 2].rfind("open ", 0), 0u) << calls[k] << " after the next open";
    }
    int not_taken = 0;
    for (int i = 1; i <= taken; ++i) not_taken += !r.taken(i);
    EXPECT_EQ(waited, taken - not_taken);
    EXPECT_EQ(calls.back().rfind("wait ", 0), 0u) << "the last image waited for before the run ends";
  }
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
  const std::string log = dir.file("no/such/dir/batch.log");
  struct Row {
    const char* name;
    std::string config, message;
  } rows[] = {
      {"log in a missing directory", "oa_combine_dir=/oa\nlog_file=" + log + "\n",
       "tvued: fail to open log file " + log + ": No such file or directory.\n"},
      {"no log file", "", "tvued: fail to open log file : no log_file in the configuration.\n"},
      // Going on would read /zht-*.zht from the root directory.
      {"refused value", "oa_combine_dir=/" + std::string(259, 'd') + "\nlog_file=" + dir.file("b.log") + "\n",
       "tvued: value of oa_combine_dir too long in configuration file.\n"
       "tvued: read error for configuration file.\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    reset_batch_settings();
    const std::string cfg = dir.file("bad.cfg");
    ASSERT_TRUE(tvtest::write_file(cfg, r.config));
    Recorder rec;
    tvtest::StderrCapture cap;
    EXPECT_EQ(tvue_daemon(rec.target(), cfg.c_str(), fixed_clock(2009, 11, 25, 10, 30)), 1);
    EXPECT_EQ(cap.text(), r.message);
    EXPECT_TRUE(rec.calls.empty());
  }
}

// A folder the run reads from or writes to that is not set, does not exist
// or is no folder makes nothing: the run would only give charts of the map
// alone, named after the root directory. Each is said, naming its key and
// path, on standard error and in the log, and the status is 1.
TEST_F(BatchTest, FoldersThatCannotBeUsedAreConfigurationErrors) {
  tvtest::TempDir dir;
  const std::string oa = dir.file("oa"), img = dir.file("img"), none = dir.file("none"), file = dir.file("file");
  ASSERT_EQ(mkdir(oa.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(img.c_str(), 0700), 0);
  ASSERT_TRUE(tvtest::write_file(file, "not a folder\n"));
  const std::string log = "log_file=" + dir.file("batch.log") + "\n";
  struct Row {
    const char* name;
    std::string config, said;
  } rows[] = {
      {"missing input folder", "oa_combine_dir=" + none + "\noa_output_image_dir=" + img + "\n" + log,
       "tvued: fail to open folder " + none + " of oa_combine_dir: No such file or directory.\n"},
      {"missing output folder", "oa_combine_dir=" + oa + "\noa_output_image_dir=" + none + "\n" + log,
       "tvued: fail to open folder " + none + " of oa_output_image_dir: No such file or directory.\n"},
      {"a file for a folder", "oa_combine_dir=" + file + "\noa_output_image_dir=" + img + "\n" + log,
       "tvued: fail to open folder " + file + " of oa_combine_dir: Not a directory.\n"},
      {"neither set", log,
       "tvued: no oa_combine_dir in the configuration file.\n"
       "tvued: no oa_output_image_dir in the configuration file.\n"},
      {"written with blanks", "oa_combine_dir = " + oa + "\noa_output_image_dir=" + img + "\n" + log,
       "tvued: line 1 of configuration file ignored: blanks around \"=\" (write oa_combine_dir=value).\n"
       "tvued: no oa_combine_dir in the configuration file.\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    reset_batch_settings();
    std::remove(dir.file("batch.log").c_str());
    const std::string cfg = dir.file("batch.cfg");
    ASSERT_TRUE(tvtest::write_file(cfg, r.config));
    Recorder rec;
    tvtest::StderrCapture cap;
    EXPECT_EQ(tvue_daemon(rec.target(), cfg.c_str(), fixed_clock(2009, 11, 25, 10, 30)), 1);
    const std::string said = cap.text();
    EXPECT_EQ(said, r.said);
    EXPECT_TRUE(rec.calls.empty());
    // The log holds what stopped the run; the lines of the file passed
    // over are read before the log is open.
    const std::string logged = tvtest::read_file(dir.file("batch.log"));
    EXPECT_FALSE(logged.empty());
    EXPECT_TRUE(said.size() >= logged.size() && said.compare(said.size() - logged.size(), logged.size(), logged) == 0)
        << logged;
  }
}

// An analysis folder the user running the batch may not search: none of
// its files can be opened, and every chart would be the map alone under a
// status of 0. It is a folder that cannot be used, said with the system's
// reason, and nothing is made. (As the superuser, who searches every
// folder, the run is made by an unprivileged user.)
TEST_F(BatchTest, AnAnalysisFolderThatCannotBeSearchedMakesNothing) {
  tvtest::TempDir dir;
  const std::string cfg = write_config(dir, 0);
  const bool superuser = geteuid() == 0;
  if (superuser) {
    for (const std::string& p : {dir.path(), dir.file("oa"), dir.file("img"), cfg})
      ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0) << p;
  }
  ASSERT_EQ(chmod(dir.file("oa").c_str(), 0600), 0);
  std::string err;
  const int status = tvtest::status_in_child(
      20,
      [&] {
        if (superuser && (setgid(65534) != 0 || setuid(65534) != 0)) return 20;
        Recorder rec;
        const int s = tvue_daemon(rec.target(), cfg.c_str(), fixed_clock(2009, 11, 25, 10, 30));
        return rec.calls.empty() ? s : 10 + s;
      },
      &err);
  chmod(dir.file("oa").c_str(), 0700);
  if (status == 20) GTEST_SKIP() << "no unprivileged user to run as";
  EXPECT_EQ(status, 1) << "10 and more: charts were made\n" << err;
  EXPECT_NE(err.find("tvued: fail to open folder " + dir.file("oa") + " of oa_combine_dir: Permission denied.\n"),
            std::string::npos)
      << err;
}

}  // namespace

namespace {

// A log file that is a FIFO: with nobody reading it, the run cannot log and
// fails at once, saying why, where opening it would wait for a reader for
// ever (a SIGTERM too); with a reader, the lines go to the reader.
TEST_F(BatchTest, ALogFifoWithoutAReaderFailsAtOnce) {
  tvtest::TempDir dir;
  const std::string oa = dir.file("oa"), img = dir.file("img"), fifo = dir.file("batch.fifo");
  ASSERT_EQ(mkdir(oa.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(img.c_str(), 0700), 0);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string cfg = dir.file("batch.cfg");
  ASSERT_TRUE(tvtest::write_file(cfg, "oa_combine_dir=" + oa + "\noa_output_image_dir=" + img + "\nlog_file=" + fifo +
                                          "\nverbose=1\n"));
  std::string err;
  const int status = tvtest::status_in_child(10, [&] {
    Recorder rec;
    const int s = tvue_daemon(rec.target(), cfg.c_str(), fixed_clock(2009, 11, 25, 17, 0));
    return s == 1 && rec.calls.empty() ? 0 : 2;
  }, &err);
  EXPECT_EQ(status, 0) << "(-1: blocked) " << err;
  EXPECT_EQ(err, "tvued: fail to open log file " + fifo + ": no process reads the FIFO.\n");

  // A reader at the other end takes the lines.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    Recorder rec;
    tvtest::StderrCapture cap;
    EXPECT_EQ(tvue_daemon(rec.target(), cfg.c_str(), fixed_clock(2009, 11, 25, 17, 0)), 0) << cap.text();
  }
  char buf[4096];
  const ssize_t n = read(reader, buf, sizeof buf);
  close(reader);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(buf, n).rfind("tvued info: open file " + oa + "/zht-h000.zht\n", 0), 0u)
      << std::string(buf, n);
}

}  // namespace
