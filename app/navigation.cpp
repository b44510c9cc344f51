#include "app/navigation.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/file_kind.h"
#include "data/dir_list.h"
#include "data/owned_array.h"
#include "data/time_util.h"
#include "layers/mgraphic_layer_universal_model.h"

namespace {

// A path the lister or the time helper handed over in a malloc'd buffer.
std::string taken(char* text) {
  const owned_array<char> owned(text);
  return owned ? std::string(owned.get()) : std::string();
}

// The control files of a GrADS layer's directory; every file for the other
// kinds. Each layer lists with its own pattern, so a GrADS layer stepped
// earlier in the same call does not hide the files of the layers after it.
std::string step_pattern(int kind) {
  return kind == LAYER_GRADS ? "*.ctl" : "*";
}

// The file `offset` places (+1 or -1) from path's file among the files of
// its directory that match `pattern`, in name order, wrapping round at
// either end: forward from the last file is the first. A file that is no
// longer there (or does not match) steps from where its name would stand.
// Empty when the directory holds no such file or cannot be listed.
std::string neighbor_file(const std::string& path, int offset, const std::string& pattern) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::vector<std::string> names;
  if (!list_matching_files(dir.empty() ? "." : dir, pattern, names) || names.empty()) return {};
  const auto n = static_cast<long>(names.size());
  const auto at = std::lower_bound(names.begin(), names.end(), name);
  long k = at - names.begin();
  const bool found = at != names.end() && *at == name;
  if (offset > 0)
    k = found ? k + 1 : k;
  else
    k = k - 1;
  k = ((k % n) + n) % n;
  return dir + names[static_cast<size_t>(k)];
}

std::string time_target(int kind, const std::string& name, bool forward) {
  const int hours = gAppPreferences.AnimationInterval;
  if (IsTavrixGraphicsLayer(kind) && hours != 0) {
    std::string target =
        taken(tduGetFilenameByRelativeTimeInterval(name.c_str(), forward ? hours : -hours, TIME_UNIT_HOUR));
    if (target.empty())
      std::fprintf(stderr, "The file name %s carries no time %d hours %s: the layer is not stepped.\n",
                   name.c_str(), hours, forward ? "later" : "earlier");
    return target;
  }
  return neighbor_file(name, forward ? 1 : -1, step_pattern(kind));
}

std::string level_target(const std::string& name, bool up) {
  mFileSystem lister;
  return taken(lister.getNeighborDir(name.c_str(), up ? -1 : 1, SORT_BY_NAME));
}

// The model layer at i when one of its sub-layers is selected.
mGraphicLayerUniversalModel* model_with_selected_sublayer(int i) {
  const tag_graphics_layer& e = gl_man.layers[static_cast<size_t>(i)];
  if (!IsUniversalModelLayer(e.kind)) return nullptr;
  auto* model = dynamic_cast<mGraphicLayerUniversalModel*>(e.layer);
  if (!model) return nullptr;
  const std::vector<tag_graphics_layer>& subs = model->sublayers.layers;
  const bool any =
      std::any_of(subs.begin(), subs.end(), [](const tag_graphics_layer& s) { return s.selected; });
  return any ? model : nullptr;
}

// Visits the layers in list order: a selected layer is made current and
// reloaded from the file `target` names for it, a model layer with selected
// sub-layers is stepped by `step_model`.
template <typename Target, typename StepModel>
bool navigate(Target target, StepModel step_model) {
  const std::vector<int> selected = gl_man.get_selected_layers();
  bool any = !selected.empty();
  // Counted once: layers a step appends (a combination list met as the
  // neighbouring file opens its files as new layers) are not visited.
  const int count = static_cast<int>(gl_man.layers.size());
  for (int i = 0; i < count && i < static_cast<int>(gl_man.layers.size()); ++i) {
    if (std::find(selected.begin(), selected.end(), i) != selected.end()) {
      gl_man.current_index = i;
      const std::string name = gl_man.get_layer_filename(i);
      if (name.empty()) continue;
      const std::string file = target(gl_man.get_layer_type(i), name);
      if (file.empty()) continue;
      process_tavrix_file(file.c_str(), false);
    } else if (mGraphicLayerUniversalModel* model = model_with_selected_sublayer(i)) {
      any = true;
      step_model(*model);
    }
  }
  return any;
}

}  // namespace

bool navigate_in_level(bool up) {
  return navigate([up](int, const std::string& name) { return level_target(name, up); },
                  [up](mGraphicLayerUniversalModel& m) { m.NavigateInLevel(up); });
}

bool navigate_in_time(bool forward) {
  return navigate([forward](int kind, const std::string& name) { return time_target(kind, name, forward); },
                  [forward](mGraphicLayerUniversalModel& m) {
                    m.NavigateInTime(forward, gAppPreferences.AnimationInterval);
                  });
}
