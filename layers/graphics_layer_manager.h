#pragma once
// The ordered list of layers over the base map. It owns its layers and
// thumbnails, draws them in two passes (images first), shows, hides,
// selects and removes them, and keeps the current layer (the one a loader
// or a navigation step replaces) and the drawing layer (the editable layer
// the drawing tools work on). Model layers embed a list of their own.
// GUI thread only.
#include <string>
#include <vector>

#include "layers/mgraphic_layer.h"
#include "render/layout_layer_source.h"

class layoutManager;
class mGraphicThumbnail;
struct mContourData;

struct tag_graphics_layer {
  int kind = 0;
  bool drawable = false;  // 14 and 18: editing targets
  bool visible = true;
  bool selected = false;
  mGraphicLayer* layer = nullptr;  // owned; null marks a removed entry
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

  // Chart-element editing arrives with the synoptic chart layer.
  void remove_selected_element() {}

  // The nested list of a model or cross-section layer; null for any other
  // entry.
  graphicsLayerManager* nested(int index) const;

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
  std::vector<mGraphicThumbnail*> thumbnails;  // owned
  int current_index = -1;
  int drawing_index = -1;
  mGraphicComponent* highlighted = nullptr;  // not owned
  double pick_tolerance = 0.1;               // degrees

 private:
  bool inside(int index) const { return index >= 0 && index < static_cast<int>(layers.size()); }
  // Packed page-layout index after the entries marked in `erased` are gone;
  // -1 when its layer was erased.
  static int renumber(int packed, const std::vector<bool>& erased);
  // Contour entry k of the layer at i; null when there is none.
  const mContourData* contour_entry(int i, int k) const;
};
