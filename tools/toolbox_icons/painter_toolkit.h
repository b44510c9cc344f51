#pragma once
// A drawing toolkit that paints with QPainter into an image, so the
// program's own components (weather symbols from their stroke tables, wind
// barbs, the patterned line styles, texts) can be drawn where there is no
// OpenGL: the tool-box icons are made with it at build time.
//
// It follows the OpenGL toolkit's geometry: toolkit coordinates are the
// image's pixels, the model-view transform of setupModelView carries the
// view's scale and offset, symbols are placed at size / scale with their
// y axis flipped. Display lists are recorded calls replayed on execution.
// Texts are drawn with the stroke alphabet of the symbol sheet, so the icons
// do not depend on the fonts of the machine.
#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "render/mgral_toolkit.h"

class mgral_painter : public mgral_toolkit {
 public:
  // Paints into the painter's device of width x height pixels; the painter
  // must outlive the toolkit's drawing.
  mgral_painter(QPainter* painter, int width, int height);
  ~mgral_painter() override;

  // Texts are drawn this many times their size, with strokes this many
  // pixels wide.
  float text_scale = 1.0f;
  float text_pen = 1.5f;

  std::string name() override { return "painter"; }
  int setupToolkit() override { return 0; }
  void exitToolkit(void*) override {}
  void setupProjectionViewport(int width, int height) override;
  void setupModelView(float tx, float ty, float sx, float sy) override;
  void convertCoordDev2Toolkit(int dx, int dy, float* x, float* y) override;
  void convertCoordToolkit2Dev(float x, float y, int* dx, int* dy) override;
  void getViewport(int v[4]) override;
  int getFramePixels(int*, int*, unsigned char**) override { return 1; }
  void enableStencilTest(bool) override {}
  void applyStencilTest() override {}
  void foregroundColor3f(float r, float g, float b) override { foregroundColor4f(r, g, b, 1); }
  void foregroundColor4f(float r, float g, float b, float a) override;
  void backgroundColor(float r, float g, float b, float a) override;
  void updateBackgroundColor() override;
  float getLineWidth() override { return line_width; }
  void setLineWidth(float width) override;
  void setLineStyle(int enable, unsigned short style) override;
  bool getLighting() override { return false; }
  void setLighting(bool) override {}
  unsigned int generateTexture(std::vector<unsigned char>&, int*, int*) override { return 0; }
  void deleteTextures(int, const unsigned int*) override {}
  void drawTexture(unsigned int, float**, float**, int, int) override {}
  void drawTexture(unsigned int, float, float, float, float) override {}
  int getMaxTextureSize() override { return 0; }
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
  void drawString3(const char*, float, float, float, float, float, float, float) override {}
  void drawTexture3(unsigned int, float**, float**, int, int) override {}
  void executeBatchList(unsigned int list) override;
  void deleteBatchLists(unsigned int first, int count) override;
  unsigned int newBatchList() override;
  void endBatchList() override;
  void newTesselation() override;
  void endTesselation() override;
  void addTesselationPolygon(const tag_mpoint* points, int n) override;

 private:
  // Runs op now, or keeps it in the list being recorded.
  void record(std::function<void()> op);
  void place(unsigned int list, float x, float y, float size, float scale, float rotate_z, bool flip);
  void draw_text(const std::wstring& text, float x, float y, float dx, float angle, float size, float scale);
  QPen pen() const;

  QPainter* p;
  int width, height;
  QTransform modelview;
  QColor colour = Qt::black;
  QColor background = Qt::white;
  float line_width = 1.0f;
  std::vector<qreal> dashes;  // empty: solid
  std::map<unsigned int, std::vector<std::function<void()>>> lists;
  unsigned int next_list = 1;
  unsigned int recording = 0;
  QPainterPath tessellation;
};
