#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <sys/stat.h>

#include "data/diamond_grid.h"
#include "data/grib2_reader.h"
#include "tests/support/test_env.h"
#include "tools/grib_to_diamond4.h"

namespace {

const char* kGfs = "/usr/share/doc/python-grib-doc/examples/gfs.t12z.pgrbf120.2p5deg.grib2";

bool have_gfs() {
  struct stat st;
  return stat(kGfs, &st) == 0;
}

// The converted fields read back as type 4 equal the values of the GRIB
// field (read in full, not through the index) at points across the grid, to
// the two decimals the type-4 text keeps.
TEST(BatchConvert, FieldsReadBackEqualTheGribValues) {
  if (!have_gfs()) GTEST_SKIP() << "python-grib-doc is not installed";
  UniversalModel full;
  ASSERT_EQ(read_grib2(kGfs, full, false), 0);
  // The description is the chart's title: level, element, valid time
  // (10 January 2011 12 UTC plus 120 hours) and the forecast hours.
  struct Row {
    const char* element;
    const char* level;
    int id, levelType, levelValue;
    const char* desc;
  } rows[] = {
      {"HGT", "500", 1, 100, 500, "500hPa_HGT_valid_2011-01-15_12UTC_(+120h)"},
      {"TMP", "850", 2, 100, 850, "850hPa_TMP_valid_2011-01-15_12UTC_(+120h)"},
      {"1", "700", 1, 100, 700, "700hPa_HGT_valid_2011-01-15_12UTC_(+120h)"},  // element by id
      {"PRMSL", "101:0", 0, 101, 0, "MSL_PRMSL_valid_2011-01-15_12UTC_(+120h)"},
  };
  tvtest::TempDir dir;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.element) + " " + r.level);
    const std::string out = dir.file("zht.zht");
    ASSERT_EQ(grib_to_diamond4::convert(kGfs, r.element, r.level, out.c_str()), 0);
    tavrix_data4 back;
    ASSERT_EQ(read_datatype4(out.c_str(), back), 0);
    const tagUniversalModelElement* e = full.FindModelElement(r.id, r.levelType);
    ASSERT_NE(e, nullptr);
    const tavrix_data4* ref = nullptr;
    for (size_t k = 0; k < e->times[0].levels.size(); ++k)
      if (e->times[0].levels[k] == r.levelValue) ref = &e->times[0].grids[k];
    ASSERT_NE(ref, nullptr);
    // The type-4 reader repeats the first column of a global grid at the end.
    ASSERT_EQ(ref->nx, 144);
    ASSERT_EQ(back.nx, 145);
    ASSERT_EQ(back.ny, 73);
    ASSERT_EQ(ref->ny, 73);
    EXPECT_DOUBLE_EQ(back.lat1, 90);
    EXPECT_DOUBLE_EQ(back.dlat, -2.5);
    EXPECT_EQ(back.year * 1000000 + back.month * 10000 + back.day * 100 + back.hour, 2011011012);
    EXPECT_EQ(back.aging, 120);
    EXPECT_STREQ(back.desc, r.desc);
    for (int j = 0; j < back.ny; j += 9)
      for (int i = 0; i < ref->nx; i += 13)
        EXPECT_NEAR(back.grid->array[j * back.nx + i], ref->grid->array[j * ref->nx + i], 0.0051) << i << "," << j;
  }
}

TEST(BatchConvert, BadChoicesFailWithAMessage) {
  if (!have_gfs()) GTEST_SKIP() << "python-grib-doc is not installed";
  tvtest::TempDir dir;
  const std::string out = dir.file("zht.zht");
  struct Row {
    const char* input;
    const char* element;
    const char* level;
    const char* message;
  } rows[] = {
      {kGfs, "HGT", "123", "has no level 123"},
      {kGfs, "NOPE", "500", "has no element NOPE"},
      {kGfs, "HGT", "5OO", "bad level"},
      {kGfs, "HGT", "101:", "bad level"},
      {kGfs, "", "500", "bad element"},
      {"/nonexistent.grib2", "HGT", "500", "cannot read GRIB2 file"},
  };
  for (const Row& r : rows) {
    tvtest::StderrCapture cap;
    EXPECT_EQ(grib_to_diamond4::convert(r.input, r.element, r.level, out.c_str()), 1) << r.message;
    EXPECT_NE(cap.text().find(r.message), std::string::npos) << cap.text();
  }
  struct stat st;
  EXPECT_NE(stat(out.c_str(), &st), 0);  // nothing written
  tvtest::StderrCapture cap;
  EXPECT_EQ(grib_to_diamond4::convert(kGfs, "HGT", "500", dir.file("no/dir/zht.zht").c_str()), 1);
  EXPECT_NE(cap.text().find("cannot write"), std::string::npos);
}

}  // namespace
