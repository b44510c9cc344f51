#pragma once
// A wind barb of a synoptic chart at a geographic point, drawn by its symbol
// code or (code 234) by its speed.
#include "render/mgraphic_component.h"

class mGraphicWind : public mGraphicComponent {
 public:
  // The north delta is taken from the base-map projection at construction.
  mGraphicWind(int code, float lon, float lat, float direction, float speed, unsigned colour);
  mGraphicWind(int code, float lon, float lat, float direction, float speed);
  mGraphicWind(const mGraphicWind& other) = default;
  mGraphicWind& operator=(const mGraphicWind& other) = default;
  ~mGraphicWind() override = default;

  mGraphicComponent* Clone() const override { return new mGraphicWind(*this); }
  void Draw() override;
  void OnProjChange() override {}
  unsigned int color() override { return colour; }
  std::string name() override { return "wind"; }
  // The square of side 0.5 * length * size / scale in the quadrant the
  // stored direction points into, widened by the tolerance.
  bool PointOnObject(float x, float y, float tolerance) const override;
  // The north delta stays as it was.
  void OffsetPosition(float dx, float dy, float dz) override;

  // Code that draws the barb by speed.
  static constexpr int kBySpeedCode = 234;

  int code;
  float lon, lat;
  float direction;  // degrees, where the wind comes from
  float speed;
  unsigned int colour = 0xFFFFC000;
  float size = 0.2f;
  float base_size = 0.2f;  // line width while drawing is size / base_size
  float length = 10.0f;    // extent used by picking
  // Degrees, compute_wind_delta at (lon, lat); taken again at each draw, so
  // that a barb keeps pointing along the map's local north after a switch
  // of projection, a move, or an undo that brings back an older copy.
  float north_delta = 0;
};
