// The layer list's news to what follows it: every operation is a batch, and
// the observers hear of the outermost one when it ends and the list is not
// what it was when it began.
#include <algorithm>
#include <cstdint>

#include "layers/graphics_layer_manager.h"

void graphicsLayerManager::add_observer(graphicsLayerObserver* observer) {
  if (observer && std::find(observers.begin(), observers.end(), observer) == observers.end())
    observers.push_back(observer);
}

void graphicsLayerManager::remove_observer(graphicsLayerObserver* observer) {
  observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
}

void graphicsLayerManager::layer_changed() {
  const change_batch batch(*this);
  layer_changed_in_batch = true;
}

std::vector<const void*> graphicsLayerManager::observed_state() const {
  std::vector<const void*> state;
  // Numbers are kept as pointer-sized words beside the layers' addresses.
  auto word = [&state](std::intptr_t v) { state.push_back(reinterpret_cast<const void*>(v)); };
  word(drawing_index);
  word(static_cast<std::intptr_t>(layers_put_or_taken));
  word(static_cast<std::intptr_t>(layers.size()));
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const tag_graphics_layer& e = layers[i];
    word(e.kind);
    word((e.visible ? 1 : 0) | (e.drawable ? 2 : 0));
    state.push_back(e.layer);
    if (const graphicsLayerManager* n = nested(static_cast<int>(i))) {
      const std::vector<const void*> inner = n->observed_state();
      state.insert(state.end(), inner.begin(), inner.end());
    }
  }
  return state;
}

graphicsLayerManager::change_batch::change_batch(graphicsLayerManager& l) : list(l) {
  // A list nobody watches (a model layer's own) keeps no record.
  if (list.batch_depth++ == 0 && !list.observers.empty()) list.state_before_batch = list.observed_state();
}

graphicsLayerManager::change_batch::~change_batch() {
  if (--list.batch_depth > 0) return;
  const bool in_place = list.layer_changed_in_batch;
  list.layer_changed_in_batch = false;
  std::vector<const void*> before;
  before.swap(list.state_before_batch);
  if (list.observers.empty()) return;
  if (!in_place && list.observed_state() == before) return;
  // An observer may leave while the others are told.
  const std::vector<graphicsLayerObserver*> told = list.observers;
  for (graphicsLayerObserver* o : told)
    if (std::find(list.observers.begin(), list.observers.end(), o) != list.observers.end())
      o->graphics_layers_changed(list);
}
