#include "render/mgral_opengl.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <thread>

#include <FTGL/ftgl.h>

#include "render/mgral_resource_gl.h"

#ifndef GL_FRAMEBUFFER_BINDING
#define GL_FRAMEBUFFER_BINDING 0x8CA6
#endif
#ifndef GL_COLOR_ATTACHMENT0
#define GL_COLOR_ATTACHMENT0 0x8CE0
#endif

namespace {

// Slot kinds and sizes (points at 72 dpi): slots 0-2 are geometric and follow
// the model-view transform; 3-6 are raster fonts drawn in window pixels.
enum font_kind { OUTLINE, POLYGON, TEXTURE, BITMAP, PIXMAP };
const struct {
  font_kind kind;
  int size;
} kFontSlots[mgral_opengl::kFonts] = {{OUTLINE, 24}, {POLYGON, 24}, {TEXTURE, 24}, {BITMAP, 12},
                                      {PIXMAP, 12},  {BITMAP, 24},  {PIXMAP, 24}};

FTFont* make_font(font_kind kind, const char* path) {
  switch (kind) {
    case OUTLINE:
      return new FTOutlineFont(path);
    case POLYGON:
      return new FTPolygonFont(path);
    case TEXTURE:
      return new FTTextureFont(path);
    case BITMAP:
      return new FTBitmapFont(path);
    case PIXMAP:
      return new FTPixmapFont(path);
  }
  return nullptr;
}

void GLAPIENTRY tess_vertex(void* data) {
  glVertex3dv(static_cast<const GLdouble*>(data));
}
void GLAPIENTRY tess_begin(GLenum type) {
  glBegin(type);
}
void GLAPIENTRY tess_end() {
  glEnd();
}

// One polygon's tessellation as the tessellator hands it out: its
// primitives with their vertices, and its errors, to be drawn later in the
// order of the polygons.
struct tagTessRecord {
  struct primitive {
    GLenum type;
    std::vector<std::array<double, 3>> vertices;
  };
  std::vector<primitive> primitives;
  std::deque<std::array<double, 3>> combined;  // vertices made where edges cross
  std::vector<GLenum> errors;
};

void GLAPIENTRY record_begin(GLenum type, void* r) {
  static_cast<tagTessRecord*>(r)->primitives.push_back({type, {}});
}
void GLAPIENTRY record_vertex(void* data, void* r) {
  const auto* p = static_cast<const GLdouble*>(data);
  static_cast<tagTessRecord*>(r)->primitives.back().vertices.push_back({p[0], p[1], p[2]});
}
void GLAPIENTRY record_end(void*) {}
void GLAPIENTRY record_error(GLenum code, void* r) {
  static_cast<tagTessRecord*>(r)->errors.push_back(code);
}
void GLAPIENTRY record_combine(const GLdouble coords[3], void* /*data*/[4], const GLfloat /*weight*/[4], void** out,
                               void* r) {
  auto* rec = static_cast<tagTessRecord*>(r);
  rec->combined.push_back({coords[0], coords[1], coords[2]});
  *out = rec->combined.back().data();
}

// Tessellates one polygon as addTesselationPolygon does, into `rec`.
void record_polygon(GLUtesselator* tess, const std::vector<tag_mpoint>& points, tagTessRecord& rec) {
  std::vector<std::array<double, 3>> v(points.size());
  for (size_t i = 0; i < points.size(); ++i) v[i] = {points[i].x, points[i].y, 0.0};
  gluTessBeginPolygon(tess, &rec);
  gluTessBeginContour(tess);
  for (auto& p : v) gluTessVertex(tess, p.data(), p.data());
  gluTessEndContour(tess);
  gluTessEndPolygon(tess);
  rec.combined.clear();
}

GLUtesselator* new_recording_tessellator() {
  GLUtesselator* t = gluNewTess();
  if (!t) return nullptr;
  gluTessCallback(t, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(record_begin));
  gluTessCallback(t, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(record_vertex));
  gluTessCallback(t, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(record_end));
  gluTessCallback(t, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(record_error));
  gluTessCallback(t, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(record_combine));
  gluTessProperty(t, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_POSITIVE);
  return t;
}

}  // namespace

mgral_opengl::mgral_opengl(void* /*window*/) {
  resource = new mgral_resource_gl();
  init_fonts();
}

mgral_opengl::~mgral_opengl() {
  for (auto& f : fonts) {
    delete f;
    f = nullptr;
  }
  if (tessellator) gluDeleteTess(tessellator);
}

void mgral_opengl::init_fonts() {
  glClearColor(0, 0, 0, 1);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  for (int i = 0; i < kFonts; ++i) {
    fonts[i] = make_font(kFontSlots[i].kind, kFontFile);
    // A glyph's list would otherwise be compiled inside whatever list is
    // being built when the glyph is first drawn.
    if (fonts[i]) fonts[i]->UseDisplayList(false);
  }
  for (int i = 0; i < kFonts; ++i) {
    if (!fonts[i]) continue;
    if (fonts[i]->Error() != 0 || !fonts[i]->FaceSize(kFontSlots[i].size, 72)) {
      std::fprintf(stderr, "Error: Unable to set point size (%d) for font %s\n", kFontSlots[i].size,
                   kFontFile);
      delete fonts[i];
      fonts[i] = nullptr;
    }
  }
  font = 4;
}

int mgral_opengl::setupToolkit() {
  glClearColor(0, 0, 0, 0);
  glEnable(GL_POINT_SMOOTH);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glEnable(GL_LINE_SMOOTH);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glShadeModel(GL_SMOOTH);
  GLint v[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, v);
  x0 = 0;
  y1 = 0;
  x1 = static_cast<float>(v[2]);
  y0 = static_cast<float>(v[3]);
  return 0;
}

void mgral_opengl::setupProjectionViewport(int w, int h) {
  x0 = 0;
  y1 = 0;
  x1 = static_cast<float>(w);
  y0 = static_cast<float>(h);
  width = w;
  height = h;
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, w, h, 0, -1, 1);
}

void mgral_opengl::setupModelView(float tx, float ty, float sx, float sy) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(tx, ty, 0);
  glScalef(sx, sy, 1);
}

void mgral_opengl::convertCoordDev2Toolkit(int dx, int dy, float* x, float* y) {
  *x = x0 < x1 ? x0 + dx : x0 - dx;
  *y = y1 <= y0 ? y1 + dy : y1 - dy;
}

void mgral_opengl::convertCoordToolkit2Dev(float x, float y, int* dx, int* dy) {
  *dx = static_cast<int>(x0 < x1 ? (x - x0) : -(x - x0));
  *dy = static_cast<int>(y0 < y1 ? -(y - y1) : (y - y1));
}

void mgral_opengl::getViewport(int v[4]) {
  GLint g[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, g);
  for (int i = 0; i < 4; ++i) v[i] = g[i];
}

int mgral_opengl::getFramePixels(int* w, int* h, unsigned char** buffer) {
  GLint v[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, v);
  const int vw = v[2] - v[0];
  const int vh = v[3] - v[1];
  if (vw <= 0 || vh <= 0) return 1;
  if (*buffer == nullptr || *w != vw || *h != vh) {
    *w = vw;
    *h = vh;
    delete[] * buffer;
    *buffer = new (std::nothrow) unsigned char[static_cast<std::size_t>(vw) * vh * 4];
    if (*buffer == nullptr) return 1;
  }
  glFlush();
  glFinish();
  // The back buffer is only readable when drawing goes to the window; with a
  // framebuffer object bound (widget or off-screen rendering) read its colour.
  GLint fbo = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
  glReadBuffer(fbo != 0 ? GL_COLOR_ATTACHMENT0 : GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(v[0], v[1], vw, vh, GL_RGBA, GL_UNSIGNED_BYTE, *buffer);
  return 0;
}

void mgral_opengl::enableStencilTest(bool enable) {
  if (!enable) {
    glDisable(GL_STENCIL_TEST);
    return;
  }
  glClearStencil(0);
  glEnable(GL_STENCIL_TEST);
  glClear(GL_STENCIL_BUFFER_BIT);
  glStencilFunc(GL_ALWAYS, 1, 1);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
}

void mgral_opengl::applyStencilTest() {
  glStencilFunc(GL_EQUAL, 1, 1);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void mgral_opengl::foregroundColor3f(float r, float g, float b) {
  glColor3f(r, g, b);
}
void mgral_opengl::foregroundColor4f(float r, float g, float b, float a) {
  glColor4f(r, g, b, a);
}
void mgral_opengl::backgroundColor(float r, float g, float b, float a) {
  glClearColor(r, g, b, a);
}
void mgral_opengl::updateBackgroundColor() {
  glClear(GL_COLOR_BUFFER_BIT);
}

float mgral_opengl::getLineWidth() {
  GLfloat w = 1.0f;
  glGetFloatv(GL_LINE_WIDTH, &w);
  return w;
}

void mgral_opengl::setLineWidth(float w) {
  glLineWidth(w);
}

void mgral_opengl::setLineStyle(int enable, unsigned short style) {
  int factor = 1;
  unsigned short pattern = 0xFFFF;
  if (!mgral_line_stipple(enable, style, &factor, &pattern)) {
    glDisable(GL_LINE_STIPPLE);
    return;
  }
  glEnable(GL_LINE_STIPPLE);
  glLineStipple(factor, pattern);
}

bool mgral_opengl::getLighting() {
  return glIsEnabled(GL_LIGHTING) == GL_TRUE;
}
void mgral_opengl::setLighting(bool on) {
  on ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
}

int mgral_opengl::getMaxTextureSize() {
  GLint max = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
  return max;
}

namespace {

// Textures of any size are core since OpenGL 2.0 (and the Mesa drivers have
// them); older contexts need the extension, else powers of two.
bool any_texture_size() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (version && std::atoi(version) >= 2) return true;
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return extensions && std::strstr(extensions, "GL_ARB_texture_non_power_of_two");
}

}  // namespace

unsigned int mgral_opengl::generateTexture(std::vector<unsigned char>& pixels, int* w, int* h) {
  if (*w <= 0 || *h <= 0 || pixels.size() / 4 / static_cast<std::size_t>(*w) < static_cast<std::size_t>(*h)) {
    std::fprintf(stderr, "mgral_opengl::generateTexture(): invalid image size %d x %d\n", *w, *h);
    return 0;
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const int max = getMaxTextureSize();
  // Uploaded as they are wherever the context allows: rescaling a satellite
  // channel costs more than drawing it, and loses its pixels.
  const bool any_size = any_texture_size();
  const int nw = mgral_texture_size(*w, max, any_size);
  const int nh = mgral_texture_size(*h, max, any_size);
  if (nw == 0 || nh == 0) {
    std::fprintf(stderr, "mgral_opengl::generateTexture(): invalid image size %d x %d\n", *w, *h);
    return 0;
  }
  if (nw != *w || nh != *h) {
    try {
      const std::vector<unsigned char> old(pixels.begin(),
                                           pixels.begin() + static_cast<std::size_t>(*w) * *h * 4);
      std::vector<unsigned char> scaled(static_cast<std::size_t>(nw) * nh * 4);
      gluScaleImage(GL_RGBA, *w, *h, GL_UNSIGNED_BYTE, old.data(), nw, nh, GL_UNSIGNED_BYTE, scaled.data());
      pixels.swap(scaled);
      *w = nw;
      *h = nh;
    } catch (const std::bad_alloc&) {
      // Uploaded unscaled, as the old size.
    }
  }
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, *w, *h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return id;
}

void mgral_opengl::deleteTextures(int n, const unsigned int* ids) {
  if (n > 0 && ids) glDeleteTextures(n, ids);
}

namespace {

// Triangle strips of 2 * columns vertices (each of `size` coordinates) with
// texture coordinates; a strip missing either array is skipped. The client
// arrays are enabled only for this draw: arrays left on would point at the
// caller's freed memory during later drawing.
void draw_textured_strips(int size, float** vertices, float** texcoords, int strips, int columns) {
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  for (int i = 0; i < strips; ++i) {
    if (!vertices[i] || !texcoords[i]) continue;
    glVertexPointer(size, GL_FLOAT, 0, vertices[i]);
    glTexCoordPointer(2, GL_FLOAT, 0, texcoords[i]);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 2 * columns);
  }
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

// Texels are drawn as they are, and those of alpha 0 (cells without data)
// not at all, so that the map beneath shows through them. A texture scaled
// down to the largest size the context takes mixes them with their
// neighbours: what is more than half transparent counts as transparent.
void begin_texture(unsigned int texture) {
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0.5f);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glBindTexture(GL_TEXTURE_2D, texture);
}

void end_texture() {
  glDisable(GL_ALPHA_TEST);
  glEnable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
}

}  // namespace

void mgral_opengl::drawTexture(unsigned int texture, float** vertices, float** texcoords, int strips,
                               int columns) {
  if (!vertices || !texcoords || strips <= 0 || columns <= 0) return;
  begin_texture(texture);
  draw_textured_strips(2, vertices, texcoords, strips, columns);
  end_texture();
}

void mgral_opengl::drawTexture(unsigned int texture, float qx0, float qy0, float qx1, float qy1) {
  begin_texture(texture);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(qx0, qy0);
  glTexCoord2f(0, 1);
  glVertex2f(qx0, qy1);
  glTexCoord2f(1, 1);
  glVertex2f(qx1, qy1);
  glTexCoord2f(1, 0);
  glVertex2f(qx1, qy0);
  glEnd();
  end_texture();
}

void mgral_opengl::drawTexture3(unsigned int texture, float** vertices, float** texcoords, int strips,
                                int columns) {
  if (!vertices || !texcoords || strips <= 0 || columns <= 0) return;
  GLint front = GL_CCW;
  glGetIntegerv(GL_FRONT_FACE, &front);
  glFrontFace(GL_CW);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
  glBindTexture(GL_TEXTURE_2D, texture);
  draw_textured_strips(3, vertices, texcoords, strips, columns);
  glDisable(GL_TEXTURE_2D);
  glFrontFace(static_cast<GLenum>(front));
}

void mgral_opengl::render_current(const std::wstring& text) {
  // Components add 2 to a slot for large text; a slot past the table draws
  // nothing.
  if (font < 0 || font >= kFonts || !fonts[font]) return;
  if (font == 2) glEnable(GL_TEXTURE_2D);
  if (font >= 3) glRasterPos2f(0, 0);
  fonts[font]->Render(text.c_str());
  if (font == 2) glDisable(GL_TEXTURE_2D);
}

void mgral_opengl::drawStringAt(const std::wstring& text, std::size_t columns, float x, float y, float dx,
                                float dy, float angle, float size, float scale) {
  float ox = 0, oy = 0;
  mgral_text_offset(font, columns, dx, dy, scale, &ox, &oy);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glTranslatef(x + ox, y + oy, 0);
  glScalef(size / scale, size / scale, 1);
  glRotatef(180, 1, 0, 0);  // glyphs are y-up, the view is y-down
  glRotatef(angle, 0, 0, 1);
  render_current(text);
  glPopMatrix();
}

void mgral_opengl::drawString(const char* text, float x, float y, float dx, float dy, float angle, float size,
                              float scale) {
  if (!text) return;
  // Columns count bytes: a GBK character takes two, and is drawn about twice
  // as wide as a Latin one.
  drawStringAt(mgral_decode_text(text), std::strlen(text), x, y, dx, dy, angle, size, scale);
}

void mgral_opengl::drawString(const wchar_t* text, float x, float y, float dx, float dy, float angle,
                              float size, float scale) {
  if (!text) return;
  drawStringAt(text, std::wcslen(text), x, y, dx, dy, angle, size, scale);
}

void mgral_opengl::drawString3(const char* text, float x, float y, float z, float ax, float ay, float az,
                               float size) {
  if (!text) return;
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glTranslatef(x, y, z);
  glScalef(size, size, size);
  glRotatef(az, 0, 0, 1);
  glRotatef(ay, 0, 1, 0);
  glRotatef(ax, 1, 0, 0);
  render_current(mgral_decode_text(text));
  glPopMatrix();
}

void mgral_opengl::placeSymbol(unsigned int list, float x, float y, float size, float scale, float rotate_z,
                               bool flip) {
  if (list == 0) return;
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glTranslatef(x, y, 0);
  glScalef(size / scale, size / scale, 1);
  if (flip) glRotatef(180, 1, 0, 0);
  if (rotate_z != 0) glRotatef(rotate_z, 0, 0, 1);
  glCallList(list);
  glPopMatrix();
}

void mgral_opengl::drawStationAsDot(float x, float y, float dx, float dy, float size, float scale) {
  placeSymbol(resource->marks[mgral_resource::MARK_STATION_DOT], x + dx * 10 / scale, y + dy * 10 / scale,
              size, scale, 0, true);
}

void mgral_opengl::drawWind(float speed, float direction, float x, float y, float size, float scale) {
  placeSymbol(resource->wind[mgral_wind_list_index(speed)], x, y, size, scale, -direction, true);
}

void mgral_opengl::drawWind(int code, float direction, float x, float y, float size, float scale) {
  const int entry = mgral_named_wind_entry(code);
  if (entry < 0) return;
  placeSymbol(resource->named[entry], x, y, size, scale, -direction, true);
}

void mgral_opengl::drawWeatherSymbol(int code, float x, float y, float dx, float dy, float size, float scale,
                                     int index) {
  placeSymbol(resource->symbol_list(mgral_weather_symbol_ref(code, index)), x + dx * 10 / scale,
              y + dy * 10 / scale, size, scale, 0, true);
}

void mgral_opengl::drawGeometricShape(int shape, float x, float y, float size, float scale, float angle) {
  if (shape < 0 || shape > 4) return;
  placeSymbol(resource->marks[shape + 1], x, y, size, scale, -angle, false);
}

void mgral_opengl::drawGeometricObject(int primitive, const tag_mpoint* points, int n) {
  if (primitive < 0 || primitive > 9) {
    std::fprintf(stderr, "Fatal error: invalid geometry object\n");
    return;
  }
  if (!points || n <= 0) return;
  // GL_POINTS (0) .. GL_POLYGON (9) are numbered as the primitives we take.
  glBegin(static_cast<GLenum>(primitive));
  for (int i = 0; i < n; ++i) glVertex3f(points[i].x, points[i].y, points[i].z);
  glEnd();
}

void mgral_opengl::executeBatchList(unsigned int list) {
  if (list != 0) glCallList(list);
}

void mgral_opengl::deleteBatchLists(unsigned int first, int count) {
  if (first != 0 && count > 0) glDeleteLists(first, count);
}

unsigned int mgral_opengl::newBatchList() {
  const GLuint id = glGenLists(1);
  if (id == 0) {
    const GLenum err = glGetError();
    if (err != GL_NO_ERROR) std::fprintf(stderr, "%s\n", reinterpret_cast<const char*>(gluErrorString(err)));
    return 0;
  }
  glNewList(id, GL_COMPILE);
  return id;
}

void mgral_opengl::endBatchList() {
  glEndList();
}

void mgral_opengl::tess_combine(const double coords[3], void* /*data*/[4], const float /*weight*/[4],
                                void** out, void* self) {
  auto* tk = static_cast<mgral_opengl*>(self);
  tk->combined.push_back({coords[0], coords[1], coords[2]});
  *out = tk->combined.back().data();
}

void mgral_opengl::tess_error(unsigned int code, void* /*self*/) {
  std::fprintf(stderr, "Tessellation Error: %s\n", reinterpret_cast<const char*>(gluErrorString(code)));
}

void mgral_opengl::newTesselation() {
  if (tessellator) gluDeleteTess(tessellator);
  tessellator = gluNewTess();
  if (!tessellator) return;
  gluTessCallback(tessellator, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(tess_vertex));
  gluTessCallback(tessellator, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(tess_begin));
  gluTessCallback(tessellator, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(tess_end));
  gluTessCallback(tessellator, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(tess_error));
  gluTessCallback(tessellator, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(tess_combine));
  gluTessProperty(tessellator, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_POSITIVE);
}

void mgral_opengl::endTesselation() {
  if (tessellator) gluDeleteTess(tessellator);
  tessellator = nullptr;
}

void mgral_opengl::addTesselationPolygon(const tag_mpoint* points, int n) {
  if (!tessellator || !points || n <= 0) return;
  std::vector<std::array<double, 3>> v;
  try {
    v.resize(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    return;
  }
  for (int i = 0; i < n; ++i) v[i] = {points[i].x, points[i].y, 0.0};
  gluTessBeginPolygon(tessellator, this);
  gluTessBeginContour(tessellator);
  for (auto& p : v) gluTessVertex(tessellator, p.data(), p.data());
  gluTessEndContour(tessellator);
  gluTessEndPolygon(tessellator);
  combined.clear();
}

void mgral_opengl::addTesselationPolygons(const std::vector<std::vector<tag_mpoint>>& polygons) {
  if (!tessellator) return;
  // The polygons are tessellated side by side (each tessellator on a thread
  // of its own, the GL untouched there), then drawn here in their order with
  // the very calls addTesselationPolygon makes, so the picture is the same.
  std::vector<tagTessRecord> records;
  try {
    records.resize(polygons.size());
  } catch (const std::bad_alloc&) {
    return;
  }
  std::atomic<size_t> next{0};
  auto work = [&] {
    GLUtesselator* t = new_recording_tessellator();
    if (!t) return;
    try {
      for (size_t i; (i = next.fetch_add(1)) < polygons.size();)
        if (!polygons[i].empty()) record_polygon(t, polygons[i], records[i]);
    } catch (const std::bad_alloc&) {
      // What is left goes to the other threads or is drawn as far as it got.
    }
    gluDeleteTess(t);
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t helpers = std::min<size_t>({cores - 1, 7, polygons.size() / 64});
  std::vector<std::thread> threads;
  for (size_t k = 0; k < helpers; ++k) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // fewer threads: the work is shared among those there are
    }
  }
  work();
  for (std::thread& th : threads) th.join();
  for (const tagTessRecord& r : records) {
    for (const tagTessRecord::primitive& p : r.primitives) {
      glBegin(p.type);
      for (const auto& v : p.vertices) glVertex3dv(v.data());
      glEnd();
    }
    for (GLenum code : r.errors)
      std::fprintf(stderr, "Tessellation Error: %s\n", reinterpret_cast<const char*>(gluErrorString(code)));
  }
}
