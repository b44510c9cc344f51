#include "app/file_kind.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/loaders.h"
#include "data/data_file.h"
#include "layers/layer_kinds.h"
#include "render/map_projection.h"
#include "render/mgral.h"

namespace {

// The projection that the current hMP was made for; put back when a new
// handle cannot be made.
tavrixproj_param handle_proj{};
bool handle_proj_known = false;

}  // namespace

int find_data_type(const char* path, tagReadStatus* status) {
  if (!path) return 0;
  // The text after the last dot anywhere in the path, so /data/a.b/surface
  // gives "b/surface", which matches nothing and leaves it to the header.
  if (const char* dot = std::strrchr(path, '.')) {
    if (const int kind = find_kind_by_extension(dot + 1)) return kind;
  }

  FILE* f = open_data_file(path, "rb");
  if (!f) {
    read_open_failure(status, errno, "Fail to open file %s.\n", path);
    return 0;
  }
  int c;
  // Only blanks are skipped: a tab or a line end before the magic word
  // means the file is not ours.
  while ((c = std::fgetc(f)) == ' ') {
  }
  char magic[8] = {};
  int n = 0;
  if (c != EOF) {
    magic[n++] = static_cast<char>(c);
    while (n < 7 && (c = std::fgetc(f)) != EOF) magic[n++] = static_cast<char>(c);
  }
  int kind = 0;
  if (n == 7 && std::memcmp(magic, "diamond", 7) == 0) {
    // fscanf's %d would take a number out of range as it liked; read the
    // digits and keep what fits an int.
    long value = 0;
    if (std::fscanf(f, "%ld", &value) == 1 && value >= 0 && value <= 1000000) kind = static_cast<int>(value);
    // Type 111 is the wind grid of type 11 in its variant layout, which the
    // wind grid's reader reads; 111 among the kinds is the shapefile.
    if (kind == LAYER_ESRI_SHAPE) kind = LAYER_STREAM;
  } else if (n == 7 && std::memcmp(magic, "WNDROBS", 7) == 0) {
    kind = LAYER_WIND_PROFILE;
  } else {
    std::fputs("Invalid file header, not a tavrix data file.\n", stderr);
  }
  std::fclose(f);
  return kind;
}

int find_data_type(const char* path) {
  return find_data_type(path, nullptr);
}

bool process_tavrix_file(const char* path, bool add, tagReadStatus* status) {
  if (!path) return false;
  tagReadStatus sniffed;
  const int kind = find_data_type(path, &sniffed);
  const tavrix_kind* row = find_kind(kind);
  if (row && !row->falls_back) {
    const bool made = row->loader(path, add, status);
    if (!made && status && status->reason.empty())
      status->reason = "it does not read as a file of data type " + std::to_string(kind);
    return made;
  }
  if (kind == FILE_KIND_COMBINATION_LIST) {
    // A list makes no layer of its own but appends one for each of its
    // entries: it cannot take the current layer's place.
    if (!add) {
      std::fprintf(stderr, "%s is a combination list; it cannot take the current layer's place.\n", path);
      if (status)
        status->reason = "it is a combination list, which opens its files as new layers, and cannot take "
                         "the current layer's place";
      return false;
    }
    const bool made = process_tavrix_datatype10(path, status);
    if (!made && status && status->reason.empty()) status->reason = "the combination list cannot be read";
    return made;
  }
  // A kind whose files may be of another format after all: its loader, then
  // the guesses without a word of its own.
  tagReadStatus refused;
  if (row) {
    if (row->loader(path, add, &refused)) {
      if (status) status->notice = refused.notice;
      return true;
    }
  } else {
    std::fputs("This data type is not formally supported yet\n", stderr);
  }
  // The guesses: each stops at the first bytes that are not of its format,
  // and the reason told is that of the one whose mark the file carries.
  tagReadStatus guesses[3];
  if (process_lbandsoundings(path, add, &guesses[0]) || process_radarmosaic(path, add, &guesses[1]) ||
      process_grib_data(path, add, &guesses[2])) {
    if (status) status->notice = guesses[2].notice;
    return true;
  }
  std::fputs("This data type cannot be processed yet\n", stderr);
  if (status) {
    status->reason.clear();
    for (const tagReadStatus& g : guesses)
      if (g.recognised && status->reason.empty()) status->reason = g.reason;
    if (status->reason.empty() && !sniffed.reason.empty()) status->reason = sniffed.reason;
    if (status->reason.empty() && row) status->reason = refused.reason;
    if (status->reason.empty() && kind != 0)
      status->reason =
          "its header names data type " + std::to_string(kind) + ", which this version does not read";
    if (status->reason.empty()) status->reason = "it is not a data file of a kind this version reads";
  }
  return false;
}

bool get_proj_handle(float scale) {
  int vp[4] = {0, 0, 0, 0};
  mgral::getViewport(vp);
  float lat0 = proj_param.ProjectionCenterLat;
  // The polar stereographic maps are always centred at 70 degrees; the stored
  // centre latitude is kept for the other projections.
  if (proj_param.ProjectionType == PROJ_POLAR_NORTH) lat0 = 70.0f;
  if (proj_param.ProjectionType == PROJ_POLAR_SOUTH) lat0 = -70.0f;
  // The new handle is made before the old one is released, so a refused
  // projection leaves the view exactly as it was.
  const int handle =
      GetMP(proj_param.ProjectionType, vp[2] / 2, vp[3] / 2, proj_param.ProjectionCenterLon, lat0, scale);
  if (handle == -1) {
    std::fputs("Fail to get projection handle.\n", stderr);
    if (hMP != -1 && handle_proj_known) {
      std::fprintf(stderr, "Projection type %d refused; the current projection is kept.\n",
                   proj_param.ProjectionType);
      proj_param = handle_proj;
    }
    return false;
  }
  if (hMP != -1) ReleaseMP(hMP);
  hMP = handle;
  handle_proj = proj_param;
  handle_proj_known = true;
  return true;
}

const char* projection_type_name(int type) {
  static const char* const names[] = {"Lambert conformal conic",
                                      "Mercator",
                                      "polar stereographic north",
                                      "polar stereographic south",
                                      "equidistant cylindrical",
                                      "cylindrical equal-area",
                                      "orthographic"};
  return type >= 1 && type <= 7 ? names[type - 1] : "";
}

bool switch_projection_type(int type, tagReadStatus* status) {
  if (type == PROJ_EQUIDISTANT || type == proj_param.ProjectionType) return true;
  std::printf("Change projection type to %d\n", type);
  std::fflush(stdout);
  const tavrixproj_param before = proj_param;
  proj_param.ProjectionType = type;
  char text[256];
  if (!get_proj_handle(0.25f)) {
    proj_param = before;
    std::snprintf(
        text, sizeof text,
        "The image's projection, %s (type %d), cannot be made about the map's centre: the map stays "
        "in the %s projection.",
        projection_type_name(type), type, projection_type_name(before.ProjectionType));
    if (status) status->notice = text;
    return false;
  }
  std::snprintf(text, sizeof text,
                "Change projection type to %d: the map is now in the %s projection of the image.", type,
                projection_type_name(type));
  if (status) status->notice = text;
  return true;
}
