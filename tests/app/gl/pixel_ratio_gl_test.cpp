// The view on a screen of more device pixels than window units (a high-density
// screen, or QT_SCREEN_SCALE_FACTORS): the map fills the whole view and lies
// where the pointer finds it. ctest runs these at ratio 1 and again at 2.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "app/gl_widget.h"
#include "render/mgral.h"
#include "tests/app/gl/main_window_fixture.h"

namespace {

using tvtest::MainWindowTest;

// The share of pixels in a part of the frame that are the view's clear
// colour (white), where nothing was drawn.
double blank_share(const QImage& frame, int x0, int y0, int x1, int y1) {
  long blank = 0, all = 0;
  for (int y = y0; y < y1; y += 3)
    for (int x = x0; x < x1; x += 3, ++all) blank += frame.pixel(x, y) == qRgb(255, 255, 255);
  return all ? double(blank) / all : 1.0;
}

TEST_F(MainWindowTest, TheMapFillsTheViewAtAnyPixelRatio) {
  open_window();
  window->view()->setFixedSize(800, 560);
  tvtest::pump(300);
  choose(PROJ_MERCATOR, "110", "30");
  GLWidget* view = window->view();
  const QImage f = frame(100);
  const double ratio = view->devicePixelRatioF();
  ASSERT_EQ(f.width(), int(view->width() * ratio + 0.5));
  ASSERT_EQ(f.height(), int(view->height() * ratio + 0.5));
  // Every quarter of the frame holds the map (sea and land), none is left
  // the clear colour.
  const int w = f.width(), h = f.height();
  for (int q = 0; q < 4; ++q) {
    const int x0 = (q % 2) * w / 2, y0 = (q / 2) * h / 2;
    EXPECT_LT(blank_share(f, x0, y0, x0 + w / 2, y0 + h / 2), 0.2) << "quarter " << q << " at ratio " << ratio;
  }
  // The view's own measure of itself is in window units, as the pointer's.
  int v[4] = {0, 0, 0, 0};
  view->makeCurrent();
  mgral::getViewport(v);
  view->doneCurrent();
  EXPECT_EQ(v[2], view->width());
  EXPECT_EQ(v[3], view->height());
}

}  // namespace
