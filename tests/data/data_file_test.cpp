// Only regular files are read: a FIFO, a device or a directory given to any
// reader is refused before it is read, with the reader's own message. A FIFO
// that nobody writes to would block the reader for ever, /dev/zero would
// grow its buffer without bound; each case runs in a child that is stopped
// when it blocks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

#include "data/awx_reader.h"
#include "data/data_file.h"
#include "data/diamond_chart.h"
#include "data/diamond_grid.h"
#include "data/diamond_sounding.h"
#include "data/diamond_station.h"
#include "data/gpf_reader.h"
#include "data/grads_reader.h"
#include "data/grib1_reader.h"
#include "data/grib2_reader.h"
#include "data/hdf4_reader.h"
#include "data/hdf5_reader.h"
#include "data/lband_sounding.h"
#include "data/mcolor.h"
#include "data/netcdf_reader.h"
#include "data/radar_mosaic.h"
#include "data/wind_profiler.h"
#include "tests/support/test_env.h"

namespace {

// Gives each test its own temporary directory with a FIFO and a subdirectory in it. Both paths are
// derived from `dir`, and a failed assertion in SetUp keeps the test body from running without
// them.
struct NonRegular : ::testing::Test {
  void SetUp() override {
    ASSERT_EQ(mkfifo(fifo().c_str(), 0600), 0);
    ASSERT_EQ(mkdir(directory().c_str(), 0700), 0);
  }
  std::string fifo() const { return dir.file("input.fifo"); }
  std::string directory() const { return dir.file("input.dir"); }
  tvtest::TempDir dir;
};

TEST_F(NonRegular, HelperRefusesEveryKindButARegularFile) {
  const std::string plain = dir.file("plain.txt");
  ASSERT_TRUE(tvtest::write_file(plain, "diamond 4\n"));
  // One errno value per path serves for both helpers: opening the file and merely asking whether
  // it is readable must give the same reason. A missing file keeps the system's own ENOENT.
  struct Row {
    std::string path;
    int error;  // 0: opened
  } rows[] = {
      {plain, 0}, {fifo(), EINVAL}, {"/dev/zero", EINVAL}, {directory(), EISDIR}, {dir.file("none"), ENOENT},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    const int status = tvtest::status_in_child(10, [&] {
      // errno is cleared before each call so that a value left by an earlier one cannot pass for
      // the reason, and it is read before fclose, which may change it.
      errno = 0;
      FILE* f = open_data_file(r.path.c_str(), "rb");
      const int open_errno = f ? 0 : errno;
      if (f) std::fclose(f);
      errno = 0;
      const bool readable = data_file_readable(r.path.c_str());
      const int check_errno = readable ? 0 : errno;
      return open_errno == r.error && check_errno == r.error ? 0 : 1;
    });
    EXPECT_EQ(status, 0) << "-1: blocked or crashed";
  }
  // EINVAL gets a wording of its own, as the system's text for it would not tell the user what is
  // wrong with the file; EISDIR keeps the system's text.
  EXPECT_STREQ(data_file_error(EINVAL), "not a regular file");
  EXPECT_STREQ(data_file_error(EISDIR), "Is a directory");
}

// Brings readers with different result types under one signature, so that a single loop can try
// them all. `message` is used as a printf format with the path as its one argument, so it may hold
// no conversion but one %s. An empty message means the reader must print nothing.
struct ReaderRow {
  const char* name;
  std::function<int(const char*)> read;  // 0 on success
  const char* message;                   // what the reader says, %s the path
};

// Each lambda makes a fresh result object, so no reader sees what an earlier call left. A reader
// is covered by the refusal test only if it has a row here.
const ReaderRow kReaders[] = {
    {"diamond 1",
     [](const char* p) {
       tavrix_data1 d;
       return read_datatype1(p, d);
     },
     "Fail to open file %s."},
    {"diamond 3",
     [](const char* p) {
       tavrix_data3 d;
       return read_datatype3(p, d);
     },
     "Fail to open file %s."},
    {"diamond 4",
     [](const char* p) {
       tavrix_data4 d;
       return read_datatype4(p, d);
     },
     "Fail to open file %s."},
    {"diamond 5",
     [](const char* p) {
       tag_tavrix_data5 d;
       return read_datatype5(p, d);
     },
     "Fail to open file %s."},
    {"diamond 10",
     [](const char* p) {
       tag_tavrix_data10 d;
       return read_datatype10(p, d);
     },
     "Fail to open file %s."},
    {"diamond 13",
     [](const char* p) {
       tavrix_data13 d;
       return read_datatype13(p, d);
     },
     "Fail to open file %s."},
    {"diamond 14",
     [](const char* p) {
       tavrix_data14 d;
       return read_datatype14(p, d);
     },
     "Fail to open file %s."},
    {"AWX",
     [](const char* p) {
       AWX_DATA d;
       return read_awx(p, d);
     },
     "Fail to open file %s."},
    {"GPF",
     [](const char* p) {
       GPF_DATA d;
       return read_gpf(p, d);
     },
     "Fail to open file %s."},
    {"radar mosaic",
     [](const char* p) {
       RADAR_MOSAIC d;
       return read_radarmosaic(p, d);
     },
     "Fail to open file %s."},
    {"wind profiler",
     [](const char* p) {
       WindProfileRadar d;
       return read_windprofileradar(p, d);
     },
     "Fail to open file %s."},
    {"L-band",
     [](const char* p) {
       LBandSoundings d;
       return read_lbandsoundings(p, d);
     },
     "Fail to open file %s."},
    {"GRIB1",
     [](const char* p) {
       UniversalModel m;
       return read_grib1(p, m, true);
     },
     "could not open file: %s"},
    {"GRIB2",
     [](const char* p) {
       UniversalModel m;
       return read_grib2(p, m, true);
     },
     "read_grib2: could not open file: %s"},
    {"NetCDF",
     [](const char* p) {
       UniversalModel m;
       return read_netcdf(p, m, true);
     },
     "Fail to open file: %s"},
    {"GrADS",
     [](const char* p) {
       UniversalModel m;
       return read_grads(p, m, true);
     },
     "fail to open file: %s"},
    {"HDF5",
     [](const char* p) {
       HDF5_DATA d;
       return read_hdf5(p, d);
     },
     "H5Fopen fails: could not open file: %s"},
    {"HDF4",
     [](const char* p) {
       HDF4_DATA d;
       return read_hdf4(p, d);
     },
     "SDstart fails: could not open file: %s"},
    {"palette",
     [](const char* p) {
       // The last argument is the room in the array, so the two have to change together.
       unsigned c[4];
       return read_one_palette_bin(p, c, 4);
     },
     "Could not open file %s"},
    // The colour map reader says nothing of a file it cannot open.
    {"NCL colour map",
     [](const char* p) {
       unsigned c[4];
       return read_ncl_colormap(p, c, 4);
     },
     ""},
};

TEST_F(NonRegular, EveryReaderRefusesAFifoADeviceAndADirectory) {
  for (const ReaderRow& r : kReaders) {
    // The device path is spelled as a std::string because a braced list in a range-for needs one
    // element type.
    for (const std::string& path : {fifo(), std::string("/dev/zero"), directory()}) {
      SCOPED_TRACE(std::string(r.name) + " on " + path);
      std::string expected;
      // For example, "Fail to open file %s." becomes "Fail to open file /dev/zero." here; with an
      // empty message `expected` stays empty.
      if (*r.message) {
        char text[512];
        std::snprintf(text, sizeof text, r.message, path.c_str());
        expected = text;
      }
      std::string err;
      // The sense is turned round: a reader that fails, as it should, makes the child return 0,
      // and one that reports success makes it return 1.
      const int status = tvtest::status_in_child(
          10, [&] { return r.read(path.c_str()) != 0 ? 0 : 1; }, &err);
      ASSERT_EQ(status, 0) << "-1: the reader blocked or crashed; 1: it reported success";
      const std::string said = err;
      // A silent reader needs an exact comparison, because searching for an empty text succeeds in
      // any output.
      if (expected.empty()) {
        EXPECT_EQ(said, "");
      } else {
        EXPECT_NE(said.find(expected), std::string::npos) << said;
      }
    }
  }
}

// What a reader keeps for its caller: its first failure, trimmed, the
// system's reason for a file it could not open, and nothing at all when no
// status is given; the line on standard error is printed either way.
TEST(ReadStatus, KeepsTheFirstReasonAndPrintsTheReadersLine) {
  tvtest::StderrCapture err;
  tagReadStatus status;
  // read_reason only stores its text: this line is absent from the output expected at the end. As
  // it comes first, the failure after it is printed but does not replace it.
  read_reason(&status, "value %d of %d: %s", 3, 20, "the file ends at byte 40");
  read_failure(&status, "\n\n    Invalid file header.\n");
  EXPECT_EQ(status.reason, "value 3 of 20: the file ends at byte 40");
  tagReadStatus fresh;
  read_failure(&fresh, "\n\n    missing end section\n");
  EXPECT_EQ(fresh.reason, "missing end section");
  tagReadStatus denied;
  // The reason comes from the error number, while the formatted line with the path goes only to
  // standard error.
  read_open_failure(&denied, EACCES, "Fail to open file %s.\n", "/data/a.000");
  EXPECT_EQ(denied.reason, "Permission denied");
  tagReadStatus fifo;
  read_open_failure(&fifo, EINVAL, "Fail to open file %s.\n", "/data/a.fifo");
  EXPECT_EQ(fifo.reason, "not a regular file");
  // With no status the failure line is still printed, "unseen" appears nowhere, and marking as
  // recognised does nothing.
  read_failure(nullptr, "Fail to read file %s.\n", "/data/b.000");
  read_reason(nullptr, "unseen");
  read_recognised(nullptr);
  // Storing a reason or a failure does not mark the file as recognised; that takes a call of its
  // own.
  EXPECT_FALSE(status.recognised);
  read_recognised(&status);
  EXPECT_TRUE(status.recognised);
  // The leading newlines and blanks that were trimmed from the reasons are still in the printed
  // lines.
  EXPECT_EQ(err.text(),
            "\n\n    Invalid file header.\n\n\n    missing end section\nFail to open file /data/a.000.\n"
            "Fail to open file /data/a.fifo.\nFail to read file /data/b.000.\n");
}

// The reason goes into a sentence of its caller's ("Cannot open <file>:
// <reason>."), so a reader's line that ends in a full stop is kept without
// it; the line on standard error keeps it.
TEST(ReadStatus, AReasonIsKeptWithoutTheFullStopOfTheReadersLine) {
  // The third row has a blank and "\r\n" after its full stop, so trailing white space has to go
  // before the stop is looked for. The last row has no stop and loses only its newline.
  const struct {
    const char* line;
    const char* reason;
  } rows[] = {
      {"Invalid file header.\n", "Invalid file header"},
      {"read_netcdf(): variable time claims more values than the file holds.\n",
       "read_netcdf(): variable time claims more values than the file holds"},
      {"Invalid file header. \r\n", "Invalid file header"},
      {"Invalid AWX file format\n", "Invalid AWX file format"},
  };
  for (const auto& r : rows) {
    tvtest::StderrCapture err;
    tagReadStatus status;
    // The line is passed through "%s" so that its text is never taken as a format.
    read_failure(&status, "%s", r.line);
    EXPECT_EQ(status.reason, r.reason) << r.line;
    EXPECT_EQ(err.text(), r.line);
    // A second status is needed because the first already holds a reason and would keep it.
    tagReadStatus kept;
    read_reason(&kept, "%s", r.line);
    EXPECT_EQ(kept.reason, r.reason) << r.line;
  }
}

}  // namespace
