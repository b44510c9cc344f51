#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/grib2_reader.h"
#include "tests/support/test_env.h"

namespace {

std::string fx(const std::string& name) { return tvtest::fixture("grib2/" + name); }

const char* kExamples = "/usr/share/doc/python-grib-doc/examples/";

// Every grid record of a model, in element, time and level order.
std::vector<const tavrix_data4*> all_grids(const UniversalModel& m) {
  std::vector<const tavrix_data4*> out;
  for (const auto& e : m.elements)
    for (const auto& t : e.times)
      for (const auto& g : t.grids) out.push_back(&g);
  return out;
}

// Values of the one field of a fixture, read in two stages as the layers do.
std::vector<double> field_values(const std::string& path) {
  UniversalModel m;
  EXPECT_EQ(read_grib2(path.c_str(), m, true), 0) << path;
  const auto grids = all_grids(m);
  if (grids.size() != 1) {
    ADD_FAILURE() << path << ": " << grids.size() << " grids";
    return {};
  }
  tavrix_data4 copy = *grids[0];
  EXPECT_EQ(copy.grid->array, nullptr);
  EXPECT_EQ(read_grib2_direct(path.c_str(), &copy), 0) << path;
  if (!copy.grid->array) return {};
  return std::vector<double>(copy.grid->array, copy.grid->array + copy.nx * copy.ny);
}

TEST(Grib2Reader, MultiFieldMessageGivesOneRecordPerField) {
  UniversalModel m;
  ASSERT_EQ(read_grib2(fx("multi_field.grib2").c_str(), m, true), 0);
  EXPECT_EQ(m.modelType, 107);
  const char* names[] = {"UGRD", "VGRD", "TMP"};
  const int ids[] = {5, 6, 2};
  ASSERT_EQ(m.elements.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const auto& e = m.elements[static_cast<size_t>(i)];
    EXPECT_STREQ(e.name, names[i]);
    EXPECT_EQ(e.id, ids[i]);
    EXPECT_EQ(e.levelType, 100);
    EXPECT_STREQ(e.levelTypeName, "Isobaric");
    const tavrix_data4& g = e.times[0].grids[0];
    EXPECT_EQ(g.start, 0);
    EXPECT_EQ(g.interval, i + 1);
    EXPECT_EQ(g.end, 3);
    EXPECT_EQ(g.nx, 12);
    EXPECT_EQ(g.ny, 7);
    EXPECT_DOUBLE_EQ(g.lat1, 60);
    EXPECT_DOUBLE_EQ(g.lon1, 70);
    EXPECT_DOUBLE_EQ(g.lat2, 30);
    EXPECT_DOUBLE_EQ(g.lon2, 125);
    EXPECT_DOUBLE_EQ(g.dlon, 5);
    EXPECT_DOUBLE_EQ(g.dlat, -5);
    EXPECT_EQ(g.smooth, 0);
  }
  // The third field decodes by its number within the message.
  tavrix_data4 t = m.elements[2].times[0].grids[0];
  ASSERT_EQ(read_grib2_direct(fx("multi_field.grib2").c_str(), &t), 0);
  EXPECT_EQ(t.interval, 4);  // temperature contour interval
  EXPECT_LT(t.grid->array[0], 0);  // degrees Celsius
  // The model's description: reference time and centre, in GBK.
  EXPECT_STREQ(m.desc, "2010\xC4\xEA" "01\xD4\xC2" "15\xC8\xD5" "18\xCA\xB1" "00\xB7\xD6"
                       "NCEP\xC4\xA3\xCA\xBD\xCA\xFD\xBE\xDD");
}

TEST(Grib2Reader, TimesLevelsAndNames) {
  tvtest::StderrCapture cap;
  UniversalModel m;
  ASSERT_EQ(read_grib2(fx("mixed.grib2").c_str(), m, true), 0);
  EXPECT_EQ(cap.text().find("duplicate"), std::string::npos);

  // A 6 h forecast from 2010-01-15 18:00 is entered at its valid time.
  const auto* hgt = m.FindModelElement(1, 100);
  ASSERT_NE(hgt, nullptr);
  const auto& te = hgt->times[0];
  EXPECT_EQ(te.year * 1000000 + te.month * 10000 + te.day * 100 + te.hour, 2010011600);
  const tavrix_data4& g = te.grids[0];
  EXPECT_EQ(g.year, 2010);
  EXPECT_EQ(g.month, 1);
  EXPECT_EQ(g.day, 15);
  EXPECT_EQ(g.hour, 18);
  EXPECT_EQ(g.aging, 6);
  EXPECT_STREQ(g.desc, "2010011518_006NCEP_500hPaHGT");

  // Soil layer 0.1 m to 0.4 m: level 10 cm. Unknown names get 40, 41, ...
  struct Row {
    const char* name;
    int id, levelType, level;
    const char* unit;
  } rows[] = {
      {"SOILW", 40, 106, 10, "cm"},
      {"POT", 41, 109, 2, "PV unit"},  // 2e-6 on a PV surface
      {"var0_19_150", 42, 100, 500, "hPa"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const auto* e = m.FindModelElement(r.id, r.levelType);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->name, r.name);
    EXPECT_STREQ(e->longname, r.name);
    EXPECT_STREQ(e->levelUnit, r.unit);
    EXPECT_EQ(e->times[0].levels[0], r.level);
  }

  // Dew point is read in degrees Celsius, as the temperature is, and gets
  // contour interval 8: grib_get_data gives 266.56987 K at its first point.
  const auto* dpt = m.FindModelElement(4, 100);
  ASSERT_NE(dpt, nullptr);
  tavrix_data4 d = dpt->times[0].grids[0];
  ASSERT_EQ(read_grib2_direct(fx("mixed.grib2").c_str(), &d), 0);
  EXPECT_EQ(d.interval, 8);
  EXPECT_NEAR(d.grid->array[0], 266.56987 - 273.15, 1e-4);
}

// A probability of an element, or the ensemble's spread of it, is not the
// element: each is an element of its own, in its own units, beside the
// element itself at the same level and time.
TEST(Grib2Reader, ProbabilitiesAndSpreadAreElementsOfTheirOwn) {
  const std::string path = fx("probabilities.grib2");
  tvtest::StderrCapture cap;
  UniversalModel m;
  ASSERT_EQ(read_grib2(path.c_str(), m, true), 0);
  EXPECT_EQ(cap.text().find("duplicate"), std::string::npos) << cap.text();
  // Name, id, and the range of the values as grib_ls gives min and max.
  const struct {
    const char* name;
    int id;
    double min, max;
  } rows[] = {
      {"TMP", 2, 238.678 - 273.15, 263.975 - 273.15},
      {"TMP_prob<273.15", 40, 0, 68.9249},
      {"TMP_prob>303.15", 41, 12.7523, 88.6807},
      {"TMP_spread", 42, 1.00384, 2.99979},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const auto* e = m.FindModelElement(r.id, 103);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->name, r.name);
    ASSERT_EQ(e->times.size(), 1u);
    tavrix_data4 g = e->times[0].grids[0];
    EXPECT_EQ(g.level, 2);
    EXPECT_EQ(g.aging, 24);
    ASSERT_EQ(read_grib2_direct(path.c_str(), &g), 0);
    const double* v = g.grid->array;
    EXPECT_NEAR(*std::min_element(v, v + g.nx * g.ny), r.min, 1e-3);
    EXPECT_NEAR(*std::max_element(v, v + g.nx * g.ny), r.max, 1e-3);
  }
}

// A field of a period (accumulated, averaged, largest or smallest over it)
// is valid at the period's end, as grib_get_data dates it: precipitation
// accumulated from the start of a run, which every step writes with the
// forecast time 0, keeps every step, and each product template with a
// period (8 to 12) is dated by its own.
TEST(Grib2Reader, FieldsOfAPeriodAreValidAtItsEnd) {
  tvtest::StderrCapture cap;
  UniversalModel m;
  ASSERT_EQ(read_grib2(fx("statistical_periods.grib2").c_str(), m, true), 0);
  EXPECT_EQ(cap.text().find("duplicate"), std::string::npos) << cap.text();
  // Run of 2007-03-23 12 UTC; valid times as grib_ls gives validityDate and
  // validityTime. The field of template 4.9 is a probability (of a largest
  // temperature below 0 K, as grib_set left its limit).
  const struct {
    const char* name;
    int entry, aging, valid;  // valid: yyyymmddhh
  } rows[] = {
      {"APCP", 0, 6, 2007032318},   {"APCP", 1, 12, 2007032400},      {"APCP", 2, 18, 2007032406},
      {"TMAX_prob<0", 0, 24, 2007032412}, {"TMIN", 0, 36, 2007032500}, {"var0_1_9", 0, 9, 2007032321},
      {"ACPCP", 0, 42, 2007032506},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " " + std::to_string(r.aging));
    const tagUniversalModelElement* e = nullptr;
    for (const auto& el : m.elements)
      if (std::strcmp(el.name, r.name) == 0) e = &el;
    ASSERT_NE(e, nullptr);
    ASSERT_LT(r.entry, static_cast<int>(e->times.size()));
    const auto& te = e->times[static_cast<size_t>(r.entry)];
    EXPECT_EQ(te.year * 1000000 + te.month * 10000 + te.day * 100 + te.hour, r.valid);
    EXPECT_EQ(te.grids[0].aging, r.aging);
    EXPECT_EQ(te.grids[0].hour, 12);
  }
}

// Product templates that put more octets before the forecast time and the
// fixed surfaces (chemical constituents 4.40 and 4.42, aerosol optical
// properties 4.48) or more after them (re-forecasts 4.60 and 4.61) are
// dated and levelled as grib_ls gives validityDate, validityTime and level:
// the 12 h ozone forecasts at 500 and 850 hPa are two grids, not one
// analysis-time grid at an unknown level and a duplicate.
TEST(Grib2Reader, ChemicalAerosolAndReforecastFieldsKeepTheirLevelsAndTimes) {
  tvtest::StderrCapture cap;
  UniversalModel m;
  ASSERT_EQ(read_grib2(fx("product_templates.grib2").c_str(), m, true), 0);
  EXPECT_EQ(cap.text().find("duplicate"), std::string::npos) << cap.text();
  // Run of 2007-03-23 12 UTC.
  const struct {
    const char* name;
    int levelType;
    std::vector<int> levels;
    int aging, valid;  // valid: yyyymmddhh
  } rows[] = {
      {"var0_20_0", 100, {500, 850}, 12, 2007032400},
      {"var0_20_2", 1, {0}, 24, 2007032412},
      {"TMP", 100, {500}, 24, 2007032412},
      {"TMAX", 103, {2}, 36, 2007032500},
      {"var0_20_102", 10, {0}, 6, 2007032318},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const tagUniversalModelElement* e = nullptr;
    for (const auto& el : m.elements)
      if (std::strcmp(el.name, r.name) == 0) e = &el;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->levelType, r.levelType);
    ASSERT_EQ(e->times.size(), 1u);
    const auto& te = e->times[0];
    EXPECT_EQ(te.year * 1000000 + te.month * 10000 + te.day * 100 + te.hour, r.valid);
    EXPECT_EQ(te.levels, r.levels);
    EXPECT_EQ(te.grids[0].aging, r.aging);
  }
}

// Level types the level table does not name keep their numbered levels
// apart (depths below sea level, soil levels): none is lost as a duplicate.
TEST(Grib2Reader, UnnamedLevelTypesKeepTheirLevels) {
  tvtest::StderrCapture cap;
  UniversalModel m;
  ASSERT_EQ(read_grib2(fx("numbered_levels.grib2").c_str(), m, true), 0);
  EXPECT_EQ(cap.text().find("duplicate"), std::string::npos) << cap.text();
  const struct {
    int levelType;
    std::vector<int> levels;
    const char* name;
  } cases[] = {{160, {5, 15}, "UnknownLevel(160)"}, {151, {1, 2}, "UnknownLevel(151)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto* e = m.FindModelElement(2, c.levelType);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->levelTypeName, c.name);
    EXPECT_STREQ(e->levelUnit, "UnknownLevelUnit");
    EXPECT_EQ(e->times[0].levels, c.levels);
  }
}

// Packings that keep the values of the simple one (within its precision)
// decode to them; the bit-mapped copies have 9999 at the four masked points.
// The complex packings (whose encoder changes some values) are checked point
// by point against the independent decoder by the comparison tests.
TEST(Grib2Reader, EveryPackingGivesTheSameValues) {
  const std::vector<double> ref = field_values(fx("packing_simple.grib2"));
  ASSERT_EQ(ref.size(), 84u);
  const char* packings[] = {"packing_jpeg.grib2", "packing_ccsds.grib2", "packing_ieee.grib2"};
  for (const char* name : packings) {
    SCOPED_TRACE(name);
    const std::vector<double> v = field_values(fx(name));
    ASSERT_EQ(v.size(), ref.size());
    for (size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], ref[i], 0.02) << i;
  }

  const std::vector<double> masked_ref = field_values(fx("bitmap_simple.grib2"));
  ASSERT_EQ(masked_ref.size(), 84u);
  const char* masked[] = {"bitmap_ieee.grib2", "bitmap_ccsds.grib2"};
  for (const char* name : masked) {
    SCOPED_TRACE(name);
    const std::vector<double> v = field_values(fx(name));
    ASSERT_EQ(v.size(), masked_ref.size());
    for (size_t i = 0; i < v.size(); ++i) {
      const bool hole = i == 5 || i == 17 || i == 40 || i == 83;
      EXPECT_EQ(masked_ref[i] == TAVRIX_UNDEF, hole) << i;
      if (hole)
        EXPECT_EQ(v[i], TAVRIX_UNDEF) << i;
      else
        EXPECT_NEAR(v[i], masked_ref[i], 0.02) << i;
    }
  }
}

// A field whose bit-map section says "previously defined" (254) takes the
// bit map of the field before it in the message, also when the direct
// reader goes to it alone.
TEST(Grib2Reader, BitMapDefinedBeforeAppliesToTheNextField) {
  const std::string path = fx("bitmap_reused.grib2");
  UniversalModel m;
  ASSERT_EQ(read_grib2(path.c_str(), m, true), 0);
  const auto* u = m.FindModelElement(5, 100);
  ASSERT_NE(u, nullptr);
  tavrix_data4 g = u->times[0].grids[0];
  EXPECT_EQ(g.interval, 2);
  ASSERT_EQ(read_grib2_direct(path.c_str(), &g), 0);
  for (int i = 0; i < g.nx * g.ny; ++i) {
    const bool hole = i == 5 || i == 17 || i == 40 || i == 83;
    EXPECT_EQ(g.grid->array[i] == TAVRIX_UNDEF, hole) << i;
  }
}

// A field whose bit map marks every point missing packs no value: the
// image packings then carry no image, and every point reads missing.
TEST(Grib2Reader, FieldsWithEveryPointMissingDecodeInTheImagePackings) {
  const std::string path = fx("bitmap_all_missing.grib2");
  UniversalModel m;
  ASSERT_EQ(read_grib2(path.c_str(), m, true), 0);
  const auto grids = all_grids(m);
  ASSERT_EQ(grids.size(), 2u);
  for (const tavrix_data4* g : grids) {
    SCOPED_TRACE(g->desc);
    tvtest::StderrCapture cap;
    tavrix_data4 c = *g;
    ASSERT_EQ(read_grib2_direct(path.c_str(), &c), 0) << cap.text();
    ASSERT_EQ(c.nx * c.ny, 84);
    for (int i = 0; i < c.nx * c.ny; ++i) EXPECT_EQ(c.grid->array[i], TAVRIX_UNDEF) << i;
  }
}

// Complex packing of a constant field with no groups and no data (as
// some encoders write a field that is the same everywhere): every value is
// the reference value, with and without spatial differencing.
TEST(Grib2Reader, ConstantComplexFieldsHoldTheirReferenceValue) {
  const std::string path = fx("constant_complex.grib2");
  UniversalModel m;
  ASSERT_EQ(read_grib2(path.c_str(), m, true), 0);
  const auto grids = all_grids(m);
  ASSERT_EQ(grids.size(), 2u);
  for (const tavrix_data4* g : grids) {
    SCOPED_TRACE(g->desc);
    tvtest::StderrCapture cap;
    tavrix_data4 c = *g;
    ASSERT_EQ(read_grib2_direct(path.c_str(), &c), 0) << cap.text();
    for (int i = 0; i < c.nx * c.ny; ++i) EXPECT_NEAR(c.grid->array[i], 250 - 273.15, 1e-4) << i;
  }
}

// Every scanning mode puts each value at its point: the record's rows run
// from lat1 by dlat, its columns from lon1 by dlon, whatever order the file
// wrote them in (the fixture's value at a point is lat + lon / 200).
TEST(Grib2Reader, ScanningModesPlaceEveryValueAtItsPoint) {
  const std::string path = fx("scanning_modes.grib2");
  UniversalModel m;
  ASSERT_EQ(read_grib2(path.c_str(), m, true), 0);
  const auto* rh = m.FindModelElement(14, 100);
  ASSERT_NE(rh, nullptr);
  const struct {
    int level, mode;
  } cases[] = {{1000, 0x00}, {925, 0x40}, {850, 0x80}, {700, 0xC0},
               {600, 0x10},  {500, 0x20}, {400, 0x30}, {300, 0x60}};
  for (const auto& c : cases) {
    SCOPED_TRACE("scanning mode " + std::to_string(c.mode));
    tavrix_data4* g = m.FindGridField(14, 100, 2010, 1, 15, 18, 0, c.level);
    ASSERT_NE(g, nullptr);
    tavrix_data4 copy = *g;
    ASSERT_EQ(read_grib2_direct(path.c_str(), &copy), 0);
    ASSERT_EQ(copy.nx, 12);
    ASSERT_EQ(copy.ny, 7);
    for (int j = 0; j < copy.ny; ++j)
      for (int i = 0; i < copy.nx; ++i) {
        const double lat = copy.lat1 + j * copy.dlat, lon = copy.lon1 + i * copy.dlon;
        ASSERT_NEAR(copy.grid->array[j * copy.nx + i], lat + lon / 200, 0.01) << "row " << j << " column " << i;
      }
  }
}

// A packing we cannot decode is skipped with its template named; a file
// read with values behaves the same and keeps the other fields.
TEST(Grib2Reader, UndecodablePackingIsSkipped) {
  for (bool indexOnly : {true, false}) {
    tvtest::StderrCapture cap;
    UniversalModel m;
    EXPECT_EQ(read_grib2(fx("packing_second_order.grib2").c_str(), m, indexOnly), 0);
    EXPECT_TRUE(m.elements.empty());
    EXPECT_NE(cap.text().find("packing template 5.50002 is not supported"), std::string::npos) << cap.text();
  }
  UniversalModel m;
  ASSERT_EQ(read_grib2(fx("multi_field.grib2").c_str(), m, false), 0);
  ASSERT_EQ(m.elements.size(), 3u);
  EXPECT_NE(m.elements[0].times[0].grids[0].grid->array, nullptr);
}

struct FailCase {
  const char* name;
  std::string path;
  int result;
  const char* message;
};

TEST(Grib2Reader, BadFilesFailCleanly) {
  tvtest::TempDir dir;
  ASSERT_TRUE(tvtest::write_file(dir.file("empty.grib2"), ""));
  const FailCase cases[] = {
      {"truncated", fx("truncated.grib2"), 4, "rd_grib2_msg: message at offset 0 is cut short or has a bad length.\n"},
      {"bad length", fx("bad_length.grib2"), 4, "rd_grib2_msg: message at offset 0 is cut short or has a bad length.\n"},
      {"empty", dir.file("empty.grib2"), -1, ""},
      {"edition 1", tvtest::fixture("grib1/hgt_runs.grib1"), -1, ""},
      {"missing", dir.file("none.grib2"), 1, "read_grib2: could not open file: "},
      {"path too long", dir.path() + "/" + std::string(300, 'x'), 1, "read_grib2: could not open file: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tvtest::StderrCapture cap;
    UniversalModel m;
    EXPECT_EQ(read_grib2(c.path.c_str(), m, true), c.result);
    EXPECT_EQ(cap.text().substr(0, std::strlen(c.message)), c.message);
    EXPECT_EQ(m.modelType, 0);
    EXPECT_TRUE(m.elements.empty());
  }
}

// A file cut just after a later message began, too early for that message
// to announce its length, is cut short like one cut further in: the
// fields before it are not all the file held.
TEST(Grib2Reader, AFileCutInTheFirstBytesOfALaterMessageIsCutShort) {
  const std::string good = tvtest::read_file(fx("multi_field.grib2"));
  ASSERT_GT(good.size(), 16u);
  tvtest::TempDir dir;
  const struct {
    size_t kept;  // bytes of the next message left in the file
    int result;
  } rows[] = {{4, 4}, {8, 4}, {12, 4}, {15, 4}, {16, 4}, {40, 4}, {3, 0}, {0, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.kept);
    const std::string path = dir.file("cut.grib2");
    ASSERT_TRUE(tvtest::write_file(path, good + good.substr(0, r.kept)));
    tvtest::StderrCapture cap;
    UniversalModel m;
    tagReadStatus status;
    EXPECT_EQ(read_grib2(path.c_str(), m, true, &status), r.result);
    if (r.result == 4) {
      const std::string at = "message at offset " + std::to_string(good.size()) + " is cut short";
      EXPECT_NE(cap.text().find(at), std::string::npos) << cap.text();
      EXPECT_NE(status.reason.find("the file ends at byte " + std::to_string(good.size() + r.kept)),
                std::string::npos)
          << status.reason;
    }
  }
}

// Corruptions inside the sections of a sound message: section lengths,
// section numbers, the grid size and the packed data length.
TEST(Grib2Reader, CorruptSectionsFailWithoutCrashing) {
  const std::string good = tvtest::read_file(fx("multi_field.grib2"));
  ASSERT_FALSE(good.empty());
  tvtest::TempDir dir;
  struct Patch {
    const char* name;
    size_t at;
    std::string bytes;
  } patches[] = {
      {"section 1 length", 16, std::string("\x00\x00\x7f\x00", 4)},
      {"section number", 20, std::string("\x09", 1)},
      {"no end section", good.size() - 2, "xx"},
      {"points", 16 + 21 + 6, std::string("\x7f\xff\xff\xff", 4)},
      {"packed count", 16 + 21 + 72 + 34 + 5, std::string("\x00\x10\x00\x00", 4)},
  };
  for (const auto& p : patches) {
    SCOPED_TRACE(p.name);
    std::string bad = good;
    bad.replace(p.at, p.bytes.size(), p.bytes);
    const std::string path = dir.file("bad.grib2");
    ASSERT_TRUE(tvtest::write_file(path, bad));
    tvtest::StderrCapture cap;
    UniversalModel m;
    const int rc = read_grib2(path.c_str(), m, false);
    EXPECT_NE(rc, 0);
    EXPECT_FALSE(cap.text().empty());
  }
}

// Forecast times are turned into hours in 64 bits: a day count whose hours
// do not fit an int is refused, not wrapped (a fuzzer's message gave a
// forecast hour of 2094530596).
TEST(Grib2Reader, ForecastTimesThatDoNotFitInHoursAreRefused) {
  const std::string good = tvtest::read_file(fx("multi_field.grib2"));
  ASSERT_FALSE(good.empty());
  tvtest::TempDir dir;
  const size_t unit_at = 16 + 21 + 72 + 17;  // section 4, octet 18; octets 19-22 the time
  struct Row {
    int unit;
    uint32_t time;
    int hours;  // -1: refused
  } rows[] = {
      {2, 89478485, 2147483640},   // days: the largest that fits
      {2, 89478486, -1},
      {11, 357913942, -1},         // 6-hour steps
      {0, 4294967295u, 71582788},  // minutes
      {1, 4294967295u, -1},        // hours beyond an int
      {255, 4294967295u, -1},      // an unknown unit keeps the value, which does not fit
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.unit) + " " + std::to_string(r.time));
    std::string bad = good;
    bad[unit_at] = static_cast<char>(r.unit);
    for (int k = 0; k < 4; ++k) bad[unit_at + 1 + k] = static_cast<char>((r.time >> (24 - 8 * k)) & 0xff);
    const std::string path = dir.file("time.grib2");
    ASSERT_TRUE(tvtest::write_file(path, bad));
    tvtest::StderrCapture cap;
    UniversalModel m;
    const int rc = read_grib2(path.c_str(), m, true);
    if (r.hours < 0) {
      EXPECT_EQ(rc, 4);
      EXPECT_NE(cap.text().find("read_grib2: forecast time " + std::to_string(r.time) + " of unit " +
                                std::to_string(r.unit) + " is too large.\n"),
                std::string::npos)
          << cap.text();
    } else {
      ASSERT_EQ(rc, 0) << cap.text();
      bool found = false;
      for (const tavrix_data4* g : all_grids(m)) found = found || g->aging == r.hours;
      EXPECT_TRUE(found);
    }
  }
}

// Inputs found by fuzzing on which a decoder library would write past its
// output or read past its input: a JPEG 2000 code stream describing a larger
// image than the field, a CCSDS field with block size 0, and a PNG image
// whose chunks run past the end of the data section (the PNG decoder reads
// as far as the chunks say).
TEST(Grib2Reader, DecoderLibraryInputsAreCheckedFirst) {
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"jpeg_image_too_large.grib2", "image of packing type 40 does not match the field"},
      {"ccsds_block_size_zero.grib2", "CCSDS block size or reference sample interval out of range"},
      {"png_chunk_past_section.grib2", "PNG image runs past the end of its data section"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = fx(c.file);
    UniversalModel m;
    read_grib2(path.c_str(), m, true);
    int refused = 0;
    for (const auto* g : all_grids(m)) {
      tvtest::StderrCapture cap;
      tavrix_data4 copy = *g;
      if (read_grib2_direct(path.c_str(), &copy) != 0) {
        ++refused;
        EXPECT_EQ(copy.grid->array, nullptr);
        EXPECT_NE(cap.text().find(c.message), std::string::npos) << cap.text();
      }
    }
    EXPECT_GT(refused, 0);
  }
}

TEST(Grib2Reader, DirectReadAtWrongPlaceLeavesRecordUnchanged) {
  UniversalModel m;
  ASSERT_EQ(read_grib2(fx("multi_field.grib2").c_str(), m, true), 0);
  tavrix_data4 g = m.elements[0].times[0].grids[0];
  const std::string path = fx("multi_field.grib2");
  struct {
    double start, field;
  } places[] = {{5, 1}, {0, 4}, {0, 0}, {-3, 1}};
  for (const auto& p : places) {
    tvtest::StderrCapture cap;
    tavrix_data4 c = g;
    c.start = p.start;
    c.interval = p.field;
    EXPECT_EQ(read_grib2_direct(path.c_str(), &c), 4);
    EXPECT_EQ(c.grid->array, nullptr);
    EXPECT_EQ(c.start, p.start);
    EXPECT_FALSE(cap.text().empty());
  }
}

// A file written over in place by another run or another field list, as an
// ingest does with a fixed file name: the message the index found is where
// it was, but it holds another field, which is not read in its stead.
TEST(Grib2Reader, AFieldRewrittenInPlaceIsNotReadForTheOneIndexed) {
  const std::string original = tvtest::read_file(fx("multi_field.grib2"));
  ASSERT_EQ(original.size(), 1067u);
  const struct {
    const char* name;
    std::size_t at;  // byte of the file changed
    std::vector<unsigned char> bytes;
    int field;  // field of the message asked for, from 1
  } cases[] = {
      {"the next run (18 UTC becomes 00 UTC)", 32, {0}, 1},
      {"v where u was", 119, {3}, 1},
      {"700 hPa where 500 hPa was", 745 + 24, {0x00, 0x01, 0x11, 0x70}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tvtest::TempDir dir;
    const std::string path = dir.file("latest.grib2");
    ASSERT_TRUE(tvtest::write_file(path, original));
    UniversalModel m;
    ASSERT_EQ(read_grib2(path.c_str(), m, true), 0);
    const tavrix_data4* indexed = nullptr;
    for (const tavrix_data4* g : all_grids(m))
      if (g->interval == c.field) indexed = g;
    ASSERT_NE(indexed, nullptr);
    std::string rewritten = original;
    for (std::size_t i = 0; i < c.bytes.size(); ++i) rewritten[c.at + i] = static_cast<char>(c.bytes[i]);
    ASSERT_TRUE(tvtest::write_file(path, rewritten));

    tavrix_data4 copy = *indexed;
    tagReadStatus status;
    tvtest::StderrCapture quiet;
    EXPECT_NE(read_grib2_direct(path.c_str(), &copy, &status), 0);
    EXPECT_EQ(copy.grid->array, nullptr);
    EXPECT_EQ(copy.start, indexed->start);
    EXPECT_NE(status.reason.find("the file changed"), std::string::npos) << status.reason;

    // The file as indexed reads again.
    ASSERT_TRUE(tvtest::write_file(path, original));
    copy = *indexed;
    EXPECT_EQ(read_grib2_direct(path.c_str(), &copy), 0);
    EXPECT_NE(copy.grid->array, nullptr);
  }
}

// The real GFS forecast: 307 messages, 343 fields on the 2.5 degree grid.
TEST(Grib2Reader, GfsForecastIndexAndOneField) {
  const std::string path = std::string(kExamples) + "gfs.t12z.pgrbf120.2p5deg.grib2";
  UniversalModel m;
  ASSERT_EQ(read_grib2(path.c_str(), m, true), 0);
  const auto* hgt = m.FindModelElement(1, 100);
  ASSERT_NE(hgt, nullptr);
  EXPECT_EQ(hgt->times[0].levels.size(), 26u);
  EXPECT_EQ(hgt->times[0].levels.front(), 10);
  EXPECT_EQ(hgt->times[0].levels.back(), 1000);
  // 2011-01-10 12 UTC plus 120 h.
  EXPECT_EQ(hgt->times[0].day, 15);
  EXPECT_EQ(hgt->times[0].hour, 12);
  tavrix_data4* g500 = m.FindGridField(1, 100, 2011, 1, 15, 12, 0, 500);
  ASSERT_NE(g500, nullptr);
  EXPECT_STREQ(g500->desc, "2011011012_120NCEP_500hPaHGT");
  EXPECT_EQ(g500->nx, 144);
  EXPECT_EQ(g500->ny, 73);
  EXPECT_DOUBLE_EQ(g500->lat1, 90);
  EXPECT_DOUBLE_EQ(g500->dlat, -2.5);
  EXPECT_DOUBLE_EQ(g500->lon2, 357.5);
  tavrix_data4 c = *g500;
  ASSERT_EQ(read_grib2_direct(path.c_str(), &c), 0);
  double mn = 1e9, mx = -1e9;
  for (int i = 0; i < 144 * 73; ++i) {
    mn = std::min(mn, c.grid->array[i]);
    mx = std::max(mx, c.grid->array[i]);
  }
  EXPECT_GT(mn, 450);  // dagpm
  EXPECT_LT(mx, 600);
  EXPECT_EQ(c.interval, 8);
  size_t total = 0;
  for (const auto& e : m.elements)
    for (const auto& t : e.times) total += t.grids.size();
  EXPECT_GT(total, 300u);
}

// The increments of a latitude-longitude grid count only where the
// resolution flags give them (0x20 along the rows, 0x10 along the
// columns); without the flag the points are spread between the corners,
// as grib_get_data places them, whatever the increment octets hold.
TEST(Grib2Reader, IncrementsCountOnlyWhereTheFlagsGiveThem) {
  const std::string msg = tvtest::read_file(fx("packing_simple.grib2"));
  ASSERT_FALSE(msg.empty());
  const auto u4 = [](const std::string& s, size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(s[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3]));
  };
  size_t s3 = 16;
  while (s3 + 5 < msg.size() && msg[s3 + 4] != 3) s3 += u4(msg, s3);
  ASSERT_LT(s3 + 72, msg.size());
  const auto put4 = [](std::string& s, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) s[at + k] = static_cast<char>(v >> (24 - 8 * k));
  };
  // 12 x 7 points from 60N 70E to 30N 125E: 5 degrees each way.
  const struct {
    const char* name;
    int flags;
    uint32_t di, dj;  // microdegrees
    double dlon, dlat;
  } cases[] = {
      {"both given", 0x30, 5000000, 5000000, 5, -5},
      {"none given, octets 0", 0x00, 0, 0, 5, -5},
      {"none given, octets missing", 0x00, 0xffffffffu, 0xffffffffu, 5, -5},
      {"only along the rows given", 0x20, 5000000, 0, 5, -5},
      {"only along the columns given", 0x10, 0, 5000000, 5, -5},
  };
  tvtest::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string one = msg;
    one[s3 + 54] = static_cast<char>(c.flags);
    put4(one, s3 + 63, c.di);
    put4(one, s3 + 67, c.dj);
    const std::string path = dir.file("g.grib2");
    ASSERT_TRUE(tvtest::write_file(path, one));
    UniversalModel m;
    ASSERT_EQ(read_grib2(path.c_str(), m, true), 0);
    const auto grids = all_grids(m);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_NEAR(grids[0]->dlon, c.dlon, 1e-9);
    EXPECT_NEAR(grids[0]->dlat, c.dlat, 1e-9);
  }
}

// Grids of other templates are entered without geometry; those without
// regular rows cannot be filled and say so.
TEST(Grib2Reader, OtherGridTemplates) {
  struct Case {
    const char* file;
    int templ;
    int direct;
  } cases[] = {
      {"eta.grb", 30, 0},              // Lambert conformal
      {"ngm.grb", 20, 0},              // polar stereographic
      {"reduced_latlon_surface.grib2", 0, 4},
      {"ecmwf_tigge.grb", 40, 4},      // reduced Gaussian
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = std::string(kExamples) + c.file;
    tvtest::StderrCapture cap;
    UniversalModel m;
    ASSERT_EQ(read_grib2(path.c_str(), m, true), 0);
    const auto grids = all_grids(m);
    ASSERT_FALSE(grids.empty());
    EXPECT_EQ(grids[0]->smooth, c.templ);
    tavrix_data4 g = *grids[0];
    EXPECT_EQ(read_grib2_direct(path.c_str(), &g), c.direct);
  }
}

}  // namespace
