/*
 * Checks the container that files grids under element, time and level. Tests fill it through
 * AddGridField, which keeps times and levels sorted, then look grids up by position, by date and
 * level, or by a common index that packs the position into one int. The bit widths of that index
 * depend on the contents, so the layout tests call FindCommonIndexBitCounts after filling and
 * before making an index. Other tests cover derived elements, the removal of elements, copying and
 * steps through time across calendar boundaries.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "data/universal_model.h"
#include "tests/support/test_env.h"

namespace {

// The mark goes into the grid's start field, where a test can read it back to see which grid a
// lookup returned.
tavrix_data4 grid_marked(double mark) {
  tavrix_data4 g;
  g.start = mark;
  return g;
}

// Adds one grid in January 2010 at minute 0, with `lt` as the level type. Tests vary only the
// element, level, day, hour and mark.
void add(UniversalModel& m, int id, const char* name, int level, int lt, int day, int hour, double mark = 0) {
  m.AddGridField(id, name, name, level, lt, "Isobaric", "hPa", 1, "unit", 2010, 1, day, hour, 0,
                 grid_marked(mark));
}

// An element with `ntimes` time entries of `nlevels` levels each.
void add_element(UniversalModel& m, int id, int ntimes, int nlevels) {
  // Levels are numbered from 1 and each time entry is a year later than the last, so no two calls
  // clash as duplicates. The grids are empty, as only their positions matter here.
  const std::string name = "E" + std::to_string(id);
  for (int t = 0; t < ntimes; ++t)
    for (int k = 0; k < nlevels; ++k)
      m.AddGridField(id, name.c_str(), name.c_str(), k + 1, 100, "Isobaric", "hPa", 1, "unit", 2000 + t, 1, 1, 0,
                     0, tavrix_data4());
}

TEST(ModelContainer, LevelsAreSortedAndDuplicatesRejected) {
  UniversalModel m;
  add(m, 1, "HGT", 850, 100, 15, 0, 850);
  add(m, 1, "HGT", 500, 100, 15, 0, 500);
  add(m, 1, "HGT", 1000, 100, 15, 0, 1000);
  ASSERT_EQ(m.elements.size(), 1u);
  const auto& e = m.elements[0];
  EXPECT_EQ(e.extent, 3);
  ASSERT_EQ(e.times.size(), 1u);
  EXPECT_EQ(e.times[0].levels, (std::vector<int>{500, 850, 1000}));
  EXPECT_EQ(e.times[0].nlevels, 3);
  // Every grid was marked with its own level, so this shows that grids are moved together with the
  // levels when these are sorted.
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(e.times[0].grids[k].start, e.times[0].levels[k]);

  tvtest::StderrCapture cap;
  add(m, 1, "HGT", 500, 100, 15, 0, 9);
  EXPECT_EQ(cap.text(), "Warning, in UniversalModel::AddGridField(), duplicate data\n");
  EXPECT_EQ(m.elements[0].times[0].levels.size(), 3u);
  // The grid entered first stays: its mark is still 500, not the 9 of the rejected one.
  EXPECT_EQ(m.FindGridField(1, 100, 0, 0)->start, 500);
}

TEST(ModelContainer, TimesAreSortedAndTimeStepFollowsNewFirstEntry) {
  UniversalModel m;
  add(m, 2, "TMP", 500, 100, 15, 6);
  add(m, 2, "TMP", 500, 100, 15, 0);
  add(m, 2, "TMP", 500, 100, 15, 12);
  const auto& e = m.elements[0];
  ASSERT_EQ(e.times.size(), 3u);
  EXPECT_EQ(e.times[0].hour, 0);
  EXPECT_EQ(e.times[1].hour, 6);
  EXPECT_EQ(e.times[2].hour, 12);
  EXPECT_EQ(e.firstHour, 0);
  // The 0 h entry went in front of the 6 h one, giving a step of -360 minutes. The 12 h entry was
  // added at the end and left it unchanged.
  EXPECT_EQ(e.timeStep, -360);
  EXPECT_EQ(e.extent, 4);
  EXPECT_EQ(e.ntimes, 3);

  add(m, 2, "TMP", 500, 100, 15, 18);
  EXPECT_EQ(m.elements[0].timeStep, -360);

  // A new first entry at a different step warns.
  tvtest::StderrCapture cap;
  // Day 14 at 12 h is 12 hours before the first entry, so the step becomes -720 minutes, which
  // disagrees with the -360 held so far.
  add(m, 2, "TMP", 500, 100, 14, 12);
  EXPECT_EQ(cap.text(), "Warning, in UniversalModel::AddGridField(), inconsistent time range\n");
  EXPECT_EQ(m.elements[0].timeStep, -720);
}

TEST(ModelContainer, ElementsAreToldApartByNameButFoundByIdAndLevelType) {
  UniversalModel m;
  add(m, 0, "PRMSL", 0, 102, 15, 0, 1);
  add(m, 0, "MSL", 0, 102, 15, 0, 2);
  ASSERT_EQ(m.elements.size(), 2u);
  // Both elements have id 0 and level type 102; a lookup without a name returns the one entered
  // first.
  EXPECT_STREQ(m.FindModelElement(0, 102)->name, "PRMSL");
  EXPECT_EQ(m.FindModelElement(0, 100), nullptr);
}

// A name longer than the element's name field (NetCDF variable names often
// are) is kept cut short: its later grids still join the element it began.
TEST(ModelContainer, NameLongerThanItsFieldStaysOneElement) {
  UniversalModel m;
  const char* name = "surface_downwelling_shortwave_flux_in_air";
  for (int h : {0, 6})
    for (int lev : {0, 1, 2}) add(m, 40, name, lev, 104, 15, h, h * 10 + lev);
  // Cut to the field's length this name equals the first one, so it is id 41 that keeps the two
  // elements apart.
  add(m, 41, "surface_downwelling_shortwave_flux_in_air_x", 0, 104, 15, 0);
  ASSERT_EQ(m.elements.size(), 2u);
  const auto& e = m.elements[0];
  EXPECT_EQ(std::string(e.name), std::string(name).substr(0, sizeof e.name - 1));
  ASSERT_EQ(e.times.size(), 2u);
  EXPECT_EQ(e.times[1].levels, (std::vector<int>{0, 1, 2}));
  // Marks are hour * 10 + level, so time index 1 (6 h) and level index 2 give 62.
  EXPECT_EQ(m.FindGridField(40, 104, 1, 2)->start, 62);
  EXPECT_EQ(m.elements[1].id, 41);
}

// The four widths, with 8 bits for the level type, add up to 31 in every case, which keeps the
// index a nonnegative int.
struct LayoutCase {
  const char* name;
  int elements, times, levels;
  int dynamic, levelBits, timeBits, elementBits;
};

// The fixed layout serves while the contents fit it. 600 elements exceed 9 bits and 300 times
// exceed 7, so those cases switch to widths fitted to the contents: 20 levels take 5 bits, 10
// times take 4, and the element field gets the remaining 31 - 8 - 5 - 4 = 14.
TEST(ModelContainer, CommonIndexLayout) {
  const LayoutCase cases[] = {
      {"empty", 0, 0, 0, 0, 7, 7, 9},
      {"small", 3, 5, 26, 0, 7, 7, 9},
      {"600x10x20", 600, 10, 20, 1, 5, 4, 14},
      {"1x300x3", 1, 300, 3, 1, 2, 9, 12},
      {"600x1x1", 600, 1, 1, 1, 1, 1, 21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UniversalModel m;
    for (int i = 0; i < c.elements; ++i) add_element(m, i, c.times, c.levels);
    ASSERT_EQ(m.FindCommonIndexBitCounts(), 0);
    EXPECT_EQ(m.dynamicLayout, c.dynamic);
    EXPECT_EQ(m.levelBits, c.levelBits);
    EXPECT_EQ(m.timeBits, c.timeBits);
    EXPECT_EQ(m.levelTypeBits, 8);
    EXPECT_EQ(m.elementBits, c.elementBits);
    if (c.elements) {
      // The last element, time and level put the largest values into each field, where a field
      // that is too narrow would show.
      const int id = c.elements - 1, t = c.times - 1, k = c.levels - 1;
      const int ci = m.MakeCommonIndex(id, 100, t, k);
      EXPECT_GE(ci, 0);
      int id2, lt2, t2, k2;
      m.InterpretCommonIndex(ci, id2, lt2, t2, k2);
      EXPECT_EQ(id2, id);
      EXPECT_EQ(lt2, 100);
      EXPECT_EQ(t2, t);
      EXPECT_EQ(k2, k);
      EXPECT_EQ(m.FindGridField(ci), m.FindGridField(id, 100, t, k));
      EXPECT_NE(m.FindGridField(ci), nullptr);
    }
  }
}

TEST(ModelContainer, LevelCountWidths) {
  // The width must hold the count itself, not just the largest index: 4095 levels fit 12 bits, but
  // 4096 need 13 although their indexes end at 4095. The widths are worked out again after the
  // container grows.
  UniversalModel m;
  add_element(m, 0, 1, 4095);
  ASSERT_EQ(m.FindCommonIndexBitCounts(), 0);
  EXPECT_EQ(m.levelBits, 12);
  add_element(m, 1, 1, 4096);
  ASSERT_EQ(m.FindCommonIndexBitCounts(), 0);
  EXPECT_EQ(m.levelBits, 13);
  int id, lt, t, k;
  m.InterpretCommonIndex(m.MakeCommonIndex(1, 100, 0, 4095), id, lt, t, k);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(k, 4095);
}

// Few elements but one with a high id (unknown names run from 40 upward): the
// element field must hold the id, or the id folds onto another element.
TEST(ModelContainer, HighElementIdDoesNotAliasPressure) {
  UniversalModel m;
  add_element(m, 0, 1, 1);
  // Id 512 needs 10 bits. In the fixed layout's 9 bits it would lose its top bit and become 0, the
  // id of the other element.
  add_element(m, 512, 1, 1);
  ASSERT_EQ(m.FindCommonIndexBitCounts(), 0);
  ASSERT_EQ(m.dynamicLayout, 1);
  const int ci = m.MakeCommonIndex(512, 100, 0, 0);
  EXPECT_EQ(m.FindModelElement(ci), m.FindModelElement(512, 100));
  EXPECT_NE(m.FindModelElement(ci), m.FindModelElement(0, 100));
}

TEST(ModelContainer, NoLayoutFitsTooManyTimes) {
  UniversalModel m;
  tagUniversalModelElement e;
  // 70000 is above 65536, so the time field alone would need 17 bits.
  e.times.resize(70000);  // built by hand: entering them one by one is slow
  for (auto& te : e.times) te.levels = {1};
  m.elements.push_back(e);
  EXPECT_EQ(m.FindCommonIndexBitCounts(), 1);
}

// Once sorted, level indexes 0, 1 and 2 stand for 500, 850 and 1000, and time indexes 0 to 3 for
// 0, 6, 12 and 18 h. Marks are hour * 10000 + level, so 850 at 6 h is 60850.
TEST(ModelContainer, LookupsByTimeAndLevel) {
  UniversalModel m;
  for (int h : {0, 6, 12})
    for (int lev : {1000, 850, 500}) add(m, 1, "HGT", lev, 100, 15, h, h * 10000 + lev);
  add(m, 1, "HGT", 700, 100, 15, 18, 1);  // one level only at 18 h

  EXPECT_EQ(m.FindGridField(1, 100, 2010, 1, 15, 6, 0, 850)->start, 60850);
  EXPECT_EQ(m.FindGridField(1, 100, 2010, 1, 15, 6, 0, 700), nullptr);
  EXPECT_EQ(m.FindGridField(1, 100, 3, 1), nullptr);
  EXPECT_EQ(m.FindGridField(1, 100, 4, 0), nullptr);

  // The last argument is a level index, and a neighbouring time counts only if it has that level.
  EXPECT_EQ(m.FindNextTimeIndex(1, 100, 0, 2), 1);
  EXPECT_EQ(m.FindNextTimeIndex(1, 100, 2, 2), -1);  // 18 h has one level
  EXPECT_EQ(m.FindNextTimeIndex(1, 100, 2, 0), 3);
  EXPECT_EQ(m.FindPreviousTimeIndex(1, 100, 0, 0), -1);
  EXPECT_EQ(m.FindTimeIndexAtRelativePosition(1, 100, 0, 1, 2), 2);
  // The interval is in hours and must land exactly on an entry: 12 h after index 0 is index 2,
  // while 3 h after it matches nothing.
  EXPECT_EQ(m.FindTimeIndexAtRelativeInterval(1, 100, 0, 1, 12), 2);
  EXPECT_EQ(m.FindTimeIndexAtRelativeInterval(1, 100, 2, 1, -6), 1);
  EXPECT_EQ(m.FindTimeIndexAtRelativeInterval(1, 100, 0, 1, 3), -1);
  EXPECT_EQ(m.FindTimeIndexAtRelativeInterval(1, 100, 0, 1, 18), -1);  // no level 1 there

  EXPECT_EQ(m.FindNextLevelIndex(1, 100, 0, 0), 1);
  EXPECT_EQ(m.FindNextLevelIndex(1, 100, 0, 2), -1);
  EXPECT_EQ(m.FindPreviousLevelIndex(1, 100, 0, 0), -1);
  EXPECT_EQ(m.FindNextLevelIndex(7, 100, 0, 0), -1);
  EXPECT_EQ(m.FindNextLevel(1, 100, 2010, 1, 15, 0, 0, 500), 850);
  EXPECT_EQ(m.FindPreviousLevel(1, 100, 2010, 1, 15, 0, 0, 500), -1);
  // 600 is not a level of this element, and the search does not fall back on the nearest one.
  EXPECT_EQ(m.FindNextLevel(1, 100, 2010, 1, 15, 0, 0, 600), -1);

  int id, lt, y, mo, d, h, mi, lev;
  m.InterpretCommonIndex(m.MakeCommonIndex(1, 100, 1, 2), id, lt, y, mo, d, h, mi, lev);
  EXPECT_EQ(y, 2010);
  EXPECT_EQ(h, 6);
  EXPECT_EQ(lev, 1000);
  // Time index 9 does not exist, so the date and level come back as zeros.
  m.InterpretCommonIndex(m.MakeCommonIndex(1, 100, 9, 0), id, lt, y, mo, d, h, mi, lev);
  EXPECT_EQ(y + mo + d + h + mi + lev, 0);

  const auto interest = m.FindElementsOfInterested();
  ASSERT_EQ(interest.size(), 1u);
  EXPECT_EQ(interest[0], m.MakeCommonIndex(1, 100, 0, 0));
}

TEST(ModelContainer, LevelStepReversesForDescendingLevels) {
  // GrADS-style descending level lists are kept as entered only through
  // copies; build one by hand.
  UniversalModel m;
  add(m, 2, "TMP", 1000, 100, 15, 0);
  add(m, 2, "TMP", 500, 100, 15, 0);
  auto& te = m.elements[0].times[0];
  // With the levels now 1000, 500, "next" still means the higher value: from 500 at index 1 it
  // leads to index 0.
  std::swap(te.levels[0], te.levels[1]);
  EXPECT_EQ(m.FindNextLevelIndex(2, 100, 0, 1), 0);
  EXPECT_EQ(m.FindPreviousLevelIndex(2, 100, 0, 0), 1);
}

TEST(ModelContainer, DerivedElements) {
  UniversalModel m;
  for (int h : {0, 6})
    for (int lev : {850, 700, 500}) {
      tavrix_data4 g;
      // The grid takes over the allocated array, so the test does not free it. Non-null input
      // arrays let the checks below tell inputs from derived grids, whose arrays are null.
      g.set_gridPtr(static_cast<double*>(std::calloc(4, sizeof(double))));
      m.AddGridField(2, "TMP", "TMP", lev, 100, "Isobaric", "hPa", 1, "unit", 2010, 1, 15, h, 0, g);
      m.AddGridField(4, "DPT", "DPT", lev, 100, "Isobaric", "hPa", 1, "unit", 2010, 1, 15, h, 0, g);
    }
  m.AddDerivedGridField();
  std::vector<std::string> names;
  for (const auto& e : m.elements)
    if (e.derived) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"TTD", "TDIFF850_500", "TDIFF700_500", "POT", "POTSE", "TVAR"}));

  const auto* td = m.FindModelElement(33, 200);
  ASSERT_NE(td, nullptr);
  EXPECT_STREQ(td->levelTypeName, "EntireAtmosphere");
  EXPECT_STREQ(td->levelUnit, "Unitless");
  EXPECT_EQ(td->ntimes, 2);
  for (const auto& te : td->times) {
    // This derived element has a single level per time, although its inputs have three.
    EXPECT_EQ(te.levels, std::vector<int>{850});
    EXPECT_EQ(te.nlevels, 1);
    ASSERT_EQ(te.grids.size(), 1u);
    EXPECT_EQ(te.grids[0].grid->array, nullptr);
  }
  const auto* ttd = m.FindModelElement(32, 100);
  ASSERT_NE(ttd, nullptr);
  EXPECT_EQ(ttd->times[0].levels, (std::vector<int>{500, 700, 850}));
  for (const auto& g : ttd->times[0].grids) EXPECT_EQ(g.grid->array, nullptr);
  // The inputs keep their values.
  EXPECT_NE(m.FindGridField(2, 100, 0, 0)->grid->array, nullptr);

  // A second call must not add the derived elements again.
  const size_t n = m.elements.size();
  m.AddDerivedGridField();
  EXPECT_EQ(m.elements.size(), n);

  // IPV has four output levels from a three-level template: grids extended.
  m.AddGridField(5, "UGRD", "UGRD", 500, 100, "Isobaric", "hPa", 1, "unit", 2010, 1, 15, 0, 0, tavrix_data4());
  m.AddGridField(6, "VGRD", "VGRD", 500, 100, "Isobaric", "hPa", 1, "unit", 2010, 1, 15, 0, 0, tavrix_data4());
  m.AddDerivedGridField();
  const auto* ipv = m.FindModelElement(28, 113);
  ASSERT_NE(ipv, nullptr);
  EXPECT_EQ(ipv->times[0].levels, (std::vector<int>{300, 315, 330, 350}));
  EXPECT_EQ(ipv->times[0].grids.size(), 4u);
  EXPECT_STREQ(ipv->levelTypeName, "IsentropicLevel");
}

TEST(ModelContainer, RemoveSurfaceElements) {
  UniversalModel m;
  add(m, 0, "PRMSL", 0, 102, 15, 0);
  add(m, 1, "HGT", 500, 100, 15, 0);
  add(m, 1, "HGT", 850, 100, 15, 0);
  add(m, 2, "TMP", 500, 100, 15, 0);
  add(m, 2, "TMP", 850, 100, 15, 0);
  add(m, 2, "TMP", 850, 100, 15, 6);  // one level at 6 h
  // One time with a single level is enough to remove an element: TMP goes because of its 6 h
  // entry, although it has two levels at 0 h. HGT has two levels at its only time and stays.
  m.RemoveSurfaceElements();
  ASSERT_EQ(m.elements.size(), 1u);
  EXPECT_STREQ(m.elements[0].name, "HGT");
  m.clear();
  EXPECT_TRUE(m.elements.empty());
}

}  // namespace

// Copies of the container are whole: changing or clearing the copy leaves
// the original, and grids share their value arrays.
TEST(ModelContainer, CopiesAreWholeAndShareValues) {
  UniversalModel m;
  for (int lev : {850, 500}) add(m, 2, "TMP", lev, 100, 31, 18, lev);
  add(m, 2, "TMP", 850, 100, 31, 21, 1);
  tavrix_data4* g = m.FindGridField(2, 100, 0, 0);
  ASSERT_NE(g, nullptr);
  auto* values = static_cast<double*>(std::malloc(4 * sizeof(double)));
  for (int i = 0; i < 4; ++i) values[i] = i + 1;
  g->set_gridPtr(values);

  UniversalModel copy = m;
  EXPECT_EQ(copy.FindGridField(2, 100, 0, 0)->grid->array, values);
  // The start field belongs to each copy, while the value array is shared, so this change must not
  // reach the original.
  copy.FindGridField(2, 100, 0, 1)->start = -1;
  // Clearing the copy must not free the shared array, which is read through the original below.
  copy.clear();
  ASSERT_EQ(m.elements.size(), 1u);
  EXPECT_EQ(m.FindGridField(2, 100, 0, 1)->start, 850);
  EXPECT_EQ(m.FindGridField(2, 100, 0, 0)->grid->array[3], 4);

  // First and last time and level, and one past each.
  EXPECT_EQ(m.FindPreviousTimeIndex(2, 100, 1, 0), 0);
  EXPECT_EQ(m.FindNextTimeIndex(2, 100, 1, 0), -1);
  EXPECT_EQ(m.FindNextTimeIndex(2, 100, 0, 1), -1);  // the later time has one level
  EXPECT_EQ(m.FindPreviousLevelIndex(2, 100, 0, 1), 0);
  EXPECT_EQ(m.FindNextLevelIndex(2, 100, 1, 0), -1);
  EXPECT_EQ(m.FindNextLevelIndex(2, 100, 2, 0), -1);
  EXPECT_EQ(m.FindGridField(2, 100, -1, 0), nullptr);
  EXPECT_EQ(m.FindGridField(2, 100, 0, -1), nullptr);
  EXPECT_EQ(m.FindGridField(2, 1, 0, 0), nullptr);
}

// Steps by hours cross the end of a day, a month, a leap day and a year.
TEST(ModelContainer, RelativeIntervalCrossesCalendarBoundaries) {
  struct {
    int y, mo, d, h;
  } times[] = {{2011, 12, 31, 18}, {2012, 1, 1, 6}, {2012, 2, 28, 18}, {2012, 2, 29, 6}, {2012, 3, 1, 6}};
  UniversalModel m;
  for (const auto& t : times)
    m.AddGridField(2, "TMP", "TMP", 500, 100, "Isobaric", "hPa", 1, "unit", t.y, t.mo, t.d, t.h, 0,
                   tavrix_data4());
  // From February 28 at 18 h, 12 hours lead to the 29th at 6 h and 36 hours to March 1 at 6 h, as
  // 2012 is a leap year. A step of 24 hours lands on the 29th at 18 h, where there is no entry,
  // and a step of 0 stays in place.
  struct {
    int from, hours, expect;
  } cases[] = {{0, 12, 1},   {1, -12, 0}, {2, 12, 3},  {3, 24, 4}, {4, -36, 2},
               {4, -48, -1}, {2, 36, 4},  {2, 24, -1}, {4, 0, 4}};
  for (const auto& c : cases)
    EXPECT_EQ(m.FindTimeIndexAtRelativeInterval(2, 100, c.from, 0, c.hours), c.expect)
        << c.from << " " << c.hours;
  EXPECT_EQ(m.FindTimeIndexAtRelativeInterval(2, 100, 5, 0, 0), -1);  // no entry 5
}
