/*
 * Routes drawing calls to a single heap-allocated toolkit held in a global pointer, so callers
 * share one current object and its state. A call tests the pointer, then hands its arguments on;
 * with a null pointer it returns a neutral value, in most cases after a report. A toolkit is
 * selected first, then projection and model view are set, then drawing follows. Ids from makers
 * such as newFill belong to the toolkit that made them and mean nothing once it is deleted.
 */
#include "render/mgral.h"

#include <cstdio>

#include "render/mgral_opengl.h"
#include "render/mgral_toolkit.h"

namespace mgral {

// Owned here: uninit() deletes it, so a copy of this pointer must not be kept across toolkit() or
// uninit().
mgral_toolkit* _instance = nullptr;
// Holds the requested id even when no toolkit results: after toolkit(2, w) it is 2 while _instance
// is null, and uninit() leaves it alone. Test _instance to learn whether drawing is possible.
int _render_toolkit = 0;

namespace {
// Returns void so that a void function can print and leave in one statement, `return report(...)`.
void report(const char* function) {
  std::fprintf(stderr, "mgral::%s(): no toolkit selected\n", function);
}
}  // namespace

// The old toolkit goes before the new one is built, so its GL context must still be current for
// its destructor to free buffers. The pointer is null by then, so a constructor that throws leaves
// no stale toolkit behind.
mgral_toolkit* toolkit(int id, void* window) {
  uninit();
  _render_toolkit = id;
  if (id != 0 && id != 2) _instance = new mgral_opengl(window);
  return _instance;
}

// The reset to null makes a repeated call delete nothing and sends later drawing calls to report()
// instead of a freed object.
void uninit() {
  delete _instance;
  _instance = nullptr;
}

// tk must come from new, because uninit() will delete it, and must differ from the current
// toolkit, which is deleted before tk is stored.
mgral_toolkit* install_toolkit_for_tests(mgral_toolkit* tk) {
  uninit();
  _render_toolkit = 1;
  _instance = tk;
  return _instance;
}

// The OpenGL toolkit also returns 0 on completion, so the result does not tell whether a toolkit
// exists.
int setupToolkit() {
  if (!_instance) {
    report("setupToolkit");
    return 0;
  }
  return _instance->setupToolkit();
}

void exitToolkit(void* arg) {
  if (!_instance) return report("exitToolkit");
  _instance->exitToolkit(arg);
}

void setupProjectionViewport(int width, int height, double pixelRatio) {
  if (!_instance) return report("setupProjectionViewport");
  // The ratio must be set first because the viewport is computed from it: 800 x 600 at ratio 2
  // gives a viewport of 1600 x 1200 pixels while the projection still spans 800 x 600.
  _instance->setPixelRatio(pixelRatio);
  _instance->setupProjectionViewport(width, height);
}

// In the OpenGL toolkit a point lands at offset plus scale times coordinate: tx 100 and sx 2 put x
// 30 at window x 160.
void setupModelView(float tx, float ty, float sx, float sy) {
  if (!_instance) return report("setupModelView");
  _instance->setupModelView(tx, ty, sx, sy);
}

void convertCoordDev2Toolkit(int dx, int dy, float* x, float* y) {
  if (!_instance) return report("convertCoordDev2Toolkit");
  _instance->convertCoordDev2Toolkit(dx, dy, x, y);
}

// The OpenGL toolkit truncates towards zero, so 12.9 becomes 12, and does not apply the model
// view.
void convertCoordToolkit2Dev(float x, float y, int* dx, int* dy) {
  if (!_instance) return report("convertCoordToolkit2Dev");
  _instance->convertCoordToolkit2Dev(x, y, dx, dy);
}

void setClipRect(bool on, int x, int y, int w, int h) {
  if (!_instance) return report("setClipRect");
  _instance->setClipRect(on, x, y, w, h);
}

void getViewport(int v[4]) {
  if (!_instance) return report("getViewport");
  _instance->getViewport(v);
}

// Sizes are device pixels, four bytes each. The OpenGL toolkit reuses *buffer when the size
// matches and otherwise frees it with delete[], so it must be null or come from new[]. It returns
// 0 on success, so 1 here reads as failure.
int getFramePixels(int* width, int* height, unsigned char** buffer) {
  if (!_instance) {
    report("getFramePixels");
    return 1;
  }
  return _instance->getFramePixels(width, height, buffer);
}

// Enabling clears the stencil and makes later drawing mark it; applyStencilTest() then limits
// drawing to the marked pixels. Draw the mask between the two calls.
void enableStencilTest(bool enable) {
  if (!_instance) return report("enableStencilTest");
  _instance->enableStencilTest(enable);
}

void applyStencilTest() {
  if (!_instance) return report("applyStencilTest");
  _instance->applyStencilTest();
}

void foregroundColor3f(float r, float g, float b) {
  if (!_instance) return report("foregroundColor3f");
  _instance->foregroundColor3f(r, g, b);
}

void foregroundColor4f(float r, float g, float b, float a) {
  if (!_instance) return report("foregroundColor4f");
  _instance->foregroundColor4f(r, g, b, a);
}

void backgroundColor(float r, float g, float b, float a) {
  if (!_instance) return report("backgroundColor");
  _instance->backgroundColor(r, g, b, a);
}

void updateBackgroundColor() {
  if (!_instance) return report("updateBackgroundColor");
  _instance->updateBackgroundColor();
}

float getLineWidth() {
  if (!_instance) {
    report("getLineWidth");
    return 1.0f;
  }
  return _instance->getLineWidth();
}

void setLineWidth(float width) {
  if (!_instance) return report("setLineWidth");
  _instance->setLineWidth(width);
}

void setLineStyle(int enable, unsigned short style) {
  if (!_instance) return report("setLineStyle");
  _instance->setLineStyle(enable, style);
}

bool getLighting() {
  if (!_instance) {
    report("getLighting");
    return false;
  }
  return _instance->getLighting();
}

void setLighting(bool on) {
  if (!_instance) return report("setLighting");
  _instance->setLighting(on);
}

// The OpenGL toolkit may rescale the RGBA pixels to a size the context takes, changing pixels,
// width and height together; use the values left after the call.
unsigned int generateTexture(std::vector<unsigned char>& pixels, int* width, int* height) {
  if (!_instance) {
    report("generateTexture");
    return 0;
  }
  return _instance->generateTexture(pixels, width, height);
}

void deleteTextures(int n, const unsigned int* ids) {
  if (!_instance) return report("deleteTextures");
  _instance->deleteTextures(n, ids);
}

// A strip has 2 * columns vertices: 3 columns need 6 vertices, so 12 floats in each array.
void drawTexture(unsigned int texture, float** vertices, float** texcoords, int strips, int columns) {
  if (!_instance) return report("drawTexture");
  _instance->drawTexture(texture, vertices, texcoords, strips, columns);
}

void drawTexture(unsigned int texture, float x0, float y0, float x1, float y1) {
  if (!_instance) return report("drawTexture");
  _instance->drawTexture(texture, x0, y0, x1, y1);
}

int getMaxTextureSize() {
  if (!_instance) {
    report("getMaxTextureSize");
    return 0;
  }
  return _instance->getMaxTextureSize();
}

void preDraw() {
  if (!_instance) return report("preDraw");
  _instance->preDraw();
}

void postDraw() {
  if (!_instance) return report("postDraw");
  _instance->postDraw();
}

void setDC(const void* dc) {
  if (!_instance) return report("setDC");
  _instance->setDC(dc);
}

const void* getDC() {
  if (!_instance) {
    report("getDC");
    return nullptr;
  }
  return _instance->getDC();
}

void setRenderingContext(const void* rc) {
  if (!_instance) return report("setRenderingContext");
  _instance->setRenderingContext(rc);
}

const void* getRenderingContext() {
  if (!_instance) {
    report("getRenderingContext");
    return nullptr;
  }
  return _instance->getRenderingContext();
}

void drawString(const char* text, float x, float y, float dx, float dy, float angle, float size,
                float scale) {
  if (!_instance) return report("drawString");
  _instance->drawString(text, x, y, dx, dy, angle, size, scale);
}

void drawString(const wchar_t* text, float x, float y, float dx, float dy, float angle, float size,
                float scale) {
  if (!_instance) return report("drawString");
  _instance->drawString(text, x, y, dx, dy, angle, size, scale);
}

void drawStationAsDot(float x, float y, float dx, float dy, float size, float scale) {
  if (!_instance) return report("drawStationAsDot");
  _instance->drawStationAsDot(x, y, dx, dy, size, scale);
}

void drawWind(float speed, float direction, float x, float y, float size, float scale) {
  if (!_instance) return report("drawWind");
  _instance->drawWind(speed, direction, x, y, size, scale);
}

// The type of the first argument picks the overload: drawWind(12, ...) means code 12,
// drawWind(12.0f, ...) a speed.
void drawWind(int code, float direction, float x, float y, float size, float scale) {
  if (!_instance) return report("drawWind");
  _instance->drawWind(code, direction, x, y, size, scale);
}

void drawWeatherSymbol(int code, float x, float y, float dx, float dy, float size, float scale, int index) {
  if (!_instance) return report("drawWeatherSymbol");
  _instance->drawWeatherSymbol(code, x, y, dx, dy, size, scale, index);
}

void drawGeometricShape(int shape, float x, float y, float size, float scale, float angle) {
  if (!_instance) return report("drawGeometricShape");
  _instance->drawGeometricShape(shape, x, y, size, scale, angle);
}

void drawGeometricObject(int primitive, const tag_mpoint* points, int n) {
  if (!_instance) return report("drawGeometricObject");
  _instance->drawGeometricObject(primitive, points, n);
}

void drawString3(const char* text, float x, float y, float z, float ax, float ay, float az, float size) {
  if (!_instance) return report("drawString3");
  _instance->drawString3(text, x, y, z, ax, ay, az, size);
}

void drawTexture3(unsigned int texture, float** vertices, float** texcoords, int strips, int columns) {
  if (!_instance) return report("drawTexture3");
  _instance->drawTexture3(texture, vertices, texcoords, strips, columns);
}

void setFont(int index) {
  if (!_instance) return report("setFont");
  _instance->setFont(index);
}

int getFont() {
  if (!_instance) {
    report("getFont");
    return 0;
  }
  return _instance->getFont();
}

void executeBatchList(unsigned int list) {
  if (!_instance) return report("executeBatchList");
  _instance->executeBatchList(list);
}

void deleteBatchLists(unsigned int first, int count) {
  if (!_instance) return report("deleteBatchLists");
  _instance->deleteBatchLists(first, count);
}

// On 0 no list was opened, so endBatchList() must not follow.
unsigned int newBatchList() {
  if (!_instance) {
    report("newBatchList");
    return 0;
  }
  return _instance->newBatchList();
}

void endBatchList() {
  if (!_instance) return report("endBatchList");
  _instance->endBatchList();
}

// Must precede addTesselationPolygon(s), which draw nothing in the OpenGL toolkit without it;
// newFill() does not need it.
void newTesselation() {
  if (!_instance) return report("newTesselation");
  _instance->newTesselation();
}

void endTesselation() {
  if (!_instance) return report("endTesselation");
  _instance->endTesselation();
}

void addTesselationPolygon(const tag_mpoint* points, int n) {
  if (!_instance) return report("addTesselationPolygon");
  _instance->addTesselationPolygon(points, n);
}

void addTesselationPolygons(const std::vector<std::vector<tag_mpoint>>& polygons, const char* cache_name) {
  if (!_instance) return report("addTesselationPolygons");
  _instance->addTesselationPolygons(polygons, cache_name);
}

unsigned int newFill(const std::vector<std::vector<tag_mpoint>>& polygons, const char* cache_name) {
  if (!_instance) {
    report("newFill");
    return 0;
  }
  return _instance->newFill(polygons, cache_name);
}

unsigned int newFill(const tag_polygon_source& source, const char* cache_name) {
  if (!_instance) {
    report("newFill");
    return 0;
  }
  return _instance->newFill(source, cache_name);
}

void drawFill(unsigned int id) {
  if (!_instance) return report("drawFill");
  _instance->drawFill(id);
}

void deleteFill(unsigned int id) {
  if (!_instance) return report("deleteFill");
  _instance->deleteFill(id);
}

unsigned int newStrokes(const std::vector<tag_mline>& lines) {
  if (!_instance) {
    report("newStrokes");
    return 0;
  }
  return _instance->newStrokes(lines);
}

void drawStrokes(unsigned int id) {
  if (!_instance) return report("drawStrokes");
  _instance->drawStrokes(id);
}

void deleteStrokes(unsigned int id) {
  if (!_instance) return report("deleteStrokes");
  _instance->deleteStrokes(id);
}

unsigned int newShades(const std::vector<tag_shade_run>& runs) {
  if (!_instance) {
    report("newShades");
    return 0;
  }
  return _instance->newShades(runs);
}

// The OpenGL toolkit leaves the last run's colour current, so set the foreground colour again
// before drawing more.
void drawShades(unsigned int id) {
  if (!_instance) return report("drawShades");
  _instance->drawShades(id);
}

void deleteShades(unsigned int id) {
  if (!_instance) return report("deleteShades");
  _instance->deleteShades(id);
}

// Silent without a toolkit, since 0 is an ordinary answer: nothing is being recorded, so the
// caller draws directly. The OpenGL toolkit also answers 0 during another recording, inside a
// batch list or with dashed lines on.
unsigned int beginPlots() {
  return _instance ? _instance->beginPlots() : 0;
}

// False means the recording was dropped and its id is dead, so the caller must draw the content
// directly. Call it only after a nonzero beginPlots(); otherwise it could end an outer recording.
bool endPlots() {
  return _instance && _instance->endPlots();
}

// Symbol and text sizes were divided by the scale given while recording, so a new scale needs a
// new recording; a changed offset does not.
void drawPlots(unsigned int id) {
  if (!_instance) return report("drawPlots");
  _instance->drawPlots(id);
}

void deletePlots(unsigned int id) {
  // Plots outlive a toolkit that is gone only as ids of nothing.
  if (_instance) _instance->deletePlots(id);
}
}  // namespace mgral
