#include "app/file_kind.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

#include "app/loaders.h"
#include "data/data_file.h"
#include "render/map_projection.h"
#include "render/mgral.h"

namespace {

// The projection that the current hMP was made for; put back when a new
// handle cannot be made.
tavrixproj_param handle_proj{};
bool handle_proj_known = false;

std::string load_notice;

}  // namespace

void set_load_notice(std::string text) {
  load_notice = std::move(text);
}

std::string take_load_notice() {
  std::string text;
  text.swap(load_notice);
  return text;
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

int find_data_type(const char* path) {
  if (!path) return 0;
  // The text after the last dot anywhere in the path, so /data/a.b/surface
  // gives "b/surface", which matches nothing and leaves it to the header.
  if (const char* dot = std::strrchr(path, '.')) {
    if (const int kind = find_kind_by_extension(dot + 1)) return kind;
  }

  FILE* f = open_data_file(path, "rb");
  if (!f) {
    std::fprintf(stderr, "Fail to open file %s.\n", path);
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
  } else if (n == 7 && std::memcmp(magic, "WNDROBS", 7) == 0) {
    kind = 110;
  } else {
    std::fputs("Invalid file header, not a tavrix data file.\n", stderr);
  }
  std::fclose(f);
  return kind;
}

bool process_tavrix_file(const char* path, bool add) {
  load_notice.clear();
  if (!path) return false;
  const int kind = find_data_type(path);
  if (tavrix_loader loader = find_loader(kind)) return loader(path, add);
  if (kind == 10) return process_tavrix_datatype10(path);
  if (kind == 111) {
    if (process_esri_shape(path, add)) return true;
  } else {
    std::fputs("This data type is not formally supported yet\n", stderr);
  }
  if (process_lbandsoundings(path, add) || process_radarmosaic(path, add) || process_grib_data(path, add))
    return true;
  std::fputs("This data type cannot be processed yet\n", stderr);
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

bool switch_projection_type(int type) {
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
    set_load_notice(text);
    return false;
  }
  std::snprintf(text, sizeof text,
                "Change projection type to %d: the map is now in the %s projection of the image.", type,
                projection_type_name(type));
  set_load_notice(text);
  return true;
}
