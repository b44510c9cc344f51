/*
 * Runs tables of integer triples through the symbol interpreter and checks the strokes it leaves.
 * A triple is an operation and two operands: 888 draws and 999 moves by an offset from the pen,
 * 777 puts a circle of the given radius round the pen, and 0 ends the table. Most checks go
 * through run, which interprets a table and copies its strokes out, and expect_strokes, which
 * compares them point by point. The interpreter takes the centre of the whole symbol's bounding
 * box off each point, so expected values are either worked out by hand or passed through centred.
 */
#include "render/symbol_interpreter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/symbol_tables.h"

namespace {

// Answers getBatchList with 0, as these tests look at strokes() alone.
class Interpreter : public mgralSymbolInterpreter {
public:
  unsigned int getBatchList() override { return 0; }
};

using Triples = std::vector<std::array<int, 3>>;
using Stroke = std::vector<std::pair<float, float>>;

std::vector<Stroke> run(Interpreter& in, const Triples& t) {
  // A heap copy of exactly the given triples, so reading past the count shows
  // under the address sanitizer.
  std::unique_ptr<int[][3]> table(new int[t.size() + (t.empty() ? 1 : 0)][3]);
  for (size_t i = 0; i < t.size(); ++i)
    for (int j = 0; j < 3; ++j) table[i][j] = t[i][j];
  in.interpret(table.get(), static_cast<int>(t.size()));
  std::vector<Stroke> out;
  for (const tag_mline& line : in.strokes()) {
    EXPECT_FALSE(line.closed);
    Stroke s;
    for (const tag_mpoint& p : line.points) {
      EXPECT_EQ(p.z, 0.0f);
      s.push_back({p.x, p.y});
    }
    out.push_back(s);
  }
  return out;
}

// The size assertions come before the indexing they protect. A failed one leaves only this helper,
// so the calling test goes on.
void expect_strokes(const std::vector<Stroke>& got, const std::vector<Stroke>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i].size(), want[i].size()) << "stroke " << i;
    for (size_t k = 0; k < got[i].size(); ++k) {
      EXPECT_NEAR(got[i][k].first, want[i][k].first, 1e-4) << "stroke " << i << " point " << k;
      EXPECT_NEAR(got[i][k].second, want[i][k].second, 1e-4) << "stroke " << i << " point " << k;
    }
  }
}

// Points lie 10 degrees apart from 0 to 350, so the first is not repeated at the end. Four of them
// fall on the axes (k = 0, 9, 18, 27), which makes the box -40..40 both ways and its centre the
// origin: centring moves nothing here.
TEST(SymbolInterpreter, CircleOfMN0IsOneOpenStrokeOf36PointsCentred) {
  Interpreter in;
  in.interpret(MN0, MN0_count);
  ASSERT_EQ(in.strokes().size(), 1u);
  const tag_mline& circle = in.strokes()[0];
  EXPECT_FALSE(circle.closed);
  ASSERT_EQ(circle.points.size(), 36u);
  for (size_t k = 0; k < 36; ++k) {
    const double a = k * 10.0 * std::numbers::pi / 180.0;
    EXPECT_NEAR(circle.points[k].x, 40 * std::cos(a), 1e-4) << k;
    EXPECT_NEAR(circle.points[k].y, 40 * std::sin(a), 1e-4) << k;
  }
}

// The pen goes (0, 0), (10, 0), (10, 10); the centre of that box, (5, 5), is taken off each point.
TEST(SymbolInterpreter, TwoDrawsWithAnEndAreCentredOnTheirBox) {
  Interpreter in;
  expect_strokes(run(in, {{888, 10, 0}, {888, 0, 10}, {0, 0, 0}}), {{{-5, -5}, {5, -5}, {5, 5}}});
}

// Expected strokes are given in the pen's own coordinates, before centring;
// the centre of their bounding box is taken off, as interpret does.
struct Case {
  const char* name;
  Triples table;
  std::vector<Stroke> strokes;
};

// One box spans all the strokes, so their places relative to each other are kept. For moves_add_up
// it is x 0..25 and y 0..8, and (24, 8) becomes (11.5, 4). With no strokes the loops do not run
// and the starting extremes are never used.
std::vector<Stroke> centred(std::vector<Stroke> s) {
  float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
  for (const auto& st : s)
    for (const auto& p : st) {
      x0 = std::min(x0, p.first), x1 = std::max(x1, p.first);
      y0 = std::min(y0, p.second), y1 = std::max(y1, p.second);
    }
  for (auto& st : s)
    for (auto& p : st) p = {p.first - (x0 + x1) / 2, p.second - (y0 + y1) / 2};
  return s;
}

// GoogleTest finds this by argument lookup and prints a failing case by its name instead of its
// raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SymbolInterpreterCases : public testing::TestWithParam<Case> {};

TEST_P(SymbolInterpreterCases, Strokes) {
  Interpreter in;
  expect_strokes(run(in, GetParam().table), centred(GetParam().strokes));
}

// A stroke is kept only once a move, a circle or an end finishes it, hence nothing from a table
// without an end. In moves_add_up the pen goes from (10, 0) by (10, 0), (5, 7) and (-1, 1) to (24,
// 8). An unknown operation also stops the reading: the draw and end after 555 add no stroke.
const Case cases[] = {
    {"no_end_gives_nothing", {{888, 10, 0}, {888, 0, 10}}, {}},
    {"end_closes_the_stroke", {{888, 10, 0}, {888, 0, 10}, {0, 0, 0}}, {{{0, 0}, {10, 0}, {10, 10}}}},
    {"moves_add_up",
     {{888, 10, 0}, {999, 10, 0}, {999, 5, 7}, {999, -1, 1}, {888, 1, 0}, {0, 0, 0}},
     {{{0, 0}, {10, 0}}, {{24, 8}, {25, 8}}}},
    {"unknown_op_drops_the_open_stroke",
     {{888, 10, 0}, {999, 0, 5}, {888, 10, 0}, {555, 0, 0}, {888, 0, 50}, {0, 0, 0}},
     {{{0, 0}, {10, 0}}}},
    {"nothing_after_end", {{888, 4, 0}, {0, 0, 0}, {888, 0, 40}, {0, 0, 0}}, {{{0, 0}, {4, 0}}}},
    {"move_without_points_makes_no_stroke", {{999, 3, 3}, {999, 3, 3}, {0, 0, 0}}, {}},
    {"draw_after_move_starts_at_pen", {{999, 5, 5}, {888, 5, 0}, {888, 0, 5}, {0, 0, 0}},
     {{{5, 5}, {10, 5}, {10, 10}}}},
};

INSTANTIATE_TEST_SUITE_P(Tables, SymbolInterpreterCases, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(SymbolInterpreter, CircleEndsTheStrokeAndLeavesThePen) {
  // A line to (10, 0), a circle of radius 5 round it, a line on from (10, 0).
  Interpreter in;
  const auto got = run(in, {{888, 10, 0}, {777, 5, 0}, {888, 0, 10}, {0, 0, 0}});
  // The circle finishes the first line, and the draw after it opens a new stroke at the circle's
  // centre, where the pen stayed.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].size(), 2u);
  ASSERT_EQ(got[1].size(), 36u);
  ASSERT_EQ(got[2].size(), 2u);
  // Bounding box x 0..15, y -5..10: centre (7.5, 2.5).
  EXPECT_NEAR(got[1][0].first, 15 - 7.5, 1e-4);
  EXPECT_NEAR(got[1][0].second, 0 - 2.5, 1e-4);
  EXPECT_NEAR(got[1][9].second, 5 - 2.5, 1e-4);  // 90 degrees
  EXPECT_NEAR(got[2][0].first, 10 - 7.5, 1e-4);
  EXPECT_NEAR(got[2][0].second, 0 - 2.5, 1e-4);
  EXPECT_NEAR(got[2][1].second, 10 - 2.5, 1e-4);
}

TEST(SymbolInterpreter, EachTableReplacesTheLastAndBadInputLeavesNothing) {
  Interpreter in;
  in.interpret(MN10, MN10_count);
  EXPECT_EQ(in.strokes().size(), 2u);
  in.interpret(MN0, MN0_count);
  EXPECT_EQ(in.strokes().size(), 1u);
  // Each bad call follows a table that left strokes or an already empty state, and must leave
  // none: a null table with a positive count, then zero and negative counts with a real table.
  in.interpret(nullptr, 5);
  EXPECT_TRUE(in.strokes().empty());
  in.interpret(MN0, 0);
  EXPECT_TRUE(in.strokes().empty());
  in.interpret(MN0, -3);
  EXPECT_TRUE(in.strokes().empty());
  in.translate();  // nothing to move
  in.translate(3, 4);
  EXPECT_TRUE(in.strokes().empty());
}

TEST(SymbolInterpreter, TranslateByOffsetMovesEveryPoint) {
  Interpreter in;
  in.interpret(MN10, MN10_count);
  // This is a copy, not a reference, so it still holds the old positions after translate.
  const auto before = in.strokes();
  in.translate(3.5f, -2.0f);
  ASSERT_EQ(in.strokes().size(), before.size());
  for (size_t i = 0; i < before.size(); ++i)
    for (size_t k = 0; k < before[i].points.size(); ++k) {
      EXPECT_FLOAT_EQ(in.strokes()[i].points[k].x, before[i].points[k].x + 3.5f);
      EXPECT_FLOAT_EQ(in.strokes()[i].points[k].y, before[i].points[k].y - 2.0f);
    }
}

}  // namespace
