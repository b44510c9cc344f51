#pragma once
// The map projection of the view: its parameter block, the table of countries
// with their default projections, a small cache of projection objects
// addressed by integer handles, and the conversions between geographic and
// projected image coordinates. Everything runs on the GUI thread; the cache,
// hMP and proj_param are process-wide and unlocked.
#include <cstddef>
#include <iosfwd>
#include <string>

enum enum_projection_type {
  PROJ_LAMBERT = 1,
  PROJ_MERCATOR = 2,
  PROJ_POLAR_NORTH = 3,
  PROJ_POLAR_SOUTH = 4,
  PROJ_EQUIDISTANT = 5,
  PROJ_EQUAL_AREA = 6,
  PROJ_ORTHOGRAPHIC = 7,
};

struct tavrixproj_param {
  int ProjectionType;         // enum_projection_type; 0 = not chosen yet
  float ProjectionCenterLon;  // degrees east
  float ProjectionCenterLat;  // degrees north
  // Device pixels that 10 degrees of latitude through the centre take in
  // the initial view.
  int ScaleRuler;

  void init();
  bool operator==(const tavrixproj_param& o) const;
  bool operator!=(const tavrixproj_param& o) const { return !(*this == o); }
  // Every projection needs its geometry clipped again at the new centre.
  bool is_clip_required() const { return true; }
};

// Four keyword lines; numbers in the "C" locale whatever the stream's locale.
std::ostream& operator<<(std::ostream& os, const tavrixproj_param& p);
// Reads the four keyword/value pairs. A failed read leaves the stream failed;
// a block that fails or holds values no view can use (unknown type, centre
// off the globe, ScaleRuler not positive) leaves the defaults in p.
std::istream& operator>>(std::istream& is, tavrixproj_param& p);

extern tavrixproj_param proj_param;

struct tag_map_country {
  int code;    // ISO 3166-1 numeric
  char a2[3];  // ISO 3166-1 alpha-2
  char a3[4];  // ISO 3166-1 alpha-3
  char local_name[128];
  wchar_t name[64];  // English name, shown in the projection dialog
  tavrixproj_param proj;
  int provinces;  // regions the country's region map outlines (at most 90)
};

// Row 0 is the world; lookups scan in table order and take the first match.
constexpr int kMapCountryCount = 79;
extern const tag_map_country mMapCountries[kMapCountryCount];

// Copies the default projection of the country (or of the world when the
// code is not in the table) into proj_param.
void set_map_projection(int country_code);

// One slot of the projection cache.
struct tag_proj_handle {
  int refcount;
  void* pj;  // the projection object; null when the slot is free
  int type;
  float lon0;
  float lat0;   // the second value of the projection text
  float scale;  // image units per kilometre
  int x0, y0;   // image position of the projected origin
};

constexpr int kMaxProjections = 8;

// The base-map projection handle; -1 until the first successful request.
extern int hMP;

// A handle 0..7 shared by requests of the same type and centre, or -1.
int GetMP(int type, int x0, int y0, float lon0, float lat0, float scale);
// Drops one reference; -1 (and any handle not in use) is ignored.
void ReleaseMP(int handle);
// The slot of a handle in use (its type, centre, scale and image origin),
// or null; valid until the handle's last release.
const tag_proj_handle* proj_handle_info(int handle);

// Degrees to image coordinates (scaled) or kilometres (unscaled). 0 on
// success; 1 when the point cannot be projected or the handle is not in use,
// outputs unchanged.
int project_world2image(int handle, float* x, float* y, int scaled, float lon, float lat);
int project_image2world(int handle, float* lon, float* lat, int scaled, float x, float y);

// On a cylindrical map (Mercator, equidistant, equal-area) the longitudes
// wrap round beyond the 360 degrees from the meridian opposite its centre
// on: a pixel past either end has the place of one at the other end, though
// it is off the map. The image x of the two ends of the current map
// (proj_param through hMP); false on the other maps.
bool cylinder_map_ends(float* west, float* east);
// Whether an image x lies past either end of the current cylindrical map.
bool beyond_cylinder_map_ends(float x);

// Forward projection of n points, each as project_world2image projects it
// (to within a millionth of a kilometre), by the projection's own formula
// instead of one library call per point. ok[i] is 1 when point i was
// projected, else 0 with x[i], y[i] unchanged. Returns how many were
// projected (none for a handle not in use).
std::size_t project_world2image_n(int handle, float* x, float* y, unsigned char* ok, int scaled,
                                  const float* lon, const float* lat, std::size_t n);
// The nodes of a lattice, node (i, j) at longitude lon[i] and latitude
// lat[j] landing in x[j * nlon + i], y[j * nlon + i] and ok[j * nlon + i]:
// the formulas split into a longitude and a latitude part, so a node costs
// a few multiplications.
std::size_t project_world2image_lattice(int handle, float* x, float* y, unsigned char* ok, int scaled,
                                        const float* lon, std::size_t nlon, const float* lat, std::size_t nlat);

// Projection code of a satellite file to a projection type; kind is the layer
// kind of the file (101 AWX, 102 GPF).
int get_projection_type(int code, int kind);

// The projection text of a type for a centre, as given to the projection
// library; empty for a type outside 1..7.
std::string projection_text(int type, float lon0, float lat0);
