// A forecaster's chart across 180 degrees in the real main window on an X
// display (run under xvfb-run): fronts drawn with the tool box across 180 on
// the Lambert, Mercator, north polar and orthographic maps, each picked by
// the pointer where it is drawn; the projection switched with the chart
// open; the chart saved and opened again. Nothing drawn moves.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "app/projection_dialog.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "mgui2/mgui_navigate_view.h"
#include "mgui2/mgui_rubberband_view.h"
#include "mgui2/synopticscale_toolbox.h"
#include "render/map_projection.h"
#include "render/mgraphic_linestrip.h"
#include "render/mgraphic_wind.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/app/gl/map_mouse.h"
#include "tests/app/when_modal.h"
#include "tests/support/render/gl_harness.h"
#include "tests/support/test_env.h"

namespace {

// Thin lines and front symbols over the base map: llvmpipe's line
// rasterisation may differ by a pixel at the edges.
const tvtest::ControlSuite kControls{"drawing", 48, 0.005};

using tvtest::pump;

// East-west travel of a line, each step taken the short way.
double travel(const std::vector<float>& lon) {
  double sum = 0;
  for (size_t k = 0; k + 1 < lon.size(); ++k) sum += std::remainder(double(lon[k + 1]) - lon[k], 360.0);
  return sum;
}

class ChartTourGL : public tvtest::ChartWindowTest {
 protected:
  void tool(int code) {
    window->toolBox()->findChild<QPushButton*>(kSynopticTools[code - 101].button)->click();
  }
  mGraphicSynopticChart* chart() { return dynamic_cast<mGraphicSynopticChart*>(gl_man.get_drawing_graphics()); }
  // Whether the view shows a point in degrees.
  bool shown(double lon, double lat) {
    float ix, iy;
    if (project_world2image(hMP, &ix, &iy, 1, float(lon), float(lat)) != 0) return false;
    return window->view()->rect().contains(tvtest::map_point(lon, lat));
  }
  // The element the pointer highlights at a pixel, after a visit to the
  // view's corner, which lies on no element.
  mGraphicComponent* highlighted_at(QPoint p) {
    tvtest::send_mouse(window->view(), QEvent::MouseMove, QPoint(2, 2), Qt::NoButton);
    tvtest::send_mouse(window->view(), QEvent::MouseMove, p, Qt::NoButton);
    return gl_man.highlighted;
  }
};

TEST_F(ChartTourGL, FrontsAcross180StayWhereTheyAreDrawnPickedSwitchedAndReopened) {
  open_window();
  action("Synoptic-scale Toolbox")->trigger();
  action("&New")->trigger();
  ASSERT_NE(chart(), nullptr);
  const struct {
    const char* name;
    int type;
    const char* lon;
    const char* lat;
    float front_lat;  // each front a little further north
  } maps[] = {{"Lambert", PROJ_LAMBERT, "170", "45", 30},
              {"Mercator", PROJ_MERCATOR, "170", "20", 36},
              {"north polar", PROJ_POLAR_NORTH, "170", "90", 66},
              {"orthographic", PROJ_ORTHOGRAPHIC, "180", "45", 48}};
  std::vector<mGraphicLinestrip*> fronts;
  for (const auto& m : maps) {
    SCOPED_TRACE(m.name);
    choose(m.type, m.lon, m.lat, 100);
    ASSERT_EQ(proj_param.ProjectionType, m.type);
    const float lat = m.front_lat;
    const double clicks[][2] = {{165, lat}, {175, lat + 2}, {-175, lat + 1}, {-165, lat}};
    tool(145);  // Cold Front
    for (const auto& c : clicks) {
      ASSERT_TRUE(shown(c[0], c[1])) << c[0] << " " << c[1];
      tvtest::click_on_map(window->view(), c[0], c[1]);
    }
    tvtest::click_on_map(window->view(), clicks[3][0], clicks[3][1], Qt::RightButton);
    pump(50);
    ASSERT_EQ(chart()->getChildren().size(), fronts.size() + 1);
    auto* front = dynamic_cast<mGraphicLinestrip*>(chart()->getChildren().back());
    ASSERT_NE(front, nullptr);
    fronts.push_back(front);
    // The clicks' own 30 degrees eastward across 180, not round the globe.
    EXPECT_NEAR(travel(front->lon), 30, 1.0);

    // Picked on its drawn piece at 180, between the two points on either
    // side of it; not on the long way round through 0.
    tool(159);  // Cut/Move: the pointer highlights
    size_t across = 0;
    for (size_t k = 0; k + 1 < front->lon.size() && !across; ++k)
      if (std::fabs(front->lon[k + 1] - front->lon[k]) > 180) across = k;
    ASSERT_NE(across, 0u) << "the front's points cross 180";
    const QPoint a = tvtest::map_point(front->lon[across], front->lat[across]);
    const QPoint b = tvtest::map_point(front->lon[across + 1], front->lat[across + 1]);
    EXPECT_EQ(highlighted_at((a + b) / 2), front);
    if (shown(0, lat + 1)) {
      EXPECT_EQ(highlighted_at(tvtest::map_point(0, lat + 1)), nullptr);
    }

    // A rain symbol just west of 180 is picked three pixels off it either
    // side, across 180 too.
    tool(112);  // Light Rain
    ASSERT_TRUE(shown(179.95, lat + 6));
    tvtest::click_on_map(window->view(), 179.95, lat + 6);
    mGraphicComponent* rain = chart()->getChildren().back();
    ASSERT_NE(rain, front);
    tool(159);
    for (const QPoint off : {QPoint(3, 0), QPoint(-3, 0)})
      EXPECT_EQ(highlighted_at(tvtest::map_point(179.95, lat + 6) + off), rain) << off.x();
    tvtest::send_mouse(window->view(), QEvent::MouseMove, QPoint(2, 2), Qt::NoButton);
    action("Undo")->trigger();
    ASSERT_EQ(chart()->getChildren().back(), front);
  }

  // Switching the projection with the chart open moves no point.
  std::vector<std::vector<float>> lons, lats;
  for (const mGraphicLinestrip* f : fronts) {
    lons.push_back(f->lon);
    lats.push_back(f->lat);
  }
  choose(PROJ_LAMBERT, "170", "45", 100);
  tool(160);  // Roam
  for (size_t i = 0; i < fronts.size(); ++i) {
    EXPECT_EQ(fronts[i]->lon, lons[i]) << i;
    EXPECT_EQ(fronts[i]->lat, lats[i]) << i;
  }
  window->view()->update();
  pump(200);
  const QImage img = window->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(kControls.Matches(img, "fronts_across_180_lambert"));

  // Saved and opened again: the same points.
  tvtest::TempDir dir;
  const std::string saved = dir.file("across_180.txt");
  ASSERT_EQ(chart()->synchronize_data(saved.c_str()), 1);
  ASSERT_TRUE(window->fileOpen(saved.c_str()));
  mGraphicSynopticChart* reopened = chart();
  ASSERT_EQ(reopened->getChildren().size(), fronts.size());
  for (size_t i = 0; i < fronts.size(); ++i) {
    auto* f = dynamic_cast<mGraphicLinestrip*>(reopened->getChildren()[i]);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->lon.size(), lons[i].size());
    for (size_t k = 0; k < f->lon.size(); ++k) {
      EXPECT_NEAR(f->lon[k], lons[i][k], 1e-3) << i << " " << k;
      EXPECT_NEAR(f->lat[k], lats[i][k], 1e-3) << i << " " << k;
    }
  }
}

// The front across 180 redrawn in part with the Modify tool across 180, then
// dragged east with Cut/Move, each step undone and redone: the front keeps
// its short way across 180 throughout and comes back point for point.
TEST_F(ChartTourGL, AFrontAcross180RedrawnInPartMovedAndEveryStepUndoneAndRedone) {
  open_window();
  action("Synoptic-scale Toolbox")->trigger();
  action("&New")->trigger();
  choose(PROJ_LAMBERT, "170", "45", 100);
  tool(145);
  for (const auto& c : {std::pair{165.0, 35.0}, {175.0, 37.0}, {-175.0, 36.0}, {-165.0, 35.0}})
    tvtest::click_on_map(window->view(), c.first, c.second);
  tvtest::click_on_map(window->view(), -165, 35, Qt::RightButton);
  ASSERT_EQ(chart()->getChildren().size(), 1u);
  auto* front = dynamic_cast<mGraphicLinestrip*>(chart()->getChildren()[0]);
  ASSERT_NE(front, nullptr);
  struct shape {
    std::vector<float> lon, lat;
  };
  auto now = [&] { return shape{front->lon, front->lat}; };
  auto same = [](const shape& a, const shape& b) { return a.lon == b.lon && a.lat == b.lat; };
  const shape drawn = now();

  // A wind drawn from 178E four degrees east to 178W blows from the west.
  tool(104);  // wind scale 4
  tvtest::click_on_map(window->view(), 178, 45);
  tvtest::move_on_map(window->view(), 180, 45);
  tvtest::click_on_map(window->view(), -178, 45);
  ASSERT_EQ(chart()->getChildren().size(), 2u);
  auto* wind = dynamic_cast<mGraphicWind*>(chart()->getChildren()[1]);
  ASSERT_NE(wind, nullptr);
  EXPECT_NEAR(wind->direction, 270, 3);
  action("Undo")->trigger();
  ASSERT_EQ(chart()->getChildren().size(), 1u);
  // The front's own point nearest a longitude, where a stroke may start.
  auto on_front = [&](float lon) {
    size_t best = 0;
    for (size_t k = 0; k < front->lon.size(); ++k)
      if (std::fabs(std::remainder(front->lon[k] - lon, 360.0f)) <
          std::fabs(std::remainder(front->lon[best] - lon, 360.0f)))
        best = k;
    return std::pair{double(front->lon[best]), double(front->lat[best])};
  };

  // Redrawn from 172E across 180 to 172W, two degrees further north.
  tool(157);  // Modify
  const auto from = on_front(172), to = on_front(-172);
  tvtest::move_on_map(window->view(), from.first, from.second);
  ASSERT_EQ(gl_man.highlighted, front);
  for (const auto& c : {from, std::pair{178.0, 39.0}, std::pair{-178.0, 39.0}, to})
    tvtest::click_on_map(window->view(), c.first, c.second);
  tvtest::click_on_map(window->view(), to.first, to.second, Qt::RightButton);
  pump(50);
  const shape redrawn = now();
  ASSERT_FALSE(same(redrawn, drawn)) << "the front was redrawn";
  EXPECT_NEAR(travel(front->lon), 30, 1.0);
  EXPECT_FLOAT_EQ(front->lon.front(), drawn.lon.front());
  EXPECT_FLOAT_EQ(front->lon.back(), drawn.lon.back());
  bool through = false;
  for (size_t k = 0; k < front->lon.size(); ++k)
    through |= std::fabs(std::remainder(front->lon[k] - 178.0f, 360.0f)) < 0.5f && std::fabs(front->lat[k] - 39) < 0.5f;
  EXPECT_TRUE(through) << "through the stroke's 178E 39N";

  // Dragged from its point at 180 forty pixels east.
  tool(159);
  const auto grip = on_front(180);
  const QPoint press = tvtest::map_point(grip.first, grip.second), release = press + QPoint(40, 0);
  tvtest::send_mouse(window->view(), QEvent::MouseMove, press, Qt::NoButton);
  ASSERT_EQ(gl_man.highlighted, front);
  tvtest::send_mouse(window->view(), QEvent::MouseButtonPress, press, Qt::LeftButton);
  tvtest::send_mouse(window->view(), QEvent::MouseMove, press + QPoint(20, 0), Qt::NoButton);
  tvtest::send_mouse(window->view(), QEvent::MouseMove, release, Qt::NoButton);
  tvtest::send_mouse(window->view(), QEvent::MouseButtonRelease, release, Qt::LeftButton);
  pump(50);
  ASSERT_EQ(chart()->getChildren().size(), 1u);
  front = dynamic_cast<mGraphicLinestrip*>(chart()->getChildren()[0]);
  ASSERT_NE(front, nullptr);
  const shape moved = now();
  ASSERT_FALSE(same(moved, redrawn)) << "the front was moved";
  EXPECT_NEAR(travel(front->lon), travel(redrawn.lon), 1e-3);
  const float dlon = std::remainder(front->lon[0] - redrawn.lon[0], 360.0f);
  EXPECT_GT(dlon, 0) << "eastward";
  EXPECT_LT(dlon, 10);
  // Picked where it is now drawn.
  const QPoint grip_now = tvtest::map_point(grip.first + dlon, grip.second + (front->lat[0] - redrawn.lat[0]));
  EXPECT_EQ(highlighted_at(grip_now), front);
  tvtest::send_mouse(window->view(), QEvent::MouseMove, QPoint(2, 2), Qt::NoButton);

  // Undone step by step to the empty chart and redone to the moved front.
  tool(160);
  auto current = [&]() -> mGraphicLinestrip* {
    return chart()->getChildren().empty() ? nullptr : dynamic_cast<mGraphicLinestrip*>(chart()->getChildren()[0]);
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const shape* expected[] = {&redrawn, &drawn};
    for (const shape* e : expected) {
      action("Undo")->trigger();
      front = current();
      ASSERT_NE(front, nullptr);
      EXPECT_TRUE(same(now(), *e));
    }
    action("Undo")->trigger();
    EXPECT_EQ(current(), nullptr) << "the front undone";
    const shape* again[] = {&drawn, &redrawn, &moved};
    for (const shape* e : again) {
      action("Redo")->trigger();
      front = current();
      ASSERT_NE(front, nullptr);
      EXPECT_TRUE(same(now(), *e));
    }
  }
}

// A front across the Pacific, from 100E across 180 to 100W, drawn on the
// Lambert map and seen on the orthographic map from above Europe, where most
// of it lies behind the globe: only its ends show, at the globe's limbs, and
// no stroke joins them across the face of the globe.
TEST_F(ChartTourGL, AFrontBehindTheGlobeShowsOnlyWhereItIs) {
  open_window();
  action("Synoptic-scale Toolbox")->trigger();
  action("&New")->trigger();
  choose(PROJ_LAMBERT, "170", "45", 100);
  tool(145);
  for (const auto& c : {std::pair{100.0, 20.0}, {140.0, 25.0}, {180.0, 25.0}, {-140.0, 25.0}, {-100.0, 20.0}})
    tvtest::click_on_map(window->view(), c.first, c.second);
  tvtest::click_on_map(window->view(), -100, 20, Qt::RightButton);
  ASSERT_EQ(chart()->getChildren().size(), 1u);
  choose(PROJ_ORTHOGRAPHIC, "0", "45", 100);
  tool(160);
  window->view()->update();
  pump(200);
  const QImage img = window->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(kControls.Matches(img, "pacific_front_behind_the_globe"));
  // The front's blue, line and triangles, nowhere on the middle of the
  // globe, between the limbs at 90 degrees either side of its centre.
  const int west = tvtest::map_point(-90, 20).x(), east = tvtest::map_point(90, 20).x();
  ASSERT_LT(west + 100, east - 100);
  int blue = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = west + 100; x < east - 100; ++x) {
      const QRgb c = img.pixel(x, y);
      blue += qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80;
    }
  EXPECT_EQ(blue, 0);
}

}  // namespace
