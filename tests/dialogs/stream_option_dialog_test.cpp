// The stream options dialog on a real wind-grid layer (a vortex on an 11 x 11
// grid): the streamline page from the record and back, retracing only when
// the density changed, the refused grid skip, and the contours of the
// derived fields by the write-back rule.
#include "dialogs/stream_option_dialog.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <cstdlib>
#include <memory>
#include <string>

#include "dialogs/contour_dialog.h"
#include "tests/dialogs/dialog_test_env.h"
#include "tests/support/test_env.h"

namespace {

using Stream = tvtest::Counting<mGraphicLayerStream>;

// A cyclonic vortex about (110E, 30N), 2 degrees a grid step, with an
// outflow growing eastwards so that its divergence varies too.
tavrix_data11 vortex() {
  tavrix_data11 w;
  w.level = 500;
  w.nx = w.ny = 11;
  w.dlon = w.dlat = 2;
  w.lon1 = 100, w.lat1 = 20, w.lon2 = 120, w.lat2 = 40;
  auto* u = static_cast<double*>(std::malloc(sizeof(double) * 121));
  auto* v = static_cast<double*>(std::malloc(sizeof(double) * 121));
  for (int j = 0; j < 11; ++j)
    for (int i = 0; i < 11; ++i) {
      u[j * 11 + i] = -(j - 5) * 2.0 + 1.0 * i * i;
      v[j * 11 + i] = (i - 5) * 2.0;
    }
  w.set_gridPtrU(u);
  w.set_gridPtrV(v);
  return w;
}

// Each retrace rebuilds the streamlines' display list, which without a
// drawing toolkit says so on standard error.
int retraces(const std::string& err) {
  int n = 0;
  for (std::size_t at = err.find("newBatchList"); at != std::string::npos;
       at = err.find("newBatchList", at + 1))
    ++n;
  return n;
}

class StreamDialog : public tvtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    tvtest::StderrCapture quiet;
    layer = std::make_unique<Stream>("vortex.txt", vortex(), nullptr);
    layer->view = &view;
    oa = {0, 160, 0, 80, 1.0, 3, 1, true};
    ia.use_triplet = true;
    ia.value_interval = 4;
  }
  std::unique_ptr<streamOptionDialog> open() {
    return tvtest::open_plot_dialog<streamOptionDialog>(layer.get(), oa, ia, &view);
  }
  static void click(streamOptionDialog& d, QDialogButtonBox::StandardButton b) {
    d.buttonBox->button(b)->click();
  }

  std::unique_ptr<Stream> layer;
  obj_analysis_param oa;
  isoline_analysis_param ia{};
  tvtest::ViewRecord view;
};

TEST_F(StreamDialog, StreamlinePageGoesBackAndOnlyADensityChangeRetraces) {
  layer->param.speed_threshold = 2.5;
  auto d = open();
  EXPECT_EQ(d->windowTitle(), "Stream Options");
  EXPECT_EQ(d->comboBox_graphicsType->currentText(), "Wind barbs");
  EXPECT_EQ(d->comboBox_streamlineDensity->currentText(), "2");
  EXPECT_EQ(d->lineEdit_windVelocityThreshold->text(), "2.5");
  EXPECT_EQ(d->lineEdit_skipGridCount->text(), "1");
  EXPECT_EQ(d->lineEdit_streamlineWidth->text(), "1");
  EXPECT_EQ(d->comboBox_derivedElement->currentText(), "Vorticity");
  EXPECT_FALSE(d->checkBox_showContour->isChecked());

  d->comboBox_streamlineDensity->setCurrentText("4");
  d->lineEdit_skipGridCount->setText("3x");
  d->lineEdit_windVelocityThreshold->setText("abc");
  d->lineEdit_streamlineWidth->setText("2");
  d->comboBox_streamlineStyle->setCurrentText("Dashed");
  {
    tvtest::StderrCapture err;
    click(*d, QDialogButtonBox::Apply);
    EXPECT_EQ(retraces(err.text()), 1);
  }
  const tagGraphicLayerStreamParam& p = layer->param;
  EXPECT_EQ(p.density, 4);
  EXPECT_EQ(p.grid_step, 3);
  EXPECT_EQ(p.speed_threshold, 0.0);
  EXPECT_EQ(p.line_width, 2);
  EXPECT_EQ(p.line_style, 1);
  EXPECT_EQ(view.repaints, 1);
  {
    tvtest::StderrCapture err;
    d->comboBox_graphicsType->setCurrentText("Wind streamlines");
    click(*d, QDialogButtonBox::Apply);
    EXPECT_EQ(retraces(err.text()), 0);
  }
  EXPECT_EQ(p.display_mode, 0);

  // Cancel writes nothing and traces nothing; what Apply wrote stays.
  d->comboBox_streamlineDensity->setCurrentText("1");
  d->comboBox_graphicsType->setCurrentText("Wind vector arrows");
  d->lineEdit_windVelocityThreshold->setText("7");
  {
    tvtest::StderrCapture err;
    click(*d, QDialogButtonBox::Cancel);
    EXPECT_EQ(retraces(err.text()), 0);
  }
  EXPECT_EQ(p.density, 4);
  EXPECT_EQ(p.display_mode, 0);
  EXPECT_EQ(p.speed_threshold, 0.0);
  EXPECT_EQ(view.repaints, 2);
}

TEST_F(StreamDialog, ASkipBelowOneIsRefusedAndNothingIsWritten) {
  for (const char* skip : {"0", "-2", "none"}) {
    SCOPED_TRACE(skip);
    auto d = open();
    d->show();
    d->comboBox_streamlineDensity->setCurrentText("3");
    d->comboBox_graphicsType->setCurrentIndex(2);
    d->lineEdit_skipGridCount->setText(skip);
    for (auto button : {QDialogButtonBox::Apply, QDialogButtonBox::Ok}) {
      EXPECT_TRUE(tvtest::Refuses(*d, button));
    }
    EXPECT_EQ(layer->param.grid_step, 1);
    EXPECT_EQ(layer->param.density, 2);
    EXPECT_EQ(layer->param.display_mode, 1);
    EXPECT_EQ(view.repaints, 0);
  }
}

// So is a velocity threshold beyond the numbers, which the crash-recovery
// session could not read back.
TEST_F(StreamDialog, AThresholdBeyondTheNumbersIsRefused) {
  layer->param.speed_threshold = 2.5;
  for (const char* text : {"1e999", "-1e999", "inf", "nan"}) {
    SCOPED_TRACE(text);
    auto d = open();
    d->show();
    d->lineEdit_windVelocityThreshold->setText(text);
    d->comboBox_graphicsType->setCurrentIndex(2);
    for (auto button : {QDialogButtonBox::Apply, QDialogButtonBox::Ok})
      EXPECT_TRUE(tvtest::Refuses(*d, button));
    EXPECT_EQ(layer->param.speed_threshold, 2.5);
    EXPECT_EQ(layer->param.display_mode, 1);
    EXPECT_EQ(view.repaints, 0);
  }
}

TEST_F(StreamDialog, DerivedFieldsAreContouredByTheWriteBackRule) {
  auto d = open();
  d->comboBox_derivedElement->setCurrentText("Divergence");
  d->checkBox_showContour->click();
  d->comboBox_derivedElement->setCurrentText("Isotachs");
  d->checkBox_showContour->click();
  d->lineEdit_lineWidth->setText("3");
  click(*d, QDialogButtonBox::Apply);
  EXPECT_EQ(layer->computed, (std::vector<int>{16, 8}));
  EXPECT_EQ(layer->displayed, (std::vector<int>{16, 8}));
  EXPECT_EQ(layer->param.contour_mask, 48u);
  EXPECT_EQ(layer->get_contour_param(8)->line_width, 3);
  // The page stays on the element, now with what the layer holds.
  EXPECT_EQ(d->comboBox_derivedElement->currentText(), "Isotachs");
  EXPECT_TRUE(d->checkBox_showContour->isChecked());

  // Display only, then the shading switch (an isoline setting).
  layer->forget();
  d->checkBox_showGridValue->click();
  click(*d, QDialogButtonBox::Apply);
  EXPECT_TRUE(layer->computed.empty());
  EXPECT_TRUE(layer->get_contour_param(8)->grid_value);
  d->checkBox_shadeIsoline->click();
  click(*d, QDialogButtonBox::Apply);
  EXPECT_EQ(layer->computed, std::vector<int>{8});

  // Hidden: the bit goes, the contour stays.
  layer->forget();
  d->checkBox_showContour->click();
  d->comboBox_derivedElement->setCurrentText("Vorticity");
  click(*d, QDialogButtonBox::Ok);
  EXPECT_EQ(layer->param.contour_mask, 32u);
  EXPECT_EQ(layer->contour_count, 2);
  EXPECT_TRUE(layer->computed.empty());
  EXPECT_EQ(layer->changed_without_context, 0);

  // Reopened: on the first contour's element, its bit deciding the box.
  auto again = open();
  EXPECT_EQ(again->comboBox_derivedElement->currentText(), "Divergence");
  EXPECT_TRUE(again->checkBox_showContour->isChecked());
  again->comboBox_derivedElement->setCurrentText("Isotachs");
  EXPECT_FALSE(again->checkBox_showContour->isChecked());
  EXPECT_EQ(again->lineEdit_lineWidth->text(), "3");
}

// Cancel after edits of the derived elements, with "More options..." opened
// and cancelled on the way, leaves the layer as the last Apply left it.
TEST_F(StreamDialog, CancelAfterDerivedEditsLeavesTheLayerAsApplied) {
  auto d = open();
  d->comboBox_derivedElement->setCurrentText("Isotachs");
  d->checkBox_showContour->click();
  click(*d, QDialogButtonBox::Apply);
  ASSERT_EQ(layer->contour_count, 1);
  const tagGraphicContourParam applied = *layer->get_contour_param(8);
  const isoline_analysis_param applied_ia = *layer->get_ia_param(8);
  layer->forget();

  d->lineEdit_lineWidth->setText("6");
  QString width;
  {
    tvtest::OnEachWindow<contourDialog> sub([&](contourDialog* c) {
      width = c->lineEdit_lineWidth->text();
      c->lineEdit_lineWidth->setText("9");
      c->reject();
    });
    d->pushButton_moreContourOptions->click();
  }
  EXPECT_EQ(width, "6") << "the contour dialog starts from the page";
  EXPECT_EQ(d->lineEdit_lineWidth->text(), "6") << "its Cancel keeps the page";
  d->checkBox_shadeIsoline->click();
  d->checkBox_showContour->click();
  d->comboBox_derivedElement->setCurrentText("Divergence");
  d->checkBox_showContour->click();
  d->comboBox_streamlineDensity->setCurrentText("3");
  click(*d, QDialogButtonBox::Cancel);

  EXPECT_TRUE(layer->computed.empty());
  EXPECT_TRUE(layer->displayed.empty());
  EXPECT_EQ(layer->param.contour_mask, 16u);
  EXPECT_EQ(layer->param.density, 2);
  EXPECT_EQ(layer->contour_count, 1);
  EXPECT_EQ(layer->get_contour_param(8)->line_width, applied.line_width);
  EXPECT_EQ(layer->get_ia_param(8)->shade, applied_ia.shade);
  EXPECT_EQ(view.repaints, 1);
}

}  // namespace
