// Builds the base-map files the map loads at run time from public data that
// Debian packages ship:
//   - Natural Earth shapefiles (libmagics++-data, /usr/share/magics/<res>/;
//     public domain): land outlines for the main map, rivers;
//   - the Digital Chart of the World as packaged for GMT (gmt-dcw,
//     dcw-gmt.nc; LGPL-3+): country and state/province polygons.
// Outputs in the target folder: map1.dll (land outlines; Antarctica tagged
// with country 7, which the Lambert view leaves out; lakes and inland seas,
// the inner rings of the land polygons, as open lines that end where they
// start, so that they are outlined but not filled as land), worldborder.dll (country polygons, kind 3, tagged
// with the ISO 3166-1 numeric code), map3_NNN.dll for the countries whose
// states the chart holds (outline kind 3 region 0, states kind 4 numbered as
// the city table expects for China and in the chart's state list order
// elsewhere, rivers kind 2). With --placeholder-terrain it writes only a flat
// terrain.dll, for machines where no elevation data can be read.
//
// usage: make_basemap [--ne DIR] [--dcw FILE] [--states FILE] [--placeholder-terrain] OUTDIR
#include <netcdf.h>
#include <shapefil.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "render/tavrix_map.h"

namespace {

struct IsoCode {
  const char* a2;
  int numeric;
};

// ISO 3166-1 alpha-2 to numeric, for every country of the chart (Kosovo has
// no numeric code and is left out of the world borders).
const IsoCode kIsoCodes[] = {
    {"AD", 20},  {"AE", 784}, {"AF", 4},   {"AG", 28},  {"AI", 660}, {"AL", 8},   {"AM", 51},  {"AO", 24},
    {"AQ", 10},  {"AR", 32},  {"AS", 16},  {"AT", 40},  {"AU", 36},  {"AW", 533}, {"AX", 248}, {"AZ", 31},
    {"BA", 70},  {"BB", 52},  {"BD", 50},  {"BE", 56},  {"BF", 854}, {"BG", 100}, {"BH", 48},  {"BI", 108},
    {"BJ", 204}, {"BL", 652}, {"BM", 60},  {"BN", 96},  {"BO", 68},  {"BQ", 535}, {"BR", 76},  {"BS", 44},
    {"BT", 64},  {"BV", 74},  {"BW", 72},  {"BY", 112}, {"BZ", 84},  {"CA", 124}, {"CC", 166}, {"CD", 180},
    {"CF", 140}, {"CG", 178}, {"CH", 756}, {"CI", 384}, {"CK", 184}, {"CL", 152}, {"CM", 120}, {"CN", 156},
    {"CO", 170}, {"CR", 188}, {"CU", 192}, {"CV", 132}, {"CW", 531}, {"CX", 162}, {"CY", 196}, {"CZ", 203},
    {"DE", 276}, {"DJ", 262}, {"DK", 208}, {"DM", 212}, {"DO", 214}, {"DZ", 12},  {"EC", 218}, {"EE", 233},
    {"EG", 818}, {"EH", 732}, {"ER", 232}, {"ES", 724}, {"ET", 231}, {"FI", 246}, {"FJ", 242}, {"FK", 238},
    {"FM", 583}, {"FO", 234}, {"FR", 250}, {"GA", 266}, {"GB", 826}, {"GD", 308}, {"GE", 268}, {"GF", 254},
    {"GG", 831}, {"GH", 288}, {"GI", 292}, {"GL", 304}, {"GM", 270}, {"GN", 324}, {"GP", 312}, {"GQ", 226},
    {"GR", 300}, {"GS", 239}, {"GT", 320}, {"GU", 316}, {"GW", 624}, {"GY", 328}, {"HM", 334}, {"HN", 340},
    {"HR", 191}, {"HT", 332}, {"HU", 348}, {"ID", 360}, {"IE", 372}, {"IL", 376}, {"IM", 833}, {"IN", 356},
    {"IO", 86},  {"IQ", 368}, {"IR", 364}, {"IS", 352}, {"IT", 380}, {"JE", 832}, {"JM", 388}, {"JO", 400},
    {"JP", 392}, {"KE", 404}, {"KG", 417}, {"KH", 116}, {"KI", 296}, {"KM", 174}, {"KN", 659}, {"KP", 408},
    {"KR", 410}, {"KW", 414}, {"KY", 136}, {"KZ", 398}, {"LA", 418}, {"LB", 422}, {"LC", 662}, {"LI", 438},
    {"LK", 144}, {"LR", 430}, {"LS", 426}, {"LT", 440}, {"LU", 442}, {"LV", 428}, {"LY", 434}, {"MA", 504},
    {"MC", 492}, {"MD", 498}, {"ME", 499}, {"MF", 663}, {"MG", 450}, {"MH", 584}, {"MK", 807}, {"ML", 466},
    {"MM", 104}, {"MN", 496}, {"MP", 580}, {"MQ", 474}, {"MR", 478}, {"MS", 500}, {"MT", 470}, {"MU", 480},
    {"MV", 462}, {"MW", 454}, {"MX", 484}, {"MY", 458}, {"MZ", 508}, {"NA", 516}, {"NC", 540}, {"NE", 562},
    {"NF", 574}, {"NG", 566}, {"NI", 558}, {"NL", 528}, {"NO", 578}, {"NP", 524}, {"NR", 520}, {"NU", 570},
    {"NZ", 554}, {"OM", 512}, {"PA", 591}, {"PE", 604}, {"PF", 258}, {"PG", 598}, {"PH", 608}, {"PK", 586},
    {"PL", 616}, {"PM", 666}, {"PN", 612}, {"PR", 630}, {"PS", 275}, {"PT", 620}, {"PW", 585}, {"PY", 600},
    {"QA", 634}, {"RE", 638}, {"RO", 642}, {"RS", 688}, {"RU", 643}, {"RW", 646}, {"SA", 682}, {"SB", 90},
    {"SC", 690}, {"SD", 729}, {"SE", 752}, {"SG", 702}, {"SH", 654}, {"SI", 705}, {"SJ", 744}, {"SK", 703},
    {"SL", 694}, {"SM", 674}, {"SN", 686}, {"SO", 706}, {"SR", 740}, {"SS", 728}, {"ST", 678}, {"SV", 222},
    {"SX", 534}, {"SY", 760}, {"SZ", 748}, {"TC", 796}, {"TD", 148}, {"TF", 260}, {"TG", 768}, {"TH", 764},
    {"TJ", 762}, {"TK", 772}, {"TL", 626}, {"TM", 795}, {"TN", 788}, {"TO", 776}, {"TR", 792}, {"TT", 780},
    {"TV", 798}, {"TW", 158}, {"TZ", 834}, {"UA", 804}, {"UG", 800}, {"UM", 581}, {"US", 840}, {"UY", 858},
    {"UZ", 860}, {"VA", 336}, {"VC", 670}, {"VE", 862}, {"VG", 92},  {"VI", 850}, {"VN", 704}, {"VU", 548},
    {"WF", 876}, {"WS", 882}, {"YE", 887}, {"YT", 175}, {"ZA", 710}, {"ZM", 894}, {"ZW", 716},
};

int iso_numeric(const std::string& a2) {
  for (const IsoCode& c : kIsoCodes)
    if (a2 == c.a2) return c.numeric;
  return 0;
}

// China's provincial regions in the order of the capital-city table
// (region 1 Beijing ... 34 Hong Kong), as the chart's state codes.
const char* const kChinaRegions[] = {"BJ", "HL", "JL", "LN", "NM", "SX", "TJ", "HE", "SN", "HA", "SD", "HB",
                                     "SC", "GZ", "YN", "XZ", "QH", "XJ", "GS", "NX", "JX", "AH", "HN", "FJ",
                                     "ZJ", "JS", "SH", "HI", "GX", "GD", "TW", "CQ", "MO", "HK"};

using Ring = std::vector<tag_mappoint>;

float wrap_lon(double lon) {
  if (lon > 180.0) lon -= 360.0;
  if (lon < -180.0) lon += 360.0;
  return static_cast<float>(lon);
}

// Drops vertices nearer than tol degrees to the last kept one. Rings keep
// their closing point; a ring that would fall below four points keeps four
// of its own, evenly spread, so small islands stay visible.
Ring thin(const Ring& in, double tol, bool closed) {
  if (in.size() <= 4 || tol <= 0) return in;
  Ring out{in.front()};
  for (size_t i = 1; i + 1 < in.size(); ++i) {
    const double dx = in[i].x - out.back().x, dy = in[i].y - out.back().y;
    if (dx * dx + dy * dy >= tol * tol) out.push_back(in[i]);
  }
  out.push_back(in.back());
  if (closed && out.size() < 4) {
    out.clear();
    for (int k = 0; k < 3; ++k) out.push_back(in[k * (in.size() - 1) / 3]);
    out.push_back(in.front());
  }
  return out;
}

// Extent of a ring, the larger of its width and height in degrees.
double extent(const Ring& r) {
  float x0 = r[0].x, x1 = r[0].x, y0 = r[0].y, y1 = r[0].y;
  for (const auto& p : r) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return std::max(x1 - x0, y1 - y0);
}

// Whether a shapefile ring is a hole of its polygon: outer rings run
// clockwise, holes counter-clockwise (positive signed area, x east, y north).
bool is_hole(const Ring& r) {
  double twice_area = 0;
  for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++)
    twice_area += double(r[j].x) * r[i].y - double(r[i].x) * r[j].y;
  return twice_area > 0;
}

// Thinned rings of a polygon set without the islets smaller than min_extent
// degrees (thousands of them along some coasts); the largest ring always stays.
std::vector<Ring> prepare(const std::vector<Ring>& rings, double tol, double min_extent) {
  std::vector<Ring> out;
  size_t largest = 0;
  for (size_t i = 0; i < rings.size(); ++i)
    if (rings[i].size() > rings[largest].size()) largest = i;
  for (size_t i = 0; i < rings.size(); ++i) {
    if (i != largest && extent(rings[i]) < min_extent) continue;
    Ring t = thin(rings[i], tol, true);
    if (t.size() >= 4) out.push_back(std::move(t));
  }
  return out;
}

tag_mapline make_line(Ring pts, int kind, int closed, int country, int region) {
  tag_mapline l;
  l.kind = kind;
  l.closed = closed;
  l.colour = 0xFF000000;
  l.width = 1;
  l.pattern = 0xffff;
  l.country = country;
  l.region = region;
  l.points = std::move(pts);
  l.npoints = static_cast<int>(l.points.size());
  return l;
}

// Every part of every shape of a shapefile, unwrapped.
bool read_shape_parts(const std::string& path, std::vector<Ring>& parts) {
  SHPHandle shp = SHPOpen(path.c_str(), "rb");
  if (!shp) {
    std::fprintf(stderr, "make_basemap: cannot open %s\n", path.c_str());
    return false;
  }
  int count = 0, type = 0;
  SHPGetInfo(shp, &count, &type, nullptr, nullptr);
  for (int i = 0; i < count; ++i) {
    SHPObject* s = SHPReadObject(shp, i);
    if (!s) {
      std::fprintf(stderr, "make_basemap: damaged shape %d in %s\n", i, path.c_str());
      SHPClose(shp);
      return false;
    }
    const int nparts = s->nParts > 0 ? s->nParts : 1;
    for (int j = 0; j < nparts && s->nVertices > 0; ++j) {
      const int first = s->nParts > 0 ? s->panPartStart[j] : 0;
      const int last = j + 1 < s->nParts ? s->panPartStart[j + 1] - 1 : s->nVertices - 1;
      if (first < 0 || last >= s->nVertices || last < first) continue;
      Ring r;
      for (int k = first; k <= last; ++k)
        r.push_back({wrap_lon(s->padfX[k]), static_cast<float>(s->padfY[k]), 0.0f});
      parts.push_back(std::move(r));
    }
    SHPDestroyObject(s);
  }
  SHPClose(shp);
  return true;
}

// A ring that runs once round the globe (Antarctica) is open along the pole
// in the chart; it is closed here by a run of points along the pole in the
// other direction, so the clipper sees it cross the clip meridian twice.
void close_around_pole(Ring& r) {
  if (r.size() < 3) return;
  double turn = 0, lat = 0;
  for (size_t i = 1; i < r.size(); ++i) {
    double dx = double(r[i].x) - r[i - 1].x;
    if (dx > 180) dx -= 360;
    if (dx < -180) dx += 360;
    turn += dx;
    lat += r[i].y;
  }
  if (std::fabs(turn) < 300) return;
  const float pole = lat < 0 ? -90.0f : 90.0f;
  const double dir = turn > 0 ? 1 : -1;
  const double start = r.back().x;
  for (int k = 0; k <= 36; ++k) r.push_back({wrap_lon(start - dir * 10.0 * k), pole, 0});
}

// Polygons of one chart entry (XX for a country, XXYY for a state). The
// coordinates are 16-bit steps above a minimum, min + value / scale; a
// longitude of 65535 starts a new ring.
class Chart {
 public:
  bool open(const std::string& path) {
    if (nc_open(path.c_str(), NC_NOWRITE, &nc_) != NC_NOERR) {
      std::fprintf(stderr, "make_basemap: cannot open %s\n", path.c_str());
      return false;
    }
    return true;
  }
  ~Chart() {
    if (nc_ >= 0) nc_close(nc_);
  }
  bool has(const std::string& key) const {
    int id;
    return nc_inq_varid(nc_, (key + "_lon").c_str(), &id) == NC_NOERR;
  }
  bool rings(const std::string& key, std::vector<Ring>& out) const {
    std::vector<unsigned short> lon, lat;
    double lon_min, lon_scale, lat_min, lat_scale;
    if (!axis(key + "_lon", lon, lon_min, lon_scale) || !axis(key + "_lat", lat, lat_min, lat_scale) ||
        lon.size() != lat.size())
      return false;
    Ring r;
    auto flush = [&] {
      close_around_pole(r);
      if (r.size() >= 3) {
        if (r.front().x != r.back().x || r.front().y != r.back().y) r.push_back(r.front());
        out.push_back(std::move(r));
      }
      r.clear();
    };
    for (size_t i = 0; i < lon.size(); ++i) {
      if (lon[i] == 65535) {
        flush();
        continue;
      }
      r.push_back(
          {wrap_lon(lon_min + lon[i] / lon_scale), static_cast<float>(lat_min + lat[i] / lat_scale), 0});
    }
    flush();
    return true;
  }

 private:
  bool axis(const std::string& name, std::vector<unsigned short>& v, double& min, double& scale) const {
    int id, dim;
    size_t n;
    if (nc_inq_varid(nc_, name.c_str(), &id) != NC_NOERR || nc_inq_vardimid(nc_, id, &dim) != NC_NOERR ||
        nc_inq_dimlen(nc_, dim, &n) != NC_NOERR)
      return false;
    if (nc_get_att_double(nc_, id, "min", &min) != NC_NOERR ||
        nc_get_att_double(nc_, id, "scale", &scale) != NC_NOERR || !(scale > 0))
      return false;
    v.resize(n);
    return nc_get_var_ushort(nc_, id, v.data()) == NC_NOERR;
  }
  int nc_ = -1;
};

// Even-odd point-in-polygon test over all rings of a country.
bool inside(const std::vector<Ring>& rings, float x, float y) {
  bool in = false;
  for (const Ring& r : rings)
    for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
      if ((r[i].y > y) != (r[j].y > y) && x < (r[j].x - r[i].x) * (y - r[i].y) / (r[j].y - r[i].y) + r[i].x)
        in = !in;
    }
  return in;
}

bool write_map(const std::string& path, tavrix_map& map) {
  map.description.assign(kMapDescription, 8);
  if (write_map_bin(path.c_str(), map) != 0) return false;
  size_t points = 0;
  for (const auto& l : map.geo_lines) points += l.points.size();
  std::printf("make_basemap: %s: %zu lines, %zu points\n", path.c_str(), map.geo_lines.size(), points);
  return true;
}

// The chart's state codes per country, in the order of its state list.
std::map<std::string, std::vector<std::string>> read_state_list(const std::string& path) {
  std::map<std::string, std::vector<std::string>> states;
  std::ifstream f(path);
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream is(line);
    std::string country, state;
    if (is >> country >> state) states[country].push_back(state);
  }
  return states;
}

}  // namespace

int main(int argc, char** argv) {
  std::string ne = "/usr/share/magics/50m", dcw = "/usr/share/gmt-dcw/dcw-gmt.nc",
              states_txt = "/usr/share/gmt-dcw/dcw-states.txt", out;
  bool placeholder_terrain = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--ne" && i + 1 < argc)
      ne = argv[++i];
    else if (a == "--dcw" && i + 1 < argc)
      dcw = argv[++i];
    else if (a == "--states" && i + 1 < argc)
      states_txt = argv[++i];
    else if (a == "--placeholder-terrain")
      placeholder_terrain = true;
    else if (out.empty() && a[0] != '-')
      out = a;
    else {
      std::fprintf(stderr,
                   "usage: make_basemap [--ne DIR] [--dcw FILE] [--states FILE] "
                   "[--placeholder-terrain] OUTDIR\n");
      return 2;
    }
  }
  if (out.empty()) {
    std::fputs("usage: make_basemap [--ne DIR] [--dcw FILE] [--states FILE] [--placeholder-terrain] OUTDIR\n",
               stderr);
    return 2;
  }
  // Natural Earth file names carry the resolution of their folder (50m, ...).
  std::string res = ne;
  while (!res.empty() && res.back() == '/') res.pop_back();
  res = res.substr(res.rfind('/') + 1);
  const std::string prefix = ne + "/ne_" + res + "_";

  if (placeholder_terrain) {
    // Used only where no elevation data could be read: a flat sea-level
    // grid, so the terrain option draws a uniform image and says nothing false.
    tavrix_terrain_map t;
    t.ncols = 145;
    t.nrows = 73;
    t.xllcorner = -180.0f;
    t.yllcorner = -90.0f;
    t.cellsize = 2.5f;
    t.NODATA_value = -9999.0f;
    t.data = allocate_array<float>(145 * 73, true).release();
    if (write_terrain_bin((out + "/terrain.dll").c_str(), t) != 0) return 1;
    std::printf("make_basemap: %s/terrain.dll: flat placeholder\n", out.c_str());
    return 0;
  }

  std::vector<Ring> land;
  if (!read_shape_parts(prefix + "land.shp", land)) return 1;
  tavrix_map main_map;
  for (Ring& r : land) {
    float north = -90;
    for (const auto& p : r) north = std::max(north, p.y);
    const int country = north < -60.0f ? 7 : 0;
    // The map fills every closed main-map line with the land colour, each
    // ring on its own; a hole (the Caspian Sea, the Great Lakes) would be
    // filled too. Holes run counter-clockwise in a shapefile.
    const int closed = is_hole(r) ? 0 : 1;
    main_map.geo_lines.push_back(make_line(std::move(r), 1, closed, country, 0));
  }
  if (!write_map(out + "/map1.dll", main_map)) return 1;

  Chart chart;
  if (!chart.open(dcw)) return 1;
  const auto states = read_state_list(states_txt);

  tavrix_map borders;
  for (const IsoCode& c : kIsoCodes) {
    std::vector<Ring> rings;
    if (!chart.has(c.a2) || !chart.rings(c.a2, rings)) continue;
    for (Ring& r : prepare(rings, 0.05, 0.1))
      borders.geo_lines.push_back(make_line(std::move(r), 3, 1, c.numeric, 0));
  }
  if (!write_map(out + "/worldborder.dll", borders)) return 1;

  std::vector<Ring> rivers;
  if (!read_shape_parts(prefix + "rivers_lake_centerlines.shp", rivers)) return 1;

  for (const auto& [a2, codes] : states) {
    const int numeric = iso_numeric(a2);
    if (!numeric) continue;
    std::vector<std::string> order = codes;
    if (a2 == "CN") order.assign(std::begin(kChinaRegions), std::end(kChinaRegions));
    tavrix_map country;
    std::vector<Ring> outline;
    if (!chart.rings(a2, outline)) continue;
    outline = prepare(outline, 0.02, 0.05);
    for (const Ring& r : outline) country.geo_lines.push_back(make_line(r, 3, 1, numeric, 0));
    // Region numbers stop at 89: the map keeps lists for regions 0 to 89.
    for (size_t k = 0; k < order.size() && k < 89; ++k) {
      std::vector<Ring> rings;
      if (!chart.has(a2 + order[k]) || !chart.rings(a2 + order[k], rings)) {
        std::fprintf(stderr, "make_basemap: no outline for %s%s\n", a2.c_str(), order[k].c_str());
        continue;
      }
      for (Ring& r : prepare(rings, 0.02, 0.05))
        country.geo_lines.push_back(make_line(std::move(r), 4, 1, numeric, static_cast<int>(k + 1)));
    }
    for (const Ring& r : rivers) {
      const tag_mappoint& mid = r[r.size() / 2];
      if (inside(outline, mid.x, mid.y)) country.geo_lines.push_back(make_line(r, 2, 0, numeric, 0));
    }
    char name[32];
    std::snprintf(name, sizeof name, "/map3_%03d.dll", numeric);
    if (!write_map(out + name, country)) return 1;
  }
  return 0;
}
