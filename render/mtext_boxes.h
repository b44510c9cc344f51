#pragma once
// The window-pixel boxes of the texts one drawing pass has placed, so that
// a pass never draws a text over another (contour labels, net numbers).
// Boxes follow the toolkit's text model: 8-pixel character cells across and
// 10 pixels up from the baseline (doubled for the 24-point raster fonts),
// with a little room below for descenders. GUI thread only; one object per
// pass.
#include <cstddef>
#include <vector>

class mTextBoxes {
 public:
  // Whether a text of `columns` characters that drawString would draw at the
  // image point (x, y) with the offsets (dx, dy), in the current font, keeps
  // clear of every text placed so far; when it does, it is placed.
  bool place(float x, float y, std::size_t columns, float dx, float dy);
  // Keeps the texts placed later clear of a window-pixel rectangle.
  void reserve(float x0, float y0, float x1, float y1) { boxes.push_back({x0, y0, x1, y1}); }

 private:
  struct box {
    float x0, y0, x1, y1;
  };
  std::vector<box> boxes;
};
