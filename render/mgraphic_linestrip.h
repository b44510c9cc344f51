#pragma once
// The polyline of a synoptic chart: fronts, troughs, isolines, drylines,
// arrows, jet cores, filled areas and the other line symbols, one style code
// selecting the drawing. Points are kept in longitude and latitude and
// projected at every draw; the patterns along the line are measured in view
// pixels, so they keep their screen size at every zoom. Symbols along a line
// sit on the side reached by turning the drawing direction by -90 degrees.
#include <string>
#include <vector>

#include "render/mclip.h"
#include "render/mgraphic_component.h"

class mGraphicLinestrip : public mGraphicComponent {
 public:
  mGraphicLinestrip(int code, int n, const float* lon, const float* lat, unsigned colour, int width,
                    int dash);
  // Width 4 for codes 141 and 225, else 2; solid; the colour of the code
  // (default_colour).
  mGraphicLinestrip(int code, int n, const float* lon, const float* lat);
  mGraphicLinestrip(const mGraphicLinestrip& other) = default;
  mGraphicLinestrip& operator=(const mGraphicLinestrip& other) = default;
  ~mGraphicLinestrip() override = default;

  mGraphicComponent* Clone() const override { return new mGraphicLinestrip(*this); }
  void Draw() override;
  void OnProjChange() override {}
  void GenBatchList() override {}
  unsigned int color() override { return colour; }
  std::string name() override { return "linestrip"; }
  // Within the tolerance (degrees) of any segment.
  bool PointOnObject(float x, float y, float tolerance) const override;
  void OffsetPosition(float dx, float dy, float dz) override;
  // A line strip keeps no display list.
  void create_symbol_list() {}
  void recreate_symbol_list() {}

  // The colour the short constructor gives a style code; black for codes
  // that have none of their own.
  static unsigned int default_colour(int code);

  // The point at path length d (view pixels) along n image points: writes
  // the point (image coordinates, z 0) and returns the index of its
  // segment's first point; n - 1 and the last point when d passes the end.
  static int findPoint(const tag_mpoint* points, int n, float d, tag_mpoint* out);

  unsigned int colour = 0xFF000000;  // 0xAARRGGBB
  int width = 2;                     // pixels
  int dash = 0;                      // mgral::setLineStyle number, 0 solid
  int n = 0;
  std::vector<float> lon, lat;
  int code;

 private:
  std::vector<std::vector<tag_mpoint>> geographic_pieces() const;
  // One run of the line's projected points; `starts` and `ends` tell
  // whether it holds the line's own first and last points, where the marks
  // of the line's ends (heads, hooks) belong.
  void draw_style(const std::vector<tag_mpoint>& image, bool starts, bool ends);
};
