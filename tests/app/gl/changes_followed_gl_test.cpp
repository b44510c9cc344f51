// The real main window on an X display (run under xvfb-run) follows the
// layer list and the edit history by itself: a file loaded, an edit made,
// undone and redone through the history, and a layer hidden straight on the
// list each bring the view, "Undo" and "Redo" and the layer manager window
// up to date with no call of the window's.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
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

  // A new chart is a barrier in the history: neither the edit before it
  // nor the one undone can be reached any more.
  window->view()->makeCurrent();
  cmnd_man.undoCommand();
  window->view()->doneCurrent();
  ASSERT_TRUE(action("Redo")->isEnabled());
  window->fileNew();
  EXPECT_FALSE(action("Undo")->isEnabled());
  EXPECT_FALSE(action("Redo")->isEnabled());
}

// The layer manager window, hidden, keeps its tree as the list is: a layer
// loaded, one made by an edit, one put in the place of another and one
// removed each rebuild it once, with no call of the window's; selecting
// rebuilds nothing.
TEST_F(ChangesFollowedGL, TheLayerManagerFollowsTheList) {
  open_window();
  GraphlayerDialog* manager = window->layerManager();
  ASSERT_FALSE(manager->isVisible());
  auto rows = [&] { return manager->treeView_graphicsLayers->model()->rowCount(); };
  auto row_text = [&](int row) {
    const QAbstractItemModel* m = manager->treeView_graphicsLayers->model();
    return m->data(m->index(row, 0)).toString().toStdString();
  };
  const std::string grid = tvtest::fixture("app/ramp_grid.txt");
  struct step {
    const char* what;
    std::function<void()> change;
    int rows;
  } steps[] = {
      {"a grid loaded", [&] { ASSERT_TRUE(process_tavrix_file(grid.c_str(), true)); }, 1},
      {"a chart made by an edit",
       [&] { cmnd_man.addCommand(std::make_unique<mDrawAddSymbolCommand>(&gl_man, 112, 112.0f, 32.0f)); }, 2},
      {"the grid loaded again in its own place",
       [&] {
         gl_man.current_index = 0;
         const mGraphicLayer* old = gl_man.layers[0].layer;
         ASSERT_TRUE(process_tavrix_file(grid.c_str(), false));
         EXPECT_NE(gl_man.layers[0].layer, old) << "a new layer in the old one's entry";
       },
       2},
      {"the chart removed", [&] { gl_man.remove_layer(1, false); }, 1},
  };
  for (const step& s : steps) {
    SCOPED_TRACE(s.what);
    const int before = manager->refreshes();
    window->view()->makeCurrent();
    s.change();
    window->view()->doneCurrent();
    EXPECT_EQ(manager->refreshes(), before + 1);
    ASSERT_EQ(rows(), s.rows);
    ASSERT_EQ(gl_man.layers.size(), std::size_t(s.rows));
    for (int r = 0; r < s.rows; ++r)
      EXPECT_EQ(row_text(r), gl_man.layers[r].layer->name()) << "row " << r;
  }
  const int before = manager->refreshes();
  gl_man.select_all_layers();
  EXPECT_EQ(manager->refreshes(), before);
}

}  // namespace
