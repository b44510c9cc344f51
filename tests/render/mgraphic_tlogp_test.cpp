// The T-logP diagram: its defaults, scales and range operations, and what
// each drawing pass draws, through the recording toolkit. The real sounding
// is the convective ascent of Norman (Oklahoma) at 12 UTC 22 May 2011
// (tests/fixtures/diamond5/oun_2011052212.txt); the analytic one is the
// Weisman-Klemp profile of tests/analysis/sounding_profiles.h.
#include "render/mgraphic_tlogp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/thermo_func.h"
#include "render/mgral.h"
#include "tests/analysis/sounding_profiles.h"
#include "tests/support/render/projected_view.h"
#include "tests/support/render/recording_toolkit.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::rec_item;
using tvtest::rec_kind;
using tvtest::rgb;

constexpr int M = 9999;

tag_tavrix_data5 real_sounding() {
  tag_tavrix_data5 d;
  EXPECT_EQ(read_datatype5(tvtest::fixture("diamond5/oun_2011052212.txt").c_str(), d), 0);
  return d;
}

tag_tlogp_station station(int id, std::vector<tag_tlogp_observe> levels) {
  tag_tlogp_station s;
  s.id = id;
  s.lon = 116.47f;
  s.lat = 39.8f;
  s.nlevels = static_cast<int>(levels.size());
  s.levels = std::move(levels);
  return s;
}

tag_tavrix_data5 record_of(std::vector<tag_tlogp_station> stations) {
  tag_tavrix_data5 d;
  std::snprintf(d.desc, sizeof d.desc, "TEST");
  d.year = 2024, d.month = 3, d.day = 15, d.hour = 12;
  d.count = static_cast<int>(stations.size());
  d.stations = std::move(stations);
  return d;
}

// The Weisman-Klemp sounding in the integers of a type-5 file, with a
// westerly that grows with height.
tag_tavrix_data5 analytic_sounding() {
  std::vector<tag_tlogp_observe> levels;
  for (const tvtest::sounding_level& l : tvtest::weisman_klemp(0.014, 500)) {
    tag_tlogp_observe o;
    o.pressure = int(std::lround(l.p));
    o.height = int(std::lround(l.z));
    o.temperature = int(std::lround(l.t));
    o.dewPoint = int(std::lround(l.td));
    o.windDirection = 270;
    o.windSpeed = 5 + int(l.z / 100);
    if (!levels.empty() && levels.back().pressure == o.pressure) continue;
    levels.push_back(o);
  }
  return record_of({station(1, levels)});
}

class Tlogp : public ::testing::Test {
 protected:
  void SetUp() override {
    mGraphicTlogp::widget_width = 540;
    mGraphicTlogp::widget_height = 450;
    mGraphicComponent::scale = 1;
    mGraphicComponent::offsetx = mGraphicComponent::offsety = 0;
  }
  std::vector<const rec_item*> lines(unsigned colour) const {
    std::vector<const rec_item*> out;
    for (const rec_item* it : rec->of(rec_kind::geometry))
      if (rgb(it) == colour) out.push_back(it);
    return out;
  }
  // The points the lines of a colour pass through, in drawing order, a
  // point shared by two pieces taken once.
  std::vector<std::pair<float, float>> path(unsigned colour) const {
    std::vector<std::pair<float, float>> pts;
    for (const rec_item* it : lines(colour))
      for (const tag_mpoint& p : it->points)
        if (pts.empty() || std::hypot(pts.back().first - p.x, pts.back().second - p.y) > 1e-3f)
          pts.emplace_back(p.x, p.y);
    return pts;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const rec_item* it : rec->of(rec_kind::text)) out.emplace_back(it->text.begin(), it->text.end());
    return out;
  }
  const rec_item* text(const std::wstring& t) const {
    for (const rec_item* it : rec->of(rec_kind::text))
      if (it->text == t) return it;
    return nullptr;
  }
  // The curves of a labelled pass: each label followed by its segments.
  struct curve {
    const rec_item* label;
    std::vector<const rec_item*> segments;
  };
  std::vector<curve> labelled_curves() const {
    std::vector<curve> out;
    for (const rec_item& it : rec->items) {
      if (it.kind == rec_kind::text) out.push_back({&it, {}});
      if (it.kind == rec_kind::geometry && !out.empty()) out.back().segments.push_back(&it);
    }
    return out;
  }
  tvtest::RecordingScope rec;
};

// Pressure of a pixel row on the main scale, snapped to the 10 hPa steps of
// the frame passes.
float snapped_p(const mGraphicTlogp& d, float y) {
  return std::round(d.y2p(y) / 10) * 10;
}

TEST_F(Tlogp, FreshDiagramTakesTheDefaultsAndTheFirstStation) {
  tag_tavrix_data5 two;
  ASSERT_EQ(read_datatype5(tvtest::fixture("diamond5/two_stations.txt").c_str(), two), 0);
  mGraphicTlogp d(two);
  EXPECT_EQ(d.id, 0u);
  EXPECT_EQ(d.name(), "tlogp");
  EXPECT_EQ(d.x_origin, 27);
  EXPECT_EQ(d.y_origin, 22);
  EXPECT_EQ(d.width, 486);
  EXPECT_EQ(d.height, 406);
  EXPECT_FLOAT_EQ(d.gridspace_x, 486.0f / 120);
  EXPECT_FLOAT_EQ(d.gridspace_y, static_cast<float>(406 / std::log(1060.0 / 200)));
  EXPECT_EQ(d.show_flag, 1);
  EXPECT_EQ(d.colorFigure, 0x404040u);
  EXPECT_EQ(d.colorBackground, 0xffffffffu);
  EXPECT_EQ(d.getStationIDs(), (std::vector<int>{54511, 58362}));
  // Only the current (first) station's physics is computed; choosing the
  // second computes it once.
  EXPECT_EQ(d.current_station, 54511);
  ASSERT_EQ(d.physics.size(), 2u);
  EXPECT_NE(d.physics[0].levels, nullptr);
  EXPECT_EQ(d.physics[1].levels, nullptr);
  d.setCurrentStationIndex(1);
  EXPECT_EQ(d.current_station, 58362);
  EXPECT_EQ(d.getCurrentStationIndex(), 1);
  d.computeTlogpPhysics();
  ASSERT_NE(d.physics[1].levels, nullptr);
  const tag_physics_layer* once = d.physics[1].levels;
  d.computeTlogpPhysics();
  EXPECT_EQ(d.physics[1].levels, once);
  d.setCurrentStationIndex(2);  // out of range: ignored
  EXPECT_EQ(d.current_station, 58362);
  d.current_station = 1;  // no such station
  EXPECT_EQ(d.getCurrentStationIndex(), 0);
  // Defaults set again replace the lists and the physics, doubling nothing.
  d.init();
  EXPECT_EQ(d.current_station, 54511);
  EXPECT_EQ(d.isobars_lower.size(), 13u);
  EXPECT_EQ(d.isobars_upper.size(), 13u);
  EXPECT_NE(d.physics[0].levels, nullptr);
  EXPECT_EQ(d.physics[1].levels, nullptr);

  mGraphicTlogp empty(record_of({}));
  EXPECT_TRUE(empty.getStationIDs().empty());
  EXPECT_EQ(empty.current_station, -1);
  EXPECT_TRUE(empty.physics.empty());
  empty.computeTlogpPhysics();
  EXPECT_TRUE(empty.physics.empty());
}

TEST_F(Tlogp, ShowFlagPicksTheRangeAndTheCurves) {
  struct row {
    const char* name;
    int flag;
    bool skew;
    float t_min, t_max, span;
    std::vector<int> shown;  // elements 9..21 shown
  };
  const std::vector<row> rows = {
      {"T-logP", 1, false, -80, 40, 120, {}},
      {"T-logP skewed", 1, true, -80, 40, 60, {}},
      {"Q only, skew ignored", 0x10, true, 0, 30, 30, {TLOGP_Q}},
      {"theta group", 0x1700, false, 0, 100, 100, {TLOGP_THETA, TLOGP_THETA_SE, TLOGP_THETA_SES, TLOGP_TD}},
      {"RH", 0x10000, false, 0, 100, 100, {TLOGP_RH}},
      {"F", 0x20000, false, 0, 10, 10, {TLOGP_F}},
      {"Tw", 0x40000, false, -20, 40, 60, {TLOGP_TW}},
      {"Q with theta: the first group wins", 0x110, false, 0, 30, 30, {TLOGP_Q, TLOGP_THETA}},
      {"T-logP wins, curves still take their bits", 0x40011, false, -80, 40, 120, {TLOGP_Q, TLOGP_TW}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    mGraphicTlogp d(real_sounding());
    if (r.skew) d.toggleSkewAbscissa();
    d.setShowFlag(r.flag);
    EXPECT_EQ(d.show_flag, r.flag);
    EXPECT_EQ(d.t_min, r.t_min);
    EXPECT_EQ(d.t_max, r.t_max);
    EXPECT_EQ(d.t_min_skew, -20);
    EXPECT_FLOAT_EQ(d.gridspace_x, 486 / r.span);
    for (int e = TLOGP_Q; e <= TLOGP_TW; ++e)
      EXPECT_EQ(d.param[e].show, std::count(r.shown.begin(), r.shown.end(), e) == 1) << "element " << e;
  }
}

TEST_F(Tlogp, PressureSettersKeepTheFoldedScaleAligned) {
  mGraphicTlogp d(real_sounding());
  {
    tvtest::StderrCapture err;
    EXPECT_TRUE(d.setUpperPressure(200));
    EXPECT_EQ(err.text(), "p_min_upper = 41.5\n");
  }
  EXPECT_FLOAT_EQ(d.gridspace_y, static_cast<float>(406 / std::log(1060.0 / 200)));
  EXPECT_NEAR(d.p_min_upper, 220.0 * 200 / 1060, 1e-3);
  {
    tvtest::StderrCapture err;
    EXPECT_TRUE(d.setLowerPressure(1000));
    EXPECT_NE(err.text().find("p_max_upper = "), std::string::npos);
  }
  EXPECT_NEAR(d.p_max_upper, d.p_min_upper * 1000.0 / 200, 1e-2);
  EXPECT_TRUE(d.setUpperPressure(100));
  EXPECT_FLOAT_EQ(d.gridspace_y, static_cast<float>(406 / std::log(1000.0 / 100)));

  // A widget squashed to its margins leaves a plot of no height: the folded
  // scale still follows the main one, and the diagram takes ranges again
  // once the widget has grown.
  mGraphicTlogp squashed(real_sounding());
  squashed.setSize(540, 28);
  ASSERT_EQ(squashed.height, 0);
  EXPECT_TRUE(squashed.setUpperPressure(300));
  EXPECT_NEAR(squashed.p_min_upper, 220.0 * 300 / 1060, 1e-3);
  EXPECT_TRUE(squashed.setLowerPressure(1000));
  EXPECT_NEAR(squashed.p_max_upper, squashed.p_min_upper * 1000.0 / 300, 1e-2);
  squashed.setSize(540, 450);
  EXPECT_TRUE(squashed.setUpperPressure(200));
  EXPECT_TRUE(squashed.setMaxTemp(30));
}

// A bound that is not finite, or would turn the scales over or off the
// atmosphere, is refused and the diagram keeps what it had.
TEST_F(Tlogp, BadBoundsAreRefused) {
  struct row {
    const char* name;
    bool (mGraphicTlogp::*set)(float);
    float value;
  };
  const float inf = INFINITY, nan = NAN;
  const std::vector<row> rows = {
      {"top NaN", &mGraphicTlogp::setUpperPressure, nan},
      {"top infinite", &mGraphicTlogp::setUpperPressure, inf},
      {"top zero", &mGraphicTlogp::setUpperPressure, 0},
      {"top negative", &mGraphicTlogp::setUpperPressure, -100},
      {"top below the bottom", &mGraphicTlogp::setUpperPressure, 1060},
      {"bottom beyond 1100 hPa", &mGraphicTlogp::setLowerPressure, 1200},
      {"bottom above the top", &mGraphicTlogp::setLowerPressure, 150},
      {"bottom NaN", &mGraphicTlogp::setLowerPressure, nan},
      {"max NaN", &mGraphicTlogp::setMaxTemp, nan},
      {"max 200 degC", &mGraphicTlogp::setMaxTemp, 200},
      {"max below min", &mGraphicTlogp::setMaxTemp, -90},
      {"min equal to max", &mGraphicTlogp::setMinTemp, 40},
      {"min -1e30", &mGraphicTlogp::setMinTemp, -1e30f},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    mGraphicTlogp d(real_sounding());
    const tagTlogpTextBlock before = d.text_block();
    tvtest::StderrCapture err;
    EXPECT_FALSE((d.*r.set)(r.value));
    EXPECT_NE(err.text().find("refused"), std::string::npos);
    std::ostringstream a, b;
    a << before;
    b << d;
    EXPECT_EQ(a.str(), b.str());
  }
  mGraphicTlogp d(real_sounding());
  EXPECT_TRUE(d.setMaxTemp(50));
  EXPECT_TRUE(d.setMinTemp(-60));
  EXPECT_FLOAT_EQ(d.gridspace_x, 486.0f / 110);
}

// The left edge of the skewed abscissa bounds the maximum only while the
// skewed abscissa is shown: -30 degC is a fine maximum for -80 to -30 on the
// plain diagram, and the skew is then refused (its left edge is -20 degC).
// A refusal says why, in words the options panel shows.
TEST_F(Tlogp, RangesAreJudgedOnTheAbscissaShown) {
  struct row {
    const char* name;
    bool skewed;
    bool physics_tab;
    float t_max;
    bool taken;
  };
  const row rows[] = {
      {"plain -30", false, false, -30, true},
      {"plain -79", false, false, -79, true},
      {"skewed -30", true, false, -30, false},
      {"skewed -19", true, false, -19, true},
      {"skewed on the physics tab", true, true, -30, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    mGraphicTlogp d(real_sounding());
    if (r.skewed) d.toggleSkewAbscissa();
    if (r.physics_tab) d.show_flag &= ~1;
    tvtest::StderrCapture err;
    EXPECT_EQ(d.setMaxTemp(r.t_max), r.taken);
    EXPECT_EQ(d.t_max, r.taken ? r.t_max : 40);
    EXPECT_EQ(d.refusal().empty(), r.taken) << d.refusal();
  }

  mGraphicTlogp d(real_sounding());
  tvtest::StderrCapture err;
  ASSERT_TRUE(d.setMaxTemp(-30));
  EXPECT_FLOAT_EQ(d.gridspace_x, 486.0f / 50);
  EXPECT_FALSE(d.toggleSkewAbscissa()) << "no skewed abscissa from -20 to -30 degC";
  EXPECT_FALSE(d.skewAbscissa);
  EXPECT_NE(d.refusal().find("-20"), std::string::npos) << d.refusal();
  EXPECT_FLOAT_EQ(d.gridspace_x, 486.0f / 50);
  ASSERT_TRUE(d.setMaxTemp(10));
  EXPECT_TRUE(d.refusal().empty());
  EXPECT_TRUE(d.toggleSkewAbscissa());
  EXPECT_FLOAT_EQ(d.gridspace_x, 486.0f / 30);

  // Each kind of bad bound is named.
  mGraphicTlogp e(real_sounding());
  ASSERT_FALSE(e.setMinTemp(40));
  EXPECT_NE(e.refusal().find("below"), std::string::npos) << e.refusal();
  ASSERT_FALSE(e.setLowerPressure(1200));
  EXPECT_NE(e.refusal().find("1100"), std::string::npos) << e.refusal();
  ASSERT_FALSE(e.setUpperPressure(0));
  EXPECT_NE(e.refusal().find("above 0"), std::string::npos) << e.refusal();
}

TEST_F(Tlogp, ConversionsOfTheSkewedAndUnskewedAbscissa) {
  mGraphicTlogp d(real_sounding());
  d.toggleSkewAbscissa();
  const float x0 = d.x_origin + (10 - d.t_min_skew) * d.gridspace_x;
  EXPECT_FLOAT_EQ(d.t2x_skew(10, d.t_min_skew, d.p_max_lower, false), x0);
  // One decade of pressure higher, gridspace_y ln 10 pixels further right.
  EXPECT_NEAR(d.t2x_skew(10, d.t_min_skew, d.p_max_lower / 10, false), x0 + d.gridspace_y * std::log(10.0),
              1e-3);
  for (float p : {1000.0f, 850.0f, 500.0f, 250.0f})
    for (float t : {-40.0f, 0.0f, 25.0f}) {
      const float y = d.gridspace_y * (std::log(p) - std::log(d.p_min_lower)) + d.y_origin;
      EXPECT_NEAR(d.x2t_skew(d.t2x_skew(t, d.t_min_skew, p, false), y), t, 1e-3) << p << " " << t;
      EXPECT_NEAR(d.y2p(y), p, 1e-2);
    }
  d.toggleSkewAbscissa();
  EXPECT_NEAR(d.x2t(d.x_origin + 30 * d.gridspace_x), d.t_min + 30, 1e-4);
  // A scale without height leaves the abscissa unskewed.
  d.p_min_upper = d.p_max_upper;
  EXPECT_FLOAT_EQ(d.t2x_skew(0, -20, 100, true), d.x_origin + 20 * d.gridspace_x);
}

TEST_F(Tlogp, BackgroundToggles) {
  mGraphicTlogp d(real_sounding());
  d.toggleBackgroundColor();
  EXPECT_EQ(d.colorBackground, 0xff000000u);
  EXPECT_EQ(d.colorFigure, 0xc0c0c0u);
  d.toggleBackgroundColor();
  EXPECT_EQ(d.colorBackground, 0xffffffffu);
  EXPECT_EQ(d.colorFigure, 0x404040u);
}

TEST_F(Tlogp, FrameLabelsIsothermsAndIsobars) {
  mGraphicTlogp d(real_sounding());
  d.drawCoordinate();
  std::map<std::string, int> n;
  for (const std::string& t : texts()) ++n[t];
  // Each isotherm is numbered at both ends but where its number would meet
  // an isobar's: the 40 degC at the top gives way to 200 hPa on the right.
  for (int t = -80; t <= 40; t += 10) EXPECT_EQ(n[std::to_string(t)], t == 40 ? 1 : 2) << t;
  for (int p : {200, 250, 300, 400, 500, 600, 700, 850, 925, 1000}) EXPECT_EQ(n[std::to_string(p)], 2) << p;
  EXPECT_EQ(n.count("100"), 0u);
  EXPECT_EQ(rec->count(rec_kind::geometry), 13u + 2u + 10u);
  const rec_item* right = nullptr;
  for (const rec_item* it : rec->of(rec_kind::text))
    if (it->text == L"850" && it->points[0].x > 500) right = it;
  ASSERT_NE(right, nullptr);
  EXPECT_FLOAT_EQ(right->points[0].x, 513);

  // Folded: the main isobars are labelled on the right only, the upper ones
  // from 40 to 200 hPa across the plot and on the left.
  rec->items.clear();
  d.foldOrdinate = true;
  d.drawCoordinate();
  n.clear();
  for (const rec_item* it : rec->of(rec_kind::text)) {
    const std::string t(it->text.begin(), it->text.end());
    if (t.size() >= 2 && (t[0] == '-' || it->points[0].y >= d.y_origin + d.height)) continue;  // axis labels
    ++n[t + (it->points[0].x > 500 ? " right" : " left")];
  }
  for (int p : {250, 300, 400, 500, 600, 700, 850, 925, 1000}) {
    EXPECT_EQ(n[std::to_string(p) + " right"], 1) << p;
    EXPECT_EQ(n[std::to_string(p) + " left"], 0) << p;
  }
  for (int p : {40, 50, 60, 80, 100, 120, 140, 170, 185}) EXPECT_EQ(n[std::to_string(p) + " left"], 1) << p;
  EXPECT_EQ(rec->count(rec_kind::geometry), 13u + 2u + 10u + 10u);
}

// The physics curves are drawn on the main scale alone, so the physics tab
// keeps the main scale's numbers on both sides and draws no upper isobars,
// folded or not: a left axis reading 40 to 200 hPa would give every curve
// the wrong pressure.
TEST_F(Tlogp, PhysicsTabReadsOnTheMainScaleWhenFolded) {
  mGraphicTlogp d(real_sounding());
  d.foldOrdinate = true;
  d.setShowFlag(0x700);  // the potential temperatures
  d.drawCoordinate();
  const float left = d.x_origin, right = d.x_origin + d.width;
  std::map<std::string, int> n;
  for (const rec_item* it : rec->of(rec_kind::text)) {
    if (it->points[0].y >= d.y_origin + d.height || it->points[0].y <= d.y_origin - 1)
      continue;  // axis labels
    const std::string t(it->text.begin(), it->text.end());
    ++n[t + (it->points[0].x > (left + right) / 2 ? " right" : " left")];
  }
  for (int p : {250, 300, 400, 500, 600, 700, 850, 925, 1000}) {
    EXPECT_EQ(n[std::to_string(p) + " right"], 1) << p;
    EXPECT_EQ(n[std::to_string(p) + " left"], 1) << p;
  }
  for (int p : {40, 50, 60, 80, 100, 120, 140, 170, 185}) EXPECT_EQ(n[std::to_string(p) + " left"], 0) << p;
  int isobars = 0;
  for (const rec_item* it : rec->of(rec_kind::geometry))
    isobars += it->points.size() == 2 && it->points[0].y == it->points[1].y;
  EXPECT_EQ(isobars, 2 + 10);  // the bottom and top edges and the main isobars

  // Back on the T-logP tab the fold shows again.
  rec->items.clear();
  d.setShowFlag(1);
  d.drawCoordinate();
  EXPECT_NE(text(L"100"), nullptr);
}
TEST_F(Tlogp, SkewedAxisIsCutAtThePlotSides) {
  mGraphicTlogp d(real_sounding());
  d.toggleSkewAbscissa();
  d.drawCoordinate();
  // Each isotherm is drawn before its two labels.
  std::map<int, const rec_item*> segment;
  const rec_item* last = nullptr;
  for (const rec_item& it : rec->items) {
    if (it.kind == rec_kind::geometry) last = &it;
    if (it.kind == rec_kind::text && last)
      segment[std::stoi(std::string(it.text.begin(), it.text.end()))] = last;
  }
  const float left = d.x_origin, bottom = d.y_origin + d.height;
  // 40 degC collapses into the bottom-right corner and -80 lies wholly
  // beside the plot: neither is drawn or numbered.
  EXPECT_EQ(segment.count(40), 0u);
  EXPECT_EQ(segment.count(-80), 0u);
  // Colder than -20 degC the isotherms enter through the left edge.
  ASSERT_TRUE(segment.count(-40));
  EXPECT_FLOAT_EQ(segment[-40]->points[0].x, left);
  EXPECT_LT(segment[-40]->points[0].y, bottom);
  EXPECT_GT(segment[-40]->points[0].y, d.y_origin);
  // The grid's isotherms follow the same cut, one per degree that crosses
  // the plot.
  rec->items.clear();
  d.drawGrid();
  const size_t isobars = 87;
  ASSERT_GT(rec->count(rec_kind::geometry), isobars + 60);
  EXPECT_LT(rec->count(rec_kind::geometry), isobars + 121);
  for (const rec_item* it : rec->of(rec_kind::geometry))
    for (const tag_mpoint& p : it->points) {
      EXPECT_GE(p.x, left - 1e-3f);
      EXPECT_LE(p.x, d.x_origin + d.width + 1e-3f);
    }
}

TEST_F(Tlogp, DryAdiabatsLieOnTheirPotentialTemperatureAndAreLabelledOnTheirLine) {
  for (bool skew : {false, true}) {
    SCOPED_TRACE(skew ? "skewed" : "unskewed");
    rec->items.clear();
    mGraphicTlogp d(real_sounding());
    if (skew) d.toggleSkewAbscissa();
    d.drawDryAdiabat();
    const std::vector<curve> curves = labelled_curves();
    ASSERT_GE(curves.size(), 5u);
    const float lx1 = d.x_origin, ly1 = d.gridspace_y * (std::log(850.f) - std::log(200.f)) + d.y_origin;
    const float lx2 = d.x_origin + d.width,
                ly2 = d.gridspace_y * (std::log(250.f) - std::log(200.f)) + d.y_origin;
    for (const curve& c : curves) {
      const std::string label(c.label->text.begin(), c.label->text.end());
      const double th = std::stod(label);
      EXPECT_EQ(std::fmod(th - d.t_min, 20), 0) << label;
      // The label sits on the label line at the crossed segment's angle + 10.
      const tag_mpoint a = c.label->points[0];
      EXPECT_NEAR((a.x - lx1) * (ly2 - ly1) - (a.y - ly1) * (lx2 - lx1), 0, 1e-3 * d.width * d.height)
          << label;
      bool angle_found = false;
      for (const rec_item* s : c.segments) {
        const tag_mpoint p = s->points[0], q = s->points[1];
        angle_found |=
            std::fabs(std::atan2(q.y - p.y, q.x - p.x) * 57.29577951308232 + 10 - c.label->angle) < 1e-3;
        // Every point inside the plot lies on the adiabat (edge points
        // are the crossings of its chords with the sides).
        for (const tag_mpoint& pt : {p, q}) {
          if (std::fabs(pt.x - d.x_origin) < 1e-3 || std::fabs(pt.x - (d.x_origin + d.width)) < 1e-3)
            continue;
          const float pr = snapped_p(d, pt.y);
          const float t = static_cast<float>(t_dry_adiabat(pr, th));
          const float want =
              skew ? d.t2x_skew(t, d.t_min_skew, pr, false) : d.x_origin + (t - d.t_min) * d.gridspace_x;
          EXPECT_NEAR(pt.x, want, 1e-2) << label << " at " << pr;
        }
      }
      EXPECT_TRUE(angle_found) << label;
    }
    // The coldest adiabat never reaches its label line and is not drawn.
    EXPECT_EQ(text(L"-80"), nullptr);
  }
}

TEST_F(Tlogp, WetAdiabatsAndHumidityLinesAtTheirValues) {
  mGraphicTlogp d(real_sounding());
  d.drawWetAdiabat();
  std::vector<curve> curves = labelled_curves();
  ASSERT_GE(curves.size(), 5u);
  for (const curve& c : curves) {
    const std::string label(c.label->text.begin(), c.label->text.end());
    for (const rec_item* s : c.segments)
      for (const tag_mpoint& pt : s->points) {
        const float pr = snapped_p(d, pt.y);
        const float t = static_cast<float>(t_wet_adiabat(pr, std::stod(label)));
        EXPECT_NEAR(pt.x, d.x_origin + (t - d.t_min) * d.gridspace_x, 1e-2) << label << " at " << pr;
      }
  }

  rec->items.clear();
  d.drawIsoHumidity();
  curves = labelled_curves();
  std::map<std::string, int> labels;
  const float y780 = d.gridspace_y * (std::log(780.f) - std::log(200.f)) + d.y_origin;
  for (const curve& c : curves) {
    ++labels[std::string(c.label->text.begin(), c.label->text.end())];
    // On the 780 hPa line, or moved along the line off a neighbour's label.
    EXPECT_NEAR(c.label->points[0].y, y780, 80);
    EXPECT_EQ(c.label->angle, 0);
    // The lines start at 400 hPa and run down to the bottom.
    EXPECT_NEAR(d.y2p(c.segments.front()->points[0].y), 400, 0.05);
    EXPECT_NEAR(d.y2p(c.segments.back()->points.back().y), 1050, 0.1);
  }
  // "%.2f" below 0.1 g/kg, "%.1f" below 1, "%.0f" above: 1.5 reads 2.
  for (const char* l : {"0.05", "0.1", "0.2", "0.5", "1", "3", "4", "6", "8", "12", "16", "20", "24"})
    EXPECT_EQ(labels[l], 1) << l;
  EXPECT_EQ(labels["2"], 2);
  EXPECT_EQ(labels.count("1.5"), 0u);
  EXPECT_EQ(labels.count("0.10"), 0u);

  // A plot whose top is at 500 hPa still computes them from 400 hPa; the
  // part above the plot is cut off at its top edge.
  rec->items.clear();
  ASSERT_TRUE(d.setUpperPressure(500));
  d.drawIsoHumidity();
  ASSERT_FALSE(labelled_curves().empty());
  EXPECT_FLOAT_EQ(labelled_curves().front().segments.front()->points[0].y, d.y_origin);
}

TEST_F(Tlogp, ParcelRisesDryToItsCondensationLevelThenMoist) {
  mGraphicTlogp d(analytic_sounding());
  const tag_tlogp_observe& s = d.data.stations[0].levels[0];
  d.drawStatus();
  ASSERT_GT(d.status_x.size(), 100u);
  EXPECT_FLOAT_EQ(d.status_x[0], d.x_origin + (s.temperature - d.t_min) * d.gridspace_x);
  EXPECT_FLOAT_EQ(d.status_y[0],
                  d.gridspace_y * (std::log(float(s.pressure)) - std::log(d.p_min_lower)) + d.y_origin);
  double p_lcl = 0, t_lcl = 0;
  ASSERT_TRUE(pt_LCL(&p_lcl, &t_lcl, s.pressure, s.temperature, s.dewPoint));
  const double th = theta(s.pressure, s.temperature);
  for (size_t k = 0; k < d.status_x.size(); ++k) {
    const double p = s.pressure - double(k);  // 1 hPa steps
    EXPECT_NEAR(d.y2p(d.status_y[k]), p, 0.02);
    if (p >= p_lcl) {
      EXPECT_NEAR(theta(p, d.x2t(d.status_x[k])), th, 0.01) << p;
    }
  }
  // The folded upper leg is drawn only with the folded scale.
  const size_t plain = lines(0x984807).size();
  rec->items.clear();
  d.foldOrdinate = true;
  d.drawStatus();
  EXPECT_GT(lines(0x984807).size(), plain);

  // Saturated at the ground: a dry leg of one point, then moist from p0 - 1.
  tag_tavrix_data5 wet = record_of({station(1, {{1000, 0, 20, 20, M, M}, {500, 560, -10, -20, M, M}})});
  mGraphicTlogp w(wet);
  w.drawStatus();
  ASSERT_GE(w.status_x.size(), 2u);
  EXPECT_NEAR(w.y2p(w.status_y[1]), 999, 0.02);
  EXPECT_NEAR(w.x2t(w.status_x[1]), t_wet_adiabat(999, theta_se_s(1000, 20)), 1e-3);

  // Lowest levels without a dew point: the parcel starts at the first
  // complete level.
  mGraphicTlogp late(record_of({station(1, {{1000, 0, 25, M, M, M}, {950, 50, 22, 15, M, M}})}));
  late.drawStatus();
  ASSERT_FALSE(late.status_y.empty());
  EXPECT_NEAR(late.y2p(late.status_y[0]), 950, 0.02);
}

// Colder than -100 degC no moist adiabat is found (the search's range), so
// on an abscissa reaching below that the wet adiabats and the parcel end
// there. The pressures where they reach -100 degC are worked out in python
// from the formulas of thermo_func.h: the -80, -60 and -40 degC adiabats at
// 682.36, 483.50 and 353.35 hPa, the parcel lifted from 1000 hPa, 25 degC,
// dew point 18 degC at 99.25 hPa.
TEST_F(Tlogp, MoistAdiabatsEndWhereTheyTurnColderThanMinus100) {
  mGraphicTlogp d(record_of({station(1, {{1000, 0, 25, 18, M, M}, {100, 1660, -65, -85, M, M}})}));
  ASSERT_TRUE(d.setMinTemp(-110));
  d.drawWetAdiabat();
  const std::map<std::string, double> reach = {{"-80", 682.36}, {"-60", 483.50}, {"-40", 353.35}};
  for (const curve& c : labelled_curves()) {
    const std::string label(c.label->text.begin(), c.label->text.end());
    const double v = std::stod(label);
    float top = 1e9f;
    int off = 0;  // points not on the adiabat, within the search's 0.1 degC
    for (const rec_item* s : c.segments)
      for (const tag_mpoint& pt : s->points) {
        const float pr = snapped_p(d, pt.y), t = d.x2t(pt.x);
        off += !(theta_se_s(pr, t - 0.1) <= v && theta_se_s(pr, t + 0.1) >= v);
        top = std::min(top, pt.y);
      }
    EXPECT_EQ(off, 0) << label;
    if (reach.count(label)) {
      EXPECT_GE(d.y2p(top), reach.at(label) - 0.05) << label;
    }
  }

  d.foldOrdinate = true;
  rec->items.clear();
  d.drawStatus();
  // The upper leg is drawn last; its last point is the top of the parcel.
  const std::vector<const rec_item*> parcel = lines(0x984807);
  ASSERT_FALSE(parcel.empty());
  const float top = parcel.back()->points[1].y;
  EXPECT_NEAR(std::exp(std::log(d.p_min_upper) + (top - d.y_origin) / d.gridspace_y), 99.25, 1.5);
}

TEST_F(Tlogp, StratumCurvesOnBothScales) {
  // 210 hPa lies in both pressure ranges; 100 hPa is colder than t_min.
  const tag_tavrix_data5 r = record_of({station(1, {{1000, 0, 20, 15, 200, 5},
                                                    {850, 150, 10, 5, 220, 10},
                                                    {300, 950, -45, M, 250, 20},
                                                    {210, 1180, -55, -65, 260, 30},
                                                    {150, 1380, -60, -70, 270, 30},
                                                    {100, 1600, -85, -95, 270, 20}})});
  mGraphicTlogp d(r);
  d.drawStrat();
  EXPECT_EQ(d.strat_x.size(), 4u);  // 1000, 850, 300, 210
  EXPECT_EQ(lines(0x0000ff).size(), 3u);
  EXPECT_EQ(lines(0x00b050).size(), 2u);  // 1000, 850, 210: the missing one is joined over

  rec->items.clear();
  d.foldOrdinate = true;
  d.drawStrat();
  // Upper temperatures 210, 150, then on to the left edge towards 100 hPa.
  const std::vector<const rec_item*> t = lines(0x0000ff);
  ASSERT_EQ(t.size(), 3u + 2u);
  EXPECT_FLOAT_EQ(t.back()->points[1].x, d.x_origin);
  EXPECT_EQ(lines(0x00b050).size(), 2u + 2u);
  EXPECT_FLOAT_EQ(lines(0x00b050).back()->points[1].x, d.x_origin);

  // Skewed: no continuation to the edge, and the upper segment from 210 to
  // 150 hPa, which lies left of the plot, is not drawn.
  rec->items.clear();
  d.toggleSkewAbscissa();
  d.drawStrat();
  ASSERT_LT(d.t2x_skew(-55, d.t_min_skew, 210, true), d.x_origin);
  ASSERT_LT(d.t2x_skew(-60, d.t_min_skew, 150, true), d.x_origin);
  EXPECT_EQ(lines(0x0000ff).size(), 3u);
  for (const rec_item* it : rec->of(rec_kind::geometry))
    for (const tag_mpoint& p : it->points) EXPECT_GE(p.x, d.x_origin - 1e-3f);
}

TEST_F(Tlogp, CapeRowsAreRedWhereTheParcelIsWarmerAndBlueElsewhere) {
  mGraphicTlogp d(real_sounding());
  const tag_physics_station& ph = d.physics[0];
  ASSERT_NE(ph.special[SPECIAL_LFC].p, 9999.0) << "the sounding has a level of free convection";
  ASSERT_NE(ph.special[SPECIAL_EL].p, 9999.0);
  d.drawStatus();
  d.drawStrat();
  rec->items.clear();
  d.drawCAPE();
  const std::vector<const rec_item*> red = lines(0xff2100), blue = lines(0x8eb4e3);
  EXPECT_GT(red.size(), 100u);
  EXPECT_GT(blue.size(), 10u);
  EXPECT_EQ(red.size() + blue.size(), rec->count(rec_kind::geometry));
  // One-pixel rows from the parcel's start upward.
  float row = d.status_y[0];
  for (const rec_item& it : rec->items) {
    ASSERT_EQ(it.points.size(), 2u);
    EXPECT_FLOAT_EQ(it.points[0].y, row);
    EXPECT_FLOAT_EQ(it.points[1].y, row);
    EXPECT_EQ(rgb(it) == 0xff2100, it.points[0].x > it.points[1].x);
    row -= 1;
  }

  // No equilibrium level: no hatching.
  d.physics[0].special[SPECIAL_EL].p = 9999;
  rec->items.clear();
  d.drawCAPE();
  EXPECT_EQ(rec->count(rec_kind::geometry), 0u);
  d.physics[0].special[SPECIAL_EL].p = ph.special[SPECIAL_LFC].p - 100;

  // A parcel colder at every row but the first hatches nothing; warmer
  // from the second row on, it hatches every row.
  struct row_case {
    const char* name;
    float parcel_top_x;
    size_t red, blue;
  };
  for (const row_case& c : {row_case{"colder", 90, 0, 0}, row_case{"warmer", 110, 100, 1}}) {
    SCOPED_TRACE(c.name);
    d.strat_x = {100, 100};
    d.strat_y = {300, 200};
    d.status_x = {100, c.parcel_top_x};
    d.status_y = {300, 200};
    rec->items.clear();
    d.drawCAPE();
    EXPECT_EQ(lines(0xff2100).size(), c.red);
    EXPECT_EQ(lines(0x8eb4e3).size(), c.blue);
  }
}

TEST_F(Tlogp, WindBarbsStandOnTheTemperatureOfTheirLevel) {
  const tag_tavrix_data5 r = record_of({station(1, {{1000, 0, 20, 15, 200, 5},
                                                    {850, 150, 10, 5, M, 10},
                                                    {500, 560, -10, -20, 250, 20},
                                                    {210, 1180, -55, -65, 260, 30},
                                                    {150, 1380, M, -70, 270, 30}})});
  for (bool skew : {false, true}) {
    SCOPED_TRACE(skew ? "skewed" : "unskewed");
    mGraphicTlogp d(r);
    if (skew) d.toggleSkewAbscissa();
    d.foldOrdinate = true;
    rec->items.clear();
    d.drawWind();
    // 1000, 500 and 210 on the main scale, 210 again on the upper one; no
    // barb without a wind direction or a temperature. Skewed, the upper
    // one's point lies left of the plot, and its barb with it.
    const std::vector<const rec_item*> barbs = rec->of(rec_kind::wind);
    const size_t expected = skew ? 3 : 4;
    ASSERT_EQ(barbs.size(), expected);
    if (skew) {
      ASSERT_LT(d.t2x_skew(-55, d.t_min_skew, 210, true), d.x_origin);
    }
    const float p[4] = {1000, 500, 210, 210};
    const float t[4] = {20, -10, -55, -55};
    for (size_t k = 0; k < expected; ++k) {
      const bool upper = k == 3;
      const float x =
          skew ? d.t2x_skew(t[k], d.t_min_skew, p[k], upper) : d.x_origin + (t[k] - d.t_min) * d.gridspace_x;
      const float y =
          d.gridspace_y * (std::log(p[k]) - std::log(upper ? d.p_min_upper : d.p_min_lower)) + d.y_origin;
      EXPECT_NEAR(barbs[k]->points[0].x, x, 1e-3) << k;
      EXPECT_NEAR(barbs[k]->points[0].y, y, 1e-3) << k;
    }
    EXPECT_EQ(barbs[1]->angle, 250);
  }
}

TEST_F(Tlogp, SpecialLevelsAreMarkedAtTheirPressures) {
  mGraphicTlogp d(real_sounding());
  d.drawSpecialHeight();
  const tag_physics_station& ph = d.physics[0];
  auto y_of = [&](double p) {
    return d.gridspace_y * (std::log(float(p)) - std::log(d.p_min_lower)) + d.y_origin;
  };
  const std::wstring level_labels[8] = {L"LCL",        L"CCL",        L"LFC",        L"EL",
                                        L"  0\u00b0C", L"-10\u00b0C", L"-20\u00b0C", L"-30\u00b0C"};
  auto tick_at = [&](float y) {
    for (const rec_item* it : lines(0x7030a0))
      if (std::fabs(it->points[0].y - y) < 1e-3f && std::fabs(it->points[1].y - y) < 1e-3f) return true;
    return false;
  };
  int drawn = 0;
  for (int k = 0; k < 8; ++k) {
    const rec_item* t = text(level_labels[k]);
    if (ph.special[k].p == 9999) {
      EXPECT_EQ(t, nullptr);
      continue;
    }
    ++drawn;
    ASSERT_NE(t, nullptr) << k;
    // Beside its tick, or moved off a neighbour's label (the LCL and the CCL
    // lie 23 hPa apart here).
    EXPECT_NEAR(t->points[0].y, y_of(ph.special[k].p), 36) << k;
    EXPECT_FLOAT_EQ(t->points[0].x, d.x_origin + (20 - d.t_min) * d.gridspace_x);
    EXPECT_TRUE(tick_at(y_of(ph.special[k].p))) << k;
  }
  EXPECT_EQ(drawn, 8) << "the convective sounding has every special level";
  const std::wstring height_labels[5] = {L"1km", L"2km", L"3km", L"6km", L"9km"};
  for (int k = 0; k < 5; ++k) {
    const rec_item* t = text(height_labels[k]);
    ASSERT_NE(t, nullptr) << k;
    EXPECT_NEAR(t->points[0].y, y_of(ph.p_at_height[k]), 36) << k;
    EXPECT_FLOAT_EQ(t->points[0].x, d.x_origin + (-72 - d.t_min) * d.gridspace_x);
    EXPECT_TRUE(tick_at(y_of(ph.p_at_height[k]))) << k;
  }
  EXPECT_EQ(lines(0x7030a0).size(), 13u);

  // An equilibrium level above the top is drawn above the plot all the same.
  rec->items.clear();
  ASSERT_LT(ph.special[SPECIAL_EL].p, 400);
  ASSERT_TRUE(d.setUpperPressure(400));
  d.drawSpecialHeight();
  ASSERT_NE(text(L"EL"), nullptr);
  EXPECT_LT(text(L"EL")->points[0].y, d.y_origin);
}

TEST_F(Tlogp, PhysicsCurvesWalkTheLevelsInsideThePlot) {
  // Levels: a missing dew point at 900 hPa, then one above the top (450)
  // before one inside it again (600).
  const tag_tavrix_data5 r = record_of({station(1, {{1000, 11, 20, 15, 200, 5},
                                                    {900, 99, 14, M, 220, 8},
                                                    {800, 195, 8, 0, 240, 10},
                                                    {450, 640, -20, -30, 250, 20},
                                                    {600, 420, -5, -15, 250, 15}})});
  mGraphicTlogp d(r);
  ASSERT_TRUE(d.setUpperPressure(500));
  d.setShowFlag(0x10 | 0x1000);  // Q and the dry static temperature
  auto y_of = [&](float p) { return d.gridspace_y * (std::log(p) - std::log(d.p_min_lower)) + d.y_origin; };
  d.drawQ();
  std::vector<const rec_item*> q = lines(0x6699ff);
  ASSERT_EQ(q.size(), 1u);  // 1000 to 800: 900 skipped, the walk ends at 450
  EXPECT_FLOAT_EQ(q[0]->points[0].y, y_of(1000));
  EXPECT_FLOAT_EQ(q[0]->points[1].y, y_of(800));
  EXPECT_NEAR(q[0]->points[0].x, d.x_origin + d.physics[0].levels[0].q * 1000 * d.gridspace_x, 1e-3);
  rec->items.clear();
  d.drawTd();
  EXPECT_EQ(lines(0xcc9900).size(), 2u);  // needs no dew point
  EXPECT_NEAR(lines(0xcc9900)[0]->points[0].x,
              d.x_origin + (20 + 9.81 * 110 / 1004.842 + 25 / (2 * 1004.842) - d.t_min) * d.gridspace_x,
              1e-3);

  // A first level above the top draws nothing.
  mGraphicTlogp high(record_of({station(1, {{400, 720, -20, -30, 250, 20}, {600, 420, -5, -15, 250, 15}})}));
  ASSERT_TRUE(high.setUpperPressure(500));
  rec->items.clear();
  high.drawQ();
  high.drawTheta();
  EXPECT_EQ(rec->count(rec_kind::geometry), 0u);
}

// Dashed or solid, a physics-analysis curve runs through the same points;
// dashed, it is one strip along which the dash runs on, so that it shows
// gaps where the levels lie closer than a dash.
TEST_F(Tlogp, DashedPhysicsCurvesAreOneStripThroughTheSamePoints) {
  mGraphicTlogp d(real_sounding());
  d.setShowFlag(0x10);
  const struct {
    int element;
    void (mGraphicTlogp::*pass)();
  } passes[] = {{TLOGP_Q, &mGraphicTlogp::drawQ},
                {TLOGP_QS, &mGraphicTlogp::drawQs},
                {TLOGP_E, &mGraphicTlogp::drawE},
                {TLOGP_ES, &mGraphicTlogp::drawEs},
                {TLOGP_THETA, &mGraphicTlogp::drawTheta},
                {TLOGP_THETA_SE, &mGraphicTlogp::drawThetaSe},
                {TLOGP_THETA_SES, &mGraphicTlogp::drawThetaSes},
                {TLOGP_TD, &mGraphicTlogp::drawTd},
                {TLOGP_TSIGMA, &mGraphicTlogp::drawTsigma},
                {TLOGP_TSIGMAS, &mGraphicTlogp::drawTsigmas},
                {TLOGP_RH, &mGraphicTlogp::drawRH},
                {TLOGP_F, &mGraphicTlogp::drawF},
                {TLOGP_TW, &mGraphicTlogp::drawTw}};
  const auto path = [this] {
    std::vector<std::pair<float, float>> pts;
    for (const rec_item* it : rec->of(rec_kind::geometry))
      for (const tag_mpoint& p : it->points)
        if (pts.empty() || pts.back() != std::make_pair(p.x, p.y)) pts.emplace_back(p.x, p.y);
    return pts;
  };
  for (const auto& c : passes) {
    SCOPED_TRACE(c.element);
    d.param[c.element].line_style = 1;
    rec->items.clear();
    (d.*c.pass)();
    const auto solid = path();
    ASSERT_GT(solid.size(), 10u);
    EXPECT_EQ(rec->count(rec_kind::geometry), solid.size() - 1) << "solid: a piece for each pair of levels";
    for (const rec_item* it : rec->of(rec_kind::geometry)) EXPECT_EQ(it->stipple_factor, 0);
    d.param[c.element].line_style = 2;
    rec->items.clear();
    (d.*c.pass)();
    EXPECT_EQ(path(), solid);
    const std::vector<const rec_item*> strips = rec->of(rec_kind::geometry);
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0]->primitive, 3);
    EXPECT_NE(strips[0]->stipple_factor, 0);
  }
}

TEST_F(Tlogp, DrawRunsThePassesOfTheShownTab) {
  mGraphicTlogp d(real_sounding());
  d.Draw();
  EXPECT_EQ(rec->count(rec_kind::clear), 1u);
  EXPECT_NE(text(L"T-LogP diagram"), nullptr);
  EXPECT_NE(text(L"Station: 72357"), nullptr);
  EXPECT_NE(text(L"2011052212"), nullptr);
  EXPECT_FALSE(lines(0xff2100).empty()) << "CAPE";
  EXPECT_TRUE(rec->of(rec_kind::wind).empty()) << "winds are hidden by default";
  // The title box runs from 10 to 40 degC at the top of the plot.
  const float x10 = d.x_origin + 90 * d.gridspace_x, x40 = d.x_origin + d.width;
  bool box = false;
  for (const rec_item* it : lines(0x404040))
    box |= it->line_width == 2 && std::fabs(it->points[0].x - x10) < 1e-3 &&
           std::fabs(it->points[1].x - x40) < 1e-3 && it->points[0].y == d.y_origin;
  EXPECT_TRUE(box);

  // The physics tab: the grid of its range, the shown curves, no title.
  rec->items.clear();
  d.setShowFlag(0x10);
  d.Draw();
  EXPECT_EQ(text(L"T-LogP diagram"), nullptr);
  EXPECT_EQ(lines(0x808080).size(), 87u + 31u);
  for (const char* l : {"0", "10", "20", "30"})
    EXPECT_NE(text(std::wstring(l, l + std::strlen(l))), nullptr) << l;
  EXPECT_FALSE(lines(0x6699ff).empty());

  // Without stations: background and frame only.
  mGraphicTlogp empty(record_of({}));
  rec->items.clear();
  empty.Draw();
  EXPECT_EQ(text(L"T-LogP diagram"), nullptr);
  EXPECT_EQ(rec->count(rec_kind::geometry), 13u + 2u + 10u);
}

// The main map's zoom must not size the diagram's texts and barbs; Draw
// puts the class-wide view scale back afterwards.
// The charts a forecaster sees: both soundings, plain, skewed and folded,
// at the sizes the sounding window takes from a small screen to a large one.
struct chart_case {
  const char* name;
  bool real;
  bool skew;
  bool fold;
  int w, h;
};
const chart_case kCharts[] = {
    {"real_default", true, false, false, 540, 450}, {"real_skewed", true, true, false, 540, 450},
    {"real_folded", true, false, true, 540, 450},   {"real_skewed_folded", true, true, true, 540, 450},
    {"real_small", true, false, false, 330, 260},   {"real_small_skewed", true, true, false, 330, 260},
    {"real_large", true, false, true, 1500, 1100},  {"real_large_skewed", true, true, false, 1500, 1100},
    {"analytic", false, false, false, 540, 450},    {"analytic_skewed_folded", false, true, true, 800, 520},
};

void PrintTo(const chart_case& c, std::ostream* os) {
  *os << c.name;
}

class TlogpChart : public Tlogp, public ::testing::WithParamInterface<chart_case> {
 protected:
  std::unique_ptr<mGraphicTlogp> drawn() {
    const chart_case& c = GetParam();
    auto d = std::make_unique<mGraphicTlogp>(c.real ? real_sounding() : analytic_sounding());
    d->setSize(c.w, c.h);
    d->param[TLOGP_WIND].show = true;
    d->param[TLOGP_GRID].show = true;
    if (c.skew) {
      EXPECT_TRUE(d->toggleSkewAbscissa());
    }
    d->foldOrdinate = c.fold;
    rec->items.clear();
    d->Draw();
    return d;
  }
};

// Where the glyphs of a recorded text lie: the 12-point raster font of the
// diagram draws a character in 6 pixels across and its glyphs in the 8 rows
// above the baseline and the baseline row itself (twice that for the
// 24-point slots).
struct glyph_box {
  float x0, y0, x1, y1;
};
glyph_box glyphs_of(const rec_item& it) {
  const float cell = it.font == 5 || it.font == 6 ? 2.0f : 1.0f;
  const float x = it.points[0].x, y = it.points[0].y;
  return {x, y - 8 * cell, x + 6 * cell * static_cast<float>(it.text.size()), y + cell};
}

TEST_P(TlogpChart, NoTextIsDrawnOverAnother) {
  auto d = drawn();
  const std::vector<const rec_item*> t = rec->of(rec_kind::text);
  ASSERT_GT(t.size(), 30u);
  for (size_t i = 0; i < t.size(); ++i) {
    ASSERT_TRUE(t[i]->font >= 3 && t[i]->font <= 6) << "a raster font";
    const glyph_box a = glyphs_of(*t[i]);
    for (size_t j = i + 1; j < t.size(); ++j) {
      const glyph_box b = glyphs_of(*t[j]);
      const bool meet = a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
      EXPECT_FALSE(meet) << std::string(t[i]->text.begin(), t[i]->text.end()) << " at (" << a.x0 << ", "
                         << a.y0 << ") meets " << std::string(t[j]->text.begin(), t[j]->text.end()) << " at ("
                         << b.x0 << ", " << b.y0 << ")";
    }
  }
  // The title and the special levels and heights keep their labels.
  for (const std::wstring& s : {std::wstring(L"T-LogP diagram"), std::wstring(L"LCL"), std::wstring(L"1km")})
    EXPECT_NE(text(s), nullptr) << std::string(s.begin(), s.end());
  if (GetParam().real) {
    const wchar_t* const levels[] = {L"CCL",        L"LFC",        L"EL",        L"  0\u00b0C",
                                     L"-10\u00b0C", L"-20\u00b0C", L"-30\u00b0C"};
    for (size_t k = 0; k < std::size(levels); ++k)
      EXPECT_NE(text(levels[k]), nullptr) << "special level " << k + 1;
  }
}

// The frame leaves room for its numbers, so a small chart shows them whole:
// every text lies inside the widget.
TEST_P(TlogpChart, TextsStayInsideTheWidget) {
  auto d = drawn();
  const chart_case& c = GetParam();
  for (const rec_item* it : rec->of(rec_kind::text)) {
    const glyph_box b = glyphs_of(*it);
    EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 <= c.w && b.y1 <= c.h)
        << std::string(it->text.begin(), it->text.end()) << " at (" << b.x0 << ", " << b.y0 << ")";
  }
  EXPECT_EQ(d->x_origin, std::max(c.w / 20, 26));
  EXPECT_EQ(d->y_origin, std::max(c.h / 20, 14));
}

// Every line of the chart stays inside its frame, skewed or not; only the
// special levels' ticks keep to their pressure wherever it lies.
TEST_P(TlogpChart, LinesAndBarbsStayInsideTheFrame) {
  auto d = drawn();
  const float left = d->x_origin, right = d->x_origin + d->width;
  const float top = d->y_origin, bottom = d->y_origin + d->height;
  constexpr float e = 1e-2f;
  size_t checked = 0;
  for (const rec_item* it : rec->of(rec_kind::geometry)) {
    if (rgb(it) == 0x7030a0) continue;
    ++checked;
    for (const tag_mpoint& p : it->points) {
      ASSERT_TRUE(p.x >= left - e && p.x <= right + e && p.y >= top - e && p.y <= bottom + e)
          << "colour " << std::hex << rgb(it) << std::dec << " at (" << p.x << ", " << p.y << ")";
    }
  }
  EXPECT_GT(checked, 500u);
  for (const rec_item* it : rec->of(rec_kind::wind)) {
    EXPECT_GE(it->points[0].x, left - e);
    EXPECT_LE(it->points[0].x, right + e);
  }
}

// The CAPE and CIN hatching lies under every line: the frame, adiabats,
// humidity lines and the sounding's own curves are drawn over it.
TEST_P(TlogpChart, CapeAreaLiesUnderEveryLine) {
  auto d = drawn();
  const auto hatch = [](const rec_item& it) {
    return it.kind == rec_kind::geometry && (rgb(it) == 0xff2100 || rgb(it) == 0x8eb4e3);
  };
  size_t last_hatch = 0, first_line = rec->items.size(), hatches = 0;
  for (size_t i = 0; i < rec->items.size(); ++i) {
    const rec_item& it = rec->items[i];
    if (hatch(it)) {
      last_hatch = i;
      ++hatches;
    } else if (it.kind == rec_kind::geometry && first_line == rec->items.size()) {
      first_line = i;
    }
  }
  if (GetParam().real) {
    ASSERT_GT(hatches, 20u) << "the convective sounding has a CAPE area";
  }
  if (hatches) {
    EXPECT_LT(last_hatch, first_line);
  }
  EXPECT_FALSE(lines(0x984807).empty()) << "the parcel";
  EXPECT_FALSE(lines(0x0000ff).empty()) << "the temperature";
  EXPECT_FALSE(lines(0x00b050).empty()) << "the dew point";
}

// Dashed, the parcel's path is drawn through the same points as solid,
// still cut to the plot, in strips along which the dash pattern runs on.
TEST_P(TlogpChart, ADashedParcelTakesTheSolidOnesPath) {
  auto d = drawn();
  const auto solid = path(0x984807);
  ASSERT_GT(solid.size(), 100u);
  d->param[TLOGP_STATUS].line_style = 2;
  rec->items.clear();
  d->Draw();
  const auto dashed = path(0x984807);
  ASSERT_EQ(dashed.size(), solid.size());
  for (size_t i = 0; i < solid.size(); ++i) {
    EXPECT_NEAR(dashed[i].first, solid[i].first, 1e-3) << i;
    EXPECT_NEAR(dashed[i].second, solid[i].second, 1e-3) << i;
  }
  const std::vector<const rec_item*> strips = lines(0x984807);
  EXPECT_LE(strips.size(), 4u) << "a strip for each stretch inside the plot";
  for (const rec_item* it : strips) EXPECT_NE(it->stipple_factor, 0);
}

// Dashed or solid, the adiabats, the humidity lines and the observed
// curves run through the same points, cut to the plot; dashed, each is
// drawn in a few strips along which the dash pattern runs on, so that it
// shows gaps where its points lie closer than a dash.
TEST_P(TlogpChart, DashedCurvesTakeTheSolidOnesPath) {
  auto d = drawn();
  const struct {
    int element;
    unsigned colour;
  } curves[] = {{TLOGP_DRY_ADIABAT, 0xff7c80},
                {TLOGP_WET_ADIABAT, 0x9cc69c},
                {TLOGP_ISO_HUMIDITY, 0x6699ff},
                {TLOGP_STRAT_T, 0x0000ff},
                {TLOGP_STRAT_TD, 0x00b050}};
  for (const auto& c : curves) {
    SCOPED_TRACE(c.element);
    d->param[c.element].line_style = 1;
    rec->items.clear();
    d->Draw();
    const auto solid = path(c.colour);
    const size_t pieces = lines(c.colour).size();
    ASSERT_GT(solid.size(), 20u);
    d->param[c.element].line_style = 2;
    rec->items.clear();
    d->Draw();
    const auto dashed = path(c.colour);
    ASSERT_EQ(dashed.size(), solid.size());
    for (size_t i = 0; i < solid.size(); ++i) {
      EXPECT_NEAR(dashed[i].first, solid[i].first, 1e-3) << i;
      EXPECT_NEAR(dashed[i].second, solid[i].second, 1e-3) << i;
    }
    const std::vector<const rec_item*> strips = lines(c.colour);
    EXPECT_LT(strips.size() * 4, pieces) << "strips, not a piece for each pair of points";
    for (const rec_item* it : strips) EXPECT_NE(it->stipple_factor, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Charts, TlogpChart, ::testing::ValuesIn(kCharts),
                         [](const ::testing::TestParamInfo<chart_case>& i) {
                           return std::string(i.param.name);
                         });

// Where a point of the T-logP chart belongs, worked out from the scales in
// double precision: the main scale y(p), the unskewed x(t), and the 45
// degree skew measured from the bottom of the main or the folded scale.
struct chart_reckoning {
  const mGraphicTlogp& d;
  double y(double p, bool upper = false) const {
    return d.y_origin +
           double(d.gridspace_y) * (std::log(p) - std::log(double(upper ? d.p_min_upper : d.p_min_lower)));
  }
  double x(double t, double p, bool upper = false) const {
    if (!d.skewAbscissa) return d.x_origin + (t - d.t_min) * d.gridspace_x;
    const double bottom = y(upper ? d.p_max_upper : d.p_max_lower, upper);
    return d.x_origin + (t - d.t_min_skew) * d.gridspace_x + (bottom - y(p, upper));
  }
};

// Soundings a station sends on a bad day, on every top the window offers
// and one typed in, plain, skewed and folded: the parcel and the observed
// temperature lie where the scales place them, no line leaves the frame,
// and the CAPE rows are red exactly where the parcel is warmer.
TEST_F(Tlogp, OddSoundingsOnEveryOrdinate) {
  struct sounding_case {
    const char* name;
    std::vector<tag_tlogp_observe> levels;
  };
  const sounding_case soundings[] = {
      {"ends_at_700",
       {{1000, 10, 26, 18, 200, 5},
        {925, 80, 22, 15, 210, 8},
        {850, 150, 18, 9, 230, 10},
        {700, 300, 8, -2, 250, 15}}},
      {"reaches_10",
       {{1000, 10, 30, 22, 180, 5},
        {850, 150, 22, 16, 200, 10},
        {700, 310, 10, 4, 220, 15},
        {500, 580, -8, -20, 240, 20},
        {300, 960, -32, -45, 260, 30},
        {200, 1230, -52, M, 270, 40},
        {100, 1660, -78, M, 270, 25},
        {70, 1870, -68, M, 270, 15},
        {30, 2380, -60, M, 90, 10},
        {10, 3100, -50, M, 90, 15}}},
      {"missing_values",
       {{M, M, M, M, M, M},
        {1000, 10, 24, M, 200, 5},
        {950, 50, 21, 14, M, M},
        {M, 100, 19, 12, 220, 8},
        {850, 150, M, 8, 230, 10},
        {700, 300, 6, -4, 250, M},
        {500, 580, -12, M, 260, 20},
        {300, 960, -38, -50, 270, 30}}},
      {"superadiabatic",
       {{1000, 10, 38, 10, 200, 5},
        {990, 19, 30, 9, 210, 6},
        {925, 80, 25, 8, 220, 8},
        {850, 150, 20, 5, 230, 10},
        {500, 580, -10, -30, 250, 20},
        {250, 1090, -45, -60, 260, 30}}},
      {"dew_point_above_temperature",
       {{1000, 10, 20, 22, 180, 5},
        {850, 150, 14, 15, 200, 10},
        {500, 580, -12, -20, 240, 20},
        {200, 1230, -55, -70, 270, 40}}},
      {"repeated_and_swapped",
       {{1000, 10, 27, 20, 180, 5},
        {850, 150, 20, 14, 200, 10},
        {850, 151, 19, 13, 200, 10},
        {700, 310, 9, 2, 220, 15},
        {750, 250, 13, 6, 215, 12},
        {500, 580, -9, -22, 240, 20},
        {300, 960, -33, -46, 260, 30}}},
  };
  const float tops[] = {200, 500, 700, 100, 40, 70.5f};
  for (const sounding_case& c : soundings)
    for (float top : tops)
      for (int view = 0; view < 4; ++view) {
        const bool skew = view & 1, fold = view & 2;
        SCOPED_TRACE(std::string(c.name) + " top " + std::to_string(top) + (skew ? " skewed" : "") +
                     (fold ? " folded" : ""));
        mGraphicTlogp d(record_of({station(1, c.levels)}));
        d.param[TLOGP_WIND].show = true;
        ASSERT_TRUE(d.setUpperPressure(top));
        if (skew) {
          ASSERT_TRUE(d.toggleSkewAbscissa());
        }
        d.foldOrdinate = fold;
        rec->items.clear();
        d.Draw();
        const chart_reckoning at{d};

        // The parcel: dry from the first complete level to its condensation
        // level in 1 hPa steps, then moist.
        const tag_tlogp_observe* start = nullptr;
        for (const tag_tlogp_observe& l : c.levels)
          if (l.pressure != M && l.temperature != M && l.dewPoint != M) {
            start = &l;
            break;
          }
        ASSERT_NE(start, nullptr);
        double p_lcl = 0, t_lcl = 0;
        ASSERT_TRUE(pt_LCL(&p_lcl, &t_lcl, start->pressure, start->temperature, start->dewPoint));
        const double th = theta(start->pressure, start->temperature);
        double p = start->pressure, t_last = start->temperature;
        size_t k = 0;
        ASSERT_FALSE(d.status_x.empty());
        for (; p >= p_lcl && k < d.status_x.size(); p -= 1, ++k) {
          t_last = t_dry_adiabat(p, th);
          EXPECT_NEAR(d.status_x[k], at.x(t_last, p), 0.02) << p;
          EXPECT_NEAR(d.status_y[k], at.y(p), 0.02) << p;
        }
        const double th_se = theta_se_s(p_lcl, t_last);
        for (; k < d.status_x.size(); p -= 1, ++k) {
          EXPECT_NEAR(d.status_x[k], at.x(t_wet_adiabat(p, th_se), p), 0.02) << p;
          EXPECT_NEAR(d.status_y[k], at.y(p), 0.02) << p;
        }
        // It rises to the top of the plot or to where it turns colder than
        // the plot's left edge.
        EXPECT_TRUE(p < d.p_min_lower + 1 || t_wet_adiabat(p, th_se) < d.t_min) << p;

        // The observed temperature: every level inside both ranges, in
        // stored order.
        std::vector<std::pair<double, double>> want;
        for (const tag_tlogp_observe& l : c.levels)
          if (l.pressure != M && l.temperature != M && l.pressure >= d.p_min_lower &&
              l.pressure <= d.p_max_lower && l.temperature >= d.t_min && l.temperature <= d.t_max)
            want.emplace_back(at.x(l.temperature, l.pressure), at.y(l.pressure));
        ASSERT_EQ(d.strat_x.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
          EXPECT_NEAR(d.strat_x[i], want[i].first, 0.02) << i;
          EXPECT_NEAR(d.strat_y[i], want[i].second, 0.02) << i;
        }
        // The folded scale's skew starts again at its own bottom.
        EXPECT_NEAR(d.t2x_skew(-60, d.t_min_skew, 100, true),
                    skew ? at.x(-60, 100, true) : d.t2x_skew(-60, d.t_min_skew, 100, true), 0.02);

        const float left = d.x_origin, right = d.x_origin + d.width;
        const float top_edge = d.y_origin, bottom = d.y_origin + d.height;
        for (const rec_item& it : rec->items) {
          for (const tag_mpoint& q : it.points) {
            ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
            // The special levels' ticks and the title box keep their own places.
            if (it.kind != rec_kind::geometry || rgb(it) == 0x7030a0 || it.line_width == 2) continue;
            ASSERT_TRUE(q.x >= left - 0.05f && q.x <= right + 0.05f && q.y >= top_edge - 0.05f &&
                        q.y <= bottom + 0.05f)
                << "colour " << std::hex << rgb(it) << std::dec << " at (" << q.x << ", " << q.y << ")";
          }
          if (rgb(it) == 0xff2100) {
            EXPECT_GT(it.points[0].x, it.points[1].x - 1e-3f) << "red where the parcel is warmer";
          }
        }
      }
}

TEST_F(Tlogp, DrawIgnoresAndRestoresTheMapZoom) {
  mGraphicTlogp d(real_sounding());
  d.param[TLOGP_WIND].show = true;
  d.Draw();
  const float text_scale = text(L"T-LogP diagram")->pixel_scale;
  const float barb_scale = rec->of(rec_kind::wind).front()->pixel_scale;
  rec->items.clear();
  mGraphicComponent::scale = 4;
  mGraphicComponent::offsetx = 100;
  mGraphicComponent::offsety = -50;
  d.Draw();
  EXPECT_FLOAT_EQ(text(L"T-LogP diagram")->pixel_scale, text_scale);
  EXPECT_FLOAT_EQ(rec->of(rec_kind::wind).front()->pixel_scale, barb_scale);
  EXPECT_EQ(mGraphicComponent::scale, 4);
  EXPECT_EQ(mGraphicComponent::offsetx, 100);
  EXPECT_EQ(mGraphicComponent::offsety, -50);
}

// However large the widget or odd the ranges, a paint steps through a
// bounded number of rows and levels.
TEST_F(Tlogp, PassesStopAfterABoundedNumberOfSteps) {
  mGraphicTlogp d(real_sounding());
  d.setSize(32000, 32000);
  d.param[TLOGP_GRID].show = true;
  d.Draw();
  EXPECT_LE(lines(0xff2100).size() + lines(0x8eb4e3).size(), size_t(mGraphicTlogp::kMaxSteps) + 1);
  rec->items.clear();
  d.setSize(540, 450);
  ASSERT_TRUE(d.setUpperPressure(0.001f));
  d.drawGrid();
  EXPECT_LE(rec->count(rec_kind::geometry), size_t(2 * mGraphicTlogp::kMaxSteps));
}

}  // namespace
