// The layer manager window on the real main window, on an X display (run
// under xvfb-run): three files opened, one hidden with its check box, one
// deleted and one reloaded with the window's buttons, then the map and the
// window's list compared with control images in layer_manager/; the
// sounding window and the chart auto-save timer as the window drives them;
// and the chart being edited kept by its whole path, however long.
//
// A pixel counts as different when a channel differs by more than 48; at
// most 1.5 % of the pixels may differ (text, line and widget rasterisation
// vary between Mesa versions and font builds).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAction>
#include <QImage>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <filesystem>
#include <iterator>
#include <string>
#include <type_traits>

#include "app/app_globals.h"
#include "app/gl_widget.h"
#include "data/diamond_chart.h"
#include "dialogs/contour_dialog.h"
#include "dialogs/graphlayer_dialog.h"
#include "dialogs/station_option_dialog.h"
#include "dialogs/surface_option_dialog.h"
#include "dialogs/upperair_option_dialog.h"
#include "layers/layer_kinds.h"
#include "layers/mgraphic_layer_contour.h"
#include "layers/mgraphic_layer_tlogp.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "sounding/sounding_window.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/dialogs/dialog_test_env.h"
#include "tests/support/dialogs/layer_tree.h"
#include "tests/support/render/gl_harness.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::pump;

const tvtest::ControlSuite kControls{"layer_manager", 48, 0.015};

class LayerManagerGL : public tvtest::MainWindowTest {};

TEST_F(LayerManagerGL, HideDeleteAndReloadThroughTheWindow) {
  open_window();
  GraphlayerDialog* manager = window->layerManager();
  EXPECT_FALSE(manager->windowIcon().pixmap(32, 32).isNull()) << "the window shows the command's image";
  window->viewGraphslayerManager();
  manager->resize(466, 303);
  pump(100);
  // Eastern China and the sea east of it.
  window->view()->setZoomArea(QRectF(100.0, 40.0, 32.0, -24.0));

  const std::string grid = tvtest::fixture("grid_layer/bump.txt");
  for (const char* f :
       {"grid_layer/bump.txt", "diamond_station/t1_lattice.txt", "diamond_station/t7_track.txt"})
    ASSERT_TRUE(window->fileOpen(tvtest::fixture(f).c_str())) << f;
  pump(100);
  QTreeView* tree = manager->treeView_graphicsLayers;
  ASSERT_EQ(tree->model()->rowCount(), 3);

  // Hide the surface reports with the check box.
  tvtest::click_layer_row(tree, tvtest::layer_row(tree, 1 << 16), true);
  EXPECT_FALSE(gl_man.layers[1].visible);

  // Delete the typhoon track: its row selected, then the button.
  tvtest::click_layer_row(tree, tvtest::layer_row(tree, 2 << 16), false);
  manager->pushButton_Graphlayer_Delete->click();
  ASSERT_EQ(gl_man.layers.size(), 2u);
  ASSERT_EQ(tree->model()->rowCount(), 2);

  // Reload the grid: a new layer from the file, with the contours of the old.
  mGraphicLayer* before = gl_man.layers[0].layer;
  tvtest::click_layer_row(tree, tvtest::layer_row(tree, 0), false);
  manager->pushButton_Graphlayer_Reload->click();
  ASSERT_EQ(gl_man.layers.size(), 2u);
  EXPECT_NE(gl_man.layers[0].layer, before);
  EXPECT_EQ(gl_man.get_layer_filename(0), grid);
  auto* contours = dynamic_cast<mGraphicLayerContour*>(gl_man.layers[0].layer);
  ASSERT_NE(contours, nullptr);
  EXPECT_FALSE(contours->contours.empty());
  EXPECT_EQ(gl_man.current_index, 0);
  EXPECT_FALSE(gl_man.layers[1].visible) << "the hidden layer stays hidden";
  EXPECT_TRUE(tree->selectionModel()->isSelected(tvtest::layer_row(tree, 0))) << "its row stays selected";

  window->view()->update();
  pump(300);
  const QImage map = window->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  const int w = window->view()->width(), h = window->view()->height();
  EXPECT_TRUE(
      kControls.Matches(map.scaled(w / 2, h / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), "map"));
  EXPECT_TRUE(kControls.Matches(manager->grab().toImage().convertToFormat(QImage::Format_RGB32), "list"));
}

// A reload that fails says why, in the reader's words, and leaves the layer.
// The option dialogs edit their layer in place, through the layer itself:
// while one runs, the layer manager window's buttons cannot be reached, so
// its layer cannot be deleted or reloaded under it. The clicks go through
// the window system, as the forecaster's do; the same click with no dialog
// open deletes.
TEST_F(LayerManagerGL, ItsButtonsCannotReachALayerWhoseOptionsAreOpen) {
  open_window();
  GraphlayerDialog* manager = window->layerManager();
  window->viewGraphslayerManager();
  pump(100);
  for (const char* f : {"diamond_station/t1_lattice.txt", "diamond_station/t2_lattice.txt",
                        "diamond_station/t3_lattice.txt", "grid_layer/bump.txt"}) {
    tvtest::StderrCapture quiet;  // the readers' notes
    ASSERT_TRUE(window->fileOpen(tvtest::fixture(f).c_str())) << f;
  }
  pump(100);
  QTreeView* tree = manager->treeView_graphicsLayers;
  const auto click_window = [&](QPushButton* button) {
    QTest::mouseClick(manager->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      button->mapTo(manager, button->rect().center()));
    pump(50);
  };
  const auto only_row = [&](int layer) {
    gl_man.deselect_all_layers();
    manager->updateGraphicsLayers();
    tvtest::click_layer_row(tree, tvtest::layer_row(tree, layer << 16), false);
  };
  // Each dialog, moved off the window, is answered with OK once the
  // clicks have been sent.
  const auto answer = [&](QDialog* d, int layer, mGraphicLayer* edited) {
    d->move(0, 0);
    pump(100);
    click_window(manager->pushButton_Graphlayer_Delete);
    click_window(manager->pushButton_Graphlayer_Reload);
    EXPECT_EQ(gl_man.layers.size(), 4u);
    EXPECT_EQ(gl_man.layers[layer].layer, edited) << "the layer was replaced under its dialog";
    d->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
  };
  const auto with_dialog = [&](int layer, auto* type) {
    using D = std::remove_pointer_t<decltype(type)>;
    only_row(layer);
    mGraphicLayer* edited = gl_man.layers[layer].layer;
    int opened = 0;
    tvtest::OnEachWindow<D> watch([&](D* d) {
      if (opened++ == 0) answer(d, layer, edited);
    });
    tvtest::StderrCapture quiet;  // the analyses' notes
    manager->pushButton_Graphlayer_Properties->click();
    EXPECT_EQ(opened, 1) << D::staticMetaObject.className();
  };
  with_dialog(0, static_cast<surfaceOptionDialog*>(nullptr));
  with_dialog(1, static_cast<upperairOptionDialog*>(nullptr));
  with_dialog(2, static_cast<stationOptionDialog*>(nullptr));
  with_dialog(3, static_cast<contourDialog*>(nullptr));
  ASSERT_EQ(gl_man.layers.size(), 4u);

  only_row(3);
  click_window(manager->pushButton_Graphlayer_Delete);
  EXPECT_EQ(gl_man.layers.size(), 3u) << "the clicks reach the window when no dialog runs";
}

TEST_F(LayerManagerGL, AFailedReloadSaysTheReadersReason) {
  open_window();
  GraphlayerDialog* manager = window->layerManager();
  window->viewGraphslayerManager();
  pump(100);
  tvtest::TempDir dir;
  const std::string grid = dir.file("grid.txt");
  ASSERT_TRUE(tvtest::write_file(grid, tvtest::read_file(tvtest::fixture("grid_layer/bump.txt"))));
  ASSERT_TRUE(window->fileOpen(grid.c_str()));
  mGraphicLayer* before = gl_man.layers[0].layer;
  // The file is cut short since it was opened.
  ASSERT_TRUE(tvtest::write_file(grid, tvtest::read_file(tvtest::fixture("diamond4/truncated.txt"))));
  QTreeView* tree = manager->treeView_graphicsLayers;
  tvtest::click_layer_row(tree, tvtest::layer_row(tree, 0), false);
  manager->pushButton_Graphlayer_Reload->click();
  EXPECT_EQ(gl_man.layers[0].layer, before);
  const QString said = window->statusBar()->currentMessage();
  EXPECT_TRUE(said.contains(QString::fromStdString(grid) + " was not read again")) << said.toStdString();
  EXPECT_TRUE(said.contains("value 9 of 20: the file ends at byte 128 where a number was expected"))
      << said.toStdString();
}

// Reload of a file of each kind that was cut short, emptied or deleted since
// it was opened: the layer stays with its sub-layers, so do the other layer
// and the drawing layer, and the status bar names the file.
TEST_F(LayerManagerGL, ReloadOfADamagedFileKeepsEveryLayer) {
  struct Case {
    const char* fixture;
    const char* name;
    int kind;
  };
  const Case files[] = {{"diamond11/northward.txt", "wind.txt", LAYER_STREAM},
                        {"diamond_station/t7_track.txt", "track.txt", LAYER_TYPHOON},
                        {"grib2/multi_field.grib2", "model.grib2", LAYER_GRIB2},
                        {"diamond14/full.txt", "chart.txt", LAYER_SYNOPTIC_CHART},
                        {"diamond5/two_stations.txt", "sounding.txt", LAYER_TLOGP}};
  enum Damage { kCut, kEmptied, kDeleted };
  open_window();
  GraphlayerDialog* manager = window->layerManager();
  window->viewGraphslayerManager();
  pump(100);
  QTreeView* tree = manager->treeView_graphicsLayers;
  for (const Case& c : files)
    for (Damage damage : {kCut, kEmptied, kDeleted}) {
      SCOPED_TRACE(std::string(c.fixture) + " damage " + std::to_string(damage));
      tvtest::TempDir dir;
      const std::string path = dir.file(c.name);
      const std::string whole = tvtest::read_file(tvtest::fixture(c.fixture));
      ASSERT_TRUE(tvtest::write_file(path, whole));
      ASSERT_TRUE(window->fileOpen(tvtest::fixture("grid_layer/bump.txt").c_str()));
      {
        tvtest::StderrCapture quiet;
        ASSERT_TRUE(window->fileOpen(path.c_str()));
      }
      pump(50);
      ASSERT_EQ(gl_man.layers.size(), 2u);
      mGraphicLayer* grid = gl_man.layers[0].layer;
      const int drawing = gl_man.drawing_index;
      mGraphicLayer* before = gl_man.layers[1].layer;
      const int kind = gl_man.layers[1].kind;
      ASSERT_EQ(kind, c.kind);
      const std::size_t subs = gl_man.nested(1) ? gl_man.nested(1)->layers.size() : 0;
      if (damage == kDeleted)
        std::filesystem::remove(path);
      else
        ASSERT_TRUE(
            tvtest::write_file(path, damage == kCut ? whole.substr(0, whole.size() / 2) : std::string()));
      tvtest::click_layer_row(tree, tvtest::layer_row(tree, 1 << 16), false);
      {
        tvtest::StderrCapture quiet;
        manager->pushButton_Graphlayer_Reload->click();
      }
      pump(20);
      ASSERT_EQ(gl_man.layers.size(), 2u);
      EXPECT_EQ(gl_man.layers[0].layer, grid);
      EXPECT_EQ(gl_man.layers[1].kind, kind);
      const std::size_t subs_now = gl_man.nested(1) ? gl_man.nested(1)->layers.size() : 0;
      // A file cut short may still hold what the layer shows; then it is read again.
      if (damage != kCut || gl_man.layers[1].layer == before) {
        EXPECT_EQ(gl_man.layers[1].layer, before);
        EXPECT_EQ(subs_now, subs);
        const QString said = window->statusBar()->currentMessage();
        EXPECT_TRUE(said.contains(QString::fromStdString(path))) << said.toStdString();
        EXPECT_TRUE(said.contains("the layer is left as it was")) << said.toStdString();
      }
      EXPECT_EQ(gl_man.drawing_index, drawing);
      EXPECT_EQ(tree->model()->rowCount(), 2);
      gl_man.remove_layer(1, false);
      gl_man.remove_layer(0, false);
      manager->updateGraphicsLayers();
    }
}

// The window's services on the real main window: the sounding window follows
// its layer's check box and goes with its layer, and deleting the last chart
// stops the chart auto-save timer.
TEST_F(LayerManagerGL, SoundingWindowAndChartAutoSaveFollowTheWindow) {
  open_window();
  GraphlayerDialog* manager = window->layerManager();
  window->viewGraphslayerManager();
  pump(100);
  QTreeView* tree = manager->treeView_graphicsLayers;
  {
    tvtest::StderrCapture quiet;  // the chart file holds a line code of no symbol
    ASSERT_TRUE(window->fileOpen(tvtest::fixture("diamond14/full.txt").c_str()));
  }
  ASSERT_TRUE(window->fileOpen(tvtest::fixture("diamond5/two_stations.txt").c_str()));
  pump(100);
  SoundingWindow* sounding = window->soundingWindow();
  ASSERT_NE(sounding, nullptr);
  ASSERT_TRUE(sounding->isVisible());

  tvtest::click_layer_row(tree, tvtest::layer_row(tree, 1 << 16), true);
  EXPECT_FALSE(gl_man.layers[1].visible);
  EXPECT_FALSE(sounding->isVisible()) << "hidden with the layer whose diagram it shows";
  tvtest::click_layer_row(tree, tvtest::layer_row(tree, 1 << 16), true);
  EXPECT_TRUE(sounding->isVisible());
  const auto* layer = dynamic_cast<mGraphicLayerTlogp*>(gl_man.layers[1].layer);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(sounding->tlogpGraphics(), layer->get_tlogp_graphics());

  QTimer* autosave = nullptr;
  for (QTimer* t : window->findChildren<QTimer*>())
    if (t->interval() == 300000) autosave = t;
  ASSERT_NE(autosave, nullptr);
  autosave->start();
  tvtest::click_layer_row(tree, tvtest::layer_row(tree, 1 << 16), false);
  manager->pushButton_Graphlayer_Delete->click();
  EXPECT_EQ(sounding->tlogpGraphics(), nullptr);
  EXPECT_FALSE(sounding->isVisible());
  EXPECT_TRUE(autosave->isActive()) << "the chart is left";
  tvtest::click_layer_row(tree, tvtest::layer_row(tree, 0), false);
  manager->pushButton_Graphlayer_Delete->click();
  EXPECT_TRUE(gl_man.layers.empty());
  EXPECT_FALSE(autosave->isActive());
}

// Reload on a chart whose edits are not saved leaves the chart, and the
// status bar says why: the file itself reads, the edits would go.
TEST_F(LayerManagerGL, ReloadRefusedForEditsSaysSo) {
  open_window();
  GraphlayerDialog* manager = window->layerManager();
  window->viewGraphslayerManager();
  pump(100);
  {
    tvtest::StderrCapture quiet;  // the chart file holds a line code of no symbol
    ASSERT_TRUE(window->fileOpen(tvtest::fixture("diamond14/full.txt").c_str()));
  }
  pump(50);
  auto* chart = dynamic_cast<mGraphicSynopticChart*>(gl_man.layers[0].layer);
  ASSERT_NE(chart, nullptr);
  chart->mark_modified();
  QTreeView* tree = manager->treeView_graphicsLayers;
  tvtest::click_layer_row(tree, tvtest::layer_row(tree, 0), false);
  {
    tvtest::StderrCapture quiet;  // the loader's own line
    manager->pushButton_Graphlayer_Reload->click();
  }
  EXPECT_EQ(gl_man.layers[0].layer, chart);
  const QString status = window->statusBar()->currentMessage();
  EXPECT_TRUE(status.contains("has edits that are not saved")) << status.toStdString();
  EXPECT_FALSE(status.contains("could not be read")) << status.toStdString();
}

// A chart whose path is longer than any fixed name buffer stays the chart
// being edited by its whole path, through an action in the window: Save
// writes its own file, never a cut-off name beside it.
TEST_F(LayerManagerGL, ChartAtALongPathIsSavedToItsOwnFile) {
  open_window();
  GraphlayerDialog* manager = window->layerManager();
  window->viewGraphslayerManager();
  pump(100);
  tvtest::TempDir dir;
  const std::string folder = dir.file(std::string(200, 'd'));
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string chart = folder + "/" + std::string(150, 'c') + ".txt";
  ASSERT_GT(chart.size(), 350u);
  ASSERT_TRUE(tvtest::write_file(chart, tvtest::read_file(tvtest::fixture("diamond14/full.txt"))));
  {
    tvtest::StderrCapture quiet;  // the chart file holds a line code of no symbol
    ASSERT_TRUE(window->fileOpen(chart.c_str()));
  }
  EXPECT_EQ(editFilename, chart);
  ASSERT_TRUE(window->fileOpen(tvtest::fixture("grid_layer/bump.txt").c_str()));
  pump(50);

  // Deleting the grid in the window names the chart being edited again.
  editFilename.clear();
  QTreeView* tree = manager->treeView_graphicsLayers;
  tvtest::click_layer_row(tree, tvtest::layer_row(tree, 1 << 16), false);
  manager->pushButton_Graphlayer_Delete->click();
  ASSERT_EQ(gl_man.layers.size(), 1u);
  EXPECT_EQ(editFilename, chart);

  auto* drawn = dynamic_cast<mGraphicSynopticChart*>(gl_man.get_drawing_graphics());
  ASSERT_NE(drawn, nullptr);
  ASSERT_EQ(drawn->filename(), chart) << "Save would ask for a file";
  drawn->mark_modified();
  ASSERT_TRUE(tvtest::write_file(chart, "not a chart\n"));
  QAction* save = nullptr;
  for (QAction* a : window->findChildren<QAction*>())
    if (a->text() == QLatin1String("&Save")) save = a;
  ASSERT_NE(save, nullptr);
  save->trigger();
  EXPECT_FALSE(drawn->modified);
  tavrix_data14 saved;
  EXPECT_EQ(read_datatype14(chart.c_str(), saved), 0) << "the chart's own file written again";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()),
            1)
      << "nothing written beside it";
}

}  // namespace
