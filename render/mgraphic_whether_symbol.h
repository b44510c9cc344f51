#pragma once
// A weather symbol of a synoptic chart at a geographic point, drawn from the
// pre-built symbol lists by its code.
#include "render/mgraphic_component.h"

class mGraphicWhetherSymbol : public mGraphicComponent {
 public:
  mGraphicWhetherSymbol(int code, float lon, float lat, unsigned colour);
  // The colour follows the code (default_colour).
  mGraphicWhetherSymbol(int code, float lon, float lat);
  mGraphicWhetherSymbol(const mGraphicWhetherSymbol& other) = default;
  mGraphicWhetherSymbol& operator=(const mGraphicWhetherSymbol& other) = default;
  ~mGraphicWhetherSymbol() override = default;

  mGraphicComponent* Clone() const override { return new mGraphicWhetherSymbol(*this); }
  void Draw() override;
  void OnProjChange() override {}
  unsigned int color() override { return colour; }
  std::string name() override { return "symbol"; }
  // A square of half side 0.5 * extent * size / scale about the point,
  // widened by the tolerance.
  bool PointOnObject(float x, float y, float tolerance) const override;
  void OffsetPosition(float dx, float dy, float dz) override;

  // Orange, green, cyan, blue or red by symbol code.
  static unsigned int default_colour(int code);

  int code;
  float lon, lat;
  unsigned int colour;
  float size = 0.2f;
  float base_size = 0.2f;
  float extent = 10.0f;
};
