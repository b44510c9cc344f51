// The upper-air plot options dialog on a real upper-air layer (a lattice of
// 30 stations at 500 hPa): the element page from the record and back, the
// element of the first contour, the write-back, and the "More options..."
// dialogs starting from what the page shows.
#include "dialogs/upperair_option_dialog.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <memory>
#include <sstream>
#include <vector>

#include "data/diamond_station.h"
#include "dialogs/contour_dialog.h"
#include "dialogs/objective_analysis_dialog.h"
#include "layers/graphics_layer_manager.h"
#include "layers/layer_session.h"
#include "layers/mgraphic_layer_station.h"
#include "tests/dialogs/dialog_test_env.h"
#include "tests/support/test_env.h"

namespace {

using Upperair = tvtest::Counting<mGraphicLayerUpperair>;

// Drives the options dialog by its widgets and reads the results from the layer. A test sets the
// layer's record, open() builds a dialog on it, clicks change the page, and Apply or OK writes it
// back. The layer notes which elements it analysed and the view counts repaints, so needless work
// shows up too. The last two tests build layers of their own and depend on the contour colour
// counters, which are static and so shared by all tests in the process.
class UpperairDialog : public tvtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    tavrix_data2 d;
    ASSERT_EQ(read_datatype2(tvtest::fixture("diamond_station/t2_lattice.txt").c_str(), d), 0);
    layer = std::make_unique<Upperair>("t2_lattice.txt", d);
    layer->view = &view;
    oa = {96, 124, 21, 41, 1.0, 3, 1, true};
    ia.use_triplet = true;
    ia.value_interval = 4;
  }
  // Each call builds a new dialog, so the page shows the layer's record as it stands at that
  // moment; set the record first. The fixture keeps the layer.
  std::unique_ptr<upperairOptionDialog> open() {
    return tvtest::open_plot_dialog<upperairOptionDialog>(layer.get(), oa, ia, &view);
  }

  std::unique_ptr<Upperair> layer;
  obj_analysis_param oa;
  isoline_analysis_param ia{};
  tvtest::ViewRecord view;
};

TEST_F(UpperairDialog, ElementPageAndContoursGoBackIntoTheLayer) {
  layer->param.element_mask = UPPERAIR_HEIGHT | UPPERAIR_STATION_DOT | 64;
  layer->param.depression_color = 0xff112233u;
  auto d = open();
  EXPECT_EQ(d->windowTitle(), "Upperair Plot Options");
  // Rows 0 and 5 are the two named bits set above; 64 belongs to no row and ticks nothing.
  const bool want[] = {true, false, false, false, false, true};
  for (int row = 0; row < upperairOptionDialog::kElements; ++row)
    EXPECT_EQ(d->elementBox(row)->isChecked(), want[row]) << row;
  EXPECT_EQ(d->pushButton_dewpointColor->palette().color(QPalette::Button), QColor(0x11, 0x22, 0x33));
  EXPECT_EQ(d->comboBox_oaElement->currentText(), "Height");
  EXPECT_FALSE(d->checkBox_showContour->isChecked());

  // A click toggles: wind goes on, the station dot goes off and the contour goes on, while height
  // stays as read.
  d->checkBox_showWind->click();
  d->checkBox_showStation->click();
  d->checkBox_showContour->click();
  d->buttonBox->button(QDialogButtonBox::Apply)->click();
  EXPECT_EQ(layer->param.element_mask, unsigned(UPPERAIR_HEIGHT | UPPERAIR_WIND));  // bit 64 cleared
  // The mask has one bit per element number: height is 1, so 1 << 1 = 2.
  EXPECT_EQ(layer->param.contour_mask, 2u);
  EXPECT_EQ(layer->computed, std::vector<int>{mGraphicLayerUpperair::HEIGHT});
  EXPECT_EQ(view.repaints, 1);

  // Only the display changed: no new analysis; OK does not repaint.
  layer->forget();
  d->comboBox_lineStyle->setCurrentText("Dotted");
  d->buttonBox->button(QDialogButtonBox::Ok)->click();
  EXPECT_TRUE(layer->computed.empty());
  EXPECT_EQ(layer->get_contour_param(1)->dash, 2);
  // Still the one repaint from Apply.
  EXPECT_EQ(view.repaints, 1);
}

TEST_F(UpperairDialog, OpensOnTheElementOfTheFirstContour) {
  ASSERT_TRUE(layer->ComputeIsoline(mGraphicLayerUpperair::DEW_POINT, oa, ia));
  // With mask 0 the contour exists but is hidden. The page must still open on its element, so the
  // choice follows the contours held, while the mask (8 = 1 << 3) decides only the check box.
  for (unsigned mask : {0u, 8u}) {
    layer->param.contour_mask = mask;
    auto d = open();
    EXPECT_EQ(d->comboBox_oaElement->currentText(), "Dewpoint Temperature");
    EXPECT_EQ(d->checkBox_showContour->isChecked(), mask == 8);
  }
}

TEST_F(UpperairDialog, MoreOptionsStartFromWhatThePageShows) {
  auto d = open();
  d->comboBox_oaAlgorithm->setCurrentText("Barnes");
  d->lineEdit_lineWidth->setText("6");
  // Filled inside the callbacks and compared after them: if a dialog never opened, its string
  // stays empty and the comparison fails.
  QString algorithm, width;
  {
    // The watcher must exist before the click that opens the dialog, and the braces end it before
    // the next one is set up.
    tvtest::OnEachWindow<objectiveAnalysisDialog> sub([&](objectiveAnalysisDialog* a) {
      algorithm = a->comboBox_oaAlgorithm->currentText();
      a->reject();
    });
    d->pushButton_moreOaOptions->click();
  }
  {
    tvtest::OnEachWindow<contourDialog> sub([&](contourDialog* c) {
      width = c->lineEdit_lineWidth->text();
      c->reject();
    });
    d->pushButton_moreContourOptions->click();
  }
  EXPECT_EQ(algorithm, "Barnes");
  EXPECT_EQ(width, "6");
  // Cancelled there, the page keeps its edits.
  EXPECT_EQ(d->comboBox_oaAlgorithm->currentText(), "Barnes");
  EXPECT_EQ(d->lineEdit_lineWidth->text(), "6");
}

// After a crash restore the colour the page offers a new contour, and that
// contour takes, is none the restored contours already show.
TEST_F(UpperairDialog, ANewContourAfterARestoreTakesAColourNoRestoredContourShows) {
  // A contour left alive by an earlier test would hold a colour and upset the numbers below.
  ASSERT_EQ(mGraphicLayerContour::_contour_color_in_use, 0);
  std::stringstream session;
  {
    // Starts the colours at 0, whatever earlier tests used, so that the station contour takes
    // colour 0.
    mGraphicLayerContour::_contour_color_index = 0;
    graphicsLayerManager written;
    tavrix_data3 values;
    ASSERT_EQ(read_datatype3(tvtest::fixture("diamond_station/t3_lattice.txt").c_str(), values), 0);
    auto* station = new mGraphicLayerStation(tvtest::fixture("diamond_station/t3_lattice.txt"), values);
    ASSERT_TRUE(station->ComputeIsoline(1, oa, ia));
    ASSERT_EQ(station->get_contour_param(1)->color_index, 0);
    // The manager takes the layer over; leaving the block destroys both layers, and the count
    // checked after it is back at 0.
    written.add_graphic_layer(LAYER_STATION, station);
    tavrix_data2 heights;
    ASSERT_EQ(read_datatype2(tvtest::fixture("diamond_station/t2_lattice.txt").c_str(), heights), 0);
    written.add_graphic_layer(
        LAYER_UPPERAIR,
        new mGraphicLayerUpperair(tvtest::fixture("diamond_station/t2_lattice.txt"), heights));
    session << written;
  }
  ASSERT_EQ(mGraphicLayerContour::_contour_color_in_use, 0);
  mGraphicLayerContour::_contour_color_index = 0;  // as the next run starts
  graphicsLayerManager restored;
  restore_layer_session(session, restored, nullptr);
  ASSERT_EQ(restored.layers.size(), 2u);
  // Layers come back in the order they were added: station first, upper-air second.
  auto* upperair = dynamic_cast<mGraphicLayerUpperair*>(restored.layers[1].layer);
  ASSERT_NE(upperair, nullptr);

  // open() serves only the fixture's layer, so the dialog is built by hand on the restored one.
  auto d = std::make_unique<upperairOptionDialog>(upperair, &oa, &ia, nullptr);
  d->setHost(view.host());
  d->checkBox_showContour->click();
  d->buttonBox->button(QDialogButtonBox::Ok)->click();
  const tagGraphicContourParam* made = upperair->get_contour_param(mGraphicLayerUpperair::HEIGHT);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made->color_index, 0) << "the restored station contour's colour";
  // A negative index would pass the check above without being a colour from the table.
  EXPECT_GE(made->color_index, 0);
}

// A new contour takes a colour no other contour shows also after a layer
// holding one of the first colours has gone while later ones stay.
TEST_F(UpperairDialog, ANewContourAfterALayerWentTakesAColourNoOtherContourShows) {
  ASSERT_EQ(mGraphicLayerContour::_contour_color_in_use, 0);
  mGraphicLayerContour::_contour_color_index = 0;
  tavrix_data3 values;
  ASSERT_EQ(read_datatype3(tvtest::fixture("diamond_station/t3_lattice.txt").c_str(), values), 0);
  std::vector<std::unique_ptr<mGraphicLayerStation>> stations;
  // The three stations take colours 0, 1 and 2 in turn, one contour each.
  for (int i = 0; i < 3; ++i) {
    stations.push_back(std::make_unique<mGraphicLayerStation>("t3_lattice.txt", values));
    ASSERT_TRUE(stations.back()->ComputeIsoline(1, oa, ia));
    ASSERT_EQ(stations.back()->get_contour_param(1)->color_index, i);
  }
  stations.erase(stations.begin());  // gives colour 0 back

  tavrix_data2 heights;
  ASSERT_EQ(read_datatype2(tvtest::fixture("diamond_station/t2_lattice.txt").c_str(), heights), 0);
  // The colours of the two stations left. A choice by the number in use alone would give 2, which
  // is taken.
  std::vector<int> shown = {1, 2};
  std::vector<std::unique_ptr<mGraphicLayerUpperair>> upperairs;
  // The freed colour 0 can serve only one contour, so the second round must find another that is
  // also not 1 or 2.
  for (int made = 0; made < 2; ++made) {
    auto upperair = std::make_unique<mGraphicLayerUpperair>("t2_lattice.txt", heights);
    auto d = std::make_unique<upperairOptionDialog>(upperair.get(), &oa, &ia, nullptr);
    d->setHost(view.host());
    d->checkBox_showContour->click();
    d->buttonBox->button(QDialogButtonBox::Ok)->click();
    // The dialog holds a bare pointer to the layer, so it goes first.
    d.reset();
    const tagGraphicContourParam* p = upperair->get_contour_param(mGraphicLayerUpperair::HEIGHT);
    ASSERT_NE(p, nullptr);
    for (int other : shown) EXPECT_NE(p->color_index, other) << "contour " << made;
    shown.push_back(p->color_index);
    // Keeps the layer alive, so its colour stays in use during the next round.
    upperairs.push_back(std::move(upperair));
  }
}

}  // namespace
