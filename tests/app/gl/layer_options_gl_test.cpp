// The option dialogs on the real main window, on an X display (run under
// xvfb-run), opened from the layer manager window with "Properties" as a
// forecaster does. The GFS forecast of python-grib-doc: the geopotential
// height chosen in the model dialog's tree and three levels in its levels
// list with the mouse, Create Graphics pressed. A typhoon track, a city
// forecast, a multichannel image, a synoptic chart and a shapefile: one
// setting changed in each one's dialog and OK pressed. The dialogs and the
// view are compared with control images in layer_options/.
//
// A pixel counts as different when a channel differs by more than 48; at
// most 1.5 % of the pixels may differ (text, line and widget rasterisation
// vary between Mesa versions and font builds).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <functional>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/gl_widget.h"
#include "dialogs/cityforecast_option_dialog.h"
#include "dialogs/esri_shape_dialog.h"
#include "dialogs/graphlayer_dialog.h"
#include "dialogs/nephogram_option_dialog.h"
#include "dialogs/synoptic_chart_dialog.h"
#include "dialogs/typhoon_option_dialog.h"
#include "dialogs/universal_model_dialog.h"
#include "layers/mgraphic_layer_universal_model.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/dialogs/dialog_test_env.h"
#include "tests/support/dialogs/layer_tree.h"
#include "tests/support/render/gl_harness.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::pump;

const char* kGfs = "/usr/share/doc/python-grib-doc/examples/gfs.t12z.pgrbf120.2p5deg.grib2";
const tvtest::ControlSuite kControls{"layer_options", 48, 0.015};

// A left click on the middle of an item of a view, as the mouse gives it.
void click_item(QAbstractItemView* view, const QModelIndex& index, Qt::KeyboardModifiers modifiers) {
  view->scrollTo(index);
  const QPoint at = view->visualRect(index).center();
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(t, QPointF(at), QPointF(view->viewport()->mapToGlobal(at)), Qt::LeftButton,
                  t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, modifiers);
    QApplication::sendEvent(view->viewport(), &e);
  }
}

class LayerOptionsGL : public tvtest::MainWindowTest {
 protected:
  // The view halved, as the control images keep it.
  QImage view_image() {
    window->view()->update();
    pump(300);
    const QImage map = window->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    return map.scaled(map.width() / 2, map.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  // Selects the row of layer `packed` in the layer manager window and
  // presses "Properties"; `use` works the dialog of type D that opens and
  // closes it. False when none opened.
  template <typename D>
  bool with_options(int packed, const std::function<void(D*)>& use) {
    QTreeView* tree = window->layerManager()->treeView_graphicsLayers;
    int opened = 0;
    tvtest::OnEachWindow<D> watch([&](D* d) {
      // Events pumped while it works bring the watch back here.
      if (opened++ == 0) use(d);
    });
    tvtest::click_layer_row(tree, tvtest::layer_row(tree, packed), false);
    window->layerManager()->pushButton_Graphlayer_Properties->click();
    return opened == 1;
  }
};

TEST_F(LayerOptionsGL, ThreeModelHeightLevelsMadeThroughTheDialog) {
  if (tvtest::read_file(kGfs).empty()) GTEST_SKIP() << "python-grib-doc is not installed: " << kGfs;
  open_window();
  GraphlayerDialog* manager = window->layerManager();
  window->viewGraphslayerManager();
  pump(100);
  // East Asia and the western Pacific.
  window->view()->setZoomArea(QRectF(70.0, 60.0, 80.0, -45.0));
  ASSERT_TRUE(window->fileOpen(kGfs));
  pump(100);
  auto* model = dynamic_cast<mGraphicLayerUniversalModel*>(gl_man.layers[0].layer);
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->sublayers.layers.size(), 1u) << "the loader's first element";
  QTreeView* tree = manager->treeView_graphicsLayers;
  // Only what the dialog makes is to be seen: the loader's sub-layer hidden.
  tvtest::click_layer_row(tree, tvtest::layer_row(tree, 1), true);
  ASSERT_FALSE(model->sublayers.layers[0].visible);

  QImage shown_dialog;
  std::vector<std::string> rows;
  const bool opened = with_options<universalModelDialog>(0, [&](universalModelDialog* d) {
    d->resize(640, 480);
    pump(50);
    const QStandardItemModel* fields = d->elementTree();
    const QModelIndexList hits =
        fields->match(fields->index(0, 0), Qt::UserRole, model->model.MakeCommonIndex(1, 100, 0, 0), -1,
                      Qt::MatchExactly | Qt::MatchRecursive);
    for (const QModelIndex& i : hits)
      if (i.parent().isValid()) click_item(d->treeView_gridFields, i, Qt::NoModifier);
    EXPECT_EQ(d->currentElement().data().toString().toStdString(), "Geopotential height [10gpm] @ Isobaric");
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    for (const char* level : {"850 hPa", "500 hPa", "250 hPa"}) {
      const QList<QListWidgetItem*> found = d->listWidget_levels->findItems(level, Qt::MatchExactly);
      EXPECT_EQ(found.size(), 1) << level;
      if (found.isEmpty()) continue;
      click_item(d->listWidget_levels, d->listWidget_levels->indexFromItem(found.front()), modifiers);
      modifiers = Qt::ControlModifier;
    }
    EXPECT_EQ(d->listWidget_levels->selectedItems().size(), 3);
    EXPECT_TRUE(d->pushButton_createLayer->isEnabled());
    d->pushButton_createLayer->click();
    pump(100);
    for (int r = 0; r < d->layerRows()->rowCount(); ++r)
      rows.push_back(d->layerRows()->item(r)->text().toStdString());
    shown_dialog = d->grab().toImage().convertToFormat(QImage::Format_RGB32);
    d->reject();
  });
  ASSERT_TRUE(opened) << "the model's options";

  ASSERT_EQ(model->sublayers.layers.size(), 4u);
  const std::vector<std::string> names = {"2011011012_120NCEP_850hPaHGT", "2011011012_120NCEP_500hPaHGT",
                                          "2011011012_120NCEP_250hPaHGT"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(model->sublayers.layers[i + 1].layer->name(), names[i]);
    EXPECT_EQ(model->sublayers.layers[i + 1].kind, LAYER_GRID);
    EXPECT_EQ(rows.at(i + 1), names[i]);
  }
  EXPECT_EQ(tree->model()->rowCount(tvtest::layer_row(tree, 0)), 4) << "the layer window lists them";
  EXPECT_EQ(manager->services().option_dialogs_running(), 0);

  EXPECT_TRUE(kControls.Matches(view_image(), "model_map"));
  EXPECT_TRUE(kControls.Matches(shown_dialog, "model_dialog"));
}

// Each layer kind's dialog opened on its layer, one setting changed with the
// dialog's widgets and OK pressed: the view shows the change.
TEST_F(LayerOptionsGL, ASettingChangedInEachDialogShowsOnTheMap) {
  open_window();
  window->viewGraphslayerManager();
  pump(100);
  const auto ok = [](QDialog* d) {
    d->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
  };
  const struct {
    const char* name;     // control image
    const char* fixture;  // under tests/fixtures
    QRectF area;          // the view; null for the layer's own
    std::function<bool()> change;
  } cases[] = {
      {"typhoon", "diamond_station/t7_track.txt", QRectF(114.0, 27.0, 20.0, -15.0),
       [&] {
         return with_options<typhoonOptionDialog>(0, [&](typhoonOptionDialog* d) {
           d->checkBox_showTrack->click();
           d->checkBox_showTyphoonNumber->click();
           ok(d);
         });
       }},
      {"cityforecast", "diamond_station/t8_two.txt", QRectF(106.0, 46.0, 24.0, -20.0),
       [&] {
         return with_options<cityforecastOptionDialog>(0, [&](cityforecastOptionDialog* d) {
           d->checkBox_showStationId->click();
           ok(d);
         });
       }},
      {"chart", "chart_layer/window_chart.txt", QRectF(93.0, 46.5, 44.0, -27.0),
       [&] {
         return with_options<synopticChartDialog>(0, [&](synopticChartDialog* d) {
           d->comboBox_windSize->setCurrentIndex(4);  // "3"
           d->comboBox_textSize->setCurrentIndex(1);  // "Large"
           d->lineEdit_lineWidth->setText("4");
           ok(d);
         });
       }},
      {"shapes", "shapes/polygons.shp", QRectF(-15.0, 36.0, 60.0, -42.0),
       [&] {
         return with_options<EsriShapeDialog>(0, [&](EsriShapeDialog* d) {
           d->checkBox_fillPolygons->click();
           d->lineEdit_lineWidth->setText("3");
           ok(d);
         });
       }},
      // Last: the image takes the view to its own projection.
      {"gpf", "gpf/layer_lambert.gpf", QRectF(),
       [&] {
         return with_options<nephogramOptionDialog>(0, [&](nephogramOptionDialog* d) {
           d->comboBox_shownChannel->setCurrentIndex(1);
           d->radioButton_palRadar->click();
           const QList<QListWidgetItem*> r3 = d->listWidget_paletteList->findItems("R-03", Qt::MatchExactly);
           EXPECT_EQ(r3.size(), 1);
           if (!r3.isEmpty())
             click_item(d->listWidget_paletteList, d->listWidget_paletteList->indexFromItem(r3.front()),
                        Qt::NoModifier);
           ok(d);
         });
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The layers' lists and textures go with the view's context current,
    // which the view's zoom also needs.
    window->view()->makeCurrent();
    while (!gl_man.layers.empty()) gl_man.remove_layer(0, false);
    {
      tvtest::StderrCapture quiet;  // the readers' notes
      ASSERT_TRUE(window->fileOpen(tvtest::fixture(c.fixture).c_str()));
    }
    ASSERT_EQ(gl_man.layers.size(), 1u);
    if (!c.area.isNull()) window->view()->setZoomArea(c.area);
    pump(100);
    ASSERT_TRUE(c.change()) << "the layer's options opened";
    EXPECT_EQ(window->layerManager()->services().option_dialogs_running(), 0);
    EXPECT_TRUE(kControls.Matches(view_image(), c.name));
  }
}

}  // namespace
