// The contour options dialog on a real grid layer (layer mode) and on a
// plot dialog's working records (copy mode): the fields from the records,
// what Apply and OK write and when they recontour, level lists, and the
// levels refused with the dialog staying open.
#include "dialogs/contour_dialog.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <string>

#include "data/diamond_grid.h"
#include "dialogs/mcontour_working_list.h"
#include "layers/mgraphic_layer_grid.h"
#include "tests/dialogs/dialog_test_env.h"
#include "tests/support/test_env.h"

namespace {

using Grid = tvtest::Counting<mGraphicLayerGrid>;

class ContourDialog : public tvtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    tavrix_data4 g;
    ASSERT_EQ(read_datatype4(tvtest::fixture("grid_layer/bump.txt").c_str(), g), 0);
    layer = std::make_unique<Grid>("bump.txt", g);
    isoline_analysis_param unset{};
    // Area and levels from the grid: 100E-120E, 20N-36N, -20 to 40 by 10.
    ASSERT_TRUE(layer->ComputeIsoline(1, obj_analysis_param{}, unset));
    layer->forget();
    layer->view = &view;
  }
  std::unique_ptr<contourDialog> open() {
    auto d = std::make_unique<contourDialog>(layer.get(), layer->get_ia_param(1), layer->get_contour_param(1),
                                             nullptr);
    d->setHost(view.host());
    return d;
  }
  static void click(contourDialog& d, QDialogButtonBox::StandardButton b) { d.buttonBox->button(b)->click(); }
  const isoline_analysis_param& stored() { return *layer->get_ia_param(1); }

  std::unique_ptr<Grid> layer;
  tvtest::ViewRecord view;
};

TEST_F(ContourDialog, ShowsTheLayersFirstContourAndOkWithoutEditsOnlyResendsTheDisplay) {
  auto d = open();
  EXPECT_EQ(d->windowTitle(), "Contour Analysis and Display");
  EXPECT_EQ(d->lineEdit_lonStart->text(), "100");
  EXPECT_EQ(d->lineEdit_lonEnd->text(), "120");
  EXPECT_EQ(d->lineEdit_latStart->text(), "20");
  EXPECT_EQ(d->lineEdit_latEnd->text(), "36");
  EXPECT_TRUE(d->radioButton_tripletFormat->isChecked());
  EXPECT_EQ(d->lineEdit_isolineStart->text(), "-20");
  EXPECT_EQ(d->lineEdit_isolineInterval->text(), "10");
  EXPECT_EQ(d->lineEdit_isolineEnd->text(), "40");
  EXPECT_FALSE(d->lineEdit_isolineValues->isEnabled());
  EXPECT_FALSE(d->checkBox_shadeIsoline->isChecked());
  EXPECT_EQ(d->comboBox_smoothMethod->currentText(), "None");
  EXPECT_EQ(d->lineEdit_lineWidth->text(), "2");
  EXPECT_EQ(d->comboBox_lineStyle->currentText(), "Solid");
  EXPECT_EQ(d->comboBox_shadeScheme->currentText(), "No shading");
  EXPECT_TRUE(d->buttonBox->button(QDialogButtonBox::Apply)->isEnabled());
  click(*d, QDialogButtonBox::Ok);
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_TRUE(layer->computed.empty());
  EXPECT_EQ(layer->displayed, std::vector<int>{1});
  EXPECT_EQ(view.repaints, 0);  // after OK the layer manager view.repaints
}

TEST_F(ContourDialog, ApplyRecontoursOnlyWhenTheIsolinesChanged) {
  auto d = open();
  mGraphicContour* before = layer->get_contour(1);
  d->lineEdit_isolineInterval->setText("5");
  d->comboBox_shadeScheme->setCurrentText("WhiteBlue");
  EXPECT_TRUE(d->checkBox_shadeIsoline->isChecked());
  d->lineEdit_lineWidth->setText("3.7");
  d->comboBox_lineStyle->setCurrentText("Dashed");
  {
    tvtest::OnEachWindow<QColorDialog> pick([](QColorDialog* c) {
      c->setCurrentColor(QColor(0x12, 0x34, 0x56));
      c->accept();
    });
    d->pushButton_lineColor->click();
  }
  click(*d, QDialogButtonBox::Apply);
  EXPECT_EQ(d->result(), 0);  // Apply does not close
  EXPECT_EQ(layer->computed, std::vector<int>{1});
  EXPECT_NE(layer->get_contour(1), before);
  EXPECT_EQ(stored().value_interval, 5);
  EXPECT_TRUE(stored().shade);
  const tagGraphicContourParam& p = *layer->get_contour_param(1);
  EXPECT_EQ(p.shade, 4);
  EXPECT_EQ(p.line_width, 3);
  EXPECT_EQ(p.dash, 1);
  EXPECT_EQ(p.color_index, -1);
  EXPECT_EQ(p.color, 0x00123456u);
  EXPECT_EQ(view.repaints, 1);

  // Again without a change: display settings only.
  layer->forget();
  click(*d, QDialogButtonBox::Apply);
  EXPECT_TRUE(layer->computed.empty());
  EXPECT_EQ(layer->displayed, std::vector<int>{1});
  EXPECT_EQ(view.repaints, 2);

  // Unchecking the shading switches the scheme off as well: recontoured.
  d->checkBox_shadeIsoline->click();
  EXPECT_EQ(d->comboBox_shadeScheme->currentText(), "No shading");
  click(*d, QDialogButtonBox::Ok);
  EXPECT_EQ(layer->computed, std::vector<int>{1});
  EXPECT_FALSE(stored().shade);
  EXPECT_EQ(layer->get_contour_param(1)->shade, 0);
  EXPECT_EQ(layer->changed_without_context, 0);
  EXPECT_FALSE(view.current);
}

TEST_F(ContourDialog, LevelListsAreKeptAsTypedAndBadOnesWriteNothing) {
  auto d = open();
  d->radioButton_discreteFormat->click();
  EXPECT_TRUE(d->lineEdit_isolineValues->isEnabled());
  EXPECT_FALSE(d->lineEdit_isolineStart->isEnabled());
  d->lineEdit_isolineValues->setText("0.1,5 apples,12.5");
  click(*d, QDialogButtonBox::Apply);
  EXPECT_FALSE(stored().use_triplet);
  EXPECT_EQ(stored().values, (std::vector<double>{0.1, 5, 12.5}));
  EXPECT_EQ(layer->computed, std::vector<int>{1});

  // Shown as stored; OK without edits recomputes nothing.
  auto again = open();
  EXPECT_TRUE(again->radioButton_discreteFormat->isChecked());
  EXPECT_EQ(again->lineEdit_isolineValues->text(), "0.1,5,12.5");
  layer->forget();
  click(*again, QDialogButtonBox::Ok);
  EXPECT_TRUE(layer->computed.empty());

  std::string many = "1";
  for (int i = 2; i <= 1001; ++i) many += "," + std::to_string(i);
  const struct {
    const char* name;
    std::string text;
    QDialogButtonBox::StandardButton button;
  } bad[] = {
      {"empty item", "5,,10", QDialogButtonBox::Ok}, {"trailing comma", "5,10,", QDialogButtonBox::Apply},
      {"empty list", "", QDialogButtonBox::Ok},      {"letters", "apples", QDialogButtonBox::Apply},
      {"1001 levels", many, QDialogButtonBox::Ok},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.name);
    auto bad_dialog = open();
    bad_dialog->show();
    bad_dialog->lineEdit_isolineValues->setText(QString::fromStdString(c.text));
    layer->forget();
    view.repaints = 0;
    std::string warning;
    EXPECT_TRUE(tvtest::Refuses(*bad_dialog, c.button, &warning));
    EXPECT_EQ(warning.rfind("Warning: Invalid input isoline values", 0), 0u);
    EXPECT_TRUE(layer->computed.empty());
    EXPECT_TRUE(layer->displayed.empty());
    EXPECT_EQ(view.repaints, 0);
    EXPECT_EQ(stored().values, (std::vector<double>{0.1, 5, 12.5}));
  }
}

TEST_F(ContourDialog, LevelsTheContouringCannotDrawAreRefusedAndTheDialogStaysOpen) {
  const struct {
    const char *start, *interval, *end;
  } bad[] = {{"-20", "0", "40"}, {"-20", "-10", "40"}, {"40", "10", "-20"}, {"-20", "0.01", "40"}};
  for (const auto& c : bad) {
    SCOPED_TRACE(std::string(c.start) + ":" + c.interval + ":" + c.end);
    for (auto button : {QDialogButtonBox::Apply, QDialogButtonBox::Ok}) {
      auto d = open();
      d->show();
      d->lineEdit_isolineStart->setText(c.start);
      d->lineEdit_isolineInterval->setText(c.interval);
      d->lineEdit_isolineEnd->setText(c.end);
      EXPECT_TRUE(tvtest::Refuses(*d, button));
      EXPECT_TRUE(layer->computed.empty());
      EXPECT_TRUE(layer->displayed.empty());
      EXPECT_EQ(stored().value_interval, 10);
    }
  }
  // Falling levels with a falling interval are drawn.
  auto d = open();
  d->lineEdit_isolineStart->setText("40");
  d->lineEdit_isolineInterval->setText("-10");
  d->lineEdit_isolineEnd->setText("-20");
  click(*d, QDialogButtonBox::Ok);
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(layer->computed, std::vector<int>{1});
}

// An area bound beyond the numbers would go into the crash-recovery session
// as a word its reader stops at, so that no layer came back after a crash:
// it is refused in either mode, and nothing is written.
TEST_F(ContourDialog, AnAreaBeyondTheNumbersIsRefused) {
  isoline_analysis_param copy = stored();
  tagGraphicContourParam copy_display = *layer->get_contour_param(1);
  for (const char* text : {"1e999", "-1e999", "inf", "nan"}) {
    for (const char* field :
         {"lineEdit_lonStart", "lineEdit_lonEnd", "lineEdit_latStart", "lineEdit_latEnd"}) {
      SCOPED_TRACE(std::string(field) + " " + text);
      auto d = open();
      d->show();
      d->findChild<QLineEdit*>(field)->setText(text);
      for (auto button : {QDialogButtonBox::Apply, QDialogButtonBox::Ok})
        EXPECT_TRUE(tvtest::Refuses(*d, button));
      EXPECT_TRUE(layer->computed.empty());
      EXPECT_TRUE(layer->displayed.empty());
      EXPECT_EQ(stored().lon_start, 100);
      EXPECT_EQ(stored().lat_end, 36);

      contourDialog working(nullptr, &copy, &copy_display, nullptr);
      working.show();
      working.findChild<QLineEdit*>(field)->setText(text);
      EXPECT_TRUE(tvtest::Refuses(working, QDialogButtonBox::Ok));
      EXPECT_TRUE(same_isolines(copy, stored()));
    }
  }
}

// An area the contouring cannot draw (beyond the grid, or one row of it),
// or a level list that meets none of the grid's values, would be stored
// while the map kept the old isolines, and the dialog opened again would
// show what the map does not: it is refused, the layer keeps its settings
// and its isolines, and settings the grid can be drawn with are taken in the
// same dialog afterwards.
TEST_F(ContourDialog, SettingsTheContouringCannotDrawAreRefusedAndTheLayerKeepsItsIsolines) {
  const struct {
    const char *lon_start, *lon_end, *lat_start, *lat_end;
  } bad[] = {{"0", "10", "20", "36"}, {"100", "120", "40", "50"}, {"100", "120", "28", "28"}, {"110", "110", "20", "36"}};
  for (const auto& c : bad) {
    SCOPED_TRACE(std::string(c.lon_start) + ":" + c.lon_end + " " + c.lat_start + ":" + c.lat_end);
    for (auto button : {QDialogButtonBox::Apply, QDialogButtonBox::Ok}) {
      mGraphicContour* shown = layer->get_contour(1);
      auto d = open();
      d->show();
      d->lineEdit_lonStart->setText(c.lon_start);
      d->lineEdit_lonEnd->setText(c.lon_end);
      d->lineEdit_latStart->setText(c.lat_start);
      d->lineEdit_latEnd->setText(c.lat_end);
      EXPECT_TRUE(tvtest::Refuses(*d, button));
      EXPECT_EQ(layer->get_contour(1), shown);
      EXPECT_EQ(stored().lon_start, 100);
      EXPECT_EQ(stored().lon_end, 120);
      EXPECT_EQ(stored().lat_start, 20);
      EXPECT_EQ(stored().lat_end, 36);
      EXPECT_TRUE(layer->displayed.empty());
      EXPECT_EQ(view.repaints, 0);

      d->lineEdit_lonStart->setText("104");
      d->lineEdit_lonEnd->setText("116");
      d->lineEdit_latStart->setText("22");
      d->lineEdit_latEnd->setText("34");
      click(*d, QDialogButtonBox::Ok);
      EXPECT_EQ(d->result(), QDialog::Accepted);
      EXPECT_NE(layer->get_contour(1), shown);
      EXPECT_EQ(stored().lon_start, 104);
      EXPECT_EQ(stored().lat_end, 34);

      // Back to the whole grid for the next case.
      isoline_analysis_param whole = stored();
      whole.lon_start = 100;
      whole.lon_end = 120;
      whole.lat_start = 20;
      whole.lat_end = 36;
      ASSERT_TRUE(layer->ComputeIsoline(1, obj_analysis_param{}, whole));
      *layer->get_ia_param(1) = whole;
      layer->forget();
    }
  }

  // The grid's values lie between -1.54 and 0.66.
  for (const char* list : {"100,200", "-100"}) {
    SCOPED_TRACE(list);
    mGraphicContour* shown = layer->get_contour(1);
    auto d = open();
    d->show();
    d->radioButton_discreteFormat->click();
    d->lineEdit_isolineValues->setText(list);
    std::string why;
    EXPECT_TRUE(tvtest::Refuses(*d, QDialogButtonBox::Ok, &why));
    EXPECT_NE(why.find("level"), std::string::npos) << why;
    EXPECT_EQ(layer->get_contour(1), shown);
    EXPECT_TRUE(stored().use_triplet);
    EXPECT_EQ(stored().value_interval, 10);
    d->lineEdit_isolineValues->setText("-1,0,0.5");
    click(*d, QDialogButtonBox::Ok);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(stored().values, (std::vector<double>{-1, 0, 0.5}));
    *layer->get_ia_param(1) = isoline_analysis_param{};
    ASSERT_TRUE(layer->ComputeIsoline(1, obj_analysis_param{}, isoline_analysis_param{}));
    layer->forget();
  }
}

// A grid whose east end the reader reckons from its step (0 + 9 * 0.3 is
// 2.6999999999999997) shows that end as 2.7; moving only the western edge
// in draws the part of the grid from there to that end, not a refusal of
// an area beyond the grid.
TEST_F(ContourDialog, MovingOneEdgeInKeepsTheOthersOnTheGrid) {
  tvtest::TempDir dir;
  std::string text = "diamond 4 steps_of_0.3\n2024 3 5 8 24 500 0.3 0.3 0 2.7 0 2.7 10 10 1 0 30 0 0\n";
  for (int j = 0; j < 10; ++j)
    for (int i = 0; i < 10; ++i) text += std::to_string(i + 0.3 * j) + (i == 9 ? "\n" : " ");
  ASSERT_TRUE(tvtest::write_file(dir.file("steps.txt"), text));
  tavrix_data4 g;
  ASSERT_EQ(read_datatype4(dir.file("steps.txt").c_str(), g), 0);
  layer = std::make_unique<Grid>("steps.txt", g);
  ASSERT_TRUE(layer->ComputeIsoline(1, obj_analysis_param{}, isoline_analysis_param{}));
  layer->forget();
  layer->view = &view;

  auto d = open();
  d->show();
  EXPECT_EQ(d->lineEdit_lonEnd->text(), "2.7");
  d->lineEdit_lonStart->setText("0.6");
  std::string why;
  EXPECT_FALSE(tvtest::Refuses(*d, QDialogButtonBox::Ok, &why)) << why;
  EXPECT_EQ(layer->computed, std::vector<int>{1});
  EXPECT_EQ(stored().lon_start, 0.6);
}

TEST_F(ContourDialog, CopyModeWritesOnlyItsRecordsAndOnlyAtOk) {
  isoline_analysis_param ia{};
  ia.use_triplet = true;
  ia.value_interval = 5;
  tagGraphicContourParam display{3, 0xff0000ffu, 2, 0, 0, false, true};
  contourDialog d(nullptr, &ia, &display, nullptr);
  EXPECT_FALSE(d.buttonBox->button(QDialogButtonBox::Apply)->isEnabled());
  d.checkBox_shadeIsoline->click();
  EXPECT_EQ(d.comboBox_shadeScheme->currentText(), "Rainbow");
  d.comboBox_shadeScheme->setCurrentText("No shading");
  EXPECT_FALSE(d.checkBox_shadeIsoline->isChecked());
  d.comboBox_shadeScheme->setCurrentText("Aqua");
  d.checkBox_showGridValue->click();
  d.comboBox_smoothMethod->setCurrentText("Gaussian Weighted");
  d.lineEdit_isolineEnd->setText("20");
  EXPECT_EQ(ia.value_end, 0);
  EXPECT_EQ(display.shade, 0);
  d.buttonBox->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(ia.value_end, 20);
  EXPECT_TRUE(ia.shade);
  EXPECT_EQ(ia.smooth_method, SMOOTH_GAUSSIAN);
  EXPECT_EQ(display.shade, 2);
  EXPECT_TRUE(display.grid_value);
  EXPECT_EQ(display.color_index, 3);  // no colour picked
  EXPECT_TRUE(display.color_bar);

  contourDialog cancelled(nullptr, &ia, &display, nullptr);
  EXPECT_TRUE(cancelled.checkBox_shadeIsoline->isChecked());
  cancelled.lineEdit_isolineEnd->setText("30");
  cancelled.checkBox_shadeIsoline->click();
  cancelled.buttonBox->button(QDialogButtonBox::Cancel)->click();
  EXPECT_EQ(ia.value_end, 20);
  EXPECT_TRUE(ia.shade);
  EXPECT_EQ(display.shade, 2);
}

}  // namespace
