#pragma once
// The main view as a page: the map rectangle (the canvas) with its outline
// and stencil mask, a title area above it, a legend strip at its right, and
// captions or longitude-latitude ticks along its edges. In browse view
// (LayoutView 0) the map fills the whole window and only the colour bar asks
// for a legend place. The layout is kept in the settings file as a text
// block of 15 lines.
//
// Rectangles are window pixels, origin top-left: x, y, w, h.
// A packed layer index is position * 65536 + sub (0 the layer itself, k its
// sub-layer k - 1); -1 names no layer. An index that names no layer of the
// current list draws nothing.
//
// Texts hold at most 127 bytes; longer ones are cut, never inside a GBK
// double-byte character. GUI thread only.
#include <iosfwd>
#include <vector>

#include "render/mgraphic_canvas.h"

class mGraphicMap;
class layout_layer_source;

class layoutManager {
 public:
  struct rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const rect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
  };
  static constexpr int kTextSize = 128;  // buffers of the text accessors

  layoutManager();

  int LayoutView = 0;   // 0 browse view, otherwise page view
  int LegendStyle = 2;  // colour-bar style of the legend
  bool UseGraphLayerTitle = true;
  bool UseMapGrid = true;  // ticks around the canvas instead of axis captions
  bool relayout = false;   // lay out again on every window size change
  mGraphicCanvas canvas;
  mGraphicMap* map = nullptr;             // not owned
  layout_layer_source* layers = nullptr;  // not owned
  int TitleLayerIndex = -1;
  int LegendLayerIndex = -1;

  // Ignored when w or h is 0. The first call with a size lays the page out;
  // later ones only store the rectangle (unless relayout is set).
  void SetWindowRect(int x, int y, int w, int h);
  // Also gives the rectangle to the canvas.
  void SetCanvasRect(int x, int y, int w, int h);
  void SetTitleRect(int x, int y, int w, int h) { title_rect = {x, y, w, h}; }
  void SetLegendRect(int x, int y, int w, int h) { legend_rect = {x, y, w, h}; }
  rect GetWindowRect() const { return window_rect; }
  rect GetCanvasRect() const { return canvas_rect; }
  rect GetTitleRect() const { return title_rect; }
  rect GetLegendRect() const { return legend_rect; }
  // The canvas in page view, else the whole window.
  rect GetActualCanvasRect() const;
  // The legend strip in page view, else a strip of 10 pixels along the
  // bottom of the window, four fifths of its width.
  rect GetActualLegendRect() const;

  // A null text changes nothing.
  void SetPrimaryTitle(const char* text);
  void SetSecondaryTitle(const char* text);
  void SetAbscissaText(const char* text);
  void SetOrdinateText(const char* text);
  void SetLegendUnit(const char* text);
  // Copy the text into a buffer of kTextSize bytes; given null they return
  // a new one (std::malloc) for the caller to free.
  char* GetPrimaryTitle(char* buffer) const;
  char* GetSecondaryTitle(char* buffer) const;
  char* GetAbscissaText(char* buffer) const;
  char* GetOrdinateText(char* buffer) const;
  char* GetLegendUnit(char* buffer) const;

  // The title from a layer: stores layer * 65536 + sub and turns the layer
  // title on for an index >= 0 (off otherwise), copying the layer's name
  // into the primary title when the list holds that layer.
  void SetTitleGraphicsLayerIndex(int layer, int sub);
  void SetTitleGraphicsLayerIndex(int packed);

  // commit false queues the removal of (layer, sub); commit true renumbers
  // the title and legend indices as if every queued removal were done and
  // empties the queue.
  void RemoveGraphicsLayer(int layer, int sub, bool commit);
  // The same renumbering of any packed index; the queue stays.
  void UpdateGraphLayerIndex(int& index) const;
  const std::vector<int>& pending_removals() const { return pending; }

  void EnableCanvasMask(bool on) { canvas.ApplyMask(on); }
  void DrawCanvas() { canvas.Draw(); }
  void DrawTitle();
  void DrawLegend();
  void DrawAbscissa();
  void DrawOrdinate();

  // The cut applied to every text: at most `limit` bytes, ending before a
  // GBK double-byte character that would not fit whole.
  static size_t gbk_cut_length(const char* text, size_t limit);

 private:
  friend std::ostream& operator<<(std::ostream& os, const layoutManager& l);
  friend std::istream& operator>>(std::istream& is, layoutManager& l);

  void layout_page();
  // The list and position an index names, or false when it names none.
  bool resolve(int packed, layout_layer_source** list, int* position) const;
  // As resolve, and only when the layer is on the map: visible, and for a
  // sub-layer its model layer visible too.
  bool resolve_shown(int packed, layout_layer_source** list, int* position) const;
  int renumber(int packed) const;
  static void set_text(char* field, const char* text);
  static char* get_text(const char* field, char* buffer);
  void draw_text(const char* text, int x, int y, unsigned size, int alignment) const;

  rect window_rect, canvas_rect, title_rect, legend_rect;
  std::vector<int> pending;  // packed indices queued for removal
  char primary_title[kTextSize] = "";
  char secondary_title[kTextSize] = "";
  char abscissa_text[kTextSize] = "";
  char ordinate_text[kTextSize] = "";
  char legend_unit[kTextSize] = "";
};

// The 15-line text block, numbers in the "C" locale; an empty text is the
// word "nullstring".
std::ostream& operator<<(std::ostream& os, const layoutManager& l);
// Reads the block. A block that ends or fails before its last line leaves
// the layout as it was and the stream failed.
std::istream& operator>>(std::istream& is, layoutManager& l);

// The layout of the main window.
extern layoutManager gMainWindowLayoutMan;
