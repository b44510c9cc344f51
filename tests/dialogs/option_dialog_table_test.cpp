// The layer manager window without a display (offscreen platform) opening,
// from the one table, the option dialogs of the typhoon, city forecast,
// image, multichannel image, synoptic chart, model and shapefile kinds: one
// real layer of each kind read from its fixture, each row double-clicked as
// a forecaster does, the dialog that opens named, its form and the layer it
// edits checked, and the dialog counted as running while it runs.
//
// The recording toolkit comes before any Qt header: Qt's `emit` macro would
// rename one of its members.
#include "tests/support/render/projected_view.h"

#include "dialogs/graphlayer_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QTreeView>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/awx_reader.h"
#include "data/diamond_grid.h"
#include "data/gpf_reader.h"
#include "data/hdf4_reader.h"
#include "data/hdf5_reader.h"
#include "data/radar_mosaic.h"
#include "dialogs/nephogram_option_dialog.h"
#include "dialogs/option_dialog_table.h"
#include "dialogs/universal_model_dialog.h"
#include "layers/graphics_layer_manager.h"
#include "layers/layer_kinds.h"
#include "layers/mgraphic_layer_cityforecast.h"
#include "layers/mgraphic_layer_esri_shape.h"
#include "layers/mgraphic_layer_multichannel_nephogram_gpf.h"
#include "layers/mgraphic_layer_multichannel_nephogram_hdf.h"
#include "layers/mgraphic_layer_multichannel_nephogram_hdf5.h"
#include "layers/mgraphic_layer_nephogram_awx.h"
#include "layers/mgraphic_layer_nephogram_diamond.h"
#include "layers/mgraphic_layer_radar.h"
#include "layers/mgraphic_layer_typhoon.h"
#include "layers/mgraphic_layer_universal_model.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "tests/dialogs/dialog_test_env.h"
#include "tests/dialogs/linked_dialog_env.h"
#include "tests/layers/model_fixture.h"
#include "tests/support/dialogs/layer_tree.h"
#include "tests/support/test_env.h"

namespace {

constexpr int kSub = 65536;

template <typename Record>
Record read_or_fail(int (*read)(const char*, Record&), const char* fixture) {
  Record r{};
  EXPECT_EQ(read(tvtest::fixture(fixture).c_str(), r), 0) << fixture;
  return r;
}

class OptionDialogRows : public tvtest::ProjectedViewTest {
 protected:
  static void SetUpTestSuite() { tvtest::ensure_offscreen_application(); }
  void SetUp() override { open_view(tvtest::world_view); }
};

// A kind has a row only when its dialog opens: no row waits for a dialog.
TEST(OptionDialogTable, EveryRowHasItsOpener) {
  int rows = 0;
  for (int kind = -1; kind <= 1000; ++kind)
    if (const tagOptionDialogRow* row = find_option_dialog(kind)) {
      ++rows;
      EXPECT_NE(row->open, nullptr) << "kind " << kind;
    }
  EXPECT_EQ(rows, 19);
  // Each row of its own kind, keyed by a kind that has its row among the
  // layer kinds.
  std::set<int> kinds;
  for (const tagOptionDialogRow* row : option_dialog_kinds().rows()) {
    EXPECT_TRUE(kinds.insert(row->kind).second) << "kind " << row->kind << " has two rows";
    EXPECT_NE(find_layer_kind(row->kind), nullptr) << row->kind;
  }
}

TEST_F(OptionDialogRows, TheLayerManagerOpensEachKindsDialogOnTheRowsLayer) {
  auto owned = std::make_unique<tvtest::LinkedServices>();
  tvtest::LinkedServices& services = *owned;
  graphicsLayerManager& list = services.list;
  list.layout = &services.layout;
  services.layout.layers = &list;
  const UniversalModel model = tvtest::build_model(tvtest::default_elements());
  {
    tvtest::StderrCapture quiet;  // the readers' notes
    list.add_graphic_layer(LAYER_TYPHOON, new mGraphicLayerTyphoon("track.txt", tavrix_data7()));
    list.add_graphic_layer(LAYER_CITYFORECAST, new mGraphicLayerCityforecast("city.txt", tavrix_data8()));
    list.add_graphic_layer(LAYER_NEPHOGRAM_DIAMOND,
                           new mGraphicLayerNephogramDiamond(
                               "image.dat", read_or_fail(read_datatype13, "diamond13/layer_image.dat")));
    list.add_graphic_layer(
        LAYER_RADAR,
        new mGraphicLayerRadar("mosaic.bin", read_or_fail(read_radarmosaic, "radar/layer_mosaic.bin")));
    list.add_graphic_layer(LAYER_AWX, new mGraphicLayerNephogramAWX(
                                          "polar.awx", read_or_fail(read_awx, "awx/layer_polar_image.awx")));
    list.add_graphic_layer(LAYER_GPF, new mGraphicLayerMultichannelNephogramGPF(
                                          "eight.gpf", read_or_fail(read_gpf, "gpf/eight_channels.gpf")));
    list.add_graphic_layer(LAYER_HDF5, new mGraphicLayerMultichannelNephogramHDF5(
                                           "disk.h5", read_or_fail(read_hdf5, "hdf5/full_disk.h5")));
    list.add_graphic_layer(LAYER_HDF4, new mGraphicLayerMultichannelNephogramHDF(
                                           "swath.hdf", read_or_fail(read_hdf4, "hdf4/layer_swath.hdf")));
    list.add_graphic_layer(LAYER_SYNOPTIC_CHART, new mGraphicSynopticChart());
    for (int kind : {LAYER_NETCDF, LAYER_GRIB1, LAYER_GRIB2, LAYER_GRADS})
      list.add_graphic_layer(kind, new mGraphicLayerUniversalModel("model", model));
    list.add_graphic_layer(LAYER_ESRI_SHAPE,
                           new mGraphicLayerEsriShape(tvtest::fixture("shapes/polygons.shp")));
  }
  GraphlayerDialog window(nullptr, std::move(owned));
  window.updateGraphicsLayers();

  struct seen {
    std::string dialog;
    bool multichannel = false;    // the image dialog's form
    const void* edits = nullptr;  // the model dialog's sub-layer list
    int running = -1;
  } opened;
  int count = 0;
  tvtest::OnEachWindow<QDialog> forecaster([&](QDialog* d) {
    ++count;
    opened.dialog = d->metaObject()->className();
    if (auto* image = qobject_cast<nephogramOptionDialog*>(d))
      opened.multichannel = image->comboBox_shownChannel->isEnabled();
    if (auto* browser = qobject_cast<universalModelDialog*>(d)) opened.edits = &browser->subLayers();
    opened.running = services.option_dialogs_running();
    d->reject();
  });
  forecaster.except(&window);

  const struct {
    const char* dialog;
    bool multichannel;
  } rows[] = {
      {"typhoonOptionDialog", false},   {"cityforecastOptionDialog", false}, {"nephogramOptionDialog", false},
      {"nephogramOptionDialog", false}, {"nephogramOptionDialog", false},    {"nephogramOptionDialog", true},
      {"nephogramOptionDialog", true},  {"nephogramOptionDialog", true},     {"synopticChartDialog", false},
      {"universalModelDialog", false},  {"universalModelDialog", false},     {"universalModelDialog", false},
      {"universalModelDialog", false},  {"EsriShapeDialog", false},
  };
  ASSERT_EQ(list.layers.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(std::to_string(i) + " " + rows[i].dialog);
    opened = {};
    count = 0;
    const QModelIndex row = tvtest::layer_row(window.treeView_graphicsLayers, static_cast<int>(i) * kSub);
    ASSERT_TRUE(row.isValid());
    window.on_treeView_graphicsLayers_doubleClicked(row);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(opened.dialog, rows[i].dialog);
    EXPECT_EQ(opened.multichannel, rows[i].multichannel);
    EXPECT_EQ(opened.running, 1) << "no animation step while the dialog runs";
    if (opened.dialog == "universalModelDialog") {
      auto* shown = dynamic_cast<mGraphicLayerUniversalModel*>(list.layers[i].layer);
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(opened.edits, &shown->sublayers.layers) << "the row's own model";
    }
  }
  EXPECT_EQ(services.option_dialogs_running(), 0);
}

}  // namespace
