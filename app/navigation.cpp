#include "app/navigation.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/file_kind.h"
#include "app/loaders.h"
#include "data/data_file.h"
#include "data/dir_list.h"
#include "data/owned_array.h"
#include "data/time_util.h"
#include "layers/mgraphic_layer_universal_model.h"
#include "render/mgral_toolkit.h"

namespace {

QString tr(const char* text) {
  return QCoreApplication::translate("navigation", text);
}

QString name_of(const std::string& path) {
  return QFile::decodeName(path.c_str());
}

// A path the lister or the time helper handed over in a malloc'd buffer.
std::string taken(char* text) {
  const owned_array<char> owned(text);
  return owned ? std::string(owned.get()) : std::string();
}

// The file a step goes to, or why there is none.
struct step_target {
  std::string file;
  QString why_none;
};

step_target none(const QString& why) {
  return {std::string(), why};
}

// 0 for a regular file, else why it is none: ENOENT (or ENOTDIR) when it is
// not there, EINVAL for a FIFO or a device in its place, or what stat said
// (a folder that may not be entered).
int regular_file_error(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno;
  return S_ISREG(st.st_mode) ? 0 : EINVAL;
}

bool is_missing(int error) {
  return error == ENOENT || error == ENOTDIR;
}

// The line of a layer whose next file is there but cannot be read.
QString unreadable(const std::string& name, const std::string& target, int error) {
  return tr("%1 is not stepped to %2: %3.")
      .arg(name_of(name), name_of(target), QString::fromLocal8Bit(data_file_error(error)));
}

// The control files of a GrADS layer's directory; every file for the other
// kinds. Each layer lists with its own pattern, so a GrADS layer stepped
// earlier in the same call does not hide the files of the layers after it.
std::string step_pattern(int kind) {
  return kind == LAYER_GRADS ? "*.ctl" : "*";
}

// Name order with the runs of digits in names taken by their value: the
// forecast hours of "fc-6h" and "fc-12h", or of "f96" and "f102", written
// without leading zeros, follow one another as the hours do. Names whose
// numbers are written to one width (the time-named files 09071508.024)
// keep the order of their characters. Names alike but for leading zeros
// fall back to that order too, so that no two names compare equal.
bool name_before(const std::string& a, const std::string& b) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      while (i + 1 < a.size() && a[i] == '0' && digit(a[i + 1])) ++i;
      while (j + 1 < b.size() && b[j] == '0' && digit(b[j + 1])) ++j;
      size_t ei = i, ej = j;
      while (ei < a.size() && digit(a[ei])) ++ei;
      while (ej < b.size() && digit(b[ej])) ++ej;
      if (ei - i != ej - j) return ei - i < ej - j;
      const int c = a.compare(i, ei - i, b, j, ej - j);
      if (c != 0) return c < 0;
      i = ei;
      j = ej;
      continue;
    }
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    ++i;
    ++j;
  }
  if (i < a.size() || j < b.size()) return j < b.size() && !(i < a.size());
  return a < b;
}

// The file `offset` places (+1 or -1) from path's file among the files of
// its directory that match `pattern`, in name order (name_before), wrapping
// round at either end: forward from the last file is the first. A file
// that is no longer there (or does not match) steps from where its name
// would stand. Empty when the directory holds no such file or cannot be
// listed.
std::string neighbor_file(const std::string& path, int offset, const std::string& pattern) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::vector<std::string> names;
  if (!list_matching_files(dir.empty() ? "." : dir, pattern, names) || names.empty()) return {};
  std::sort(names.begin(), names.end(), name_before);
  const auto n = static_cast<long>(names.size());
  const auto at = std::lower_bound(names.begin(), names.end(), name, name_before);
  long k = at - names.begin();
  const bool found = at != names.end() && *at == name;
  if (offset > 0)
    k = found ? k + 1 : k;
  else
    k = k - 1;
  k = ((k % n) + n) % n;
  return dir + names[static_cast<size_t>(k)];
}

step_target time_target(int kind, const std::string& name, bool forward) {
  const int hours = gAppPreferences.AnimationInterval;
  if (IsTavrixGraphicsLayer(kind) && hours != 0) {
    std::string target =
        taken(tduGetFilenameByRelativeTimeInterval(name.c_str(), forward ? hours : -hours, TIME_UNIT_HOUR));
    if (target.empty()) {
      std::fprintf(stderr, "The file name %s carries no time %d hours %s: the layer is not stepped.\n",
                   name.c_str(), hours, forward ? "later" : "earlier");
      return none(tr("%1 is not stepped: its name carries no time to move by %2 hours.")
                      .arg(name_of(name))
                      .arg(hours));
    }
    if (const int error = regular_file_error(target)) {
      // What the loaders would have said first.
      std::fprintf(stderr, "Fail to open file %s.\n", target.c_str());
      if (!is_missing(error)) return none(unreadable(name, target, error));
      return none((forward ? tr("No file %2 hours after %1: %3 is not there.")
                           : tr("No file %2 hours before %1: %3 is not there."))
                      .arg(name_of(name))
                      .arg(hours)
                      .arg(name_of(target)));
    }
    return {target, {}};
  }
  std::string target = neighbor_file(name, forward ? 1 : -1, step_pattern(kind));
  if (target.empty())
    return none(tr("%1 is not stepped: its directory cannot be listed or holds no file to step to.")
                    .arg(name_of(name)));
  return {target, {}};
}

// Why the lister found no neighbouring level directory for parent/dir/file:
// no parent directory in the path, a parent that cannot be listed, dir no
// longer among its directories (taken away or replaced while the layer was
// shown), or dir the first (up) or last (down) level there is.
QString why_no_level(const std::string& name, bool up) {
  const size_t file_slash = name.rfind('/');
  const size_t dir_slash = file_slash == std::string::npos || file_slash == 0
                               ? std::string::npos
                               : name.rfind('/', file_slash - 1);
  if (dir_slash == std::string::npos)
    return tr("%1 is not stepped: its path names no level directory.").arg(name_of(name));
  const std::string parent = name.substr(0, dir_slash + 1);
  const std::string dir = name.substr(dir_slash + 1, file_slash - dir_slash - 1);
  if (DIR* d = ::opendir(parent.c_str())) {
    ::closedir(d);
    struct stat st;
    const bool there = ::stat((parent + dir).c_str(), &st) == 0;
    // A folder that may be read but not searched hides what its entries
    // are: it cannot be listed as levels.
    if (there ? !S_ISDIR(st.st_mode) : is_missing(errno))
      return tr("%1 is not stepped: %2 is no longer a level directory in %3.")
          .arg(name_of(name), name_of(dir), name_of(parent));
    if (there)
      return (up ? tr("No higher level for %1: %2 is the first level directory in %3.")
                 : tr("No lower level for %1: %2 is the last level directory in %3."))
          .arg(name_of(name), name_of(dir), name_of(parent));
  }
  return tr("%1 is not stepped: the directory %2 of its levels cannot be listed.")
      .arg(name_of(name), name_of(parent));
}

step_target level_target(const std::string& name, bool up) {
  // Not through the lister's fixed path buffer: the file was opened from a
  // path of any length, and its level directories lie beside it.
  std::string target = neighbor_dir_path(name, up ? -1 : 1, SORT_BY_NAME);
  if (target.empty()) return none(why_no_level(name, up));
  if (const int error = regular_file_error(target)) {
    std::fprintf(stderr, "Fail to open file %s.\n", target.c_str());
    if (!is_missing(error)) return none(unreadable(name, target, error));
    return none((up ? tr("No file at the higher level for %1: %2 is not there.")
                    : tr("No file at the lower level for %1: %2 is not there."))
                    .arg(name_of(name), name_of(target)));
  }
  return {target, {}};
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
// sub-layers is stepped by `step_model`, which counts what its sub-layers did.
template <typename Target, typename StepModel, typename AtEnd>
tagNavigationReport navigate(Target target, StepModel step_model, AtEnd model_at_end) {
  tagNavigationReport report;
  const std::vector<int> selected = gl_man.get_selected_layers();
  report.selected = !selected.empty();
  // Counted once: layers a step appends (a combination list met as the
  // neighbouring file opens its files as new layers) are not visited.
  const int count = static_cast<int>(gl_man.layers.size());
  for (int i = 0; i < count && i < static_cast<int>(gl_man.layers.size()); ++i) {
    if (std::find(selected.begin(), selected.end(), i) != selected.end()) {
      gl_man.current_index = i;
      const std::string name = gl_man.get_layer_filename(i);
      if (name.empty()) {
        // A chart never saved, a cross section drawn on the map.
        if (mGraphicLayer* layer = gl_man.layers[static_cast<size_t>(i)].layer)
          report.unstepped << tr("%1 has no data file to step from.")
                                  .arg(QString::fromStdWString(mgral_decode_text(layer->name().c_str())));
        continue;
      }
      const step_target to = target(gl_man.get_layer_type(i), name);
      if (to.file.empty()) {
        report.unstepped << to.why_none;
        continue;
      }
      // The loader refuses what cannot take the layer's place (a file of
      // another kind, a chart whose edits would go) and says why.
      tagReadStatus status;
      if (process_tavrix_file(to.file.c_str(), false, &status)) {
        ++report.stepped;
        if (!status.notice.empty())
          report.notices << QFile::decodeName(QByteArray::fromStdString(status.notice));
      } else {
        report.unstepped << tr("%1 is not stepped to %2: %3.")
                                .arg(name_of(name), name_of(to.file),
                                     status.reason.empty()
                                         ? tr("the file could not be made into a layer")
                                         : QFile::decodeName(QByteArray::fromStdString(status.reason)));
      }
    } else if (mGraphicLayerUniversalModel* model = model_with_selected_sublayer(i)) {
      report.selected = true;
      mGraphicLayerUniversalModel::tagStepCount steps;
      step_model(*model, &steps);
      if (steps.moved > 0) ++report.stepped;
      const QString file = name_of(model->path);
      if (steps.at_end > 0) report.unstepped << model_at_end(steps.at_end, file);
      if (steps.unreadable > 0)
        report.unstepped
            << tr("%1 selected field(s) of %2 stayed as they were: the grid stepped to could not "
                  "be read or drawn.")
                   .arg(steps.unreadable)
                   .arg(file);
    }
  }
  return report;
}

}  // namespace

tagNavigationReport navigate_in_level(bool up) {
  // The neighbouring folder's file holds the next levels: a model layer
  // reloaded from it shows its fields at their places in that file.
  const level_step_scope step;
  return navigate([up](int, const std::string& name) { return level_target(name, up); },
                  [up](mGraphicLayerUniversalModel& m, mGraphicLayerUniversalModel::tagStepCount* c) {
                    m.NavigateInLevel(up, c);
                  },
                  [up](int n, const QString& file) {
                    return (up ? tr("%1 selected field(s) of %2 are at the highest level the file holds.")
                               : tr("%1 selected field(s) of %2 are at the lowest level the file holds."))
                        .arg(n)
                        .arg(file);
                  });
}

tagNavigationReport navigate_in_time(bool forward) {
  const int hours = gAppPreferences.AnimationInterval;
  return navigate(
      [forward](int kind, const std::string& name) { return time_target(kind, name, forward); },
      [forward, hours](mGraphicLayerUniversalModel& m, mGraphicLayerUniversalModel::tagStepCount* c) {
        m.NavigateInTime(forward, hours, c);
      },
      [forward, hours](int n, const QString& file) {
        if (hours != 0)
          return (forward ? tr("%1 selected field(s) of %2 have no time %3 hours later in the file.")
                          : tr("%1 selected field(s) of %2 have no time %3 hours earlier in the file."))
              .arg(n)
              .arg(file)
              .arg(hours);
        return (forward ? tr("%1 selected field(s) of %2 are at the last time the file holds.")
                        : tr("%1 selected field(s) of %2 are at the first time the file holds."))
            .arg(n)
            .arg(file);
      });
}
