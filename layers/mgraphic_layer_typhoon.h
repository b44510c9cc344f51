#pragma once
// The track of one tropical cyclone (diamond type 7): observed positions as
// dots joined by track lines, the name and numbers at the first position,
// the wind-scale-7 and -10 circles, and a dashed line from the last observed
// position to the last position of the file.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "data/diamond_station.h"
#include "layers/mgraphic_layer.h"

// Show bits (word 0).
enum {
  TYPHOON_NAME = 1,
  TYPHOON_NUMBER = 2,
  TYPHOON_CENTRE = 4,
  TYPHOON_DOTS = 8,
  TYPHOON_TRACK = 16,
  TYPHOON_FORECAST = 32,
  TYPHOON_CIRCLE7 = 64,
  TYPHOON_CIRCLE10 = 128,
};

// The six display words; colours are 0xAARRGGBB, in every theme.
struct tagGraphicLayerTyphoonParam {
  uint32_t show = 25;                    // name, dots, track
  uint32_t position_color = 0xFF0000FF;  // dots and texts
  uint32_t track_color = 0xFF0000FF;
  uint32_t forecast_color = 0xFF0000FF;
  uint32_t circle7_color = 0xFF984807;
  uint32_t circle10_color = 0xFFFF0000;
};

// The six words separated by single blanks, no line end.
std::ostream& operator<<(std::ostream& os, const tagGraphicLayerTyphoonParam& p);
// Six unsigned numbers; nothing changes when they do not all read.
std::istream& operator>>(std::istream& is, tagGraphicLayerTyphoonParam& p);

class mGraphicLayerTyphoon : public mGraphicLayer {
 public:
  mGraphicLayerTyphoon(std::string path, tavrix_data7 record);
  ~mGraphicLayerTyphoon() override = default;

  void Draw() override;
  std::string name() override;

  void init();
  // A track that replaces another keeps its own words.
  void update_graph_param(mGraphicLayerTyphoon*) {}

  // Screen radius, in image units, of a wind circle of `km` kilometres
  // around the position projected to (x, y); 0 when it cannot be drawn.
  static float circle_radius(float lon, float lat, float x, float y, float km);

  const tavrix_data7& record() const { return data; }

  tagGraphicLayerTyphoonParam param;

 private:
  tavrix_data7 data;
};

// The session block: one line of the six words.
std::ostream& operator<<(std::ostream& os, const mGraphicLayerTyphoon& layer);
