/*
 * Implements the mgral_toolkit interface with stubs, so drawing code can run against it with no GL
 * call made here. The state it keeps is the viewport size, the line width and two running totals;
 * other setters drop their arguments. Queries answer from that state or with constants, and calls
 * that would create a texture, list, stroke set or shade set return 0.
 */
#pragma once
// A drawing toolkit for benchmarks that draws nothing: frames cost what the
// layers spend preparing them, not what a graphics card spends. It counts
// the vertices and barbs it is handed.
#include <string>
#include <vector>

#include "render/mgral_toolkit.h"

namespace tvbench {

class null_toolkit : public mgral_toolkit {
 public:
  null_toolkit(int width, int height) : w(width), h(height) {}

  // Grows by the point count of each geometric object and tessellation polygon. Nothing here
  // resets it, so a caller measuring one frame must zero it or take a difference.
  long long vertices = 0;
  long long winds = 0;

  std::string name() override { return "null"; }
  int setupToolkit() override { return 0; }
  void exitToolkit(void*) override {}
  // Replaces the size given to the constructor; getViewport reports the new one from then on.
  void setupProjectionViewport(int width, int height) override { w = width, h = height; }
  void setupModelView(float, float, float, float) override {}
  // Device and toolkit coordinates are the same here: no scale, offset or y flip.
  void convertCoordDev2Toolkit(int dx, int dy, float* x, float* y) override {
    *x = float(dx), *y = float(dy);
  }
  // The casts cut toward zero rather than round: 12.9 gives 12 and -0.5 gives 0.
  void convertCoordToolkit2Dev(float x, float y, int* dx, int* dy) override { *dx = int(x), *dy = int(y); }
  void getViewport(int v[4]) override { v[0] = 0, v[1] = 0, v[2] = w, v[3] = h; }
  // Leaves all three outputs unset, so a caller must not read them after this call.
  int getFramePixels(int*, int*, unsigned char**) override { return 1; }
  void enableStencilTest(bool) override {}
  void applyStencilTest() override {}
  void foregroundColor3f(float, float, float) override {}
  void foregroundColor4f(float, float, float, float) override {}
  void backgroundColor(float, float, float, float) override {}
  void updateBackgroundColor() override {}
  float getLineWidth() override { return line_width; }
  // Kept so that code which saves the width, changes it and restores it reads back what it set.
  void setLineWidth(float width) override { line_width = width; }
  void setLineStyle(int, unsigned short) override {}
  bool getLighting() override { return false; }
  void setLighting(bool) override {}
  unsigned int generateTexture(std::vector<unsigned char>&, int*, int*) override { return 0; }
  void deleteTextures(int, const unsigned int*) override {}
  void drawTexture(unsigned int, float**, float**, int, int) override {}
  void drawTexture(unsigned int, float, float, float, float) override {}
  int getMaxTextureSize() override { return 2048; }
  void drawString(const char*, float, float, float, float, float, float, float) override {}
  void drawString(const wchar_t*, float, float, float, float, float, float, float) override {}
  void drawStationAsDot(float, float, float, float, float, float) override {}
  void drawWind(float, float, float, float, float, float) override { ++winds; }
  void drawWind(int, float, float, float, float, float) override { ++winds; }
  void drawWeatherSymbol(int, float, float, float, float, float, float, int) override {}
  void drawGeometricShape(int, float, float, float, float, float) override {}
  // The points are never read; n is added as given, whatever the kind of object.
  void drawGeometricObject(int, const tag_mpoint*, int n) override { vertices += n; }
  void drawString3(const char*, float, float, float, float, float, float, float) override {}
  void drawTexture3(unsigned int, float**, float**, int, int) override {}
  void executeBatchList(unsigned int) override {}
  void deleteBatchLists(unsigned int, int) override {}
  // No lists, strokes or shades kept: the layers then draw directly, as
  // they do without a context (what a graphics card keeps is not counted).
  unsigned int newBatchList() override { return 0; }
  void endBatchList() override {}
  unsigned int newStrokes(const std::vector<tag_mline>&) override { return 0; }
  unsigned int newShades(const std::vector<tag_shade_run>&) override { return 0; }
  void newTesselation() override {}
  void endTesselation() override {}
  // Counts the outline's points, not triangles: a polygon of 4 points adds 4.
  void addTesselationPolygon(const tag_mpoint*, int n) override { vertices += n; }

 private:
  int w, h;
  float line_width = 1;
};

}  // namespace tvbench
