// The surface plot options dialog on a real surface layer (a lattice of 30
// stations): the element page from the layer's record and back, the contour
// page per element, the write-back rule (no change, display only, analysis
// change), the "More options..." dialogs on the working records, and the
// trace lines.
#include "dialogs/surface_option_dialog.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QPushButton>
#include <memory>
#include <string>

#include "data/diamond_station.h"
#include "data/mcolor.h"
#include "dialogs/contour_dialog.h"
#include "dialogs/objective_analysis_dialog.h"
#include "layers/graphics_layer_manager.h"
#include "layers/layer_kinds.h"
#include "tests/dialogs/dialog_test_env.h"
#include "tests/support/test_env.h"

namespace {

using Surface = tvtest::Counting<mGraphicLayerSurface>;

// The layer notes which elements were analysed in "computed" and which were given display settings
// in "displayed"; forget() empties both, so that a check covers one press. It also counts changes
// made without the view's drawing context. Tests open a dialog, edit its widgets, press a button
// and compare these notes with the layer's own records.
class SurfaceDialog : public tvtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    tavrix_data1 d;
    // If the fixture file cannot be read, the fatal failure ends the set-up and the test body is
    // skipped.
    ASSERT_EQ(read_datatype1(tvtest::fixture("diamond_station/t1_lattice.txt").c_str(), d), 0);
    // Rain rising eastwards: the lattice has none.
    for (tavrixData1Record& r : d.stations) r.precipitation = float(r.lon - 100);
    layer = std::make_unique<Surface>("t1_lattice.txt", d);
    layer->view = &view;
    // Algorithm 3 and smoothing on are what the contour page shows for an element that has no
    // contour yet.
    oa = {96, 124, 21, 41, 1.0, 3, 0, true};
    ia.use_triplet = true;
    ia.value_interval = 5;  // first and last level 0: filled from the data
  }
  // A new dialog reads the layer as it stands at that moment, so reopening shows what an earlier
  // dialog really wrote.
  std::unique_ptr<surfaceOptionDialog> open() {
    return tvtest::open_plot_dialog<surfaceOptionDialog>(layer.get(), oa, ia, &view);
  }
  static void click(surfaceOptionDialog& d, QDialogButtonBox::StandardButton b) {
    d.buttonBox->button(b)->click();
  }

  std::unique_ptr<Surface> layer;
  obj_analysis_param oa;
  isoline_analysis_param ia{};
  tvtest::ViewRecord view;
};

// Reads back the palette colour that the colour buttons are painted with.
QColor shown(const QPushButton* b) {
  return b->palette().color(QPalette::Button);
}

TEST_F(SurfaceDialog, ElementPageShowsTheRecordAndWritesItBack) {
  // Bits 0, 9 and 16 belong to boxes on the page. Bit 20 lies beyond its 17 elements, and the mask
  // after Apply shows that it is not carried over.
  layer->param.element_mask = SURFACE_WIND | SURFACE_LOW_CLOUD | SURFACE_STATION_NUMBER | (1u << 20);
  layer->param.cloud_color = 0xff102030u;
  layer->param.weather_color = 0xff405060u;
  auto d = open();
  EXPECT_EQ(d->windowTitle(), "Surface Plot Options");
  EXPECT_EQ(d->tabWidget_optionCategary->tabText(0), "Element Selection");
  EXPECT_EQ(d->tabWidget_optionCategary->tabText(1), "Show by Level");
  EXPECT_EQ(d->tabWidget_optionCategary->tabText(2), "Contour");
  EXPECT_EQ(d->tabWidget_optionCategary->currentIndex(), 0);
  for (int bit = 0; bit < surfaceOptionDialog::kElements; ++bit)
    EXPECT_EQ(d->elementBox(bit)->isChecked(), bit == 0 || bit == 9 || bit == 16) << bit;
  // With some elements ticked and some not, neither of the two boxes for the whole page may be
  // ticked.
  EXPECT_FALSE(d->checkBox_selectAll->isChecked());
  EXPECT_FALSE(d->checkBox_clearAll->isChecked());
  // Rows sharing a colour word show it alike.
  for (QPushButton* b : {d->pushButton_chfColor, d->pushButton_cmfColor, d->pushButton_tcaColor,
                         d->pushButton_clfColor, d->pushButton_claColor, d->pushButton_clhColor})
    EXPECT_EQ(shown(b), QColor(0x10, 0x20, 0x30)) << b->objectName().toStdString();
  for (QPushButton* b : {d->pushButton_wppColor, d->pushButton_wpp1Color, d->pushButton_wpp2Color})
    EXPECT_EQ(shown(b), QColor(0x40, 0x50, 0x60));
  EXPECT_TRUE(d->pushButton_windColor->text().isEmpty());

  // A pick on one cloud row goes into the shared word; the others show it
  // when the page is next filled.
  {
    tvtest::OnEachWindow<QColorDialog> pick([](QColorDialog* c) {
      c->setCurrentColor(Qt::red);
      c->accept();
    });
    d->pushButton_clfColor->click();
  }
  EXPECT_EQ(shown(d->pushButton_clfColor), QColor(Qt::red));
  EXPECT_EQ(shown(d->pushButton_chfColor), QColor(0x10, 0x20, 0x30));
  // Temperature goes on and wind goes off, while low cloud and the station number are not touched.
  d->checkBox_showTemperature->click();
  d->checkBox_showWind->click();
  click(*d, QDialogButtonBox::Apply);
  EXPECT_EQ(layer->param.element_mask,
            unsigned(SURFACE_TEMPERATURE | SURFACE_LOW_CLOUD | SURFACE_STATION_NUMBER));
  // The pick on the low-cloud row has replaced the word shared by all the cloud rows, with the
  // alpha byte stored as 0.
  EXPECT_EQ(layer->param.cloud_color, 0x00ff0000u);
  EXPECT_EQ(view.repaints, 1);

  d->checkBox_selectAll->click();
  EXPECT_FALSE(d->checkBox_clearAll->isChecked());
  click(*d, QDialogButtonBox::Ok);
  // All 17 boxes ticked give (1 << 17) - 1 = 0x1ffff.
  EXPECT_EQ(layer->param.element_mask, 0x1ffffu);
  // OK has written the mask, but unlike Apply it adds no repaint here, so the count stays at 1.
  EXPECT_EQ(view.repaints, 1);

  auto all = open();
  EXPECT_TRUE(all->checkBox_selectAll->isChecked());
  EXPECT_FALSE(all->checkBox_clearAll->isChecked());
  EXPECT_EQ(shown(all->pushButton_clhColor), QColor(Qt::red));
  // Clearing everything changes the boxes alone; the Cancel that follows must leave the full mask
  // on the layer.
  all->checkBox_clearAll->click();
  EXPECT_FALSE(all->checkBox_selectAll->isChecked());
  EXPECT_FALSE(all->checkBox_showStation->isChecked());
  all->buttonBox->button(QDialogButtonBox::Cancel)->click();
  EXPECT_EQ(layer->param.element_mask, 0x1ffffu);
}

TEST_F(SurfaceDialog, ContoursAreAnalysedOnlyWhenTheirAnalysisChanged) {
  auto d = open();
  EXPECT_EQ(d->comboBox_oaElement->currentText(), "Pressure");
  EXPECT_FALSE(d->checkBox_showContour->isChecked());
  EXPECT_EQ(d->comboBox_oaAlgorithm->currentText(), "Customized Cressman");
  EXPECT_TRUE(d->checkBox_smoothField->isChecked());
  EXPECT_EQ(d->lineEdit_lineWidth->text(), "2");

  // Show Contour on a new element: analysed, then given its display.
  d->checkBox_showContour->click();
  click(*d, QDialogButtonBox::Apply);
  EXPECT_EQ(layer->computed, std::vector<int>{0});
  EXPECT_EQ(layer->displayed, std::vector<int>{0});
  EXPECT_EQ(layer->param.contour_mask, 1u);
  ASSERT_NE(layer->get_contour(0), nullptr);
  // The page now holds what the analysis filled in.
  EXPECT_EQ(d->working_list().ia.lon_interval, 1.0);
  EXPECT_TRUE(d->checkBox_showContour->isChecked());

  // The steps run one after another on the same dialog and their edits add up, which is why the
  // final checks find all of them in one contour. Only the fields of the analysis and the shading
  // switch may start a new analysis.
  const struct {
    const char* name;
    std::function<void(surfaceOptionDialog&)> edit;
    bool analysed;
  } steps[] = {
      {"no change", [](surfaceOptionDialog&) {}, false},
      {"line width", [](surfaceOptionDialog& s) { s.lineEdit_lineWidth->setText("3.7"); }, false},
      {"line style", [](surfaceOptionDialog& s) { s.comboBox_lineStyle->setCurrentIndex(2); }, false},
      {"grid values", [](surfaceOptionDialog& s) { s.checkBox_showGridValue->click(); }, false},
      {"algorithm", [](surfaceOptionDialog& s) { s.comboBox_oaAlgorithm->setCurrentText("Barnes"); }, true},
      {"background model", [](surfaceOptionDialog& s) { s.comboBox_backgroundModel->setCurrentIndex(2); },
       true},
      {"smoothing", [](surfaceOptionDialog& s) { s.checkBox_smoothField->click(); }, true},
      {"shading", [](surfaceOptionDialog& s) { s.checkBox_shadeIsoline->click(); }, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    layer->forget();
    s.edit(*d);
    click(*d, QDialogButtonBox::Apply);
    EXPECT_EQ(layer->computed, s.analysed ? std::vector<int>{0} : std::vector<int>{});
    // Display settings are given to the shown contour at each Apply, even with no change. When an
    // existing contour is analysed again they are given twice, so the list holds 0 two times.
    EXPECT_EQ(layer->displayed, (s.analysed ? std::vector<int>{0, 0} : std::vector<int>{0}));
  }
  const mContourData& c = layer->contours[0];
  // The text was "3.7": the width is read as a whole number and the fraction dropped.
  EXPECT_EQ(c.param.line_width, 3);
  EXPECT_EQ(c.param.dash, 2);
  EXPECT_TRUE(c.param.grid_value);
  // The shading switch reaches both records, the display's scheme number and the analysis' flag,
  // which is why it counts as an analysis change.
  EXPECT_EQ(c.param.shade, 1);
  EXPECT_TRUE(c.ia.shade);
  EXPECT_EQ(c.oa.algorithm, 2);
  EXPECT_EQ(c.oa.background_model, 2);
  EXPECT_FALSE(c.oa.smooth_field);

  // Hiding clears the bit only: the contour stays and is not analysed.
  layer->forget();
  d->checkBox_showContour->click();
  click(*d, QDialogButtonBox::Ok);
  EXPECT_EQ(layer->param.contour_mask, 0u);
  EXPECT_EQ(layer->contour_count, 1);
  EXPECT_TRUE(layer->computed.empty());
  // Every change was made with the view's context current.
  EXPECT_EQ(layer->changed_without_context, 0);
  // The context must also be released again once the dialog is done with it.
  EXPECT_FALSE(view.current);
}

// Settings the analysis cannot run on, as a session file may have left them
// in a contour: kept while only the display changes, refused with nothing
// written once the element would be analysed with them.
TEST_F(SurfaceDialog, AnElementToBeAnalysedWithBadSettingsIsRefused) {
  // Analysed with good settings first, so that a contour exists; the interval is spoiled
  // afterwards, directly in the record.
  ASSERT_TRUE(layer->ComputeIsoline(mGraphicLayerSurface::PRESSURE, oa, ia));
  layer->contours[0].oa.interval = 0;
  layer->param.contour_mask = 1;
  layer->forget();
  auto d = open();
  d->show();
  // A width change needs no analysis, so the zero interval is not in the way and Apply goes
  // through.
  d->lineEdit_lineWidth->setText("5");
  click(*d, QDialogButtonBox::Apply);
  EXPECT_TRUE(layer->computed.empty());
  EXPECT_EQ(layer->get_contour_param(0)->line_width, 5);

  layer->forget();
  // Now the element would have to be analysed, and with the zero interval still in its settings
  // both buttons must refuse.
  d->comboBox_oaAlgorithm->setCurrentText("Barnes");
  d->checkBox_showWind->click();
  for (auto button : {QDialogButtonBox::Apply, QDialogButtonBox::Ok}) {
    EXPECT_TRUE(tvtest::Refuses(*d, button));
  }
  EXPECT_TRUE(layer->computed.empty());
  EXPECT_TRUE(layer->displayed.empty());
  EXPECT_EQ(layer->get_oa_param(0)->algorithm, 3);
  // The click on the wind box had cleared it on the page. The bit still set on the layer shows
  // that the element page was not written either.
  EXPECT_TRUE(layer->param.element_mask & SURFACE_WIND);
  // The one repaint is that of the first Apply; the refused presses add none.
  EXPECT_EQ(view.repaints, 1);
}

// An area without a station to analyse passes the dialog's own checks, but
// the analysis draws nothing there: Apply and OK say so, and the layer goes
// on drawing what it drew, with the settings it was drawn with.
TEST_F(SurfaceDialog, AnAnalysisThatDrawsNothingIsSaidAndTheLayerKeepsWhatItShowed) {
  ASSERT_TRUE(layer->ComputeIsoline(mGraphicLayerSurface::PRESSURE, oa, ia));
  layer->param.contour_mask = 1;
  // Compared by address after each press, to tell the old drawing from a rebuilt one.
  const mGraphicContour* drawn = layer->get_contour(mGraphicLayerSurface::PRESSURE);
  layer->forget();
  auto d = open();
  d->show();
  for (auto button : {QDialogButtonBox::Apply, QDialogButtonBox::Ok}) {
    SCOPED_TRACE(button == QDialogButtonBox::Ok ? "OK" : "Apply");
    // Typed again in each pass, because Apply refills the page from the layer, which still has the
    // old area.
    tvtest::type_analysis_area(d->pushButton_moreOaOptions, "0", "10", "0", "10");
    tvtest::WarningCatcher warnings;
    click(*d, button);
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_NE(warnings.texts[0].find("No isolines could be drawn for Pressure"), std::string::npos)
        << warnings.texts[0];
    // The analysis is tried once at each press; it is its lack of a result that brings the
    // warning.
    EXPECT_EQ(layer->computed, std::vector<int>{mGraphicLayerSurface::PRESSURE});
    EXPECT_EQ(layer->get_contour(mGraphicLayerSurface::PRESSURE), drawn);
    EXPECT_EQ(layer->get_oa_param(mGraphicLayerSurface::PRESSURE)->lon_end, 124);
    layer->forget();
  }
  // Unlike a refusal, an analysis that draws nothing does not hold the dialog open: OK closes it
  // as accepted.
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(d->result(), QDialog::Accepted);

  // A new contour the stations cannot give: said, and none is added.
  auto again = open();
  again->comboBox_oaElement->setCurrentText("Temperature");
  again->checkBox_showContour->click();
  tvtest::type_analysis_area(again->pushButton_moreOaOptions, "0", "10", "0", "10");
  tvtest::WarningCatcher warnings;
  click(*again, QDialogButtonBox::Apply);
  ASSERT_EQ(warnings.texts.size(), 1u);
  EXPECT_NE(warnings.texts[0].find("for Temperature"), std::string::npos) << warnings.texts[0];
  EXPECT_EQ(layer->contour_count, 1);
  // The page is refilled from the layer, which has no temperature contour, so the tick goes away
  // again.
  EXPECT_FALSE(again->checkBox_showContour->isChecked());
}

// A contour hidden when the session was written comes back unbuilt (the
// restore rebuilds the shown ones); showing it again analyses it.
TEST_F(SurfaceDialog, AContourHiddenInASessionIsDrawnWhenShownAgain) {
  tavrix_data1 d;
  const std::string path = tvtest::fixture("diamond_station/t1_lattice.txt");
  ASSERT_EQ(read_datatype1(path.c_str(), d), 0);
  // Built with the full path, unlike the fixture's layer, because the restore has to read the file
  // again.
  auto* surface = new mGraphicLayerSurface(path, d);
  ASSERT_TRUE(surface->ComputeIsoline(mGraphicLayerSurface::TEMPERATURE, oa, ia));
  surface->param.contour_mask = 0;  // shown, then hidden
  graphicsLayerManager restored;
  auto* back = tvtest::through_session(LAYER_SURFACE, surface, restored);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->contour_count, 1);

  auto dialog = tvtest::open_plot_dialog<surfaceOptionDialog>(back, oa, ia, &view);
  EXPECT_EQ(dialog->comboBox_oaElement->currentText(), "Temperature");
  EXPECT_FALSE(dialog->checkBox_showContour->isChecked());
  // The settings are left as they came back. The contour must be analysed because it has no
  // drawing, not because of an edit.
  dialog->checkBox_showContour->click();
  click(*dialog, QDialogButtonBox::Ok);
  // Temperature is element 2, and its bit in the mask is 1 << 2 = 4.
  EXPECT_EQ(back->param.contour_mask, 4u);
  EXPECT_NE(back->get_contour(mGraphicLayerSurface::TEMPERATURE), nullptr);
}

// A contour hidden in a session, whose element the file now read has no
// value of (no rain): Apply and OK with the contour left hidden have nothing
// to say of it.
TEST_F(SurfaceDialog, AHiddenContourWithoutValuesIsNotWarnedOf) {
  tavrix_data1 d;
  const std::string path = tvtest::fixture("diamond_station/t1_lattice.txt");
  ASSERT_EQ(read_datatype1(path.c_str(), d), 0);
  // The rain is put into a copy in memory only. The file has none, so after the restore the
  // precipitation contour has settings but no values to analyse.
  tavrix_data1 rain = d;
  for (tavrixData1Record& r : rain.stations) r.precipitation = float(r.lon - 100);
  auto* surface = new mGraphicLayerSurface(path, rain);
  ASSERT_TRUE(surface->ComputeIsoline(mGraphicLayerSurface::PRESSURE, oa, ia));
  ASSERT_TRUE(surface->ComputeIsoline(mGraphicLayerSurface::PRECIPITATION, oa, ia));
  surface->param.contour_mask = 1;  // pressure shown, rain hidden
  graphicsLayerManager restored;
  auto* back = tvtest::through_session(LAYER_SURFACE, surface, restored);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->contour_count, 2);
  // Makes sure of the situation under test: the rain contour is in the list but was not built.
  ASSERT_EQ(back->get_contour(mGraphicLayerSurface::PRECIPITATION), nullptr);
  auto dialog = tvtest::open_plot_dialog<surfaceOptionDialog>(back, oa, ia, &view);
  for (auto button : {QDialogButtonBox::Apply, QDialogButtonBox::Ok}) {
    tvtest::WarningCatcher warnings;
    click(*dialog, button);
    // The text after << is evaluated only when the check fails, and then there is a warning, so
    // front() is not called on an empty list.
    EXPECT_TRUE(warnings.texts.empty()) << warnings.texts.front();
  }
  EXPECT_NE(back->get_contour(mGraphicLayerSurface::PRESSURE), nullptr);
}

TEST_F(SurfaceDialog, ElementsKeepTheirEditsWhileSwitchingAndCancelWritesNothing) {
  auto d = open();
  d->comboBox_oaElement->setCurrentText("Temperature");
  d->checkBox_showContour->click();
  d->lineEdit_lineWidth->setText("4");
  // Leaving Temperature must keep its edits in the dialog's working records, while an element not
  // yet touched shows the defaults, hidden and with width 2.
  d->comboBox_oaElement->setCurrentText("Isotachs");
  EXPECT_FALSE(d->checkBox_showContour->isChecked());
  EXPECT_EQ(d->lineEdit_lineWidth->text(), "2");
  d->comboBox_oaElement->setCurrentText("Temperature");
  EXPECT_TRUE(d->checkBox_showContour->isChecked());
  EXPECT_EQ(d->lineEdit_lineWidth->text(), "4");
  d->buttonBox->button(QDialogButtonBox::Cancel)->click();
  // Cancel drops the working records: no analysis, no contour and no bit.
  EXPECT_TRUE(layer->computed.empty());
  EXPECT_EQ(layer->contour_count, 0);
  EXPECT_EQ(layer->param.contour_mask, 0u);

  // Applied: temperature analysed; Pressure, current afterwards, has none.
  auto again = open();
  again->comboBox_oaElement->setCurrentText("Temperature");
  again->checkBox_showContour->click();
  again->lineEdit_lineWidth->setText("4");
  again->comboBox_oaElement->setCurrentText("Pressure");
  click(*again, QDialogButtonBox::Apply);
  // Apply covers the elements edited earlier, not just the one on the page, and an element that
  // was not ticked gets no analysis.
  EXPECT_EQ(layer->computed, std::vector<int>{mGraphicLayerSurface::TEMPERATURE});
  EXPECT_EQ(layer->param.contour_mask, 4u);
  EXPECT_EQ(again->comboBox_oaElement->currentText(), "Pressure");
  EXPECT_FALSE(again->checkBox_showContour->isChecked());
  EXPECT_EQ(again->lineEdit_lineWidth->text(), "2");
  EXPECT_EQ(layer->get_contour_param(2)->line_width, 4);
}

TEST_F(SurfaceDialog, OpensOnTheElementOfTheFirstContour) {
  // The contour is made without a dialog, and Precipitation is not the first entry of the list, so
  // the dialog has to look for it.
  ASSERT_TRUE(layer->ComputeIsoline(mGraphicLayerSurface::PRECIPITATION, oa, ia));
  layer->get_contour_param(30)->line_width = 5;
  // Tried hidden and shown: the contour's place in the list decides the element, its bit only the
  // box. The bit is 128 = 1 << 7 although the element's number is 30, so the number cannot be used
  // as a shift.
  for (unsigned mask : {0u, 128u}) {
    layer->param.contour_mask = mask;
    // Started before the dialog is built, because the line is written while it opens. Exactly one
    // line is expected, so opening on the element may run the handler only once.
    tvtest::StdoutCapture out;
    auto d = open();
    EXPECT_EQ(out.text(), "surfaceOptionDialog::on_comboBox_oaElement_currentIndexChanged(int) is called.\n");
    EXPECT_EQ(d->comboBox_oaElement->currentText(), "Precipitation 6H");
    EXPECT_EQ(d->checkBox_showContour->isChecked(), mask == 128);
    EXPECT_EQ(d->lineEdit_lineWidth->text(), "5");
  }
}

TEST_F(SurfaceDialog, MoreOptionsStartFromThePageAndOkThereShowsOnIt) {
  auto d = open();
  d->comboBox_oaAlgorithm->setCurrentText("Barnes");
  QString offered;
  {
    tvtest::OnEachWindow<objectiveAnalysisDialog> sub([&](objectiveAnalysisDialog* a) {
      offered = a->comboBox_oaAlgorithm->currentText();
      a->comboBox_oaAlgorithm->setCurrentText("Cressman");
      a->lineEdit_lonStart->setText("98");
      // Setting the text from code does not emit editingFinished in Qt, so it is emitted by hand,
      // as leaving the field would do.
      emit a->lineEdit_lonStart->editingFinished();
      a->buttonBox->button(QDialogButtonBox::Ok)->click();
    });
    d->pushButton_moreOaOptions->click();
  }
  EXPECT_EQ(offered, "Barnes");
  EXPECT_EQ(d->comboBox_oaAlgorithm->currentText(), "Cressman");
  // Read from the working records, since the start longitude has no field checked on this page.
  EXPECT_EQ(d->working_list().oa.lon_start, 98);
  {
    tvtest::OnEachWindow<objectiveAnalysisDialog> sub([](objectiveAnalysisDialog* a) {
      // The second visit changes the algorithm and cancels, so the page must keep "Cressman" from
      // the first.
      a->comboBox_oaAlgorithm->setCurrentText("Surface Fitting");
      a->buttonBox->button(QDialogButtonBox::Cancel)->click();
    });
    d->pushButton_moreOaOptions->click();
  }
  EXPECT_EQ(d->comboBox_oaAlgorithm->currentText(), "Cressman");

  d->lineEdit_lineWidth->setText("5");
  d->checkBox_shadeIsoline->click();
  QString width, scheme;
  {
    tvtest::OnEachWindow<contourDialog> sub([&](contourDialog* c) {
      width = c->lineEdit_lineWidth->text();
      scheme = c->comboBox_shadeScheme->currentText();
      // Opened from here the contour dialog edits working records and not a drawn contour, and its
      // Apply button is disabled.
      EXPECT_FALSE(c->buttonBox->button(QDialogButtonBox::Apply)->isEnabled());
      c->comboBox_shadeScheme->setCurrentText("WhiteGreen");
      c->buttonBox->button(QDialogButtonBox::Ok)->click();
    });
    d->pushButton_moreContourOptions->click();
  }
  EXPECT_EQ(width, "5");
  EXPECT_EQ(scheme, "Rainbow");
  EXPECT_TRUE(d->checkBox_shadeIsoline->isChecked());
  // Choosing "WhiteGreen" comes back as scheme 3, replacing the "Rainbow" that switching on the
  // shading had given.
  EXPECT_EQ(d->working_list().display.shade, 3);
  // Nothing of either reached the layer.
  EXPECT_TRUE(layer->computed.empty());
  EXPECT_TRUE(layer->displayed.empty());
}

TEST_F(SurfaceDialog, HandlersWriteTheirTraceLines) {
  auto d = open();
  // Started after the dialog is open, so that the line written on opening is not part of the text
  // compared below.
  tvtest::StdoutCapture out;
  d->comboBox_oaElement->setCurrentIndex(1);
  d->checkBox_showContour->click();
  const QColor before = shown(d->pushButton_lineColor);
  {
    // Each button opens a modal dialog, so a watcher has to be waiting to reject it before the
    // click; otherwise the click would not return.
    tvtest::OnEachWindow<QColorDialog> cancel([](QColorDialog* c) { c->reject(); });
    d->pushButton_lineColor->click();
  }
  {
    tvtest::OnEachWindow<objectiveAnalysisDialog> sub([](objectiveAnalysisDialog* a) { a->reject(); });
    d->pushButton_moreOaOptions->click();
  }
  {
    tvtest::OnEachWindow<contourDialog> sub([](contourDialog* c) { c->reject(); });
    d->pushButton_moreContourOptions->click();
  }
  // The whole output is compared, so an extra line, a missing one or a different order fails the
  // test.
  EXPECT_EQ(out.text(),
            "surfaceOptionDialog::on_comboBox_oaElement_currentIndexChanged(int) is called.\n"
            "surfaceOptionDialog::on_checkBox_showContour_clicked() is called.\n"
            "surfaceOptionDialog::on_pushButton_lineColor_clicked() is called.\n"
            "surfaceOptionDialog::on_pushButton_moreOaOptions_clicked() is called.\n"
            "surfaceOptionDialog::on_pushButton_moreContourOptions_clicked() is called.\n");
  // The cancelled colour choice changed nothing.
  EXPECT_EQ(d->working_list().display.color_index, 0);
  EXPECT_EQ(shown(d->pushButton_lineColor), before);
}

}  // namespace
