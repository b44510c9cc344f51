#pragma once
// The base map under every layer: ocean and land, coastlines, world borders,
// the borders, provinces, rivers and counties of one chosen country, terrain,
// the longitude-latitude net with its numbers, a scale bar, capital cities
// and the South China Sea inset. Geometry comes from the base-map files in
// the working directory, is clipped at the clip meridian, projected through
// hMP and replayed from display lists. One instance, map_graph, owned by the
// OpenGL view; GUI thread only, with the GL context current.
#include <cmath>
#include <iosfwd>

#include "render/mgraphic_component.h"
#include "render/mgraphic_image2d.h"
#include "render/mtext_boxes.h"
#include "render/tavrix_map.h"

// The finest interval of the longitude-latitude net, in degrees: a finer net
// holds millions of points and takes many seconds and gigabytes to build.
constexpr float kFinestGridInterval = 0.1f;
inline bool usable_grid_interval(double dlon, double dlat) {
  return std::isfinite(dlon) && static_cast<float>(dlon) >= kFinestGridInterval && std::isfinite(dlat) &&
         static_cast<float>(dlat) >= kFinestGridInterval;
}

struct tagGraphicMapParam {
  unsigned int colours[10];  // not written; nothing draws with them
  int ShowCountry;           // ISO 3166-1 numeric; 0 the world view
  int ShowProvince;          // region of ShowCountry; 0 the whole country
  bool ShowWorldBorder;
  bool ShadeProvince;
  bool ShowCounty;
  bool ShowChinaSouthSea;
  bool ShowTerrain;
  bool ShowLonLatGrid;
  bool DrawInProvince;
  bool ShowCity;
  bool ShowScale;
  float GridLonInterval;  // degrees
  float GridLatInterval;

  void init(int country);
};

// 13 keyword lines, numbers in the "C" locale.
std::ostream& operator<<(std::ostream& os, const tagGraphicMapParam& p);
// Skips each keyword and reads its value; a flag is true only for 1. Grid
// intervals that are not positive finite numbers keep the values p had.
std::istream& operator>>(std::istream& is, tagGraphicMapParam& p);

struct tag_map_city {
  int country;
  int region;
  wchar_t name[32];
  wchar_t name_cn[32];
  float lon, lat;
};
constexpr int kMapCityCount = 185;
extern const tag_map_city mMapCities[kMapCityCount];

// The world-border lists are numbered by this table of ISO numeric codes.
constexpr int kWorldBorderCount = 246;
extern const int mWorldBorderCodes[kWorldBorderCount];

constexpr int kMaxRegions = 90;

class mGraphicMap : public mGraphicComponent {
 public:
  mGraphicMap() : mGraphicMap(156) {}
  explicit mGraphicMap(int country);
  mGraphicMap(const mGraphicMap&) = delete;
  mGraphicMap& operator=(const mGraphicMap&) = delete;
  ~mGraphicMap() override;

  void Draw() override;
  void OnProjChange() override;
  void GenBatchList() override;
  std::string name() override { return "map"; }

  void DrawShadeMap();
  void ApplyMask(bool on);
  // Whether ApplyMask keeps the layers inside a region: DrawInProvince is
  // set and the country map outlines the region shown.
  bool masks_layers() const;
  void DrawTerrain();
  // Steps that are zero, negative or not finite are refused and the
  // previous net kept.
  void SetGridInterval(float dlon, float dlat);
  void SetGeographicRegion(int country);
  // Edge labels of the net for the page layout; the canvas in window pixels.
  void DrawLonLatTicks(float left, float top, float right, float bottom);

  // The file name of a country's region map ("map3") or county map ("map4").
  static std::string region_file(const char* series, int country);
  // The base-map files every country needs, in the working directory.
  static constexpr const char* kMainMapFile = "map1.dll";
  static constexpr const char* kWorldBorderFile = "worldborder.dll";
  static constexpr const char* kTerrainFile = "terrain.dll";

  tavrix_map main_map, world_border, south_sea, country_map, county_map;
  tavrix_terrain_map terrain;
  tagGraphicMapParam param;
  unsigned int colour_table[3][9];

  // The lines' strokes (mgral::newStrokes); 0 when none.
  unsigned int list_main = 0, list_country = 0, list_province = 0, list_county = 0,
               list_river = 0, list_net = 0;
  // The land, kept by the toolkit (mgral::newFill); 0 when none.
  unsigned int land_fill = 0;
  unsigned int world_lists[kWorldBorderCount] = {};  // strokes
  unsigned int region_lists[kMaxRegions] = {};
  unsigned int region_fill_lists[kMaxRegions] = {};
  bool region_built = false, world_built = false, county_built = false;
  mGraphicImage2D* terrain_image = nullptr;  // owned
  int inset_width = -65535, inset_height = -65535;
  // Metres that 120 window pixels cover at the view centre, one significant digit.
  float scale_value = 0;

  // Overlays (drawn from Draw). The texts of one Draw keep clear of one
  // another through `placed` (its own when null): the net numbers give way
  // to the scale bar and to each other.
  void drawLonlatNumber(mTextBoxes* placed = nullptr);
  // The parallels on which the net's longitudes are written. Where the view
  // shows none of those numbers (a regional zoom), each meridian crossing
  // the view is numbered at its lowest point in view instead; so are the
  // parallels, at their right-most point, where none of the six meridians'
  // latitude numbers is in view.
  static constexpr float kLongitudeNumberLats[2] = {0.0f, 60.0f};
  // The net meridian that crosses the latitude of the middle of the view's
  // right edge nearest that edge inside the view: the first of the six that
  // carry the latitudes (300 when none does).
  float latitude_number_meridian() const;
  void draw_scale(bool show, mTextBoxes* placed = nullptr);
  void draw_cities();
  void init_southsea();
  // The lines of `map` cut to the box, projected through `to` (none: the
  // map's own projection).
  void create_southsea(tavrix_map& map, float lon0, float lon1, float lat0, float lat1,
                       const mFrameProjection* to = nullptr);
  void draw_chinasouthsea(int corner);
  // The region that ShowProvince names, or 0 when it names none.
  int shown_province() const;
  // Metres to the scale value (one significant digit) and the count of
  // divisions by ten; exposed for tests of the rounding.
  static double round_scale(double metres, int* divisions);

 private:
  void init(int country);
  void create_batch_list();
  // The country, province and river lines of the country map, each its own strokes.
  void record_country_lists();
  void delete_lists();
  void load_country_maps();
  // Reads the region map of ShowCountry's series into `m`, clipped and
  // projected; false when there is no such file to read.
  bool load_region_map(tavrix_map& m, const char* series);
  void build_world_lists();
  void build_county_list();
  void create_chinaprovince_list();
  void draw_shade_onechinaprovince(int k);
  void init_terrain();
  float clip_lon() const;
  void set_colour(int slot);
  bool loaded_ = false;
  bool land_made_ = false;  // land_fill asked of the toolkit since the lists were last made
  // The world borders and the terrain are read on first use; a file that
  // cannot be read is tried once, so a frame never repeats its message.
  bool world_border_tried_ = false, terrain_tried_ = false;
  // The county map of ShowCountry has been read (a missing file is looked
  // for again at each frame, one that does not read is not read again).
  bool county_read_ = false;
  // The steps the net was last built with. The options are also written
  // directly (the settings file read at start); the net follows them at the
  // next drawing.
  float net_dlon_ = 10.0f, net_dlat_ = 10.0f;
  void build_net(float dlon, float dlat);
  // The net built again with the options' intervals, and its strokes kept.
  void rebuild_net();
  void follow_grid_interval();
};

extern mGraphicMap* map_graph;

// The text of a longitude as the map numbers it, on the net and at the
// edges: taken to -180..180 and written with its hemisphere (190 is "170W",
// 110 "110E"); 0 and 180 bare. Fractions of a degree are kept to two
// decimals without trailing zeros ("112.5E").
std::string longitude_text(double lon);
// A latitude: plain on the net ("-30", "40"), with its hemisphere at the
// edges ("30S", "40N"); "0".
std::string latitude_text(double lat, bool hemisphere);
