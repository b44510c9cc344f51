#include "render/tavrix_map.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/data_file.h"
#include "render/map_projection.h"
#include "render/mclip.h"

const char kMapDescription[8] = {'\xCA', '\xC0', '\xBD', '\xE7', '\xB5', '\xD8', '\xCD', '\xBC'};

namespace {

constexpr int kMapVersion = 9;
constexpr size_t kMapHeaderBytes = 57;  // magic, version, description, 10 reserved words
constexpr size_t kRecordHeaderBytes = 32;
constexpr size_t kTerrainHeaderBytes = 24;
constexpr size_t kMaxCells = size_t(1) << 31;

bool read_whole(const char* path, std::string& bytes) {
  FILE* f = open_data_file(path, "rb");
  if (!f) return false;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

int32_t get_i32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<int32_t>(uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 |
                              uint32_t(u[3]) << 24);
}

float get_f32(const char* p) {
  const uint32_t u = static_cast<uint32_t>(get_i32(p));
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

void put_i32(std::string& out, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  const char b[4] = {char(u & 0xff), char(u >> 8 & 0xff), char(u >> 16 & 0xff), char(u >> 24 & 0xff)};
  out.append(b, 4);
}

void put_f32(std::string& out, float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  put_i32(out, static_cast<int32_t>(u));
}

// Writes beside the target and renames over it, so a failed write leaves the
// old file whole.
bool write_replace(const char* path, const std::string& bytes) {
  std::string tmp = std::string(path) + ".XXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) return false;
  ::fchmod(fd, 0644);  // a data file like any other, not a private one
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w <= 0) break;
    done += static_cast<size_t>(w);
  }
  const bool ok = done == bytes.size() && ::fsync(fd) == 0;
  if (::close(fd) != 0 || !ok || std::rename(tmp.c_str(), path) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace

int read_map_bin(const char* path, tavrix_map& map) {
  std::string bytes;
  if (!read_whole(path, bytes)) {
    std::fprintf(stderr, "Could not open file %s\n", path);
    return -1;
  }
  if (bytes.size() < kMapHeaderBytes || bytes.compare(0, 5, "March") != 0 ||
      get_i32(&bytes[5]) != kMapVersion || std::memcmp(&bytes[9], kMapDescription, 8) != 0) {
    std::fputs("Invalid map data.\n", stderr);
    return -1;
  }
  map.path = path;
  map.description.assign(&bytes[9], 8);
  map.max_points = 0;

  size_t at = kMapHeaderBytes;
  while (bytes.size() - at >= kRecordHeaderBytes) {
    const char* r = &bytes[at];
    const int32_t npoints = get_i32(r);
    const size_t left = bytes.size() - at - kRecordHeaderBytes;
    // A count that is negative or runs past the end is a record cut short:
    // the file ends there.
    if (npoints < 0 || static_cast<size_t>(npoints) > left / 8) break;
    at += kRecordHeaderBytes;
    if (npoints == 0) continue;  // nothing to draw or clip
    tag_mapline line;
    line.value = 0;
    line.kind = get_i32(r + 4);
    line.closed = get_i32(r + 8);
    line.colour = static_cast<uint32_t>(get_i32(r + 12));
    line.width = get_i32(r + 16);
    line.pattern = static_cast<uint32_t>(get_i32(r + 20));
    line.country = get_i32(r + 24);
    line.region = get_i32(r + 28);
    line.npoints = npoints;
    line.points.resize(static_cast<size_t>(npoints));
    for (int32_t i = 0; i < npoints; ++i, at += 8) {
      float lon = get_f32(&bytes[at]);
      float lat = get_f32(&bytes[at + 4]);
      if (lon > 180.0f)
        lon -= 360.0f;
      else if (lon < -180.0f)
        lon += 360.0f;
      if (lat > 90.0f) lat = 90.0f;
      if (lat < -90.0f) lat = -90.0f;
      line.points[static_cast<size_t>(i)] = {lon, lat, 0.0f};
    }
    if (static_cast<size_t>(npoints) > map.max_points) map.max_points = static_cast<size_t>(npoints);
    map.geo_lines.push_back(std::move(line));
  }
  // What the lines read so far draw is kept; the forecaster is told the map
  // stops short of its file.
  if (at != bytes.size())
    std::fprintf(stderr, "Map file %s is damaged at byte %zu: only the lines before it are drawn.\n", path, at);
  return 0;
}

int write_map_bin(const char* path, tavrix_map& map) {
  std::string out = "March";
  put_i32(out, kMapVersion);
  // Readers accept only this description; a set read from a shapefile
  // carries its file name instead, which would make the file unreadable.
  out.append(kMapDescription, 8);
  for (int i = 0; i < 10; ++i) put_i32(out, 0);
  for (const tag_mapline& l : map.geo_lines) {
    put_i32(out, static_cast<int32_t>(l.points.size()));
    put_i32(out, l.kind);
    put_i32(out, l.closed);
    put_i32(out, static_cast<int32_t>(l.colour));
    put_i32(out, l.width);
    put_i32(out, static_cast<int32_t>(l.pattern));
    put_i32(out, l.country);
    put_i32(out, l.region);
    for (const tag_mappoint& p : l.points) {
      put_f32(out, p.x);
      put_f32(out, p.y);
    }
  }
  if (!write_replace(path, out)) {
    std::fprintf(stderr, "Could not open file %s\n", path);
    return -1;
  }
  return 0;
}

int read_terrain_bin(const char* path, tavrix_terrain_map& grid) {
  std::string bytes;
  if (!read_whole(path, bytes)) {
    std::fprintf(stderr, "Could not open file %s\n", path);
    return -1;
  }
  // The whole file is checked before anything is kept: a terrain image made
  // from a half-read grid would show wrong heights without a sign.
  bool valid = bytes.size() >= kTerrainHeaderBytes;
  int32_t ncols = 0, nrows = 0;
  float xll = 0, yll = 0, cell = 0, nodata = 0;
  if (valid) {
    ncols = get_i32(&bytes[0]);
    nrows = get_i32(&bytes[4]);
    xll = get_f32(&bytes[8]);
    yll = get_f32(&bytes[12]);
    cell = get_f32(&bytes[16]);
    nodata = get_f32(&bytes[20]);
    valid = ncols > 0 && nrows > 0 && size_t(ncols) * size_t(nrows) <= kMaxCells && std::isfinite(xll) &&
            std::isfinite(yll) && std::isfinite(cell) && cell > 0 &&
            bytes.size() - kTerrainHeaderBytes == size_t(ncols) * size_t(nrows) * 4;
  }
  if (!valid) {
    std::fprintf(stderr, "Invalid terrain data in %s\n", path);
    return -1;
  }
  const size_t n = size_t(ncols) * size_t(nrows);
  owned_array<float> heights = allocate_array<float>(int64_t(n));
  if (!heights) {
    std::fputs("Memory allocation failure.\n", stderr);
    return -1;
  }
  for (size_t i = 0; i < n; ++i) heights[i] = get_f32(&bytes[kTerrainHeaderBytes + 4 * i]);
  free_array(grid.data);
  grid.data = heights.release();
  grid.ncols = ncols;
  grid.nrows = nrows;
  grid.xllcorner = xll;
  grid.yllcorner = yll;
  grid.cellsize = cell;
  grid.NODATA_value = nodata;
  return 0;
}

int write_terrain_bin(const char* path, tavrix_terrain_map& grid) {
  if (grid.ncols <= 0 || grid.nrows <= 0 || !grid.data) {
    std::fprintf(stderr, "Invalid terrain data in %s\n", path);
    return -1;
  }
  std::string out;
  put_i32(out, grid.ncols);
  put_i32(out, grid.nrows);
  put_f32(out, grid.xllcorner);
  put_f32(out, grid.yllcorner);
  put_f32(out, grid.cellsize);
  put_f32(out, grid.NODATA_value);
  const size_t n = size_t(grid.ncols) * size_t(grid.nrows);
  for (size_t i = 0; i < n; ++i) put_f32(out, grid.data[i]);
  if (!write_replace(path, out)) {
    std::fprintf(stderr, "Could not open file %s\n", path);
    return -1;
  }
  return 0;
}

namespace {

// The z an open line's own points carry through the clipper, which writes
// its crossings of the clip meridian with z 0.
constexpr float kOwnPointOfOpenLine = -1.0f;

// The cuts a clipped point lies on (kMapPointOnClipMeridian and the rest):
// the clipper moves longitudes by whole turns. The map files cut only their
// polygons at 180 degrees and at the poles; an open line that runs there
// (a shapefile's date line) is drawn there, and only the clipper's join
// along the clip meridian, between two of its crossings, is a cut of it:
// a point of the line's own on that meridian is none (a date line on a
// polar map about 0 degrees runs there).
float cut_flags(const tag_mpoint& p, float clip_lon, bool closed) {
  float z = 0.0f;
  const bool on_clip = p.x == clip_lon || p.x == clip_lon + 360.0f || p.x == clip_lon - 360.0f;
  if (on_clip && (closed || p.z != kOwnPointOfOpenLine)) z += kMapPointOnClipMeridian;
  if (!closed) return z;
  if (std::fabs(std::fmod(p.x, 360.0f)) == 180.0f) z += kMapPointOnAntimeridian;
  if (p.y == 90.0f || p.y == -90.0f) z += kMapPointAtPole;
  return z;
}

bool at_pole(const tag_mappoint& p) {
  return p.y == 90.0f || p.y == -90.0f;
}

// A ring's edge along a pole (both ends at latitude 90, or both at -90)
// runs, as the map files write it, the way its longitudes go: from 180 to
// -180 it passes round the pole through every meridian, the clip meridian
// among them. The clipper takes an edge the short way, and this one has no
// short way; a ring round the pole (Antarctica) then crossed the clip
// meridian only once, and its pieces were closed with chords across the
// land. Points at most 90 degrees apart between the ends let the clipper see
// the crossing; they lie at the pole like the ends.
//
// A ring whose steps, each taken the short way, already come back round
// (`round_pole` false) has its run along the pole written in such steps, one
// of them across 180 degrees and wrapped (170 to -170): such an edge is
// taken the short way, as it is meant. Only an edge a whole turn long (from
// -180 to 180 or back) has no short way there: it goes round, along a pole
// or along any parallel. A ring of the whole world written by its four
// corners (a mask, a sea with its land as holes), or of a band of latitudes
// round it, runs so twice, in opposite senses; taken the short way its
// edges met where they started, the ring enclosed nothing, and only its
// holes were filled; a line along a whole parallel drew nothing. Off the
// poles such an edge is a parallel, run in steps of a degree so that it
// bends as one on the polar and Lambert maps.
void along_pole(const tag_mappoint& a, const tag_mappoint& b, bool round_pole, std::vector<tag_mpoint>& out) {
  const float span = b.x - a.x;
  const bool whole_turn = !round_pole && std::fabs(span) == 360.0f;
  if (a.y != b.y || (a.y != 90.0f && a.y != -90.0f && !whole_turn)) return;
  if (!(std::fabs(span) > 90.0f) || !(std::fabs(span) <= 360.0f)) return;
  if (!round_pole && std::fabs(span) > 180.0f && !whole_turn) return;
  const bool on_pole = a.y == 90.0f || a.y == -90.0f;
  const int steps = static_cast<int>(std::ceil(std::fabs(span) / (on_pole ? 90.0f : 1.0f)));
  for (int k = 1; k < steps; ++k) out.push_back({a.x + span * static_cast<float>(k) / steps, a.y, 0.0f});
}

// A step of a whole turn off the poles (from 180 to -180, or 0 to 360, on
// one parallel) is also how a line or ring that crosses that meridian is
// written by tools that wrap longitudes: a box from 170 to -170 becomes
// 170, 180, -180, -170 and back. Taken round the world, such a box filled a
// band of its latitudes round the world and not itself, and such a track
// drew the whole parallel. The step crosses when the line comes to it or
// leaves it off that meridian; it goes round only between points on it (a
// band of the world written by its corners) or at the ends of a line.
bool crosses_meridian_of_step(const std::vector<tag_mappoint>& pts, size_t i, bool closed) {
  const size_t m = pts.size();
  const tag_mappoint& a = pts[i];
  const tag_mappoint& b = pts[(i + 1) % m];
  auto off = [&](const tag_mappoint& q, const tag_mappoint& end) {
    return std::remainder(double(q.x) - a.x, 360.0) != 0.0 && (q.x != end.x || q.y != end.y);
  };
  auto leads_off = [&](const tag_mappoint& end, size_t from, int dir) {
    for (size_t k = 1; k < m; ++k) {
      const long j = long(from) + dir * long(k);
      if (!closed && (j < 0 || j >= long(m))) return false;
      const tag_mappoint& q = pts[size_t((j % long(m) + long(m)) % long(m))];
      if (q.x == end.x && q.y == end.y) continue;  // the same point written again
      return off(q, end);
    }
    return false;
  };
  return leads_off(a, i, -1) || leads_off(b, (i + 1) % m, +1);
}

}  // namespace

void clip_map(tavrix_map& map, float clip_lon) {
  mclip clipper;
  clipper.setClipLon(clip_lon);
  map.draw_lines.clear();
  map.max_points = 0;
  std::vector<tag_mpoint> in, parts[2];
  for (const tag_mapline& g : map.geo_lines) {
    if (g.points.empty()) continue;  // the clipper needs a point
    in.clear();
    const size_t m = g.points.size();
    // Whether the ring, each step taken the short way, winds round a pole.
    double turn = 0;
    for (size_t i = 0; g.closed && i < m; ++i)
      turn += std::remainder(double(g.points[(i + 1) % m].x) - g.points[i].x, 360.0);
    const bool round_pole = std::fabs(turn) > 180.0;
    for (size_t i = 0; i < m; ++i) {
      const tag_mappoint& p = g.points[i];
      const tag_mappoint& next = g.points[(i + 1) % m];
      const tag_mappoint& prev = g.points[(i + m - 1) % m];
      // A ring's edge between a point off the pole and the pole is where
      // the map files closed it along the pole (Antarctica), not a coast or
      // border: that point is marked at the pole too, and the edge runs
      // down its own meridian first, so the clipper cuts it nowhere but
      // along the pole.
      const bool to_pole = g.closed && !at_pole(p) && (at_pole(next) || at_pole(prev));
      in.push_back({p.x, p.y, to_pole ? kMapPointAtPole : 0.0f});
      if (to_pole && at_pole(next) && next.x != p.x) in.push_back({p.x, next.y, 0.0f});
      if (g.closed && at_pole(p) && !at_pole(next) && next.x != p.x) in.push_back({next.x, p.y, 0.0f});
      const bool whole_turn = std::fabs(next.x - p.x) == 360.0f && (g.closed || i + 1 < m);
      if (whole_turn && !at_pole(p) && crosses_meridian_of_step(g.points, i, g.closed != 0))
        continue;  // the clipper takes it the short way
      if (g.closed)
        along_pole(p, next, round_pole, in);
      else if (whole_turn)
        along_pole(p, next, false, in);  // a line along a whole parallel
    }
    // The clipper takes longitudes from -180 to 180, as the map files are
    // written; a shapefile may run on past 180 (0 to 360) or below -180.
    // Taken as they stood, a ring across the clip meridian written from 280
    // to 300 was not cut there and was drawn and filled across the whole
    // map. Each point keeps its place on the globe; the edges along a pole
    // were filled in above from the longitudes as written.
    for (tag_mpoint& q : in) q.x = std::remainder(q.x, 360.0f);
    if (!g.closed)
      for (tag_mpoint& q : in) q.z = kOwnPointOfOpenLine;
    const int n = clipper.clip(in, parts, g.closed != 0);
    for (int k = 0; k < n; ++k) {
      tag_mapline d;
      d.value = g.value;
      d.kind = g.kind;
      d.colour = g.colour;
      d.width = g.width;
      d.closed = g.closed;
      d.pattern = g.pattern;
      d.country = g.country;
      d.region = g.region;
      d.points.reserve(parts[k].size());
      for (const tag_mpoint& p : parts[k]) {
        float z = cut_flags(p, clip_lon, g.closed != 0);
        if (p.z == kMapPointAtPole && !(static_cast<int>(z) & 8)) z += kMapPointAtPole;
        d.points.push_back({p.x, p.y, z});
      }
      d.npoints = static_cast<int>(d.points.size());
      if (d.points.size() > map.max_points) map.max_points = d.points.size();
      map.draw_lines.push_back(std::move(d));
    }
  }
}

namespace {

// Projects points in place, line by line. A point the projection cannot
// reach takes the position of the last one of its line projected before it;
// points before the line's first reachable one take that one's position
// (the image origin of the lines stays unknown to us otherwise). Such a
// point carries z 1 (kMapPointUnreached): its line's outline is not drawn
// through it.
class PointProjector {
 public:
  explicit PointProjector(int handle) : handle_(handle) {}
  void project(tag_mappoint& p) {
    float x = 0, y = 0;
    const bool projected = project_world2image(handle_, &x, &y, 1, p.x, p.y) == 0;
    take(p, projected, x, y);
  }
  // The point's projection (x, y) when `projected`, else none.
  // The cut flags of the point (clip_map's) are kept.
  void take(tag_mappoint& p, bool projected, float x, float y) {
    const float cuts = static_cast<float>(static_cast<int>(p.z) & 14);
    if (projected) {
      if (!have_last_) {
        for (tag_mappoint* q : pending_) *q = {x, y, q->z};
        pending_.clear();
        have_last_ = true;
      }
      last_ = {x, y, 0.0f};
      p = {x, y, cuts};
    } else if (have_last_) {
      p = {last_.x, last_.y, kMapPointUnreached + cuts};
    } else {
      p.z = kMapPointUnreached + cuts;
      pending_.push_back(&p);
    }
  }
  // A stand-in found for an unreached point on its own (the globe's edge):
  // marked unreached, it changes nothing of the positions kept above.
  void stand_in(tag_mappoint& p, float x, float y) {
    const float cuts = static_cast<float>(static_cast<int>(p.z) & 14);
    p = {x, y, kMapPointUnreached + cuts};
  }
  // Points no projection reached at all collapse on 0, 0.
  void finish() {
    for (tag_mappoint* q : pending_) *q = {0.0f, 0.0f, q->z};
    pending_.clear();
  }
  // The points that follow are another line's: none of this one's
  // positions stands in for them.
  void next_line() {
    finish();
    have_last_ = false;
  }

 private:
  int handle_;
  bool have_last_ = false;
  tag_mappoint last_{0, 0, 0};
  std::vector<tag_mappoint*> pending_;
};

}  // namespace

// On the orthographic map a ring's points beyond the globe's edge stand in
// on the edge, each in its own direction from the centre (a little inside,
// so the projection reaches it), and two of them far apart on the edge are
// joined along it: a ring that runs round the far side is so filled up to
// the edge and along it, as much of it as the globe shows. Standing in at
// the last point shown, it closed across the globe with a chord, over the
// seas between. Its long segments are first divided (the seam clip_map
// closes it with along the meridian behind the centre among them), so that
// it leaves the globe and comes back where the globe's edge cuts it.
//
// A ring round the point opposite the centre is no exception: clip_map cuts
// it along the meridian behind the centre, which runs through that point,
// and each half lies to one side of the centre. An open line, as any line
// of another map, keeps the last point shown.

// The direction from the centre of the orthographic map to a point, as an
// azimuth in radians; false for the point opposite the centre. A point on
// the meridian opposite the centre (where clip_map cuts a ring and joins it
// again) lies a hair to the side of the map it was given for.
bool edge_azimuth(const tag_proj_handle* s, float lon, float lat, double* az) {
  if (!std::isfinite(lon) || !std::isfinite(lat)) return false;
  constexpr double kRad = 0.017453292519943295;
  const double centre = s->lon0 == -180.0f ? 180.0 : s->lon0;
  double d = double(lon) - centre;
  if (d > 180.0 + 1e-9 || d < -180.0 - 1e-9) d = std::remainder(d, 360.0);
  d = std::clamp(d, -179.99, 179.99);
  const double p0 = s->lat0 * kRad, p = lat * kRad, dl = d * kRad;
  const double e = std::cos(p) * std::sin(dl);
  const double n = std::cos(p0) * std::sin(p) - std::sin(p0) * std::cos(p) * std::cos(dl);
  if (std::hypot(e, n) < 1e-9) return false;
  *az = std::atan2(e, n);
  return true;
}

// The image point on the globe's edge in a direction from the centre; the
// ellipsoid's edge lies a little off the sphere's: nearer in when the
// first is not reached.
bool edge_point(const tag_proj_handle* s, int handle, double az, float* x, float* y) {
  constexpr double kRad = 0.017453292519943295;
  const double p0 = s->lat0 * kRad;
  for (double deg : {89.9, 89.5, 89.0, 88.0}) {
    const double d = deg * kRad;
    const double q = std::asin(std::sin(p0) * std::cos(d) + std::cos(p0) * std::sin(d) * std::cos(az));
    const double l = s->lon0 * kRad +
                     std::atan2(std::sin(az) * std::sin(d) * std::cos(p0), std::cos(d) - std::sin(p0) * std::sin(q));
    if (project_world2image(handle, x, y, 1, static_cast<float>(l / kRad), static_cast<float>(q / kRad)) == 0)
      return true;
  }
  return false;
}

// Whether a line is such a ring.
bool edge_ring(const tag_proj_handle* s, const tag_mapline& l) {
  return s && s->type == PROJ_ORTHOGRAPHIC && l.closed && l.points.size() >= 3;
}

// Whether the globe shows a point (on the sphere).
bool on_near_side(const tag_proj_handle* s, const tag_mappoint& p) {
  constexpr double kRad = 0.017453292519943295;
  const double p0 = s->lat0 * kRad, q = p.y * kRad, dl = (double(p.x) - s->lon0) * kRad;
  return std::sin(p0) * std::sin(q) + std::cos(p0) * std::cos(q) * std::cos(dl) >= 0.0;
}

// Divides the ring's segments longer than a degree that do not lie on the
// globe's near side at both ends (those are drawn as ever); a point added
// on a cut of the ring (both ends on it) is on that cut.
void divide_ring(const tag_proj_handle* s, tag_mapline& l) {
  const size_t n = l.points.size();
  std::vector<tag_mappoint> out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const tag_mappoint a = l.points[i], b = l.points[(i + 1) % n];
    out.push_back(a);
    const double span = std::max(std::fabs(double(b.x) - a.x), std::fabs(double(b.y) - a.y));
    if (!(span > 1.0) || span > 720.0 || (on_near_side(s, a) && on_near_side(s, b))) continue;
    const int parts = static_cast<int>(std::ceil(span));
    const float z = static_cast<float>(static_cast<int>(a.z) & static_cast<int>(b.z) & 14);
    for (int k = 1; k < parts; ++k) {
      const float t = static_cast<float>(k) / parts;
      out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, z});
    }
  }
  l.points = std::move(out);
  l.npoints = static_cast<int>(l.points.size());
}

// Joins the ring's stand-ins far apart on the edge along it: the segment
// between their points in degrees is divided to find which way round the
// edge it runs, and the edge is followed that way in short steps.
void follow_edge(const tag_proj_handle* s, int handle, const std::vector<tag_mappoint>& geo, tag_mapline& l) {
  constexpr double kStep = 2.0 * 0.017453292519943295;
  const size_t n = l.points.size();
  // A ring the globe does not show at all has no part to fill: round its
  // own stand-ins it would fill a part of the globe's edge.
  if (std::all_of(l.points.begin(), l.points.end(), map_point_unreached)) {
    for (tag_mappoint& p : l.points) p = {0.0f, 0.0f, p.z};
    return;
  }
  std::vector<double> az(n);
  std::vector<unsigned char> on_edge(n);
  for (size_t i = 0; i < n; ++i)
    on_edge[i] = map_point_unreached(l.points[i]) && edge_azimuth(s, geo[i].x, geo[i].y, &az[i]);
  std::vector<tag_mappoint> out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    out.push_back(l.points[i]);
    const size_t j = (i + 1) % n;
    if (!on_edge[i] || !on_edge[j]) continue;
    const double turn = std::fabs(std::remainder(az[j] - az[i], 2.0 * M_PI));
    if (turn <= kStep) continue;
    const int parts = std::min(180, static_cast<int>(std::ceil(turn / kStep)));
    const float z = kMapPointUnreached + static_cast<float>(static_cast<int>(l.points[i].z) &
                                                           static_cast<int>(l.points[j].z) & 14);
    // The way round comes from the points between in degrees; the edge
    // between two of them is then followed in steps of at most kStep, as
    // their directions can lie far apart where the segment passes close to
    // the point opposite the centre.
    double from = az[i];
    for (int k = 1; k <= parts; ++k) {
      const float t = static_cast<float>(k) / parts;
      double to = az[j];
      if (k < parts && !edge_azimuth(s, geo[i].x + (geo[j].x - geo[i].x) * t,
                                     geo[i].y + (geo[j].y - geo[i].y) * t, &to))
        continue;
      const double step = std::remainder(to - from, 2.0 * M_PI);
      const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(step) / kStep)));
      for (int m = 1; m <= steps; ++m) {
        if (k == parts && m == steps) break;  // point j itself
        float x, y;
        if (edge_point(s, handle, from + step * m / steps, &x, &y)) out.push_back({x, y, z});
      }
      from = to;
    }
  }
  l.points = std::move(out);
  l.npoints = static_cast<int>(l.points.size());
}

void proj_map(tavrix_map& map, int handle) {
  // Projected in blocks through the projection's own formula, then handed
  // on in order so that an unreachable point takes its place as above.
  constexpr size_t kBlock = 4096;
  std::vector<float> lon(kBlock), lat(kBlock), x(kBlock), y(kBlock);
  std::vector<unsigned char> ok(kBlock);
  std::vector<tag_mappoint*> block;
  std::vector<unsigned char> starts;  // the point begins a line
  std::vector<unsigned char> edges;   // its line's points stand in on the globe's edge
  block.reserve(kBlock);
  starts.reserve(kBlock);
  edges.reserve(kBlock);
  PointProjector pr(handle);
  const tag_proj_handle* info = proj_handle_info(handle);
  // The rings whose points stand in on the globe's edge, with their points
  // in degrees, to be joined along it afterwards.
  std::vector<std::pair<tag_mapline*, std::vector<tag_mappoint>>> rings;
  auto flush = [&] {
    const size_t n = block.size();
    for (size_t i = 0; i < n; ++i) lon[i] = block[i]->x, lat[i] = block[i]->y;
    project_world2image_n(handle, x.data(), y.data(), ok.data(), 1, lon.data(), lat.data(), n);
    for (size_t i = 0; i < n; ++i) {
      if (starts[i]) pr.next_line();
      double az;
      float ex, ey;
      if (!ok[i] && edges[i] && edge_azimuth(info, lon[i], lat[i], &az) && edge_point(info, handle, az, &ex, &ey))
        pr.stand_in(*block[i], ex, ey);
      else
        pr.take(*block[i], ok[i] != 0, x[i], y[i]);
    }
    block.clear();
    starts.clear();
    edges.clear();
  };
  for (tag_mapline& l : map.draw_lines) {
    const bool edge = edge_ring(info, l);
    if (edge) {
      divide_ring(info, l);
      if (l.points.size() > map.max_points) map.max_points = l.points.size();
      rings.emplace_back(&l, l.points);
    }
    for (size_t k = 0; k < l.points.size(); ++k) {
      block.push_back(&l.points[k]);
      starts.push_back(k == 0);
      edges.push_back(edge);
      if (block.size() == kBlock) flush();
    }
  }
  flush();
  pr.finish();
  for (auto& [l, geo] : rings) {
    follow_edge(info, handle, geo, *l);
    if (l->points.size() > map.max_points) map.max_points = l->points.size();
  }
}

bool split_at_map_edges(const std::vector<tag_mpoint>& line, bool closed,
                        std::vector<std::vector<tag_mpoint>>& pieces) {
  if (line.size() < 2 || !map_edges_on_clip_meridian(proj_param.ProjectionType)) return false;
  std::vector<tag_mpoint> wrapped = line;
  for (tag_mpoint& p : wrapped) {
    if (!std::isfinite(p.x)) return false;
    p.x = static_cast<float>(std::remainder(double(p.x), 360.0));
  }
  mclip clipper;
  clipper.setClipLon(clip_lon_for(proj_param.ProjectionCenterLon));
  if (closed) {
    std::vector<tag_mpoint> halves[2];
    if (clipper.clip(wrapped, halves, true) != 2) return false;
    pieces = {std::move(halves[0]), std::move(halves[1])};
    return true;
  }
  std::vector<std::vector<tag_mpoint>> parts;
  if (clipper.split(wrapped, false, parts) <= 0) return false;
  pieces = std::move(parts);
  return true;
}

std::vector<tag_mpoint> image_of_piece(const std::vector<tag_mpoint>& piece) {
  std::vector<tag_mpoint> image;
  for (const tag_mpoint& g : piece) {
    tag_mpoint q{0, 0, 0};
    if (project_world2image(hMP, &q.x, &q.y, 1, g.x, g.y) == 0) image.push_back(q);
  }
  return image;
}

void create_lonlat_lines(tavrix_map& map, int handle, float clip_lon, float dlon, float dlat) {
  // Zero or negative steps never reach the end; steps so fine that the net
  // would hold millions of points are no better.
  constexpr double kMaxSteps = 36000;
  if (!(std::isfinite(dlon) && dlon > 0 && std::isfinite(dlat) && dlat > 0) || 360.0 / dlon > kMaxSteps ||
      160.0 / dlat > kMaxSteps) {
    std::fputs("Invalid grid interval.\n", stderr);
    return;
  }
  map.grid_lines.clear();
  const double lon_start = clip_lon > 0 ? clip_lon - 360.0 : clip_lon;
  const double lon_end = lon_start + 360.0;
  // Stepped by index, with a little slack, so the far end is reached even
  // when the step does not add up exactly in binary.
  const double slack = 1e-6;
  std::vector<float> lons, lats;
  for (long i = 0;; ++i) {
    const double v = lon_start + i * double(dlon);
    if (v > lon_end + slack) break;
    lons.push_back(static_cast<float>(v));
  }
  for (long j = 0;; ++j) {
    const double v = -80.0 + j * double(dlat);
    if (v > 80.0 + slack) break;
    lats.push_back(static_cast<float>(v));
  }
  // The lines run through points a degree apart at most, the net's own
  // crossings among them: a meridian or parallel drawn as chords between
  // its crossings bends away from the map's coastlines in every projection
  // but the cylindrical ones, by kilometres at a regional zoom.
  auto dense = [](const std::vector<float>& at) {
    std::vector<float> out;
    for (size_t k = 0; k + 1 < at.size(); ++k) {
      const int n = std::max(1, int(std::ceil(double(at[k + 1]) - at[k] - 1e-6)));
      for (int i = 0; i < n; ++i) out.push_back(float(at[k] + (double(at[k + 1]) - at[k]) * i / n));
    }
    if (!at.empty()) out.push_back(at.back());
    return out;
  };
  const std::vector<float> along_meridian = dense(lats), along_parallel = dense(lons);
  // Projected, a line goes on only as far as the map shows it: beyond the
  // globe's edge (orthographic) it is cut, a piece for each part shown,
  // never joined across the map. Parallels are open: their ends meet where
  // the map closes round, and a closing segment would cross a cut map.
  auto add = [&](float value, int kind, const std::vector<tag_mappoint>& pts) {
    tag_mapline l;
    l.value = value;
    l.kind = kind;
    l.closed = 0;
    if (handle == -1) {
      l.points = pts;
      l.npoints = static_cast<int>(l.points.size());
      map.grid_lines.push_back(std::move(l));
      return;
    }
    for (const tag_mappoint& p : pts) {
      float x, y;
      if (project_world2image(handle, &x, &y, 1, p.x, p.y) == 0) {
        l.points.push_back({x, y, 0.0f});
        continue;
      }
      if (l.points.size() >= 2) {
        l.npoints = static_cast<int>(l.points.size());
        map.grid_lines.push_back(l);
      }
      l.points.clear();
    }
    if (l.points.size() >= 2) {
      l.npoints = static_cast<int>(l.points.size());
      map.grid_lines.push_back(std::move(l));
    }
  };
  std::vector<tag_mappoint> pts;
  for (float lon : lons) {
    pts.clear();
    for (float lat : along_meridian) pts.push_back({lon, lat, 0.0f});
    add(lon, MAPLINE_MERIDIAN, pts);
  }
  for (float lat : lats) {
    pts.clear();
    for (float lon : along_parallel) pts.push_back({lon, lat, 0.0f});
    add(lat, MAPLINE_PARALLEL, pts);
  }
}
