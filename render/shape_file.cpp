// ESRI shapefile geometry into a map-line set, through shapelib.
#include <shapefil.h>

#include <strings.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>

#include "data/data_file.h"
#include "render/dp_simplify.h"
#include "render/tavrix_map.h"

namespace {

int shape_kind(int type) {
  switch (type) {
    case SHPT_POINT:
    case SHPT_MULTIPOINT:
    case SHPT_POINTZ:
    case SHPT_MULTIPOINTZ:
    case SHPT_POINTM:
    case SHPT_MULTIPOINTM:
      return 1;
    case SHPT_ARC:
    case SHPT_ARCZ:
    case SHPT_ARCM:
      return 2;
    case SHPT_POLYGON:
    case SHPT_POLYGONZ:
    case SHPT_POLYGONM:
      return 3;
    default:
      return 0;
  }
}

// Point budget for thinning a part of h vertices (h above 50).
size_t thinning_budget(int h) {
  if (h <= 99) return static_cast<size_t>(h / 2);
  if (h <= 199) return static_cast<size_t>(h / 4);
  return static_cast<size_t>(h / 8);
}

// Where the map files cut their polygons: the 180 degree meridian, a pole.
bool on_cut(float x, float y) { return x == 180.0f || x == -180.0f || y == 90.0f || y == -90.0f; }

// A polygon's latitude as read. Some world land files write their pole a
// little short of it (-89.998926): taken as it stands, the ring round the
// pole lost its edge along the pole to the thinning, the cut at the clip
// meridian closed it across the map, and its fill covered the world on the
// maps that cannot reach that pole. Within a hundredth of a degree (about a
// kilometre) a polygon's latitude is the pole's.
float polygon_latitude(double y) {
  constexpr double kPoleTolerance = 0.01;
  if (std::fabs(y - 90.0) < kPoleTolerance) return 90.0f;
  if (std::fabs(y + 90.0) < kPoleTolerance) return -90.0f;
  return static_cast<float>(y);
}

// A part of shape `shape` (counted from 1). The points of a points file
// are each a place of their own and are all kept; a line's or a ring's
// points are thinned.
void add_part(tavrix_map& map, const SHPObject* s, int shape, int first, int last, bool polygon,
              bool points) {
  tag_mapline line;
  line.value = 0;
  line.kind = 1;
  line.colour = 0x808080;
  line.width = 1;
  line.closed = polygon ? 1 : 0;
  line.pattern = 0xffff;
  // The rings of one polygon shape carry its number, so that its holes are
  // filled with it, as holes (the shape layer).
  line.region = polygon ? shape : 0;
  const int h = last - first + 1;
  auto y_of = [s, polygon](int i) {
    return polygon ? polygon_latitude(s->padfY[i]) : static_cast<float>(s->padfY[i]);
  };
  auto vertex = [s, &y_of](int i) { return tag_mappoint{static_cast<float>(s->padfX[i]), y_of(i), 0.0f}; };
  if (h > 50 && !points) {
    std::vector<float> interior;
    interior.reserve(static_cast<size_t>(h - 2) * 2);
    for (int i = first + 1; i < last; ++i) {
      interior.push_back(static_cast<float>(s->padfX[i]));
      interior.push_back(y_of(i));
    }
    std::vector<float> kept;
    simplify_douglas_peucker_n(interior.data(), interior.size() / 2, thinning_budget(h), kept);
    line.points.push_back(vertex(first));
    // The kept points are the interior's in order. A polygon's points on
    // its cuts (the 180 degree meridian, a pole) stay too: without one, the
    // edge along the cut became a slanted edge of coast, stroked from the
    // pole across the land.
    size_t k = 0;
    for (size_t i = 0; i + 1 < interior.size(); i += 2) {
      const float x = interior[i], y = interior[i + 1];
      if (k + 1 < kept.size() && kept[k] == x && kept[k + 1] == y) {
        k += 2;
      } else if (!(polygon && on_cut(x, y))) {
        continue;
      }
      line.points.push_back({x, y, 0.0f});
    }
    line.points.push_back(vertex(last));
  } else {
    for (int i = first; i <= last; ++i) line.points.push_back(vertex(i));
  }
  if (polygon) {
    const tag_mappoint a = line.points.front(), b = line.points.back();
    if (a.x != b.x || a.y != b.y) line.points.push_back(a);
  }
  line.npoints = static_cast<int>(line.points.size());
  if (polygon && line.points.size() > map.max_points) map.max_points = line.points.size();
  map.geo_lines.push_back(std::move(line));
}

// The path being read when its extension is ".shp" in any case, else empty.
// shapelib opens the base name with ".shp" or ".SHP" and ".shx" or ".SHX",
// which misses a file named "Rivers.Shp": the main file is the one given,
// and its index is first looked for with the extension in the same case.
thread_local std::string given_shp;

bool ends_with_nocase(const std::string& name, const char* ext) {
  const size_t n = std::char_traits<char>::length(ext);
  return name.size() >= n && strcasecmp(name.c_str() + name.size() - n, ext) == 0;
}

SAFile open_shape_part(const char* name, const char* access) {
  const std::string requested = name ? name : "";
  if (!given_shp.empty() && ends_with_nocase(requested, ".shp"))
    return reinterpret_cast<SAFile>(open_data_file(given_shp.c_str(), access));
  if (!given_shp.empty() && ends_with_nocase(requested, ".shx")) {
    std::string index = given_shp;
    index.back() = index.back() == 'P' ? 'X' : 'x';
    if (FILE* f = open_data_file(index.c_str(), access)) return reinterpret_cast<SAFile>(f);
  }
  return reinterpret_cast<SAFile>(open_data_file(name, access));
}

}  // namespace

std::string shape_index_failure(const char* path) {
  const std::string shp = path ? path : "";
  if (!ends_with_nocase(shp, ".shp")) return std::string();
  const std::string base = shp.substr(0, shp.size() - 4);
  std::string same_case = shp;
  same_case.back() = same_case.back() == 'P' ? 'X' : 'x';
  // The index in the shapefile's own case is named; a reason other than its
  // absence is told for whichever name has one.
  std::string named = same_case;
  int error = ENOENT;
  for (const std::string& index : {same_case, base + ".shx", base + ".SHX"}) {
    if (data_file_readable(index.c_str())) return std::string();
    if (errno != ENOENT && error == ENOENT) {
      error = errno;
      named = index;
    }
  }
  const size_t slash = named.rfind('/');
  return "its index file " + (slash == std::string::npos ? named : named.substr(slash + 1)) +
         " cannot be opened: " + data_file_error(error);
}

int read_shape(const char* path, tavrix_map& map, int& kind) {
  map.path = path;
  map.description = path;
  map.max_points = 0;
  map.geo_lines.clear();
  map.draw_lines.clear();
  map.grid_lines.clear();

  // shapelib reports its own failures through the hooks; our one line says it.
  SAHooks hooks;
  SASetupDefaultHooks(&hooks);
  hooks.Error = [](const char*) {};
  // The .shp and .shx files are read only when they are regular files.
  hooks.FOpen = open_shape_part;
  given_shp = path && ends_with_nocase(path, ".shp") ? path : "";
  SHPHandle shp = SHPOpenLL(path, "rb", &hooks);
  given_shp.clear();
  if (!shp) {
    std::fprintf(stderr, "SHPOpen fails to open %s\n", path);
    return -1;
  }
  int count = 0, type = 0;
  SHPGetInfo(shp, &count, &type, nullptr, nullptr);
  kind = shape_kind(type);
  const bool polygon = kind == 3;
  for (int i = 0; i < count; ++i) {
    SHPObject* s = SHPReadObject(shp, i);
    if (!s) {
      std::fputs("SHPReadObject failed\n", stderr);
      SHPClose(shp);
      return -1;
    }
    if (s->nSHPType != SHPT_NULL && s->nSHPType == type && s->nParts >= 0 && s->nVertices > 0) {
      if (s->nParts == 0) {
        add_part(map, s, i + 1, 0, s->nVertices - 1, polygon, kind == 1);
      } else {
        for (int j = 0; j < s->nParts; ++j) {
          const int first = s->panPartStart[j];
          const int last = j + 1 < s->nParts ? s->panPartStart[j + 1] - 1 : s->nVertices - 1;
          // Part starts out of order or out of range describe no
          // vertices; skip the part rather than read past the arrays.
          if (first < 0 || last >= s->nVertices || last < first) continue;
          add_part(map, s, i + 1, first, last, polygon, kind == 1);
        }
      }
    }
    SHPDestroyObject(s);
  }
  SHPClose(shp);
  const std::string p = path;
  const size_t slash = p.rfind('/');
  map.description = slash == std::string::npos ? p : p.substr(slash + 1);
  return 0;
}
