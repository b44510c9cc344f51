#pragma once
// Map-line sets and terrain grids: the base-map files, ESRI shapefile
// geometry, and the preparation of lines for drawing (clip, project, net).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/owned_array.h"
#include "render/map_projection.h"
#include "render/mclip.h"

struct tag_mappoint {
  float x;  // longitude (degrees) in geographic lines, image x in draw lines
  float y;  // latitude (degrees) or image y
  float z;  // 0; in draw lines the sum of the kMapPoint flags below that hold for the point
};

// The z of a draw-line point the projection cannot reach (beyond an
// orthographic globe, a pole of the Mercator map): it holds a stand-in
// position for fills, and outlines are not drawn through it.
constexpr float kMapPointUnreached = 1.0f;
// Added to the z of a draw-line point on a cut of its polygon, where the
// outline is not coast: on the clip meridian (where clip_map joins a
// polygon's crossings along it), on the 180 degree meridian or at a pole
// (where the map files cut their polygons). Filled as any other point; an
// outline is not stroked between two points of one cut.
constexpr float kMapPointOnClipMeridian = 2.0f;
constexpr float kMapPointOnAntimeridian = 4.0f;
constexpr float kMapPointAtPole = 8.0f;

inline bool map_point_unreached(const tag_mappoint& p) {
  return (static_cast<int>(p.z) & 1) != 0;
}
// Whether the segment from a to b runs along a cut.
inline bool map_points_on_one_cut(const tag_mappoint& a, const tag_mappoint& b) {
  return (static_cast<int>(a.z) & static_cast<int>(b.z) & 14) != 0;
}

enum enum_mapline_kind {
  MAPLINE_COAST = 1,  // coastline or shapefile outline
  MAPLINE_RIVER = 2,
  MAPLINE_COUNTRY = 3,
  MAPLINE_PROVINCE = 4,
  MAPLINE_COUNTY = 5,
  MAPLINE_MERIDIAN = 11,
  MAPLINE_PARALLEL = 12,
};

struct tag_mapline {
  float value = 0;            // degree value of a grid line, 0 for lines from files
  int kind = 0;               // enum_mapline_kind
  uint32_t colour = 0;        // 0xAARRGGBB
  int width = 1;              // pixels
  int closed = 0;             // nonzero: a ring
  uint32_t pattern = 0xffff;  // stipple
  int npoints = 0;
  int country = 0;  // ISO 3166-1 numeric code
  int region = 0;   // province number within the country, 0 for the outline
  std::vector<tag_mappoint> points;
};

// Whether a draw line passes through a pole its projection cannot reach.
inline bool map_line_through_unreached_pole(const tag_mapline& l) {
  for (const tag_mappoint& p : l.points)
    if ((static_cast<int>(p.z) & 9) == 9) return true;
  return false;
}

// The pieces a line is drawn in, each handed to `piece` (closed, points) in
// one reused buffer of toolkit points. A line with points the projection
// could not reach is drawn in the pieces between them: joined through their
// stand-in positions it would run as a chord across the map (the far side
// of an orthographic globe). Nor is a line drawn along a cut of its
// polygon (the clip meridian, 180 degrees, a pole: above).
template <class Piece>
void map_line_pieces(const tag_mapline& l, std::vector<tag_mpoint>& buf, Piece piece) {
  if (l.points.empty()) return;
  const size_t n = l.points.size();
  // Segment i runs from point i to the next, the last of a ring back to 0.
  auto drawn = [&](size_t i) {
    const tag_mappoint &a = l.points[i], &b = l.points[(i + 1) % n];
    return !map_point_unreached(a) && !map_point_unreached(b) && !map_points_on_one_cut(a, b);
  };
  const size_t segments = l.closed ? n : n - 1;
  size_t first_gap = segments;
  for (size_t i = 0; i < segments && first_gap == segments; ++i)
    if (!drawn(i)) first_gap = i;
  if (first_gap == segments && !(n == 1 && map_point_unreached(l.points[0]))) {
    buf.resize(n);
    for (size_t i = 0; i < n; ++i) buf[i] = {l.points[i].x, l.points[i].y, 0.0f};
    piece(l.closed != 0, buf);
    return;
  }
  // The runs of drawn segments, from just after the first gap round (for a
  // ring) or from the start (for an open line).
  const size_t start = l.closed ? first_gap + 1 : 0;
  buf.clear();
  auto flush = [&] {
    if (buf.size() >= 2) piece(false, buf);
    buf.clear();
  };
  for (size_t k = 0; k < segments; ++k) {
    const size_t s = (start + k) % n;
    if (!drawn(s)) {
      flush();
      continue;
    }
    const tag_mappoint &a = l.points[s], &b = l.points[(s + 1) % n];
    if (buf.empty()) buf.push_back({a.x, a.y, 0.0f});
    buf.push_back({b.x, b.y, 0.0f});
  }
  flush();
}

struct tavrix_map {
  std::string path;
  std::string description;
  // Largest point count among the lines (the buffer, in points, that filling
  // a closed line needs).
  size_t max_points = 0;
  std::vector<tag_mapline> geo_lines;   // as read: longitude, latitude
  std::vector<tag_mapline> draw_lines;  // clipped and projected
  std::vector<tag_mapline> grid_lines;  // the longitude-latitude net
};

// Terrain heights in metres, nrows rows of ncols cells, the first row
// northernmost, each row west to east; the header follows the ESRI ASCII grid.
// The record owns its heights, a malloc'd array (data/owned_array.h).
struct tavrix_terrain_map {
  int ncols = 0;
  int nrows = 0;
  float xllcorner = 0;  // longitude of the first column
  float yllcorner = 0;  // latitude of the southernmost row
  float cellsize = 0;   // degrees
  float NODATA_value = 0;
  float* data = nullptr;

  tavrix_terrain_map() = default;
  tavrix_terrain_map(const tavrix_terrain_map&) = delete;
  tavrix_terrain_map& operator=(const tavrix_terrain_map&) = delete;
  ~tavrix_terrain_map() { free_array(data); }
};

// The description bytes of every binary map-line file: GBK for "world map".
extern const char kMapDescription[8];

// Appends the records of a binary map-line file to map.geo_lines; 0 or -1.
int read_map_bin(const char* path, tavrix_map& map);
// Writes map.geo_lines in the binary form; 0 or -1.
int write_map_bin(const char* path, tavrix_map& map);
// 0 on success; -1 with grid unchanged on any failure.
int read_terrain_bin(const char* path, tavrix_terrain_map& grid);
int write_terrain_bin(const char* path, tavrix_terrain_map& grid);

// Reads an ESRI shapefile into map.geo_lines; kind: 1 points, 2 lines,
// 3 polygons, 0 other. 0 or -1.
int read_shape(const char* path, tavrix_map& map, int& kind);
// Why the index file a shapefile needs beside it cannot be opened ("its
// index file rivers.shx cannot be opened: No such file or directory"); empty
// when it can be, or when the path does not end in ".shp".
std::string shape_index_failure(const char* path);

// Rebuilds the draw lines from the geographic lines, cut at clip_lon.
void clip_map(tavrix_map& map, float clip_lon);
// Projects the draw lines in place through a projection handle (scaled). A
// point the projection cannot reach takes the last position projected before
// it (the first reachable one when none was) and z kMapPointUnreached.
void proj_map(tavrix_map& map, int handle);
// Rebuilds the grid lines: meridians every dlon from the clip meridian round
// to it again and parallels every dlat from 80S to 80N, each through points
// a degree apart at most (the net's crossings among them), open lines.
// Handle -1 leaves them in degrees; projected, a line is cut into the pieces
// the projection reaches. A step that is not a positive finite number is
// refused and the previous net kept.
void create_lonlat_lines(tavrix_map& map, int handle, float clip_lon, float dlon, float dlat);

// The clip longitude for a central longitude: the meridian opposite it.
inline float clip_lon_for(float center_lon) {
  return center_lon > 0 ? center_lon - 180.0f : center_lon + 180.0f;
}

// Whether a map of this projection has the meridian opposite its centre for
// its edges (all but the polar and orthographic maps).
inline bool map_edges_on_clip_meridian(int projection_type) {
  return projection_type != PROJ_POLAR_NORTH && projection_type != PROJ_POLAR_SOUTH &&
         projection_type != PROJ_ORTHOGRAPHIC;
}

// The pieces a line in longitude and latitude is drawn in on the current
// map (proj_param): on a map whose edges are the meridian opposite its
// centre, a line across that meridian is cut there, each piece drawn to the
// map's edge; joined, it would run the long way across the whole map. A
// closed line (a filled area) is cut into its two closed halves. The
// longitudes of the pieces are from -180 to 180. False, with `pieces` left
// alone, when the line is drawn whole: on the other maps, with fewer than
// two points, a longitude that is not finite, or no cut.
bool split_at_map_edges(const std::vector<tag_mpoint>& line, bool closed,
                        std::vector<std::vector<tag_mpoint>>& pieces);

// A piece in longitude and latitude as points of the current map's image
// (hMP); points the projection cannot place are left out.
std::vector<tag_mpoint> image_of_piece(const std::vector<tag_mpoint>& piece);
