// The sounding window as a forecaster uses it, on the real main window under
// xvfb-run: opening a sounding file shows the "Soundings Analysis" window
// within the screen, its layout following the window's size, with both
// diagram tabs drawn (control images sounding_window/*.png) and its tables
// readable, the station list, the tool-bar toggles, the tabs and the export
// work on the shown diagram, and no change of the layer list (a removal, a
// time step that replaces the layer, a step to a layer of another kind)
// leaves the window pointing at a freed diagram. The sanitizer suite runs
// these too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QScreen>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/app_globals.h"
#include "app/file_kind.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "layers/mgraphic_layer_grid.h"
#include "layers/mgraphic_layer_tlogp.h"
#include "render/mgraphic_tlogp.h"
#include "sounding/left_align_item_model.h"
#include "sounding/physics_analysis_widget.h"
#include "sounding/physics_estimation_table.h"
#include "sounding/sounding_window.h"
#include "sounding/soundings_display_widget.h"
#include "sounding/stratum_data_widget.h"
#include "sounding/tlogp_diagram_widget.h"
#include "sounding/tlogp_options_widget.h"
#include "sounding/wind_display_widget.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/support/render/gl_harness.h"
#include "tests/support/slot_name_watch.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::pump;

// Renders of the same software GL on the same fonts: a channel off by more
// than 48 makes a pixel differ, and 0.5 % of them may (antialiased text and
// line ends move by a pixel between Mesa builds).
const tvtest::ControlSuite kControls{"sounding_window", 48, 0.005};

class SoundingWindowGL : public tvtest::MainWindowTest {
 protected:
  void SetUp() override {
    tvtest::MainWindowTest::SetUp();
    slot_names = std::make_unique<tvtest::SlotNameWatch>();
  }
  void TearDown() override {
    for (int i = static_cast<int>(gl_man.layers.size()) - 1; i >= 0; --i) gl_man.remove_layer(i, false);
    tvtest::MainWindowTest::TearDown();
    for (const std::string& m : slot_names->unmatched) ADD_FAILURE() << m;
    slot_names.reset();
  }
  std::unique_ptr<tvtest::SlotNameWatch> slot_names;
  // Opens a sounding file and waits for the sounding window to be painted.
  SoundingWindow* open_sounding(const char* fixture) {
    EXPECT_TRUE(window->fileOpen(tvtest::fixture(fixture).c_str()));
    SoundingWindow* w = window->soundingWindow();
    if (!w) return nullptr;
    // The same size on every machine: the diagrams' control images depend on it.
    w->resize(1000, 600);
    pump(300);
    return w;
  }
  static mGraphicTlogp* current_diagram() {
    auto* layer = dynamic_cast<mGraphicLayerTlogp*>(gl_man.get_current_graphics());
    return layer ? layer->get_tlogp_graphics() : nullptr;
  }
  static QImage drawn(QOpenGLWidget* w) { return w->grabFramebuffer().convertToFormat(QImage::Format_RGB32); }
  // Pixels of the area within 20 of the colour in each component.
  static int pixels_near(const QImage& img, unsigned colour, const QRect& area) {
    const QRect within = area.intersected(img.rect());
    int n = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
      for (int x = within.left(); x <= within.right(); ++x) {
        const QRgb p = img.pixel(x, y);
        n += std::abs(qRed(p) - int(colour >> 16 & 0xff)) < 20 &&
             std::abs(qGreen(p) - int(colour >> 8 & 0xff)) < 20 && std::abs(qBlue(p) - int(colour & 0xff)) < 20;
      }
    return n;
  }
  static QAction* action(SoundingWindow* w, const char* text) {
    for (QAction* a : w->toolBar()->actions())
      if (a->text() == text) return a;
    ADD_FAILURE() << "no action " << text;
    return nullptr;
  }
  // Pixels of the potential temperature curve's colour.
  static int potential_temperature_pixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        n += std::abs(qRed(p) - 0xff) < 40 && std::abs(qGreen(p) - 0x7c) < 40 && std::abs(qBlue(p) - 0x80) < 40;
      }
    return n;
  }
  static int rows(QStandardItemModel* m) { return m->rowCount(); }
  static int index_rows(SoundingWindow* w) {
    int n = 0;
    for (int p = 0; p < PhysicsEstimationTable::kPages; ++p)
      n += w->physicsEstimationTable()->pageModel(p)->rowCount();
    return n;
  }
};

TEST_F(SoundingWindowGL, OpeningASoundingShowsTheWindowWithBothTabsDrawn) {
  open_window();
  SoundingWindow* w = open_sounding("diamond5/oun_2011052212.txt");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->isWindow());
  EXPECT_EQ(w->windowTitle(), "Soundings Analysis");
  EXPECT_EQ(w->tlogpGraphics(), current_diagram());
  ASSERT_EQ(w->stationList()->count(), 1);
  EXPECT_EQ(w->stationList()->currentText(), "72357");
  EXPECT_EQ(w->maxOrdinateList()->currentText(), "200");
  EXPECT_FALSE(w->windDisplayWidget()->isVisible());
  EXPECT_TRUE(w->optionsWidget()->isVisible());
  EXPECT_TRUE(w->physicsEstimationTable()->isVisible());
  SoundingsDisplayWidget* display = w->displayWidget();
  EXPECT_EQ(display->currentIndex(), 0);
  EXPECT_EQ(display->tabText(0), "T-LogP Diagram");
  // 67 levels, an empty row and the 8 special levels; 76 index rows.
  EXPECT_EQ(rows(display->stratumWidget()->model()), 67 + 9);
  EXPECT_EQ(index_rows(w), 76);

  const QImage tlogp = drawn(display->tlogpWidget());
  EXPECT_EQ(tlogp.size(), display->tlogpWidget()->size());
  EXPECT_TRUE(kControls.Matches(tlogp, "tlogp_tab"));

  // The physics tab with the potential temperatures, as a forecaster
  // chooses them on the panel's second page.
  display->setCurrentIndex(1);
  pump(200);
  EXPECT_EQ(w->optionsWidget()->currentIndex(), 1);
  auto* theta = w->optionsWidget()->findChildren<QGroupBox*>().value(1);
  ASSERT_NE(theta, nullptr);
  EXPECT_EQ(theta->title(), "Potential temperature");
  theta->setChecked(true);
  pump(200);
  EXPECT_EQ(current_diagram()->show_flag, 0x700);
  const QImage physics = drawn(display->physicsWidget());
  EXPECT_TRUE(kControls.Matches(physics, "physics_tab"));

  // Every GL widget is in the main view's context group: the toolkit's
  // fonts and symbol lists are shared.
  QOpenGLContext* view = window->view()->context();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(display->tlogpWidget()->context(), nullptr);
  ASSERT_NE(display->physicsWidget()->context(), nullptr);
  EXPECT_TRUE(QOpenGLContext::areSharing(view, display->tlogpWidget()->context()));
  EXPECT_TRUE(QOpenGLContext::areSharing(view, display->physicsWidget()->context()));

  // The mouse readout over the diagram, in pixels and diagram units.
  display->setCurrentIndex(0);
  pump(100);
  tlogpDiagramWidget* tw = display->tlogpWidget();
  const mGraphicTlogp* d = current_diagram();
  const QPoint at(d->x_origin, d->y_origin);
  QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(tw->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(tw, &move);
  EXPECT_EQ(w->statusLabel()->text(),
            QString("(x = %1, y = %2), (t = -80.0, p = 200.0)").arg(at.x()).arg(at.y()));
}

TEST_F(SoundingWindowGL, StationsTogglesTabsAndExportActOnTheShownDiagram) {
  open_window();
  SoundingWindow* w = open_sounding("diamond5/oun_2011052212.txt");
  ASSERT_NE(w, nullptr);
  // A second sounding file reuses the window, pointed at its diagram.
  SoundingWindow* again = open_sounding("diamond5/two_stations.txt");
  EXPECT_EQ(again, w);
  mGraphicTlogp* d = current_diagram();
  ASSERT_EQ(w->tlogpGraphics(), d);
  ASSERT_EQ(w->stationList()->count(), 2);
  EXPECT_EQ(w->stationList()->itemText(1), "58362");
  stratumDataWidget* strata = w->displayWidget()->stratumWidget();
  EXPECT_EQ(rows(strata->model()), 5 + 9);

  w->stationList()->setCurrentIndex(1);
  pump(100);
  EXPECT_EQ(d->current_station, 58362);
  EXPECT_EQ(rows(strata->model()), 2 + 9) << "the second station's two levels";
  EXPECT_EQ(index_rows(w), 76);

  const bool skew = d->skewAbscissa, fold = d->foldOrdinate;
  action(w, "Skew Abscissa")->trigger();
  EXPECT_NE(d->skewAbscissa, skew);
  action(w, "Fold Ordinate")->trigger();
  action(w, "Fold Ordinate")->trigger();
  EXPECT_EQ(d->foldOrdinate, fold);
  action(w, "Background Color")->trigger();
  EXPECT_EQ(d->colorBackground, 0xff000000u);
  action(w, "Wind Analysis")->trigger();
  pump(100);
  EXPECT_TRUE(w->windDisplayWidget()->isVisible());

  w->maxOrdinateList()->setCurrentText("300");
  EXPECT_FLOAT_EQ(d->p_min_lower, 300.0f);

  SoundingsDisplayWidget* display = w->displayWidget();
  display->setCurrentIndex(2);
  EXPECT_EQ(d->show_flag & 1, 0);
  EXPECT_EQ(w->optionsWidget()->currentIndex(), 0) << "no page for the strata tab";
  display->setCurrentIndex(0);
  EXPECT_EQ(d->show_flag & 1, 1);
  pump(200);

  // Export: the T-logP tab at its widget's size; the physics diagram with
  // "Strata Data" current; a name without a known extension as PNG.
  tvtest::TempDir dir;
  const QString png = QString::fromStdString(dir.file("tlogp.png"));
  ASSERT_TRUE(w->exportAsImage(png));
  QImage saved(png);
  EXPECT_EQ(saved.size(), display->tlogpWidget()->size());
  EXPECT_TRUE(saved.pixelColor(2, 2) == QColor(0, 0, 0)) << "the black background, opaque";
  display->setCurrentIndex(2);
  const QString jpg = QString::fromStdString(dir.file("physics.JPG"));
  ASSERT_TRUE(w->exportAsImage(jpg));
  EXPECT_EQ(QImageReader(jpg).format(), "jpeg");
  const QString bare = QString::fromStdString(dir.file("physics.chart"));
  ASSERT_TRUE(w->exportAsImage(bare));
  EXPECT_EQ(QImageReader(bare).format(), "png");
  EXPECT_EQ(QImage(bare).size(), display->tlogpWidget()->size());

  // A file that cannot be written is said in a message box, and the old one
  // stays whole.
  QString said;
  QTimer::singleShot(200, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      said = box->text();
      box->close();
    }
  });
  const QString nowhere = QString::fromStdString(dir.file("missing/dir/out.png"));
  EXPECT_FALSE(w->exportAsImage(nowhere));
  EXPECT_TRUE(said.contains(nowhere)) << said.toStdString();
}

TEST_F(SoundingWindowGL, LayerChangesNeverLeaveTheWindowOnAFreedDiagram) {
  open_window();
  SoundingWindow* w = open_sounding("diamond5/oun_2011052212.txt");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(gl_man.layers.size(), 1u);

  // Removing the layer from the list empties and hides the window.
  gl_man.remove_layer(0, false);
  EXPECT_EQ(w->tlogpGraphics(), nullptr);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(rows(w->displayWidget()->stratumWidget()->model()), 0);
  EXPECT_EQ(index_rows(w), 0);
  EXPECT_EQ(w->stationList()->count(), 0);
  w->show();
  pump(200);  // both tabs only clear now
  w->update();
  pump(100);
  const QString said = w->statusLabel()->text();
  tlogpDiagramWidget* tw = w->displayWidget()->tlogpWidget();
  QMouseEvent move(QEvent::MouseMove, QPointF(40, 40), QPointF(tw->mapToGlobal(QPoint(40, 40))), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(tw, &move);
  EXPECT_EQ(w->statusLabel()->text(), said) << "no readout without a diagram";

  // A time step: the next file's layer takes the current one's place (the
  // window follows it at once), then the step shows the window again.
  ASSERT_TRUE(window->fileOpen(tvtest::fixture("diamond5/oun_2011052212.txt").c_str()));
  EXPECT_EQ(w->tlogpGraphics(), current_diagram());
  w->displayWidget()->setCurrentIndex(1);  // the new layer takes this display state
  ASSERT_TRUE(process_tavrix_file(tvtest::fixture("diamond5/two_stations.txt").c_str(), false));
  EXPECT_EQ(w->tlogpGraphics(), current_diagram());
  EXPECT_EQ(current_diagram()->show_flag & 1, 0);
  EXPECT_EQ(w->stationList()->count(), 2);
  pump(200);  // the queued update paints the new diagram
  EXPECT_EQ(rows(w->displayWidget()->stratumWidget()->model()), 5 + 9);
  window->tlogpFileOpen();
  pump(200);
  EXPECT_TRUE(w->isVisible());

  // A step onto a layer of another kind takes the diagram away.
  tavrix_data4 grid;
  gl_man.replace_graphic_layer(new mGraphicLayerGrid("grid.txt", grid));
  EXPECT_EQ(w->tlogpGraphics(), nullptr);
  EXPECT_FALSE(w->isVisible());
  window->tlogpFileOpen();  // not a sounding: nothing
  EXPECT_FALSE(w->isVisible());
  pump(200);
}

// The window opens within the screen, shrinks to 800 x 600 and grows to
// 1600 x 1200, the diagrams taking the room that comes and goes while the
// status line keeps its one line; each diagram is scaled to its widget.
TEST_F(SoundingWindowGL, LayoutFollowsTheWindowSize) {
  open_window();
  ASSERT_TRUE(window->fileOpen(tvtest::fixture("diamond5/oun_2011052212.txt").c_str()));
  SoundingWindow* w = window->soundingWindow();
  ASSERT_NE(w, nullptr);
  pump(300);
  const QRect screen = w->screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(w->frameGeometry()))
      << "frame " << w->frameGeometry().x() << "," << w->frameGeometry().y() << " "
      << w->frameGeometry().width() << "x" << w->frameGeometry().height();

  SoundingsDisplayWidget* display = w->displayWidget();
  struct shot {
    QSize window, diagram;
    int status;
  };
  auto at = [&](int width, int height, const char* control) {
    w->resize(width, height);
    pump(400);
    shot s{w->size(), display->tlogpWidget()->size(), w->statusLabel()->height()};
    const mGraphicTlogp* d = current_diagram();
    EXPECT_EQ(mGraphicTlogp::widget_width, s.diagram.width()) << control;
    EXPECT_EQ(mGraphicTlogp::widget_height, s.diagram.height()) << control;
    EXPECT_TRUE(d->scaled_for(s.diagram.width(), s.diagram.height())) << control;
    EXPECT_GE(d->x_origin, 26) << "room for the frame's numbers";
    EXPECT_TRUE(kControls.Matches(w->grab().toImage().convertToFormat(QImage::Format_RGB32), control));
    return s;
  };
  const shot small = at(800, 600, "window_800x600");
  EXPECT_EQ(small.window, QSize(800, 600));
  EXPECT_GE(small.diagram.width(), 300);
  EXPECT_GE(small.diagram.height(), 400);
  const shot large = at(1600, 1200, "window_1600x1200");
  EXPECT_EQ(large.window, QSize(1600, 1200));
  EXPECT_GE(large.diagram.width() - small.diagram.width(), 760) << "the diagram takes the width";
  EXPECT_GE(large.diagram.height() - small.diagram.height(), 560) << "and the height";
  EXPECT_EQ(large.status, small.status) << "the status line keeps one line";
  EXPECT_LT(large.status, 40);

  // The physics tab is the same size as the diagram tab.
  display->setCurrentIndex(1);
  pump(300);
  EXPECT_EQ(display->physicsWidget()->size(), large.diagram);
}

// Shown for the first time, the physics tab draws a family of curves (the
// potential temperatures) and its page of the panel says which.
TEST_F(SoundingWindowGL, PhysicsTabDrawsItsCurvesWhenFirstShown) {
  open_window();
  SoundingWindow* w = open_sounding("diamond5/oun_2011052212.txt");
  ASSERT_NE(w, nullptr);
  SoundingsDisplayWidget* display = w->displayWidget();
  display->setCurrentIndex(1);
  pump(300);
  const mGraphicTlogp* d = current_diagram();
  EXPECT_EQ(d->show_flag, 0x700);
  EXPECT_FLOAT_EQ(d->t_min, 0);
  EXPECT_FLOAT_EQ(d->t_max, 100);
  auto* theta = w->optionsWidget()->findChildren<QGroupBox*>().value(1);
  ASSERT_NE(theta, nullptr);
  EXPECT_TRUE(theta->isChecked());
  const QImage physics = drawn(display->physicsWidget());
  EXPECT_GT(potential_temperature_pixels(physics), 100);

  // A family the forecaster chose is kept when the tab is shown again.
  auto* rh = w->optionsWidget()->findChildren<QCheckBox*>().last();
  ASSERT_EQ(rh->text(), "Wetbulb temperature");
  rh->setChecked(true);
  display->setCurrentIndex(0);
  display->setCurrentIndex(1);
  EXPECT_EQ(current_diagram()->show_flag, 0x40000);
}

// The temperature curve in the real window where its levels' pressures and
// temperatures put it, worked out from the widget's size alone: margins of
// a twentieth of the widget (at least 26 and 14 pixels), ln p from 200 to
// 1060 hPa down the plot, -80 to 40 degC across it, or -20 to 40 degC at
// the bottom rising at 45 degrees when skewed; the folded upper scale has
// the same pixels per ln p from 40 hPa. Each case is the middle of one
// segment of the Norman sounding, where no vertex or text can hide it.
TEST_F(SoundingWindowGL, TemperatureCurveLiesWhereItsLevelsPlaceIt) {
  open_window();
  SoundingWindow* w = open_sounding("diamond5/oun_2011052212.txt");
  ASSERT_NE(w, nullptr);
  tlogpDiagramWidget* tw = w->displayWidget()->tlogpWidget();
  const double W = tw->width(), H = tw->height();
  const double xo = std::max(tw->width() / 20, 26), yo = std::max(tw->height() / 20, 14);
  const double per_lnp = (H - 2 * yo) / std::log(1060.0 / 200);
  const struct {
    bool skew, upper;
    double p1, t1, p2, t2;  // the segment's two levels
  } cases[] = {
      {false, false, 389, -27, 327, -38},
      {false, false, 814, 19, 802, 18},
      {true, false, 389, -27, 327, -38},
      {true, false, 639, 1, 606, -3},
      {false, true, 173, -57, 159, -59},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p1 << " to " << c.p2 << (c.skew ? " skewed" : "")
                                    << (c.upper ? " upper" : ""));
    mGraphicTlogp* d = current_diagram();
    if (d->skewAbscissa != c.skew) action(w, "Skew Abscissa")->trigger();
    if (d->foldOrdinate != c.upper) action(w, "Fold Ordinate")->trigger();
    pump(200);
    const QImage img = drawn(tw);
    auto at = [&](double p, double t) {
      const double y = yo + per_lnp * std::log(p / (c.upper ? 40.0 : 200.0));
      if (!c.skew) return QPointF(xo + (t + 80) * (W - 2 * xo) / 120, y);
      const double bottom = yo + per_lnp * std::log(1060.0 / 200);
      return QPointF(xo + (t + 20) * (W - 2 * xo) / 60 + (bottom - y), y);
    };
    const QPoint mid = ((at(c.p1, c.t1) + at(c.p2, c.t2)) / 2).toPoint();
    bool blue = false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const QRgb px = img.pixel(mid.x() + dx, mid.y() + dy);
        blue = blue || (qBlue(px) > 200 && qRed(px) < 60 && qGreen(px) < 60);
      }
    EXPECT_TRUE(blue) << "at " << mid.x() << "," << mid.y();
  }
}

// "Dashed" chosen on the options panel's pages dashes the curve it is
// chosen for: about half of a dashed curve's pixels are gaps, so it shows
// clearly fewer of its colour than the same curve drawn solid. The parcel's
// path is reckoned in steps of 1 hPa, each less than a dash long.
TEST_F(SoundingWindowGL, DashedCurvesShowGapsAlongThem) {
  open_window();
  SoundingWindow* w = open_sounding("diamond5/oun_2011052212.txt");
  ASSERT_NE(w, nullptr);
  TlogpOptionsWidget* o = w->optionsWidget();
  tlogpDiagramWidget* tw = w->displayWidget()->tlogpWidget();
  const struct {
    const char* curve;
    QComboBox* style;
    unsigned colour;
  } cases[] = {
      {"Status", o->comboBox_statusLineStyle, 0x984807},
      {"Stratum", o->comboBox_stratumLineStyle, 0x00b050},
      {"Dry Adiabat", o->comboBox_dryadiabatLineStyle, 0xff7c80},
  };
  const auto pixels = [&](unsigned colour) {
    pump(150);
    const QImage img = drawn(tw);
    return pixels_near(img, colour, img.rect());
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.curve);
    c.style->setCurrentText("Solid");
    const int solid = pixels(c.colour);
    c.style->setCurrentText("Dashed");
    const int dashed = pixels(c.colour);
    ASSERT_GT(solid, 300);
    EXPECT_LT(dashed, 0.75 * solid) << solid << " pixels solid, " << dashed << " dashed";
  }
}

// Near the ground the adiabats, the humidity lines and the observed curves
// advance by a few pixels from one point to the next, less than a dash:
// dashed, they still show their gaps there, below 700 hPa.
TEST_F(SoundingWindowGL, DashedLinesShowGapsNearTheGround) {
  open_window();
  SoundingWindow* w = open_sounding("diamond5/oun_2011052212.txt");
  ASSERT_NE(w, nullptr);
  TlogpOptionsWidget* o = w->optionsWidget();
  tlogpDiagramWidget* tw = w->displayWidget()->tlogpWidget();
  const mGraphicTlogp* d = w->tlogpGraphics();
  const struct {
    const char* curve;
    QComboBox* style;
    unsigned colour;
  } cases[] = {
      {"Dry Adiabat", o->comboBox_dryadiabatLineStyle, 0xff7c80},
      {"Wet Adiabat", o->comboBox_wetadiabatLineStyle, 0x9cc69c},
      {"Specific Humidity", o->comboBox_isoSpechumidLineStyle, 0x6699ff},
      {"Stratum", o->comboBox_stratumLineStyle, 0x00b050},
  };
  const auto pixels = [&](unsigned colour) {
    pump(150);
    const QImage img = drawn(tw);
    const int top = static_cast<int>(d->y_origin + d->gridspace_y * std::log(700 / d->p_min_lower));
    const int bottom = d->y_origin + d->height;
    return pixels_near(img, colour, QRect(d->x_origin, top, d->width, bottom - top));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.curve);
    c.style->setCurrentText("Solid");
    const int solid = pixels(c.colour);
    c.style->setCurrentText("Dashed");
    const int dashed = pixels(c.colour);
    ASSERT_GT(solid, 150);
    EXPECT_LT(dashed, 0.75 * solid) << solid << " pixels solid, " << dashed << " dashed";
  }
}

// Exported with "Strata Data" current before the physics tab was ever
// shown, the image is the physics diagram as that tab shows it: the
// potential temperatures over their own range.
TEST_F(SoundingWindowGL, ExportFromTheStrataTabWritesThePhysicsCurves) {
  open_window();
  SoundingWindow* w = open_sounding("diamond5/oun_2011052212.txt");
  ASSERT_NE(w, nullptr);
  SoundingsDisplayWidget* display = w->displayWidget();
  display->setCurrentIndex(2);
  pump(200);
  tvtest::TempDir dir;
  const QString png = QString::fromStdString(dir.file("physics.png"));
  ASSERT_TRUE(w->exportAsImage(png));
  const QImage saved(png);
  EXPECT_GT(potential_temperature_pixels(saved), 100);
  EXPECT_FLOAT_EQ(current_diagram()->t_min, 0);
  EXPECT_FLOAT_EQ(current_diagram()->t_max, 100);
  // The physics tab then shows the same family, its page saying which.
  display->setCurrentIndex(1);
  pump(200);
  EXPECT_EQ(current_diagram()->show_flag, 0x700);
  auto* theta = w->optionsWidget()->findChildren<QGroupBox*>().value(1);
  ASSERT_NE(theta, nullptr);
  EXPECT_TRUE(theta->isChecked());
}

// The strata and index tables as the forecaster reads them in the window:
// no value cut short, none 9999, the strata rows numbered once.
TEST_F(SoundingWindowGL, TablesShowEveryValueWhole) {
  open_window();
  SoundingWindow* w = open_sounding("diamond5/oun_2011052212.txt");
  ASSERT_NE(w, nullptr);
  auto whole = [](QTableView* v, int first_value_column, int columns, const char* table) {
    const QAbstractItemModel* m = v->model();
    int values = 0;
    for (int r = 0; r < m->rowCount(); ++r)
      for (int c = first_value_column; c < columns; ++c) {
        const QModelIndex i = m->index(r, c);
        const QString text = m->data(i).toString();
        if (text.isEmpty()) continue;
        ++values;
        EXPECT_FALSE(text.contains("9999")) << table << " " << r << "," << c;
        // The text and the margins of the cell fit its column: nothing is
        // elided.
        EXPECT_LE(v->sizeHintForIndex(i).width(), v->columnWidth(c))
            << table << " " << r << "," << c << ": " << text.toStdString();
      }
    return values;
  };
  SoundingsDisplayWidget* display = w->displayWidget();
  display->setCurrentIndex(2);
  pump(300);
  QTableView* strata = display->stratumWidget()->view();
  EXPECT_TRUE(strata->verticalHeader()->isHidden()) << "the rows are numbered by the Number column alone";
  EXPECT_GT(whole(strata, 1, strata->model()->columnCount(), "strata"), 67 * 15);
  // Every header word is whole in its column.
  const QFontMetrics fm(strata->horizontalHeader()->font());
  for (int c = 0; c < strata->model()->columnCount(); ++c)
    for (const QString& word : strata->model()->headerData(c, Qt::Horizontal).toString().split(' '))
      EXPECT_LT(fm.horizontalAdvance(word), strata->columnWidth(c)) << word.toStdString();

  PhysicsEstimationTable* index = w->physicsEstimationTable();
  int values = 0;
  for (int p = 0; p < PhysicsEstimationTable::kPages; ++p) {
    index->setCurrentIndex(p);
    pump(100);
    QTableView* v = index->pageView(p);
    // The names and values whole; the descriptions wrap within their rows.
    values += whole(v, 0, 2, index->itemText(p).toUtf8().constData());
    const QFontMetrics text(v->font());
    for (int r = 0; r < v->model()->rowCount(); ++r) {
      const QString d = v->model()->data(v->model()->index(r, 2)).toString();
      const QRect wrapped = text.boundingRect(QRect(0, 0, v->columnWidth(2) - 6, 4096),
                                              int(Qt::AlignLeft) | int(Qt::TextWordWrap), d);
      EXPECT_LE(wrapped.height(), v->rowHeight(r)) << d.toStdString();
    }
  }
  EXPECT_GT(values, 76 + 40) << "the names and the values present";
  EXPECT_TRUE(kControls.Matches(w->grab().toImage().convertToFormat(QImage::Format_RGB32), "strata_tab"));
}

TEST_F(SoundingWindowGL, BatchRunsOpenNoSoundingWindow) {
  open_window();
  window->setBatchMode(true);
  ASSERT_TRUE(window->fileOpen(tvtest::fixture("diamond5/oun_2011052212.txt").c_str()));
  EXPECT_EQ(window->soundingWindow(), nullptr);
  window->setBatchMode(false);
}

// Closing the window only hides it: the next sounding opened shows it again,
// whatever tab was current, with both diagrams drawn as before and the tables
// filled.
TEST_F(SoundingWindowGL, ClosedWindowComesBackWithTheNextSounding) {
  open_window();
  SoundingWindow* w = open_sounding("diamond5/oun_2011052212.txt");
  ASSERT_NE(w, nullptr);
  SoundingsDisplayWidget* display = w->displayWidget();
  const QImage before = drawn(display->tlogpWidget());

  for (int tab : {0, 1, 2}) {
    SCOPED_TRACE(tab);
    display->setCurrentIndex(tab);
    pump(100);
    EXPECT_TRUE(w->close());
    pump(100);
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(open_sounding("diamond5/oun_2011052212.txt"), w) << "one window, shown again";
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->tlogpGraphics(), current_diagram());
    EXPECT_EQ(display->currentIndex(), tab);
    EXPECT_EQ(current_diagram()->show_flag & 1, tab == 0 ? 1 : 0);
    EXPECT_EQ(display->stratumWidget()->model()->rowCount(), 67 + 9);
    EXPECT_EQ(w->physicsEstimationTable()->pageModel(0)->rowCount(), 4);
    display->setCurrentIndex(0);
    pump(100);
    EXPECT_EQ(drawn(display->tlogpWidget()), before);
  }
}

}  // namespace
