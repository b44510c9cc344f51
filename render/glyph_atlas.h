#pragma once
// The raster fonts of the OpenGL toolkit (slots 3 to 6) drawn from glyph
// textures. Each glyph is rendered by FreeType once, on first use, into a
// texture page, and a text is then one batch of textured quads, where the
// raster font library draws every glyph of every text as its own pixel
// rectangle (which the software renderer turns into a texture of its own
// each time). The glyphs land on the same window pixels in the same
// colours: a pixmap font's glyph at its raster position plus the glyph's
// whole-pixel offset, blended by its coverage; a bitmap font's glyph at
// the whole pixel below its corner, unblended.
//
// GL objects are made and freed with the toolkit's context current; GUI
// thread only.
#include <memory>
#include <string>
#include <vector>

class mGlyphAtlas {
 public:
  // A face of `path` at `size` points and 72 dots per inch: antialiased
  // (a pixmap font) or one bit deep (`mono`, a bitmap font).
  mGlyphAtlas(const char* path, int size, bool mono);
  ~mGlyphAtlas();
  mGlyphAtlas(const mGlyphAtlas&) = delete;
  mGlyphAtlas& operator=(const mGlyphAtlas&) = delete;

  // False when the face could not be opened or sized: nothing is drawn.
  bool ok() const;
  // Draws `text` with its pen starting at the window position (x, y) (GL
  // window coordinates, y up, as a raster position is) in the current
  // colour, which for a bitmap face must be opaque (a translucent bitmap
  // glyph overwrites what lies beneath, which this does not); GL state is
  // left as it was.
  // pixels: device pixels to a glyph pixel (the window's device pixels to a
  // window unit), so that a text keeps its size in window units.
  void draw(const std::wstring& text, float x, float y, float pixels = 1.0f);

  // Where the glyphs of `text` go relative to its pen's start, in window
  // pixels (y up) before the GL rounds them to whole pixels, with the
  // texture each is taken from and its texel rectangle.
  struct placed_glyph {
    unsigned int texture;
    float x0, y0, x1, y1;  // pixels from the start of the pen
    float s0, t0, s1, t1;  // texture coordinates; t0 the top row
  };
  void layout(const std::wstring& text, std::vector<placed_glyph>& out);

 private:
  struct impl;
  std::unique_ptr<impl> d;
};

// The GL state glyph quads are drawn in (textured, modulated by the colour,
// blended, texels of no coverage dropped), set for the object's life; what
// it changes is put back at its end. The state touched is kept by hand:
// pushing the texture attributes would copy every texture unit's state.
class mGlyphState {
 public:
  mGlyphState();
  ~mGlyphState();
  mGlyphState(const mGlyphState&) = delete;
  mGlyphState& operator=(const mGlyphState&) = delete;

 private:
  bool texture_on, blend_on, alpha_on;
  int bound, env, src, dst, alpha_func;
  float alpha_ref;
};
