#include "layers/mgraphic_layer_universal_model.h"

#include <vector>

void mGraphicLayerUniversalModel::Draw() {
  sublayers.draw_graphics(false);
}

bool mGraphicLayerUniversalModel::CreateGraphicsLayer(int common_index, obj_analysis_param oa,
                                                      isoline_analysis_param ia) {
  const auto build = [&] {
    const tagUniversalModelElement* element = model.FindModelElement(common_index);
    if (!element) return false;
    if (element->derived && !ComputeGridField(common_index)) return false;
    tavrix_data4* grid = model.FindGridField(common_index);
    if (!grid || !fetch_grid_data(grid)) return false;
    int id = 0, lt = 0, t = 0, k = 0;
    model.InterpretCommonIndex(common_index, id, lt, t, k);
    int kind = 0;
    bool out_of_memory = false;
    mGraphicLayer* layer = make_sublayer(id, grid, &kind, &out_of_memory);
    if (!layer) return false;
    if (kind == LAYER_GRID &&
        !static_cast<mGraphicLayerContour*>(layer)->ComputeIsoline(common_index, oa, ia)) {
      delete layer;
      return false;
    }
    place_sublayer(kind, layer, common_index);
    return true;
  };
  const bool made = build();
  release_unused_values();
  return made;
}

template <typename Step>
bool mGraphicLayerUniversalModel::navigate(Step step, tagStepCount* count) {
  tagStepCount counted;
  bool memory = true;
  for (int i : sublayers.get_selected_layers()) {
    const mGraphicLayer* old = sublayers.layers[static_cast<std::size_t>(i)].layer;
    if (!old) continue;
    sublayers.current_index = i;
    const int from = static_cast<int>(old->id);
    int id = 0, lt = 0, t = 0, k = 0;
    model.InterpretCommonIndex(from, id, lt, t, k);
    const int to = step(id, lt, t, k);
    if (to < 0) {
      ++counted.at_end;
      continue;
    }
    const tagUniversalModelElement* element = model.FindModelElement(id, lt);
    tavrix_data4* grid =
        element && element->derived && !ComputeGridField(to) ? nullptr : model.FindGridField(to);
    if (!grid || !fetch_grid_data(grid)) {
      ++counted.unreadable;
      continue;
    }
    int kind = 0;
    bool out_of_memory = false;
    mGraphicLayer* layer = make_sublayer(id, grid, &kind, &out_of_memory);
    if (!layer) {
      ++counted.unreadable;
      if (!out_of_memory) continue;
      memory = false;
      break;
    }
    ++counted.moved;
    layer->id = static_cast<unsigned long>(to);
    // The replacement recomputes the old sub-layer's contours on the new
    // grid under their old id; they belong to the new grid's index now.
    sublayers.replace_graphic_layer(layer);
    if (kind == LAYER_GRID)
      for (mContourData& c : static_cast<mGraphicLayerContour*>(layer)->contours)
        if (c.element == from) c.element = to;
  }
  release_unused_values();
  if (count) *count = counted;
  return memory;
}

bool mGraphicLayerUniversalModel::NavigateInLevel(bool up, tagStepCount* count) {
  return navigate(
      [&](int id, int lt, int t, int k) {
        const int level =
            up ? model.FindPreviousLevelIndex(id, lt, t, k) : model.FindNextLevelIndex(id, lt, t, k);
        return level < 0 ? -1 : model.MakeCommonIndex(id, lt, t, level);
      },
      count);
}

bool mGraphicLayerUniversalModel::NavigateInTime(bool forward, int hours, tagStepCount* count) {
  return navigate(
      [&](int id, int lt, int t, int k) {
        int time;
        if (hours != 0)
          time = model.FindTimeIndexAtRelativeInterval(id, lt, t, k, forward ? hours : -hours);
        else
          time = forward ? model.FindNextTimeIndex(id, lt, t, k) : model.FindPreviousTimeIndex(id, lt, t, k);
        return time < 0 ? -1 : model.MakeCommonIndex(id, lt, time, k);
      },
      count);
}

std::ostream& operator<<(std::ostream& os, const mGraphicLayerUniversalModel& layer) {
  os << layer.sublayers;
  return os;
}

std::istream& operator>>(std::istream& is, mGraphicLayerUniversalModel& layer) {
  std::vector<tagModelSubLayerBlock> blocks;
  read_sublayer_list(is, blocks);
  layer.restore_sublayers(blocks);
  return is;
}
