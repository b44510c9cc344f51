#pragma once
// The drawing facade: every mgral:: function forwards to the same-named
// operation of the one toolkit currently selected (render/mgral_toolkit.h
// documents the operations). Callers never hold a toolkit pointer.
//
// With no toolkit selected each call writes
// "mgral::<function>(): no toolkit selected\n" to stderr and returns without
// drawing; results are then 0, false, null, 1.0 (getLineWidth) or 1
// (getFramePixels), and out-parameters are left untouched.
//
// GUI thread only; the facade has no locks.
#include <string>
#include <vector>

#include "render/mclip.h"
#include "render/tessellation_cache.h"

class mgral_toolkit;

namespace mgral {

// The current toolkit (null when none is selected) and the id given to the
// last toolkit() call. Id 1 is the OpenGL toolkit, whose model-view
// transform carries the view's offset and scale.
extern mgral_toolkit* _instance;
extern int _render_toolkit;

// Deletes the current toolkit and selects a new one: ids 0 and 2 leave none,
// any other id creates the OpenGL toolkit (its context must be current).
// Returns the current toolkit. `window` is not used.
mgral_toolkit* toolkit(int id, void* window);
// Deletes the current toolkit, if any. Harmless when there is none.
void uninit();

// Test seam: makes `tk` (owned from now on) the current toolkit under id 1
// without creating the OpenGL one, deleting any previous toolkit. Used by the
// recording toolkit of the tests; the program never calls it.
mgral_toolkit* install_toolkit_for_tests(mgral_toolkit* tk);

int setupToolkit();
void exitToolkit(void* arg);
// width and height in window units; pixelRatio device pixels to a unit (a
// high-density screen has more than one): the drawing fills the device
// pixels of the window while every coordinate stays in window units.
void setupProjectionViewport(int width, int height, double pixelRatio = 1.0);
void setupModelView(float tx, float ty, float sx, float sy);
void convertCoordDev2Toolkit(int dx, int dy, float* x, float* y);
void convertCoordToolkit2Dev(float x, float y, int* dx, int* dy);
void getViewport(int v[4]);
int getFramePixels(int* width, int* height, unsigned char** buffer);
void enableStencilTest(bool enable);
void applyStencilTest();
// Drawing held to a rectangle of the window (window units, origin top-left)
// until switched off (on false, the rectangle not used).
void setClipRect(bool on, int x = 0, int y = 0, int w = 0, int h = 0);
void foregroundColor3f(float r, float g, float b);
void foregroundColor4f(float r, float g, float b, float a);
void backgroundColor(float r, float g, float b, float a);
void updateBackgroundColor();
float getLineWidth();
void setLineWidth(float width);
void setLineStyle(int enable, unsigned short style);
bool getLighting();
void setLighting(bool on);
unsigned int generateTexture(std::vector<unsigned char>& pixels, int* width, int* height);
void deleteTextures(int n, const unsigned int* ids);
void drawTexture(unsigned int texture, float** vertices, float** texcoords, int strips, int columns);
void drawTexture(unsigned int texture, float x0, float y0, float x1, float y1);
int getMaxTextureSize();
void preDraw();
void postDraw();
void setDC(const void* dc);
const void* getDC();
void setRenderingContext(const void* rc);
const void* getRenderingContext();
void drawString(const char* text, float x, float y, float dx, float dy, float angle, float size, float scale);
void drawString(const wchar_t* text, float x, float y, float dx, float dy, float angle, float size,
                float scale);
void drawStationAsDot(float x, float y, float dx, float dy, float size, float scale);
void drawWind(float speed, float direction, float x, float y, float size, float scale);
void drawWind(int code, float direction, float x, float y, float size, float scale);
void drawWeatherSymbol(int code, float x, float y, float dx, float dy, float size, float scale, int index);
void drawGeometricShape(int shape, float x, float y, float size, float scale, float angle);
void drawGeometricObject(int primitive, const tag_mpoint* points, int n);
void drawString3(const char* text, float x, float y, float z, float ax, float ay, float az, float size);
void drawTexture3(unsigned int texture, float** vertices, float** texcoords, int strips, int columns);
void setFont(int index);
int getFont();
void executeBatchList(unsigned int list);
void deleteBatchLists(unsigned int first, int count);
unsigned int newBatchList();
void endBatchList();
void newTesselation();
void endTesselation();
void addTesselationPolygon(const tag_mpoint* points, int n);
void addTesselationPolygons(const std::vector<std::vector<tag_mpoint>>& polygons,
                            const char* cache_name = nullptr);
unsigned int newFill(const std::vector<std::vector<tag_mpoint>>& polygons, const char* cache_name = nullptr);
unsigned int newFill(const tag_polygon_source& source, const char* cache_name = nullptr);
void drawFill(unsigned int id);
void deleteFill(unsigned int id);
unsigned int newStrokes(const std::vector<tag_mline>& lines);
void drawStrokes(unsigned int id);
void deleteStrokes(unsigned int id);
unsigned int newShades(const std::vector<tag_shade_run>& runs);
void drawShades(unsigned int id);
void deleteShades(unsigned int id);
unsigned int beginPlots();
bool endPlots();
void drawPlots(unsigned int id);
void deletePlots(unsigned int id);

}  // namespace mgral
