#include "render/mgral_opengl.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <algorithm>
#include <limits>
#include <new>

#include <FTGL/ftgl.h>

#include "render/glyph_atlas.h"
#include "render/mgral_resource_gl.h"
#include "render/tessellation_cache.h"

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

// The window position of the model-view origin, as the raster position
// would hold it were it inside the view: through the model-view and
// projection matrices and the viewport. False when it is at infinity, or
// when a text of `chars` glyphs of at most `em` pixels each, written
// rightwards from there, cannot reach into the view.
bool window_origin(GLfloat at[4], std::size_t chars, double em) {
  GLdouble model[16], projection[16];
  GLint viewport[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, model);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetIntegerv(GL_VIEWPORT, viewport);
  // The origin's eye coordinates are the model-view's last column.
  const GLdouble eye[4] = {model[12], model[13], model[14], model[15]};
  GLdouble clip[4];
  for (int r = 0; r < 4; ++r)
    clip[r] = projection[r] * eye[0] + projection[4 + r] * eye[1] + projection[8 + r] * eye[2] +
              projection[12 + r] * eye[3];
  if (!(std::fabs(clip[3]) > 0)) return false;
  const double x = viewport[0] + (clip[0] / clip[3] + 1) * viewport[2] / 2;
  const double y = viewport[1] + (clip[1] / clip[3] + 1) * viewport[3] / 2;
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  const double reach = static_cast<double>(chars) * em;
  if (x >= viewport[0] + viewport[2] || x + reach <= viewport[0] || y - em >= viewport[1] + viewport[3] ||
      y + em <= viewport[1])
    return false;
  at[0] = static_cast<GLfloat>(x);
  at[1] = static_cast<GLfloat>(y);
  return true;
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

}  // namespace

mgral_opengl::mgral_opengl(void* /*window*/) {
  resource = new mgral_resource_gl();
  init_fonts();
}

mgral_opengl::~mgral_opengl() {
  for (auto& [id, f] : fills)
    if (f.buffer) glDeleteBuffers(1, &f.buffer);
  for (auto& [id, f] : strokes)
    if (f.buffer) glDeleteBuffers(1, &f.buffer);
  for (auto& [id, p] : plots)
    if (p.buffer) glDeleteBuffers(1, &p.buffer);
  for (auto& [id, f] : shades)
    if (f.buffer) glDeleteBuffers(1, &f.buffer);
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
  for (int i = 0; i < kFonts; ++i) {
    if (!fonts[i] || (kFontSlots[i].kind != BITMAP && kFontSlots[i].kind != PIXMAP)) continue;
    auto atlas = std::make_unique<mGlyphAtlas>(kFontFile, kFontSlots[i].size, kFontSlots[i].kind == BITMAP);
    if (atlas->ok()) atlases[i] = std::move(atlas);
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
  // The viewport covers the window's device pixels; the projection below
  // keeps coordinates in window units.
  glViewport(0, 0, static_cast<GLsizei>(std::lround(w * pixel_ratio)),
             static_cast<GLsizei>(std::lround(h * pixel_ratio)));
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

void mgral_opengl::setPixelRatio(double ratio) {
  pixel_ratio = ratio > 0 && std::isfinite(ratio) ? ratio : 1.0;
}

// In window units, as every coordinate of the drawing and the pointer.
void mgral_opengl::getViewport(int v[4]) {
  GLint g[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, g);
  for (int i = 0; i < 4; ++i) v[i] = static_cast<int>(std::lround(g[i] / pixel_ratio));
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
  // Not something kept plots hold: the caller draws them directly.
  if (recording) {
    recording->kept = false;
    return;
  }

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

void mgral_opengl::setClipRect(bool on, int x, int y, int w, int h) {
  if (!on) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  // The device pixels of the rectangle, counted from the bottom left.
  const long left = std::lround(x * pixel_ratio), right = std::lround((x + std::max(w, 0)) * pixel_ratio);
  const long bottom = std::lround((height - y - std::max(h, 0)) * pixel_ratio);
  const long top = std::lround((height - y) * pixel_ratio);
  glScissor(static_cast<GLint>(left), static_cast<GLint>(bottom), static_cast<GLsizei>(std::max(0L, right - left)),
            static_cast<GLsizei>(std::max(0L, top - bottom)));
  glEnable(GL_SCISSOR_TEST);
}

void mgral_opengl::applyStencilTest() {
  glStencilFunc(GL_EQUAL, 1, 1);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void mgral_opengl::foregroundColor3f(float r, float g, float b) {
  colour[0] = r, colour[1] = g, colour[2] = b, colour[3] = 1;
  glColor3f(r, g, b);
}
void mgral_opengl::foregroundColor4f(float r, float g, float b, float a) {
  colour[0] = r, colour[1] = g, colour[2] = b, colour[3] = a;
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
  // Kept plots are drawn in the one width they were kept in.
  if (recording && w != recording->line_width) recording->kept = false;
  glLineWidth(w);
}

void mgral_opengl::setLineStyle(int enable, unsigned short style) {
  int factor = 1;
  unsigned short pattern = 0xFFFF;
  if (!mgral_line_stipple(enable, style, &factor, &pattern)) {
    glDisable(GL_LINE_STIPPLE);
    return;
  }
  if (recording) recording->kept = false;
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
  // Not something kept plots hold: the caller draws them directly.
  if (recording) {
    recording->kept = false;
    return;
  }

  if (!vertices || !texcoords || strips <= 0 || columns <= 0) return;
  begin_texture(texture);
  draw_textured_strips(2, vertices, texcoords, strips, columns);
  end_texture();
}

void mgral_opengl::drawTexture(unsigned int texture, float qx0, float qy0, float qx1, float qy1) {
  // Not something kept plots hold: the caller draws them directly.
  if (recording) {
    recording->kept = false;
    return;
  }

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
  // Not something kept plots hold: the caller draws them directly.
  if (recording) {
    recording->kept = false;
    return;
  }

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
  if (font >= 3 && atlases[font] && glyph_textures) {
    // Not inside a display list being compiled: the raster position is only
    // known when the list runs, and the glyph library records it then.
    GLint list = 0;
    glGetIntegerv(GL_LIST_INDEX, &list);
    GLfloat colour[4] = {0, 0, 0, 0};
    glGetFloatv(GL_CURRENT_RASTER_COLOR, colour);
    // A translucent bitmap glyph overwrites what lies beneath; the library does that.
    const bool translucent_bitmap = kFontSlots[font].kind == BITMAP && colour[3] < 1.0f;
    if (list == 0 && !translucent_bitmap) {
      GLboolean valid = GL_FALSE;
      glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
      GLfloat at[4] = {0, 0, 0, 0};
      glGetFloatv(GL_CURRENT_RASTER_POSITION, at);
      // An origin outside the view has no raster position; the glyphs are
      // quads all the same, so the part of the text inside the view is drawn
      // from the origin's window position (a title wider than the page
      // begins left of it).
      if (!valid && !window_origin(at, text.size(), kFontSlots[font].size * 2 * pixel_ratio)) return;
      atlases[font]->draw(text, at[0], at[1], static_cast<float>(pixel_ratio));
      return;
    }
  }
  fonts[font]->Render(text.c_str());
  if (font == 2) glDisable(GL_TEXTURE_2D);
}

void mgral_opengl::drawStringAt(const std::wstring& text, std::size_t columns, float x, float y, float dx,
                                float dy, float angle, float size, float scale) {
  float ox = 0, oy = 0;
  mgral_text_offset(font, columns, dx, dy, scale, &ox, &oy);
  if (recording) {
    // A raster text kept as its glyph quads, placed in window pixels from
    // its origin (a pixel of the window is 1 / scale of the image).
    const bool raster = font >= 3 && font < kFonts && fonts[font] && atlases[font];
    if (!raster || (kFontSlots[font].kind == BITMAP && colour[3] < 1.0f) || !(scale > 0)) {
      if (font >= 0 && font < kFonts && fonts[font]) recording->kept = false;
      return;
    }
    std::vector<mGlyphAtlas::placed_glyph> glyphs;
    atlases[font]->layout(text, glyphs);
    const float ax = x + ox, ay = y + oy;
    for (const mGlyphAtlas::placed_glyph& g : glyphs) {
      std::vector<float>& run = glyph_run(g.texture);
      const float x0 = ax + g.x0 / scale, x1 = ax + g.x1 / scale;
      const float top = ay - g.y1 / scale, bottom = ay - g.y0 / scale;  // the image's y runs down
      const float corners[4][4] = {{x0, bottom, g.s0, g.t1}, {x1, bottom, g.s1, g.t1}, {x1, top, g.s1, g.t0},
                                   {x0, top, g.s0, g.t0}};
      for (const auto& q : corners) {
        run.insert(run.end(), q, q + 4);
        run.insert(run.end(), colour, colour + 4);
      }
    }
    return;
  }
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
  // Not something kept plots hold: the caller draws them directly.
  if (recording) {
    recording->kept = false;
    return;
  }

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
  if (recording) {
    // The list's transform (translate, scale, flip, turn) done here on its
    // vertices.
    const symbol_shape& shape = kept_shape_of(list, size);
    const double a = rotate_z * M_PI / 180.0;
    const float c = static_cast<float>(std::cos(a)), sn = static_cast<float>(std::sin(a));
    const float k = size / scale, ky = flip ? -k : k;
    auto place = [&](const std::vector<float>& from, std::vector<float>& to) {
      for (size_t i = 0; i + 1 < from.size(); i += 2) {
        const float u = from[i] * c - from[i + 1] * sn, v = from[i] * sn + from[i + 1] * c;
        keep(to, x + u * k, y + v * ky);
      }
    };
    place(shape.tris, recording->tris);
    place(shape.lines, recording->lines);
    place(shape.points, recording->points);
    if (shape.point_size > 0) recording->point_size = shape.point_size;
    return;
  }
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
  if (recording) {
    auto at = [&](int i) { return points[i]; };
    switch (primitive) {
      case 0:
        for (int i = 0; i < n; ++i) keep(recording->points, at(i).x, at(i).y);
        break;
      case 1:
        for (int i = 0; i + 1 < n; i += 2) keep(recording->lines, at(i).x, at(i).y), keep(recording->lines, at(i + 1).x, at(i + 1).y);
        break;
      case 2:
      case 3:
        for (int i = 0; i + 1 < n; ++i) keep(recording->lines, at(i).x, at(i).y), keep(recording->lines, at(i + 1).x, at(i + 1).y);
        if (primitive == 2 && n > 1)
          keep(recording->lines, at(n - 1).x, at(n - 1).y), keep(recording->lines, at(0).x, at(0).y);
        break;
      case 4:
        for (int i = 0; i + 2 < n; i += 3)
          for (int j = 0; j < 3; ++j) keep(recording->tris, at(i + j).x, at(i + j).y);
        break;
      case 5:
        for (int i = 0; i + 2 < n; ++i)
          for (int j : {i, i + 1, i + 2}) keep(recording->tris, at(j).x, at(j).y);
        break;
      case 7:
        for (int i = 0; i + 3 < n; i += 4)
          for (int j : {i, i + 1, i + 2, i, i + 2, i + 3}) keep(recording->tris, at(j).x, at(j).y);
        break;
      case 8:
        for (int i = 0; i + 3 < n; i += 2)
          for (int j : {i, i + 1, i + 3, i, i + 3, i + 2}) keep(recording->tris, at(j).x, at(j).y);
        break;
      default:  // a fan or a (convex) polygon
        for (int i = 1; i + 1 < n; ++i)
          for (int j : {0, i, i + 1}) keep(recording->tris, at(j).x, at(j).y);
        break;
    }
    return;
  }
  // GL_POINTS (0) .. GL_POLYGON (9) are numbered as the primitives we take.
  glBegin(static_cast<GLenum>(primitive));
  for (int i = 0; i < n; ++i) glVertex3f(points[i].x, points[i].y, points[i].z);
  glEnd();
}

void mgral_opengl::executeBatchList(unsigned int list) {
  if (recording) {
    recording->kept = false;
    return;
  }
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
  // Not something kept plots hold: the caller draws them directly.
  if (recording) {
    recording->kept = false;
    return;
  }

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

void mgral_opengl::addTesselationPolygons(const std::vector<std::vector<tag_mpoint>>& polygons,
                                          const char* cache_name) {
  // Not something kept plots hold: the caller draws them directly.
  if (recording) {
    recording->kept = false;
    return;
  }

  if (!tessellator) return;
  // The polygons are tessellated side by side (off the GL, on threads of
  // their own), or their tessellation read back from the cache, then drawn
  // here in their order with the primitives addTesselationPolygon draws, so
  // the picture is the same.
  tag_tessellation t;
  const bool made = cache_name ? cached_tessellation(cache_name, polygons, t) : tessellate_polygons(polygons, t);
  if (!made) return;
  for (const tag_tessellation::piece& p : t.pieces) {
    if (p.type == 0) {
      std::fprintf(stderr, "Tessellation Error: %s\n", reinterpret_cast<const char*>(gluErrorString(p.first)));
      continue;
    }
    glBegin(p.type);
    for (uint32_t i = p.first; i < p.first + p.count; ++i) glVertex3f(t.xy[2 * i], t.xy[2 * i + 1], 0.0f);
    glEnd();
  }
}

namespace {

unsigned int upload(std::vector<float>& xy);

// The triangles of a tessellation's strips and fans as one list of
// triangles: the same triangles, so the same pixels, in one draw.
std::vector<float> as_triangles(const tag_tessellation& t) {
  std::vector<float> out;
  auto put = [&](uint32_t i) {
    out.push_back(t.xy[2 * i]);
    out.push_back(t.xy[2 * i + 1]);
  };
  for (const tag_tessellation::piece& p : t.pieces) {
    if (p.type == 0 || p.count < 3) continue;
    const uint32_t a = p.first;
    for (uint32_t k = 0; k + 2 < p.count; ++k) {
      if (p.type == GL_TRIANGLES) {
        if (k % 3 != 0) continue;
        put(a + k), put(a + k + 1), put(a + k + 2);
      } else if (p.type == GL_TRIANGLE_FAN) {
        put(a), put(a + k + 1), put(a + k + 2);
      } else if (k % 2 == 0) {  // strip: every other triangle turned
        put(a + k), put(a + k + 1), put(a + k + 2);
      } else {
        put(a + k + 1), put(a + k), put(a + k + 2);
      }
    }
  }
  return out;
}

}  // namespace

unsigned int mgral_opengl::newFill(const std::vector<std::vector<tag_mpoint>>& polygons, const char* cache_name) {
  tag_tessellation t;
  const bool made = cache_name ? cached_tessellation(cache_name, polygons, t) : tessellate_polygons(polygons, t);
  return made ? keep_fill(t) : 0;
}

unsigned int mgral_opengl::newFill(const tag_polygon_source& source, const char* cache_name) {
  tag_tessellation t;
  const bool made = cache_name ? cached_tessellation(cache_name, source, t) : tessellate_polygons(source.make(), t);
  return made ? keep_fill(t) : 0;
}

unsigned int mgral_opengl::keep_fill(const tag_tessellation& t) {
  for (const tag_tessellation::piece& p : t.pieces)
    if (p.type == 0)
      std::fprintf(stderr, "Tessellation Error: %s\n", reinterpret_cast<const char*>(gluErrorString(p.first)));
  fill_record f;
  try {
    f.xy = as_triangles(t);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  f.vertices = static_cast<int>(f.xy.size() / 2);
  f.buffer = upload(f.xy);
  const unsigned int id = next_fill++;
  fills[id] = std::move(f);
  return id;
}

void mgral_opengl::drawFill(unsigned int id) {
  // Not something kept plots hold: the caller draws them directly.
  if (recording) {
    recording->kept = false;
    return;
  }

  const auto it = fills.find(id);
  if (it == fills.end() || it->second.vertices == 0) return;
  const fill_record& f = it->second;
  glEnableClientState(GL_VERTEX_ARRAY);
  if (f.buffer) {
    glBindBuffer(GL_ARRAY_BUFFER, f.buffer);
    glVertexPointer(2, GL_FLOAT, 0, nullptr);
  } else {
    glVertexPointer(2, GL_FLOAT, 0, f.xy.data());
  }
  glDrawArrays(GL_TRIANGLES, 0, f.vertices);
  if (f.buffer) glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDisableClientState(GL_VERTEX_ARRAY);
}

void mgral_opengl::deleteFill(unsigned int id) {
  const auto it = fills.find(id);
  if (it == fills.end()) return;
  if (it->second.buffer) glDeleteBuffers(1, &it->second.buffer);
  fills.erase(it);
}

namespace {

// The current projection times the model view: object to clip coordinates.
struct clip_transform {
  float m[16];
  clip_transform() {
    float mv[16], pr[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    glGetFloatv(GL_PROJECTION_MATRIX, pr);
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        float v = 0;
        for (int k = 0; k < 4; ++k) v += pr[k * 4 + row] * mv[c * 4 + k];
        m[c * 4 + row] = v;
      }
  }
  // Whether the box x0..x1, y0..y1 may meet the clip volume widened by mx
  // and my on each side; a corner behind the eye counts as meeting it.
  bool meets(float x0, float y0, float x1, float y1, float mx = 0, float my = 0) const {
    float lo[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    float hi[2] = {-lo[0], -lo[1]};
    for (int corner = 0; corner < 4; ++corner) {
      const float x = corner & 1 ? x1 : x0, y = corner & 2 ? y1 : y0;
      const float w = m[3] * x + m[7] * y + m[15];
      if (!(w > 0)) return true;
      for (int a = 0; a < 2; ++a) {
        const float v = (m[a] * x + m[4 + a] * y + m[12 + a]) / w;
        lo[a] = std::min(lo[a], v), hi[a] = std::max(hi[a], v);
      }
    }
    return !(hi[0] < -1 - mx || lo[0] > 1 + mx || hi[1] < -1 - my || lo[1] > 1 + my);
  }
};

// A buffer object holding `xy`, or 0 (and `xy` kept) when none can be had.
unsigned int upload(std::vector<float>& xy) {
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  if (!buffer) return 0;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(xy.size() * sizeof(float)), xy.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  if (glGetError() != GL_NO_ERROR) {
    glDeleteBuffers(1, &buffer);
    return 0;
  }
  std::vector<float>().swap(xy);
  return buffer;
}

}  // namespace

unsigned int mgral_opengl::newStrokes(const std::vector<tag_mline>& lines) {
  strokes_record r;
  try {
    for (const tag_mline& l : lines) {
      if (l.points.empty()) continue;
      const int first = static_cast<int>(r.xy.size() / 2);
      r.first.push_back(first);
      for (const tag_mpoint& p : l.points) r.xy.push_back(p.x), r.xy.push_back(p.y);
      if (l.closed) r.xy.push_back(l.points[0].x), r.xy.push_back(l.points[0].y);
      const int n = static_cast<int>(r.xy.size() / 2) - first;
      r.count.push_back(n);
      const int line = static_cast<int>(r.first.size()) - 1;
      for (int at = 0; at == 0 || at < n - 1; at += kPieceSegments) {
        strokes_record::piece q{line, first + at, std::min(kPieceSegments + 1, n - at), 0, 0, 0, 0};
        const float* v = &r.xy[2 * static_cast<std::size_t>(q.first)];
        q.x0 = q.x1 = v[0], q.y0 = q.y1 = v[1];
        for (int k = 1; k < q.count; ++k) {
          q.x0 = std::min(q.x0, v[2 * k]), q.x1 = std::max(q.x1, v[2 * k]);
          q.y0 = std::min(q.y0, v[2 * k + 1]), q.y1 = std::max(q.y1, v[2 * k + 1]);
        }
        r.pieces.push_back(q);
      }
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  r.buffer = upload(r.xy);
  const unsigned int id = next_fill++;
  strokes[id] = std::move(r);
  return id;
}

void mgral_opengl::drawStrokes(unsigned int id) {
  // Not something kept plots hold: the caller draws them directly.
  if (recording) {
    recording->kept = false;
    return;
  }

  const auto it = strokes.find(id);
  stroke_vertices_drawn = 0;
  if (it == strokes.end() || it->second.first.empty()) return;
  const strokes_record& r = it->second;
  const bool culled = lines_in_view(r);
  const std::vector<int>& first = culled ? shown_first : r.first;
  const std::vector<int>& count = culled ? shown_count : r.count;
  for (int c : count) stroke_vertices_drawn += static_cast<std::size_t>(c);
  if (first.empty()) return;
  glEnableClientState(GL_VERTEX_ARRAY);
  if (r.buffer) {
    glBindBuffer(GL_ARRAY_BUFFER, r.buffer);
    glVertexPointer(2, GL_FLOAT, 0, nullptr);
  } else {
    glVertexPointer(2, GL_FLOAT, 0, r.xy.data());
  }
  glMultiDrawArrays(GL_LINE_STRIP, first.data(), count.data(), static_cast<GLsizei>(first.size()));
  if (r.buffer) glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDisableClientState(GL_VERTEX_ARRAY);
}

bool mgral_opengl::lines_in_view(const strokes_record& r) {
  shown_first.clear();
  shown_count.clear();
  GLint list = 0;
  glGetIntegerv(GL_LIST_INDEX, &list);
  // Dashed lines are drawn as they were, all of them: where the driver's
  // pattern starts on each line is not the same from one draw to the next.
  if (list != 0 || !cull_strokes || glIsEnabled(GL_LINE_STIPPLE)) return false;
  try {
    float width = 1;
    GLint vp[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, vp);
    glGetFloatv(GL_LINE_WIDTH, &width);
    const clip_transform clip;
    // Half the width and the smoothing's fringe, with room to spare, in
    // clip units of each axis.
    const float fringe = width / 2 + 3;
    const float mx = 2 * fringe / std::max(1, vp[2]), my = 2 * fringe / std::max(1, vp[3]);
    int line = -1, end = 0;  // the run being made: its line and the end of its points
    for (const strokes_record::piece& q : r.pieces) {
      if (!clip.meets(q.x0, q.y0, q.x1, q.y1, mx, my)) continue;
      if (q.line == line && q.first == end - 1) {
        end = q.first + q.count;
        shown_count.back() = end - shown_first.back();
      } else {
        line = q.line, end = q.first + q.count;
        shown_first.push_back(q.first), shown_count.push_back(q.count);
      }
    }
  } catch (const std::bad_alloc&) {
    // No room for the pieces' list: every line is drawn.
    return false;
  }
  return true;
}

void mgral_opengl::deleteStrokes(unsigned int id) {
  const auto it = strokes.find(id);
  if (it == strokes.end()) return;
  if (it->second.buffer) glDeleteBuffers(1, &it->second.buffer);
  strokes.erase(it);
}

unsigned int mgral_opengl::newShades(const std::vector<tag_shade_run>& runs) {
  // Each run's triangles sorted into tiles (a triangle in the tile of its
  // first point), the runs in their order: a
  // later run paints over an earlier one, triangles of one run do not
  // overlap.
  if (!kept_shades) return 0;
  constexpr int kTiles = 16;
  constexpr int kPerRun = kTiles * kTiles;
  std::size_t vertices = 0;
  for (const tag_shade_run& r : runs)
    if (r.triangles) vertices += r.triangles->size() / 3 * 3;
  shades_record rec;
  if (!runs.empty()) {
    const tag_shade_run& last = runs.back();
    rec.last[0] = last.r, rec.last[1] = last.g, rec.last[2] = last.b;
  }
  if (vertices > static_cast<std::size_t>(std::numeric_limits<int>::max())) return 0;
  // Tile edges at quantiles of the triangles' first points, so that tiles
  // follow where the triangles are dense (a projection may spread a few
  // cells far out).
  std::vector<float> xs, ys;
  try {
    const std::size_t step = std::max<std::size_t>(1, vertices / 3 / 4096) * 3;
    for (const tag_shade_run& r : runs) {
      if (!r.triangles) continue;
      const std::size_t n = r.triangles->size() / 3 * 3;
      for (std::size_t i = 0; i < n; i += step) xs.push_back((*r.triangles)[i].x), ys.push_back((*r.triangles)[i].y);
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  float ex[kTiles - 1] = {}, ey[kTiles - 1] = {};
  if (!xs.empty()) {
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    for (int k = 1; k < kTiles; ++k) {
      ex[k - 1] = xs[xs.size() * static_cast<std::size_t>(k) / kTiles];
      ey[k - 1] = ys[ys.size() * static_cast<std::size_t>(k) / kTiles];
    }
  }
  auto tile_of = [&](const tag_mpoint& p) {
    const int i = static_cast<int>(std::upper_bound(ex, ex + kTiles - 1, p.x) - ex);
    const int j = static_cast<int>(std::upper_bound(ey, ey + kTiles - 1, p.y) - ey);
    return j * kTiles + i;
  };
  try {
    const std::size_t buckets = runs.size() * kPerRun;
    std::vector<int> start(buckets + 1, 0);
    for (std::size_t q = 0; q < runs.size(); ++q) {
      const tag_shade_run& r = runs[q];
      if (!r.triangles) continue;
      const std::size_t n = r.triangles->size() / 3 * 3;
      for (std::size_t i = 0; i < n; i += 3) start[q * kPerRun + tile_of((*r.triangles)[i]) + 1] += 3;
    }
    for (std::size_t t = 0; t < buckets; ++t) start[t + 1] += start[t];
    std::vector<int> at(start.begin(), start.end() - 1);
    rec.xy.resize(vertices * 2);
    rec.rgba.resize(vertices * 4);
    auto byte = [](float c) { return static_cast<unsigned char>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
    for (std::size_t q = 0; q < runs.size(); ++q) {
      const tag_shade_run& r = runs[q];
      if (!r.triangles) continue;
      const unsigned char c[4] = {byte(r.r), byte(r.g), byte(r.b), 255};
      const std::size_t n = r.triangles->size() / 3 * 3;
      for (std::size_t i = 0; i < n; i += 3) {
        int& k = at[q * kPerRun + static_cast<std::size_t>(tile_of((*r.triangles)[i]))];
        for (std::size_t j = 0; j < 3; ++j, ++k) {
          const tag_mpoint& p = (*r.triangles)[i + j];
          rec.xy[2 * static_cast<std::size_t>(k)] = p.x;
          rec.xy[2 * static_cast<std::size_t>(k) + 1] = p.y;
          std::copy(c, c + 4, rec.rgba.begin() + 4 * static_cast<std::ptrdiff_t>(k));
        }
      }
    }
    for (std::size_t t = 0; t < buckets; ++t) {
      if (start[t + 1] == start[t]) continue;
      shades_record::tile tl{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                             -std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), start[t],
                             start[t + 1] - start[t]};
      for (int k = tl.first; k < tl.first + tl.count; ++k) {
        const float x = rec.xy[2 * static_cast<std::size_t>(k)], y = rec.xy[2 * static_cast<std::size_t>(k) + 1];
        tl.x0 = std::min(tl.x0, x), tl.x1 = std::max(tl.x1, x);
        tl.y0 = std::min(tl.y0, y), tl.y1 = std::max(tl.y1, y);
      }
      rec.tiles.push_back(tl);
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  // One buffer: the points, then the colours.
  if (vertices > 0) {
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    if (buffer) {
      const std::size_t points = rec.xy.size() * sizeof(float), colours = rec.rgba.size();
      glBindBuffer(GL_ARRAY_BUFFER, buffer);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(points + colours), nullptr, GL_STATIC_DRAW);
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(points), rec.xy.data());
      glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(points), static_cast<GLsizeiptr>(colours),
                      rec.rgba.data());
      glBindBuffer(GL_ARRAY_BUFFER, 0);
      if (glGetError() != GL_NO_ERROR) {
        glDeleteBuffers(1, &buffer);
      } else {
        rec.buffer = buffer;
        rec.colour_offset = points;
        std::vector<float>().swap(rec.xy);
        std::vector<unsigned char>().swap(rec.rgba);
      }
    }
  }
  const unsigned int id = next_fill++;
  shades[id] = std::move(rec);
  return id;
}

void mgral_opengl::drawShades(unsigned int id) {
  // Not something kept plots hold: the caller draws them directly.
  if (recording) {
    recording->kept = false;
    return;
  }
  const auto it = shades.find(id);
  if (it == shades.end()) return;
  const shades_record& r = it->second;
  if (!r.tiles.empty()) {
    // A list being compiled keeps every tile; a frame draws the tiles whose
    // box meets the clip volume, neighbours in one draw.
    GLint list = 0;
    glGetIntegerv(GL_LIST_INDEX, &list);
    const clip_transform clip;
    auto seen = [&](const shades_record::tile& t) { return list != 0 || clip.meets(t.x0, t.y0, t.x1, t.y1); };
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    // Only the points and colours are read, whatever other code left on.
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_INDEX_ARRAY);
    glDisableClientState(GL_EDGE_FLAG_ARRAY);
    glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
    glDisableClientState(GL_FOG_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    if (r.buffer) {
      glBindBuffer(GL_ARRAY_BUFFER, r.buffer);
      glVertexPointer(2, GL_FLOAT, 0, nullptr);
      glColorPointer(4, GL_UNSIGNED_BYTE, 0, reinterpret_cast<const void*>(r.colour_offset));
    } else {
      glVertexPointer(2, GL_FLOAT, 0, r.xy.data());
      glColorPointer(4, GL_UNSIGNED_BYTE, 0, r.rgba.data());
    }
    int first = 0, count = 0;
    shade_vertices_drawn = 0;
    for (const shades_record::tile& t : r.tiles) {
      if (!seen(t)) continue;
      shade_vertices_drawn += static_cast<std::size_t>(t.count);
      if (count > 0 && first + count == t.first) {
        count += t.count;
        continue;
      }
      if (count > 0) glDrawArrays(GL_TRIANGLES, first, count);
      first = t.first, count = t.count;
    }
    if (count > 0) glDrawArrays(GL_TRIANGLES, first, count);
    if (r.buffer) glBindBuffer(GL_ARRAY_BUFFER, 0);
    glPopClientAttrib();
  }
  // A colour array leaves the current colour undefined: the last run's, as
  // drawing the runs one by one leaves it.
  glColor3f(r.last[0], r.last[1], r.last[2]);
}

void mgral_opengl::deleteShades(unsigned int id) {
  const auto it = shades.find(id);
  if (it == shades.end()) return;
  if (it->second.buffer) glDeleteBuffers(1, &it->second.buffer);
  shades.erase(it);
}

void mgral_opengl::keep(std::vector<float>& to, float x, float y) {
  to.push_back(x);
  to.push_back(y);
  to.insert(to.end(), colour, colour + 4);
}

std::vector<float>& mgral_opengl::glyph_run(unsigned int texture) {
  for (auto& run : recording->glyphs)
    if (run.first == texture) return run.second;
  recording->glyphs.push_back({texture, {}});
  return recording->glyphs.back().second;
}

const mgral_opengl::symbol_shape& mgral_opengl::shape_of(unsigned int list) {
  const auto it = shapes.find(list);
  if (it != shapes.end()) return it->second;
  symbol_shape& shape = shapes[list];
  // The list run once in feedback mode through a transform that gives back
  // its own units (offset into the positive range of a large viewport).
  constexpr float kHalf = 2048;
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLfloat point_before = 1;
  glGetFloatv(GL_POINT_SIZE, &point_before);
  GLint mode = GL_MODELVIEW;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(-kHalf, kHalf, -kHalf, kHalf, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glViewport(0, 0, static_cast<GLsizei>(2 * kHalf), static_cast<GLsizei>(2 * kHalf));
  std::vector<GLfloat> feedback(1 << 14);
  GLint n = -1;
  for (int attempt = 0; attempt < 6 && n < 0; ++attempt) {
    glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_2D, feedback.data());
    glRenderMode(GL_FEEDBACK);
    glCallList(list);
    n = glRenderMode(GL_RENDER);
    if (n < 0) feedback.resize(feedback.size() * 4);
  }
  GLfloat point_after = point_before;
  glGetFloatv(GL_POINT_SIZE, &point_after);
  if (point_after != point_before) shape.point_size = point_after;
  glPointSize(point_before);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(static_cast<GLenum>(mode));
  auto put = [&](std::vector<float>& to, const GLfloat* v) {
    to.push_back(v[0] - kHalf);
    to.push_back(v[1] - kHalf);
  };
  for (GLint i = 0; i < n;) {
    const GLint token = static_cast<GLint>(feedback[static_cast<size_t>(i)]);
    const GLfloat* v = &feedback[static_cast<size_t>(i) + 1];
    if (token == GL_POINT_TOKEN) {
      if (i + 3 > n) break;
      put(shape.points, v);
      i += 3;
    } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      if (i + 5 > n) break;
      put(shape.lines, v);
      put(shape.lines, v + 2);
      i += 5;
    } else if (token == GL_POLYGON_TOKEN) {
      const GLint count = static_cast<GLint>(v[0]);
      if (count < 0 || i + 2 + 2 * count > n) break;
      for (GLint k = 1; k + 1 < count; ++k) {
        put(shape.tris, v + 1);
        put(shape.tris, v + 1 + 2 * k);
        put(shape.tris, v + 3 + 2 * k);
      }
      i += 2 + 2 * count;
    } else if (token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN || token == GL_COPY_PIXEL_TOKEN) {
      i += 3;
    } else if (token == GL_PASS_THROUGH_TOKEN) {
      i += 2;
    } else {
      break;
    }
  }
  return shape;
}

unsigned int mgral_opengl::beginPlots() {
  if (!kept_plots || recording) return 0;
  GLint list = 0;
  glGetIntegerv(GL_LIST_INDEX, &list);
  if (list != 0 || glIsEnabled(GL_LINE_STIPPLE)) return 0;
  const unsigned int id = next_fill++;
  recording = &plots[id];
  recording->line_width = getLineWidth();
  glGetFloatv(GL_CURRENT_COLOR, colour);
  return id;
}

bool mgral_opengl::endPlots() {
  if (!recording) return false;
  plot_record& r = *recording;
  recording = nullptr;
  unsigned int id = 0;
  for (auto& [k, v] : plots)
    if (&v == &r) id = k;
  if (!r.kept) {
    plots.erase(id);
    return false;
  }
  try {
    r.tri_vertices = static_cast<int>(r.tris.size() / 6);
    r.line_vertices = static_cast<int>(r.lines.size() / 6);
    r.point_vertices = static_cast<int>(r.points.size() / 6);
    r.all.reserve(r.tris.size() + r.lines.size() + r.points.size());
    r.all.insert(r.all.end(), r.tris.begin(), r.tris.end());
    r.all.insert(r.all.end(), r.lines.begin(), r.lines.end());
    r.all.insert(r.all.end(), r.points.begin(), r.points.end());
    for (const auto& run : r.glyphs) {
      r.glyph_vertices.push_back({run.first, static_cast<int>(run.second.size() / 8)});
      r.all.insert(r.all.end(), run.second.begin(), run.second.end());
    }
  } catch (const std::bad_alloc&) {
    plots.erase(id);
    return false;
  }
  std::vector<float>().swap(r.tris);
  std::vector<float>().swap(r.lines);
  std::vector<float>().swap(r.points);
  r.glyphs.clear();
  if (!r.all.empty()) r.buffer = upload(r.all);
  return true;
}

void mgral_opengl::drawPlots(unsigned int id) {
  const auto it = plots.find(id);
  if (it == plots.end() || recording == &it->second) return;
  const plot_record& r = it->second;
  if (r.buffer == 0 && r.all.empty()) return;
  const char* base = r.buffer ? nullptr : reinterpret_cast<const char*>(r.all.data());
  if (r.buffer) glBindBuffer(GL_ARRAY_BUFFER, r.buffer);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  size_t at = 0;  // floats into the buffer
  auto plain = [&](GLenum primitive, int vertices) {
    if (vertices > 0) {
      glVertexPointer(2, GL_FLOAT, 6 * sizeof(float), base + at * sizeof(float));
      glColorPointer(4, GL_FLOAT, 6 * sizeof(float), base + (at + 2) * sizeof(float));
      glDrawArrays(primitive, 0, vertices);
    }
    at += size_t(vertices) * 6;
  };
  plain(GL_TRIANGLES, r.tri_vertices);
  const float width = getLineWidth();
  if (r.line_vertices > 0 && width != r.line_width) glLineWidth(r.line_width);
  plain(GL_LINES, r.line_vertices);
  if (r.line_vertices > 0 && width != r.line_width) glLineWidth(width);
  // The point size the station dot's list leaves set, as calling it would.
  if (r.point_vertices > 0 && r.point_size > 0) glPointSize(r.point_size);
  plain(GL_POINTS, r.point_vertices);
  if (!r.glyph_vertices.empty()) {
    const mGlyphState state;
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    for (const auto& [texture, vertices] : r.glyph_vertices) {
      glBindTexture(GL_TEXTURE_2D, texture);
      glVertexPointer(2, GL_FLOAT, 8 * sizeof(float), base + at * sizeof(float));
      glTexCoordPointer(2, GL_FLOAT, 8 * sizeof(float), base + (at + 2) * sizeof(float));
      glColorPointer(4, GL_FLOAT, 8 * sizeof(float), base + (at + 4) * sizeof(float));
      glDrawArrays(GL_QUADS, 0, vertices);
      at += size_t(vertices) * 8;
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  if (r.buffer) glBindBuffer(GL_ARRAY_BUFFER, 0);
  // The colour arrays leave the current colour undefined: the last one set.
  glColor4fv(colour);
}

void mgral_opengl::deletePlots(unsigned int id) {
  const auto it = plots.find(id);
  if (it == plots.end() || recording == &it->second) return;
  if (it->second.buffer) glDeleteBuffers(1, &it->second.buffer);
  plots.erase(it);
}

namespace {

// Douglas-Peucker to a distance: the points of xy[first..last] (x, y
// pairs) that stand farther than `tolerance` from the chord between the
// ones kept, first and last always, appended to `out` but for the first.
void thin_to(const std::vector<float>& xy, size_t first, size_t last, float tolerance, std::vector<float>& out) {
  float worst = -1;
  size_t at = first;
  const float ax = xy[2 * first], ay = xy[2 * first + 1], bx = xy[2 * last], by = xy[2 * last + 1];
  const float dx = bx - ax, dy = by - ay, length = std::hypot(dx, dy);
  for (size_t i = first + 1; i < last; ++i) {
    const float px = xy[2 * i] - ax, py = xy[2 * i + 1] - ay;
    const float d = length > 0 ? std::fabs(px * dy - py * dx) / length : std::hypot(px, py);
    if (d > worst) worst = d, at = i;
  }
  if (worst > tolerance) {
    thin_to(xy, first, at, tolerance, out);
    thin_to(xy, at, last, tolerance, out);
  } else {
    out.push_back(bx);
    out.push_back(by);
  }
}

}  // namespace

const mgral_opengl::symbol_shape& mgral_opengl::kept_shape_of(unsigned int list, float size) {
  const auto key = std::make_pair(list, size);
  const auto it = kept_shapes.find(key);
  if (it != kept_shapes.end()) return it->second;
  symbol_shape thin = shape_of(list);
  if (size > 0 && !thin.lines.empty()) {
    const float tolerance = 0.1f / size;
    const std::vector<float>& seg = shape_of(list).lines;
    thin.lines.clear();
    // The segments run in chains, each starting where the one before ended.
    std::vector<float> chain, kept;
    auto flush = [&] {
      if (chain.size() >= 4) {
        kept.assign(chain.begin(), chain.begin() + 2);
        thin_to(chain, 0, chain.size() / 2 - 1, tolerance, kept);
        for (size_t i = 0; i + 3 < kept.size(); i += 2) thin.lines.insert(thin.lines.end(), &kept[i], &kept[i] + 4);
      }
      chain.clear();
    };
    for (size_t i = 0; i + 3 < seg.size(); i += 4) {
      const bool joined = chain.size() >= 2 && chain[chain.size() - 2] == seg[i] && chain.back() == seg[i + 1];
      if (!joined) {
        flush();
        chain.insert(chain.end(), &seg[i], &seg[i] + 2);
      }
      chain.insert(chain.end(), &seg[i + 2], &seg[i + 2] + 2);
    }
    flush();
  }
  return kept_shapes.emplace(key, std::move(thin)).first->second;
}
