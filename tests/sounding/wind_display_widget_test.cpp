// The wind panel: the scales of the dial and the bars follow the current
// station's winds, the pressure bands colour the hodograph and the bars, and
// the dial's geometry follows its widget.
#include "sounding/wind_display_widget.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "analysis/tlogp_physics.h"
#include "sounding/sounding_values.h"
#include "sounding/wind_bar_widget.h"
#include "sounding/wind_gaugeface_widget.h"
#include "tests/sounding/sounding_test_env.h"

namespace {

class WindPanel : public tvtest::SoundingPanelTest {
 protected:
  // A diagram of one station whose levels' winds are then set by hand
  // (direction in degrees, speed; 9999 missing).
  std::unique_ptr<mGraphicTlogp> winds(const std::vector<std::pair<double, double>>& dir_speed) {
    std::vector<tvtest::level> levels;
    for (size_t i = 0; i < dir_speed.size(); ++i)
      levels.push_back({1000 - 100 * int(i), 10 + 100 * int(i), 20 - 5 * int(i), 10 - 5 * int(i), 0, 0});
    auto d = std::make_unique<mGraphicTlogp>(tvtest::made_record({54511}, levels));
    tag_physics_station& s = d->physics[0];
    EXPECT_EQ(s.count, int(dir_speed.size()));
    for (size_t i = 0; i < dir_speed.size(); ++i) {
      s.levels[i].wind_dir = dir_speed[i].first;
      s.levels[i].wind_speed = dir_speed[i].second;
    }
    return d;
  }
};

TEST_F(WindPanel, ScalesFollowTheLargestWind) {
  const struct {
    const char* name;
    std::vector<std::pair<double, double>> winds;
    int dial;    // speed of the outer ring
    float bars;  // speed at the right edge of the bars
  } cases[] = {
      // From the west at 10.5: u = 10.5, the largest component.
      {"component 10.5", {{270, 10.5}, {200, 3}}, 12, 12},
      // From the south at 2: v = 2 exactly.
      {"component exactly 2", {{180, 2}}, 6, 4},
      {"largest speed 10", {{0, 10}, {90, 4}}, 12, 12},
      {"largest speed 3", {{45, 3}}, 6, 8},
      {"no wind at all", {{9999, 9999}, {180, 9999}}, 3, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = winds(c.winds);
    WindDisplayWidget w(d.get(), nullptr);
    w.resize(200, 500);
    w.grab();  // paints both
    EXPECT_EQ(w.dial->maxSpeed, c.dial);
    EXPECT_FLOAT_EQ(w.bars->maxSpeed, c.bars);
    EXPECT_FLOAT_EQ(w.bars->xScale, w.bars->plotWidth / c.bars);
  }

  // Without a station entry (or a diagram) the last scales stay.
  auto d = winds({{270, 10.5}});
  WindDisplayWidget w(d.get(), nullptr);
  w.resize(200, 500);
  w.grab();
  d->current_station = 1;
  w.grab();
  EXPECT_EQ(w.dial->maxSpeed, 12);
  w.tlogp = nullptr;
  w.grab();
  EXPECT_FLOAT_EQ(w.bars->maxSpeed, 12);
}

TEST_F(WindPanel, GeometryFollowsTheWidgets) {
  // Each on its own, outside the splitter that would size it.
  windGaugefaceWidget dial(nullptr);
  dial.resize(300, 500);
  dial.grab();
  EXPECT_FLOAT_EQ(dial.radius, 135);
  EXPECT_FLOAT_EQ(dial.centerX, 150);
  EXPECT_FLOAT_EQ(dial.centerY, 250);
  EXPECT_EQ(dial.maxSpeed, 3) << "no diagram: the first scale";

  windBarWidget bars(nullptr);
  bars.resize(172, 412);
  bars.grab();
  EXPECT_FLOAT_EQ(bars.left, 6);
  EXPECT_FLOAT_EQ(bars.top, 6);
  EXPECT_FLOAT_EQ(bars.plotWidth, 160);
  EXPECT_FLOAT_EQ(bars.plotHeight, 400);
  // 200 hPa on the top edge, 1060 hPa on the bottom one.
  EXPECT_NEAR(bars.yScale * std::log(1060.0 / 200.0), 400, 1e-3);
}

TEST_F(WindPanel, PressureBandsColourByLevel) {
  const struct {
    float p;
    int band;
  } cases[] = {{1000, 0}, {700.5f, 0}, {700, 1}, {500.5f, 1}, {500, 2},
               {300, 3},  {200.5f, 3}, {200, 4}, {50, 4},     {9999, 0}};
  for (const auto& c : cases) EXPECT_EQ(pressure_band(c.p), c.band) << c.p;
  EXPECT_EQ(pressure_band_color(1), QColor(0, 176, 80));
  EXPECT_EQ(pressure_band_color(4), QColor(112, 48, 160));

  // The first hodograph segment, from the 1000 hPa wind (from the north) to
  // the 900 hPa one (from the east), is drawn red, the colour of its lower
  // point; the 1000 hPa bar is red too.
  auto d = winds({{0, 10}, {90, 10}});
  WindDisplayWidget w(d.get(), nullptr);
  w.dial->resize(300, 300);
  w.bars->resize(200, 400);
  const QImage dial = w.dial->grab().toImage();
  const float r = w.dial->radius, c = w.dial->centerX, m = float(w.dial->maxSpeed);
  // From (c, c + 10 r / m) to (c - 10 r / m, c): its middle.
  const QColor mid = dial.pixelColor(int(std::lround(c - 5 * r / m)), int(std::lround(c + 5 * r / m)));
  EXPECT_GT(mid.red(), 200);
  EXPECT_LT(mid.green(), 100);
  const QImage bars = w.bars->grab().toImage();
  const int y = int(std::lround(w.bars->top + w.bars->yScale * std::log(1000.0 / 200.0)));
  const QColor bar = bars.pixelColor(int(w.bars->left + 5), y);
  EXPECT_GT(bar.red(), 200);
  EXPECT_LT(bar.green(), 100);
}

}  // namespace
