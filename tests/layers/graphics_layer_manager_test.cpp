// The layer list: adding, replacing, removing, showing and drawing order,
// and the indices it keeps into itself and into the page layout.
#include "layers/graphics_layer_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layers/mgraphic_layer_grid.h"
#include "render/layout_manager.h"
#include "render/map_projection.h"
#include "render/mgraphic_image2d.h"
#include "tests/support/render/recording_toolkit.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::rec_kind;

// Each probe writes to these two globals, so a test reads what the list did to its layers here
// rather than from the layers, which may already be deleted.
std::vector<std::string> drawn;  // names in the order their Draw ran
int deleted = 0;

// A layer that logs its passes and its deletion.
class probe : public mGraphicLayer {
 public:
  // The base is initialised before the members, so the file name is built from n before tag moves
  // the string out.
  probe(std::string n, unsigned int c = 0) : mGraphicLayer(n + ".dat"), tag(std::move(n)), colour(c) {}
  // Runs for a deletion through a base pointer too, so a layer the list deletes is counted.
  ~probe() override { ++deleted; }
  void Draw() override { drawn.push_back(tag); }
  // The plus sign tells this pass from Draw in the shared log.
  void DrawAlwaysOn() override { drawn.push_back(tag + "+"); }
  std::string name() override { return tag; }
  unsigned int color() override { return colour; }
  std::string tag;
  unsigned int colour;
};

class LayerList : public ::testing::Test {
 protected:
  // The list is new for each test, but the globals outlive it and have to be reset by hand.
  void SetUp() override {
    drawn.clear();
    deleted = 0;
  }
  graphicsLayerManager list;
};

// Kind 14 takes over drawing_index when added, kind 4 leaves it alone, and both take over
// current_index. The value returned is the position of the new entry.
TEST_F(LayerList, ChartsBecomeDrawingLayersAndEveryNewEntryTheCurrentOne) {
  probe* chart = new probe("chart");
  EXPECT_EQ(list.add_graphic_layer(14, chart), 0);
  EXPECT_EQ(list.current_index, 0);
  EXPECT_EQ(list.drawing_index, 0);
  EXPECT_EQ(list.add_graphic_layer(4, new probe("grid")), 1);
  EXPECT_EQ(list.current_index, 1);
  EXPECT_EQ(list.drawing_index, 0);
  EXPECT_TRUE(list.layers[0].drawable);
  EXPECT_FALSE(list.layers[1].drawable);
  // Added hidden, a chart is still the drawing layer.
  probe* hidden = new probe("hidden chart");
  EXPECT_EQ(list.add_graphic_layer(14, false, hidden), 2);
  EXPECT_EQ(list.drawing_index, 2);
  EXPECT_EQ(list.get_drawing_graphics(), hidden);
  EXPECT_EQ(list.get_current_graphics(), hidden);
  // Hidden charts are listed for saving; cross sections never are.
  list.add_graphic_layer(18, new probe("section"));
  // Of the four entries only the two of kind 14 come back, in list order; the grid at 1 and the
  // kind 18 entry at 3 are left out.
  EXPECT_EQ(list.get_all_drawn_graphics(), (std::vector<mGraphicLayer*>{chart, hidden}));

  // Positions outside the list answer with kind 0 and an empty file name instead of reading past
  // the entries.
  EXPECT_EQ(list.get_layer_type(-1), 0);
  EXPECT_EQ(list.get_layer_type(1), 4);
  EXPECT_EQ(list.get_layer_filename(1), "grid.dat");
  EXPECT_EQ(list.get_layer_filename(9), "");
  EXPECT_EQ(list.layers[0].layer->id, 0u);
}

// The entries are a at 0, surface at 1 and b at 2. Only a and b are drawable, so the drawing index
// moves between 0 and 2, or becomes -1 when neither is visible.
TEST_F(LayerList, HidingAndShowingMoveTheDrawingLayer) {
  list.add_graphic_layer(14, new probe("a"));
  list.add_graphic_layer(1, new probe("surface"));
  list.add_graphic_layer(14, new probe("b"));
  list.set_drawing_layer(0);
  list.set_drawing_layer(1);  // not drawable: ignored
  EXPECT_EQ(list.drawing_index, 0);
  list.hide_layer(0);
  // The role passes to the next visible drawable entry, stepping over the surface at 1.
  EXPECT_EQ(list.drawing_index, 2);
  list.hide_layer(2);
  EXPECT_EQ(list.drawing_index, -1);
  list.show_layer(0);
  EXPECT_EQ(list.drawing_index, 0);
  list.show_layer(2);
  // Showing a second chart does not take the role from the one that has it; a shown chart gets it
  // only when there was none, as entry 0 did above.
  EXPECT_EQ(list.drawing_index, 0);
  list.hide_layer(7);
  list.show_layer(-3);
  list.find_current_layer();
  // All three entries are visible again here, and the search settles on the first.
  EXPECT_EQ(list.current_index, 0);
}

// Kinds 100 and 13 sit at 2 and 3 yet are drawn before the entries at 0 and 1. Within each group
// the list order holds, and the hidden entry appears in neither pass.
TEST_F(LayerList, ImagesAreDrawnUnderEverythingElseInListOrder) {
  list.add_graphic_layer(1, new probe("surface"));
  list.add_graphic_layer(4, new probe("grid"));
  list.add_graphic_layer(100, new probe("radar"));
  list.add_graphic_layer(13, new probe("image"));
  list.add_graphic_layer(4, false, new probe("hidden"));
  list.draw_graphics(false);
  EXPECT_EQ(drawn, (std::vector<std::string>{"radar", "image", "surface", "grid"}));
  drawn.clear();
  // The flag selects DrawAlwaysOn instead of Draw, with the same order and the same visibility
  // rule.
  list.draw_graphics(true);
  EXPECT_EQ(drawn, (std::vector<std::string>{"radar+", "image+", "surface+", "grid+"}));
}

TEST_F(LayerList, ZombiesAreSweptAndTheDrawingLayerFollowsItsObject) {
  list.add_graphic_layer(4, new probe("g0"));
  list.add_graphic_layer(4, new probe("g1"));
  probe* chart = new probe("chart");
  list.add_graphic_layer(14, chart);
  list.add_graphic_layer(4, new probe("g3"));
  EXPECT_EQ(list.current_index, 3);
  // Keeping the slot deletes the layer now but moves no other entry, so positions held elsewhere
  // stay valid until the sweep.
  list.remove_layer(0, true);
  EXPECT_EQ(deleted, 1);
  ASSERT_EQ(list.layers.size(), 4u);  // the slot stays until the sweep
  EXPECT_EQ(list.layers[0].layer, nullptr);
  EXPECT_FALSE(list.layers[0].visible);
  EXPECT_EQ(list.layers[0].kind, 4);
  list.remove_zombie_layers();
  ASSERT_EQ(list.layers.size(), 3u);
  // The sweep drops slot 0, so the chart moves from 2 to 1 and the drawing index has to move with
  // it.
  EXPECT_EQ(list.drawing_index, 1);
  EXPECT_EQ(list.get_drawing_graphics(), chart);
  // Three entries are left, so 3 is now one past the end, and asking for the current layer must
  // give null rather than read there.
  EXPECT_EQ(list.current_index, 3);  // keeps its number
  EXPECT_EQ(list.get_current_graphics(), nullptr);

  // Without a kept slot the entry goes at once.
  list.remove_layer(1, false);
  ASSERT_EQ(list.layers.size(), 2u);
  // The chart itself was at 1 and no other drawable entry is left to take over.
  EXPECT_EQ(list.drawing_index, -1);
  list.remove_layer(5, false);  // outside: nothing
  EXPECT_EQ(list.layers.size(), 2u);
  // The two are g0 and the chart; the call outside the list deleted nothing.
  EXPECT_EQ(deleted, 2);
}

// The page stores a layer's position in the upper 16 bits of an index, so position 1 is 65536,
// while no layer is a plain -1, not a shifted one. In the first row the title goes from 2 to 0 and
// the legend from 3 to 1, because two entries before them are gone.
TEST_F(LayerList, RemovingLayersKeepsPageTitleAndLegendOnTheSameLayers) {
  layoutManager page;
  list.layout = &page;
  for (const char* n : {"a", "b", "c", "d"}) list.add_graphic_layer(4, new probe(n));
  struct row {
    const char* name;
    std::vector<int> removed;
    int title, legend;              // before, as positions
    int title_after, legend_after;  // -1: none
  } rows[] = {
      {"layers before them", {0, 1}, 2, 3, 0, 1},
      {"their own layers", {2, 3}, 2, 3, -1, -1},
      {"layers after them", {3}, 1, 0, 1, 0},
      {"one of the two", {1}, 1, 2, -1, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    while (!list.layers.empty()) list.remove_layer(0, false);
    for (const char* n : {"a", "b", "c", "d"}) list.add_graphic_layer(4, new probe(n));
    // Set only once the list is refilled: emptying it goes through the same removal code, which
    // would shift or clear these indices.
    page.SetTitleGraphicsLayerIndex(r.title << 16);
    page.LegendLayerIndex = r.legend << 16 | 0;
    // Slots are kept during this loop because the rows give positions in the full list. Removing 0
    // and then 1 at once would take a and c instead of a and b.
    for (int i : r.removed) list.remove_layer(i, true);
    list.remove_zombie_layers();
    EXPECT_EQ(page.TitleLayerIndex, r.title_after < 0 ? -1 : r.title_after << 16);
    EXPECT_EQ(page.LegendLayerIndex, r.legend_after < 0 ? -1 : r.legend_after << 16);
    // The flag follows the title alone: in the last row it goes off although the legend still has
    // its layer.
    EXPECT_EQ(page.UseGraphLayerTitle, r.title_after >= 0);
    if (r.title_after >= 0) {
      // Still the same layer by name.
      const std::string names[] = {"a", "b", "c", "d"};
      // In the first row, for example, position 0 must now hold c, which was at position 2.
      EXPECT_EQ(list.layers[r.title_after].layer->name(), names[r.title]);
    }
  }
}

TEST_F(LayerList, SelectionByIndexAndToggle) {
  for (const char* n : {"a", "b", "c"}) list.add_graphic_layer(4, new probe(n));
  // Positions 7 and -1 are dropped, and the selection reads back in ascending order whatever order
  // it was given in.
  list.set_selected_layers({2, 0, 7, -1});
  EXPECT_EQ(list.get_selected_layers(), (std::vector<int>{0, 2}));
  list.toggle_layer_selection_state(0, 0);
  EXPECT_FALSE(list.is_layer_selected(0, 0));
  EXPECT_FALSE(list.is_layer_selected(9, 0));
  list.select_all_layers();
  EXPECT_EQ(list.get_selected_layers().size(), 3u);
  list.deselect_all_layers();
  EXPECT_TRUE(list.get_selected_layers().empty());
}

TEST_F(LayerList, ReplacingHandsNothingOverForKindsWithoutContours) {
  list.add_graphic_layer(100, new probe("radar old"));
  probe* next = new probe("radar new");
  // Replacing works on the current entry, which the add above has just set. The old layer is
  // deleted and the entry keeps its recorded kind.
  list.replace_graphic_layer(next);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(list.layers[0].layer, next);
  EXPECT_EQ(list.layers[0].kind, 100);
  // A layer may replace itself: nothing is deleted.
  list.replace_graphic_layer(next);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(list.layers[0].layer, next);
}

TEST_F(LayerList, ReplacingGoesByWhatTheOldLayerIsNotByTheEntrysKind) {
  // An entry recorded as a grid that holds some other layer: nothing may be
  // read from it as a grid, and the new grid simply takes the place.
  list.add_graphic_layer(4, new probe("not a grid"));
  tavrix_data4 record;
  mGraphicLayerGrid* grid = new mGraphicLayerGrid("g.txt", record);
  // The entry says kind 4 but holds a probe, so the kind alone must not decide whether contours
  // are taken over; the object itself has to be a grid.
  list.replace_graphic_layer(grid);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(list.layers[0].layer, grid);
  EXPECT_EQ(grid->contour_count, 0);
  // And the other way round: a probe replacing a grid takes nothing.
  list.replace_graphic_layer(new probe("probe"));
  EXPECT_EQ(list.layers[0].layer->name(), "probe");
}

// The caller hands over the layer even when there is no entry for it, so the list deletes it
// instead of leaving it to leak.
TEST_F(LayerList, ReplaceWithoutCurrentEntryDropsTheLayerWithAMessage) {
  tvtest::StderrCapture err;
  list.replace_graphic_layer(new probe("orphan"));
  EXPECT_EQ(err.text(), "graphicsLayerManager::replace_graphic_layer(): no current layer.\n");
  EXPECT_EQ(deleted, 1);
  EXPECT_TRUE(list.layers.empty());
}

// Counts what the list tells it.
struct change_count : graphicsLayerObserver {
  // Noting the size at the moment of telling lets the test compare it with the size after the
  // operation.
  void graphics_layers_changed(graphicsLayerManager& l) override {
    ++told;
    // Told once the operation is over: no entry is half changed.
    sizes.push_back(l.layers.size());
  }
  int told = 0;
  std::vector<std::size_t> sizes;
};

// Every operation that changes the entries, the layers in them or the
// drawing layer tells the observers once, when it is done; one that changes
// nothing, and selecting, tell nothing.
TEST_F(LayerList, ObserversAreToldOnceAfterEachChange) {
  struct change_case {
    const char* name;
    std::function<void(graphicsLayerManager&)> operation;
    int told;
  } cases[] = {
      {"add", [](graphicsLayerManager& l) { l.add_graphic_layer(4, new probe("more")); }, 1},
      {"add hidden", [](graphicsLayerManager& l) { l.add_graphic_layer(14, false, new probe("c2")); }, 1},
      {"replace", [](graphicsLayerManager& l) { l.replace_graphic_layer(new probe("g1 again")); }, 1},
      {"replace by itself", [](graphicsLayerManager& l) { l.replace_graphic_layer(l.layers[1].layer); }, 0},
      {"remove at once", [](graphicsLayerManager& l) { l.remove_layer(0, false); }, 1},
      {"remove, keeping the slot", [](graphicsLayerManager& l) { l.remove_layer(1, true); }, 1},
      {"remove outside", [](graphicsLayerManager& l) { l.remove_layer(7, false); }, 0},
      {"sweep without zombies", [](graphicsLayerManager& l) { l.remove_zombie_layers(); }, 0},
      {"hide", [](graphicsLayerManager& l) { l.hide_layer(0); }, 1},
      {"hide the drawing chart", [](graphicsLayerManager& l) { l.hide_layer(2); }, 1},
      {"show what is shown", [](graphicsLayerManager& l) { l.show_layer(0); }, 0},
      {"another drawing layer", [](graphicsLayerManager& l) { l.set_drawing_layer(3); }, 1},
      {"a grid as drawing layer", [](graphicsLayerManager& l) { l.set_drawing_layer(0); }, 0},
      {"select", [](graphicsLayerManager& l) { l.select_all_layers(); }, 0},
      {"toggle a selection", [](graphicsLayerManager& l) { l.toggle_layer_selection_state(1, 0); }, 0},
      {"a layer changed in place", [](graphicsLayerManager& l) { l.layer_changed(); }, 1},
      {"several in one batch",
       [](graphicsLayerManager& l) {
         // The batch holds back the telling until it is destroyed at the end of the lambda. Four
         // changes inside it, one slot removed and one entry added, make a single call with four
         // entries in the list.
         const graphicsLayerManager::change_batch batch(l);
         l.hide_layer(0);
         l.remove_layer(1, true);
         l.remove_zombie_layers();
         l.add_graphic_layer(4, new probe("new"));
       },
       1},
      {"a batch that changes nothing",
       [](graphicsLayerManager& l) {
         // Hiding and showing again ends in the starting state, so a batch has to compare its
         // beginning with its end, not count the calls made in it.
         const graphicsLayerManager::change_batch batch(l);
         l.hide_layer(0);
         l.show_layer(0);
       },
       0},
  };
  for (const change_case& c : cases) {
    SCOPED_TRACE(c.name);
    while (!list.layers.empty()) list.remove_layer(0, false);
    // Every case starts from the same four visible entries: grids at 0 and 1, charts at 2 and 3.
    list.add_graphic_layer(4, new probe("g0"));
    list.add_graphic_layer(4, new probe("g1"));
    list.add_graphic_layer(14, new probe("chart"));
    list.add_graphic_layer(14, new probe("other chart"));
    // With the drawing layer at 2, hiding that chart also moves the role to 3; both effects still
    // count as one change.
    list.set_drawing_layer(2);
    // The replace cases act on the current entry, so this points them at g1 instead of the chart
    // added last.
    list.current_index = 1;
    change_count watcher;
    // Joined after the setup, so that only the operation under test is counted.
    list.add_observer(&watcher);
    c.operation(list);
    EXPECT_EQ(watcher.told, c.told);
    for (std::size_t n : watcher.sizes) EXPECT_EQ(n, list.layers.size());
    // The watcher dies with this round, and emptying the list in the next one would otherwise call
    // it.
    list.remove_observer(&watcher);
  }
}

// A probe that always lives at one address: the layer put in the place of
// one just deleted may well be allocated where the old one was.
class same_place_probe : public probe {
 public:
  using probe::probe;
  // Every object gets the same static buffer, so only one may be alive at a time.
  static void* operator new(std::size_t size) {
    EXPECT_LE(size, sizeof place);
    return place;
  }
  // The buffer is static and must not be freed. The virtual destructor makes a delete through the
  // base pointer end up here, after the probe has counted itself.
  static void operator delete(void*) {}

 private:
  alignas(std::max_align_t) static unsigned char place[512];
};
alignas(std::max_align_t) unsigned char same_place_probe::place[512];

// A layer deleted and another of its kind added in one batch is a change,
// even where the new one lands at the old one's address.
TEST_F(LayerList, ALayerAddedWhereADeletedOneWasIsAChange) {
  static_assert(sizeof(same_place_probe) <= 512);
  list.add_graphic_layer(4, new probe("g0"));
  list.add_graphic_layer(4, new same_place_probe("old"));
  change_count watcher;
  list.add_observer(&watcher);
  {
    const graphicsLayerManager::change_batch batch(list);
    const mGraphicLayer* old = list.layers[1].layer;
    list.remove_layer(1, false);
    list.add_graphic_layer(4, new same_place_probe("new"));
    // Before and after, there are two entries, both of kind 4, with the same pointer at 1.
    // Comparing those alone would show no change, so this makes sure the test really covers that
    // case.
    ASSERT_EQ(list.layers[1].layer, old);
  }
  // Checked after the inner block, since the batch tells only when it ends.
  EXPECT_EQ(watcher.told, 1);
  list.remove_observer(&watcher);
  list.remove_layer(1, false);
}

// An observer that has left hears nothing; one that leaves while the list
// tells the others is not told afterwards, and adding one twice tells it
// once.
TEST_F(LayerList, ObserversComeAndGo) {
  change_count first, second;
  struct leaver : graphicsLayerObserver {
    void graphics_layers_changed(graphicsLayerManager& l) override {
      ++told;
      // Changes the list of observers while it is being gone through, so the list must look again
      // before each call whether the next one is still there.
      l.remove_observer(next);
    }
    graphicsLayerObserver* next = nullptr;
    int told = 0;
  } leaving;
  leaving.next = &second;
  // Joining order matters: leaving has to be told before second in order to remove it in time.
  list.add_observer(&leaving);
  list.add_observer(&second);
  list.add_observer(&first);
  list.add_observer(&first);
  list.add_graphic_layer(4, new probe("a"));
  EXPECT_EQ(leaving.told, 1);
  EXPECT_EQ(second.told, 0) << "it left before its turn";
  EXPECT_EQ(first.told, 1);
  list.remove_observer(&leaving);
  list.remove_observer(&first);
  // Removing an observer that has already left does nothing.
  list.remove_observer(&first);
  list.hide_layer(0);
  // One call each for leaving and first, both from the add; hiding the layer reached nobody.
  EXPECT_EQ(leaving.told + first.told + second.told, 2);
}

class LayerListDrawing : public LayerList {
 protected:
  void SetUp() override {
    // This override replaces the base one, so the log and the counter are reset only if it is
    // called here.
    LayerList::SetUp();
    rec->setupProjectionViewport(1000, 800);
    // Scale and offsets are static and shared by all components, so values from an earlier test
    // could shift the positions checked here.
    mGraphicComponent::scale = 1;
    mGraphicComponent::offsetx = mGraphicComponent::offsety = 0;
  }
  // The theme is also kept in static members and would carry over into later tests.
  void TearDown() override { list.set_graphics_theme(0); }
  tvtest::RecordingScope rec;
};

// Titles are recorded from the last entry to the first, each with a smaller y than the one before,
// which puts the last entry lowest. A hidden layer still gets its title.
TEST_F(LayerListDrawing, TitlesOfEveryLayerStackUpFromTheLowerLeft) {
  list.add_graphic_layer(4, new probe("first", 0xffff0000));
  list.add_graphic_layer(4, false, new probe("hidden", 0));
  list.add_graphic_layer(4, new probe("last", 0xff0000ff));
  for (int theme : {0, 2}) {
    SCOPED_TRACE(theme);
    list.set_graphics_theme(theme);
    // Drops the titles of the previous theme, so that the count of three is for this one alone.
    rec->items.clear();
    list.draw_layer_titles();
    const auto texts = rec->of(rec_kind::text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0]->text, L"last");
    EXPECT_EQ(texts[1]->text, L"hidden");
    EXPECT_EQ(texts[2]->text, L"first");
    EXPECT_FLOAT_EQ(texts[0]->points[0].x, 10);
    EXPECT_GT(texts[0]->points[0].y, texts[1]->points[0].y);
    EXPECT_GT(texts[1]->points[0].y, texts[2]->points[0].y);
    // A colour of 0 is replaced by one that depends on the theme: white for theme 0, black for
    // theme 2. Layers with a colour of their own keep it in both.
    const float white = theme == 0 ? 1.0f : 0.0f;  // the colourless layer
    EXPECT_EQ(texts[1]->color.r, white);
    EXPECT_EQ(texts[1]->color.b, white);
    EXPECT_EQ(texts[0]->color.b, 1.0f);
  }
}

TEST_F(LayerListDrawing, ThemeSetsTheHighlightAndThumbnailBackground) {
  list.set_graphics_theme(1);
  EXPECT_EQ(mGraphicComponent::highlight_color, 0xff7030a0u);
  EXPECT_EQ(mGraphicComponent::theme, 1);
  list.set_graphics_theme(0);
  EXPECT_EQ(mGraphicComponent::highlight_color, 0xffffffffu);
  list.draw_thumbnails(true);  // none: nothing at all
  EXPECT_TRUE(rec->items.empty());
  for (int theme : {0, 1}) {
    list.set_graphics_theme(theme);
    const unsigned char px[4] = {1, 2, 3, 255};
    list.thumbnails.push_back(std::make_unique<mGraphicThumbnail>("t", px, 1, 1, 0, 0, 10, 10));
    list.draw_thumbnails(false);
    // The argument of draw_thumbnails is passed on to each thumbnail as show_name.
    EXPECT_FALSE(list.thumbnails.back()->show_name);
    // Theme 1 gives 32 / 255, about 0.125; the tolerance allows for rounding in the stored value.
    EXPECT_NEAR(rec->background[0], theme == 1 ? 0x20 / 255.0 : 1.0, 1e-6);
    list.remove_all_thumbnails();
    EXPECT_TRUE(list.thumbnails.empty());
  }
}

}  // namespace
