#pragma once
// A text of a synoptic chart at a geographic point, or (code 172) at a window
// pixel: the page layout's titles and captions. Isoline labels (codes 158 and
// 250) draw in the colour their isoline has just set.
#include <string>

#include "render/mgraphic_component.h"

enum GRAPHICS_TEXT_ALIGNMENT {
  GRAPHICS_TEXT_ALIGN_LEFT = 0,
  GRAPHICS_TEXT_ALIGN_CENTER = 1,
  GRAPHICS_TEXT_ALIGN_RIGHT = 2,
};

class mGraphicText : public mGraphicComponent {
 public:
  // Size 16, centred; codes 152, 162 and 163 red, 161 and 164 cyan, the last
  // four at size 32. Other codes start black: the creator sets the colour.
  mGraphicText(int code, float x, float y, const char* text);
  mGraphicText(int code, float x, float y, const std::string& text);
  mGraphicText(int code, float x, float y, const char* text, unsigned colour, unsigned size,
               GRAPHICS_TEXT_ALIGNMENT alignment);
  mGraphicText(int code, float x, float y, const std::string& text, unsigned colour, unsigned size,
               GRAPHICS_TEXT_ALIGNMENT alignment);
  mGraphicText(const mGraphicText& other) = default;
  mGraphicText& operator=(const mGraphicText& other) = default;
  ~mGraphicText() override = default;

  mGraphicComponent* Clone() const override { return new mGraphicText(*this); }
  void Draw() override;
  void OnProjChange() override {}
  unsigned int color() override { return colour; }
  std::string name() override { return "text"; }
  // Geographic point and tolerance in degrees, against a box that grows with
  // the text's byte length and shrinks with the zoom.
  bool PointOnObject(float px, float py, float tolerance) const override;
  void OffsetPosition(float dx, float dy, float dz) override;

  // Code of a text placed in window pixels.
  static constexpr int kWindowPixelCode = 172;

  int code;
  float x, y;  // longitude and latitude, or window pixels for code 172
  std::string text;
  unsigned int colour = 0xFF000000;  // 0xAARRGGBB
  unsigned int size = 16;            // above 30: the large form
  GRAPHICS_TEXT_ALIGNMENT alignment = GRAPHICS_TEXT_ALIGN_CENTER;

 private:
  void init_by_code();
};
