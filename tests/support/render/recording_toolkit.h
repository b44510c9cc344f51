#pragma once
// A drawing toolkit for tests that records what would be drawn instead of
// drawing it, so layers and primitives can be checked without a GPU.
//
// Geometry is recorded in window pixels: every point goes through the
// model-view transform of setupModelView and the placement of the call
// (symbol offset, size/scale, flips and rotations), just as the OpenGL
// toolkit would place it. Each item carries the state it was drawn with
// (colour, line width, stipple, font slot, stencil state) and the display
// lists being replayed when it was drawn (ids, outermost first): drawing
// between newBatchList and endBatchList is kept in the list and recorded
// only when the list is executed.
//
// Tests should assert properties (positions, counts, order, colours) rather
// than whole call logs.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "render/mgral_resource.h"
#include "render/mgral_toolkit.h"

namespace tvtest {

enum class rec_kind {
  geometry,  // drawGeometricObject; primitive is the GL primitive number
  polygon,   // one tessellated polygon (addTesselationPolygon)
  text,
  station,    // drawStationAsDot
  wind,       // drawWind by speed; wind_list is the barb drawn
  wind_code,  // drawWind by code; named_entry is the list drawn
  weather,    // drawWeatherSymbol; symbol is the list drawn
  shape,      // drawGeometricShape; code is the shape 0..4
  texture,    // drawTexture, strip and quad forms, and drawTexture3
  clear,      // updateBackgroundColor
};

enum class rec_stencil { off, mask, test };

struct rec_color {
  float r = 1, g = 1, b = 1, a = 1;
};

struct rec_item {
  rec_kind kind = rec_kind::geometry;
  // geometry/polygon/texture: the vertices. Symbols and texts: [0] is the
  // anchor (the local origin); wind barbs add [1], the shaft tip (list point
  // (0, 100)).
  std::vector<tag_mpoint> points;
  rec_color color;
  float line_width = 1;
  int stipple_factor = 0;  // 0 for a solid line
  unsigned short stipple_pattern = 0xFFFF;
  rec_stencil stencil = rec_stencil::off;
  std::vector<unsigned int> lists;
  // The kept strokes (newStrokes) being drawn, 0 for geometry drawn itself.
  unsigned int strokes = 0;
  int primitive = -1;
  int font = -1;
  std::wstring text;
  float angle = 0;        // text angle, shape angle or wind direction (degrees)
  float pixel_scale = 0;  // window pixels per list unit of a symbol or text
  int code = 0;
  int index = 0;
  int wind_list = -1;
  int named_entry = -1;
  mgral_symbol_ref symbol{mgral_symbol_group::none, 0};
  unsigned int texture = 0;
  int texture_width = 0, texture_height = 0;
};

class recording_toolkit : public mgral_toolkit {
 public:
  recording_toolkit();

  std::vector<rec_item> items;

  // Which items were recorded, by kind.
  std::vector<const rec_item*> of(rec_kind kind) const;
  std::size_t count(rec_kind kind) const { return of(kind).size(); }

  // Display lists made and not yet deleted; misuse seen (a list begun inside
  // another, endBatchList without a list, an unknown list executed).
  std::size_t live_lists() const { return lists.size(); }
  // Kept strokes made and not yet deleted.
  std::size_t live_strokes() const { return kept_strokes.size(); }
  // Kept fills and shades made and not yet deleted.
  std::size_t live_fills() const { return kept_fills.size(); }
  std::size_t live_shades() const { return kept_shades.size(); }
  int list_errors = 0;
  bool compiling() const { return compiling_id != 0; }
  // Textures alive, by name, with their uploaded size.
  std::map<unsigned int, std::pair<int, int>> textures;
  int max_texture_size = 2048;
  bool tessellating = false;
  float background[4] = {0, 0, 0, 0};
  bool lighting = false;

  std::string name() override { return "recording"; }
  int setupToolkit() override;
  void exitToolkit(void*) override {}
  void setupProjectionViewport(int width, int height) override;
  void setupModelView(float tx, float ty, float sx, float sy) override;
  void convertCoordDev2Toolkit(int dx, int dy, float* x, float* y) override;
  void convertCoordToolkit2Dev(float x, float y, int* dx, int* dy) override;
  void getViewport(int v[4]) override;
  // A zeroed RGBA buffer of the viewport's size: nothing is drawn to read.
  int getFramePixels(int* width, int* height, unsigned char** buffer) override;
  void enableStencilTest(bool enable) override;
  void applyStencilTest() override;
  void foregroundColor3f(float r, float g, float b) override;
  void foregroundColor4f(float r, float g, float b, float a) override;
  void backgroundColor(float r, float g, float b, float a) override;
  void updateBackgroundColor() override;
  float getLineWidth() override { return state.line_width; }
  void setLineWidth(float width) override;
  void setLineStyle(int enable, unsigned short style) override;
  bool getLighting() override { return lighting; }
  void setLighting(bool on) override { lighting = on; }
  unsigned int generateTexture(std::vector<unsigned char>& pixels, int* width, int* height) override;
  void deleteTextures(int n, const unsigned int* ids) override;
  void drawTexture(unsigned int texture, float** vertices, float** texcoords, int strips,
                   int columns) override;
  void drawTexture(unsigned int texture, float x0, float y0, float x1, float y1) override;
  int getMaxTextureSize() override { return max_texture_size; }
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
  unsigned int newStrokes(const std::vector<tag_mline>& lines) override;
  void drawStrokes(unsigned int id) override;
  void deleteStrokes(unsigned int id) override;
  unsigned int newFill(const std::vector<std::vector<tag_mpoint>>& polygons, const char* cache_name) override;
  using mgral_toolkit::newFill;  // the source form makes its fill through the one above
  void deleteFill(unsigned int id) override;
  unsigned int newShades(const std::vector<tag_shade_run>& runs) override;
  void deleteShades(unsigned int id) override;
  void deleteBatchLists(unsigned int first, int count) override;
  unsigned int newBatchList() override;
  void endBatchList() override;
  void newTesselation() override;
  void endTesselation() override;
  void addTesselationPolygon(const tag_mpoint* points, int n) override;

  // Column-major 4x4 transform.
  struct mat4 {
    float m[16];
    static mat4 identity();
    mat4 operator*(const mat4& o) const;
    static mat4 translate(float x, float y, float z);
    static mat4 scale(float x, float y, float z);
    static mat4 rotate(float degrees, float ax, float ay, float az);
    tag_mpoint apply(float x, float y, float z) const;
  };

 private:
  struct draw_state {
    rec_color color;
    float line_width = 1;
    int stipple_factor = 0;
    unsigned short stipple_pattern = 0xFFFF;
    rec_stencil stencil = rec_stencil::off;
  };
  // Runs op now, or keeps it in the list being compiled.
  void emit(std::function<void()> op);
  rec_item make(rec_kind kind) const;
  void text_item(const std::wstring& text, std::size_t columns, float x, float y, float dx, float dy,
                 float angle, float size, float scale);
  void symbol_item(rec_item item, float x, float y, float size, float scale, float rotate_z, bool flip);
  void texture_item(unsigned int texture, float** vertices, float** texcoords, int strips, int columns,
                    int dims);

  draw_state state;
  mat4 modelview = mat4::identity();
  std::vector<unsigned int> replaying;
  std::map<unsigned int, std::vector<std::function<void()>>> lists;
  std::vector<unsigned int> kept_strokes;
  std::vector<unsigned int> kept_fills, kept_shades;
  unsigned int drawing_strokes = 0;
  unsigned int next_list = 1;
  unsigned int compiling_id = 0;
  unsigned int next_texture = 1;
  int viewport[4] = {0, 0, 0, 0};
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

// Installs a fresh recording toolkit in the facade for the scope's life and
// leaves none selected afterwards.
class RecordingScope {
 public:
  RecordingScope();
  ~RecordingScope();
  RecordingScope(const RecordingScope&) = delete;
  RecordingScope& operator=(const RecordingScope&) = delete;
  recording_toolkit& operator*() const { return *tk; }
  recording_toolkit* operator->() const { return tk; }

 private:
  recording_toolkit* tk;
};

}  // namespace tvtest
