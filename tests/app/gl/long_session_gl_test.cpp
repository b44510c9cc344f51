// A long session in the real main window on an X display (run under
// xvfb-run): files of every kind opened and deleted again and again through
// the layer manager window, times and levels stepped, projections switched,
// layers reloaded, thumbnails toggled, the view exported and chart edits
// undone and redone. What the session holds after a round, GL objects alive
// in the view's context and descriptors open, is what it held after the
// first round: nothing grows with the number of rounds.
// TVUE_LONG_SESSION_ROUNDS=<n> runs n rounds of each and prints what each
// round left, with the resident size and the heap in use (the allocator's
// own caching moves those, so they are read by eye, not checked).
#include <dirent.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <QPushButton>
#include <QTreeView>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/gl_widget.h"
#include "dialogs/graphlayer_dialog.h"
#include "layers/mgraphic_layer_model_base.h"
#include "layers/mgraphic_layer_universal_model.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "mgui2/command_manager.h"
#include "mgui2/synoptic_tool_table.h"
#include "mgui2/synopticscale_toolbox.h"
#include "render/map_projection.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/app/gl/map_mouse.h"
#include "tests/support/dialogs/layer_tree.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::pump;

struct held {
  int textures = 0, lists = 0, buffers = 0, descriptors = 0;
  long rss_kb = 0;
  std::size_t heap = 0;
  bool operator==(const held& o) const {
    return textures == o.textures && lists == o.lists && buffers == o.buffers && descriptors == o.descriptors;
  }
};

std::ostream& operator<<(std::ostream& os, const held& h) {
  return os << "textures " << h.textures << ", lists " << h.lists << ", buffers " << h.buffers
            << ", descriptors " << h.descriptors << " (rss " << h.rss_kb << " KB, heap " << h.heap << ")";
}

// Descriptors open, less the event notifiers of the toolkit's worker
// threads (its pool starts and ends them as work comes, up to its cap).
int open_descriptors() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    const int own = dirfd(d);
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.' || std::atoi(e->d_name) == own) continue;
      char target[256] = {};
      const std::string link = std::string("/proc/self/fd/") + e->d_name;
      if (readlink(link.c_str(), target, sizeof target - 1) > 0 &&
          std::strcmp(target, "anon_inode:[eventfd]") == 0)
        continue;
      ++n;
    }
    closedir(d);
  }
  return n;
}

long rss_kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

const char* kGfs = "/usr/share/doc/python-grib-doc/examples/gfs.t12z.pgrbf120.2p5deg.grib2";

int rounds_asked(int usual) {
  const char* r = std::getenv("TVUE_LONG_SESSION_ROUNDS");
  return r && std::atoi(r) > 0 ? std::atoi(r) : usual;
}

class LongSession : public tvtest::ChartWindowTest {
 protected:
  // Names alive in the view's context: every name below the one the driver
  // would hand out next, and a margin past it.
  held count() {
    held h;
    window->view()->makeCurrent();
    GLuint t = 0, b = 0;
    glGenTextures(1, &t);
    glDeleteTextures(1, &t);
    glGenBuffers(1, &b);
    glDeleteBuffers(1, &b);
    const GLuint l = glGenLists(1);
    glDeleteLists(l, 1);
    for (GLuint i = 1; i < t + 4096; ++i) h.textures += glIsTexture(i) ? 1 : 0;
    for (GLuint i = 1; i < b + 4096; ++i) h.buffers += glIsBuffer(i) ? 1 : 0;
    for (GLuint i = 1; i < l + 4096; ++i) h.lists += glIsList(i) ? 1 : 0;
    window->view()->doneCurrent();
    h.descriptors = open_descriptors();
    h.rss_kb = rss_kb();
    h.heap = mallinfo2().uordblks;
    return h;
  }
  void show_manager() {
    window->viewGraphslayerManager();
    pump(100);
  }
  // Every layer deleted with the layer manager window's button.
  void delete_all() {
    GraphlayerDialog* manager = window->layerManager();
    QTreeView* tree = manager->treeView_graphicsLayers;
    for (int left = 100; !gl_man.layers.empty() && left > 0; --left) {
      tvtest::click_layer_row(tree, tvtest::layer_row(tree, 0), false);
      manager->pushButton_Graphlayer_Delete->click();
      pump(10);
    }
    ASSERT_TRUE(gl_man.layers.empty());
  }
  void settle() {
    window->view()->update();
    pump(30);
  }
  // After each round, what the first round left: a round may hold more than
  // the one before it only in the first two rounds, while caches fill.
  void after_round(const std::string& what, int round) {
    const held now = count();
    if (std::getenv("TVUE_LONG_SESSION_ROUNDS")) {
      std::ostringstream os;
      os << now;
      std::fprintf(stderr, "%s round %d: %s\n", what.c_str(), round, os.str().c_str());
    }
    if (round == 1) first = now;
    if (round > 1) EXPECT_EQ(now, first) << what << ", round " << round;
  }
  // The model's first fields, each a sub-layer of its own at its first
  // time and middle level.
  void add_sublayers(int n) {
    auto* model = dynamic_cast<mGraphicLayerUniversalModel*>(gl_man.layers.back().layer);
    ASSERT_NE(model, nullptr);
    window->view()->makeCurrent();
    int made = 0;
    for (const tagUniversalModelElement& e : model->model.elements) {
      if (made == n) break;
      if (e.derived || e.times.empty() || e.times[0].levels.empty()) continue;
      const int k = static_cast<int>(e.times[0].levels.size()) / 2;
      tvtest::StderrCapture quiet;
      if (model->CreateGraphicsLayer(model->model.MakeCommonIndex(e.id, e.levelType, 0, k),
                                     _upperair_oa_param, unset_isoline_param()))
        ++made;
    }
    window->view()->doneCurrent();
    EXPECT_GT(made, 1);
  }

  held first;
  tvtest::TempDir scratch;
};

TEST_F(LongSession, OpeningAndDeletingFilesOfEveryKindHoldsNothingMore) {
  open_window();
  show_manager();
  struct kind {
    const char* fixture;
    const char* opened_as;  // the name it is opened under, when its kind is told by it
  };
  const kind kinds[] = {
      {"diamond_station/t1_three.txt", nullptr},
      {"diamond4/small_values.txt", nullptr},
      {"diamond5/oun_2011052212.txt", nullptr},
      {"diamond14/full.txt", nullptr},
      {"diamond11/northward.txt", nullptr},
      {"diamond13/layer_image.dat", nullptr},
      {"grib1/hgt_runs.grib1", nullptr},
      {"model_layer/model.grib2", nullptr},
      {"grads/model.ctl", nullptr},
      {"netcdf/model.nc", nullptr},
      {"netcdf/stations.nc", nullptr},
      {"awx/image_le_raw.awx", nullptr},
      {"awx/grid_le_2byte.awx", nullptr},
      {"gpf/three_channels.gpf", nullptr},
      {"hdf4/layer_swath.hdf", nullptr},
      {"hdf5/full_disk.h5", "full_disk.hdf"},
      {"radar/layer_mosaic.bin", nullptr},
      {"shapes/polygons.shp", nullptr},
      {"lband/minute_two_stations.txt", "sounding.txt"},
  };
  const int rounds = rounds_asked(5);
  for (const kind& k : kinds) {
    SCOPED_TRACE(k.fixture);
    std::string path = tvtest::fixture(k.fixture);
    for (int round = 0; round < rounds && !HasFailure(); ++round) {
      if (k.opened_as) {
        // A copy each round: an L-band file is converted beside itself.
        path = scratch.file(k.opened_as);
        ASSERT_TRUE(tvtest::write_file(path, tvtest::read_file(tvtest::fixture(k.fixture))));
      }
      ASSERT_TRUE(window->fileOpen(path.c_str())) << path;
      settle();
      delete_all();
      settle();
      after_round(k.fixture, round);
    }
  }
}

// A model of many fields, each a sub-layer, opened and deleted whole.
TEST_F(LongSession, AModelWithManySubLayersOpenedAndDeletedHoldsNothingMore) {
  if (tvtest::read_file(kGfs).empty()) GTEST_SKIP() << "python-grib-doc is not installed: " << kGfs;
  open_window();
  show_manager();
  const int rounds = rounds_asked(4);
  for (int round = 0; round < rounds && !HasFailure(); ++round) {
    ASSERT_TRUE(window->fileOpen(kGfs));
    add_sublayers(12);
    settle();
    delete_all();
    settle();
    after_round("model", round);
  }
}

// Times and levels stepped back and forth through dated files in level
// folders and by the animation's ticks, and the projection switched, with a
// grid, a chart, an image and a model shown.
TEST_F(LongSession, SteppingTimesAndLevelsAndSwitchingProjectionsHoldsNothingMore) {
  const std::string grid = tvtest::read_file(tvtest::fixture("app/ramp_grid.txt"));
  ASSERT_FALSE(grid.empty());
  for (const char* level : {"500", "700", "850"}) {
    ASSERT_EQ(mkdir(scratch.file(level).c_str(), 0700), 0);
    for (const char* time : {"24013102.000", "24013108.000", "24013114.000", "24013120.000"})
      ASSERT_TRUE(tvtest::write_file(scratch.file(std::string(level) + "/" + time), grid));
  }
  open_window();
  show_manager();
  ASSERT_TRUE(window->fileOpen(scratch.file("850/24013108.000").c_str()));
  gl_man.layers.back().selected = true;
  for (const char* f : {"diamond14/full.txt", "awx/image_le_raw.awx", "model_layer/model.grib2"})
    ASSERT_TRUE(window->fileOpen(tvtest::fixture(f).c_str())) << f;
  // The model steps its first field inside its data.
  auto* model = dynamic_cast<mGraphicLayerUniversalModel*>(gl_man.layers.back().layer);
  ASSERT_NE(model, nullptr);
  ASSERT_FALSE(model->sublayers.layers.empty());
  model->sublayers.layers[0].selected = true;
  std::set<int> fields;
  gAppPreferences.AnimationInterval = 6;
  const int rounds = rounds_asked(4);
  std::set<std::string> shown;
  for (int round = 0; round < rounds && !HasFailure(); ++round) {
    for (int step = 0; step < 4; ++step) {
      window->viewGotoNext();
      window->viewGotoUp();
      settle();
      shown.insert(gl_man.get_layer_filename(0));
    }
    for (int step = 0; step < 4; ++step) {
      window->viewGotoPrev();
      window->viewGotoDown();
      settle();
      shown.insert(gl_man.get_layer_filename(0));
      fields.insert(static_cast<int>(model->sublayers.layers[0].layer->id));
    }
    // The animation's ticks, which wrap round at the last time.
    for (int tick = 0; tick < 4; ++tick) {
      window->doGraphicsAnimation();
      settle();
    }
    after_round("steps", round);
  }
  EXPECT_GE(shown.size(), 4u) << "the grid layer stepped";
  EXPECT_GE(fields.size(), 3u) << "the model's field stepped";
  struct map {
    int type;
    const char *lon, *lat;
  };
  const map maps[] = {{PROJ_LAMBERT, "110", "35"},
                      {PROJ_MERCATOR, "120", "0"},
                      {PROJ_POLAR_NORTH, "110", "90"},
                      {PROJ_EQUIDISTANT, "110", "0"},
                      {PROJ_ORTHOGRAPHIC, "110", "30"}};
  first = {};
  for (int round = 0; round < rounds && !HasFailure(); ++round) {
    for (const map& m : maps) choose(m.type, m.lon, m.lat, 30);
    after_round("projections", round);
  }
}

// Symbols and fronts drawn on a chart, every edit undone and redone again
// and again.
TEST_F(LongSession, UndoAndRedoOfChartEditsHoldsNothingMore) {
  open_window();
  action("Synoptic-scale Toolbox")->trigger();
  action("&New")->trigger();
  auto* chart = dynamic_cast<mGraphicSynopticChart*>(gl_man.get_drawing_graphics());
  ASSERT_NE(chart, nullptr);
  choose(PROJ_LAMBERT, "110", "35", 50);
  QWidget* view = window->view();
  auto tool = [&](int code) {
    window->toolBox()->findChild<QPushButton*>(kSynopticTools[code - 101].button)->click();
  };
  const std::size_t base = cmnd_man.position();
  for (int k = 0; k < 10; ++k) {
    tool(k % 2 ? 112 : 136);
    tvtest::click_on_map(view, 95 + 3 * k, 30);
  }
  for (int k = 0; k < 5; ++k) {
    tool(141 + k);
    for (int p = 0; p < 4; ++p) tvtest::click_on_map(view, 95 + 6 * p, 40 + 2 * k);
    tvtest::click_on_map(view, 95 + 6 * 4, 40 + 2 * k, Qt::RightButton);
  }
  const std::size_t edits = cmnd_man.position() - base;
  ASSERT_EQ(edits, 15u);
  ASSERT_EQ(chart->getChildren().size(), 15u);
  const int rounds = rounds_asked(4);
  for (int round = 0; round < rounds && !HasFailure(); ++round) {
    for (std::size_t k = 0; k < edits; ++k) window->editUndo();
    settle();
    ASSERT_TRUE(chart->getChildren().empty());
    for (std::size_t k = 0; k < edits; ++k) window->editRedo();
    settle();
    ASSERT_EQ(chart->getChildren().size(), edits);
    after_round("undo and redo", round);
  }
}

// Layers reloaded, thumbnails shown and hidden and the view exported as an
// image, again and again, with a sounding, a grid and an image shown.
TEST_F(LongSession, ReloadingThumbnailsAndExportsHoldNothingMore) {
  open_window();
  show_manager();
  for (const char* f : {"diamond5/oun_2011052212.txt", "diamond4/small_values.txt", "awx/image_le_raw.awx"})
    ASSERT_TRUE(window->fileOpen(tvtest::fixture(f).c_str())) << f;
  settle();
  GraphlayerDialog* manager = window->layerManager();
  QTreeView* tree = manager->treeView_graphicsLayers;
  const std::string picture = scratch.file("view.png");
  const int rounds = rounds_asked(4);
  for (int round = 0; round < rounds && !HasFailure(); ++round) {
    for (int row = 0; row < 3; ++row) {
      tvtest::click_layer_row(tree, tvtest::layer_row(tree, row << 16), false);
      manager->pushButton_Graphlayer_Reload->click();
      settle();
    }
    window->viewThumbnails();
    settle();
    window->viewThumbnails();
    settle();
    ASSERT_TRUE(window->fileExport(picture.c_str()));
    after_round("reload, thumbnails, export", round);
  }
}

}  // namespace
