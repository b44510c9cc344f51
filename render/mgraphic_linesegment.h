#pragma once
// A straight line between two geographic points; code 170 is the
// cross-section line, which shows the coordinates of its ends. The projected
// line is kept in a display list, rebuilt when the ends move, the projection
// changes or the owner asks (recreate_symbol_list, GenBatchList); drawn on a
// map other than the one its list was recorded on, it is drawn directly.
#include <iosfwd>
#include <string>

#include "render/mgraphic_component.h"

class mGraphicLinesegment : public mGraphicComponent {
 public:
  mGraphicLinesegment(int code, float x1, float y1, float x2, float y2, unsigned colour, int width, int dash);
  // Red, width 4, solid.
  mGraphicLinesegment(int code, float x1, float y1, float x2, float y2);
  // Copies record a display list of their own.
  mGraphicLinesegment(const mGraphicLinesegment& other);
  mGraphicLinesegment& operator=(const mGraphicLinesegment& other);
  ~mGraphicLinesegment() override;

  mGraphicComponent* Clone() const override { return new mGraphicLinesegment(*this); }
  void Draw() override;
  void OnProjChange() override { recreate_symbol_list(); }
  void GenBatchList() override { recreate_symbol_list(); }
  unsigned int color() override { return colour; }
  std::string name() override { return "linesegment"; }
  bool PointOnObject(float x, float y, float tolerance) const override;
  // Moves both ends and records the list again.
  void OffsetPosition(float dx, float dy, float dz) override;

  void create_symbol_list();
  void recreate_symbol_list();

  // Code of the cross-section line.
  static constexpr int kCrossSectionCode = 170;

  unsigned int colour;
  int width;
  int dash;
  float x1, y1, x2, y2;  // longitude and latitude of the ends
  int code;
  unsigned int list = 0;  // display list, 0 none

 private:
  // The base map a list was recorded on: its handle and what the handle
  // held then (a handle freed and taken again may hold another map).
  struct map_key {
    int handle = -1;
    int type = 0;
    float lon0 = 0, lat0 = 0, scale = 0;
    int x0 = 0, y0 = 0;
    bool operator==(const map_key&) const = default;
  };
  static map_key current_map();

  void delete_symbol_list();
  void draw_line() const;

  map_key recorded_on;
};

// One line: "linesegment" code x1 y1 x2 y2 colour width dash, then an end of
// line; numbers in the "C" locale.
std::ostream& operator<<(std::ostream& os, const mGraphicLinesegment& s);
// Reads the form above; the display list is not rebuilt (the owner calls
// recreate_symbol_list). On a failed read the stream is failed and the
// segment keeps its former values.
std::istream& operator>>(std::istream& is, mGraphicLinesegment& s);
