// The objective analysis options dialog: its fields from a record and back
// after edits, Cancel, and the grids it refuses at OK.
#include "dialogs/objective_analysis_dialog.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "analysis/objective_analysis.h"
#include "tests/dialogs/dialog_test_env.h"

namespace {

class ObjectiveAnalysisDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tvtest::ensure_offscreen_application(); }
  static void edit(QLineEdit* field, const char* text) {
    field->setText(text);
    emit field->editingFinished();
  }
  static void ok(objectiveAnalysisDialog& d) { d.buttonBox->button(QDialogButtonBox::Ok)->click(); }

  obj_analysis_param record{70, 140, 15, 55, 0.25, 5, 0, false};
};

TEST_F(ObjectiveAnalysisDialog, ShowsTheRecordAndOkWithoutEditsKeepsIt) {
  objectiveAnalysisDialog d(&record, nullptr);
  EXPECT_EQ(d.windowTitle(), "Objective Analysis Options");
  EXPECT_EQ(d.lineEdit_lonStart->text(), "70");
  EXPECT_EQ(d.lineEdit_lonInterval->text(), "0.25");
  EXPECT_EQ(d.lineEdit_lonEnd->text(), "140");
  EXPECT_EQ(d.lineEdit_latStart->text(), "15");
  EXPECT_EQ(d.lineEdit_latInterval->text(), "0.25");
  EXPECT_EQ(d.lineEdit_latEnd->text(), "55");
  EXPECT_EQ(d.comboBox_oaAlgorithm->currentText(), "Surface Fitting");
  EXPECT_EQ(d.comboBox_backgroundModel->currentText(), "No Background");
  EXPECT_FALSE(d.checkBox_smoothField->isChecked());
  // Every field read back from its text on the way to OK.
  for (QLineEdit* f : {d.lineEdit_lonStart, d.lineEdit_lonInterval, d.lineEdit_lonEnd, d.lineEdit_latStart,
                       d.lineEdit_latInterval, d.lineEdit_latEnd})
    emit f->editingFinished();
  record.lon_start = -1;  // what OK writes is the dialog's copy
  ok(d);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  const obj_analysis_param want{70, 140, 15, 55, 0.25, 5, 0, false};
  EXPECT_EQ(record.lon_start, want.lon_start);
  EXPECT_EQ(record.interval, want.interval);
  EXPECT_EQ(record.lat_end, want.lat_end);
  EXPECT_EQ(record.algorithm, want.algorithm);
}

TEST_F(ObjectiveAnalysisDialog, EditsReachTheRecordOnlyAtOk) {
  objectiveAnalysisDialog d(&record, nullptr);
  edit(d.lineEdit_lonStart, "72.5 degrees");
  edit(d.lineEdit_latStart, "letters");
  edit(d.lineEdit_lonInterval, "0.5");
  edit(d.lineEdit_latInterval, "2");  // the field edited last decides
  d.comboBox_oaAlgorithm->setCurrentText("Optimal Interpolation");
  d.comboBox_backgroundModel->setCurrentText("ECMWF");
  d.checkBox_smoothField->click();
  EXPECT_EQ(record.lon_start, 70);
  EXPECT_EQ(d.lineEdit_lonInterval->text(), "0.5");
  ok(d);
  EXPECT_EQ(record.lon_start, 72.5);
  EXPECT_EQ(record.lat_start, 0);
  EXPECT_EQ(record.interval, 2);
  EXPECT_EQ(record.algorithm, 4);
  EXPECT_EQ(record.background_model, 2);
  EXPECT_TRUE(record.smooth_field);

  objectiveAnalysisDialog again(&record, nullptr);
  EXPECT_EQ(again.lineEdit_lonInterval->text(), "2");
  EXPECT_EQ(again.lineEdit_latInterval->text(), "2");
  edit(again.lineEdit_lonEnd, "150");
  again.comboBox_oaAlgorithm->setCurrentIndex(1);
  again.buttonBox->button(QDialogButtonBox::Cancel)->click();
  EXPECT_EQ(again.result(), QDialog::Rejected);
  EXPECT_EQ(record.lon_end, 140);
  EXPECT_EQ(record.algorithm, 4);
}

// A scheme or model number the lists have no item for, as a session file may
// carry it: the combo boxes show no item, and OK without a choice there keeps
// the number; choosing an item stores its index.
TEST_F(ObjectiveAnalysisDialog, NumbersWithoutAnItemSurviveOk) {
  record.algorithm = 9;
  record.background_model = 7;
  {
    objectiveAnalysisDialog d(&record, nullptr);
    EXPECT_EQ(d.comboBox_oaAlgorithm->currentIndex(), -1);
    EXPECT_EQ(d.comboBox_backgroundModel->currentIndex(), -1);
    ok(d);
  }
  EXPECT_EQ(record.algorithm, 9);
  EXPECT_EQ(record.background_model, 7);
  objectiveAnalysisDialog d(&record, nullptr);
  d.comboBox_oaAlgorithm->setCurrentText("Barnes");
  ok(d);
  EXPECT_EQ(record.algorithm, 2);
  EXPECT_EQ(record.background_model, 7);
}

TEST_F(ObjectiveAnalysisDialog, GridsTheAnalysisCannotRunOnAreRefusedAndTheDialogStaysOpen) {
  const struct {
    QLineEdit* Ui_objectiveAnalysisDialog::*field;
    const char* text;
  } bad[] = {
      {&Ui_objectiveAnalysisDialog::lineEdit_lonInterval, "0"},
      {&Ui_objectiveAnalysisDialog::lineEdit_latInterval, "-1"},
      {&Ui_objectiveAnalysisDialog::lineEdit_lonStart, "140"},
      {&Ui_objectiveAnalysisDialog::lineEdit_latEnd, "10"},
      {&Ui_objectiveAnalysisDialog::lineEdit_lonInterval, "0.001"},  // 70001 x 40001 points
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.text);
    objectiveAnalysisDialog d(&record, nullptr);
    d.show();
    edit(d.*c.field, c.text);
    EXPECT_TRUE(tvtest::Refuses(d, QDialogButtonBox::Ok));
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(record.interval, 0.25);
    EXPECT_EQ(record.lon_start, 70);
    EXPECT_EQ(record.lat_end, 55);
    // Mended, the same OK goes through.
    edit(d.lineEdit_lonStart, "70");
    edit(d.lineEdit_lonInterval, "0.5");
    edit(d.lineEdit_latEnd, "55");
    ok(d);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(record.interval, 0.5);
    record = {70, 140, 15, 55, 0.25, 5, 0, false};
  }
}

// An area is taken exactly when the analysis can grid it: two points at
// least each way, counted as the analysis counts them (a decimal area of
// one interval divides to a rounding error short of 1). Refused, the
// dialog stays open and the record keeps its area.
TEST_F(ObjectiveAnalysisDialog, TakesTheAreasTheAnalysisCanGrid) {
  const struct {
    const char *lon_start, *lon_end, *lat_start, *lat_end, *interval;
    bool taken;
  } areas[] = {
      {"96", "96.1", "21", "21.3", "0.1", true},    // one interval across
      {"96", "96.09", "21", "21.3", "0.1", false},  // under one interval across
      {"96", "96.5", "21", "21.3", "1", false},     // a county at a 1-degree interval
      {"96", "124", "21", "21.5", "1", false},      // one row
      {"96", "124", "21", "41", "30", false},       // an interval wider than the area
      {"95.9", "96", "21", "21.1", "0.05", true},   // two intervals each way
  };
  for (const auto& a : areas) {
    SCOPED_TRACE(std::string(a.lon_start) + ".." + a.lon_end + " by " + a.interval + ", " + a.lat_start + ".." +
                 a.lat_end);
    const obj_analysis_param before = record;
    objectiveAnalysisDialog d(&record, nullptr);
    d.show();
    edit(d.lineEdit_lonStart, a.lon_start);
    edit(d.lineEdit_lonEnd, a.lon_end);
    edit(d.lineEdit_latStart, a.lat_start);
    edit(d.lineEdit_latEnd, a.lat_end);
    edit(d.lineEdit_latInterval, a.interval);
    obj_analysis_param typed = before;
    typed.lon_start = std::strtod(a.lon_start, nullptr);
    typed.lon_end = std::strtod(a.lon_end, nullptr);
    typed.lat_start = std::strtod(a.lat_start, nullptr);
    typed.lat_end = std::strtod(a.lat_end, nullptr);
    typed.interval = std::strtod(a.interval, nullptr);
    typed.algorithm = 1;
    // Nine stations spread over the area.
    tavrix_data3 stations;
    for (int i = 0; i < 9; ++i) {
      tavrixData3Record r;
      r.id = i + 1;
      r.lon = typed.lon_start + (typed.lon_end - typed.lon_start) * (0.1 + 0.4 * (i % 3));
      r.lat = typed.lat_start + (typed.lat_end - typed.lat_start) * (0.1 + 0.4 * (i / 3));
      r.value = 1000 + i;
      stations.stations.push_back(r);
    }
    stations.count = 9;
    isoline_analysis_param ia{};
    ia.use_triplet = true;
    ia.value_interval = 2;
    tavrix_data4 grid;
    tag_isoline_layer lines;
    tvtest::StderrCapture quiet;
    const bool analysable = do_objective_analysis("stations.000", stations, 500, 3, typed, ia, grid, lines);
    EXPECT_EQ(analysable, a.taken);
    if (analysable) {
      ok(d);
      EXPECT_EQ(d.result(), QDialog::Accepted);
      EXPECT_EQ(record.lon_end, typed.lon_end);
      EXPECT_EQ(record.interval, typed.interval);
    } else {
      EXPECT_TRUE(tvtest::Refuses(d, QDialogButtonBox::Ok));
      EXPECT_NE(d.result(), QDialog::Accepted);
      EXPECT_EQ(record.lon_end, before.lon_end);
      EXPECT_EQ(record.interval, before.interval);
    }
    record = before;
  }
}

}  // namespace
