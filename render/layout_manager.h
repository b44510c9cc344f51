#pragma once
// The page layout of the main view, as far as the contour colour bars and
// the layer list use it: the view mode, the colour-bar style, the window and
// legend rectangles and the two packed layer indices (title and legend).
// The page view itself (canvas, title, captions, its text block) comes with
// the page-layout window; until then every layout is a browse view.
//
// Rectangles are window pixels, origin top-left: x, y, w, h.
// A packed layer index is position * 65536 + sub (0 the layer itself, k its
// sub-layer k - 1); -1 names no layer.

class layoutManager {
 public:
  struct rect {
    int x = 0, y = 0, w = 0, h = 0;
  };

  int LayoutView = 0;   // 0 browse view, otherwise page view
  int LegendStyle = 2;  // colour-bar style 0..4
  bool UseGraphLayerTitle = true;
  int TitleLayerIndex = -1;
  int LegendLayerIndex = -1;

  // Ignored when w or h is 0.
  void SetWindowRect(int x, int y, int w, int h);
  void SetLegendRect(int x, int y, int w, int h) { legend_rect = {x, y, w, h}; }
  void SetCanvasRect(int x, int y, int w, int h) { canvas_rect = {x, y, w, h}; }

  // The canvas in page view, else the whole window.
  rect GetActualCanvasRect() const;
  // The legend strip in page view, else a strip of 10 pixels along the
  // bottom of the window, four fifths of its width.
  rect GetActualLegendRect() const;

  // Stores the packed index; a negative one also turns the layer title off.
  void SetTitleGraphicsLayerIndex(int packed);

 private:
  rect window_rect, canvas_rect, legend_rect;
};
