/*
 * Keeps the ordered list of layer entries, owns the layer objects in them, and tracks one current
 * and one drawing layer by index. A model layer holds a further manager for its sub-layers,
 * reached through nested(), so many operations come in a form for an entry and a form for a
 * sub-layer. Removal has two steps: remove_layer() empties a slot, and remove_zombie_layers()
 * closes the gaps and renumbers what refers to positions. Methods that change the list, visibility
 * or the drawing index open a change_batch first, and these nest when one such method calls
 * another.
 */
#include "layers/graphics_layer_manager.h"

#include <cstdio>

#include "data/mcolor.h"
#include "layers/layer_kinds.h"
#include "layers/mgraphic_layer_contour.h"
#include "layers/mgraphic_layer_model_base.h"
#include "render/layout_manager.h"
#include "render/mgral.h"
#include "render/mgraphic_image2d.h"

graphicsLayerManager::~graphicsLayerManager() {
  for (tag_graphics_layer& e : layers) delete e.layer;
}

int graphicsLayerManager::add_graphic_layer(int kind, mGraphicLayer* layer) {
  return add_graphic_layer(kind, true, layer);
}

// Takes ownership of the layer. The new entry always becomes the current one, but the drawing one
// only if its kind is drawable.
int graphicsLayerManager::add_graphic_layer(int kind, bool visible, mGraphicLayer* layer) {
  const change_batch batch(*this);
  tag_graphics_layer e;
  e.kind = kind;
  e.drawable = layer_kind_is(kind, LAYER_IS_DRAWABLE);
  e.visible = visible;
  e.selected = false;
  e.layer = layer;
  layers.push_back(e);
  // Counts layer objects entering or leaving the list; replacing a layer by itself or removing an
  // already empty slot leaves it unchanged.
  ++layers_put_or_taken;
  const int index = static_cast<int>(layers.size()) - 1;
  if (e.drawable) drawing_index = index;
  current_index = index;
  return index;
}

graphicsLayerManager* graphicsLayerManager::nested(int index) const {
  // By what the layer really is, never by the kind its entry records.
  auto* model = inside(index) ? dynamic_cast<mGraphicLayerModelBase*>(layers[index].layer) : nullptr;
  return model ? &model->sublayers : nullptr;
}

bool graphicsLayerManager::layer_visible(int i) const {
  return inside(i) && layers[i].visible && layers[i].layer != nullptr;
}

std::string graphicsLayerManager::layer_name(int i) const {
  if (!inside(i) || !layers[i].layer) return std::string();
  return layers[i].layer->name();
}

// Both tests must pass: the entry's kind has to be a model kind and the object has to be a model
// layer, otherwise the result is null.
layout_layer_source* graphicsLayerManager::sub_layers(int i) const {
  if (!inside(i) || !IsUniversalModelLayer(layers[i].kind)) return nullptr;
  return nested(i);
}

// Null for an index out of range, an empty slot or a layer without contours. The pointer leads
// into the layer's own vector, so it must not be kept across a change of that vector.
const mContourData* graphicsLayerManager::contour_entry(int i, int k) const {
  if (!inside(i) || k < 0) return nullptr;
  const auto* c = dynamic_cast<const mGraphicLayerContour*>(layers[i].layer);
  if (!c || k >= static_cast<int>(c->contours.size())) return nullptr;
  return &c->contours[k];
}

int graphicsLayerManager::contour_count(int i) const {
  if (!inside(i)) return 0;
  const auto* c = dynamic_cast<const mGraphicLayerContour*>(layers[i].layer);
  return c ? static_cast<int>(c->contours.size()) : 0;
}

bool graphicsLayerManager::contour_shown(int i, int k) const {
  const mContourData* e = contour_entry(i, k);
  return e && e->shown != 0;
}

bool graphicsLayerManager::contour_shaded(int i, int k) const {
  const mContourData* e = contour_entry(i, k);
  return e && e->ia.shade;
}

void graphicsLayerManager::draw_contour_colorbar(int i, int k, int style) {
  const mContourData* e = contour_entry(i, k);
  // An entry whose contour is not built yet has no colour bar to show.
  if (e && e->contour) e->contour->drawColorbar(style);
}

// Puts a layer into the current slot, keeping the entry's kind, visibility and selection.
// Ownership passes in every case: without a current slot the layer passed in is deleted, so the
// caller must not use it afterwards.
void graphicsLayerManager::replace_graphic_layer(mGraphicLayer* layer) {
  const change_batch batch(*this);
  if (!inside(current_index)) {
    std::fprintf(stderr, "graphicsLayerManager::replace_graphic_layer(): no current layer.\n");
    delete layer;
    return;
  }
  tag_graphics_layer& e = layers[current_index];
  mGraphicLayer* old = e.layer;

  // The kind's row hands the old layer's settings over, by what the layers
  // really are: a wrong kind in the entry must not reinterpret them.
  if (const tagLayerKind* k = find_layer_kind(e.kind); k && k->hand_over) k->hand_over(old, layer);

  // The old layer goes only after the hand-over above has read its settings, and its highlight is
  // released while the object still exists. Passing the layer already in the slot deletes nothing.
  if (old && old != layer) {
    unhighlight_within(old);
    delete old;
  }
  if (old != layer) ++layers_put_or_taken;
  e.layer = layer;
}

// With keep_slot the entry stays as an empty slot, so the indices of the other entries remain
// valid while a caller removes several; remove_zombie_layers() must then close the gaps.
void graphicsLayerManager::remove_layer(int index, bool keep_slot) {
  const change_batch batch(*this);
  if (!inside(index)) return;
  tag_graphics_layer& e = layers[index];
  unhighlight_within(e.layer);
  if (e.layer) ++layers_put_or_taken;
  delete e.layer;
  e.layer = nullptr;
  // Cleared before the search below, which would otherwise pick this emptied slot as the drawing
  // layer again.
  e.visible = e.drawable = e.selected = false;
  if (index == drawing_index) find_drawing_layer();
  if (!keep_slot) remove_zombie_layers();
}

// `sub` counts from 0 here. A sub-layer's slot is kept whatever keep_slot says, until
// remove_zombie_layers() runs. A model layer with no sub-layers left is removed itself, like an
// ordinary layer.
void graphicsLayerManager::remove_layer(int index, int sub, bool keep_slot) {
  const change_batch batch(*this);
  if (!inside(index)) return;
  graphicsLayerManager* n = IsUniversalModelLayer(layers[index].kind) ? nested(index) : nullptr;
  if (n && !n->layers.empty()) {
    n->remove_layer(sub, true);
    return;
  }
  remove_layer(index, keep_slot);
}

// A packed index holds the list position in its upper 16 bits and the sub-layer in its lower 16.
// With entry 1 erased, position 3 with sub-layer 2 (196610) becomes position 2 with sub-layer 2
// (131074). An erased position gives -1; a negative index or a position beyond the list comes back
// unchanged.
int graphicsLayerManager::renumber(int packed, const std::vector<bool>& erased) {
  if (packed < 0) return packed;
  const int position = packed >> 16;
  if (position >= static_cast<int>(erased.size())) return packed;
  if (erased[position]) return -1;
  int before = 0;
  for (int i = 0; i < position; ++i) before += erased[i] ? 1 : 0;
  return ((position - before) << 16) | (packed & 0xffff);
}

void graphicsLayerManager::remove_zombie_layers() {
  const change_batch batch(*this);
  // Remembered by address, since positions shift when the gaps close.
  mGraphicLayer* drawing = inside(drawing_index) ? layers[drawing_index].layer : nullptr;
  std::vector<bool> erased(layers.size(), false);
  std::vector<tag_graphics_layer> kept;
  kept.reserve(layers.size());
  for (std::size_t position = 0; position < layers.size(); ++position) {
    tag_graphics_layer& e = layers[position];
    if (!e.layer) {
      erased[position] = true;
      continue;
    }
    if (IsUniversalModelLayer(e.kind)) {
      // Sub-layers are compacted first, so that the test for an emptied model layer below sees the
      // final list.
      if (graphicsLayerManager* n = nested(static_cast<int>(position))) {
        n->remove_zombie_layers();
        // The values of the sub-layers just removed go with them.
        static_cast<mGraphicLayerModelBase*>(e.layer)->release_unused_values();
        // A model layer left without sub-layers can no longer supply a title or legend. The
        // comparison uses the position before compaction, so it has to run ahead of the
        // renumbering below.
        if (n->layers.empty() && e.layer->layout) {
          layoutManager* l = e.layer->layout;
          if (l->TitleLayerIndex >= 0 && (l->TitleLayerIndex >> 16) == static_cast<int>(position))
            l->SetTitleGraphicsLayerIndex(-1);
          if (l->LegendLayerIndex >= 0 && (l->LegendLayerIndex >> 16) == static_cast<int>(position))
            l->LegendLayerIndex = -1;
        }
      }
    }
    kept.push_back(e);
  }
  layers = std::move(kept);

  // The page title and legend keep naming the same layers (or none).
  if (layout) {
    // Only a lost title goes through the setter; a shifted index still names the same layer and is
    // written straight to the field.
    const int title = renumber(layout->TitleLayerIndex, erased);
    if (title != layout->TitleLayerIndex) {
      if (title < 0)
        layout->SetTitleGraphicsLayerIndex(-1);
      else
        layout->TitleLayerIndex = title;
    }
    layout->LegendLayerIndex = renumber(layout->LegendLayerIndex, erased);
  }

  // The former drawing layer is looked up at its new position and keeps its role if still visible
  // and drawable; otherwise the first entry that is both takes over.
  drawing_index = -1;
  if (drawing) {
    for (std::size_t i = 0; i < layers.size(); ++i)
      if (layers[i].visible && layers[i].drawable && layers[i].layer == drawing) {
        drawing_index = static_cast<int>(i);
        break;
      }
  }
  if (drawing_index == -1) find_drawing_layer();
}

void graphicsLayerManager::remove_all_thumbnails() {
  thumbnails.clear();
}

void graphicsLayerManager::show_layer(int index) {
  const change_batch batch(*this);
  if (!inside(index)) return;
  layers[index].visible = true;
  // A drawing layer already chosen is not displaced by showing another one.
  if (drawing_index == -1 && layers[index].drawable) drawing_index = index;
}

// The model layer is made visible along with the sub-layer, whereas hiding a sub-layer leaves its
// model layer as it is.
void graphicsLayerManager::show_layer(int index, int sub) {
  const change_batch batch(*this);
  show_layer(index);
  if (!inside(index) || !IsUniversalModelLayer(layers[index].kind)) return;
  if (graphicsLayerManager* n = nested(index)) n->show_layer(sub);
}

void graphicsLayerManager::hide_layer(int index) {
  const change_batch batch(*this);
  if (!inside(index)) return;
  layers[index].visible = false;
  if (index == drawing_index) find_drawing_layer();
}

void graphicsLayerManager::hide_layer(int index, int sub) {
  const change_batch batch(*this);
  if (!inside(index)) return;
  // For an ordinary layer `sub` has no meaning and the layer itself is hidden.
  if (!IsUniversalModelLayer(layers[index].kind)) return hide_layer(index);
  if (graphicsLayerManager* n = nested(index)) n->hide_layer(sub);
}

void graphicsLayerManager::select_all_layers() {
  for (std::size_t i = 0; i < layers.size(); ++i) {
    layers[i].selected = true;
    if (graphicsLayerManager* n = IsUniversalModelLayer(layers[i].kind) ? nested(int(i)) : nullptr)
      n->select_all_layers();
  }
}

void graphicsLayerManager::deselect_all_layers() {
  for (std::size_t i = 0; i < layers.size(); ++i) {
    layers[i].selected = false;
    if (graphicsLayerManager* n = IsUniversalModelLayer(layers[i].kind) ? nested(int(i)) : nullptr)
      n->deselect_all_layers();
  }
}

// `sub` counts from 1 here, unlike in remove_layer(), show_layer() and hide_layer(): 0 means the
// entry itself and 3 means n->layers[2].
void graphicsLayerManager::toggle_layer_selection_state(int index, int sub) {
  if (!inside(index)) return;
  graphicsLayerManager* n = IsUniversalModelLayer(layers[index].kind) ? nested(index) : nullptr;
  if (sub > 0) {
    if (n && n->inside(sub - 1)) n->layers[sub - 1].selected = !n->layers[sub - 1].selected;
    return;
  }
  layers[index].selected = !layers[index].selected;
  // The sub-layers take the entry's new state instead of each being flipped, so a mixed selection
  // becomes uniform.
  if (n)
    for (tag_graphics_layer& e : n->layers) e.selected = layers[index].selected;
}

// Uses the numbering of toggle_layer_selection_state(): 0 for the entry, sub - 1 for a sub-layer.
bool graphicsLayerManager::is_layer_selected(int index, int sub) {
  if (!inside(index)) return false;
  if (sub == 0) return layers[index].selected;
  graphicsLayerManager* n = IsUniversalModelLayer(layers[index].kind) ? nested(index) : nullptr;
  return n && n->inside(sub - 1) && n->layers[sub - 1].selected;
}

// Replaces the selection of this list; indices out of range are skipped and the sub-layers' own
// selection is untouched.
void graphicsLayerManager::set_selected_layers(const std::vector<int>& indices) {
  for (tag_graphics_layer& e : layers) e.selected = false;
  for (int i : indices)
    if (inside(i)) layers[i].selected = true;
}

std::vector<int> graphicsLayerManager::get_selected_layers() const {
  std::vector<int> out;
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (layers[i].selected) out.push_back(static_cast<int>(i));
  return out;
}

mGraphicLayer* graphicsLayerManager::get_current_graphics() {
  return inside(current_index) ? layers[current_index].layer : nullptr;
}

mGraphicLayer* graphicsLayerManager::get_drawing_graphics() {
  return inside(drawing_index) ? layers[drawing_index].layer : nullptr;
}

void graphicsLayerManager::set_drawing_layer(int index) {
  const change_batch batch(*this);
  if (inside(index) && layers[index].drawable) drawing_index = index;
}

// Kind and object must both match an entry; without a match the drawing layer stays as it was.
void graphicsLayerManager::set_drawing_graphics(int kind, mGraphicLayer* layer) {
  const change_batch batch(*this);
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (layers[i].kind == kind && layers[i].layer == layer) {
      drawing_index = static_cast<int>(i);
      return;
    }
}

// Takes the first entry in list order that is visible and drawable, or -1 when there is none.
void graphicsLayerManager::find_drawing_layer() {
  const change_batch batch(*this);
  drawing_index = -1;
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (layers[i].visible && layers[i].drawable) {
      drawing_index = static_cast<int>(i);
      return;
    }
}

// Unlike the drawing layer, the current one need not be drawable.
void graphicsLayerManager::find_current_layer() {
  current_index = -1;
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (layers[i].visible) {
      current_index = static_cast<int>(i);
      return;
    }
}

// Hidden charts are included, since visibility is not tested. Slots emptied by remove_layer() drop
// out because it clears their drawable mark.
std::vector<mGraphicLayer*> graphicsLayerManager::get_all_drawn_graphics() {
  std::vector<mGraphicLayer*> out;
  for (const tag_graphics_layer& e : layers)
    if (e.drawable && e.kind == LAYER_SYNOPTIC_CHART) out.push_back(e.layer);
  return out;
}

int graphicsLayerManager::get_layer_type(int index) const {
  return inside(index) ? layers[index].kind : 0;
}

std::string graphicsLayerManager::get_layer_filename(int index) const {
  if (!inside(index) || !layers[index].layer) return std::string();
  return layers[index].layer->filename();
}

// Bitmap layers are drawn in the first pass and the rest in the second, so an image cannot cover
// lines and symbols. Each pass keeps list order: isolines, image, stations are drawn as image,
// isolines, stations.
void graphicsLayerManager::draw_graphics(bool always_on) {
  for (int pass = 0; pass < 2; ++pass) {
    for (tag_graphics_layer& e : layers) {
      if (!e.visible || !e.layer) continue;
      if (IsBitmapGraphicsLayer(e.kind) != (pass == 0)) continue;
      if (always_on)
        e.layer->DrawAlwaysOn();
      else
        e.layer->Draw();
    }
  }
}

void graphicsLayerManager::draw_thumbnails(bool show_names) {
  if (thumbnails.empty()) return;
  float r, g, b;
  // The background is set once, ahead of the loop, and applies to the whole row of thumbnails.
  mcolor_get_norm_component(mGraphicComponent::theme == 1 ? 0xff202020u : 0xffffffffu, r, g, b);
  mgral::backgroundColor(r, g, b, 0);
  mgral::updateBackgroundColor();
  for (const std::unique_ptr<mGraphicThumbnail>& t : thumbnails) {
    if (!t) continue;
    t->show_name = show_names;
    t->Draw();
  }
}

void graphicsLayerManager::draw_layer_titles() {
  int x, y, w, h;
  if (layout) {
    const layoutManager::rect r = layout->GetActualCanvasRect();
    x = r.x, y = r.y, w = r.w, h = r.h;
  } else {
    int v[4] = {0, 0, 0, 0};
    mgral::getViewport(v);
    x = v[0], y = v[1], w = v[2], h = v[3];
  }
  (void)w;
  float ax = 0, ay = 0;
  mGraphicComponent::convertCoordDev2Image(x + 10, y + h - 50, &ax, &ay);
  int k = 0;
  // Runs backwards, so the last entry of the list is named first. The line offset is -2 * k,
  // giving 0, -2, -4; k also advances over an empty slot, which leaves its line blank.
  for (auto it = layers.rbegin(); it != layers.rend(); ++it, ++k) {
    if (!it->layer) continue;
    unsigned int c = it->layer->color();
    // Under theme 0 a colour word of 0 is replaced by full white; under other themes it is used as
    // it is.
    if (c == 0 && mGraphicComponent::theme == 0) c = 0xffffffffu;
    float r, g, b;
    mcolor_get_norm_component(c, r, g, b);
    mgral::foregroundColor3f(r, g, b);
    const std::string name = it->layer->name();
    mGraphicComponent::drawString(name.c_str(), ax, ay, 0, static_cast<float>(-2 * k), 0, 0);
  }
}

// Theme and highlight colour belong to mGraphicComponent and not to this manager, so the change
// reaches the sub-layer managers too.
void graphicsLayerManager::set_graphics_theme(int theme) {
  mGraphicComponent::theme = theme;
  mGraphicComponent::highlight_color = theme == 0 ? 0xffffffffu : 0xff7030a0u;
}

// Only this list's own entries are told; nested managers are not visited from here.
void graphicsLayerManager::OnProjChange() {
  for (tag_graphics_layer& e : layers)
    if (e.layer) e.layer->OnProjChange();
}

// Thumbnails are rebuilt along with the layers, which a change of projection does not do.
void graphicsLayerManager::OnRenderToolkitChanged() {
  for (tag_graphics_layer& e : layers)
    if (e.layer) e.layer->GenBatchList();
  for (const std::unique_ptr<mGraphicThumbnail>& t : thumbnails)
    if (t) t->GenBatchList();
}

void graphicsLayerManager::IncreContourShadeCount() {
  if (!inside(current_index)) return;
  // Only contour-bearing layers have shaded bands to step through.
  if (auto* c = dynamic_cast<mGraphicLayerContour*>(layers[current_index].layer)) c->IncreContourShadeCount();
}

void graphicsLayerManager::DecreContourShadeCount() {
  if (!inside(current_index)) return;
  // An empty slot or a layer of another type makes the cast null, and nothing happens.
  if (auto* c = dynamic_cast<mGraphicLayerContour*>(layers[current_index].layer)) c->DecreContourShadeCount();
}
