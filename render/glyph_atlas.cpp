#include "render/glyph_atlas.h"

#include <GL/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

// Texture pages of one face: glyphs are packed in shelves, row after row.
constexpr int kPage = 1024;

struct tag_glyph {
  bool drawable = false;  // loaded; an empty one (a blank) only advances
  int page = -1;          // -1: no pixels
  int x = 0, y = 0;       // top-left texel in its page
  int w = 0, h = 0;       // pixels
  int left = 0, top = 0;  // from the pen to the bitmap's left edge and up to its top row
  float advance = 0;      // pixels
  FT_UInt index = 0;      // in the face
};

}  // namespace

struct mGlyphAtlas::impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  bool mono = false;
  std::unordered_map<wchar_t, tag_glyph> glyphs;
  std::vector<GLuint> pages;
  int shelf_x = kPage, shelf_y = 0, shelf_h = 0;  // where the next glyph goes in the last page
  std::vector<unsigned char> pixels;              // one glyph's texels, reused

  ~impl() {
    if (!pages.empty()) glDeleteTextures(static_cast<GLsizei>(pages.size()), pages.data());
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }

  // A place for a w x h glyph, a new page when the last one is full; false
  // when no texture can be had.
  bool place(int w, int h, int* page, int* x, int* y) {
    if (w > kPage || h > kPage) return false;
    if (shelf_x + w > kPage) {
      shelf_x = 0;
      shelf_y += shelf_h;
      shelf_h = 0;
    }
    if (pages.empty() || shelf_y + h > kPage) {
      GLuint t = 0;
      glGenTextures(1, &t);
      if (!t) return false;
      glBindTexture(GL_TEXTURE_2D, t);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, kPage, kPage, 0, GL_ALPHA, GL_UNSIGNED_BYTE, nullptr);
      pages.push_back(t);
      shelf_x = shelf_y = shelf_h = 0;
    }
    *page = static_cast<int>(pages.size()) - 1;
    *x = shelf_x;
    *y = shelf_y;
    // A texel of air around each glyph, so no neighbour is ever sampled.
    shelf_x += w + 1;
    if (h + 1 > shelf_h) shelf_h = h + 1;
    return true;
  }

  // As the raster font library makes a glyph: the face's glyph for the
  // code (the missing-glyph box for one it lacks), outlines only, hinted
  // for a bitmap font and not for a pixmap one, rendered one bit deep or
  // antialiased.
  const tag_glyph& glyph(wchar_t code) {
    const auto it = glyphs.find(code);
    if (it != glyphs.end()) return it->second;
    tag_glyph& g = glyphs[code];
    g.index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
    const FT_Int32 flags = mono ? FT_LOAD_NO_BITMAP : FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
    if (FT_Load_Glyph(face, g.index, flags) != 0) return g;
    FT_GlyphSlot s = face->glyph;
    g.advance = static_cast<float>(s->advance.x) / 64.0f;
    if (FT_Render_Glyph(s, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return g;
    g.drawable = true;
    const FT_Bitmap& b = s->bitmap;
    g.w = static_cast<int>(b.width);
    g.h = static_cast<int>(b.rows);
    g.left = s->bitmap_left;
    g.top = s->bitmap_top;
    if (g.w == 0 || g.h == 0 || !place(g.w, g.h, &g.page, &g.x, &g.y)) {
      g.page = -1;
      return g;
    }
    pixels.assign(static_cast<size_t>(g.w) * g.h, 0);
    for (int r = 0; r < g.h; ++r) {
      const unsigned char* row = b.buffer + static_cast<ptrdiff_t>(r) * b.pitch;
      for (int c = 0; c < g.w; ++c)
        pixels[static_cast<size_t>(r) * g.w + c] =
            mono ? ((row[c >> 3] >> (7 - (c & 7))) & 1 ? 255 : 0) : row[c];
    }
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glBindTexture(GL_TEXTURE_2D, pages[static_cast<size_t>(g.page)]);
    glTexSubImage2D(GL_TEXTURE_2D, 0, g.x, g.y, g.w, g.h, GL_ALPHA, GL_UNSIGNED_BYTE, pixels.data());
    glPopClientAttrib();
    return g;
  }
};

mGlyphAtlas::mGlyphAtlas(const char* path, int size, bool mono) : d(new impl) {
  d->mono = mono;
  if (FT_Init_FreeType(&d->library) != 0) {
    d->library = nullptr;
    return;
  }
  if (FT_New_Face(d->library, path, 0, &d->face) != 0) {
    d->face = nullptr;
    return;
  }
  if (FT_Set_Char_Size(d->face, 0, static_cast<FT_F26Dot6>(size) * 64, 72, 72) != 0) {
    FT_Done_Face(d->face);
    d->face = nullptr;
  }
}

mGlyphAtlas::~mGlyphAtlas() = default;

void mGlyphAtlas::layout(const std::wstring& text, std::vector<placed_glyph>& out) {
  out.clear();
  if (!d->face) return;
  GLint bound_before = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound_before);
  const bool kerning = FT_HAS_KERNING(d->face);
  constexpr float kTexel = 1.0f / kPage;
  float pen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const tag_glyph& g = d->glyph(text[i]);
    if (!g.drawable) continue;
    if (g.page >= 0) {
      const float x0 = d->mono ? pen + g.left : std::floor(pen + g.left);
      const float y0 = d->mono ? static_cast<float>(g.top - g.h) : std::floor(static_cast<float>(g.top - g.h));
      out.push_back({d->pages[static_cast<size_t>(g.page)], x0, y0, x0 + g.w, y0 + g.h, g.x * kTexel, g.y * kTexel,
                     (g.x + g.w) * kTexel, (g.y + g.h) * kTexel});
    }
    pen += g.advance;
    if (kerning && i + 1 < text.size()) {
      FT_Vector k{0, 0};
      const FT_UInt next = FT_Get_Char_Index(d->face, static_cast<FT_ULong>(text[i + 1]));
      if (g.index && next && FT_Get_Kerning(d->face, g.index, next, FT_KERNING_UNFITTED, &k) == 0)
        pen += static_cast<float>(k.x) / 64.0f;
    }
  }
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound_before));
}

bool mGlyphAtlas::ok() const {
  return d->face != nullptr;
}

void mGlyphAtlas::draw(const std::wstring& text, float x, float y, float pixels) {
  if (!d->face || text.empty()) return;
  // Glyphs are made (and their textures filled) before any is drawn.
  std::vector<placed_glyph> glyphs;
  layout(text, glyphs);
  if (glyphs.empty()) return;
  // Where the GL puts the library's glyph rectangles: a pixmap at the
  // raster position moved by whole pixels, rounded to the nearest pixel
  // (halves up); a bitmap at its corner (a hair above, against rounding)
  // rounded down.
  if (!(pixels > 0)) pixels = 1.0f;
  for (placed_glyph& g : glyphs) {
    const float w = (g.x1 - g.x0) * pixels, h = (g.y1 - g.y0) * pixels;
    if (d->mono) {
      g.x0 = std::floor(x + g.x0 * pixels + 0.0001f);
      g.y0 = std::floor(y + g.y0 * pixels + 0.0001f);
    } else {
      g.x0 = std::floor(x + g.x0 * pixels + 0.5f);
      g.y0 = std::floor(y + g.y0 * pixels + 0.5f);
    }
    g.x1 = g.x0 + w;
    g.y1 = g.y0 + h;
  }
  GLint v[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, v);
  mGlyphState state;
  GLint mode = GL_MODELVIEW;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // Window coordinates, as a raster position is given in.
  glOrtho(v[0], v[0] + v[2], v[1], v[1] + v[3], -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  GLuint bound = 0;
  bool open = false;
  for (const placed_glyph& g : glyphs) {
    if (!open || g.texture != bound) {
      if (open) glEnd();
      glBindTexture(GL_TEXTURE_2D, g.texture);
      bound = g.texture;
      glBegin(GL_QUADS);
      open = true;
    }
    glTexCoord2f(g.s0, g.t1);
    glVertex2f(g.x0, g.y0);
    glTexCoord2f(g.s1, g.t1);
    glVertex2f(g.x1, g.y0);
    glTexCoord2f(g.s1, g.t0);
    glVertex2f(g.x1, g.y1);
    glTexCoord2f(g.s0, g.t0);
    glVertex2f(g.x0, g.y1);
  }
  if (open) glEnd();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(static_cast<GLenum>(mode));
}

mGlyphState::mGlyphState() {
  texture_on = glIsEnabled(GL_TEXTURE_2D);
  blend_on = glIsEnabled(GL_BLEND);
  alpha_on = glIsEnabled(GL_ALPHA_TEST);
  GLint v = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);
  bound = v;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
  glGetIntegerv(GL_BLEND_SRC, &src);
  glGetIntegerv(GL_BLEND_DST, &dst);
  glGetIntegerv(GL_ALPHA_TEST_FUNC, &alpha_func);
  glGetFloatv(GL_ALPHA_TEST_REF, &alpha_ref);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  // One state for both kinds (the software renderer compiles a program for
  // each state it meets): texels of no coverage make no fragment, and a
  // bitmap's set texels, of full coverage, replace what lies beneath in an
  // opaque colour as the unblended bitmap does.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0.0f);
}

mGlyphState::~mGlyphState() {
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, env);
  glBlendFunc(static_cast<GLenum>(src), static_cast<GLenum>(dst));
  glAlphaFunc(static_cast<GLenum>(alpha_func), alpha_ref);
  texture_on ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
  blend_on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
  alpha_on ? glEnable(GL_ALPHA_TEST) : glDisable(GL_ALPHA_TEST);
}
