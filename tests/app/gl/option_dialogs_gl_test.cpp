// The Preferences and Page Layout dialogs of the Option menu and Zoom to
// Area on the real main window, worked with the mouse and keyboard as a
// forecaster does: Cancel after changing every control leaves the settings,
// OK stores them, and what was stored comes back after the program is
// started again; a range Zoom to Area refuses keeps the dialog open. The
// three small dialogs fit a screen of 1024 x 768 with every text whole.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <cstring>
#include <string>

#include "app/app_globals.h"
#include "app/command_line.h"
#include "app/page_layout_dialog.h"
#include "app/preference_dialog.h"
#include "app/zoom_area_dialog.h"
#include "mgui2/mgui_navigate_view.h"
#include "mgui2/mgui_rubberband_view.h"
#include "render/layout_manager.h"
#include "render/mgraphic_component.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/app/when_modal.h"
#include "tests/support/test_env.h"

namespace {

struct preferences {
  bool dynamic;
  int preview;
  bool titles;
  int period;
  std::string dir;
  bool operator==(const preferences&) const = default;
};

preferences stored_preferences() {
  return {mGraphicComponent::apply_dynamic_content, rubberband.isoline_preview,
          gAppPreferences.DrawLayerTitles, gAppPreferences.AnimationPeriod,
          gAppPreferences.dataSourceDirectory};
}

// What the dialog shows, read from its controls.
preferences shown_preferences(preferenceDialog* d) {
  return {d->checkBox_applyDynamicContent->isChecked(), d->checkBox_smoothLinestrip->isChecked() ? 1 : 0,
          d->checkBox_showLayerTitle->isChecked(), d->comboBox_animationPeriod->currentIndex() + 1,
          d->lineEdit_dataDir->text().toStdString()};
}

// A field's text replaced by typing, as the keyboard does it.
void retype(QWidget* field, const QString& text) {
  field->setFocus();
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
}

void click(QAbstractButton* b) {
  QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
}

class OptionDialogs : public tvtest::MainWindowTest {
 protected:
  // The program started again on the same home: the settings file is
  // written when the view goes, and the new window starts from the
  // defaults before it reads it.
  void restart() {
    window.reset();
    init_global_vars();
    mGraphicComponent::apply_dynamic_content = true;
    rubberband.isoline_preview = 0;
    open_window();
  }
};

// Every control changed, then Cancel; then the same changes and OK; then
// the program started again.
TEST_F(OptionDialogs, PreferencesCancelKeepsOkStoresAndTheyComeBackAfterARestart) {
  open_window();
  tvtest::TempDir data;
  const preferences before = stored_preferences();
  ASSERT_EQ(before, (preferences{true, 0, false, 2, "/mnt/nfs"}));
  const auto change_all = [&](preferenceDialog* d) {
    click(d->checkBox_applyDynamicContent);
    click(d->checkBox_smoothLinestrip);
    click(d->checkBox_showLayerTitle);
    d->comboBox_animationPeriod->setFocus();
    QTest::keyClick(d->comboBox_animationPeriod, Qt::Key_End);
    retype(d->lineEdit_dataDir, QString::fromStdString(data.path()));
  };
  preferences shown{};
  tvtest::when_modal<preferenceDialog>([&](preferenceDialog* d) {
    shown = shown_preferences(d);
    change_all(d);
    click(d->buttonBox->button(QDialogButtonBox::Cancel));
  });
  action("Preferences")->trigger();
  EXPECT_EQ(shown, before) << "the dialog shows the settings";
  EXPECT_EQ(stored_preferences(), before) << "Cancel stores nothing";

  ASSERT_TRUE(window->fileOpen(tvtest::fixture("app/ramp_grid.txt").c_str()));
  const QImage grid = frame();
  tvtest::when_modal<preferenceDialog>([&](preferenceDialog* d) {
    change_all(d);
    click(d->buttonBox->button(QDialogButtonBox::Ok));
  });
  action("Preferences")->trigger();
  const preferences chosen{false, 1, true, 5, data.path()};
  EXPECT_EQ(stored_preferences(), chosen);
  EXPECT_NE(frame(), grid) << "the layer's title is drawn at the next repaint";

  restart();
  EXPECT_EQ(stored_preferences(), chosen) << "read back from the settings file";
  tvtest::when_modal<preferenceDialog>([&](preferenceDialog* d) { shown = shown_preferences(d); });
  action("Preferences")->trigger();
  EXPECT_EQ(shown, chosen);
}

// Page Layout: texts, check boxes, the style and a rectangle typed into its
// boxes; the keystroke that would take a box past its limit is refused. Cancel leaves
// the main view's layout, OK writes it, and a restart brings it back.
TEST_F(OptionDialogs, PageLayoutCancelKeepsOkStoresAndTheLayoutComesBackAfterARestart) {
  open_window();
  const auto edit = [&](layoutDialog* d) {
    if (d->checkBox_useLayerTitle->isChecked()) click(d->checkBox_useLayerTitle);
    retype(d->lineEdit_primaryTitle, "500 hPa height");
    retype(d->lineEdit_secondaryTitle, "2027-01-03 00 UTC");
    retype(d->spinBox_titleHeight, "64");
    d->tabWidget_layoutSetup->setCurrentIndex(1);
    retype(d->spinBox_canvasLeftMargin, "99999");
    d->tabWidget_layoutSetup->setCurrentIndex(2);
    d->comboBox_legendStyle->setFocus();
    QTest::keyClick(d->comboBox_legendStyle, Qt::Key_End);
    retype(d->lineEdit_legendUnit, "gpm");
  };
  const layoutManager::rect title = gMainWindowLayoutMan.GetTitleRect(),
                            canvas = gMainWindowLayoutMan.GetCanvasRect();
  const int style = gMainWindowLayoutMan.LegendStyle;
  const bool layer_title = gMainWindowLayoutMan.UseGraphLayerTitle;
  int limit = 0, typed = 0;
  tvtest::when_modal<layoutDialog>([&](layoutDialog* d) {
    edit(d);
    limit = d->spinBox_canvasLeftMargin->maximum();
    typed = d->spinBox_canvasLeftMargin->value();
    click(d->buttonBox->button(QDialogButtonBox::Cancel));
  });
  action("Page Layout")->trigger();
  EXPECT_EQ(limit, 2000) << "a window narrower than 2000 pixels";
  EXPECT_EQ(typed, 999) << "99999 typed: its fourth 9 would pass the limit";
  EXPECT_EQ(gMainWindowLayoutMan.GetTitleRect(), title);
  EXPECT_EQ(gMainWindowLayoutMan.GetCanvasRect(), canvas);
  EXPECT_EQ(gMainWindowLayoutMan.LegendStyle, style);
  EXPECT_EQ(gMainWindowLayoutMan.UseGraphLayerTitle, layer_title);
  char text[layoutManager::kTextSize];
  EXPECT_STREQ(gMainWindowLayoutMan.GetPrimaryTitle(text), "");

  tvtest::when_modal<layoutDialog>([&](layoutDialog* d) {
    edit(d);
    click(d->buttonBox->button(QDialogButtonBox::Ok));
  });
  action("Page Layout")->trigger();
  const auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_FALSE(gMainWindowLayoutMan.UseGraphLayerTitle);
    EXPECT_STREQ(gMainWindowLayoutMan.GetPrimaryTitle(text), "500 hPa height");
    EXPECT_STREQ(gMainWindowLayoutMan.GetSecondaryTitle(text), "2027-01-03 00 UTC");
    EXPECT_STREQ(gMainWindowLayoutMan.GetLegendUnit(text), "gpm");
    EXPECT_EQ(gMainWindowLayoutMan.GetTitleRect().h, 64);
    EXPECT_EQ(gMainWindowLayoutMan.GetCanvasRect().x, 999);
    EXPECT_EQ(gMainWindowLayoutMan.LegendStyle, 4);
  };
  check("after OK");
  restart();
  check("after a restart");
  tvtest::when_modal<layoutDialog>([&](layoutDialog* d) {
    EXPECT_EQ(d->lineEdit_primaryTitle->text(), "500 hPa height");
    EXPECT_TRUE(d->lineEdit_primaryTitle->isEnabled());
    EXPECT_EQ(d->spinBox_titleHeight->value(), 64);
    EXPECT_EQ(d->comboBox_legendStyle->currentIndex(), 4);
    click(d->buttonBox->button(QDialogButtonBox::Cancel));
  });
  action("Page Layout")->trigger();
}

// Zoom to Area: a range shorter than a tenth of a degree is refused with the
// dialog's message and the dialog stays; Cancel then leaves the view.
TEST_F(OptionDialogs, ZoomToAreaRefusedThenCancelledLeavesTheView) {
  open_window();
  const float scale = viewer.scale, x = viewer.offsetX, y = viewer.offsetY;
  QString said;
  bool stayed = false;
  tvtest::when_modal<zoomToAreaDialog>([&](zoomToAreaDialog* d) {
    retype(d->lineEdit_zoomLonStart, "100");
    retype(d->lineEdit_zoomLonEnd, "100.05");
    retype(d->lineEdit_zoomLatStart, "20");
    retype(d->lineEdit_zoomLatEnd, "50");
    tvtest::when_modal<QMessageBox>([&](QMessageBox* box) {
      said = box->text();
      box->accept();
    });
    click(d->buttonBox->button(QDialogButtonBox::Ok));
    stayed = d->isVisible() && d->lineEdit_zoomLonEnd->text() == "100.05";
    retype(d->lineEdit_zoomLonEnd, "140");
    click(d->buttonBox->button(QDialogButtonBox::Cancel));
  });
  action("Zoom to Area")->trigger();
  tvtest::pump(50);
  EXPECT_EQ(said, "Invalid input values for geographic range");
  EXPECT_TRUE(stayed) << "the dialog stays open with the input as typed";
  EXPECT_EQ(viewer.scale, scale);
  EXPECT_EQ(viewer.offsetX, x);
  EXPECT_EQ(viewer.offsetY, y);
}

// On a screen of 1024 x 768 the window takes its share, and each dialog of
// the Option and View menus opens within the screen with every label, check
// box and field showing its whole text.
TEST_F(OptionDialogs, TheSmallDialogsFitA1024x768Screen) {
  window = std::make_unique<MainWindow>();
  const QRect screen(0, 0, 1024, 768);
  window->setGeometry(main_window_geometry(screen));
  window->show();
  for (int i = 0; i < 1500 && !window->view()->isValid(); ++i) tvtest::pump(20);
  ASSERT_TRUE(window->view()->isValid());
  tvtest::pump(200);
  const auto whole = [&](QDialog* d, const char* name) {
    SCOPED_TRACE(name);
    tvtest::pump(50);
    EXPECT_LE(d->width(), screen.width());
    EXPECT_LE(d->height(), screen.height());
    for (QWidget* w : d->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(d)) continue;
      int needed = 0;
      if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty())
        needed = l->fontMetrics().horizontalAdvance(l->text());
      else if (auto* b = qobject_cast<QCheckBox*>(w))
        needed = b->sizeHint().width();
      else if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->text().isEmpty())
        needed = e->fontMetrics().horizontalAdvance(e->text()) + 4;
      EXPECT_LE(needed, w->width()) << w->objectName().toStdString() << " cut";
      EXPECT_TRUE(d->rect().contains(QRect(w->mapTo(d, QPoint(0, 0)), w->size())))
          << w->objectName().toStdString() << " outside the dialog";
    }
  };
  tvtest::when_modal<preferenceDialog>([&](preferenceDialog* d) { whole(d, "Preferences"); });
  action("Preferences")->trigger();
  tvtest::when_modal<layoutDialog>([&](layoutDialog* d) {
    for (int tab = 0; tab < 3; ++tab) {
      d->tabWidget_layoutSetup->setCurrentIndex(tab);
      whole(d, "Page Layout");
    }
  });
  action("Page Layout")->trigger();
  tvtest::when_modal<zoomToAreaDialog>([&](zoomToAreaDialog* d) { whole(d, "Zoom to Area"); });
  action("Zoom to Area")->trigger();
}

}  // namespace
