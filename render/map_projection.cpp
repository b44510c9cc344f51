#include "render/map_projection.h"

#include <proj.h>

#include <cmath>
#include <cstdio>
#include <istream>
#include <locale>
#include <ostream>
#include <vector>

tavrixproj_param proj_param = {0, 110.0f, 30.0f, 120};
int hMP = -1;

void tavrixproj_param::init() {
  ProjectionType = 0;
  ProjectionCenterLon = 110.0f;
  ProjectionCenterLat = 30.0f;
  ScaleRuler = 120;
}

bool tavrixproj_param::operator==(const tavrixproj_param& o) const {
  return ProjectionType == o.ProjectionType && ProjectionCenterLon == o.ProjectionCenterLon &&
         ProjectionCenterLat == o.ProjectionCenterLat && ScaleRuler == o.ScaleRuler;
}

std::ostream& operator<<(std::ostream& os, const tavrixproj_param& p) {
  const std::locale old = os.imbue(std::locale::classic());
  os << "ProjectionType " << p.ProjectionType << '\n'
     << "ProjectionCenterLon " << p.ProjectionCenterLon << '\n'
     << "ProjectionCenterLat " << p.ProjectionCenterLat << '\n'
     << "ScaleRuler " << p.ScaleRuler << '\n';
  os.imbue(old);
  return os;
}

std::istream& operator>>(std::istream& is, tavrixproj_param& p) {
  const std::locale old = is.imbue(std::locale::classic());
  tavrixproj_param r = p;
  std::string keyword;
  is >> keyword >> r.ProjectionType >> keyword >> r.ProjectionCenterLon >> keyword >> r.ProjectionCenterLat >>
      keyword >> r.ScaleRuler;
  is.imbue(old);
  // A block the view cannot use would stop the program later (no projection
  // handle, or a zero scale); start from the defaults instead.
  const bool usable = !is.fail() && r.ProjectionType >= 0 && r.ProjectionType <= 7 &&
                      std::isfinite(r.ProjectionCenterLon) && r.ProjectionCenterLon >= -180.0f &&
                      r.ProjectionCenterLon <= 180.0f && std::isfinite(r.ProjectionCenterLat) &&
                      r.ProjectionCenterLat >= -90.0f && r.ProjectionCenterLat <= 90.0f && r.ScaleRuler > 0;
  if (usable)
    p = r;
  else
    p.init();
  return is;
}

const tag_map_country mMapCountries[kMapCountryCount] = {
    {0, "AL", "ALL", "", L"World", {2, 0.0f, 20.0f, 50}, 0},
    {12, "DZ", "DZA", "", L"Algeria", {1, -5.0f, 30.0f, 240}, 49},
    {10, "AQ", "ATA", "", L"Antarctica", {4, 0.0f, -90.0f, 200}, 0},
    {32, "AR", "ARG", "", L"Argentina", {1, -60.0f, -36.0f, 160}, 25},
    {36, "AU", "AUS", "", L"Australia", {1, 135.0f, -25.0f, 150}, 12},
    {40, "AT", "AUT", "", L"Austria", {1, 14.0f, 50.0f, 640}, 10},
    {48, "BH", "BHR", "", L"Bahrain", {1, 50.0f, 26.0f, 1600}, 6},
    {56, "BE", "BEL", "", L"Belgium", {1, 5.0f, 50.7f, 640}, 12},
    {76, "BR", "BRA", "", L"Brazil", {1, -60.0f, -20.0f, 140}, 28},
    {100, "BG", "BGR", "", L"Bulgaria", {1, 26.0f, 42.0f, 460}, 29},
    {124, "CA", "CAN", "", L"Canada", {1, -100.0f, 63.0f, 160}, 14},
    {152, "CL", "CHL", "", L"Chile", {1, -60.0f, -35.0f, 160}, 14},
    {156, "CN", "CHN", "", L"China", {1, 110.0f, 36.0f, 150}, 33},
    {170, "CO", "COL", "", L"Colombia", {1, -70.0f, 0.0f, 240}, 33},
    {188, "CR", "CRI", "", L"Costa Rica", {1, -85.0f, 10.0f, 540}, 8},
    {191, "HR", "HRV", "", L"Croatia", {1, 15.0f, 45.0f, 680}, 22},
    {196, "CY", "CYP", "", L"Cyprus", {1, 30.0f, 35.0f, 640}, 7},
    {203, "CZ", "CZE", "", L"Czech Republic", {1, 15.0f, 50.0f, 640}, 15},
    {208, "DK", "DNK", "", L"Denmark", {1, 10.0f, 55.0f, 640}, 15},
    {818, "EG", "EGY", "", L"Egypt", {1, 25.0f, 26.0f, 240}, 27},
    {233, "EE", "EST", "", L"Estonia", {1, 26.0f, 60.0f, 640}, 17},
    {246, "FI", "FIN", "", L"Finland", {1, 30.0f, 65.0f, 480}, 6},
    {250, "FR", "FRA", "", L"France", {1, 5.0f, 45.0f, 400}, 23},
    {276, "DE", "DEU", "", L"Germany", {1, 10.0f, 50.0f, 400}, 33},
    {300, "GR", "GRC", "", L"Greece", {1, 23.0f, 39.0f, 480}, 15},
    {348, "HU", "HUN", "", L"Hungary", {1, 20.0f, 48.0f, 480}, 21},
    {352, "IS", "ISL", "", L"Iceland", {1, -20.0f, 65.0f, 360}, 9},
    {356, "IN", "IND", "", L"India", {2, 78.0f, 23.0f, 240}, 36},
    {360, "ID", "IDN", "", L"Indonesia", {2, 120.0f, 0.0f, 220}, 34},
    {368, "IQ", "IRQ", "", L"Iraq", {1, 45.0f, 30.0f, 240}, 19},
    {372, "IE", "IRL", "", L"Ireland", {1, 0.0f, 55.0f, 480}, 27},
    {376, "IL", "ISR", "", L"Israel", {1, 34.0f, 32.0f, 640}, 8},
    {380, "IT", "ITA", "", L"Italy", {1, 12.0f, 42.0f, 320}, 21},
    {392, "JP", "JPN", "", L"Japan", {1, 140.0f, 36.0f, 360}, 48},
    {400, "JO", "JOR", "", L"Jordan", {1, 35.0f, 30.0f, 240}, 0},
    {408, "KP", "PRK", "", L"Korea, Democratic People's Republic of", {1, 127.0f, 36.0f, 540}, 15},
    {410, "KR", "KOR", "", L"Korea, Republic of", {1, 127.0f, 36.0f, 540}, 17},
    {414, "KW", "KWT", "", L"Kuwait", {1, 47.0f, 29.0f, 640}, 6},
    {428, "LV", "LVA", "", L"Latvia", {1, 25.0f, 57.0f, 480}, 6},
    {422, "LB", "LBN", "", L"Lebanon", {1, 36.0f, 34.0f, 480}, 7},
    {438, "LI", "LIE", "", L"Liechtenstein", {1, 10.0f, 47.0f, 950}, 12},
    {440, "LT", "LTU", "", L"Lithuania", {1, 23.0f, 55.0f, 480}, 11},
    {442, "LU", "LUX", "", L"Luxembourg", {1, 7.0f, 50.0f, 850}, 4},
    {458, "MY", "MYS", "", L"Malaysia", {2, 106.0f, 0.0f, 220}, 14},
    {470, "MT", "MLT", "", L"Malta", {1, 15.0f, 36.0f, 960}, 0},
    {478, "MR", "MRT", "", L"Mauritania", {1, -12.0f, 22.0f, 240}, 14},
    {484, "MX", "MEX", "", L"Mexico", {1, -100.0f, 20.0f, 240}, 33},
    {496, "MN", "MNG", "", L"Mongolia", {1, 100.0f, 48.0f, 240}, 22},
    {504, "MA", "MAR", "", L"Morocco", {1, -5.0f, 30.0f, 240}, 16},
    {528, "NL", "NLD", "", L"Netherlands", {1, 5.0f, 52.0f, 500}, 15},
    {554, "NZ", "NZL", "", L"New Zealand", {1, 170.0f, -45.0f, 320}, 17},
    {578, "NO", "NOR", "", L"Norway", {1, 10.0f, 65.0f, 240}, 20},
    {512, "OM", "OMN", "", L"Oman", {1, 56.0f, 20.0f, 640}, 9},
    {604, "PE", "PER", "", L"Peru", {1, -75.0f, -10.0f, 240}, 26},
    {608, "PH", "PHL", "", L"Philippines", {2, 122.0f, 11.0f, 240}, 83},
    {616, "PL", "POL", "", L"Poland", {1, 15.0f, 50.0f, 250}, 17},
    {620, "PT", "PRT", "", L"Portugal", {1, -5.0f, 40.0f, 420}, 21},
    {634, "QA", "QAT", "", L"Qatar", {1, 45.0f, 25.0f, 480}, 10},
    {642, "RO", "ROU", "", L"Romania", {1, 30.0f, 48.0f, 320}, 42},
    {643, "RU", "RUS", "", L"Russia Federation", {1, 80.0f, 63.0f, 120}, 90},
    {682, "SA", "SAU", "", L"Saudi Arabia", {1, 45.0f, 25.0f, 240}, 14},
    {688, "RS", "SRB", "", L"Serbia", {1, 20.0f, 44.0f, 320}, 19},
    {702, "SG", "SGP", "", L"Singapore", {2, 120.0f, 0.0f, 220}, 0},
    {703, "SK", "SVK", "", L"Slovakia", {1, 20.0f, 48.0f, 320}, 9},
    {705, "SI", "SVN", "", L"Slovenia", {1, 15.0f, 48.0f, 480}, 13},
    {710, "ZA", "ZAF", "", L"South Africa", {1, 20.0f, -27.0f, 280}, 11},
    {724, "ES", "ESP", "", L"Spain", {1, -5.0f, 40.0f, 320}, 19},
    {752, "SE", "SWE", "", L"Sweden", {1, 15.0f, 63.0f, 240}, 22},
    {756, "CH", "CHE", "", L"Switzerland", {1, 5.0f, 45.0f, 500}, 27},
    {764, "TH", "THA", "", L"Thailand", {1, 104.0f, 12.0f, 320}, 79},
    {780, "TT", "TTO", "", L"Trinidad and Tobago", {1, -65.0f, 5.0f, 240}, 15},
    {792, "TR", "TUR", "", L"Turkey", {1, 35.0f, 40.0f, 320}, 82},
    {804, "UA", "UKR", "", L"Ukraine", {1, 30.0f, 48.0f, 320}, 28},
    {826, "GB", "GBR", "", L"United Kingdom", {1, 0.0f, 55.0f, 360}, 5},
    {840, "US", "USA", "", L"United States", {1, -95.0f, 40.0f, 160}, 52},
    {858, "UY", "URY", "", L"Uruguay", {1, -60.0f, -35.0f, 240}, 20},
    {862, "VE", "VEN", "", L"Venezuela", {1, -65.0f, 5.0f, 240}, 25},
    {704, "VN", "VNM", "", L"Viet Nam", {1, 107.0f, 15.0f, 320}, 9},
    {887, "YE", "YEM", "", L"Yemen", {1, 48.0f, 15.0f, 240}, 22},
};

void set_map_projection(int country_code) {
  for (const tag_map_country& row : mMapCountries) {
    if (row.code == country_code) {
      proj_param = row.proj;
      return;
    }
  }
  proj_param = mMapCountries[0].proj;
}

namespace {

tag_proj_handle pmp[kMaxProjections] = {};
int num_proj = 0;

// The forward formulas of the seven projections on the WGS84 ellipsoid in
// kilometres (Snyder, Map Projections: A Working Manual, USGS 1987; the
// ellipsoidal orthographic after IOGP Guidance Note 7-2, 3.2.2.5), each
// written as X = a(lat) * s(lon) + b(lat), Y = c(lat) - d(lat) * t(lon),
// so that a lattice needs one evaluation per row and per column.
struct tag_forward_form {
  int type = 0;
  double lon0 = 0;  // degrees
  double n = 1;     // cone constant (Lambert), else 1
  double k = 0;     // Lambert a*F; stereographic a*m_c/t_c; cylindrical x per radian
  double rho0 = 0;  // Lambert: radius of the origin latitude
  double sinph0 = 0, cosph0 = 1, nu0 = 1;  // orthographic centre
};
tag_forward_form forms[kMaxProjections];

constexpr double kA = 6378.137;                  // WGS84 semi-major axis, km
constexpr double kF = 1.0 / 298.257223563;       // WGS84 flattening
constexpr double kE2 = kF * (2.0 - kF);          // eccentricity squared
const double kE = std::sqrt(kE2);
constexpr double kHalfPi = 1.5707963267948966;

// Snyder (15-9): t of latitude phi.
double tsfn(double phi) {
  const double s = std::sin(phi);
  return std::tan(0.5 * (kHalfPi - phi)) / std::pow((1.0 - kE * s) / (1.0 + kE * s), 0.5 * kE);
}
// Snyder (14-15): m of latitude phi.
double msfn(double phi) {
  const double s = std::sin(phi);
  return std::cos(phi) / std::sqrt(1.0 - kE2 * s * s);
}
// Snyder (3-12): q of latitude phi.
double qsfn(double phi) {
  const double s = std::sin(phi);
  return (1.0 - kE2) * (s / (1.0 - kE2 * s * s) - 0.5 / kE * std::log((1.0 - kE * s) / (1.0 + kE * s)));
}

tag_forward_form make_form(int type, double lon0, double lat0) {
  tag_forward_form f;
  f.type = type;
  f.lon0 = lon0;
  const double p0 = lat0 * 0.017453292519943295;
  switch (type) {
    case PROJ_LAMBERT: {
      // Standard parallels 30N and 60N, origin at lat0 (Snyder 15-8 to 15-10).
      const double p1 = 30.0 * 0.017453292519943295, p2 = 60.0 * 0.017453292519943295;
      f.n = (std::log(msfn(p1)) - std::log(msfn(p2))) / (std::log(tsfn(p1)) - std::log(tsfn(p2)));
      f.k = kA * msfn(p1) / (f.n * std::pow(tsfn(p1), f.n));
      f.rho0 = std::fabs(std::fabs(p0) - kHalfPi) < 1e-10 ? 0.0 : f.k * std::pow(tsfn(p0), f.n);
      break;
    }
    case PROJ_MERCATOR:
      f.k = kA * msfn(p0);  // true at lat0
      break;
    case PROJ_POLAR_NORTH:
    case PROJ_POLAR_SOUTH: {
      // True at lat0 (Snyder 21-33, 21-34); the south aspect mirrored. PROJ
      // takes the true latitude by its size whichever pole the map is about,
      // as polar grids give it with either sign.
      const double pc = std::fabs(p0);
      if (std::fabs(pc - kHalfPi) < 1e-10)
        f.k = 2.0 * kA / std::sqrt(std::pow(1.0 + kE, 1.0 + kE) * std::pow(1.0 - kE, 1.0 - kE));
      else
        f.k = kA * msfn(pc) / tsfn(pc);
      break;
    }
    case PROJ_EQUIDISTANT:
      f.k = kA * std::cos(p0);  // spherical, true at lat0
      break;
    case PROJ_EQUAL_AREA:
      f.k = kA;  // true at the equator
      break;
    case PROJ_ORTHOGRAPHIC:
      f.sinph0 = std::sin(p0);
      f.cosph0 = std::cos(p0);
      f.nu0 = 1.0 / std::sqrt(1.0 - kE2 * f.sinph0 * f.sinph0);
      break;
    default:
      f.type = 0;
  }
  return f;
}

// The longitude part: s and t of a longitude; false when it has none.
bool column_part(const tag_forward_form& f, float lon, double* s, double* t) {
  if (!std::isfinite(lon)) return false;
  // The same wrap and hold at the edges as project_world2image.
  double d = double(lon) - f.lon0;
  if (d > 180.0 + 1e-9) d -= 360.0 * std::ceil((d - 180.0) / 360.0);
  if (d < -180.0 - 1e-9) d += 360.0 * std::ceil((-180.0 - d) / 360.0);
  constexpr double kEdge = 180.0 - 1e-7;
  if (d > kEdge) d = kEdge;
  if (d < -kEdge) d = -kEdge;
  const double lam = d * 0.017453292519943295;
  switch (f.type) {
    case PROJ_MERCATOR:
    case PROJ_EQUIDISTANT:
    case PROJ_EQUAL_AREA:
      *s = f.k * lam;
      *t = 0;
      return true;
    default:
      *s = std::sin(f.n * lam);
      *t = std::cos(f.n * lam);
      return true;
  }
}

// The latitude part: a, b, c, d of a latitude (and the two terms of the
// orthographic's visibility test in b and vis); false when it has none.
struct tag_row_part {
  double a = 0, c = 0, d = 0;
  double vis_t = 0, vis_0 = 0;  // orthographic: visible when vis_t * t + vis_0 >= -1e-10
};
bool row_part(const tag_forward_form& f, float lat, tag_row_part* r) {
  if (!std::isfinite(lat) || std::fabs(lat) > 90.0f) return false;
  const double phi = lat * 0.017453292519943295;
  switch (f.type) {
    case PROJ_LAMBERT: {
      double rho = 0;
      if (std::fabs(std::fabs(phi) - kHalfPi) < 1e-10) {
        if (phi * f.n <= 0) return false;
      } else {
        rho = f.k * std::pow(tsfn(phi), f.n);
      }
      r->a = rho, r->c = f.rho0, r->d = rho;
      return true;
    }
    case PROJ_MERCATOR:
      // The older Mercator gave up at the poles; the point is at infinity.
      if (!(std::fabs(lat) < 90.0f)) return false;
      r->a = 1, r->c = -f.k * std::log(tsfn(phi)), r->d = 0;
      return true;
    case PROJ_POLAR_NORTH:
    case PROJ_POLAR_SOUTH: {
      const double p = f.type == PROJ_POLAR_NORTH ? phi : -phi;
      if (std::fabs(p + kHalfPi) < 1e-15) return false;  // the other pole
      const double rho = f.k * tsfn(p);
      r->a = rho, r->c = 0, r->d = f.type == PROJ_POLAR_NORTH ? rho : -rho;
      return true;
    }
    case PROJ_EQUIDISTANT:
      r->a = 1, r->c = kA * phi, r->d = 0;
      return true;
    case PROJ_EQUAL_AREA:
      r->a = 1, r->c = 0.5 * kA * qsfn(phi), r->d = 0;
      return true;
    case PROJ_ORTHOGRAPHIC: {
      const double sp = std::sin(phi), cp = std::cos(phi);
      const double nu = 1.0 / std::sqrt(1.0 - kE2 * sp * sp);
      r->a = kA * nu * cp;
      r->c = kA * (nu * sp * f.cosph0 + kE2 * (f.nu0 * f.sinph0 - nu * sp) * f.cosph0);
      r->d = kA * nu * cp * f.sinph0;
      r->vis_t = cp * f.cosph0;
      r->vis_0 = sp * f.sinph0;
      return true;
    }
    default:
      return false;
  }
}

// One node from its two parts; false when it cannot be shown.
inline bool node(const tag_forward_form& f, const tag_row_part& r, double s, double t, double* X, double* Y) {
  if (f.type == PROJ_ORTHOGRAPHIC && r.vis_t * t + r.vis_0 < -1e-10) return false;  // far side
  *X = r.a * s;
  *Y = r.c - r.d * t;
  return true;
}

// One context for the cache, with the library's own log silenced: failures
// are reported through our return values.
PJ_CONTEXT* proj_ctx() {
  static PJ_CONTEXT* ctx = [] {
    PJ_CONTEXT* c = proj_context_create();
    proj_log_level(c, PJ_LOG_NONE);
    return c;
  }();
  return ctx;
}

PJ* slot_pj(int handle) {
  if (handle < 0 || handle >= kMaxProjections) return nullptr;
  if (pmp[handle].refcount <= 0) return nullptr;
  return static_cast<PJ*>(pmp[handle].pj);
}

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

}  // namespace

std::string projection_text(int type, float lon0, float lat0) {
  static const char* const texts[] = {
      "+proj=lcc +ellps=WGS84 +lon_0=%f +lat_0=%f +lat_1=30n +lat_2=60n +units=km",
      "+proj=merc +ellps=WGS84 +lon_0=%f +lat_ts=%f  +units=km",
      "+proj=stere +ellps=WGS84 +lon_0=%f +lat_0=90n +lat_ts=%f +units=km",
      "+proj=stere +ellps=WGS84 +lon_0=%f +lat_0=90s +lat_ts=%f +units=km",
      "+proj=eqc +ellps=WGS84 +lon_0=%f +lat_ts=%f +units=km",
      "+proj=cea +ellps=WGS84 +lon_0=%f +lat_0=%f +units=km",
      "+proj=ortho +ellps=WGS84 +lon_0=%f +lat_0=%f +units=km",
  };
  if (type < 1 || type > 7) return {};
  // The numbers must read back with a decimal point, whatever LC_NUMERIC
  // says; format the two values by hand in the classic locale.
  char lon[64], lat[64];
  std::snprintf(lon, sizeof lon, "%f", static_cast<double>(lon0));
  std::snprintf(lat, sizeof lat, "%f", static_cast<double>(lat0));
  for (char* s : {lon, lat})
    for (char* q = s; *q; ++q)
      if (*q == ',') *q = '.';
  std::string text = texts[type - 1];
  for (const char* v : {lon, lat}) {
    const size_t at = text.find("%f");
    text.replace(at, 2, v);
  }
  return text;
}

namespace {
// The meridian a map is centred on, as its lines come to it: they are cut
// at the meridian opposite the centre and run from there round to it again
// (clip_lon_for), 0 to 360 degrees for a centre of 180 degrees, east or
// west. A projection about -180 would put both ends of that range on its
// eastern edge, so the map is made about 180, the same meridian.
float map_centre_lon(float lon0) {
  return lon0 == -180.0f ? 180.0f : lon0;
}
}  // namespace

int GetMP(int type, int x0, int y0, float lon0, float lat0, float scale) {
  if (num_proj > kMaxProjections) return -1;
  for (int i = 0; i < kMaxProjections; ++i) {
    tag_proj_handle& s = pmp[i];
    if (s.pj && s.type == type && s.lon0 == lon0 && s.lat0 == lat0) {
      ++s.refcount;
      return i;
    }
  }
  int free_slot = -1;
  for (int i = 0; i < kMaxProjections; ++i) {
    if (!pmp[i].pj) {
      free_slot = i;
      break;
    }
  }
  if (free_slot < 0) return -1;
  const std::string text = projection_text(type, map_centre_lon(lon0), lat0);
  if (text.empty()) {
    std::fputs("Invalid projection type.\n", stderr);
    return -1;
  }
  // PROJ takes a latitude of true scale only short of the poles, where a
  // cylinder has width; the equidistant one lets 90 through by a rounding
  // of its cosine and makes a map of no width, every line on its centre.
  if (type == PROJ_EQUIDISTANT && !(std::fabs(lat0) < 90.0f)) return -1;
  PJ* pj = proj_create(proj_ctx(), text.c_str());
  if (!pj) return -1;
  pmp[free_slot] = tag_proj_handle{1, pj, type, lon0, lat0, scale, x0, y0};
  forms[free_slot] = make_form(type, map_centre_lon(lon0), lat0);
  ++num_proj;
  return free_slot;
}

void ReleaseMP(int handle) {
  if (!slot_pj(handle)) return;
  tag_proj_handle& s = pmp[handle];
  if (--s.refcount > 0) return;
  proj_destroy(static_cast<PJ*>(s.pj));
  s = tag_proj_handle{};
  forms[handle] = tag_forward_form{};
  --num_proj;
}

const tag_proj_handle* proj_handle_info(int handle) {
  return slot_pj(handle) ? &pmp[handle] : nullptr;
}

int project_world2image(int handle, float* x, float* y, int scaled, float lon, float lat) {
  PJ* pj = slot_pj(handle);
  if (!pj) return 1;
  const tag_proj_handle& s = pmp[handle];
  // The older Mercator gave up at the poles; keep that, the point is at infinity.
  if (s.type == PROJ_MERCATOR && !(std::fabs(lat) < 90.0f)) return 1;
  // Clipped lines put points exactly on the meridian opposite the centre,
  // each meant for one edge of the map. PROJ wraps a longitude that lies a
  // rounding error beyond that meridian onto the other edge; keep the side
  // the point was given on, as the older library did.
  const double centre = map_centre_lon(s.lon0);
  double d = double(lon) - centre;
  if (d > 180.0 + 1e-9) d -= 360.0 * std::ceil((d - 180.0) / 360.0);
  if (d < -180.0 - 1e-9) d += 360.0 * std::ceil((-180.0 - d) / 360.0);
  constexpr double kEdge = 180.0 - 1e-7;
  if (d > kEdge) d = kEdge;
  if (d < -kEdge) d = -kEdge;
  PJ_COORD c = proj_coord((centre + d) * kDegToRad, lat * kDegToRad, 0, 0);
  proj_errno_reset(pj);
  c = proj_trans(pj, PJ_FWD, c);
  const double X = c.xy.x, Y = c.xy.y;
  if (!std::isfinite(X) || !std::isfinite(Y)) return 1;
  if (scaled) {
    *x = static_cast<float>(X * s.scale + s.x0);
    *y = static_cast<float>(s.y0 - Y * s.scale);
  } else {
    *x = static_cast<float>(X);
    *y = static_cast<float>(Y);
  }
  return 0;
}

int project_image2world(int handle, float* lon, float* lat, int scaled, float x, float y) {
  PJ* pj = slot_pj(handle);
  if (!pj) return 1;
  const tag_proj_handle& s = pmp[handle];
  float X = x, Y = y;
  if (scaled) {
    X = (x - s.x0) / s.scale;
    Y = (s.y0 - y) / s.scale;
  }
  // Points off the map have no place, though the inverse formulas give one:
  // the gap of the Lambert cone behind its pole holds longitudes more than
  // 180 degrees from the centre, which would wrap onto another place.
  const tag_forward_form& f = forms[handle];
  if (s.type == PROJ_LAMBERT && f.n != 0.0) {
    const double sign = f.n < 0 ? -1.0 : 1.0;
    const double u = sign * X, v = sign * (f.rho0 - double(Y));
    // At the apex (the pole) within rounding the angle has no meaning.
    if (std::hypot(u, v) > 1e-2 && std::fabs(std::atan2(u, v)) > std::fabs(f.n) * 3.141592653589793 + 1e-6)
      return 1;
  }
  PJ_COORD c = proj_coord(X, Y, 0, 0);
  proj_errno_reset(pj);
  c = proj_trans(pj, PJ_INV, c);
  double l = c.lp.lam, p = c.lp.phi;
  if (!std::isfinite(l) || !std::isfinite(p)) return 1;
  // Beyond an equidistant map's poles the latitude passes 90 degrees; the
  // poles themselves come back within rounding.
  if (std::fabs(p) > kHalfPi + 1e-6) return 1;
  if (std::fabs(p) > kHalfPi) p = std::copysign(kHalfPi, p);
  *lon = static_cast<float>(l * kRadToDeg);
  *lat = static_cast<float>(p * kRadToDeg);
  return 0;
}

bool cylinder_map_ends(float* west, float* east) {
  const int type = proj_param.ProjectionType;
  if ((type != PROJ_MERCATOR && type != PROJ_EQUIDISTANT && type != PROJ_EQUAL_AREA) || hMP == -1)
    return false;
  // The ends are read from a quarter turn east of the centre, as the ends
  // themselves may both give the same one. A map about 180 W is made about
  // 180 E, the same meridian.
  const float centre = proj_param.ProjectionCenterLon == -180.0f ? 180.0f : proj_param.ProjectionCenterLon;
  float xc = 0, x90 = 0, unused_y;
  if (project_world2image(hMP, &xc, &unused_y, 1, centre, 0.0f) != 0 ||
      project_world2image(hMP, &x90, &unused_y, 1, centre + 90.0f, 0.0f) != 0 || !(x90 > xc))
    return false;
  *west = xc - 2 * (x90 - xc), *east = xc + 2 * (x90 - xc);
  return true;
}

bool beyond_cylinder_map_ends(float x) {
  float west = 0, east = 0;
  return cylinder_map_ends(&west, &east) && (x < west || x > east);
}

namespace {
inline void store(const tag_proj_handle& s, int scaled, double X, double Y, float* x, float* y) {
  if (scaled) {
    *x = static_cast<float>(X * s.scale + s.x0);
    *y = static_cast<float>(s.y0 - Y * s.scale);
  } else {
    *x = static_cast<float>(X);
    *y = static_cast<float>(Y);
  }
}
}  // namespace

std::size_t project_world2image_n(int handle, float* x, float* y, unsigned char* ok, int scaled,
                                  const float* lon, const float* lat, std::size_t n) {
  if (!slot_pj(handle)) {
    for (std::size_t i = 0; i < n; ++i) ok[i] = 0;
    return 0;
  }
  const tag_proj_handle& s = pmp[handle];
  const tag_forward_form& f = forms[handle];
  std::size_t done = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double cs, ct, X, Y;
    tag_row_part r;
    ok[i] = column_part(f, lon[i], &cs, &ct) && row_part(f, lat[i], &r) && node(f, r, cs, ct, &X, &Y) &&
            std::isfinite(X) && std::isfinite(Y);
    if (!ok[i]) continue;
    store(s, scaled, X, Y, x + i, y + i);
    ++done;
  }
  return done;
}

std::size_t project_world2image_lattice(int handle, float* x, float* y, unsigned char* ok, int scaled,
                                        const float* lon, std::size_t nlon, const float* lat, std::size_t nlat) {
  const std::size_t total = nlon * nlat;
  if (!slot_pj(handle)) {
    for (std::size_t i = 0; i < total; ++i) ok[i] = 0;
    return 0;
  }
  const tag_proj_handle& s = pmp[handle];
  const tag_forward_form& f = forms[handle];
  std::vector<double> cs(nlon), ct(nlon);
  std::vector<unsigned char> cok(nlon);
  for (std::size_t i = 0; i < nlon; ++i) cok[i] = column_part(f, lon[i], &cs[i], &ct[i]);
  std::size_t done = 0;
  for (std::size_t j = 0; j < nlat; ++j) {
    tag_row_part r;
    const bool row_ok = row_part(f, lat[j], &r);
    float* xr = x + j * nlon;
    float* yr = y + j * nlon;
    unsigned char* okr = ok + j * nlon;
    for (std::size_t i = 0; i < nlon; ++i) {
      double X, Y;
      okr[i] = row_ok && cok[i] && node(f, r, cs[i], ct[i], &X, &Y) && std::isfinite(X) && std::isfinite(Y);
      if (!okr[i]) continue;
      store(s, scaled, X, Y, xr + i, yr + i);
      ++done;
    }
  }
  return done;
}

int get_projection_type(int code, int kind) {
  static const int awx[] = {0, 1, 2, 3, 5, 6};
  static const int gpf[] = {0, 5, 2, 1, 3, 6};
  if (kind != 101 && kind != 102) {
    std::fputs("Invalid data type.\n", stderr);
    return code;
  }
  if (code < 0 || code > 5) {
    std::fputs(kind == 101 ? "Invalid AWX projection type.\n" : "Invalid GPF projection type.\n", stderr);
    return code;
  }
  return kind == 101 ? awx[code] : gpf[code];
}
