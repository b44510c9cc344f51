// The chart file commands and the tool box in the real main window on an X
// display (run under xvfb-run), as a user works a chart: New, three tools
// picked in the tool box and drawn with, Undo twice and Redo once, Save As,
// the file opened again, another edit, the automatic save (its timer driven
// by the test), the question before quitting, and a save that cannot be
// written. The dialogs are answered as the user answers them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>

#include "app/app_globals.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "data/diamond_chart.h"
#include "layers/graphics_layer_manager.h"
#include "layers/layer_session.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "mgui2/mgui_navigate_view.h"
#include "mgui2/mgui_rubberband_view.h"
#include "mgui2/synopticscale_toolbox.h"
#include "render/map_projection.h"
#include "render/mgraphic_isoline.h"
#include "render/mgraphic_linestrip.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/app/gl/map_mouse.h"
#include "tests/support/render/gl_harness.h"
#include "tests/support/test_env.h"

namespace {

// Widgets drawn by the style of the X server's fonts: a few pixels of text
// antialiasing may differ.
const tvtest::ControlSuite kControls{"toolbox", 48, 0.01};

using tvtest::pump;

size_t elements_in(const std::string& path) {
  tavrix_data14 c;
  if (read_datatype14(path.c_str(), c) != 0) return 0;
  return c.lines.size() + c.closedContours.size() + c.lineSymbols.size() + c.pointSymbols.size() +
         c.textSymbols.size() + c.lineSymbolsEx.size();
}

class ChartCommandsGL : public tvtest::ChartWindowTest {
 protected:
  void click(double lon, double lat, Qt::MouseButton button = Qt::LeftButton) {
    tvtest::click_on_map(window->view(), lon, lat, button);
  }
  void tool(int code) {
    window->toolBox()->findChild<QPushButton*>(kSynopticTools[code - 101].button)->click();
  }
  // Runs `answer` on the next modal dialog of type T once it is open.
  template <typename T>
  void when_open(std::function<void(T*)> answer, int tries = 600) {
    QTimer::singleShot(30, [this, answer, tries] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* d = qobject_cast<T*>(modal)) {
        answer(d);
      } else if (tries > 0) {
        when_open<T>(answer, tries - 1);
      } else {
        ADD_FAILURE() << "no " << T::staticMetaObject.className() << " opened; the modal widget is "
                      << (modal ? modal->metaObject()->className() : "none");
      }
    });
  }
  // Types the path into the next save dialog and accepts it; again while
  // the dialog, still setting itself up, stays open.
  void answer_save_dialog(const std::string& path, int tries = 20) {
    when_open<QFileDialog>([this, path, tries](QFileDialog* d) {
      if (auto* edit = d->findChild<QLineEdit*>("fileNameEdit")) edit->setText(QString::fromStdString(path));
      QMetaObject::invokeMethod(d, "accept");
      if (tries > 0)
        QTimer::singleShot(100, [this, d, path, tries] {
          if (QApplication::activeModalWidget() == d) answer_save_dialog(path, tries - 1);
        });
    });
  }
  // Answers the next message box with `button` and keeps its text.
  void answer_message(QMessageBox::StandardButton button) {
    when_open<QMessageBox>([this, button](QMessageBox* box) {
      message = box->text();
      box->button(button)->click();
    });
  }
  mGraphicSynopticChart* chart() {
    return dynamic_cast<mGraphicSynopticChart*>(gl_man.get_drawing_graphics());
  }

  QString message;
};

TEST_F(ChartCommandsGL, AChartWorkedFromTheWindowSavesAutosavesAndAsksBeforeQuitting) {
  open_window();
  window->view()->setZoomArea(QRectF(93.0, 46.5, 44.0, -27.0));  // East Asia
  pump(200);

  const struct {
    const char* text;
    const char* shortcut;
    bool enabled;
  } actions[] = {{"&New", "Ctrl+N", true},
                 {"&Save", "Ctrl+S", true},
                 {"&Save As", "Ctrl+A", true},
                 {"Undo", "Ctrl+Z", false},
                 {"Redo", "Ctrl+Y", false},
                 {"Copy", "Ctrl+C", true},
                 {"Synoptic-scale Toolbox", "", true}};
  for (const auto& a : actions) {
    SCOPED_TRACE(a.text);
    QAction* act = action(a.text);
    ASSERT_NE(act, nullptr);
    EXPECT_EQ(act->shortcut().toString(), a.shortcut);
    EXPECT_EQ(act->isEnabled(), a.enabled);
  }

  answer_message(QMessageBox::Ok);
  action("&Save")->trigger();
  EXPECT_EQ(message, "Please select a synoptic chart to edit") << "nothing to save yet";

  action("Synoptic-scale Toolbox")->trigger();
  EXPECT_TRUE(window->toolBox()->isVisible());
  action("&New")->trigger();
  ASSERT_NE(chart(), nullptr);
  EXPECT_TRUE(chart()->getChildren().empty());
  // The automatic save's timer: the window's one of five minutes.
  QTimer* autosave = nullptr;
  for (QTimer* t : window->findChildren<QTimer*>())
    if (t->interval() == 300000) autosave = t;
  ASSERT_NE(autosave, nullptr);
  EXPECT_TRUE(autosave->isActive()) << "New starts the automatic save";
  EXPECT_EQ(autosave->interval(), 300000);

  tool(145);  // Cold Front
  click(104, 41);
  click(110, 38);
  click(118, 33);
  click(118, 33, Qt::RightButton);
  tool(156);  // Isoline, in the tool box's magenta
  click(98, 30);
  click(108, 27);
  click(120, 30);
  click(120, 30, Qt::RightButton);
  tool(112);  // Light Rain
  click(112, 44);
  pump(100);
  ASSERT_EQ(chart()->getChildren().size(), 3u);
  EXPECT_TRUE(action("Undo")->isEnabled()) << "a drawing gesture sets Undo";
  auto* iso = dynamic_cast<mGraphicIsoline*>(chart()->getChildren()[1]);
  ASSERT_NE(iso, nullptr);
  EXPECT_EQ(dynamic_cast<mGraphicLinestrip*>(iso->getChildren()[0])->colour, 0xFFFF00FFu);

  action("Undo")->trigger();
  action("Undo")->trigger();
  EXPECT_TRUE(action("Redo")->isEnabled());
  action("Redo")->trigger();
  EXPECT_TRUE(action("Redo")->isEnabled()) << "the rain can still be redone";
  ASSERT_EQ(chart()->getChildren().size(), 2u) << "the front and the isoline";

  tvtest::TempDir dir;
  const std::string saved = dir.file("front_and_isoline.txt");
  answer_save_dialog(saved);
  action("&Save As")->trigger();
  EXPECT_EQ(elements_in(saved), 2u);
  EXPECT_EQ(chart()->filename(), saved);
  EXPECT_FALSE(chart()->modified);
  EXPECT_EQ(editFilename, saved);

  // The file opened again holds the same elements (the file keeps its
  // isolines before its line symbols).
  mGraphicSynopticChart* drawn = chart();
  ASSERT_TRUE(window->fileOpen(saved.c_str()));
  mGraphicSynopticChart* reopened = chart();
  ASSERT_NE(reopened, drawn);
  ASSERT_EQ(reopened->getChildren().size(), 2u);
  mGraphicLinestrip* front = nullptr;
  mGraphicIsoline* isoline = nullptr;
  for (mGraphicComponent* c : reopened->getChildren()) {
    if (!front) front = dynamic_cast<mGraphicLinestrip*>(c);
    if (!isoline) isoline = dynamic_cast<mGraphicIsoline*>(c);
  }
  ASSERT_NE(front, nullptr);
  ASSERT_NE(isoline, nullptr);
  EXPECT_EQ(front->code, 145);
  EXPECT_NEAR(front->lon.front(), 104, 0.3);
  EXPECT_NEAR(front->lat.back(), 33, 0.3);
  EXPECT_EQ(isoline->code, 156);
  auto* drawn_front = dynamic_cast<mGraphicLinestrip*>(drawn->getChildren()[0]);
  ASSERT_NE(drawn_front, nullptr);
  ASSERT_EQ(front->n, drawn_front->n);
  for (int k = 0; k < front->n; ++k) EXPECT_NEAR(front->lon[k], drawn_front->lon[k], 1e-3) << k;

  // Another edit, then the automatic save: the temporary file holds it, the
  // user's file does not, and the chart is still unsaved.
  tool(114);  // Heavy Rain
  click(100, 40);
  pump(50);
  ASSERT_EQ(reopened->getChildren().size(), 3u);
  autosave->setInterval(20);
  pump(300);
  autosave->setInterval(300000);
  ASSERT_FALSE(reopened->tmp_filename.empty());
  EXPECT_EQ(elements_in(reopened->tmp_filename), 3u);
  EXPECT_EQ(elements_in(saved), 2u) << "the automatic save never writes the user's file";
  EXPECT_TRUE(reopened->modified);

  // A temporary file that cannot be written is skipped with one line, and
  // crash recovery is told to have stopped, once.
  const std::string temporary = reopened->tmp_filename;
  reopened->tmp_filename = dir.file("gone/m14.tmp");
  tool(115);
  click(104, 39);
  {
    tvtest::StderrCapture err;
    window->fileAutoSave();
    const std::string said = err.text();
    EXPECT_NE(said.find("gone/m14.tmp"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    EXPECT_EQ(said.find("Crash recovery has stopped: "), said.rfind("Crash recovery has stopped: ")) << said;
    EXPECT_NE(window->recoveryFailure().toStdString().find("gone/m14.tmp"), std::string::npos);
  }
  reopened->tmp_filename = temporary;
  EXPECT_EQ(elements_in(temporary), 3u);

  // Quitting asks, and Cancel keeps the window.
  answer_message(QMessageBox::Cancel);
  EXPECT_FALSE(window->close());
  EXPECT_EQ(message, "Some edited synoptic charts are not saved. Save them before quitting?");
  EXPECT_TRUE(window->isVisible());

  // A save that cannot be written says so and leaves the chart unsaved
  // under its name. Permissions do not stop the superuser: then the file's
  // name is taken by a directory, which no file replaces.
  const bool superuser = geteuid() == 0;
  if (superuser) {
    ASSERT_EQ(std::remove(saved.c_str()), 0);
    ASSERT_EQ(mkdir(saved.c_str(), 0700), 0);
  } else {
    ASSERT_EQ(chmod(dir.path().c_str(), 0500), 0);
  }
  answer_message(QMessageBox::Ok);
  action("&Save")->trigger();
  if (superuser)
    rmdir(saved.c_str());
  else
    chmod(dir.path().c_str(), 0700);
  EXPECT_TRUE(message.startsWith("The chart was not saved to " + QString::fromStdString(saved)))
      << message.toStdString();
  EXPECT_TRUE(reopened->modified);
  EXPECT_EQ(reopened->filename(), saved);
  if (!superuser) {
    EXPECT_EQ(elements_in(saved), 2u);
  }

  // Save As to another file goes through the dialog; a failed name is not
  // kept for the next Save.
  const std::string other = dir.file("other.txt");
  answer_save_dialog(other);
  action("&Save As")->trigger();
  EXPECT_EQ(elements_in(other), 4u);
  EXPECT_EQ(reopened->filename(), other);

  tool(113);
  click(102, 40);
  action("&Save")->trigger();
  EXPECT_EQ(elements_in(other), 5u) << "Save writes the chart's own file";
  EXPECT_FALSE(reopened->modified);

  // The first chart made the drawing layer again: Save writes its own file,
  // never the name the other chart was last saved under.
  for (size_t k = 0; k < gl_man.layers.size(); ++k)
    if (gl_man.layers[k].layer == drawn) gl_man.set_drawing_layer(static_cast<int>(k));
  ASSERT_EQ(chart(), drawn);
  tool(112);
  click(100, 42);
  action("&Save")->trigger();
  EXPECT_EQ(elements_in(saved), 3u);
  EXPECT_EQ(elements_in(other), 5u);
  EXPECT_FALSE(drawn->modified);
}

// A chart saved when no session can be written after it (a full home, or
// the program killed between the two writes): the next start reads the
// session written before the save, which names the chart's journal, and
// the chart must come back from it.
TEST_F(ChartCommandsGL, AChartSavedBeforeItsSessionIsWrittenComesBackFromTheSessionBefore) {
  open_window();
  window->view()->setZoomArea(QRectF(93.0, 46.5, 44.0, -27.0));  // East Asia
  pump(200);
  action("&New")->trigger();
  tool(112);  // Light Rain
  click(112, 44);
  pump(50);
  ASSERT_EQ(chart()->getChildren().size(), 1u);
  window->flushJournal();
  const std::string journal = chart()->tmp_filename;
  ASSERT_FALSE(journal.empty());
  const std::string session = std::string(std::getenv("HOME")) + "/tvperf.log";
  const std::string before = tvtest::read_file(session);
  ASSERT_NE(before.find(journal), std::string::npos) << before;

  // The session's name taken by a directory: no session is written now.
  ASSERT_EQ(std::remove(session.c_str()), 0);
  ASSERT_EQ(mkdir(session.c_str(), 0700), 0);
  tvtest::TempDir dir;
  const std::string saved = dir.file("rain.txt");
  answer_save_dialog(saved);
  action("&Save As")->trigger();
  rmdir(session.c_str());
  EXPECT_EQ(elements_in(saved), 1u);

  graphicsLayerManager next_start;
  std::istringstream in(before);
  restore_layer_session(in, next_start, nullptr);
  size_t charts = 0, elements = 0;
  for (const tag_graphics_layer& e : next_start.layers)
    if (auto* c = dynamic_cast<mGraphicSynopticChart*>(e.layer)) {
      ++charts;
      elements += c->getChildren().size();
      c->keep_tmp_file = true;
    }
  EXPECT_EQ(charts, 1u);
  EXPECT_EQ(elements, 1u);
  while (!next_start.layers.empty()) next_start.remove_layer(0, false);
}

// Undo and Redo from the window after another chart was opened change the
// chart the symbol was drawn on, not the one opened.
TEST_F(ChartCommandsGL, UndoAndRedoAfterAnotherChartWasOpenedChangeTheChartDrawnOn) {
  open_window();
  window->view()->setZoomArea(QRectF(93.0, 46.5, 44.0, -27.0));  // East Asia
  pump(200);
  action("&New")->trigger();
  mGraphicSynopticChart* drawn = chart();
  ASSERT_NE(drawn, nullptr);
  tool(112);
  click(112, 35);
  ASSERT_EQ(drawn->getChildren().size(), 1u);
  ASSERT_TRUE(window->fileOpen(tvtest::fixture("chart_layer/window_chart.txt").c_str()));
  mGraphicSynopticChart* opened = chart();
  ASSERT_NE(opened, drawn);
  const size_t in_opened = opened->getChildren().size();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    action("Undo")->trigger();
    EXPECT_TRUE(drawn->getChildren().empty());
    EXPECT_EQ(opened->getChildren().size(), in_opened);
    action("Redo")->trigger();
    EXPECT_EQ(drawn->getChildren().size(), 1u);
    EXPECT_EQ(opened->getChildren().size(), in_opened);
    EXPECT_EQ(chart(), opened) << "the opened chart stays the one drawn on";
  }
}

TEST_F(ChartCommandsGL, TheToolBoxShowsItsToolsAndThePanelOfTheIsolineTool) {
  open_window();
  action("Synoptic-scale Toolbox")->trigger();
  SynopticscaleToolbox* box = window->toolBox();
  tool(156);
  pump(200);
  EXPECT_EQ(rubberband.tool_code, 156);
  const QImage img = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(img.size(), QSize(192, 627));
  EXPECT_TRUE(kControls.Matches(img, "isoline_picked"));
}

}  // namespace
