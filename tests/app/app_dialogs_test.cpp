// The preference and page-layout dialogs without a display (Qt's offscreen
// platform): what they show of the settings, what OK writes back, what
// Cancel leaves, and the values they refuse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "app/app_globals.h"
#include "app/gl_widget.h"
#include "app/layout_preview_widget.h"
#include "app/page_layout_dialog.h"
#include "app/preference_dialog.h"
#include "app/system_text.h"
#include "mgui2/mgui_rubberband_view.h"
#include "render/layout_manager.h"
#include "render/mgraphic_component.h"
#include "tests/app/when_modal.h"
#include "tests/support/offscreen_application.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::when_modal;

// The preference tests work on process-wide settings that nothing here restores, so each of them
// calls set_preferences before building a dialog and none depends on the order in which tests run.
// The layout tests use a local layoutManager instead.
class AppDialogs : public testing::Test {
 protected:
  // Widgets need an existing QApplication when they are constructed, so it is set up once before
  // the first test of the suite.
  static void SetUpTestSuite() { tvtest::ensure_offscreen_application(); }
};

// One value for settings that live in three places: a static flag, the rubberband view and
// gAppPreferences. The preview stays an int because its flag can hold more than 0 and 1, and a
// bool would hide that OK turns 3 into 1.
struct Preferences {
  bool dynamic;
  int preview;
  bool titles;
  int period;
  std::string dir;
};

// Writes the settings directly instead of through a dialog, so a test can start from values no
// control offers, such as a period of 7 or a directory in GBK bytes.
void set_preferences(const Preferences& p) {
  mGraphicComponent::apply_dynamic_content = p.dynamic;
  rubberband.isoline_preview = p.preview;
  gAppPreferences.DrawLayerTitles = p.titles;
  gAppPreferences.AnimationPeriod = p.period;
  std::strcpy(gAppPreferences.dataSourceDirectory, p.dir.c_str());
}

Preferences current_preferences() {
  return {mGraphicComponent::apply_dynamic_content, rubberband.isoline_preview,
          gAppPreferences.DrawLayerTitles, gAppPreferences.AnimationPeriod,
          gAppPreferences.dataSourceDirectory};
}

// Uses EXPECT throughout, so one call reports every setting that differs. The directory is
// compared as bytes, without decoding, which the GBK test needs.
void expect_preferences(const Preferences& want) {
  const Preferences now = current_preferences();
  EXPECT_EQ(now.dynamic, want.dynamic);
  EXPECT_EQ(now.preview, want.preview);
  EXPECT_EQ(now.titles, want.titles);
  EXPECT_EQ(now.period, want.period);
  EXPECT_EQ(now.dir, want.dir);
}

TEST_F(AppDialogs, PreferencesShowTheSettingsAndOkStoresEveryControl) {
  // Each starting value differs from what is expected after OK. The preview goes from 3 to 1
  // although its box is never touched: a checked box is stored as 1, whatever nonzero flag it was
  // loaded from.
  set_preferences({false, 3, true, 2, "/mnt/nfs"});
  preferenceDialog dialog(nullptr);
  EXPECT_FALSE(dialog.checkBox_applyDynamicContent->isChecked());
  EXPECT_TRUE(dialog.checkBox_smoothLinestrip->isChecked()) << "any flag but 0 shows checked";
  EXPECT_TRUE(dialog.checkBox_showLayerTitle->isChecked());
  EXPECT_EQ(dialog.comboBox_animationPeriod->currentText(), "2");
  EXPECT_EQ(dialog.lineEdit_dataDir->text(), "/mnt/nfs");

  dialog.checkBox_applyDynamicContent->setChecked(true);
  dialog.checkBox_showLayerTitle->setChecked(false);
  // Indices count from 0, so 4 picks the fifth item, expected below as a period of 5.
  dialog.comboBox_animationPeriod->setCurrentIndex(4);
  dialog.lineEdit_dataDir->setText("/data/sources");
  // Called directly without exec(), so no event loop has to be left; result() still tells whether
  // the dialog accepted.
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  expect_preferences({true, 1, false, 5, "/data/sources"});
}

TEST_F(AppDialogs, PreferencesCancelledOrRefusedStoreNothing) {
  const Preferences before{true, 0, false, 3, "/mnt/nfs"};
  {
    // All five controls are then moved away from these values, so a single one stored despite the
    // cancel would show. The second block sets nothing again and builds on the settings still
    // being these.
    set_preferences(before);
    preferenceDialog dialog(nullptr);
    dialog.checkBox_applyDynamicContent->setChecked(false);
    dialog.checkBox_smoothLinestrip->setChecked(true);
    dialog.checkBox_showLayerTitle->setChecked(true);
    dialog.comboBox_animationPeriod->setCurrentIndex(0);
    dialog.lineEdit_dataDir->setText("/elsewhere");
    dialog.reject();
    expect_preferences(before);
  }
  {
    // A directory too long for its setting: told, nothing stored, the dialog
    // stays open.
    preferenceDialog dialog(nullptr);
    // A valid change next to the bad directory: the refusal has to come before anything is stored,
    // or this title flag would already be true.
    dialog.checkBox_showLayerTitle->setChecked(true);
    dialog.lineEdit_dataDir->setText(QString("/") + QString(300, 'd'));
    QString told;
    // Has to be armed before accept(), because the modal box keeps accept() from returning until
    // it is closed. The handler copies the text while the box still exists.
    when_modal<QMessageBox>([&](QMessageBox* box) { told = box->text(); });
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(told.contains("too long")) << told.toStdString();
    expect_preferences(before);
  }
}

TEST_F(AppDialogs, APeriodWithoutItsItemIsKept) {
  // With no item for 7 the combo box has no selection, index -1. OK must then leave the period
  // alone rather than derive one from the missing item.
  set_preferences({false, 0, false, 7, "/mnt/nfs"});
  preferenceDialog dialog(nullptr);
  EXPECT_EQ(dialog.comboBox_animationPeriod->currentIndex(), -1);
  dialog.accept();
  EXPECT_EQ(gAppPreferences.AnimationPeriod, 7);
}

// A directory whose name is not in the file-name encoding (written on a
// system that named files in GBK) cannot be shown as it is; OK without
// touching the field keeps its bytes rather than the replacement characters
// the field shows.
TEST_F(AppDialogs, AnUntouchedDirectoryKeepsItsBytes) {
  const std::string gbk = "/mnt/\xca\xfd\xbe\xdd";
  set_preferences({false, 0, false, 2, gbk});
  {
    preferenceDialog dialog(nullptr);
    // Another setting is changed so that the check after OK proves the dialog did store, and that
    // the directory survived the storing rather than its absence.
    dialog.checkBox_showLayerTitle->setChecked(true);
    dialog.accept();
  }
  expect_preferences({false, 0, true, 2, gbk});
  {
    preferenceDialog dialog(nullptr);
    dialog.lineEdit_dataDir->setText("/data/sources");
    dialog.accept();
  }
  EXPECT_STREQ(gAppPreferences.dataSourceDirectory, "/data/sources") << "an edited field is stored";
}

TEST_F(AppDialogs, TheDirectoryButtonStartsInTheStoredDirectory) {
  tvtest::TempDir stored, chosen;
  set_preferences({false, 0, false, 2, stored.path()});
  preferenceDialog dialog(nullptr);
  // The field and the stored setting name different directories, so the start directory tells
  // which of the two the button uses.
  dialog.lineEdit_dataDir->setText("/tmp");
  QString started;
  when_modal<QFileDialog>([&](QFileDialog* d) { started = d->directory().absolutePath(); });
  dialog.pushButton_dataDir->click();
  EXPECT_EQ(started.toStdString(), stored.path());
  EXPECT_EQ(dialog.lineEdit_dataDir->text(), "/tmp") << "a cancelled choice leaves the field";
}

// A page of 1000 x 500 pixels with every rectangle and text set.
void fill_layout(layoutManager& l) {
  // Comes first because setting the window lays out a page of its own, as the wide-window test
  // relies on; the rectangles below then replace that layout.
  l.SetWindowRect(0, 0, 1000, 500);
  l.SetTitleRect(50, 5, 800, 60);
  l.SetCanvasRect(50, 75, 800, 400);
  l.SetLegendRect(900, 75, 20, 400);
  l.SetPrimaryTitle("500 hPa height");
  l.SetSecondaryTitle("2009-11-24 08:00");
  l.SetAbscissaText("longitude");
  l.SetOrdinateText("latitude");
  l.SetLegendUnit("dagpm");
  l.LegendStyle = 3;
  l.UseGraphLayerTitle = false;
  l.UseMapGrid = true;
}

// Takes the getter as a member pointer so that one helper serves every text. The result is copied
// into a string before the local buffer goes away.
std::string text_of(char* (layoutManager::*get)(char*) const, const layoutManager& l) {
  char buf[layoutManager::kTextSize];
  return (l.*get)(buf);
}

TEST_F(AppDialogs, LayoutControlsShowTheLayoutAndTheirEnabling) {
  layoutManager l;
  fill_layout(l);
  {
    layoutDialog dialog(&l, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Layout Settings");
    EXPECT_EQ(dialog.tabWidget_layoutSetup->tabText(0), "Title");
    EXPECT_EQ(dialog.tabWidget_layoutSetup->tabText(1), "Canvas");
    EXPECT_EQ(dialog.tabWidget_layoutSetup->tabText(2), "Legend");
    EXPECT_EQ(dialog.tabWidget_layoutSetup->currentIndex(), 0);
    EXPECT_EQ(dialog.spinBox_titleLeftMargin->value(), 50);
    EXPECT_EQ(dialog.spinBox_titleTopMargin->value(), 5);
    EXPECT_EQ(dialog.spinBox_canvasWidth->value(), 800);
    EXPECT_EQ(dialog.spinBox_legendLeftMargin->value(), 900);
    EXPECT_EQ(dialog.spinBox_legendHeight->value(), 400);
    EXPECT_EQ(dialog.lineEdit_primaryTitle->text(), "500 hPa height");
    EXPECT_EQ(dialog.lineEdit_legendUnit->text(), "dagpm");
    EXPECT_EQ(dialog.comboBox_legendStyle->currentText(), "Vertical bar with triangular endings");
    // The map grid labels the axes: the captions cannot be typed.
    EXPECT_TRUE(dialog.checkBox_useGridLineValues->isChecked());
    EXPECT_FALSE(dialog.lineEdit_abscissaContent->isEnabled());
    EXPECT_FALSE(dialog.lineEdit_ordinateContent->isEnabled());
    EXPECT_TRUE(dialog.lineEdit_primaryTitle->isEnabled());
    // Takes effect at once, without OK: the caption fields follow the box while the dialog is
    // open.
    dialog.checkBox_useGridLineValues->setChecked(false);
    EXPECT_TRUE(dialog.lineEdit_abscissaContent->isEnabled());
    EXPECT_TRUE(dialog.lineEdit_ordinateContent->isEnabled());
  }
  // The controls are loaded when the dialog is built, so the opposite flags need a second dialog.
  // Here the layer titles lock the title fields and the captions are free.
  l.UseGraphLayerTitle = true;
  l.UseMapGrid = false;
  layoutDialog dialog(&l, nullptr);
  EXPECT_FALSE(dialog.lineEdit_primaryTitle->isEnabled());
  EXPECT_FALSE(dialog.lineEdit_secondaryTitle->isEnabled());
  EXPECT_TRUE(dialog.lineEdit_abscissaContent->isEnabled());
}

TEST_F(AppDialogs, LayoutEditsReachTheLayoutOnlyOnOk) {
  layoutManager l;
  fill_layout(l);
  {
    layoutDialog dialog(&l, nullptr);
    dialog.spinBox_canvasLeftMargin->setValue(60);
    EXPECT_EQ(dialog.workingLayout().GetCanvasRect().x, 60) << "each spin change goes into the copy";
    EXPECT_EQ(l.GetCanvasRect().x, 50);
    dialog.lineEdit_primaryTitle->setText("changed");
    dialog.reject();
  }
  EXPECT_EQ(l.GetCanvasRect().x, 50);
  EXPECT_EQ(text_of(&layoutManager::GetPrimaryTitle, l), "500 hPa height");

  // The window is 1000 wide, so the box stops at 2000 and OK writes 2000 back, even though the
  // canvas width itself is not edited.
  l.SetCanvasRect(50, 75, 2400, 400);  // wider than the boxes hold
  l.TitleLayerIndex = 3;
  layoutDialog dialog(&l, nullptr);
  EXPECT_EQ(dialog.spinBox_canvasWidth->value(), 2000);
  dialog.spinBox_titleHeight->setValue(70);
  dialog.checkBox_useGridLineValues->setChecked(false);
  dialog.lineEdit_ordinateContent->setText("north");
  dialog.comboBox_legendStyle->setCurrentIndex(0);
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(l.GetCanvasRect(), (layoutManager::rect{50, 75, 2000, 400}));
  EXPECT_EQ(l.GetTitleRect(), (layoutManager::rect{50, 5, 800, 70}));
  EXPECT_EQ(l.canvas.width, 2000) << "the canvas element follows its rectangle";
  EXPECT_FALSE(l.UseMapGrid);
  EXPECT_EQ(text_of(&layoutManager::GetOrdinateText, l), "north");
  EXPECT_EQ(l.LegendStyle, 0);
  EXPECT_EQ(l.TitleLayerIndex, 3) << "what the dialog does not show is written back as it was";
  EXPECT_EQ(l.GetWindowRect(), (layoutManager::rect{0, 0, 1000, 500}));
}

// A view wider or taller than 2000 pixels (a wide or 4K screen) lays its
// page out beyond 2000: OK without an edit leaves that page as it was, and
// the boxes still stop a value past the window.
TEST_F(AppDialogs, OkOnAPageOfAWideWindowKeepsItsRectangles) {
  using rect = layoutManager::rect;
  const struct { int w, h; } windows[] = {{2304, 1200}, {3456, 1840}, {1400, 2600}};
  for (const auto& win : windows) {
    SCOPED_TRACE(std::to_string(win.w) + " x " + std::to_string(win.h));
    layoutManager l;
    l.SetWindowRect(0, 0, win.w, win.h);
    // Copies, not references, so they still hold the page from before OK when the layout is
    // compared with them.
    const rect title = l.GetTitleRect(), canvas = l.GetCanvasRect(), legend = l.GetLegendRect();
    ASSERT_GT(std::max({legend.x, canvas.w, canvas.h + canvas.y}), 2000) << "a page past 2000 pixels";
    layoutDialog dialog(&l, nullptr);
    EXPECT_EQ(dialog.spinBox_legendLeftMargin->value(), legend.x);
    EXPECT_EQ(dialog.spinBox_canvasHeight->value(), canvas.h);
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(l.GetTitleRect(), title);
    EXPECT_EQ(l.GetCanvasRect(), canvas);
    EXPECT_EQ(l.GetLegendRect(), legend);
    EXPECT_EQ(l.canvas.width, canvas.w);
  }
  layoutManager l;
  l.SetWindowRect(0, 0, 3000, 1600);
  // The upper limit of a box is the larger of 2000 and the window's size: the width 4000 stops at
  // the window's 3000, while the height 9000 stops at 2000 because the window is only 1600 high.
  l.SetCanvasRect(100, 100, 4000, 9000);
  layoutDialog dialog(&l, nullptr);
  EXPECT_EQ(dialog.spinBox_canvasWidth->value(), 3000);
  EXPECT_EQ(dialog.spinBox_canvasHeight->value(), 2000);
}

TEST_F(AppDialogs, ARectangleWithoutSizeIsRefused) {
  struct Row {
    const char* part;
    // A pointer to member rather than to a spin box, since each row builds its own dialog and the
    // box exists only within it.
    QSpinBox* Ui::layoutDialog::*box;
  } rows[] = {{"title", &Ui::layoutDialog::spinBox_titleHeight},
              {"canvas", &Ui::layoutDialog::spinBox_canvasWidth},
              {"legend", &Ui::layoutDialog::spinBox_legendWidth}};
  for (const Row& r : rows) {
    layoutManager l;
    fill_layout(l);
    layoutDialog dialog(&l, nullptr);
    (dialog.*r.box)->setValue(0);
    QString told;
    when_modal<QMessageBox>([&](QMessageBox* box) { told = box->text(); });
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted) << r.part;
    EXPECT_TRUE(told.contains(r.part)) << told.toStdString();
    // All three rectangles are checked for each row, so writing back the valid ones before finding
    // the bad one would fail too.
    EXPECT_EQ(l.GetTitleRect(), (layoutManager::rect{50, 5, 800, 60})) << r.part;
    EXPECT_EQ(l.GetCanvasRect(), (layoutManager::rect{50, 75, 800, 400})) << r.part;
    EXPECT_EQ(l.GetLegendRect(), (layoutManager::rect{900, 75, 20, 400})) << r.part;
  }
}

// Seventy Chinese characters are 140 bytes in GBK: 63 of them fit the
// layout's 127 bytes, and none is cut in half.
TEST_F(AppDialogs, LayoutTextsAreStoredInGbkWithinTheLimit) {
  layoutManager l;
  fill_layout(l);
  const QString seventy(70, QChar(0x5929));  // 天
  layoutDialog dialog(&l, nullptr);
  dialog.lineEdit_primaryTitle->setText(seventy);
  dialog.lineEdit_legendUnit->setText(QString::fromUtf8("\xe4\xbD\x8d\xe5\x8a\xbf\xe7\xb1\xb3"));  // 位势米
  dialog.accept();
  // 63 characters take 126 bytes; a 64th would need 128, so the last of the 127 bytes stays
  // unused.
  const std::string stored = text_of(&layoutManager::GetPrimaryTitle, l);
  EXPECT_EQ(stored.size(), 126u);
  EXPECT_EQ(decode_system_text(QByteArray::fromStdString(stored)), QString(63, QChar(0x5929)));
  EXPECT_EQ(text_of(&layoutManager::GetLegendUnit, l), "\xce\xbb\xca\xc6\xc3\xd7");
  // A second dialog reads the stored GBK bytes back, which covers the way from layout to field as
  // well.
  layoutDialog again(&l, nullptr);
  EXPECT_EQ(again.lineEdit_legendUnit->text(), QString::fromUtf8("\xe4\xbD\x8d\xe5\x8a\xbf\xe7\xb1\xb3"));
}

// A window of 1000 x 500 in a preview of 300 x 200 is a page of 300 x 150;
// the canvas (50, 75, 800, 400) lies at (15, 22) with the size 240 x 120 and
// is filled grey while the Canvas tab is current.
TEST_F(AppDialogs, PreviewScalesTheWindowIntoThePage) {
  layoutManager l;
  fill_layout(l);
  layoutPreviewWidget preview(&l, nullptr);
  preview.resize(300, 200);
  // The parts are numbered like the tabs, so 1 is the canvas.
  preview.highlightedPart = 1;
  QImage img(300, 200, QImage::Format_RGB32);
  // A colour the page never uses, so pixels the preview leaves unpainted can be told from the
  // white page.
  img.fill(QColor(10, 20, 30));
  // Empty flags replace the default ones, which would also paint the widget's background over the
  // fill colour.
  preview.render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
  const QRgb grey = qRgb(128, 128, 128), white = qRgb(255, 255, 255);
  // The scale is the smaller of 300/1000 and 200/500, 0.3. The canvas then covers about x 15 to
  // 255 and y 22 to 142, and the samples lie at its centre and two or three pixels either side of
  // its edges. The legend starts only at x 270, so 257 is still bare page.
  EXPECT_EQ(img.pixel(135, 82), grey) << "inside the canvas";
  EXPECT_EQ(img.pixel(17, 24), grey);
  EXPECT_EQ(img.pixel(252, 140), grey);
  EXPECT_EQ(img.pixel(13, 82), white) << "left of the canvas";
  EXPECT_EQ(img.pixel(257, 82), white) << "right of it, before the legend";
  EXPECT_EQ(img.pixel(135, 144), white) << "below it";
  EXPECT_EQ(img.pixel(135, 10), white) << "inside the title, not highlighted";
  EXPECT_NE(img.pixel(135, 160), white) << "the page ends at 150 rows";

  // A window without a size yet shows no page.
  layoutManager empty;
  layoutPreviewWidget none(&empty, nullptr);
  none.resize(300, 200);
  // Filled again because the first preview painted this image, and its canvas covered the pixel
  // tested below.
  img.fill(QColor(10, 20, 30));
  none.render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
  EXPECT_EQ(img.pixel(150, 100), qRgb(10, 20, 30));
}

}  // namespace
