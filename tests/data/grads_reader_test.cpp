/*
 * Checks a reader of gridded GrADS data in two stages. A scan with read_grads turns a control file
 * into a model whose grids hold no values, just the place of each field: start is the number of
 * the data file, interval the byte offset in it and end the element id. read_grads_direct then
 * takes those three numbers and fills a copy of the grid, whose values are compared with what was
 * written. Inputs are stored fixtures or small files built in a temporary directory, where each
 * value encodes its own position so that a wrong offset shows. Further tests call the line parser,
 * the missing-value test, the interpolation and the control file parser directly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "data/grads_reader.h"
#include "tests/support/test_env.h"

namespace {

std::string fx(const std::string& name) { return tvtest::fixture("grads/" + name); }

// The value make_fixtures.py wrote at row r, column c.
double written(double base, int e, int j, int l, int r, int c) {
  // e is the member, j the time step and l the level in file order, so each index moves its own
  // part of the number. For example written(5000, 0, 1, 1, 2, 3) is 5000 + 100 + 10 + 2 + 0.75 =
  // 5112.75. The quarter steps are exact in a float.
  return base + 1000 * e + 100 * j + 10 * l + r + 0.25 * c;
}

// Reads into a copy, so one index record can serve several reads. A function that returns a value
// cannot use ASSERT_EQ, so a failed read is reported here but the record still goes back to the
// caller. Tests that must not touch an empty array check it for null themselves.
tavrix_data4 direct(const std::string& ctl, const tavrix_data4& index) {
  tavrix_data4 c = index;
  EXPECT_EQ(read_grads_direct(ctl.c_str(), static_cast<long>(index.start), static_cast<long long>(index.interval),
                              static_cast<int>(index.end), &c),
            0);
  return c;
}

// t counts time steps and k counts levels in the model's ascending order, which may differ from
// the file's. The reference points into m, so the model must outlive it.
const tavrix_data4& grid_of(const UniversalModel& m, int id, int lt, size_t t, size_t k) {
  const tagUniversalModelElement* e = m.FindModelElement(id, lt);
  EXPECT_NE(e, nullptr) << id;
  return e->times.at(t).grids.at(k);
}

// Both byte orders give the values numpy wrote; names, ids, offsets, times.
class GradsByteOrder : public ::testing::TestWithParam<const char*> {};

TEST_P(GradsByteOrder, ScanAndDirectReadGiveTheWrittenValues) {
  const std::string ctl = fx(GetParam());
  // The capture starts before the scan, so any warning on stderr during a good read fails the
  // test.
  tvtest::StderrCapture cap;
  UniversalModel m;
  // The last argument, true, asks for the index alone; the grids come back with a null array, as
  // checked on ps below.
  ASSERT_EQ(read_grads(ctl.c_str(), m, true), 0);
  EXPECT_EQ(cap.text(), "");
  EXPECT_EQ(m.modelType, 108);
  EXPECT_STREQ(m.path, ctl.c_str());

  // Bytes in one field: 4-byte floats, 4 columns, 3 rows, so 48.
  const long long field = 4 * 4 * 3;
  // ps: unknown name, id 40, surface, offset 0 of each time block.
  const tavrix_data4& ps = grid_of(m, 40, 1, 0, 0);
  EXPECT_EQ(ps.interval, 0);
  EXPECT_EQ(ps.end, 40);
  EXPECT_EQ(ps.grid->array, nullptr);
  EXPECT_STREQ(ps.desc, "2010-01-01_00:00:00_0hPaps");
  // z: name table id 1 (any case), two levels after ps.
  const tagUniversalModelElement* z = m.FindModelElement(1, 100);
  ASSERT_NE(z, nullptr);
  EXPECT_STREQ(z->longname, "z geopotential height");
  ASSERT_EQ(z->times.size(), 2u);
  // Levels are sorted ascending although the file holds 850 before 500. That makes grids[0] the
  // 500 hPa field and grids[1] the 850 hPa field, while the offsets still follow file order: 48
  // for 850 and 96 for 500 in the first block.
  EXPECT_EQ(z->times[0].levels, (std::vector<int>{500, 850}));
  const tavrix_data4& z850 = z->times[0].grids[1];
  EXPECT_EQ(z850.interval, field);
  EXPECT_EQ(z850.end, 1);
  EXPECT_STREQ(z850.desc, "2010-01-01_00:00:00_850hPaz");
  const tavrix_data4& z500t1 = z->times[1].grids[0];
  EXPECT_EQ(z500t1.interval, 6 * field + 2 * field);  // second block of six fields: ps, z 850, z 500
  EXPECT_EQ(z500t1.hour, 6);
  EXPECT_EQ(z500t1.aging, 6);
  // Geometry from the linear axes.
  EXPECT_EQ(z850.nx, 4);
  EXPECT_EQ(z850.ny, 3);
  // The far ends follow from start and step: 100 + 3 * 2.5 = 107.5 for four columns, and 30 + 2 *
  // 2.5 = 35 for three rows.
  EXPECT_DOUBLE_EQ(z850.lon1, 100);
  EXPECT_DOUBLE_EQ(z850.lon2, 107.5);
  EXPECT_DOUBLE_EQ(z850.dlat, 2.5);
  EXPECT_DOUBLE_EQ(z850.lat2, 35);

  // Height in decametres.
  const tavrix_data4 zv = direct(ctl, z500t1);
  // The level argument is 1 because 500 hPa is second in the file, though it is first in the
  // sorted model. At row 0, column 0 the written 5110 must come back as 511.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(zv.grid->array[r * 4 + c], 0.1 * written(5000, 0, 1, 1, r, c), 1e-3);
  // tk: id 2 in Celsius.
  const tavrix_data4 tk = direct(ctl, grid_of(m, 2, 1, 1, 0));
  // Index 5 is row 1, column 1 of four columns: 280 + 100 + 1 + 0.25 = 381.25, less 273.16 gives
  // 108.09.
  EXPECT_NEAR(tk.grid->array[5], written(280, 0, 1, 0, 1, 1) - 273.16, 1e-4);
  // UNDEF -9.99e8: the exact value and one within 1e-4 of it are missing,
  // every other value is kept.
  const tavrix_data4 p0 = direct(ctl, ps);
  // Compared exactly, because a missing point gets the marker itself. For the heights below this
  // also shows that the marker is not scaled by 0.1 along with the real values.
  EXPECT_EQ(p0.grid->array[0], TAVRIX_UNDEF);
  for (int i = 1; i < 12; ++i) EXPECT_NEAR(p0.grid->array[i], written(1000, 0, 0, 0, i / 4, i % 4), 1e-3) << i;
  const tavrix_data4 z0 = direct(ctl, z850);  // -9.9899e8 at row 2, column 3
  EXPECT_EQ(z0.grid->array[11], TAVRIX_UNDEF);
  EXPECT_NEAR(z0.grid->array[10], 0.1 * written(5000, 0, 0, 0, 2, 2), 1e-3);
  // q: the second unknown name keeps id 41 at every time step.
  EXPECT_EQ(m.FindModelElement(41, 100)->times.size(), 2u);
  // The title, or the first time and the format's name.
  EXPECT_STREQ(m.desc, std::string(GetParam()) == "model.ctl" ? "Test model run"
                                                              : "2010-01-01_00:00:00GrADS\xCA\xFD\xBE\xDD");
}

// Both control files run through the same body, so the expected numbers cannot drift apart between
// byte orders. The desc check at the end of the test is the one place where the file name matters.
INSTANTIATE_TEST_SUITE_P(Files, GradsByteOrder, ::testing::Values("model.ctl", "model_be.ctl"));

// The offset is the sum of all that precedes the values. A 16-byte file header comes first, then
// time blocks of 8 bytes, two fields of 4 + 48 bytes and 12 trailing bytes, 124 in all. The second
// field of the second block starts at 16 + 124 + 8 + 52 + 4 = 204.
TEST(GradsReader, HeadersTrailersAndNorthFirstRows) {
  const std::string ctl = fx("layout.ctl");
  UniversalModel m;
  ASSERT_EQ(read_grads(ctl.c_str(), m, true), 0);
  const tagUniversalModelElement* a = m.FindModelElement(40, 100);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->times.size(), 2u);
  EXPECT_EQ(a->times[0].levels, (std::vector<int>{900, 1000}));
  // 900 hPa is the second level in the file but the first after sorting, hence index 0 here and
  // level 1 in written() below.
  const tavrix_data4& g = a->times[1].grids[0];  // 900 hPa, second day
  EXPECT_EQ(g.year, 2011);
  EXPECT_EQ(g.day, 16);
  EXPECT_EQ(g.hour, 12);
  EXPECT_EQ(a->times[1].minute, 30);
  EXPECT_EQ(g.aging, 24);
  // 16 + (8 + 2 * 52 + 12) + 8 + 52 + 4
  EXPECT_EQ(g.interval, 16 + 124 + 8 + 52 + 4);
  const tavrix_data4 v = direct(ctl, g);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(v.grid->array[r * 4 + c], written(0, 0, 1, 1, r, c));
}

// Each record is 48 bytes of values between two 4-byte markers, 56 in all. The third step's values
// therefore begin at 2 * 56 + 4 = 116, just after its leading marker.
TEST(GradsReader, SequentialRecordsAndMinuteSteps) {
  const std::string ctl = fx("sequential.ctl");
  UniversalModel m;
  ASSERT_EQ(read_grads(ctl.c_str(), m, true), 0);
  const tagUniversalModelElement* s = m.FindModelElement(40, 1);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->times.size(), 3u);
  EXPECT_EQ(s->times[1].minute, 30);
  EXPECT_EQ(s->times[2].hour, 1);
  // With steps in minutes, aging stays 0 at all three times, even at the last one, where the hour
  // has moved on to 1.
  for (const auto& t : s->times) EXPECT_EQ(t.grids[0].aging, 0);
  const tavrix_data4& g = s->times[2].grids[0];
  EXPECT_EQ(g.interval, 2 * 56 + 4);
  const tavrix_data4 v = direct(ctl, g);
  // Index 7 is row 1, column 3: 7 + 200 + 1 + 0.75 = 208.75.
  EXPECT_FLOAT_EQ(v.grid->array[7], written(7, 0, 2, 0, 1, 3));
}

// A sequential record holds its xy header before the values, inside the
// record markers, which then give the header and the values together.
TEST(GradsReader, SequentialRecordsWithAnXyHeader) {
  tvtest::TempDir dir;
  {
    FILE* f = std::fopen(dir.file("xy.dat").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The marker gives 8 + 48 = 56 bytes and does not count the two markers, so a whole record
    // takes 64. The second step's values start at 64 + 4 + 8 = 76.
    const int32_t marker = 8 + 4 * 12;
    // The header bytes are not zero, so a reader that took them for values would return visibly
    // wrong numbers.
    const unsigned char header[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int t = 0; t < 2; ++t) {
      float v[12];
      for (int k = 0; k < 12; ++k) v[k] = static_cast<float>(100 * t + k);
      std::fwrite(&marker, 4, 1, f);
      std::fwrite(header, 1, 8, f);
      std::fwrite(v, 4, 12, f);
      std::fwrite(&marker, 4, 1, f);
    }
    // Closing flushes the buffered data; the scan opens the file by name and must find both
    // records complete.
    std::fclose(f);
    f = std::fopen(dir.file("xy.ctl").c_str(), "w");
    ASSERT_NE(f, nullptr);
    // little_endian matches the raw fwrite calls above on a little-endian host. The variable has 0
    // levels, which makes it a surface field and lets the file do without a ZDEF line.
    std::fputs("DSET ^xy.dat\nOPTIONS sequential little_endian\nXYHEADER 8\nUNDEF 1e20\nXDEF 4 LINEAR 0 1\n"
               "YDEF 3 LINEAR 0 1\nTDEF 2 LINEAR 00z1jan2010 6hr\nVARS 1\ns 0 99 a surface variable\nENDVARS\n",
               f);
    std::fclose(f);
  }
  const std::string ctl = dir.file("xy.ctl");
  UniversalModel m;
  ASSERT_EQ(read_grads(ctl.c_str(), m, true), 0);
  const tagUniversalModelElement* s = m.FindModelElement(40, 1);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->times.size(), 2u);
  for (int t = 0; t < 2; ++t) {
    const tavrix_data4 v = direct(ctl, s->times[static_cast<size_t>(t)].grids[0]);
    // direct() reports a failed read but does not stop the test, so this check keeps the loop from
    // indexing a null array.
    ASSERT_NE(v.grid->array, nullptr);
    for (int k = 0; k < 12; ++k) EXPECT_FLOAT_EQ(v.grid->array[k], 100 * t + k) << t << "," << k;
  }
}

TEST(GradsReader, TemplateFilesByTheirNames) {
  const std::string ctl = fx("tmpl.ctl");
  UniversalModel m;
  ASSERT_EQ(read_grads(ctl.c_str(), m, true), 0);
  // T2 is no name of the table, but its values are converted from Kelvin.
  const tagUniversalModelElement* t2 = m.FindModelElement(40, 1);
  ASSERT_NE(t2, nullptr);
  ASSERT_EQ(t2->times.size(), 3u);
  for (size_t j = 0; j < 3; ++j) {
    const tavrix_data4& g = t2->times[j].grids[0];
    // With one file per time step, start counts the files and the offset begins again at 0 in
    // each.
    EXPECT_EQ(g.start, static_cast<double>(j));
    EXPECT_EQ(g.interval, 0);
    const tavrix_data4 v = direct(ctl, g);
    EXPECT_NEAR(v.grid->array[0], 50 + 100.0 * j - 273.16, 1e-4);
  }
  EXPECT_EQ(t2->times[2].day, 16);

  // A missing step file fails the scan with its name.
  tvtest::TempDir dir;
  // The copied control file finds its data in the temporary directory, where just the first step's
  // file exists. The second step is thus the first one that cannot be opened.
  ASSERT_TRUE(tvtest::write_file(dir.file("t.ctl"), tvtest::read_file(ctl)));
  ASSERT_TRUE(tvtest::write_file(dir.file("tmpl_2010011500.dat"), tvtest::read_file(fx("tmpl_2010011500.dat"))));
  tvtest::StderrCapture cap;
  UniversalModel m2;
  EXPECT_EQ(read_grads(dir.file("t.ctl").c_str(), m2, true), 1);
  // The whole text is compared: the third step's file is absent too, but the scan stops at the
  // first failure and names one file.
  EXPECT_EQ(cap.text(), "fail to open file: " + dir.file("tmpl_2010011512.dat") + "\n");
  // A step file too short for its fields fails the same scan.
  ASSERT_TRUE(tvtest::write_file(dir.file("tmpl_2010011512.dat"), std::string(40, '\0')));
  tvtest::StderrCapture cap2;
  // Result 4 means a file that opened but could not supply its fields, while 1 above means one
  // that did not open. The scan reuses the model left by the failed one.
  EXPECT_EQ(read_grads(dir.file("t.ctl").c_str(), m2, true), 4);
  EXPECT_EQ(cap2.text(), "read error when processing file: " + dir.file("tmpl_2010011512.dat") + "\n");
}

// Monthly steps count from the start time: a series from the 31st falls on
// the last day of the shorter months and on the 31st again after them, and
// the file of each step is named by that day.
TEST(GradsReader, MonthlyStepsFromTheEndOfAMonth) {
  // The days tell counting from the start apart from counting from the previous step: in the first
  // row, stepping on from 28 February would give 28 March and not 31. The second row crosses into
  // the leap year 2012, and the third starts on a leap day that returns after four years.
  struct {
    const char* start;
    const char* step;
    int days[5];
    int months[5];
  } const rows[] = {
      {"00Z31jan2010", "1mo", {31, 28, 31, 30, 31}, {1, 2, 3, 4, 5}},
      {"00Z31dec2011", "2mo", {31, 29, 30, 30, 31}, {12, 2, 4, 6, 8}},
      {"00Z29feb2008", "1yr", {29, 28, 28, 28, 29}, {2, 2, 2, 2, 2}},
  };
  for (const auto& r : rows) {
    tvtest::TempDir dir;
    const std::string ctl = dir.file("m.ctl");
    ASSERT_TRUE(tvtest::write_file(ctl, std::string("DSET ^m_%y4%m2%d2.dat\nOPTIONS template\nUNDEF 1e20\n"
                                                    "XDEF 2 LINEAR 0 1\nYDEF 1 LINEAR 0 1\nTDEF 5 LINEAR ") +
                                            r.start + " " + r.step + "\nVARS 1\ns 0 99 a surface variable\nENDVARS\n"));
    // The files of the five steps, named as the format dates them.
    int year = 0;
    // Skips the eight characters before the year, such as "00Z31jan". A new row must keep that
    // width.
    std::sscanf(r.start + 8, "%d", &year);
    for (int j = 0; j < 5; ++j) {
      // Yearly rows add one year a step. In monthly rows a month number below the first one means
      // the year has turned: from December 2011, month 2 is in 2012. This holds while the five
      // steps span less than a year.
      const int y = r.step[1] == 'y' ? year + j : year + (r.months[j] < r.months[0] ? 1 : 0);
      char name[32];
      std::snprintf(name, sizeof name, "m_%04d%02d%02d.dat", y, r.months[j], r.days[j]);
      const float v[2] = {static_cast<float>(j), static_cast<float>(j)};
      // One field is two floats, and both hold the step number, so the value read back tells which
      // file it came from.
      ASSERT_TRUE(tvtest::write_file(dir.file(name), std::string(reinterpret_cast<const char*>(v), sizeof v)));
    }
    tvtest::StderrCapture cap;
    UniversalModel m;
    ASSERT_EQ(read_grads(ctl.c_str(), m, true), 0) << r.start << " " << r.step;
    EXPECT_EQ(cap.text(), "");
    const tagUniversalModelElement* s = m.FindModelElement(40, 1);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->times.size(), 5u);
    for (size_t j = 0; j < 5; ++j) {
      EXPECT_EQ(s->times[j].day, r.days[j]) << r.start << " " << r.step << " step " << j;
      EXPECT_EQ(s->times[j].month, r.months[j]) << r.start << " " << r.step << " step " << j;
      const tavrix_data4 v = direct(ctl, s->times[j].grids[0]);
      EXPECT_FLOAT_EQ(v.grid->array[1], static_cast<float>(j));
    }
  }
}

// A template's forecast hours are the hours since the start time: minute
// steps reach the next hour, and months are as long as the calendar's.
TEST(GradsReader, TemplateForecastHoursAreTheTimeSinceTheStart) {
  // Steps of 45 minutes fall at 0, 45, 90 and 135 minutes, so whole hours give 0, 0, 1 and 2.
  // Monthly steps from January 2010 add 744, 672 and 744 hours. The year from 1 March 2011
  // contains a leap day and has 8784 hours. The digit in the code is a least width, so f%f2 can
  // still give f8784.
  struct {
    const char* tdef;
    const char* pattern;
    const char* names[4];  // of the four steps' files; steps of one name share it
  } const rows[] = {
      {"00Z01jan2010 30mn", "f%f2%n2", {"f0000", "f0030", "f0100", "f0130"}},
      {"00Z01jan2010 45mn", "f%f3", {"f000", "f000", "f001", "f002"}},
      {"00Z01jan2010 1mo", "f%f3", {"f000", "f744", "f1416", "f2160"}},
      {"06Z01mar2011 1yr", "f%f2", {"f00", "f8784", "f17544", "f26304"}},
      {"00Z01jan2010 12hr", "f%f3", {"f000", "f012", "f024", "f036"}},
  };
  for (const auto& r : rows) {
    tvtest::TempDir dir;
    const std::string ctl = dir.file("f.ctl");
    ASSERT_TRUE(tvtest::write_file(ctl, std::string("DSET ^") + r.pattern +
                                            ".dat\nOPTIONS template\nUNDEF 1e20\nXDEF 2 LINEAR 0 1\n"
                                            "YDEF 1 LINEAR 0 1\nTDEF 4 LINEAR " +
                                            r.tdef + "\nVARS 1\ns 0 99 a surface variable\nENDVARS\n"));
    // Each file holds the fields of its steps, each field the step's number.
    std::map<std::string, std::string> files;
    for (int j = 0; j < 4; ++j) {
      const float v[2] = {static_cast<float>(j), static_cast<float>(j)};
      // Steps that share a name are appended in time order. For the 45-minute row f000 holds steps
      // 0 and 1, so the second field lies 8 bytes in and the reader has to count fields within a
      // shared file.
      files[r.names[j]].append(reinterpret_cast<const char*>(v), sizeof v);
    }
    for (const auto& f : files) ASSERT_TRUE(tvtest::write_file(dir.file(f.first + ".dat"), f.second));
    tvtest::StderrCapture cap;
    UniversalModel m;
    ASSERT_EQ(read_grads(ctl.c_str(), m, true), 0) << r.tdef << ": " << cap.text();
    const tagUniversalModelElement* s = m.FindModelElement(40, 1);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->times.size(), 4u);
    for (size_t j = 0; j < 4; ++j) {
      const tavrix_data4 v = direct(ctl, s->times[j].grids[0]);
      ASSERT_NE(v.grid->array, nullptr);
      EXPECT_FLOAT_EQ(v.grid->array[0], static_cast<float>(j)) << r.tdef << " step " << j;
    }
  }
}

TEST(GradsReader, EnsembleMembersAndLargeUndef) {
  const std::string ctl = fx("ens.ctl");
  UniversalModel m;
  ASSERT_EQ(read_grads(ctl.c_str(), m, true), 0);
  // Container ids 40 + member + 3 k.
  for (int e = 0; e < 3; ++e)
    for (int k = 0; k < 2; ++k) {
      // Each member of each variable becomes an element of its own, with the members of one
      // variable side by side. Member 2 of the second variable, for example, has id 40 + 2 + 3 =
      // 45.
      const tagUniversalModelElement* el = m.FindModelElement(40 + e + 3 * k, 1);
      ASSERT_NE(el, nullptr) << e << " " << k;
      ASSERT_EQ(el->times.size(), 2u);
      const tavrix_data4& g = el->times[1].grids[0];
      EXPECT_EQ(g.aging, 120);
      EXPECT_EQ(g.day, 6);
      const std::string suffix = std::string("_") + "abc"[e];
      // The last two characters of the description carry the member's name, such as "_a", which
      // keeps otherwise equal fields distinguishable.
      EXPECT_EQ(std::string(g.desc).substr(std::string(g.desc).size() - 2), suffix);
      const tavrix_data4 v = direct(ctl, g);
      // Index 6 is row 1, column 2. For member 2 of the second variable that is 20 + 2000 + 100 +
      // 1 + 0.5 = 2121.5, so a mix-up of member, variable or time changes the result.
      EXPECT_NEAR(v.grid->array[6], written(k == 0 ? 10 : 20, e, 1, 0, 1, 2), 1e-3);
    }
  // UNDEF 1e20: 1e20 is missing; 9.99e19 lies 1e17 away, beyond the
  // tolerance of 1e16, and is kept.
  const tavrix_data4 u = direct(ctl, m.FindModelElement(40, 1)->times[0].grids[0]);
  EXPECT_EQ(u.grid->array[0], TAVRIX_UNDEF);
  EXPECT_FLOAT_EQ(u.grid->array[1], 9.99e19f);
  EXPECT_NEAR(u.grid->array[2], 10.5, 1e-5);
  // Level-list x axis.
  EXPECT_DOUBLE_EQ(u.dlon, 1);
  EXPECT_DOUBLE_EQ(u.lon2, 3);
}

// A line is name, level count, units and description. Tabs, vertical tabs and form feeds separate
// like blanks, "33,100" is a single units field, and in "hgt=>z" the part after the arrow is the
// name. Just one units field is removed, so the second 99 of the t row begins its description,
// whose trailing blanks are dropped.
TEST(GradsReader, VariableLines) {
  struct {
    const char* line;
    const char* name;
    int levels;
    const char* description;
  } const rows[] = {
      {"ps 0 99 surface pressure", "ps", 0, "surface pressure"},
      {"t 17 99 99 degrees  ", "t", 17, "99 degrees"},
      {"u\t5  33,100 u wind", "u", 5, "u wind"},
      {"hgt=>z 3 0 height", "z", 3, "height"},
      {"s\v0 99\f a surface", "s", 0, "a surface"},
  };
  for (const auto& r : rows) {
    // A new descriptor for each row, so that vars.at(0) is the variable of this line.
    tagGRADS_DESCRIPTOR d;
    ASSERT_EQ(parse_grads_variable(r.line, &d), 0) << r.line;
    EXPECT_EQ(d.vars.at(0).name, r.name);
    EXPECT_EQ(d.vars[0].levels, r.levels);
    EXPECT_EQ(d.vars[0].description, r.description) << r.line;
  }
  tagGRADS_DESCRIPTOR d;
  // A line without a description and one with a negative level count are both refused.
  EXPECT_EQ(parse_grads_variable("q 2 99", &d), -1);
  EXPECT_EQ(parse_grads_variable("q -1 99 x", &d), -1);
}

TEST(GradsReader, MissingTest) {
  // The tolerance is relative, 1e-4 of the size of undef. -9.989e8 is 1e5 away from -9.99e8, just
  // beyond the limit of 9.99e4, and is kept; 1.00009e20 is 9e15 away from 1e20, within 1e16, and
  // is missing. The sign counts, an undef of 0 matches 0 but not 1e-6, and NaN or infinity is
  // missing whatever undef is.
  struct {
    double v, undef;
    bool missing;
  } const rows[] = {
      {-9.99e8, -9.99e8, true},  {-9.989e8, -9.99e8, false}, {5000, -9.99e8, false}, {0, -9.99e8, false},
      {1e20, 1e20, true},        {9.99e19, 1e20, false},     {1.00009e20, 1e20, true},      {5000, 1e20, false},    {-1e20, 1e20, false},
      {0, 0, true},              {1e-6, 0, false},           {NAN, 1e20, true},      {INFINITY, -9.99e8, true},
  };
  for (const auto& r : rows) EXPECT_EQ(grads_is_missing(r.v, r.undef), r.missing) << r.v << " " << r.undef;
}

TEST(GradsReader, InterpolationGivesUndefNextToAnUndefCorner) {
  // 2 x 2 native points onto 4 x 4: ratios 0.5.
  const float undef = -9.99e8f;
  // Row 0 is 0, 10 and row 1 is 20, undef. Output index i along an axis lies at i * 2 / 4 in
  // native points, so every second output point falls on a native one.
  const float in[4] = {0, 10, 20, undef};
  double out[16];
  gagrid_interpolation(out, in, 4, 4, 2, 2, undef);
  // Corners of zero weight do not count.
  EXPECT_DOUBLE_EQ(out[0], 0);
  EXPECT_DOUBLE_EQ(out[1], 5);       // (0, 0.5): 0 and 10
  EXPECT_DOUBLE_EQ(out[4], 10);      // (0.5, 0): 0 and 20
  EXPECT_EQ(out[5], undef);          // (0.5, 0.5): the undef corner weighs in
  // Row 2, column 0 lies exactly on the native 20. The undef corner beside it has no weight there
  // and must not spoil the value.
  EXPECT_DOUBLE_EQ(out[2 * 4 + 0], 20);
  // The last point lies at (1.5, 1.5), beyond the last native point, which is the undef one.
  EXPECT_EQ(out[3 * 4 + 3], undef);
}

// Control files that must be refused with their message, never read as garbage.
TEST(GradsReader, RefusedControlFiles) {
  struct {
    const char* name;
    const char* change;  // replaces the OPTIONS/VARS part of a good file
    const char* message;
  } const rows[] = {
      {"zrev", "OPTIONS zrev\n", "read_control_file error: OPTIONS zrev is not supported\n"},
      {"calendar", "OPTIONS 365_day_calendar\n", "read_control_file error: OPTIONS 365_day_calendar is not supported\n"},
      {"dtype", "DTYPE grib\n", "read_control_file error: DTYPE grib is not supported\n"},
      {"gaussian", "YDEF 94 GAUSR40 15\n", "read_control_file error: Gaussian mappings are not supported\n"},
      {"edef", "EDEF 3 NAMES a b\n", "read_control_file error: cannot read the EDEF line: EDEF 3 NAMES a b\n"},
      {"edef short", "EDEF 3\n", "read_control_file error: cannot read the EDEF line: EDEF 3\n"},
      {"mapping", "XDEF 4 SPLINE 0 1\n", "read_control_file error: cannot read the XDEF line: XDEF 4 SPLINE 0 1\n"},
      {"step", "TDEF 2 LINEAR 00Z01jan2010 6xx\n",
       "read_control_file error: cannot read the TDEF line: TDEF 2 LINEAR 00Z01jan2010 6xx\n"},
      {"levels", "VARS 1\nq 3 99 humidity\n", "read_control_file error: variable q has more levels than ZDEF\n"},
      {"no description", "VARS 1\nq 2 99\n", "read_control_file error: cannot read the VARS line: q 2 99\n"},
      {"template code", "OPTIONS template\nDSET ^x_%q2.dat\n", "read_control_file error: unsupported template code %q2\n"},
      {"member template", "OPTIONS template\nDSET ^x_%e.dat\n",
       "read_control_file error: template code %e names no EDEF member\n"},
  };
  const std::string base =
      "DSET ^model.dat\nUNDEF -9.99e8\nXDEF 4 LINEAR 100 2.5\nYDEF 3 LINEAR 30 2.5\nZDEF 2 LEVELS 850 500\n"
      "TDEF 2 LINEAR 00Z01jan2010 6hr\nVARS 1\nps 0 99 surface pressure\nENDVARS\n";
  tvtest::TempDir dir;
  for (const auto& r : rows) {
    const std::string ctl = dir.file("bad.ctl");
    // The change goes after ENDVARS of an otherwise good file, so the reader has to act on lines
    // that follow the variable list. No model.dat exists in this directory: the refusal must come
    // from the control file, before any data file is opened, or the result would be 1 and not -1.
    ASSERT_TRUE(tvtest::write_file(ctl, base + r.change));
    tvtest::StderrCapture cap;
    UniversalModel m;
    EXPECT_EQ(read_grads(ctl.c_str(), m, true), -1) << r.name;
    // The specific reason comes first and the general line of read_grads follows it. Comparing the
    // full text also rules out further messages.
    EXPECT_EQ(cap.text(), std::string(r.message) + "read_grads error: fail to parse GrADS control file\n") << r.name;
    EXPECT_TRUE(m.elements.empty());
  }
}

TEST(GradsReader, TruncatedAndCorruptedFilesFailCleanly) {
  {
    tvtest::StderrCapture cap;
    UniversalModel m;
    EXPECT_EQ(read_grads(fx("truncated.ctl").c_str(), m, true), 4);
    EXPECT_EQ(cap.text(), "read error when processing file: " + fx("truncated.dat") + "\n");
    // A failed scan leaves the model type at 0, where a successful one sets 108.
    EXPECT_EQ(m.modelType, 0);
  }
  {
    tvtest::StderrCapture cap;
    UniversalModel m;
    EXPECT_EQ(read_grads(fx("corrupted.ctl").c_str(), m, true), 4);
    // The message names the data file, not the control file that describes it.
    EXPECT_EQ(cap.text(), "read error when processing file: " + fx("model.dat") + "\n");
  }
  // The direct reader on an offset past the data, and off the field grid.
  UniversalModel m;
  ASSERT_EQ(read_grads(fx("model.ctl").c_str(), m, true), 0);
  tavrix_data4 g = m.FindModelElement(40, 1)->times[0].grids[0];
  tvtest::StderrCapture cap;
  // Three wrong places: an offset past the end of the data, an offset of 2 where no field begins,
  // and a data file number the control file does not have. The last counts as a file that cannot
  // be opened, hence 1 and not 4.
  EXPECT_EQ(read_grads_direct(fx("model.ctl").c_str(), 0, 4000, 40, &g), 4);
  EXPECT_EQ(read_grads_direct(fx("model.ctl").c_str(), 0, 2, 40, &g), 4);
  EXPECT_EQ(read_grads_direct(fx("model.ctl").c_str(), 3, 0, 40, &g), 1);
  EXPECT_EQ(g.grid->array, nullptr);
  // Searched for rather than compared, since the capture holds the messages of all three calls.
  EXPECT_NE(cap.text().find("read_grads_direct error: no field at offset 2 of data file 0\n"), std::string::npos);
}

// A data file that is no regular file is refused unread, and the reason
// says so: the system's words for errno were taken while nothing had set it.
TEST(GradsReader, DataFilesThatAreNoRegularFilesSayWhy) {
  tvtest::TempDir dir;
  // Opening a fifo for reading normally waits for a writer, and none comes here, so the reader has
  // to recognise the file type without blocking.
  ASSERT_EQ(mkfifo(dir.file("fifo.dat").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(dir.file("dir.dat").c_str(), 0700), 0);
  const struct {
    const char* data;
    const char* why;
  } rows[] = {{"fifo.dat", "not a regular file"}, {"dir.dat", "Is a directory"}};
  for (const auto& r : rows) {
    const std::string ctl = dir.file("g.ctl");
    ASSERT_TRUE(tvtest::write_file(ctl, std::string("DSET ^") + r.data +
                                "\nUNDEF -9999\nXDEF 2 LINEAR 0 1\nYDEF 2 LINEAR 0 1\nZDEF 1 LEVELS 500\n"
                                "TDEF 1 LINEAR 00Z01JAN2020 1dy\nVARS 1\nt 0 99 temp\nENDVARS\n"));
    UniversalModel m;
    // The optional status argument receives the reason as text, apart from what goes to stderr.
    tagReadStatus status;
    tvtest::StderrCapture cap;
    EXPECT_EQ(read_grads(ctl.c_str(), m, true, &status), 1) << r.data;
    EXPECT_EQ(status.reason, "data file " + dir.file(r.data) + ": " + r.why);
  }
}

TEST(GradsReader, TimeTextsAndCaretPaths) {
  // The unit codes run from 2 for minutes through 3 for hours, 4 for days and 5 for months to 6
  // for years. A missing day becomes 1 and a missing time 00:00. Letter case does not matter, and
  // 120hr stays 120 hours rather than turning into 5 days.
  struct {
    const char* tdef;
    int year, month, day, hour, minute, step, unit;
  } const rows[] = {
      {"TDEF 5 LINEAR 00Z01jan2010 6hr", 2010, 1, 1, 0, 0, 6, 3},
      {"TDEF 5 LINEAR 12:30Z15feb2011 1dy", 2011, 2, 15, 12, 30, 1, 4},
      {"TDEF 5 LINEAR jan2010 1mo", 2010, 1, 1, 0, 0, 1, 5},
      {"TDEF 5 linear 6z3MAR1999 120hr", 1999, 3, 3, 6, 0, 120, 3},
      {"TDEF 5 LINEAR 1jan2000 30mn", 2000, 1, 1, 0, 0, 30, 2},
      {"TDEF 5 LINEAR 00Z01jan2000 1yr", 2000, 1, 1, 0, 0, 1, 6},
  };
  tvtest::TempDir dir;
  for (const auto& r : rows) {
    const std::string ctl = dir.file("t.ctl");
    ASSERT_TRUE(tvtest::write_file(ctl, std::string("DSET ^model.dat\nUNDEF 1\nXDEF 1 LINEAR 0 1\n"
                                                    "YDEF 1 LINEAR 0 1\n") +
                                            r.tdef + "\nVARS 1\nx 0 99 x\nENDVARS\n"));
    tagGRADS_DESCRIPTOR d;
    // The parser works on the control file alone: model.dat is never created here, yet the result
    // is 0.
    ASSERT_EQ(read_control_file(ctl.c_str(), &d), 0) << r.tdef;
    EXPECT_EQ(d.year, r.year) << r.tdef;
    EXPECT_EQ(d.month, r.month) << r.tdef;
    EXPECT_EQ(d.day, r.day) << r.tdef;
    EXPECT_EQ(d.hour, r.hour) << r.tdef;
    EXPECT_EQ(d.minute, r.minute) << r.tdef;
    EXPECT_EQ(d.step, r.step) << r.tdef;
    EXPECT_EQ(d.stepUnit, r.unit) << r.tdef;
    // The caret stands for the directory of the control file, not the working directory.
    EXPECT_EQ(d.dataPath, dir.path() + "/model.dat");
  }
  tagGRADS_DESCRIPTOR d;
  tvtest::StderrCapture cap;
  // A control file that cannot be opened gives 1, apart from the -1 that read_grads returns for
  // one it cannot parse.
  EXPECT_EQ(read_control_file(dir.file("none.ctl").c_str(), &d), 1);
  EXPECT_EQ(cap.text(), "fail to open file: " + dir.file("none.ctl") + "\n");
}

}  // namespace
