#pragma once
// The drawing toolkit interface. Everything the program draws goes through
// the mgral facade (render/mgral.h), which forwards each call to the one
// toolkit currently selected; mgral_opengl is the implementation used by the
// program, tests install a recording one.
//
// Coordinates: the toolkit's coordinate system is the window in pixels, with
// the origin at the top-left corner and y growing downward; the model-view
// transform set by setupModelView carries the view's pan and zoom, so
// components draw in projected image coordinates.
//
// Symbol sizes are in symbol units (a pre-built symbol spans about 100 list
// units) and are divided by the view's zoom `scale`, so symbols keep their
// size on screen at every zoom; offsets (dx, dy) are in tenths of a symbol
// unit per zoom (moved by dx*10/scale).
//
// GUI thread only, with the view's OpenGL context current.
#include <map>
#include <string>
#include <vector>

#include "render/mclip.h"
#include "render/tessellation_cache.h"

class mgral_resource;

class mgral_toolkit {
 public:
  mgral_toolkit() = default;
  mgral_toolkit(const mgral_toolkit&) = delete;
  mgral_toolkit& operator=(const mgral_toolkit&) = delete;
  // Deletes the resource store.
  virtual ~mgral_toolkit();

  virtual std::string name() = 0;
  virtual int setupToolkit() = 0;
  virtual void exitToolkit(void* arg) = 0;
  virtual void setupProjectionViewport(int width, int height) = 0;
  // Device pixels to a window unit for the next setupProjectionViewport.
  virtual void setPixelRatio(double) {}
  virtual void setupModelView(float tx, float ty, float sx, float sy) = 0;
  virtual void convertCoordDev2Toolkit(int dx, int dy, float* x, float* y) = 0;
  virtual void convertCoordToolkit2Dev(float x, float y, int* dx, int* dy) = 0;
  virtual void getViewport(int v[4]) = 0;
  // RGBA rows from the bottom of the window upward. *width and *height give
  // the size of *buffer on entry (a buffer of another size, or none, is
  // replaced with one of the viewport's size, allocated with new[]; the caller
  // frees it with delete[]). 0 on success, 1 when no buffer can be had.
  virtual int getFramePixels(int* width, int* height, unsigned char** buffer) = 0;
  virtual void enableStencilTest(bool enable) = 0;
  virtual void applyStencilTest() = 0;
  // Drawing, clearing included, held to the rectangle x, y, w, h of the
  // window (window units, origin top-left) until switched off; the stencil
  // mask stays free for other shapes. A toolkit may keep no such rectangle.
  virtual void setClipRect(bool /*on*/, int /*x*/, int /*y*/, int /*w*/, int /*h*/) {}
  virtual void foregroundColor3f(float r, float g, float b) = 0;
  virtual void foregroundColor4f(float r, float g, float b, float a) = 0;
  virtual void backgroundColor(float r, float g, float b, float a) = 0;
  virtual void updateBackgroundColor() = 0;
  virtual float getLineWidth() = 0;
  virtual void setLineWidth(float width) = 0;
  virtual void setLineStyle(int enable, unsigned short style) = 0;
  virtual bool getLighting() = 0;
  virtual void setLighting(bool on) = 0;
  // pixels holds width*height RGBA bytes, uploaded at their own size where
  // the toolkit allows any size (mgral_texture_size); a size above the
  // maximum texture size, or one that is not a power of two where powers
  // of two are needed, is scaled down first, and pixels, *width and *height
  // then describe the image as uploaded. Returns the texture name (0 on
  // failure).
  virtual unsigned int generateTexture(std::vector<unsigned char>& pixels, int* width, int* height) = 0;
  virtual void deleteTextures(int n, const unsigned int* ids) = 0;
  // strips rows of 2*columns vertices (x, y) with their texture coordinates.
  virtual void drawTexture(unsigned int texture, float** vertices, float** texcoords, int strips,
                           int columns) = 0;
  virtual void drawTexture(unsigned int texture, float x0, float y0, float x1, float y1) = 0;
  virtual int getMaxTextureSize() = 0;
  virtual void preDraw() {}
  virtual void postDraw() {}
  virtual void setDC(const void*) {}
  virtual const void* getDC() { return nullptr; }
  virtual void setRenderingContext(const void*) {}
  virtual const void* getRenderingContext() { return nullptr; }
  // Narrow texts are in the system's GBK encoding.
  virtual void drawString(const char* text, float x, float y, float dx, float dy, float angle, float size,
                          float scale) = 0;
  virtual void drawString(const wchar_t* text, float x, float y, float dx, float dy, float angle, float size,
                          float scale) = 0;
  virtual void drawStationAsDot(float x, float y, float dx, float dy, float size, float scale) = 0;
  // Direction in degrees the wind comes from; the barb's shaft points there.
  virtual void drawWind(float speed, float direction, float x, float y, float size, float scale) = 0;
  virtual void drawWind(int code, float direction, float x, float y, float size, float scale) = 0;
  virtual void drawWeatherSymbol(int code, float x, float y, float dx, float dy, float size, float scale,
                                 int index) = 0;
  virtual void drawGeometricShape(int shape, float x, float y, float size, float scale, float angle) = 0;
  // primitive 0..9 as the OpenGL primitive of the same number.
  virtual void drawGeometricObject(int primitive, const tag_mpoint* points, int n) = 0;
  virtual void drawString3(const char* text, float x, float y, float z, float ax, float ay, float az,
                           float size) = 0;
  virtual void drawTexture3(unsigned int texture, float** vertices, float** texcoords, int strips,
                            int columns) = 0;
  virtual void setFont(int index) { font = index; }
  virtual int getFont() { return font; }
  virtual void executeBatchList(unsigned int list) = 0;
  virtual void deleteBatchLists(unsigned int first, int count) = 0;
  // A new display list that records everything drawn until endBatchList;
  // 0 when none can be had (the caller records 0 and later draws nothing).
  virtual unsigned int newBatchList() = 0;
  virtual void endBatchList() = 0;
  virtual void newTesselation() = 0;
  virtual void endTesselation() = 0;
  // One filled polygon (positive winding) between newTesselation and
  // endTesselation.
  virtual void addTesselationPolygon(const tag_mpoint* points, int n) = 0;
  // Many filled polygons of one colour, drawn as addTesselationPolygon
  // draws each of them in turn (a toolkit may tessellate them side by side).
  // With a cache name the toolkit may keep their tessellation on disk under
  // that name (render/tessellation_cache.h), for fixed geometry such as the
  // base map's land.
  virtual void addTesselationPolygons(const std::vector<std::vector<tag_mpoint>>& polygons,
                                      const char* /*cache_name*/ = nullptr) {
    for (const std::vector<tag_mpoint>& p : polygons) addTesselationPolygon(p.data(), static_cast<int>(p.size()));
  }

  // Filled polygons of one colour kept by the toolkit to be drawn many
  // times, as fixed geometry (the base map's land) is: an id, 0 when none
  // could be made. drawFill draws them in the current colour as
  // addTesselationPolygons draws them; an id the toolkit does not hold draws
  // nothing. With a cache name the toolkit may keep their tessellation on
  // disk under that name. Ids are freed by deleteFill or with the toolkit;
  // a toolkit of its own (a new context) holds none of the old ones.
  virtual unsigned int newFill(const std::vector<std::vector<tag_mpoint>>& polygons, const char* cache_name);
  // The same for polygons made from a source: a toolkit that finds their
  // tessellation under the cache name and the source's key need not make
  // them.
  virtual unsigned int newFill(const tag_polygon_source& source, const char* cache_name);
  virtual void drawFill(unsigned int id);
  virtual void deleteFill(unsigned int id);
  // Polylines kept by the toolkit to be drawn many times (the base map's
  // lines): an id, 0 when none could be made. drawStrokes draws each line,
  // in order, as drawGeometricObject draws a line loop (closed) or a line
  // strip, in the current colour and width. Ids as those of fills.
  virtual unsigned int newStrokes(const std::vector<tag_mline>& lines);
  virtual void drawStrokes(unsigned int id);
  virtual void deleteStrokes(unsigned int id);
  // Filled triangles in runs of one colour each (a shaded contour's bands),
  // kept by the toolkit to be drawn many times: an id, 0 when none could be
  // made. drawShades draws the runs in order, each as foregroundColor3f of
  // its colour and drawGeometricObject of its triangles draw it, and leaves
  // the last run's colour current; a toolkit may leave out the triangles
  // that lie outside the view. Ids as those of fills.
  virtual unsigned int newShades(const std::vector<tag_shade_run>& runs);
  virtual void drawShades(unsigned int id);
  virtual void deleteShades(unsigned int id);

  // Plots kept for one zoom (the station layers' symbols, texts and lines,
  // drawn between beginPlots and endPlots, kept in image coordinates
  // instead of drawn): an id, or 0 when the toolkit keeps none, in which
  // case the calls in between draw as usual. endPlots is false when not all
  // that was drawn could be kept (a call it cannot keep, such as a
  // geometric font or a stippled line): the id is freed and nothing of it
  // was drawn. drawPlots draws the kept plots in the current model-view
  // transform, whose scale must be the one they were made at. Ids as those
  // of fills.
  virtual unsigned int beginPlots() { return 0; }
  virtual bool endPlots() { return false; }
  virtual void drawPlots(unsigned int /*id*/) {}
  virtual void deletePlots(unsigned int /*id*/) {}

  // The symbol lists; null in a toolkit without any.
  const mgral_resource* getResource() const { return resource; }

 protected:
  mgral_resource* resource = nullptr;  // owned
  int font = 0;

 private:
  // The polygons of the fills of a toolkit that keeps none itself.
  std::map<unsigned int, std::vector<std::vector<tag_mpoint>>> fills_;
  std::map<unsigned int, std::vector<tag_mline>> strokes_;
  struct kept_run {
    float r, g, b;
    std::vector<tag_mpoint> triangles;
  };
  std::map<unsigned int, std::vector<kept_run>> shades_;
  unsigned int next_fill_ = 1;
};

// Line stipple of a line style: factor and 16-bit pattern; false for a solid
// line (enable 0, style 0 or a style above 5).
bool mgral_line_stipple(int enable, unsigned short style, int* factor, unsigned short* pattern);

// Index of the pre-built wind barb for a speed: round half up, limited to
// 0..79; a speed that is not a number draws as calm (0).
int mgral_wind_list_index(float speed);

// Largest power of two not above n and not above max (0 when either is not
// positive).
int mgral_texture_dimension(int n, int max);
// The size a texture of n pixels is uploaded at: n itself, or max when n is
// larger, where textures may have any size; the power of two of
// mgral_texture_dimension where they must be powers of two. 0 when n or max
// is not positive.
int mgral_texture_size(int n, int max, bool any_size);

// A narrow text of the system (GBK) as a wide string.
std::wstring mgral_decode_text(const char* text);
// A file name, in the file system's encoding, as a narrow text of the system
// (GBK), for a name that is shown or stored as text; characters GBK cannot
// hold become "?". A name not in the file-name encoding keeps its bytes.
std::string mgral_file_name_text(const char* path);

// Where drawString puts a text's origin relative to (x, y), in the caller's
// units: offsets are in 8-pixel character cells across (dx < 0 counts whole
// texts of `columns` cells, so -0.5 centres and -1 right-aligns) and 10 pixels
// down, divided by the zoom; the 24-point raster slots 5 and 6 double them.
void mgral_text_offset(int font, std::size_t columns, float dx, float dy, float scale, float* ox, float* oy);
