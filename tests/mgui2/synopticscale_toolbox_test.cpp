// The synoptic-scale tool box without a display (the offscreen platform):
// its 60 buttons, what picking each hands to the drawing view, the panel
// each tool group shows, the records the colour, size and style controls
// write (a picked colour as 0x00RRGGBB), and the colour dialog answered as a
// user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QWindow>
#include <string>

#include "mgui2/mgui_rubberband_view.h"
#include "mgui2/synopticscale_toolbox.h"

namespace {

void ensure_application() {
  if (QApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char arg0[] = "test_mgui2";
  static char* argv[] = {arg0, nullptr};
  new QApplication(argc, argv);
}

// Lets the window system's answers arrive until the condition holds (or
// plainly never will).
template <class Condition>
bool settles(Condition condition) {
  for (int i = 0; i < 200 && !condition(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return condition();
}

bool in(int code, int lo, int hi) {
  return code >= lo && code <= hi;
}

class ToolBox : public testing::Test {
 protected:
  static void SetUpTestSuite() { ensure_application(); }

  QPushButton* button(int code) { return box.findChild<QPushButton*>(kSynopticTools[code - 101].button); }
  void pick(int code) { button(code)->click(); }
  // Shown in the panel (the tool box itself is not on screen).
  bool shown(const char* name) {
    auto* w = box.findChild<QWidget*>(name);
    return w && !w->isHidden();
  }
  QString selection() { return box.label_currentSelection->text(); }
  unsigned button_colour() {
    return box.pushButton_symbolColor->palette().color(QPalette::Button).rgb() & 0xFFFFFFu;
  }
  void expect_handed(unsigned colour, int size, int style) {
    EXPECT_EQ(view.colour, colour);
    EXPECT_EQ(view.size, size);
    EXPECT_EQ(view.style, style);
  }
  // Answers the colour dialog the next click opens.
  void answer_colour_dialog(QColor colour) {
    QTimer::singleShot(50, [colour] {
      auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr) << "no colour dialog is open";
      if (colour.isValid()) {
        dialog->setCurrentColor(colour);
        dialog->accept();
      } else {
        dialog->reject();
      }
    });
  }

  mguiRubberbandView view{1, nullptr, nullptr, nullptr};
  SynopticscaleToolbox box{nullptr, &view};
};

TEST_F(ToolBox, AFreshToolBoxShowsNoToolAndLeavesTheViewAlone) {
  EXPECT_EQ(box.objectName(), "SynopticscaleToolBox");
  EXPECT_EQ(box.windowTitle(), "Synoptic-Scale ToolBox");
  EXPECT_EQ(box.size(), QSize(192, 627));
  EXPECT_FALSE(box.isModal());
  EXPECT_TRUE(selection().isEmpty());
  for (const char* control : {"label_color", "pushButton_symbolColor", "label_size",
                              "horizontalSlider_symbolSize", "label_style", "comboBox_symbolStyle"})
    EXPECT_FALSE(shown(control)) << control;
  EXPECT_EQ(view.tool_code, 0);
  expect_handed(0xFFFFC000, 2, 0);
  ASSERT_EQ(box.comboBox_symbolStyle->count(), 3);
  EXPECT_EQ(box.comboBox_symbolStyle->itemText(2), "Dotted");
  EXPECT_EQ(box.horizontalSlider_symbolSize->minimum(), 1);
  EXPECT_EQ(box.horizontalSlider_symbolSize->maximum(), 4);
}

TEST_F(ToolBox, EveryButtonPicksItsToolAndShowsItsPanel) {
  for (int code = 101; code <= 160; ++code) {
    SCOPED_TRACE(code);
    QPushButton* b = button(code);
    ASSERT_NE(b, nullptr);
    const int k = code - 101;
    EXPECT_EQ(b->geometry(),
              QRect(2 + 38 * (k % 5), 2 + 38 * (k / 5), code == 102 || code == 104 ? 37 : 36, 36));
    EXPECT_TRUE(b->text().isEmpty());
    EXPECT_FALSE(b->toolTip().isEmpty());
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    const QImage icon(QStringLiteral(":/images/") + kSynopticTools[k].icon);
    ASSERT_FALSE(icon.isNull()) << "the icon is compiled in";
    EXPECT_LE(icon.width(), 36);
    EXPECT_LE(icon.height(), 39);

    const int before = view.tool_code;
    const QString shown_before = selection();
    pick(code);
    if (code == 155) {
      EXPECT_EQ(view.tool_code, before) << "the Symbol button does nothing";
      EXPECT_EQ(selection(), shown_before);
      continue;
    }
    EXPECT_EQ(view.tool_code, code);
    EXPECT_EQ(selection(), QString::fromLatin1(kSynopticTools[k].name));
    const bool colour = in(code, 101, 111) || in(code, 146, 152) || code == 156;
    const bool line_properties = code == 150 || code == 156;
    EXPECT_EQ(shown("pushButton_symbolColor"), colour);
    EXPECT_EQ(shown("label_color"), colour);
    EXPECT_EQ(shown("horizontalSlider_symbolSize"), line_properties);
    EXPECT_EQ(shown("comboBox_symbolStyle"), line_properties);
  }
  EXPECT_EQ(button(129)->toolTip(), QString::fromUtf8("轻沙暴"));
  EXPECT_EQ(button(130)->toolTip(), QString::fromUtf8("沙暴"));
}

TEST_F(ToolBox, LineToolsHandTheirOwnRecordsToTheView) {
  pick(146);  // Arrow Line
  expect_handed(0xFF00FF00, 2, 0);
  EXPECT_EQ(button_colour(), 0x00FF00u);

  pick(150);  // Closed isoline
  expect_handed(0xFFFF00FF, 2, 0);
  box.horizontalSlider_symbolSize->setValue(4);
  box.comboBox_symbolStyle->setCurrentIndex(2);
  expect_handed(0xFFFF00FF, 4, 2);
  pick(156);  // Isoline: its own record, not the closed isoline's
  EXPECT_EQ(box.horizontalSlider_symbolSize->value(), 2);
  EXPECT_EQ(box.comboBox_symbolStyle->currentIndex(), 0);
  expect_handed(0xFFFF00FF, 2, 0);
  EXPECT_EQ(box.property(150).size, 4);
  EXPECT_EQ(box.property(150).style, 2);

  pick(150);
  pick(141);  // Trough: the name only, the attributes stay as handed
  EXPECT_EQ(selection(), "Trough");
  EXPECT_FALSE(shown("horizontalSlider_symbolSize"));
  expect_handed(0xFFFF00FF, 4, 2);

  // The wind tools and Annotation keep their colour to themselves.
  pick(152);
  expect_handed(0xFFFF00FF, 4, 2);
  EXPECT_EQ(button_colour(), 0xFF0000u);

  // The current tool again: the gesture goes on, the attributes are handed over again.
  pick(148);
  view.gesture_active = true;
  view.colour = 0;
  pick(148);
  EXPECT_TRUE(view.gesture_active);
  EXPECT_EQ(view.colour, 0xFFFF0000u);
}

TEST_F(ToolBox, APickedColourIsKeptAsRGBInTheToolsRecord) {
  pick(101);  // Wind Calm
  answer_colour_dialog(QColor(255, 0, 0));
  box.pushButton_symbolColor->click();
  EXPECT_EQ(box.property(101).colour, 0x00FF0000u);
  expect_handed(0x00FF0000, 2, 0);

  pick(146);
  EXPECT_EQ(button_colour(), 0x00FF00u);
  pick(101);
  EXPECT_EQ(button_colour(), 0xFF0000u) << "the button shows Wind Calm's colour again";

  pick(147);
  answer_colour_dialog(QColor());  // cancelled
  box.pushButton_symbolColor->click();
  EXPECT_EQ(box.property(147).colour, 0xFF00FF00u);
  EXPECT_EQ(button_colour(), 0x00FF00u);
  expect_handed(0xFF00FF00, 2, 0);
}

// The forecaster moves the tool box aside (the window system moves it, not
// the program); hidden by full screen or closed, it comes back where it was
// left, not over the middle of its parent again.
TEST(ToolBoxWindow, ComesBackWhereTheUserLeftIt) {
  ensure_application();
  QWidget parent;
  parent.setGeometry(0, 0, 800, 600);
  parent.show();
  mguiRubberbandView view{1, nullptr, nullptr, nullptr};
  SynopticscaleToolbox box(&parent, &view);
  box.show();
  const QPoint first = box.geometry().topLeft();
  const QPoint aside = first + QPoint(300, 50);
  box.windowHandle()->setPosition(aside);
  ASSERT_TRUE(settles([&] { return box.geometry().topLeft() == aside; }))
      << "the window system did not move it";

  for (const char* way : {"hidden", "closed"}) {
    SCOPED_TRACE(way);
    if (std::string(way) == "hidden")
      box.hide();
    else
      box.close();
    box.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(box.geometry().topLeft(), aside);
  }
}

}  // namespace
