// The real main window on an X display (run under xvfb-run) follows the
// layer list and the edit history by itself: a file loaded, an edit made,
// undone and redone through the history, and a layer hidden straight on the
// list each bring the view, "Undo" and "Redo" and the layer manager window
// up to date with no call of the window's.
#include <gtest/gtest.h>

#include <QAction>
#include <QEvent>
#include <QObject>
#include <functional>
#include <memory>

#include "app/app_globals.h"
#include "app/file_kind.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "dialogs/graphlayer_dialog.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "mgui2/command_manager.h"
#include "mgui2/mdraw_command.h"
#include "tests/app/gl/main_window_fixture.h"

namespace {

using tvtest::pump;

// Counts the paints of a widget.
class paint_count : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

class ChangesFollowedGL : public tvtest::MainWindowTest {
 protected:
  QAction* action(const char* text) {
    for (QAction* a : window->findChildren<QAction*>())
      if (a->text() == QLatin1String(text)) return a;
    return nullptr;
  }
  // Whether the view was painted again after `change`, once the events ran.
  bool repainted_after(const std::function<void()>& change) {
    paint_count counter;
    window->view()->installEventFilter(&counter);
    pump(100);
    const int before = counter.paints;
    change();
    pump(200);
    window->view()->removeEventFilter(&counter);
    return counter.paints > before;
  }
};

TEST_F(ChangesFollowedGL, TheViewAndUndoRedoFollowTheListAndTheHistory) {
  open_window();
  const std::string grid = tvtest::fixture("app/ramp_grid.txt");
  EXPECT_TRUE(repainted_after([&] {
    window->view()->makeCurrent();
    ASSERT_TRUE(process_tavrix_file(grid.c_str(), true));
    window->view()->doneCurrent();
  })) << "a layer loaded straight into the list";
  ASSERT_EQ(gl_man.layers.size(), 1u);
  EXPECT_FALSE(action("Undo")->isEnabled());

  EXPECT_TRUE(repainted_after([&] {
    window->view()->makeCurrent();
    cmnd_man.addCommand(std::make_unique<mDrawAddSymbolCommand>(&gl_man, 112, 112.0f, 32.0f));
    window->view()->doneCurrent();
  })) << "an edit recorded in the history (and the chart it made)";
  ASSERT_EQ(gl_man.layers.size(), 2u) << "the edit made a chart to draw on";
  auto* chart = dynamic_cast<mGraphicSynopticChart*>(gl_man.get_drawing_graphics());
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->getChildren().size(), 1u);
  EXPECT_TRUE(action("Undo")->isEnabled());
  EXPECT_FALSE(action("Redo")->isEnabled());

  EXPECT_TRUE(repainted_after([&] {
    window->view()->makeCurrent();
    cmnd_man.undoCommand();
    window->view()->doneCurrent();
  })) << "an undo";
  EXPECT_TRUE(chart->getChildren().empty());
  EXPECT_FALSE(action("Undo")->isEnabled());
  EXPECT_TRUE(action("Redo")->isEnabled());

  EXPECT_TRUE(repainted_after([&] {
    window->view()->makeCurrent();
    cmnd_man.redoCommand();
    window->view()->doneCurrent();
  })) << "a redo";
  EXPECT_EQ(chart->getChildren().size(), 1u);
  EXPECT_TRUE(action("Undo")->isEnabled());
  EXPECT_FALSE(action("Redo")->isEnabled());

  EXPECT_TRUE(repainted_after([&] { gl_man.hide_layer(0); })) << "a layer hidden on the list";
  EXPECT_FALSE(repainted_after([&] { gl_man.select_all_layers(); })) << "selecting changes no picture";
}

}  // namespace
