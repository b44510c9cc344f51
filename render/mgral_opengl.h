#pragma once
// The OpenGL toolkit: fixed-function OpenGL 1.x and GLU in the current
// (compatibility-profile) context of the view. An orthographic projection in
// window pixels with the origin at the top-left corner, a model-view
// transform that carries pan and zoom, display lists, a stencil mask for
// clipping, RGBA textures, line stipples, GLU tessellation of filled polygons,
// seven fonts made from one TrueType file, and the pre-built symbol lists of
// the resource store.
//
// The context must be current when the toolkit is constructed (the resource
// store compiles its lists), for every call, and when it is destroyed.
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/mgral_toolkit.h"

class FTFont;
class mGlyphAtlas;
class GLUtesselator;

class mgral_opengl : public mgral_toolkit {
 public:
  static constexpr int kFonts = 7;
  // The TrueType file every font slot is made from, relative to the working
  // directory.
  static constexpr const char* kFontFile = "ukai.ttf";

  // `window` is not used.
  explicit mgral_opengl(void* window);
  ~mgral_opengl() override;

  std::string name() override { return "opengl"; }
  int setupToolkit() override;
  void exitToolkit(void*) override {}
  void setupProjectionViewport(int width, int height) override;
  void setPixelRatio(double ratio) override;
  void setClipRect(bool on, int x, int y, int w, int h) override;
  void setupModelView(float tx, float ty, float sx, float sy) override;
  void convertCoordDev2Toolkit(int dx, int dy, float* x, float* y) override;
  void convertCoordToolkit2Dev(float x, float y, int* dx, int* dy) override;
  void getViewport(int v[4]) override;
  int getFramePixels(int* width, int* height, unsigned char** buffer) override;
  void enableStencilTest(bool enable) override;
  void applyStencilTest() override;
  void foregroundColor3f(float r, float g, float b) override;
  void foregroundColor4f(float r, float g, float b, float a) override;
  void backgroundColor(float r, float g, float b, float a) override;
  void updateBackgroundColor() override;
  float getLineWidth() override;
  void setLineWidth(float width) override;
  void setLineStyle(int enable, unsigned short style) override;
  bool getLighting() override;
  void setLighting(bool on) override;
  unsigned int generateTexture(std::vector<unsigned char>& pixels, int* width, int* height) override;
  void deleteTextures(int n, const unsigned int* ids) override;
  void drawTexture(unsigned int texture, float** vertices, float** texcoords, int strips,
                   int columns) override;
  void drawTexture(unsigned int texture, float x0, float y0, float x1, float y1) override;
  int getMaxTextureSize() override;
  void drawString(const char* text, float x, float y, float dx, float dy, float angle, float size,
                  float scale) override;
  void drawString(const wchar_t* text, float x, float y, float dx, float dy, float angle, float size,
                  float scale) override;
  void drawStationAsDot(float x, float y, float dx, float dy, float size, float scale) override;
  void drawWind(float speed, float direction, float x, float y, float size, float scale) override;
  void drawWind(int code, float direction, float x, float y, float size, float scale) override;
  void drawWeatherSymbol(int code, float x, float y, float dx, float dy, float size, float scale,
                         int index) override;
  void drawGeometricShape(int shape, float x, float y, float size, float scale, float angle) override;
  void drawGeometricObject(int primitive, const tag_mpoint* points, int n) override;
  void drawString3(const char* text, float x, float y, float z, float ax, float ay, float az,
                   float size) override;
  void drawTexture3(unsigned int texture, float** vertices, float** texcoords, int strips,
                    int columns) override;
  void executeBatchList(unsigned int list) override;
  void deleteBatchLists(unsigned int first, int count) override;
  unsigned int newBatchList() override;
  void endBatchList() override;
  void newTesselation() override;
  void endTesselation() override;
  void addTesselationPolygon(const tag_mpoint* points, int n) override;
  void addTesselationPolygons(const std::vector<std::vector<tag_mpoint>>& polygons,
                              const char* cache_name) override;
  // A fill is one vertex buffer of triangles (a display list of the base
  // map's land takes longer to compile than to tessellate); client memory
  // when no buffer can be had.
  unsigned int newFill(const std::vector<std::vector<tag_mpoint>>& polygons, const char* cache_name) override;
  unsigned int newFill(const tag_polygon_source& source, const char* cache_name) override;
  void drawFill(unsigned int id) override;
  void deleteFill(unsigned int id) override;
  // Strokes are one vertex buffer too, drawn by one multiple draw of line
  // strips (a loop as a strip back to its first point: the same segments).
  unsigned int newStrokes(const std::vector<tag_mline>& lines) override;
  void drawStrokes(unsigned int id) override;
  void deleteStrokes(unsigned int id) override;
  // Shades are one vertex buffer of triangles with a colour at every
  // vertex, sorted into tiles of the map by where each triangle lies, so
  // that a frame draws only the tiles its view meets (a display list of a
  // global quarter-degree grid's bands takes longer to compile than to
  // work out, and drawing all of it costs a frame the whole grid).
  unsigned int newShades(const std::vector<tag_shade_run>& runs) override;
  void drawShades(unsigned int id) override;
  void deleteShades(unsigned int id) override;
  // Plots are kept as triangles, line segments, points and glyph quads in
  // image coordinates with their colours, in one vertex buffer, drawn by a
  // few draws whatever the number of stations; each pre-built symbol's
  // geometry is read back from its display list once (feedback mode).
  unsigned int beginPlots() override;
  bool endPlots() override;
  void drawPlots(unsigned int id) override;
  void deletePlots(unsigned int id) override;
  // Station plots kept for a zoom (the default) or always drawn directly
  // (tests compare the two).
  void useKeptPlots(bool on) { kept_plots = on; }
  // Bands kept as shades (the default) or left to the caller's list (tests
  // compare the two), and how many shade vertices the last drawShades drew.
  void useShades(bool on) { kept_shades = on; }
  std::size_t shadeVerticesDrawn() const { return shade_vertices_drawn; }
  // Kept strokes drawn whole, or only the lines a frame's view meets (the
  // default); the points the last drawStrokes drew.
  void cullStrokes(bool on) { cull_strokes = on; }
  std::size_t strokeVerticesDrawn() const { return stroke_vertices_drawn; }
  // How many kept plots the toolkit holds (tests).
  std::size_t keptPlots() const { return plots.size(); }

  // Whether font slot i could be loaded (tests; a null slot draws no text).
  bool hasFont(int slot) const { return slot >= 0 && slot < kFonts && fonts[slot] != nullptr; }
  // Raster fonts (slots 3 to 6) drawn from glyph textures (the default) or
  // by the font library glyph by glyph (tests compare the two).
  void useGlyphTextures(bool on) { glyph_textures = on; }

 private:
  void init_fonts();
  // A tessellation kept as a fill: its id, 0 when it cannot be kept.
  unsigned int keep_fill(const tag_tessellation& t);
  // Renders a wide text with the current font at the local origin; nothing
  // for a slot outside 0..6 or a slot that failed to load.
  void render_current(const std::wstring& text);
  void drawStringAt(const std::wstring& text, std::size_t columns, float x, float y, float dx, float dy,
                    float angle, float size, float scale);
  void placeSymbol(unsigned int list, float x, float y, float size, float scale, float rotate_z, bool flip);

  static void tess_combine(const double coords[3], void* data[4], const float weight[4], void** out,
                           void* self);
  static void tess_error(unsigned int code, void* self);

  FTFont* fonts[kFonts] = {};
  // The raster slots' glyph textures; null for the geometric slots and for
  // a slot whose font failed.
  std::unique_ptr<mGlyphAtlas> atlases[kFonts];
  bool glyph_textures = true;
  GLUtesselator* tessellator = nullptr;
  float x0 = 0, x1 = 0;  // left and right edge of the toolkit range
  float y0 = 0, y1 = 0;  // bottom and top edge (height and 0)
  int width = 0, height = 0;
  double pixel_ratio = 1.0;  // device pixels to a window unit
  // Vertices the tessellator made where edges cross; they live until the
  // polygon that needed them has ended.
  std::deque<std::array<double, 3>> combined;
  struct fill_record {
    unsigned int buffer = 0;  // GL buffer object, 0 for the client copy
    std::vector<float> xy;    // the triangles when there is no buffer
    int vertices = 0;
  };
  std::map<unsigned int, fill_record> fills;
  struct strokes_record {
    unsigned int buffer = 0;  // 0 for the client copy
    std::vector<float> xy;    // the points when there is no buffer
    std::vector<int> first, count;
    // Each line in pieces of up to kPieceSegments segments, a piece ending
    // on the point the next one starts from, with the box of its points.
    struct piece {
      int line, first, count;
      float x0, y0, x1, y1;
    };
    std::vector<piece> pieces;
  };
  static constexpr int kPieceSegments = 64;
  // What of `r` a frame draws: the pieces whose box, widened by the line
  // width and its smoothing, meets the clip volume, neighbours of a line
  // joined, into shown_first and shown_count; false when every line is to
  // be drawn (dashed lines, a list being compiled).
  bool lines_in_view(const strokes_record& r);
  std::vector<int> shown_first, shown_count;
  bool cull_strokes = true;
  std::size_t stroke_vertices_drawn = 0;
  std::map<unsigned int, strokes_record> strokes;
  struct shades_record {
    unsigned int buffer = 0;           // 0 for the client copy
    std::vector<float> xy;             // the points when there is no buffer
    std::vector<unsigned char> rgba;   // their colours when there is no buffer
    std::size_t colour_offset = 0;     // where the colours start in the buffer
    struct tile {
      float x0, y0, x1, y1;            // the box of its triangles' points
      int first, count;                // its vertices
    };
    std::vector<tile> tiles;
    float last[3] = {0, 0, 0};         // the last run's colour
  };
  std::map<unsigned int, shades_record> shades;
  // Ids of fills, strokes and plots, never given twice in the process, so
  // an id kept from a toolkit gone names nothing in the next one.
  static inline unsigned int next_fill = 1;

  // A symbol list's geometry in list units.
  struct symbol_shape {
    std::vector<float> tris, lines, points;  // x, y of each vertex
    float point_size = 0;                    // what the list leaves (0: it sets none)
  };
  const symbol_shape& shape_of(unsigned int list);
  std::map<unsigned int, symbol_shape> shapes;
  // The shape as kept plots draw it at `size` window pixels a list unit:
  // its polylines without the points that lie within a tenth of a pixel of
  // them (the smoothed lines cost the software renderer by the segment, and
  // a cloud-amount circle of five pixels has 150 of them).
  const symbol_shape& kept_shape_of(unsigned int list, float size);
  std::map<std::pair<unsigned int, float>, symbol_shape> kept_shapes;
  // Vertices: x y r g b a, glyph vertices x y s t r g b a.
  struct plot_record {
    std::vector<float> tris, lines, points;
    std::vector<std::pair<unsigned int, std::vector<float>>> glyphs;  // by texture
    float line_width = 1, point_size = 0;
    bool kept = true;
    // Once kept: every vertex in one buffer (or, without one, in `all`),
    // triangles, lines, points, then the glyph runs.
    unsigned int buffer = 0;
    std::vector<float> all;
    int tri_vertices = 0, line_vertices = 0, point_vertices = 0;
    std::vector<std::pair<unsigned int, int>> glyph_vertices;  // texture, vertices
  };
  void keep(std::vector<float>& to, float x, float y);
  std::vector<float>& glyph_run(unsigned int texture);
  std::map<unsigned int, plot_record> plots;
  plot_record* recording = nullptr;  // the plots being kept, owned by `plots`
  float colour[4] = {1, 1, 1, 1};    // the current colour, as last set through the toolkit
  bool kept_plots = true;
  bool kept_shades = true;
  std::size_t shade_vertices_drawn = 0;
};
