// Drawing on the chart with the mouse in the real main window on an X
// display (run under xvfb-run): a cold front, an isoline with its label, a
// low centre and a wind, then two undos and a redo; and the text prompt the
// tools ask with, as the user answers it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "mgui2/command_manager.h"
#include "mgui2/mgui_navigate_view.h"
#include "mgui2/mgui_rubberband_view.h"
#include "mgui2/text_entry_dialog.h"
#include "render/map_projection.h"
#include "render/mgraphic_isoline.h"
#include "render/mgraphic_linestrip.h"
#include "render/mgraphic_text.h"
#include "render/mgraphic_wind.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/app/gl/map_mouse.h"
#include "tests/support/render/gl_harness.h"

namespace {

// Thin lines and symbols over the base map: llvmpipe's line rasterisation
// may differ by a pixel at the edges.
const tvtest::ControlSuite kControls{"drawing", 48, 0.005};

using tvtest::pump;

class DrawingWindowGL : public tvtest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ::setenv("XDG_STATE_HOME", (std::string(std::getenv("HOME")) + "/state").c_str(), 1);
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    ::unsetenv("XDG_STATE_HOME");
  }

  void move(double lon, double lat) { tvtest::move_on_map(window->view(), lon, lat); }
  void click(double lon, double lat, Qt::MouseButton button = Qt::LeftButton) {
    tvtest::click_on_map(window->view(), lon, lat, button);
  }
  // Answers the next text prompt with `text` (OK), checking how it is shown.
  void answer_prompt(const QString& text) {
    QTimer::singleShot(50, [this, text] {
      auto* dialog = qobject_cast<textEntryDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr) << "no prompt is open";
      prompted = dialog->windowTitle();
      EXPECT_EQ(dialog->parentWidget(), window.get()) << "the prompt belongs to the main window";
      // Modal to the main window only: the layer manager window and the
      // tool box take their events.
      EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
      prompt_width = dialog->width();
      title_width = dialog->fontMetrics().horizontalAdvance(dialog->windowTitle());
      dialog->lineEdit()->setText(text);
      dialog->accept();
    });
  }
  mGraphicSynopticChart* chart() {
    return dynamic_cast<mGraphicSynopticChart*>(gl_man.get_drawing_graphics());
  }

  QString prompted;
  int prompt_width = 0, title_width = 0;
};

TEST_F(DrawingWindowGL, ChartDrawnWithTheMouseUndoneAndRedone) {
  open_window();
  window->view()->setZoomArea(QRectF(93.0, 46.5, 44.0, -27.0));  // East Asia
  pump(200);
  const size_t history = cmnd_man.size();

  rubberband.changeDrawState(145);  // cold front
  click(104, 41);
  click(110, 38);
  move(114, 36);
  click(118, 33);
  click(118, 33, Qt::RightButton);

  rubberband.changeDrawState(156);  // isoline
  for (const auto& p : {std::pair{98.0, 30.0}, {106.0, 27.0}, {114.0, 28.0}, {124.0, 31.0}})
    click(p.first, p.second);
  click(124, 31, Qt::RightButton);

  rubberband.changeDrawState(158);  // its label, asked for on a left click
  move(106, 27);
  answer_prompt("1008");
  click(106, 27);
  EXPECT_EQ(prompted, "Add isoline label:");
  // Wide enough for its title beside the window manager's buttons.
  EXPECT_GE(prompt_width, title_width + textEntryDialog::kTitleMargin);

  rubberband.changeDrawState(153);  // the low centre: a right click
  click(112, 44, Qt::RightButton);

  rubberband.changeDrawState(104);  // a wind of scale 4 blowing from the east
  click(126, 24);
  move(124, 24);
  click(121, 24);
  pump(100);

  mGraphicSynopticChart* c = chart();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->getChildren().size(), 4u);
  EXPECT_EQ(cmnd_man.size() - history, 5u);
  cmnd_man.undoCommand();
  cmnd_man.undoCommand();
  cmnd_man.redoCommand();
  window->updateWindow();
  rubberband.changeDrawState(160);
  pump(300);

  const auto& e = c->getChildren();
  ASSERT_EQ(e.size(), 3u) << "the front, the isoline and the low; the wind is undone";
  auto* front = dynamic_cast<mGraphicLinestrip*>(e[0]);
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(front->code, 145);
  EXPECT_NEAR(front->lon.front(), 104, 0.3);
  EXPECT_NEAR(front->lon.back(), 118, 0.3);
  auto* iso = dynamic_cast<mGraphicIsoline*>(e[1]);
  ASSERT_NE(iso, nullptr);
  ASSERT_EQ(iso->getChildren().size(), 2u);
  auto* label = dynamic_cast<mGraphicText*>(iso->getChildren()[1]);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "1008");
  auto* low = dynamic_cast<mGraphicText*>(e[2]);
  ASSERT_NE(low, nullptr);
  EXPECT_EQ(low->code, 162);
  EXPECT_EQ(low->text, "D");
  EXPECT_NEAR(low->x, 112, 0.3);
  EXPECT_TRUE(cmnd_man.canRedo()) << "the wind can be redone";

  const QImage img = window->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(kControls.Matches(img, "front_isoline_low"));

  cmnd_man.redoCommand();
  ASSERT_EQ(c->getChildren().size(), 4u);
  auto* wind = dynamic_cast<mGraphicWind*>(c->getChildren()[3]);
  ASSERT_NE(wind, nullptr);
  EXPECT_EQ(wind->code, 104);
  EXPECT_NEAR(wind->direction, 90, 3);
}

// A chart line and a weather symbol are each picked with the pointer 3
// pixels off them at a world, a regional and a city zoom: the reach follows
// the view's scale. (The rain symbol is drawn as a dot of a pixel or two.)
TEST_F(DrawingWindowGL, ALineAndASymbolArePickedThreePixelsOffThemAtEveryZoom) {
  open_window();
  window->view()->setZoomArea(QRectF(93.0, 46.5, 44.0, -27.0));
  pump(200);
  const struct {
    const char* name;
    std::function<void()> draw;
    // Where the pointer goes, from the pixel of 115E 35N, which lies on
    // the element.
    std::vector<QPoint> offsets;
  } elements[] = {
      {"a cold front along 35N",
       [this] {
         rubberband.changeDrawState(141);
         click(100, 35);
         click(130, 35);
         click(130, 35, Qt::RightButton);
       },
       {QPoint(0, 3), QPoint(0, -3)}},
      {"a rain symbol at 115E 35N",
       [this] {
         rubberband.changeDrawState(112);
         click(115, 35);
       },
       {QPoint(0, 3), QPoint(0, -3), QPoint(3, 0), QPoint(-3, 0)}},
  };
  const struct {
    const char* name;
    QRectF area;
  } zooms[] = {
      {"world", {-180.0, 80.0, 360.0, -160.0}},
      {"regional", {93.0, 46.5, 44.0, -27.0}},
      {"city", {114.7, 35.3, 0.6, -0.6}},
  };
  for (const auto& el : elements) {
    SCOPED_TRACE(el.name);
    ASSERT_TRUE(window->view()->setZoomArea(zooms[1].area));
    pump(100);
    el.draw();
    mGraphicSynopticChart* c = chart();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->getChildren().size(), 1u);
    mGraphicComponent* element = c->getChildren()[0];
    rubberband.changeDrawState(159);  // cut and move: the pointer highlights
    for (const auto& z : zooms) {
      SCOPED_TRACE(z.name);
      ASSERT_TRUE(window->view()->setZoomArea(z.area));
      window->view()->update();
      pump(200);
      const QPoint on = tvtest::map_point(115, 35);
      for (const QPoint& off : el.offsets) {
        tvtest::send_mouse(window->view(), QEvent::MouseMove, QPoint(5, 5), Qt::NoButton);
        ASSERT_EQ(gl_man.highlighted, nullptr) << "in the view's corner";
        tvtest::send_mouse(window->view(), QEvent::MouseMove, on + off, Qt::NoButton);
        EXPECT_EQ(gl_man.highlighted, element) << "off by (" << off.x() << ", " << off.y() << ") pixels";
      }
    }
    cmnd_man.undoCommand();
    ASSERT_TRUE(c->getChildren().empty());
  }
  rubberband.changeDrawState(160);
}

TEST_F(DrawingWindowGL, ThePromptKeepsTheBufferOnCancelAndCutsOnACharacter) {
  char buffer[80];
  std::strcpy(buffer, "last");
  {
    textEntryDialog d("Add Annotation:", buffer, sizeof buffer, nullptr);
    EXPECT_EQ(d.lineEdit()->text(), "last") << "the prompt offers the text entered before";
    EXPECT_EQ(d.windowTitle(), "Add Annotation:");
    d.lineEdit()->setText("other");
    d.reject();
  }
  EXPECT_STREQ(buffer, "last") << "Cancel leaves the buffer";
  {
    textEntryDialog d("Add Annotation:", buffer, sizeof buffer, nullptr);
    d.lineEdit()->clear();
    d.accept();
  }
  EXPECT_STREQ(buffer, "") << "OK with an empty line empties it";

  // 40 Chinese characters are 80 bytes in GBK: 39 of them fit, and after a
  // Latin letter still 39 (79 bytes).
  const QString han = QString(40, QChar(0x96E8));  // "rain"
  for (const QString& entered : {han, QStringLiteral("a") + han}) {
    textEntryDialog d("Add Annotation:", buffer, sizeof buffer, nullptr);
    d.lineEdit()->setText(entered);
    d.accept();
    const size_t n = std::strlen(buffer);
    EXPECT_EQ(n, entered.startsWith('a') ? 79u : 78u);
    EXPECT_EQ(static_cast<unsigned char>(buffer[n - 1]), 0xEAu)
        << "ends on the trail byte of a whole character";
  }
}

}  // namespace
