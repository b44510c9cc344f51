#include "render/mclip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/support/test_env.h"

namespace {

using Pts = std::vector<tag_mpoint>;

Pts pts(std::initializer_list<std::pair<float, float>> xy) {
  Pts out;
  for (auto [x, y] : xy) out.push_back({x, y, 0.0f});
  return out;
}

void expect_points(const Pts& got, const Pts& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-4) << "point " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-4) << "point " << i;
  }
}

struct ClipCase {
  const char* name;
  float clip_lon;
  bool closed;
  Pts in;
  int pieces;
  Pts first;
  Pts second;
};

class ClipCases : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipCases, Pieces) {
  const ClipCase& k = GetParam();
  mclip m;
  m.setClipLon(k.clip_lon);
  Pts parts[2];
  parts[1] = pts({{1, 1}});  // must stay untouched for one piece
  ASSERT_EQ(m.clip(k.in, parts, k.closed), k.pieces);
  expect_points(parts[0], k.first);
  if (k.pieces == 2)
    expect_points(parts[1], k.second);
  else
    expect_points(parts[1], pts({{1, 1}}));
}

// Expected pieces worked by hand from the clipping rules: crossing latitude by
// linear interpolation in longitude, whole-turn shifts around the map centre.
INSTANTIATE_TEST_SUITE_P(
    Mclip, ClipCases,
    ::testing::Values(
        ClipCase{"no_crossing", -70, false, pts({{100, 30}, {120, 40}}), 1, pts({{100, 30}, {120, 40}}), {}},
        ClipCase{"crossing_west_to_east", -70, false, pts({{-80, 10}, {-60, 20}}), 2,
                 pts({{280, 10}, {290, 15}}), pts({{-70, 15}, {-60, 20}})},
        ClipCase{"crossing_east_to_west", -70, false, pts({{-60, 20}, {-80, 10}}), 2,
                 pts({{-60, 20}, {-70, 15}}), pts({{290, 15}, {280, 10}})},
        ClipCase{"across_dateline", 180, false, pts({{170, 0}, {-170, 10}}), 2, pts({{170, 0}, {180, 5}}),
                 pts({{-180, 5}, {-170, 10}})},
        ClipCase{"span_180_never_cut", 180, false, pts({{-90, 0}, {90, 0}}), 1, pts({{-90, 0}, {90, 0}}), {}},
        ClipCase{"closed_ring_rotates",
                 -70,
                 true,
                 pts({{0, 0}, {10, 0}, {10, 10}}),
                 1,
                 pts({{10, 0}, {10, 10}, {0, 0}}),
                 {}},
        ClipCase{"single_point_open", -70, false, pts({{-100, 5}}), 1, pts({{260, 5}}), {}},
        ClipCase{"single_point_closed", -70, true, pts({{20, 5}}), 1, pts({{20, 5}}), {}},
        ClipCase{"two_crossings_join_on_meridian", -70, false,
                 pts({{-90, 0}, {-50, 10}, {-50, 20}, {-90, 30}}), 2,
                 pts({{270, 0}, {290, 5}, {290, 25}, {270, 30}}),
                 pts({{-70, 5}, {-50, 10}, {-50, 20}, {-70, 25}})},
        ClipCase{"short_way_over_dateline_positive_clip", 178, false, pts({{-175, 0}, {175, 10}}), 2,
                 pts({{-175, 0}, {-182, 7}}), pts({{178, 7}, {175, 10}})},
        // An outline running along 180 degrees from its eastern to its
        // western side (as a polar cap's does): the segment between the two
        // sides has no width and meets the meridian at its end on it.
        ClipCase{"along_dateline_east_to_west_side", 180, false,
                 pts({{170, -80}, {180, -85}, {-180, -88}, {-170, -80}}), 2,
                 pts({{170, -80}, {180, -85}, {180, -85}}), pts({{-180, -85}, {-180, -88}, {-170, -80}})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Mclip, RefusesLongitudeOutOfRange) {
  mclip m;
  for (float bad : {200.0f, -180.5f, std::nanf("")}) {
    tvtest::StderrCapture err;
    m.setClipLon(bad);
    EXPECT_EQ(err.text(), "Invalid longitude value.\n");
    EXPECT_EQ(m.clipLon(), -70.0f);
  }
  m.setClipLon(180.0f);
  EXPECT_EQ(m.clipLon(), 180.0f);
}

// Property over random lines: each piece is continuous (no jump of 180 degrees
// or more between neighbours) and every input point comes back in some piece,
// equal modulo 360.
TEST(Mclip, PiecesContinuousAndPointsPreservedModulo360) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<float> lon(-180.0f, 180.0f), lat(-80.0f, 80.0f), step(-40.0f, 40.0f);
  for (int trial = 0; trial < 400; ++trial) {
    mclip m;
    const float c = lon(rng);
    m.setClipLon(c);
    Pts in;
    float x = lon(rng);
    const int n = 2 + trial % 9;
    for (int i = 0; i < n; ++i) {
      in.push_back({x, lat(rng), 0});
      x += step(rng);
      if (x > 180) x -= 360;
      if (x < -180) x += 360;
    }
    const bool closed = trial % 2;
    Pts parts[2];
    const int np = m.clip(in, parts, closed);
    ASSERT_TRUE(np == 1 || np == 2);
    for (int p = 0; p < np; ++p) {
      for (size_t i = 1; i < parts[p].size(); ++i)
        ASSERT_LT(std::fabs(parts[p][i].x - parts[p][i - 1].x), 180.0f)
            << "trial " << trial << " piece " << p << " at " << i;
      for (const auto& q : parts[p]) {
        // Inside one turn around the centre (edges included).
        const float lo = c <= 0 ? c : c - 360, hi = lo + 360;
        ASSERT_GE(q.x, lo - 1e-3f);
        ASSERT_LE(q.x, hi + 1e-3f);
      }
    }
    for (const auto& q : in) {
      bool found = false;
      for (int p = 0; p < np && !found; ++p)
        for (const auto& r : parts[p]) {
          const double d = std::remainder(double(r.x) - q.x, 360.0);
          if (std::fabs(d) < 1e-3 && r.y == q.y) found = true;
        }
      ASSERT_TRUE(found) << "trial " << trial << " lost (" << q.x << ", " << q.y << ")";
    }
  }
}

}  // namespace

namespace {

struct SplitCase {
  const char* name;
  float clip_lon;
  bool closed;
  Pts in;
  std::vector<Pts> pieces;  // none: the line needs no cut
};

class SplitCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCases, Pieces) {
  const SplitCase& k = GetParam();
  mclip m;
  m.setClipLon(k.clip_lon);
  std::vector<Pts> parts{pts({{1, 1}})};
  ASSERT_EQ(m.split(k.in, k.closed, parts), int(k.pieces.size()));
  ASSERT_EQ(parts.size(), k.pieces.size());
  for (size_t p = 0; p < parts.size(); ++p) {
    SCOPED_TRACE("piece " + std::to_string(p));
    expect_points(parts[p], k.pieces[p]);
  }
}

// Worked by hand: a cut at every crossing, crossings never joined along the
// meridian, each piece shifted into the turn around the centre.
INSTANTIATE_TEST_SUITE_P(
    Mclip, SplitCases,
    ::testing::Values(
        SplitCase{"no_crossing", -70, false, pts({{100, 30}, {120, 40}}), {}},
        SplitCase{"closed_no_crossing", -70, true, pts({{0, 0}, {10, 0}, {10, 10}, {0, 0}}), {}},
        SplitCase{"one_crossing", -70, false, pts({{-80, 10}, {-60, 20}}),
                  {pts({{280, 10}, {290, 15}}), pts({{-70, 15}, {-60, 20}})}},
        SplitCase{"two_crossings_three_pieces", -70, false, pts({{-90, 0}, {-50, 10}, {-50, 20}, {-90, 30}}),
                  {pts({{270, 0}, {290, 5}}), pts({{-70, 5}, {-50, 10}, {-50, 20}, {-70, 25}}),
                   pts({{290, 25}, {270, 30}})}},
        SplitCase{"three_crossings", 180, false, pts({{170, 0}, {-170, 10}, {170, 20}, {-170, 30}}),
                  {pts({{170, 0}, {180, 5}}), pts({{-180, 5}, {-170, 10}, {-180, 15}}),
                   pts({{180, 15}, {170, 20}, {180, 25}}), pts({{-180, 25}, {-170, 30}})}},
        // A ring cut twice: two open pieces, from crossing to crossing.
        SplitCase{"closed_ring_two_pieces", -70, true,
                  pts({{-80, 0}, {-60, 0}, {-60, 10}, {-80, 10}, {-80, 0}}),
                  {pts({{-70, 0}, {-60, 0}, {-60, 10}, {-70, 10}}), pts({{290, 10}, {280, 10}, {280, 0}, {290, 0}})}},
        // A line that only touches the meridian is kept whole, its point on
        // the meridian at the line's own edge.
        SplitCase{"touching_from_the_west", -70, false, pts({{-80, 0}, {-70, 5}, {-80, 10}}),
                  {pts({{280, 0}, {290, 5}, {280, 10}})}},
        SplitCase{"wholly_on_the_meridian", -70, false, pts({{-70, 0}, {-70, 5}}), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Property over random lines: the pieces are continuous, inside the turn
// around the centre, every input point comes back in some piece (modulo
// 360), and no piece holds two consecutive points on the meridian unless
// the input did (no join along it).
TEST(Mclip, SplitPiecesAreContinuousAndNeverJoinAlongTheMeridian) {
  std::mt19937 rng(2024);
  std::uniform_real_distribution<float> lon(-180.0f, 180.0f), lat(-80.0f, 80.0f), step(-30.0f, 30.0f);
  for (int trial = 0; trial < 400; ++trial) {
    mclip m;
    const float c = lon(rng);
    m.setClipLon(c);
    Pts in;
    float x = c + step(rng) / 10;
    const int n = 2 + trial % 15;
    for (int i = 0; i < n; ++i) {
      in.push_back({x, lat(rng), 0});
      x += step(rng);
      if (x > 180) x -= 360;
      if (x < -180) x += 360;
    }
    const bool closed = trial % 2;
    std::vector<Pts> parts;
    const int np = m.split(in, closed, parts);
    if (np == 0) continue;
    const float lo = c <= 0 ? c : c - 360, hi = lo + 360;
    for (const Pts& piece : parts) {
      for (size_t i = 1; i < piece.size(); ++i) {
        ASSERT_LT(std::fabs(piece[i].x - piece[i - 1].x), 180.0f) << "trial " << trial;
        const bool both_on = std::fabs(std::remainder(piece[i].x - c, 360.0f)) < 1e-4f &&
                             std::fabs(std::remainder(piece[i - 1].x - c, 360.0f)) < 1e-4f;
        ASSERT_FALSE(both_on && piece[i].y != piece[i - 1].y) << "trial " << trial << " joined along the meridian";
      }
      for (const auto& q : piece) {
        ASSERT_GE(q.x, lo - 1e-3f);
        ASSERT_LE(q.x, hi + 1e-3f);
      }
    }
    for (const auto& q : in) {
      bool found = false;
      for (const Pts& piece : parts)
        for (const auto& r : piece)
          found |= std::fabs(std::remainder(double(r.x) - q.x, 360.0)) < 1e-3 && r.y == q.y;
      ASSERT_TRUE(found) << "trial " << trial << " lost (" << q.x << ", " << q.y << ")";
    }
  }
}

}  // namespace
