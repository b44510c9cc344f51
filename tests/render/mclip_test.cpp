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
                 pts({{-175, 0}, {-182, 7}}), pts({{178, 7}, {175, 10}})}),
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
