#pragma once
// The ordered list of layers over the base map. It owns its layers and
// thumbnails, draws them in two passes (images first), shows, hides,
// selects and removes them, and keeps the current layer (the one a loader
// or a navigation step replaces) and the drawing layer (the editable layer
// the drawing tools work on). Model layers embed a list of their own.
// GUI thread only.
#include <memory>
#include <string>
#include <vector>

#include "layers/mgraphic_layer.h"
#include "render/layout_layer_source.h"
#include "render/mgraphic_image2d.h"

class layoutManager;
class mGraphicSynopticChart;
struct mContourData;

struct tag_graphics_layer {
  int kind = 0;
  bool drawable = false;  // 14 and 18: editing targets
  bool visible = true;
  bool selected = false;
  mGraphicLayer* layer = nullptr;  // owned; null marks a removed entry
};

class graphicsLayerManager;

// What follows the layer list (the layer manager window's tree, the main
// view's repaint): told after the list changed, so that nobody has to
// refresh it by hand after each command. A change is an entry added,
// replaced or removed (also inside a model layer's own list), shown or
// hidden, the drawing layer moved, or a layer changed in place as its
// changer says (graphicsLayerManager::layer_changed). Selecting entries is
// no change: the selection flags mirror what the layer manager window's
// tree selects. Told once per operation, or per batch, when it has ended,
// never while an entry is half changed; it may read the list, never change
// it. GUI thread only. Observers are not owned; one leaves the list before
// it goes.
class graphicsLayerObserver {
 public:
  virtual ~graphicsLayerObserver() = default;
  virtual void graphics_layers_changed(graphicsLayerManager& list) = 0;
};

// The page layout titles the page and draws its legend from this list
// through layout_layer_source.
class graphicsLayerManager : public layout_layer_source {
 public:
  graphicsLayerManager() = default;
  ~graphicsLayerManager() override;
  graphicsLayerManager(const graphicsLayerManager&) = delete;
  graphicsLayerManager& operator=(const graphicsLayerManager&) = delete;

  int add_graphic_layer(int kind, mGraphicLayer* layer);
  int add_graphic_layer(int kind, bool visible, mGraphicLayer* layer);
  // Puts the new layer into the current entry, handing it the old layer's
  // display settings and contours; the old layer is deleted.
  void replace_graphic_layer(mGraphicLayer* layer);

  void remove_layer(int index, bool keep_slot);
  void remove_layer(int index, int sub, bool keep_slot);
  void remove_zombie_layers();
  void remove_all_thumbnails();

  void show_layer(int index);
  void show_layer(int index, int sub);
  void hide_layer(int index);
  void hide_layer(int index, int sub);

  void select_all_layers();
  void deselect_all_layers();
  void toggle_layer_selection_state(int index, int sub);
  bool is_layer_selected(int index, int sub);
  void set_selected_layers(const std::vector<int>& indices);
  std::vector<int> get_selected_layers() const;

  mGraphicLayer* get_current_graphics();
  mGraphicLayer* get_drawing_graphics();
  void set_drawing_layer(int index);
  void set_drawing_graphics(int kind, mGraphicLayer* layer);
  void find_drawing_layer();
  void find_current_layer();
  std::vector<mGraphicLayer*> get_all_drawn_graphics();

  int get_layer_type(int index) const;
  std::string get_layer_filename(int index) const;

  void draw_graphics(bool always_on);
  void draw_thumbnails(bool show_names);
  void draw_layer_titles();
  void set_graphics_theme(int theme);
  void OnProjChange();
  void OnRenderToolkitChanged();
  void IncreContourShadeCount();
  void DecreContourShadeCount();

  // Chart-element editing (graphics_layer_manager_edit.cpp): the drawing
  // tools' commands make, insert, replace and remove elements of the drawing
  // chart and change the highlighted element. Positions are longitude and
  // latitude in degrees. An operation that makes an element from a tool
  // code first makes a new empty chart the drawing layer when the drawing
  // layer is not a chart, and returns the element (owned by the chart) or
  // null for a code it does not make. The highlighted element is cleared
  // before anything that holds it is deleted.
  // Winds (102-111, 139, 211) from point 1 towards point 2, speed 0; the
  // cross-section line (170) is made by the cross-section layer.
  mGraphicComponent* add_graphic_element(int code, float lon1, float lat1, float lon2, float lat2);
  // The wind by speed (234).
  mGraphicComponent* add_graphic_element(int code, float lon1, float lat1, float lon2, float lat2,
                                         float speed);
  // Weather symbols.
  mGraphicComponent* add_graphic_element(int code, float lon, float lat);
  // Lines, smoothed but for 235; a width or style below 0 takes the
  // element's own attributes. The short form passes 0, -1, -1.
  mGraphicComponent* add_graphic_element(int code, int n, const float* lons, const float* lats,
                                         unsigned colour, int width, int style);
  mGraphicComponent* add_graphic_element(int code, int n, const float* lons, const float* lats);
  // Texts; isoline labels (158, 250) go into the highlighted isoline. A size
  // below 0 takes the code's own size and colour. The short form passes 0, -1.
  mGraphicComponent* add_graphic_element(int code, float lon, float lat, const char* text, unsigned colour,
                                         int size);
  mGraphicComponent* add_graphic_element(int code, float lon, float lat, const char* text);
  // An RGBA image in window pixels at (100, 100).
  mGraphicComponent* add_graphic_element(int width, int height, const unsigned char* pixels);
  // Undo and redo hand in elements they made: appended to the drawing chart,
  // or put into its child of that id (a label back into its isoline). An
  // element that finds no place is deleted and null returned.
  mGraphicComponent* add_graphic_element(mGraphicComponent* element);
  mGraphicComponent* add_graphic_element(unsigned long id, mGraphicComponent* element);
  // Deletes the element of that id from the drawing layer and appends the
  // new one; without a drawing layer the new one is deleted.
  void replace_graphic_element(unsigned long id, mGraphicComponent* element);
  void remove_graphic_element(unsigned long id);
  void remove_highlighted_element();
  // Highlights the first child of the drawing chart under the point, or
  // none; true when the highlight was set or cleared.
  bool update_highlight(float lon, float lat);
  void set_highlight(mGraphicComponent* element);
  // The highlighted cross-section line's new ends.
  void modify_graphic_element(float lon1, float lat1, float lon2, float lat2);
  // Reshapes the highlighted line by a redrawn stroke of n points; false,
  // the line as it was, when the stroke gives it no new shape (it does not
  // start on the line, or its points are too few).
  bool modify_graphic_element(int n, const float* lons, const float* lats);
  void move_graphic_element(float dlon, float dlat);
  void remove_selected_element() {}

  // Whether element is root or lies below it; element is compared, never
  // dereferenced.
  static bool holds(const mGraphicComponent* root, const mGraphicComponent* element);

  // The nested list of a model or cross-section layer; null for any other
  // entry.
  graphicsLayerManager* nested(int index) const;

  // Adding twice, or removing one that was never added, does nothing.
  void add_observer(graphicsLayerObserver* observer);
  void remove_observer(graphicsLayerObserver* observer);
  // A layer of the list changed in place (its name, its file or how it is
  // drawn): the observers are told as after a change of the list.
  void layer_changed();
  // Holds the observers' news while it lives: a command that changes the
  // list in several operations (a step of several layers, a restore, one
  // pass of the layer manager window) is told once, when the outermost
  // batch ends, and only when the list then differs from what it was when
  // the batch began (or a layer changed in place). Every operation of the
  // list is such a batch of its own.
  class change_batch {
   public:
    explicit change_batch(graphicsLayerManager& list);
    ~change_batch();
    change_batch(const change_batch&) = delete;
    change_batch& operator=(const change_batch&) = delete;

   private:
    graphicsLayerManager& list;
  };

  // What the page layout reads. A removed entry (no layer) counts as a
  // hidden layer without a name or contours until the list is compacted.
  int layer_count() const override { return static_cast<int>(layers.size()); }
  bool layer_visible(int i) const override;
  std::string layer_name(int i) const override;
  layout_layer_source* sub_layers(int i) const override;
  int contour_count(int i) const override;
  bool contour_shown(int i, int k) const override;
  bool contour_shaded(int i, int k) const override;
  void draw_contour_colorbar(int i, int k, int style) override;

  layoutManager* layout = nullptr;  // not owned
  std::vector<tag_graphics_layer> layers;
  std::vector<std::unique_ptr<mGraphicThumbnail>> thumbnails;
  int current_index = -1;
  int drawing_index = -1;
  mGraphicComponent* highlighted = nullptr;  // not owned
  double pick_tolerance = 0.1;               // degrees, the least a pick reaches
  // How far from (lon, lat) a pick reaches, in degrees: kPickPixels screen
  // pixels in every direction at the view's scale (the components' scale,
  // of the last frame) and the projection's stretch there, never less than
  // pick_tolerance nor more than kMaxPickDegrees.
  double pick_tolerance_at(float lon, float lat) const;
  static constexpr float kPickPixels = 5.0f;
  static constexpr double kMaxPickDegrees = 10.0;

 private:
  bool inside(int index) const { return index >= 0 && index < static_cast<int>(layers.size()); }
  // Packed page-layout index after the entries marked in `erased` are gone;
  // -1 when its layer was erased.
  static int renumber(int packed, const std::vector<bool>& erased);
  // Contour entry k of the layer at i; null when there is none.
  const mContourData* contour_entry(int i, int k) const;
  // Clears the highlight when the highlighted element lies in what is about
  // to be deleted.
  void unhighlight_within(const mGraphicComponent* doomed);
  // The drawing chart, or null; with `make`, when the drawing layer is not a
  // chart, a new empty one made the drawing and the current layer.
  mGraphicSynopticChart* drawing_chart(bool make);
  // Marks the chart holding the element as edited (it changed in place).
  void note_edit(const mGraphicComponent* element);

  // What the observers are told about, nested lists included: the entries'
  // kinds, flags but the selection, and layers, the drawing index, and how
  // many layers were put in or taken out (a new layer may be allocated
  // where a deleted one was).
  std::vector<const void*> observed_state() const;
  std::size_t layers_put_or_taken = 0;
  std::vector<graphicsLayerObserver*> observers;  // not owned
  int batch_depth = 0;
  std::vector<const void*> state_before_batch;
  bool layer_changed_in_batch = false;
};

// The layer session file (layers/layer_session.h holds the entries' form):
// "GraphicsLayerCount n", then per entry its entry line, its path line and
// its kind's block. Removed entries are left out and the entries numbered
// and counted as written; so is an entry that could not be read back (a
// path holding a line end, a layer of another class than its kind's).
std::ostream& operator<<(std::ostream& os, const graphicsLayerManager& list);
// The most entries a session file or a nested list may announce; a larger
// count marks a damaged file.
inline constexpr long kSessionMaxLayers = 4096;
// Appends the layers of a session file (the list is not cleared first),
// each rebuilt from its data file; an entry whose file cannot be read is
// passed over. Stops at the first entry that cannot be read, keeping the
// layers before it; the stream is failed then.
std::istream& operator>>(std::istream& is, graphicsLayerManager& list);
