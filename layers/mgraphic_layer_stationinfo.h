#pragma once
// The station list of a diamond type-17 file: for every station inside the
// view its name, a dot and its number, with one current station drawn in
// the highlight colour. No thinning; no session block.
#include <cstdint>
#include <string>

#include "data/diamond_station.h"
#include "layers/mgraphic_layer.h"

// Show bits (word 0).
enum { STATIONINFO_NUMBER = 1, STATIONINFO_DOT = 2, STATIONINFO_NAME = 4 };

// The three display words; colours are 0xAARRGGBB, in every theme.
struct tagGraphicLayerStationInfoParam {
  uint32_t show = 6;  // name and dot
  uint32_t name_color = 0xFF000000;
  uint32_t station_color = 0xFF000000;  // dot and number
};

class mGraphicLayerStationInfo : public mGraphicLayer {
 public:
  mGraphicLayerStationInfo(std::string path, tavrix_data17 record);
  ~mGraphicLayerStationInfo() override = default;

  void Draw() override;
  std::string name() override;

  void init();
  // The first station with that number becomes the current one; an unknown
  // number changes nothing.
  void set_current_stataion_id(int number);
  // The station nearest to the point among those closer than 0.1 square
  // degrees becomes the current one; with none the current one stays.
  void update_current_stataion(float lon, float lat);
  void update_graph_param(mGraphicLayerStationInfo* source);

  // Degrees of a coordinate written as degrees * 100 + minutes.
  static double decode_degrees_minutes(int value);

  const tavrix_data17& record() const { return data; }
  int current_station() const { return current; }

  tagGraphicLayerStationInfoParam param;

 private:
  tavrix_data17 data;
  int current = -1;  // index in the station list; -1 for none
};
