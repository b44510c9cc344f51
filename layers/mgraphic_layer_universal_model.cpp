/*
 * Shows model fields as sub-layers, moves the selected ones through levels and times, and words
 * the notices about fields that cannot be shown. A field is addressed by a common index, which the
 * model splits into element, level type, time and level. CreateGraphicsLayer and navigate take the
 * same path: compute the grid if it is derived, find it, fetch its values, make a sub-layer, put
 * it into the list, and release unused values at the end. The names CreateGraphicsLayer keeps when
 * it fails feed two of the notices.
 */
#include "layers/mgraphic_layer_universal_model.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/grib2_reader.h"

namespace {

// GRIB2 grid definition templates a grid sub-layer draws: 0 as it stands,
// 20 through the polar stereographic projection. The reader keeps the
// template number in the record's smoothing field (0 for the other formats).
bool drawn_template(int gdt) {
  return gdt == 0 || gdt == 20;
}

// Names shown in one group of the notice; the others are counted.
constexpr std::size_t kNamesShown = 4;

// Fields that fail for the same reason, so that the reason is written once after their names.
struct notice_group {
  std::string reason;
  std::string rule;  // what is drawn instead, said once at the end
  std::vector<std::string> names;
};

// The reason alone is the key: groups stay in the order their reasons first appear, and a group
// keeps the rule it was made with.
void add_to_group(std::vector<notice_group>& groups, const std::string& reason, const std::string& rule,
                  std::string name) {
  for (notice_group& g : groups)
    if (g.reason == reason) {
      g.names.push_back(std::move(name));
      return;
    }
  groups.push_back({reason, rule, {std::move(name)}});
}

std::string field_name(const char* name, const char* level_type) {
  return std::string(name) + " @ " + level_type;
}

}  // namespace

// Looks through the grids of all times and reports the first that is not drawn, so one such grid
// is enough to name the element. An empty string means none was found, which also holds for an
// element without grids.
std::string undrawable_grid(const tagUniversalModelElement& element) {
  for (const tagUniversalModelTemporalData& t : element.times)
    for (const tavrix_data4& g : t.grids)
      if (!drawn_template(g.smooth))
        return "grid of template " + std::to_string(g.smooth) + " (" + grib2_grid_template_name(g.smooth) +
               ")";
  return std::string();
}

// Joins two sources, elements of the model whose grids are not drawn and fields left out of the
// model, and returns an empty string when neither has an entry.
std::string undrawable_fields_notice(const UniversalModel& model) {
  std::vector<notice_group> groups;
  for (const tagUniversalModelElement& e : model.elements) {
    const std::string reason = undrawable_grid(e);
    if (!reason.empty())
      add_to_group(groups, reason, "only longitude-latitude and polar-stereographic grids are drawn",
                   field_name(e.name, e.levelTypeName));
  }
  for (const tagUniversalModelOmission& o : model.omitted) {
    // GRIB edition 1 fields are entered on longitude-latitude grids only.
    const bool grid = o.reason.rfind("grid ", 0) == 0 || o.reason == "no grid description";
    // The rfind from position 0 matches only a reason that starts with "grid ". Other reasons, and
    // models that are not GRIB edition 1, get an empty rule here.
    add_to_group(groups, o.reason,
                 grid && model.modelType == UM_MODEL_GRIB1 ? "only longitude-latitude grids are drawn" : "",
                 field_name(o.name.c_str(), o.levelTypeName.c_str()));
  }
  std::string text;
  std::string rule;
  for (const notice_group& g : groups) {
    if (!text.empty()) text += "; ";
    for (std::size_t k = 0; k < g.names.size() && k < kNamesShown; ++k) {
      // The word "and" goes before a name only if it is the group's last: three names read "A, B
      // and C". With six, the loop stops after four and the count follows: "A, B, C, D and 2
      // more".
      if (k > 0) text += k + 1 == g.names.size() ? " and " : ", ";
      text += g.names[k];
    }
    if (g.names.size() > kNamesShown)
      text += " and " + std::to_string(g.names.size() - kNamesShown) + " more";
    text += " cannot be drawn: " + g.reason;
    // One rule is said for the whole notice; if groups differ, the last one that is not empty
    // stands.
    if (!g.rule.empty()) rule = g.rule;
  }
  if (!rule.empty()) text += ": " + rule;
  return text;
}

std::string unread_first_field_notice(const mGraphicLayerUniversalModel& layer) {
  // Speaks up only while no sub-layer exists and a failure text is there. The test for elements
  // also protects the front() below.
  if (!layer.sublayers.layers.empty() || layer.model.elements.empty() || layer.fetch_failure.empty())
    return std::string();
  const tagUniversalModelElement& e = layer.model.elements.front();
  // The first element's name stands in when no failed field was recorded.
  const std::string field =
      layer.fetch_failure_field.empty() ? field_name(e.name, e.levelTypeName) : layer.fetch_failure_field;
  std::string text = field + " cannot be drawn: " + layer.fetch_failure;
  // The text always holds the fixed words above, so back() has a character to look at. A full stop
  // ending the failure text is dropped, as the other notices end without one.
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string uncontoured_first_field_notice(const mGraphicLayerUniversalModel& layer) {
  // As soon as a sub-layer exists the notice falls silent, even if a field name is still kept.
  if (!layer.sublayers.layers.empty() || layer.uncontoured_field.empty()) return std::string();
  return layer.uncontoured_field + " has no isoline to draw, so nothing of it is shown";
}

void mGraphicLayerUniversalModel::Draw() {
  sublayers.draw_graphics(false);
}

bool mGraphicLayerUniversalModel::CreateGraphicsLayer(int common_index, obj_analysis_param oa,
                                                      isoline_analysis_param ia) {
  // The steps sit in a lambda so that each early return still reaches the failure check and the
  // release of values below.
  const auto build = [&] {
    const tagUniversalModelElement* element = model.FindModelElement(common_index);
    if (!element) return false;
    // A derived field has to be computed before its grid is looked up and fetched.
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
      // The layer has not been placed in the list yet, so it must be freed here.
      delete layer;
      uncontoured_field = field_name(element->name, element->levelTypeName);
      return false;
    }
    place_sublayer(kind, layer, common_index);
    return true;
  };
  // Comparing the counter before and after tells a read failure of this attempt from an earlier
  // one.
  const unsigned long failures = fetch_failures;
  const bool made = build();
  // A grid that could not be read (an input of a derived one included) is
  // said under the name of the field asked for.
  if (!made && fetch_failures != failures)
    if (const tagUniversalModelElement* element = model.FindModelElement(common_index))
      fetch_failure_field = field_name(element->name, element->levelTypeName);
  release_unused_values();
  return made;
}

// The step receives the four parts of a sub-layer's common index and returns the index to move to,
// or a negative number to stay. Sub-layers are handled one by one, so some can move while others
// cannot. The result is false only when memory ran out.
template <typename Step>
bool mGraphicLayerUniversalModel::navigate(Step step, tagStepCount* count) {
  tagStepCount counted;
  bool memory = true;
  for (int i : sublayers.get_selected_layers()) {
    const mGraphicLayer* old = sublayers.layers[static_cast<std::size_t>(i)].layer;
    if (!old) continue;
    // replace_graphic_layer takes no position, so the sub-layer being moved is made the current
    // one first.
    sublayers.current_index = i;
    // Copied now because the contours are compared with it after old has been replaced.
    const int from = static_cast<int>(old->id);
    int id = 0, lt = 0, t = 0, k = 0;
    model.InterpretCommonIndex(from, id, lt, t, k);
    const int to = step(id, lt, t, k);
    if (to < 0) {
      ++counted.at_end;
      continue;
    }
    const tagUniversalModelElement* element = model.FindModelElement(id, lt);
    // A derived grid that cannot be computed becomes null here and is counted as unreadable by the
    // next test.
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
      // Any other failure costs only this sub-layer. Running out of memory ends the loop: those
      // already moved stay moved, and the rest are neither tried nor counted.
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
  // The counts are handed over even when the loop ended early.
  if (count) *count = counted;
  return memory;
}

bool mGraphicLayerUniversalModel::NavigateInLevel(bool up, tagStepCount* count) {
  return navigate(
      [&](int id, int lt, int t, int k) {
        // Up means the previous position in the level list and down the next; a negative result
        // leaves the sub-layer in place and counts as at_end.
        const int level =
            up ? model.FindPreviousLevelIndex(id, lt, t, k) : model.FindNextLevelIndex(id, lt, t, k);
        return level < 0 ? -1 : model.MakeCommonIndex(id, lt, t, level);
      },
      count);
}

bool mGraphicLayerUniversalModel::NavigateInTime(bool forward, int hours, tagStepCount* count) {
  return navigate(
      [&](int id, int lt, int t, int k) {
        // Each valid time has levels of its own: the sub-layer keeps its
        // level's value, found again among those of the new time (which
        // the time is looked for with, as any level will do there).
        const tagUniversalModelElement* e = model.FindModelElement(id, lt);
        if (!e || t < 0 || t >= static_cast<int>(e->times.size())) return -1;
        const std::vector<int>& from = e->times[static_cast<std::size_t>(t)].levels;
        if (k < 0 || k >= static_cast<int>(from.size())) return -1;
        int time;
        // With hours 0 the step goes to the neighbouring time; otherwise hours is a distance whose
        // sign gives the direction, so 12 backward asks for -12.
        if (hours != 0)
          time = model.FindTimeIndexAtRelativeInterval(id, lt, t, 0, forward ? hours : -hours);
        else
          time = forward ? model.FindNextTimeIndex(id, lt, t, 0) : model.FindPreviousTimeIndex(id, lt, t, 0);
        if (time < 0 || time >= static_cast<int>(e->times.size())) return -1;
        const std::vector<int>& to = e->times[static_cast<std::size_t>(time)].levels;
        // The position can differ between times: 500 is at position 2 in 850, 700, 500 but at 1 in
        // 700, 500. If the new time lacks the level, the sub-layer stays where it is.
        const auto at = std::find(to.begin(), to.end(), from[static_cast<std::size_t>(k)]);
        if (at == to.end()) return -1;
        return model.MakeCommonIndex(id, lt, time, static_cast<int>(at - to.begin()));
      },
      count);
}

std::ostream& operator<<(std::ostream& os, const mGraphicLayerUniversalModel& layer) {
  os << layer.sublayers;
  return os;
}

std::istream& operator>>(std::istream& is, mGraphicLayerUniversalModel& layer) {
  std::vector<tagModelSubLayerBlock> blocks;
  // The blocks are collected first, so the layer is changed only after reading has ended.
  read_sublayer_list(is, blocks);
  layer.restore_sublayers(blocks);
  return is;
}
