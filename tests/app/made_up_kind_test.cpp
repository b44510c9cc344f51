// A layer kind of the test's own, added with one row in each table that
// knows kinds (the layer kinds, the loaders, the option dialogs) and nothing
// else: its files are told by their extension and loaded, a file of it
// replaces the current layer with the old layer's setting handed over, the
// session file writes, reads and restores it, and the layer manager window
// opens its dialog.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/app_globals.h"
#include "app/file_kind.h"
#include "app/loaders.h"
#include "dialogs/graphlayer_dialog.h"
#include "dialogs/option_dialog_table.h"
#include "layers/graphics_layer_manager.h"
#include "layers/layer_kinds.h"
#include "layers/layer_session.h"
#include "tests/dialogs/linked_dialog_env.h"
#include "tests/support/dialogs/layer_tree.h"
#include "tests/support/offscreen_application.h"
#include "tests/support/test_env.h"

namespace {

constexpr int kMadeUp = 230;

// Its files hold "madeup <value>"; the layer shows the value in a shade
// the forecaster picks, which its session block keeps and a layer that
// replaces it takes over.
class madeUpLayer : public mGraphicLayer {
 public:
  madeUpLayer(std::string path, int value) : mGraphicLayer(std::move(path)), value(value) {}
  int value;
  unsigned shade = 0;
};

int read_made_up(const char* path, int& value) {
  std::ifstream in(path);
  std::string word;
  return in >> word >> value && word == "madeup" ? 0 : -1;
}

bool write_made_up(std::ostream& os, const mGraphicLayer& layer) {
  const auto* l = dynamic_cast<const madeUpLayer*>(&layer);
  if (!l) return false;
  os << l->shade << '\n';
  return true;
}

bool read_made_up_block(std::istream& is, tagLayerSessionEntry& e) {
  return static_cast<bool>(is >> e.make_block<unsigned>());
}

bool restore_made_up(graphicsLayerManager& list, const tagLayerSessionEntry& e, std::vector<std::string>*) {
  int value = 0;
  const unsigned* shade = e.block<unsigned>();
  if (!shade || read_made_up(e.path.c_str(), value) != 0) return false;
  auto* l = new madeUpLayer(e.path, value);
  l->shade = *shade;
  list.add_graphic_layer(e.kind, e.visible, l);
  return true;
}

void hand_over_made_up(mGraphicLayer* old, mGraphicLayer* layer) {
  auto* from = dynamic_cast<madeUpLayer*>(old);
  auto* to = dynamic_cast<madeUpLayer*>(layer);
  if (from && to) to->shade = from->shade;
}

bool load_made_up(const char* path, bool add, tagReadStatus* status) {
  int value = 0;
  if (read_made_up(path, value) != 0) {
    read_reason(status, "it is not a made-up file");
    return false;
  }
  auto* l = new madeUpLayer(path, value);
  if (add)
    gl_man.add_graphic_layer(kMadeUp, l);
  else
    gl_man.replace_graphic_layer(l);
  return true;
}

const mGraphicLayer* opened_on = nullptr;

int open_made_up_dialog(QWidget*, layerManagerServices&, const tagOptionTarget& target) {
  opened_on = target.find();
  return 1;
}

constexpr tagLayerKind kLayerRow{kMadeUp,          0, write_made_up, read_made_up_block, restore_made_up,
                                 hand_over_made_up};
constexpr tavrix_kind kLoaderRow{kMadeUp, {"mdu"}, load_made_up, false};
constexpr tagOptionDialogRow kDialogRow{kMadeUp, open_made_up_dialog};

// The layer manager window over the main view's list.
struct MainListServices : tvtest::LinkedServices {
  graphicsLayerManager& layers() override { return gl_man; }
};

class MadeUpKind : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tvtest::ensure_offscreen_application(); }
  void TearDown() override {
    while (!gl_man.layers.empty()) gl_man.remove_layer(0, false);
    gl_man.current_index = gl_man.drawing_index = -1;
    opened_on = nullptr;
  }

  // The one row in each table.
  kind_table<tagLayerKind>::added layer_row{layer_kinds(), kLayerRow};
  kind_table<tavrix_kind>::added loader_row{loader_kinds(), kLoaderRow};
  kind_table<tagOptionDialogRow>::added dialog_row{option_dialog_kinds(), kDialogRow};
  tvtest::TempDir dir;
};

TEST_F(MadeUpKind, OneRowInEachTableMakesItALayerKindEndToEnd) {
  const std::string first = dir.file("first.mdu"), second = dir.file("second.MDU");
  ASSERT_TRUE(tvtest::write_file(first, "madeup 3\n"));
  ASSERT_TRUE(tvtest::write_file(second, "madeup 5\n"));

  // Told by its extension and loaded.
  EXPECT_EQ(find_data_type(second.c_str()), kMadeUp);
  ASSERT_TRUE(process_tavrix_file(first.c_str(), true));
  ASSERT_EQ(gl_man.layers.size(), 1u);
  EXPECT_EQ(gl_man.layers[0].kind, kMadeUp);
  auto* loaded = dynamic_cast<madeUpLayer*>(gl_man.layers[0].layer);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->value, 3);

  // A file of its kind takes the current layer's place and its shade.
  loaded->shade = 0xFF336699u;
  ASSERT_TRUE(process_tavrix_file(second.c_str(), false));
  ASSERT_EQ(gl_man.layers.size(), 1u);
  auto* replaced = dynamic_cast<madeUpLayer*>(gl_man.layers[0].layer);
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(replaced->value, 5);
  EXPECT_EQ(replaced->shade, 0xFF336699u);

  // Written with its block, and restored from it and its data file.
  std::ostringstream out;
  out << gl_man;
  EXPECT_EQ(out.str(), "GraphicsLayerCount 1\nNo.0 230 0 1\n" + second + "\n4281558681\n");
  graphicsLayerManager back;
  std::istringstream in(out.str());
  in >> back;
  ASSERT_EQ(back.layers.size(), 1u);
  const auto* restored = dynamic_cast<const madeUpLayer*>(back.layers[0].layer);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->value, 5);
  EXPECT_EQ(restored->shade, 0xFF336699u);

  // The layer manager window opens its dialog on it.
  GraphlayerDialog window(nullptr, std::make_unique<MainListServices>());
  window.updateGraphicsLayers();
  const QModelIndex row = tvtest::layer_row(window.treeView_graphicsLayers, 0);
  ASSERT_TRUE(row.isValid());
  window.on_treeView_graphicsLayers_doubleClicked(row);
  EXPECT_EQ(opened_on, replaced);
}

}  // namespace
