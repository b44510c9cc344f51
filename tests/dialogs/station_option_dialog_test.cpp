// The station plot options dialog on a real station-value layer (a lattice
// of 30 stations): the element page from the record and back, the layer's
// contour of element 1 wherever it stands in the list, contours added and
// analysed again by the write-back rule.
#include "dialogs/station_option_dialog.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <memory>
#include <string>

#include "data/diamond_station.h"
#include "dialogs/contour_dialog.h"
#include "layers/graphics_layer_manager.h"
#include "layers/layer_kinds.h"
#include "tests/dialogs/dialog_test_env.h"
#include "tests/support/test_env.h"

namespace {

using Station = tvtest::Counting<mGraphicLayerStation>;

// Every test works on a layer that notes in "computed" which elements were analysed; forget()
// empties that record, so a test can look at one press alone. The oa and ia members are the
// settings each dialog is opened with besides the layer, and the view counts the repaints asked
// for.
class StationDialog : public tvtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    tavrix_data3 d;
    // A fatal failure here makes the test framework skip the test body, so no test runs without a
    // layer.
    ASSERT_EQ(read_datatype3(tvtest::fixture("diamond_station/t3_lattice.txt").c_str(), d), 0);
    layer = std::make_unique<Station>("t3_lattice.txt", d);
    layer->view = &view;
    // As the station defaults: levels filled from the data.
    oa = {96, 124, 21, 41, 0.5, 1, 0, false};
    // The first and last level stay at the zero that ia{} gave them, and equal ends leave the
    // levels to the data.
    ia.use_triplet = true;
    ia.value_interval = 10;
  }
  // Each call builds a new dialog that reads the layer as it now is. Several tests rely on this,
  // since an open dialog goes on with its own working copies.
  std::unique_ptr<stationOptionDialog> open() {
    return tvtest::open_plot_dialog<stationOptionDialog>(layer.get(), oa, ia, &view);
  }
  static void click(stationOptionDialog& d, QDialogButtonBox::StandardButton b) {
    d.buttonBox->button(b)->click();
  }

  std::unique_ptr<Station> layer;
  obj_analysis_param oa;
  isoline_analysis_param ia{};
  tvtest::ViewRecord view;
};

TEST_F(StationDialog, ElementPageShowsTheRecordAndWritesItBack) {
  // A reference, so that the checks after Apply see the layer's own record and not a copy from
  // before.
  tagGraphicLayerStationParam& p = layer->param;
  p.element_mask = STATION_VALUE | STATION_DOT;
  p.class_colors = false;
  p.value_color = 0xff336699u;
  // A field the page does not show, marked here to prove that Apply leaves it alone.
  p.reserved[3] = 7;
  p.threshold_on = true;
  p.threshold_above = false;
  // Shown to three decimals, this becomes 0.123 on the page, and the page's text is what Apply
  // stores further down, although nobody edits the field.
  p.threshold = 0.1234;
  p.decimals = 2;
  auto d = open();
  EXPECT_EQ(d->windowTitle(), "Station Plot Options");
  EXPECT_EQ(d->tabWidget_optionCategary->tabText(0), "Element Display");
  EXPECT_EQ(d->tabWidget_optionCategary->tabText(1), "Contour");
  EXPECT_TRUE(d->checkBox_showHeight->isChecked());
  EXPECT_FALSE(d->checkBox_showStationId->isChecked());
  EXPECT_TRUE(d->checkBox_showStation->isChecked());
  EXPECT_TRUE(d->radioButton_heightSingleColor->isChecked());
  EXPECT_TRUE(d->pushButton_heightColor->isEnabled());
  EXPECT_EQ(d->pushButton_heightColor->palette().color(QPalette::Button), QColor(0x33, 0x66, 0x99));
  EXPECT_TRUE(d->pushButton_heightColorbar->isFlat());
  EXPECT_TRUE(d->radioButton_thresholdLess->isChecked());
  EXPECT_TRUE(d->lineEdit_heightThreshold->isEnabled());
  EXPECT_EQ(d->lineEdit_heightThreshold->text(), "0.123");
  EXPECT_EQ(d->lineEdit_decimalCount->text(), "2");

  // The single colour matters only while all values share it, so its button follows the radio pair
  // in both directions.
  d->radioButton_heightMultiColor->click();
  EXPECT_FALSE(d->pushButton_heightColor->isEnabled());
  d->radioButton_heightSingleColor->click();
  EXPECT_TRUE(d->pushButton_heightColor->isEnabled());
  EXPECT_TRUE(d->radioButton_thresholdLess->isChecked());  // the two pairs are apart
  d->radioButton_heightMultiColor->click();
  // The box was ticked by the record, so this click clears it and disables the fields beside it.
  // Apply still stores what those disabled fields hold.
  d->checkBox_heightThreshold->click();
  EXPECT_FALSE(d->lineEdit_heightThreshold->isEnabled());
  EXPECT_FALSE(d->radioButton_thresholdLargerthan->isEnabled());
  d->checkBox_showStationId->click();
  click(*d, QDialogButtonBox::Apply);
  EXPECT_EQ(p.element_mask, unsigned(STATION_VALUE | STATION_NUMBER | STATION_DOT));
  EXPECT_TRUE(p.class_colors);
  EXPECT_FALSE(p.threshold_on);
  EXPECT_FALSE(p.threshold_above);
  EXPECT_EQ(p.threshold, 0.123);
  EXPECT_EQ(p.reserved[3], 7);
  EXPECT_EQ(view.repaints, 1);
  EXPECT_EQ(layer->contour_count, 0);  // "Show Contour" unchecked: none added

  // Text without a number gives 0. The count of decimals is kept within 0 to 10: "15" is stored as
  // 10 and "-1" as 0. Text after a number, as in "-2.5 K", is ignored.
  const struct {
    const char* threshold;
    double stored;
    const char* decimals;
    int decimals_stored;
  } fields[] = {
      {"0.0005", 0.0005, "3", 3}, {"abc", 0, "15", 10}, {"-2.5 K", -2.5, "-1", 0}, {"7", 7, "x", 0}};
  for (const auto& f : fields) {
    SCOPED_TRACE(f.threshold);
    d->lineEdit_heightThreshold->setText(f.threshold);
    d->lineEdit_decimalCount->setText(f.decimals);
    click(*d, QDialogButtonBox::Apply);
    EXPECT_EQ(p.threshold, f.stored);
    EXPECT_EQ(p.decimals, f.decimals_stored);
    // The page must agree with the stored count after Apply, so a typed 15 has to read 10. For "x"
    // the conversion gives 0 whether or not the text was replaced.
    EXPECT_EQ(d->lineEdit_decimalCount->text().toInt(), f.decimals_stored);
  }
  auto again = open();
  EXPECT_EQ(again->lineEdit_heightThreshold->text(), "7");
}

// A threshold beyond the numbers would go into the crash-recovery session as
// a word its reader stops at, so that no layer came back after a crash: it
// is refused, and nothing is written.
TEST_F(StationDialog, AThresholdBeyondTheNumbersIsRefused) {
  layer->param.threshold = 5;
  // The first two overflow a double to infinity; the others name a value that is not finite
  // outright.
  for (const char* text : {"1e999", "-1e999", "inf", "nan"}) {
    SCOPED_TRACE(text);
    auto d = open();
    d->show();
    d->lineEdit_heightThreshold->setText(text);
    // A valid edit beside the bad one: its bit must stay clear as well, which shows that the
    // refusal comes before the first write.
    d->checkBox_showStationId->click();
    for (auto button : {QDialogButtonBox::Apply, QDialogButtonBox::Ok})
      EXPECT_TRUE(tvtest::Refuses(*d, button));
    EXPECT_EQ(layer->param.threshold, 5);
    EXPECT_FALSE(layer->param.element_mask & STATION_NUMBER);
    EXPECT_EQ(view.repaints, 0);
  }
}

TEST_F(StationDialog, ShowContourAddsElementOneAndAnalysisChangesAnalyseAgain) {
  auto d = open();
  EXPECT_FALSE(d->checkBox_showContour->isChecked());
  EXPECT_EQ(d->comboBox_oaAlgorithm->currentText(), "Cressman");
  d->checkBox_showContour->click();
  // Shading is switched on without choosing a scheme. The contour dialog then offers "Rainbow",
  // and the layer ends up with scheme 1.
  d->checkBox_shadeIsoline->click();
  QString scheme;
  {
    // The sub-dialog is only read and then rejected, so the shading found on the layer afterwards
    // comes from this page.
    tvtest::OnEachWindow<contourDialog> sub([&](contourDialog* c) {
      scheme = c->comboBox_shadeScheme->currentText();
      c->reject();
    });
    d->pushButton_moreContourOptions->click();
  }
  EXPECT_EQ(scheme, "Rainbow");
  click(*d, QDialogButtonBox::Apply);
  EXPECT_EQ(layer->computed, std::vector<int>{1});
  EXPECT_EQ(layer->param.element_mask & STATION_CONTOUR, unsigned(STATION_CONTOUR));
  ASSERT_NE(layer->get_contour_param(1), nullptr);
  EXPECT_EQ(layer->get_contour_param(1)->shade, 1);

  // Not refreshed from the layer: the analysis filled in the levels and the
  // area, so the next Apply finds them different and analyses again.
  layer->forget();
  click(*d, QDialogButtonBox::Apply);
  EXPECT_EQ(layer->computed, std::vector<int>{1});

  // Reopening takes the levels and area the analysis filled in, so the settings now compare equal
  // and the line width alone changes the display without a new analysis.
  auto again = open();
  EXPECT_TRUE(again->checkBox_showContour->isChecked());
  layer->forget();
  again->lineEdit_lineWidth->setText("4");
  click(*again, QDialogButtonBox::Apply);
  EXPECT_TRUE(layer->computed.empty());
  EXPECT_EQ(layer->get_contour_param(1)->line_width, 4);
  // The algorithm is an analysis setting, so this one edit is enough to have element 1 analysed
  // again.
  again->comboBox_oaAlgorithm->setCurrentText("Barnes");
  click(*again, QDialogButtonBox::Ok);
  EXPECT_EQ(layer->computed, std::vector<int>{1});
  EXPECT_EQ(layer->get_oa_param(1)->algorithm, 2);
}

// The working copies are not refreshed after Apply, so an area without a
// station is tried, and said to draw nothing, at every press.
TEST_F(StationDialog, AnAnalysisThatDrawsNothingIsSaidAndTheLayerKeepsItsContour) {
  // The contour is made on the layer directly, without the dialog. That call is noted in
  // "computed" too, which is why forget() follows before the dialog is used.
  ASSERT_TRUE(layer->ComputeIsoline(1, oa, ia));
  layer->param.element_mask |= STATION_CONTOUR;
  // Kept to compare addresses: the same pointer after a failed analysis means that the old drawing
  // was not replaced.
  const mGraphicContour* drawn = layer->get_contour(1);
  layer->forget();
  auto d = open();
  d->show();
  // The new area lies well away from the 96 to 124 by 21 to 41 degrees of the fixture, so the
  // analysis finds nothing to draw.
  tvtest::type_analysis_area(d->pushButton_moreOaOptions, "0", "10", "0", "10");
  for (int press = 0; press < 2; ++press) {
    // A new catcher for each press, so that the single warning expected belongs to that press.
    tvtest::WarningCatcher warnings;
    click(*d, QDialogButtonBox::Apply);
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_NE(warnings.texts[0].find("No isolines could be drawn"), std::string::npos) << warnings.texts[0];
    EXPECT_EQ(layer->get_contour(1), drawn);
    // The layer must keep the settings of the contour it still draws: the end is 124, not the 10
    // typed in.
    EXPECT_EQ(layer->get_oa_param(1)->lon_end, 124);
  }
  EXPECT_EQ(layer->computed, (std::vector<int>{1, 1}));
  EXPECT_TRUE(d->isVisible());
}

// The contour, hidden when the session was written, comes back unbuilt;
// showing it again analyses it.
TEST_F(StationDialog, AContourHiddenInASessionIsDrawnWhenShownAgain) {
  tavrix_data3 d;
  const std::string path = tvtest::fixture("diamond_station/t3_lattice.txt");
  ASSERT_EQ(read_datatype3(path.c_str(), d), 0);
  auto* station = new mGraphicLayerStation(path, d);
  ASSERT_TRUE(station->ComputeIsoline(1, oa, ia));
  // Only the bit is cleared. The contour's record stays in the list, so the restored layer still
  // counts one contour.
  station->param.element_mask &= ~unsigned(STATION_CONTOUR);
  graphicsLayerManager restored;
  auto* back = tvtest::through_session(LAYER_STATION, station, restored);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->contour_count, 1);

  auto dialog = tvtest::open_plot_dialog<stationOptionDialog>(back, oa, ia, &view);
  EXPECT_FALSE(dialog->checkBox_showContour->isChecked());
  // No setting is edited, so it is the missing drawing that calls for the analysis.
  dialog->checkBox_showContour->click();
  click(*dialog, QDialogButtonBox::Ok);
  EXPECT_TRUE(back->param.element_mask & STATION_CONTOUR);
  EXPECT_NE(back->get_contour(1), nullptr);
}

TEST_F(StationDialog, WorksOnTheContourOfElementOneWhereverItStands) {
  // Element 5 is analysed first, so element 1 stands second in the list. A dialog that took the
  // first entry would show width 3 here and write to the wrong contour.
  ASSERT_TRUE(layer->ComputeIsoline(5, oa, ia));
  ASSERT_TRUE(layer->ComputeIsoline(1, oa, ia));
  layer->get_contour_param(5)->line_width = 3;
  layer->get_contour_param(1)->line_width = 7;
  layer->param.element_mask |= STATION_CONTOUR;
  layer->forget();
  auto d = open();
  EXPECT_TRUE(d->checkBox_showContour->isChecked());
  EXPECT_EQ(d->lineEdit_lineWidth->text(), "7");
  d->lineEdit_lineWidth->setText("1");
  click(*d, QDialogButtonBox::Ok);
  EXPECT_EQ(layer->get_contour_param(1)->line_width, 1);
  EXPECT_EQ(layer->get_contour_param(5)->line_width, 3);
  // Width is display only, so neither contour may be analysed.
  EXPECT_TRUE(layer->computed.empty());
  EXPECT_EQ(layer->contour_count, 2);
}

}  // namespace
