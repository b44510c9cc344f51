/*
 * Exercises grid records that share one reference-counted node of values, copies that carry the
 * header alone, and the choice of contour start, interval and end for a value range. The sharing
 * tests hand an array to set_gridPtr, copy or assign the record, then read useCount and the array
 * through both records. The contour tests are table driven: each row supplies the inputs of one
 * calccontourvalues call and the three results it must give.
 */
#include "data/grid_record.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include <gtest/gtest.h>

namespace {

// The tests do not free this array: set_gridPtr passes its ownership to the record's node.
double* values(std::initializer_list<double> v) {
  auto* a = static_cast<double*>(std::malloc(v.size() * sizeof(double)));
  std::copy(v.begin(), v.end(), a);
  return a;
}

TEST(GridRecord, CopiesShareValuesUntilOneAdoptsNewOnes) {
  tavrix_data4 a;
  EXPECT_NE(a.grid, nullptr);
  EXPECT_EQ(a.grid->array, nullptr);
  EXPECT_EQ(a.grid->useCount, 1);

  a.set_gridPtr(values({1, 2, 3}));
  a.nx = 3;
  a.ny = 1;
  tavrix_data4 b(a);
  EXPECT_EQ(b.grid, a.grid);
  EXPECT_EQ(a.grid->useCount, 2);
  b.grid->array[1] = 42;
  EXPECT_EQ(a.grid->array[1], 42);

  // Adopting an array gives b a node of its own instead of replacing the shared array, so a keeps
  // 42 and its count falls from 2 to 1. The dimensions copied from a stay as they were.
  b.set_gridPtr(values({7, 8, 9}));
  EXPECT_EQ(a.grid->array[1], 42);
  EXPECT_EQ(a.grid->useCount, 1);
  EXPECT_EQ(b.grid->array[0], 7);
  EXPECT_EQ(b.nx, 3);
}

TEST(GridRecord, AssignmentToSelfAndBetweenSharersKeepsValues) {
  tavrix_data4 a;
  a.set_gridPtr(values({5, 6}));
  a.level = 500;
  // With a count of 1, releasing the old node before taking the new one would free the values
  // being assigned.
  a = *&a;
  EXPECT_EQ(a.grid->useCount, 1);
  EXPECT_EQ(a.grid->array[0], 5);

  tavrix_data4 b = a;
  b = a;  // already sharing one node
  EXPECT_EQ(a.grid->useCount, 2);
  EXPECT_EQ(b.grid->array[1], 6);
  EXPECT_EQ(b.level, 500);

  tavrix_data4 c;
  c.set_gridPtr(values({1}));
  c = a;  // c's own array is freed (ASan checks), it now shares a's
  EXPECT_EQ(a.grid->useCount, 3);
}

TEST(GridRecord, Data4copyCopiesHeaderOnlyAndClearsSmoothAndBold) {
  tavrix_data4 src;
  src.set_gridPtr(values({1}));
  src.year = 2009;
  src.level = 850;
  src.end = 30;
  src.smooth = 20;
  src.bold = 5880;
  tavrix_data4 dst;
  data4copy(dst, src);
  EXPECT_EQ(dst.year, 2009);
  EXPECT_EQ(dst.level, 850);
  EXPECT_EQ(dst.end, 30);
  EXPECT_EQ(dst.smooth, 0);
  EXPECT_EQ(dst.bold, 0);
  EXPECT_NE(dst.grid, src.grid);
}

TEST(GridRecord, CrossSectionCopiesLevels) {
  tavrix_data24 a;
  a.levels = {1000, 850, 500};
  a.set_gridPtr(values({1, 2, 3}));
  tavrix_data24 b;
  b = a;
  EXPECT_EQ(b.levels, a.levels);
  EXPECT_EQ(b.grid, a.grid);
  tavrix_data24 c(b);
  EXPECT_EQ(a.grid->useCount, 3);
}

// The results are listed as interval, start, end, while calccontourvalues takes start, interval,
// end.
struct ContourCase {
  const char* name;
  int element, level;
  double min, max;
  double interval, start, end;
};

class CalcContourValues : public testing::TestWithParam<ContourCase> {};

TEST_P(CalcContourValues, Table) {
  const ContourCase& c = GetParam();
  // No row expects -1, so an output left unwritten fails the comparison.
  double start = -1, interval = -1, end = -1;
  calccontourvalues(c.element, c.level, c.min, c.max, &start, &interval, &end);
  EXPECT_DOUBLE_EQ(interval, c.interval);
  EXPECT_DOUBLE_EQ(start, c.start);
  EXPECT_DOUBLE_EQ(end, c.end);
}

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The start is the first multiple of the interval strictly above min: 5400 is 675 * 8, so
// height500 begins at 5408. A flat pressure range therefore ends below its start. Other flat
// ranges and non-finite ones give 1, 0, 0; so does overflowRange, whose 3e308 difference exceeds a
// double.
INSTANTIATE_TEST_SUITE_P(
    Defaults, CalcContourValues,
    testing::Values(ContourCase{"height500", 1, 500, 5400, 5880, 8, 5408, 5880},
                    ContourCase{"height850", 1, 850, 1400, 1560, 4, 1404, 1560},
                    ContourCase{"pressure", 0, 0, 1000, 1030, 5, 1005, 1030},
                    ContourCase{"pressureFlat", 0, 0, 1000, 1000, 5, 1005, 1000},
                    ContourCase{"range37", 40, 0, 3, 40, 4, 4, 40},
                    ContourCase{"range9_8", 40, 0, -7.5, 2.3, 1, -7, 2},
                    ContourCase{"range0_96", 40, 0, 0.02, 0.98, 0.1, 0.1, 0.9},
                    ContourCase{"flatOther", 40, 0, 3, 3, 1, 0, 0},
                    ContourCase{"infiniteMax", 40, 0, 0, inf, 1, 0, 0},
                    ContourCase{"nanMin", 2, 0, nan, 10, 1, 0, 0},
                    ContourCase{"overflowRange", 40, 0, -1.5e308, 1.5e308, 1, 0, 0}),
    [](const testing::TestParamInfo<ContourCase>& i) { return i.param.name; });

}  // namespace
