#include "render/mgraphic_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <istream>
#include <locale>
#include <ostream>
#include <string>

#include "data/data_file.h"
#include "data/mcolor.h"
#include "render/map_projection.h"
#include "render/mgral.h"

mGraphicMap* map_graph = nullptr;

const tag_map_city mMapCities[kMapCityCount] = {
    {0, 0, L"", L"", 0.0f, 0.0f},
    {156, 1, L"Beijing", L"", 116.38094f, 39.923615f},
    {156, 2, L"Haerbin", L"", 126.64334f, 45.741493f},
    {156, 3, L"Changchun", L"", 125.31543f, 43.892563f},
    {156, 4, L"Shenyang", L"", 123.41168f, 41.796616f},
    {156, 5, L"Huhehaote", L"", 111.6633f, 40.820942f},
    {156, 6, L"Taiyuan", L"", 112.56935f, 37.871113f},
    {156, 7, L"Tianjin", L"", 117.2035f, 39.13112f},
    {156, 8, L"Shijiazhuang", L"", 114.48978f, 38.045128f},
    {156, 9, L"Xi\'an", L"", 108.94903f, 34.261684f},
    {156, 10, L"Zhengzhou", L"", 113.65005f, 34.757034f},
    {156, 11, L"Jinan", L"", 117.0056f, 36.667072f},
    {156, 12, L"Wuhan", L"", 114.29194f, 30.567514f},
    {156, 13, L"Chengdou", L"", 104.08176f, 30.661057f},
    {156, 14, L"Guiyang", L"", 106.71137f, 26.576874f},
    {156, 15, L"Kunming", L"", 102.70457f, 25.043844f},
    {156, 16, L"Tebet", L"", 91.13205f, 29.657589f},
    {156, 17, L"Xining", L"", 101.78745f, 36.609447f},
    {156, 18, L"Wulumuqi", L"", 87.60612f, 43.79094f},
    {156, 19, L"Lanzhou", L"", 103.75005f, 36.06804f},
    {156, 20, L"Yinchuan", L"", 106.27194f, 38.46801f},
    {156, 21, L"Nanchang", L"", 115.89992f, 28.675991f},
    {156, 22, L"Hefei", L"", 117.2757f, 31.863255f},
    {156, 23, L"Changsha", L"", 112.98127f, 28.200825f},
    {156, 24, L"Fuzhou", L"", 119.29781f, 26.07859f},
    {156, 25, L"Hangzhou", L"", 120.15925f, 30.265995f},
    {156, 26, L"Nanjing", L"", 118.77278f, 32.047615f},
    {156, 27, L"Shanghai", L"", 121.46927f, 31.238176f},
    {156, 28, L"Haikou", L"", 110.34651f, 20.031794f},
    {156, 29, L"Nanning", L"", 108.31177f, 22.806543f},
    {156, 30, L"Guangzhou", L"", 113.26143f, 23.118912f},
    {156, 31, L"Taibei", L"", 121.51428f, 25.049128f},
    {156, 32, L"Chongqing", L"", 106.51034f, 29.558176f},
    {156, 33, L"Macao", L"", 113.55006f, 22.200796f},
    {156, 34, L"Hongkong", L"", 114.1544f, 22.280685f},
};

const int mWorldBorderCodes[kWorldBorderCount] = {
    28,  12,  31,  8,   51,  24,  16,  32,  36,  48,  52,  60,  44,  50,  84,  70,  68,  104, 204, 90,  76,
    100, 96,  124, 116, 144, 178, 180, 108, 156, 4,   64,  152, 136, 120, 148, 174, 170, 188, 140, 192, 132,
    184, 196, 208, 262, 212, 214, 218, 818, 372, 226, 233, 232, 222, 231, 40,  203, 254, 246, 242, 238, 583,
    258, 250, 270, 266, 268, 288, 308, 304, 276, 316, 300, 320, 324, 328, 332, 340, 191, 348, 352, 356, 364,
    376, 380, 384, 368, 392, 388, 400, 404, 417, 408, 296, 410, 414, 398, 418, 422, 428, 112, 440, 430, 703,
    438, 434, 450, 474, 496, 500, 807, 466, 504, 480, 478, 470, 512, 462, 484, 458, 508, 454, 540, 570, 562,
    533, 660, 56,  344, 580, 234, 20,  292, 833, 442, 446, 492, 275, 499, 175, 248, 574, 166, 10,  74,  260,
    334, 86,  162, 581, 548, 566, 528, 578, 524, 520, 740, 558, 554, 600, 604, 586, 616, 591, 620, 598, 624,
    634, 638, 642, 498, 608, 630, 643, 646, 682, 659, 690, 710, 426, 72,  686, 705, 694, 702, 706, 724, 662,
    736, 752, 760, 756, 780, 764, 762, 772, 776, 768, 678, 788, 792, 798, 795, 834, 800, 826, 804, 840, 854,
    858, 860, 670, 862, 92,  704, 850, 516, 876, 882, 748, 887, 894, 716, 360, 312, 530, 784, 626, 612, 585,
    584, 666, 654, 674, 796, 732, 688, 336, 744, 663, 652, 831, 832, 239, 158,
};

namespace {

constexpr int kLineLoop = 2;   // GL_LINE_LOOP
constexpr int kLineStrip = 3;  // GL_LINE_STRIP
constexpr int kQuads = 7;      // GL_QUADS

const unsigned int kColours[3][9] = {
    {0xFF000000, 0xFF00FFFF, 0xFF000000, 0xFF0000FF, 0xFF00FFFF, 0xFF00B050, 0xFF00FFFF, 0xFFFFF59E,
     0xFFFFFFFF},
    {0xFFFFFFFF, 0xFF808080, 0xFFFFFFFF, 0xFF0000FF, 0xFF808080, 0xFF808080, 0xFFA0A0A0, 0xFFC0C0C0,
     0xFF000000},
    {0xFFF2EFE8, 0xFFC0C0C0, 0xFF99B3CC, 0xFF99B3CC, 0xFF808080, 0xFFB49688, 0xFFA0A0A0, 0xFFC0C0C0,
     0xFF000000},
};

void colour3(unsigned int c) {
  mgral::foregroundColor3f(((c >> 16) & 0xff) / 255.0f, ((c >> 8) & 0xff) / 255.0f, (c & 0xff) / 255.0f);
}

void draw_line(const tag_mapline& l, std::vector<tag_mpoint>& buf) {
  map_line_pieces(l, buf, [](bool closed, const std::vector<tag_mpoint>& pts) {
    mgral::drawGeometricObject(closed ? kLineLoop : kLineStrip, pts.data(), int(pts.size()));
  });
}

template <class Pred>
void draw_lines(const tavrix_map& map, Pred pred) {
  std::vector<tag_mpoint> buf;
  for (const tag_mapline& l : map.draw_lines)
    if (pred(l)) draw_line(l, buf);
}

template <class Pred>
void fill_lines(const tavrix_map& map, Pred pred) {
  std::vector<std::vector<tag_mpoint>> polygons;
  for (const tag_mapline& l : map.draw_lines) {
    if (!l.closed || l.points.size() <= 2 || !pred(l)) continue;
    std::vector<tag_mpoint>& buf = polygons.emplace_back(l.points.size());
    for (size_t i = 0; i < l.points.size(); ++i) buf[i] = {l.points[i].x, l.points[i].y, 0.0f};
  }
  mgral::newTesselation();
  mgral::addTesselationPolygons(polygons);
  mgral::endTesselation();
}

// Records a display list; when none can be made the caller draws directly
// every time (id 0).
template <class F>
unsigned int record(F draw) {
  const unsigned int id = mgral::newBatchList();
  if (!id) return 0;
  draw();
  mgral::endBatchList();
  return id;
}

template <class F>
void replay(unsigned int id, F draw) {
  if (id)
    mgral::executeBatchList(id);
  else
    draw();
}

// The lines of a set that `pred` picks, kept by the toolkit as strokes (a
// vertex buffer: a display list of the main map takes long to compile).
template <class Pred>
unsigned int keep_lines(const std::vector<tag_mapline>& set, Pred pred) {
  std::vector<tag_mline> lines;
  std::vector<tag_mpoint> buf;
  for (const tag_mapline& l : set) {
    if (!pred(l)) continue;
    map_line_pieces(l, buf, [&](bool closed, const std::vector<tag_mpoint>& pts) { lines.push_back({closed, pts}); });
  }
  return mgral::newStrokes(lines);
}

// Strokes drawn, or the lines directly when the toolkit keeps none (id 0).
template <class F>
void replay_strokes(unsigned int id, F draw) {
  if (id)
    mgral::drawStrokes(id);
  else
    draw();
}

void forget_strokes(unsigned int& id) {
  if (id) mgral::deleteStrokes(id);
  id = 0;
}

bool any_line(const tag_mapline&) {
  return true;
}

bool lambert() {
  return proj_param.ProjectionType == PROJ_LAMBERT;
}

bool main_line(const tag_mapline& l) {
  return l.kind != MAPLINE_RIVER && l.kind != MAPLINE_COUNTRY && l.kind != MAPLINE_PROVINCE &&
         !(lambert() && l.country == 7);
}

// A lake or inland sea of the main map: an open line that ends where it
// starts (the converter writes the holes of the land polygons so, since
// every closed line is filled on its own).
bool is_lake(const tag_mapline& l) {
  return !l.closed && l.points.size() > 3 && l.points.front().x == l.points.back().x &&
         l.points.front().y == l.points.back().y;
}

double twice_area(const std::vector<tag_mappoint>& p) {
  double a = 0;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    a += double(p[j].x) * p[i].y - double(p[i].x) * p[j].y;
  return a;
}

bool inside_ring(const std::vector<tag_mappoint>& r, float x, float y) {
  bool in = false;
  for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++)
    if ((r[i].y > y) != (r[j].y > y) && x < (r[j].x - r[i].x) * (y - r[i].y) / (r[j].y - r[i].y) + r[i].x)
      in = !in;
  return in;
}

struct box {
  float x0, y0, x1, y1;
};

box bounds(const std::vector<tag_mappoint>& p) {
  box b{p[0].x, p[0].y, p[0].x, p[0].y};
  for (const tag_mappoint& q : p) {
    b.x0 = std::min(b.x0, q.x), b.x1 = std::max(b.x1, q.x);
    b.y0 = std::min(b.y0, q.y), b.y1 = std::max(b.y1, q.y);
  }
  return b;
}

// The land fill: every closed main-map line, each filled on its own, with
// the lakes that lie inside it cut out. A lake joins its shore's contour
// through a cut that runs there and back, which adds nothing to the winding
// number anywhere; the lake, run against the shore's direction, then winds
// the inside of the lake back to zero, which the positive winding rule
// leaves unfilled.
std::vector<std::vector<tag_mpoint>> land_polygons(const tavrix_map& map) {
  struct lake {
    const tag_mapline* line;
    box b;
    bool taken;
  };
  std::vector<lake> lakes;
  for (const tag_mapline& l : map.draw_lines)
    if (main_line(l) && is_lake(l)) lakes.push_back({&l, bounds(l.points), false});
  // Every land polygon first, then all of them tessellated at once.
  std::vector<std::vector<tag_mpoint>> polygons;
  for (const tag_mapline& l : map.draw_lines) {
    if (!l.closed || l.points.size() <= 2 || !main_line(l)) continue;
    std::vector<tag_mpoint>& buf = polygons.emplace_back();
    for (const tag_mappoint& p : l.points) buf.push_back({p.x, p.y, 0.0f});
    if (!lakes.empty()) {
      const box b = bounds(l.points);
      const bool clockwise = twice_area(l.points) < 0;
      const tag_mpoint shore = buf.back();
      for (lake& k : lakes) {
        if (k.taken || k.b.x0 < b.x0 || k.b.x1 > b.x1 || k.b.y0 < b.y0 || k.b.y1 > b.y1) continue;
        const std::vector<tag_mappoint>& q = k.line->points;
        if (!inside_ring(l.points, q[0].x, q[0].y)) continue;
        k.taken = true;
        const bool reverse = (twice_area(q) < 0) == clockwise;
        for (size_t i = 0; i < q.size(); ++i) {
          const tag_mappoint& p = reverse ? q[q.size() - 1 - i] : q[i];
          buf.push_back({p.x, p.y, 0.0f});
        }
        buf.push_back(shore);
      }
    }
  }
  return polygons;
}

// The land fill's polygons as a source: made only when no tessellation of
// them is kept. Its key covers all land_polygons reads of the map: the
// main lines in their order, each closed or open, with its points; and a
// version of how the polygons are made, to be raised when that changes.
tag_polygon_source land_source(const tavrix_map& map) {
  constexpr uint32_t kLandPolygonsVersion = 1;
  fnv64 h;
  tag_polygon_source s;
  h.add_u32(kLandPolygonsVersion);
  for (const tag_mapline& l : map.draw_lines) {
    if (!main_line(l)) continue;
    h.add_u32(l.closed ? 1u : 0u);
    h.add_u32(static_cast<uint32_t>(l.points.size()));
    for (const tag_mappoint& p : l.points) h.add_f32(p.x), h.add_f32(p.y);
    s.points += l.points.size();
  }
  s.key = h.h;
  s.make = [&map] { return land_polygons(map); };
  return s;
}

// Drawn directly when the toolkit keeps no fill.
void fill_land(const tavrix_map& map) {
  mgral::newTesselation();
  mgral::addTesselationPolygons(land_polygons(map));
  mgral::endTesselation();
}


int read_flag_value(std::istream& is) {
  int v = 0;
  is >> v;
  return v;
}

}  // namespace

void tagGraphicMapParam::init(int country) {
  for (int i = 0; i < 8; ++i) colours[i] = kColours[0][i];
  colours[8] = 0xFFFFFFFF;
  colours[9] = 0;
  ShowCountry = country;
  ShowProvince = 0;
  ShowWorldBorder = false;
  ShadeProvince = false;
  ShowCounty = false;
  ShowChinaSouthSea = false;
  ShowTerrain = false;
  ShowLonLatGrid = true;
  DrawInProvince = false;
  ShowCity = false;
  ShowScale = true;
  GridLonInterval = 10.0f;
  GridLatInterval = 10.0f;
}

std::ostream& operator<<(std::ostream& os, const tagGraphicMapParam& p) {
  const std::locale old = os.imbue(std::locale::classic());
  os << "ShowCountry " << p.ShowCountry << '\n'
     << "ShowProvince " << p.ShowProvince << '\n'
     << "ShowWorldBorder " << int(p.ShowWorldBorder) << '\n'
     << "ShadeProvince " << int(p.ShadeProvince) << '\n'
     << "ShowCounty " << int(p.ShowCounty) << '\n'
     << "ShowChinaSouthSea " << int(p.ShowChinaSouthSea) << '\n'
     << "ShowTerrain " << int(p.ShowTerrain) << '\n'
     << "ShowLonLatGrid " << int(p.ShowLonLatGrid) << '\n'
     << "DrawInProvince " << int(p.DrawInProvince) << '\n'
     << "ShowCity " << int(p.ShowCity) << '\n'
     << "ShowScale " << int(p.ShowScale) << '\n'
     << "GridLonInterval " << p.GridLonInterval << '\n'
     << "GridLatInterval " << p.GridLatInterval << '\n';
  os.imbue(old);
  return os;
}

std::istream& operator>>(std::istream& is, tagGraphicMapParam& p) {
  const std::locale old = is.imbue(std::locale::classic());
  std::string k;
  // A value that does not read as a number would be stored as 0 (the world
  // map, the whole country): the region shown stays instead.
  int country = 0, province = 0;
  if (is >> k >> country) p.ShowCountry = country;
  if (is >> k >> province) p.ShowProvince = province;
  bool* flags[] = {&p.ShowWorldBorder, &p.ShadeProvince,  &p.ShowCounty, &p.ShowChinaSouthSea, &p.ShowTerrain,
                   &p.ShowLonLatGrid,  &p.DrawInProvince, &p.ShowCity,   &p.ShowScale};
  for (bool* f : flags) {
    is >> k;
    const int v = read_flag_value(is);
    if (!is.fail()) *f = v == 1;
  }
  float dlon = p.GridLonInterval, dlat = p.GridLatInterval;
  is >> k >> dlon >> k >> dlat;
  // A step of zero or less would never finish the net, a much finer one
  // hardly.
  if (!is.fail() && usable_grid_interval(dlon, dlat)) {
    p.GridLonInterval = dlon;
    p.GridLatInterval = dlat;
  }
  is.imbue(old);
  return is;
}

std::string mGraphicMap::region_file(const char* series, int country) {
  char name[32];
  std::snprintf(name, sizeof name, "%s_%03d.dll", series, country);
  return name;
}

mGraphicMap::mGraphicMap(int country) : mGraphicComponent(no_id) {
  param.init(country);
  for (int t = 0; t < 3; ++t)
    for (int s = 0; s < 9; ++s) colour_table[t][s] = kColours[t][s];
  init(country);
  if (loaded_) create_batch_list();
}

mGraphicMap::~mGraphicMap() {
  delete_lists();
  delete terrain_image;
}

float mGraphicMap::clip_lon() const {
  return clip_lon_for(proj_param.ProjectionCenterLon);
}

void mGraphicMap::set_colour(int slot) {
  const int t = theme >= 0 && theme <= 2 ? theme : 0;
  colour3(colour_table[t][slot]);
}

int mGraphicMap::shown_province() const {
  const int k = param.ShowProvince;
  if (k < 1 || k >= kMaxRegions) return 0;
  // A number the country map holds no region for shows the whole country.
  for (const tag_mapline& l : country_map.geo_lines)
    if (l.kind == MAPLINE_PROVINCE && l.region == k) return k;
  return 0;
}

void mGraphicMap::init(int country) {
  if (read_map_bin(kMainMapFile, main_map) != 0) return;
  loaded_ = true;
  const float c = clip_lon();
  clip_map(main_map, c);
  proj_map(main_map, hMP);
  param.init(country);
  build_net(10.0f, 10.0f);
  load_country_maps();
  if (param.ShowWorldBorder) {
    world_border_tried_ = true;
    if (read_map_bin(kWorldBorderFile, world_border) == 0) {
      clip_map(world_border, c);
      proj_map(world_border, hMP);
    }
  }
  if (param.ShowTerrain) init_terrain();
  if (param.ShowChinaSouthSea) init_southsea();
}

void mGraphicMap::load_country_maps() {
  county_read_ = false;
  if (param.ShowCountry == 0) return;
  load_region_map(country_map, "map3");
  if (param.ShowCounty) county_read_ = load_region_map(county_map, "map4");
}

bool mGraphicMap::load_region_map(tavrix_map& m, const char* series) {
  // A missing file leaves the map empty; that is normal for most countries.
  // Looked at, not opened: a FIFO in its place would block the start-up.
  const std::string file = region_file(series, param.ShowCountry);
  if (!data_file_readable(file.c_str())) return false;
  if (read_map_bin(file.c_str(), m) == 0) {
    clip_map(m, clip_lon());
    proj_map(m, hMP);
  }
  return true;
}

void mGraphicMap::delete_lists() {
  for (unsigned int* id : {&list_main, &list_country, &list_province, &list_county, &list_river, &list_net})
    forget_strokes(*id);
  if (land_fill) mgral::deleteFill(land_fill);
  land_fill = 0;
  land_made_ = false;
  for (unsigned int& id : world_lists) forget_strokes(id);
  for (int k = 0; k < kMaxRegions; ++k) {
    if (region_lists[k]) mgral::deleteBatchLists(region_lists[k], 1);
    if (region_fill_lists[k]) mgral::deleteBatchLists(region_fill_lists[k], 1);
    region_lists[k] = region_fill_lists[k] = 0;
  }
  region_built = world_built = county_built = false;
}

void mGraphicMap::record_country_lists() {
  list_country = keep_lines(country_map.draw_lines, [](const tag_mapline& l) { return l.kind == MAPLINE_COUNTRY; });
  list_province =
      keep_lines(country_map.draw_lines, [](const tag_mapline& l) { return l.kind == MAPLINE_PROVINCE; });
  list_river = keep_lines(country_map.draw_lines, [](const tag_mapline& l) { return l.kind == MAPLINE_RIVER; });
}

void mGraphicMap::create_batch_list() {
  delete_lists();
  list_main = keep_lines(main_map.draw_lines, main_line);
  record_country_lists();
  list_net = keep_lines(main_map.grid_lines, any_line);
}

void mGraphicMap::GenBatchList() {
  if (!loaded_) return;
  create_batch_list();
  delete terrain_image;
  terrain_image = nullptr;
}

void mGraphicMap::build_world_lists() {
  for (int i = 0; i < kWorldBorderCount; ++i) {
    const int code = mWorldBorderCodes[i];
    forget_strokes(world_lists[i]);
    const bool left_out = lambert() && code == 10;
    world_lists[i] = keep_lines(world_border.draw_lines, [code, left_out](const tag_mapline& l) {
      return !left_out && l.kind == MAPLINE_COUNTRY && l.country == code;
    });
  }
  world_built = true;
}

void mGraphicMap::build_county_list() {
  forget_strokes(list_county);
  list_county = keep_lines(county_map.draw_lines, [](const tag_mapline& l) { return l.kind == MAPLINE_COUNTY; });
  county_built = true;
}

namespace {

bool in_region(const tag_mapline& l, int k) {
  return k == 0 ? l.kind == MAPLINE_COUNTRY && l.region == 0 : l.kind == MAPLINE_PROVINCE && l.region == k;
}

int province_count(int country) {
  for (const tag_map_country& row : mMapCountries)
    if (row.code == country) return row.provinces;
  return -1;
}

// One axis of the terrain image. A height stands for the cell about its
// grid point, and the image's edges are its texture's edges, so the image
// runs half a cell beyond the first and the last grid point. Placed from
// the first to the last grid point, every cell was drawn up to half a cell
// off its place (on the 2.5-degree world grid 0.8 degrees west and 0.5
// south over Beijing). Where half a cell would run past a pole, or a world
// grid's repeated column past a whole turn, each cell takes two texels and
// the half beyond is left off; a grid too large for that keeps its edge
// there.
struct terrain_axis {
  float lo = 0, hi = 0;  // the image's edges, degrees
  int texels = 0;
  int per_cell = 1;  // texels a cell
  int skip = 0;      // half cells left off before the first texel
  // The cell a texel shows, counted from the first grid point.
  int cell(int texel) const { return (texel + skip) / per_cell; }
};

terrain_axis terrain_cells(float first, float step, int n, bool latitude) {
  constexpr int kMaxTexels = 16384;
  const double a = first, b = first + double(step) * (n - 1), half = 0.5 * double(step);
  const double tol = 1e-3 * double(step);
  double lo = a - half, hi = b + half;
  bool cut_lo = false, cut_hi = false;
  if (latitude) {
    cut_lo = lo < -90.0 && std::fabs(a + 90.0) < tol;
    cut_hi = hi > 90.0 && std::fabs(b - 90.0) < tol;
  } else {
    cut_lo = cut_hi = hi - lo > 360.0 && std::fabs(b - a - 360.0) < tol;
  }
  terrain_axis ax;
  ax.texels = n;
  if ((cut_lo || cut_hi) && 2 * n <= kMaxTexels) {
    ax.per_cell = 2;
    ax.texels = 2 * n - int(cut_lo) - int(cut_hi);
    ax.skip = cut_lo ? 1 : 0;
    if (cut_lo) lo = a;
    if (cut_hi) hi = b;
  }
  if (latitude) {
    lo = std::max(lo, -90.0);
    hi = std::min(hi, 90.0);
  } else if (hi - lo > 360.0) {
    const double over = 0.5 * (hi - lo - 360.0);
    lo += over;
    hi -= over;
  }
  ax.lo = float(lo);
  ax.hi = float(hi);
  return ax;
}

}  // namespace

void mGraphicMap::create_chinaprovince_list() {
  for (int k = 0; k < kMaxRegions; ++k) {
    if (region_lists[k]) mgral::deleteBatchLists(region_lists[k], 1);
    if (region_fill_lists[k]) mgral::deleteBatchLists(region_fill_lists[k], 1);
    region_lists[k] = region_fill_lists[k] = 0;
  }
  const int n = std::min(province_count(param.ShowCountry), kMaxRegions);
  for (int k = 0; k < n; ++k) {
    region_lists[k] =
        record([this, k] { draw_lines(country_map, [k](const tag_mapline& l) { return in_region(l, k); }); });
    region_fill_lists[k] = record([this, k] { draw_shade_onechinaprovince(k); });
  }
  region_built = true;
}

void mGraphicMap::draw_shade_onechinaprovince(int k) {
  bool any = false;
  for (const tag_mapline& l : country_map.draw_lines)
    if (in_region(l, k)) {
      any = true;
      break;
    }
  if (!any) return;
  const unsigned int c = MCOLOR_SHADE_MAP[k % 7];
  const float r = ((c >> 16) & 0xff) / 255.0f, g = ((c >> 8) & 0xff) / 255.0f, b = (c & 0xff) / 255.0f;
  if (k > 0)
    mgral::foregroundColor4f(r, g, b, 1.0f);
  else
    mgral::foregroundColor4f(r, g, b, ((c >> 24) & 0xff) / 255.0f);
  fill_lines(country_map, [k](const tag_mapline& l) { return in_region(l, k); });
}

void mGraphicMap::Draw() {
  if (!loaded_) return;
  const float width = mgral::getLineWidth();
  const int province = shown_province();
  mgral::setLineWidth(1);
  set_colour(6);
  if (province == 0) replay_strokes(list_main, [this] { draw_lines(main_map, main_line); });

  mgral::setLineWidth(2);
  if (param.ShowWorldBorder) {
    if (world_border.geo_lines.empty() && !world_border_tried_) {
      world_border_tried_ = true;
      if (read_map_bin(kWorldBorderFile, world_border) == 0) {
        clip_map(world_border, clip_lon());
        proj_map(world_border, hMP);
      }
    }
    if (!world_built) build_world_lists();
    set_colour(4);
    for (int i = 0; i < kWorldBorderCount; ++i) {
      const int code = mWorldBorderCodes[i];
      replay_strokes(world_lists[i], [this, code] {
        if (lambert() && code == 10) return;
        draw_lines(world_border,
                   [code](const tag_mapline& l) { return l.kind == MAPLINE_COUNTRY && l.country == code; });
      });
    }
  }

  mTextBoxes placed;
  draw_scale(param.ShowScale, &placed);

  if (param.ShowCounty) {
    if (county_map.geo_lines.empty() && param.ShowCountry != 0 && !county_read_)
      county_read_ = load_region_map(county_map, "map4");
    if (!county_built) build_county_list();
    if (!apply_dynamic_content || scale_value < 400000.0f) {
      mgral::setLineWidth(1);
      set_colour(7);
      replay_strokes(list_county, [this] {
        draw_lines(county_map, [](const tag_mapline& l) { return l.kind == MAPLINE_COUNTY; });
      });
    }
  }

  if (param.ShowCountry != 0) {
    mgral::setLineWidth(1);
    set_colour(6);
    if (province != 0) {
      if (!region_built) create_chinaprovince_list();
      replay(region_lists[province], [this, province] {
        draw_lines(country_map, [province](const tag_mapline& l) { return in_region(l, province); });
      });
    } else {
      replay_strokes(list_province, [this] {
        draw_lines(country_map, [](const tag_mapline& l) { return l.kind == MAPLINE_PROVINCE; });
      });
      mgral::setLineWidth(2);
      set_colour(5);
      replay_strokes(list_country, [this] {
        draw_lines(country_map, [](const tag_mapline& l) { return l.kind == MAPLINE_COUNTRY; });
      });
    }
  }

  mgral::setLineWidth(1);
  set_colour(3);
  replay_strokes(list_river,
         [this] { draw_lines(country_map, [](const tag_mapline& l) { return l.kind == MAPLINE_RIVER; }); });

  if (param.ShowLonLatGrid) {
    follow_grid_interval();
    set_colour(1);
    replay_strokes(list_net, [this] {
      std::vector<tag_mpoint> buf;
      for (const tag_mapline& l : main_map.grid_lines) draw_line(l, buf);
    });
    drawLonlatNumber(&placed);
  }
  if (param.ShowChinaSouthSea) draw_chinasouthsea(0);
  if (param.ShowCity) draw_cities();
  mgral::setLineWidth(width);
}

void mGraphicMap::DrawShadeMap() {
  if (!loaded_) return;
  set_colour(2);
  // The sea: a quadrilateral far beyond the window, drawn anew for each
  // frame. Kept in a display list it held the view of the moment the list
  // was made, and after a projection chosen deep in a zoom, Default View
  // left it a small patch of sea in a white map.
  tag_mpoint q[4];
  const int corners[4][2] = {{-100000, -100000}, {100000, -100000}, {100000, 100000}, {-100000, 100000}};
  for (int k = 0; k < 4; ++k) convertCoordDev2Image(corners[k][0], corners[k][1], &q[k].x, &q[k].y), q[k].z = 0;
  mgral::drawGeometricObject(kQuads, q, 4);
  if (theme != 2) return;
  set_colour(0);
  // Made on first use (only the Modern theme fills the land). Its
  // tessellation is fixed for a map file and a projection: kept on disk, so
  // that a start does not tessellate it again.
  if (!land_made_) {
    land_fill = mgral::newFill(land_source(main_map), "land");
    land_made_ = true;
  }
  if (land_fill)
    mgral::drawFill(land_fill);
  else
    fill_land(main_map);
  if (!param.ShadeProvince) return;
  if (!region_built) create_chinaprovince_list();
  const int province = shown_province();
  auto fill = [this](int k) { replay(region_fill_lists[k], [this, k] { draw_shade_onechinaprovince(k); }); };
  if (province != 0) {
    fill(province);
  } else {
    for (int k = kMaxRegions - 1; k >= 1; --k) fill(k);
  }
}

bool mGraphicMap::masks_layers() const {
  if (!param.DrawInProvince || !loaded_) return false;
  // A region the base-map files give no outline for (the world, a country
  // without its country map) would hide every layer: they are drawn whole.
  const int province = shown_province();
  for (const tag_mapline& l : country_map.draw_lines)
    if (l.closed && l.points.size() > 2 && in_region(l, province)) return true;
  return false;
}

void mGraphicMap::ApplyMask(bool on) {
  if (!masks_layers()) return;
  if (!on) {
    mgral::enableStencilTest(false);
    return;
  }
  if (!region_built) create_chinaprovince_list();
  mgral::enableStencilTest(true);
  const int province = shown_province();
  replay(region_fill_lists[province], [this, province] { draw_shade_onechinaprovince(province); });
  mgral::applyStencilTest();
}

void mGraphicMap::init_terrain() {
  if (!terrain.data) {
    if (terrain_tried_) return;
    terrain_tried_ = true;
    if (read_terrain_bin(kTerrainFile, terrain) != 0) return;
  }
  const int nc = terrain.ncols, nr = terrain.nrows;
  const terrain_axis across = terrain_cells(terrain.xllcorner, terrain.cellsize, nc, false);
  const terrain_axis up = terrain_cells(terrain.yllcorner, terrain.cellsize, nr, true);
  const int w = across.texels, hgt = up.texels;
  std::vector<unsigned char> rgba;
  try {
    rgba.resize(size_t(w) * size_t(hgt) * 4);
  } catch (const std::bad_alloc&) {
    std::fputs("mGraphicMap::init_terrain(): memory allocation error.\n", stderr);
    return;
  }
  for (int r = 0; r < hgt; ++r) {
    const float* src = terrain.data + size_t(nr - 1 - up.cell(r)) * size_t(nc);  // south first
    for (int c = 0; c < w; ++c) {
      const float h = src[across.cell(c)];
      // NaN is no height, whatever the NODATA value (grids written through
      // numpy mark their missing cells so): the missing cells' class.
      const int cls = std::isnan(h) ? 0 : find_terrain_color(h, h, h, terrain.NODATA_value);
      const unsigned int col = MCOLOR_TERRAIN[cls];
      unsigned char* p = &rgba[(size_t(r) * size_t(w) + size_t(c)) * 4];
      p[0] = (col >> 16) & 0xff;
      p[1] = (col >> 8) & 0xff;
      p[2] = col & 0xff;
      p[3] = 255;
    }
  }
  delete terrain_image;
  terrain_image =
      new mGraphicImage2D(IMAGE_GEOGRAPHIC_BOX, w, hgt, rgba.data(), across.lo, across.hi, up.lo, up.hi);
}

void mGraphicMap::DrawTerrain() {
  if (!param.ShowTerrain || !loaded_) return;
  if (!terrain_image) init_terrain();
  if (terrain_image) terrain_image->Draw();
}

void mGraphicMap::OnProjChange() {
  if (!loaded_) return;
  delete_lists();
  const float c = clip_lon();
  for (tavrix_map* m : {&main_map, &world_border, &country_map, &county_map}) {
    clip_map(*m, c);
    proj_map(*m, hMP);
  }
  build_net(param.GridLonInterval, param.GridLatInterval);
  create_batch_list();
  delete terrain_image;
  terrain_image = nullptr;
}

void mGraphicMap::SetGridInterval(float dlon, float dlat) {
  if (!usable_grid_interval(dlon, dlat)) {
    std::fputs("Invalid grid interval.\n", stderr);
    return;
  }
  if (dlon == param.GridLonInterval && dlat == param.GridLatInterval) return;
  param.GridLonInterval = dlon;
  param.GridLatInterval = dlat;
  if (loaded_) rebuild_net();
}

void mGraphicMap::build_net(float dlon, float dlat) {
  create_lonlat_lines(main_map, hMP, clip_lon(), dlon, dlat);
  net_dlon_ = dlon;
  net_dlat_ = dlat;
}

void mGraphicMap::rebuild_net() {
  build_net(param.GridLonInterval, param.GridLatInterval);
  forget_strokes(list_net);
  list_net = keep_lines(main_map.grid_lines, any_line);
}

void mGraphicMap::follow_grid_interval() {
  const float dlon = param.GridLonInterval, dlat = param.GridLatInterval;
  if (loaded_ && (dlon != net_dlon_ || dlat != net_dlat_) && usable_grid_interval(dlon, dlat)) rebuild_net();
}

void mGraphicMap::SetGeographicRegion(int country) {
  if (country == param.ShowCountry) return;
  param.ShowCountry = country;
  country_map = tavrix_map{};
  county_map = tavrix_map{};
  load_country_maps();
  if (!loaded_) return;
  for (unsigned int* id : {&list_river, &list_country, &list_province}) forget_strokes(*id);
  for (int k = 0; k < kMaxRegions; ++k) {
    if (region_lists[k]) mgral::deleteBatchLists(region_lists[k], 1);
    if (region_fill_lists[k]) mgral::deleteBatchLists(region_fill_lists[k], 1);
    region_lists[k] = region_fill_lists[k] = 0;
  }
  region_built = false;
  record_country_lists();
  forget_strokes(list_county);
  county_built = false;
}
