// The main window on a real X display (run under xvfb-run) as a forecaster
// uses it over the Pacific: an image whose box is written from 160E to
// 160W shows on both edges of a map that ends at 180 and in one piece on
// one centred there; a satellite image in a projection of its own (Mercator,
// here over 25W..15E) whose corners lie on either side of the meridian
// opposite the map's centre is drawn where it lies, not stretched the long
// way round the globe across the map; "Zoom to Area" on a map across 180
// offers the area shown and takes it back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <string>

#include "app/app_globals.h"
#include "app/projection_dialog.h"
#include "app/zoom_area_dialog.h"
#include "data/view_util.h"
#include "mgui2/mgui_navigate_view.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/app/when_modal.h"

namespace {

using tvtest::pump;

class ImageTour : public tvtest::MainWindowTest {
 protected:
  // The window pixel where the view shows a point; false when the map
  // cannot show it or it lies outside the view.
  bool pixel_of(const QImage& img, float lon, float lat, QPoint* p) {
    float ix, iy;
    if (project_world2image(hMP, &ix, &iy, 1, lon, lat) != 0) return false;
    *p = QPoint(int(std::lround(ix * viewer.scale + viewer.offsetX)),
                int(std::lround(iy * viewer.scale + viewer.offsetY)));
    return img.rect().adjusted(2, 2, -2, -2).contains(*p);
  }
};

// Each view with and without the mosaic: its echo west and east of 180 is
// drawn, the map beyond the box (150E and 0E, where a cell stretched the
// long way round would lie) is not covered.
TEST_F(ImageTour, MosaicAcross180ShowsOnBothSidesOfIt) {
  open_window();
  const struct {
    int type;
    const char *lon, *lat;
  } views[] = {{PROJ_MERCATOR, "0", "30"},      {PROJ_EQUIDISTANT, "0", "0"}, {PROJ_EQUAL_AREA, "0", "0"},
               {PROJ_LAMBERT, "0", "50"},       {PROJ_MERCATOR, "180", "30"}, {PROJ_POLAR_NORTH, "180", "90"},
               {PROJ_ORTHOGRAPHIC, "180", "50"}};
  const std::string path = tvtest::fixture("radar/layer_dateline.bin");
  for (const auto& v : views) {
    SCOPED_TRACE(std::to_string(v.type) + " about " + v.lon + " " + v.lat);
    while (!gl_man.layers.empty()) gl_man.remove_layer(0, false);
    choose(v.type, v.lon, v.lat);
    // Zoomed out with the wheel at the middle of the view until both sides
    // of 180 are in view.
    QPoint p;
    for (int notch = 0; notch < 12; ++notch) {
      const QImage shown = frame();
      if (pixel_of(shown, 175, 52, &p) && pixel_of(shown, -175, 52, &p)) break;
      const QPointF middle(window->view()->width() / 2.0, window->view()->height() / 2.0);
      QWheelEvent wheel(middle, window->view()->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(window->view(), &wheel);
    }
    const QImage before = frame();
    {
      tvtest::StderrCapture quiet;  // the fallback chain's notes
      ASSERT_TRUE(window->fileOpen(path.c_str()));
    }
    const QImage after = frame();
    for (float lon : {175.0f, -175.0f}) {
      ASSERT_TRUE(pixel_of(after, lon, 52, &p)) << lon << " at " << p.x() << " " << p.y();
      EXPECT_NE(after.pixel(p), before.pixel(p)) << "echo at " << lon << " 52N";
    }
    for (float lon : {150.0f, 0.0f}) {
      if (pixel_of(after, lon, 52, &p)) {
        EXPECT_EQ(after.pixel(p), before.pixel(p)) << "map at " << lon << " 52N";
      }
    }
  }
}

// The area the dialog offers on a map about 180, OK'd as it stands, is
// taken (no refusal) and keeps the map on 180.
TEST_F(ImageTour, ZoomToAreaAcross180TakesTheAreaShown) {
  open_window();
  for (const int type : {PROJ_MERCATOR, PROJ_LAMBERT}) {
    SCOPED_TRACE(type);
    choose(type, "180", "40");
    QString start, end;
    bool refused = false;
    QTimer watch;  // a refusal's message box, closed should it come up
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        refused = true;
        box->accept();
        if (auto* d = qobject_cast<zoomToAreaDialog*>(QApplication::activeModalWidget())) d->reject();
      }
    });
    watch.start(10);
    tvtest::when_modal<zoomToAreaDialog>([&](zoomToAreaDialog* d) {
      start = d->lineEdit_zoomLonStart->text();
      end = d->lineEdit_zoomLonEnd->text();
      d->buttonBox->button(QDialogButtonBox::Ok)->click();
    });
    action("Zoom to Area")->trigger();
    watch.stop();
    EXPECT_FALSE(refused) << start.toStdString() << " to " << end.toStdString();
    EXPECT_LT(start.toDouble(), 180.0);
    EXPECT_GT(end.toDouble(), 180.0);
    // The middle of the view still on 180.
    float tx, ty, ix, iy, lon = 0, lat = 0;
    mgral::convertCoordDev2Toolkit(window->view()->width() / 2, window->view()->height() / 2, &tx, &ty);
    convert_coordinate_gl2im(tx, ty, &ix, &iy, viewer.offsetX, viewer.offsetY, viewer.scale);
    ASSERT_EQ(project_image2world(hMP, &lon, &lat, 1, ix, iy), 0);
    EXPECT_NEAR(std::fabs(lon), 180.0f, 0.5f);
  }
}

// Each view, zoomed out, with the image shown and hidden: the Pacific
// (150E, 180, 150W), far from the image, keeps its map; where the view
// shows the image's own area (10W 30N at one edge of the Pacific maps, 5E
// 20N at the other), the image is drawn.
TEST_F(ImageTour, ImageAcrossTheMapsEdgeStaysInItsBox) {
  open_window();
  const struct {
    int type;
    const char *lon, *lat;
  } views[] = {{PROJ_MERCATOR, "180", "20"},
               {PROJ_LAMBERT, "180", "40"},
               {PROJ_EQUAL_AREA, "180", "0"},
               {PROJ_ORTHOGRAPHIC, "180", "40"},
               {PROJ_MERCATOR, "-70", "20"}};
  const std::string path = tvtest::fixture("awx/coast_mercator.awx");
  int inside_seen = 0;
  for (const auto& v : views) {
    SCOPED_TRACE(std::to_string(v.type) + " about " + v.lon + " " + v.lat);
    while (!gl_man.layers.empty()) gl_man.remove_layer(0, false);
    choose(v.type, v.lon, v.lat);
    QImage before;
    {
      tvtest::StderrCapture quiet;  // the projection note
      ASSERT_TRUE(window->fileOpen(path.c_str()));
    }
    // The image opens in its own projection; the view is then put back,
    // zoomed out until the whole map is in view.
    choose(v.type, v.lon, v.lat);
    for (int notch = 0; notch < 3; ++notch) {
      const QPointF middle(window->view()->width() / 2.0, window->view()->height() / 2.0);
      QWheelEvent wheel(middle, window->view()->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(window->view(), &wheel);
    }
    const QImage after = frame();
    // The same view without the image.
    gl_man.hide_layer(0);
    before = frame();
    gl_man.show_layer(0);
    QPoint p;
    for (float lon : {150.0f, 180.0f, -150.0f})
      if (pixel_of(after, lon, 30, &p))
        EXPECT_EQ(after.pixel(p), before.pixel(p)) << "map at " << lon << " 30N";
    for (const auto& [lon, lat] : {std::pair{-10.0f, 30.0f}, std::pair{5.0f, 20.0f}})
      if (pixel_of(after, lon, lat, &p)) {
        ++inside_seen;
        EXPECT_NE(after.pixel(p), before.pixel(p)) << "image at " << lon << " " << lat;
      }
  }
  EXPECT_GT(inside_seen, 0) << "no view showed the image's area";
}

}  // namespace
