#pragma once
// The base of the layers that show one raster as a coloured texture over the
// map: a satellite image of diamond type 13, an AWX product and a radar
// mosaic. It holds the palette choice and the image, and rebuilds the image
// when the palette or the projection changes.
//
// Building an image (create_tex_image, in each kind) selects the layer's
// palette into the shared nephogram_palette, scales the values into its 256
// entries and hands an RGBA buffer with its placement to mGraphicImage2D,
// which keeps the pixels and makes its texture when it is first drawn. The
// image is freed with the layer or the next rebuild; callers outside a paint
// make the view's GL context current first. GUI thread only: builds share
// nephogram_palette and must not overlap.
#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "data/mcolor.h"
#include "layers/mgraphic_layer.h"
#include "render/mgraphic_image2d.h"

// The palette choice of an image or of one channel.
struct tagGraphicNephogramParam {
  int palette_family = PALETTE_THEME_INFRARED;  // enum_palette_theme
  unsigned palette_number = 0;                  // 0..9 within the family

  bool operator==(const tagGraphicNephogramParam& o) const {
    return palette_family == o.palette_family && palette_number == o.palette_number;
  }
  bool operator!=(const tagGraphicNephogramParam& o) const { return !(*this == o); }
};

// The session line: family and number separated by a blank, then the end of
// the line ("0 3").
std::ostream& operator<<(std::ostream& os, const tagGraphicNephogramParam& p);
// Reads the two numbers; on a failed read the stream fails and p keeps its
// values.
std::istream& operator>>(std::istream& is, tagGraphicNephogramParam& p);

class mGraphicLayerNephogram : public mGraphicLayer {
 public:
  explicit mGraphicLayerNephogram(std::string path);
  ~mGraphicLayerNephogram() override;
  mGraphicLayerNephogram(const mGraphicLayerNephogram&) = delete;
  mGraphicLayerNephogram& operator=(const mGraphicLayerNephogram&) = delete;

  // Draws the image when there is one.
  void Draw() override;
  void OnProjChange() override { GenBatchList(); }
  // A layer with an image builds it again; one without keeps none.
  void GenBatchList() override;

  // Takes the source's palette and rebuilds the image when it differs.
  void update_graph_param(mGraphicLayerNephogram* source);

  // Builds the image from the record into `image`, which the caller has
  // freed before; leaves it null when there is nothing to show.
  virtual void create_tex_image() = 0;

  tagGraphicNephogramParam param;
  std::unique_ptr<mGraphicImage2D> image;  // null until built and when building failed
  // Where an image placed by a box of image coordinates lies: the frame of
  // its own projection, taken when the layer is made and kept through every
  // rebuild, so that the image stays on its coastlines in any other
  // projection of the map.
  tag_image_frame native_frame;
  // The last build found the image's corners beyond its projection, or
  // found a corner that is no number.
  bool unplaced = false;
};

// What the image kinds share while they build an image.

// Palette index of v on a scale from lo to hi: (v - lo) * 255 / (hi - lo) in
// float, truncated and held to 0..255. A scale without extent (lo equal to
// hi, a uniform image) gives 0.
int nephogram_index(float v, float lo, float hi);

// Selects the palette of p into nephogram_palette; a choice the palettes do
// not have leaves the one selected before (mcolor_select_palette says so).
void nephogram_select_palette(const tagGraphicNephogramParam& p);

// Writes palette colour `index` (of nephogram_palette) into the four bytes
// at px with the given alpha.
void nephogram_put_color(unsigned char* px, int index, unsigned char alpha = 255);

// Whether a raster size from a header can be an image: both positive and at
// most 2^28 pixels (a texture of 1 GB).
bool nephogram_size_ok(int width, int height);

// A zeroed RGBA buffer for an image of width x height pixels from a header.
// False, the buffer empty, after `size_message` when the size cannot be an
// image (nephogram_size_ok) and after `memory_message` when the buffer
// cannot be had.
bool nephogram_image_buffer(std::vector<unsigned char>& buffer, int width, int height,
                            const char* size_message, const char* memory_message);

// Colours cols x rows values (first row first, north first) into an RGBA
// buffer of that size with the selected palette. Texture row r takes source
// row rows - 1 - r; values equal to `missing` are transparent and left out
// of the scale; the others are scaled between the smallest and largest of
// them, the index reversed (cold-bright infrared) when asked.
void nephogram_colour_rows(unsigned char* rgba, const float* v, int cols, int rows, float missing,
                           bool reversed);

// The time part of an image title in GBK: year, then month, day, hour and
// minute, each followed by its character (year month day hour minute). A
// two-digit year is taken as 20xx.
std::string nephogram_time_title(int year, int month, int day, int hour, int minute);

// A fixed-width text field of a record up to its first NUL.
std::string nephogram_field_text(const char* field, std::size_t width);

// The box of image coordinates, in `frame`, from the projected points (lon0,
// lat0) and (lon1, lat1); false, after the message on standard error, when
// either cannot be projected there.
bool nephogram_frame_box(const tag_image_frame& frame, float lon0, float lat0, float lon1, float lat1,
                         float* x0, float* y0, float* x1, float* y1);

// The frame turned about the image's middle when its two edge longitudes
// (lon0, lon1, in either order, less than half a turn apart) lie on either
// side of the meridian opposite the frame's centre, where a conic or
// cylindrical frame ends: there the box would run the long way round,
// across the whole map. Any other frame is returned as it is.
tag_image_frame nephogram_frame_across(const tag_image_frame& frame, float lon0, float lon1);

// The same for an image that runs east from its western longitude to its
// eastern one (an eastern edge written west of the western one lies a turn
// further on; both on one meridian, the image goes round the globe): turned
// about its middle when, seen from the frame's centre, it reaches past the
// meridian opposite it. Wider than half a turn, the image then has the
// frame's middle, where the edges of the box lie the right way round.
tag_image_frame nephogram_frame_eastward(const tag_image_frame& frame, float west, float east);

// The frame a satellite image's pixels lie in, from the projection code of
// its file (kind 101 AWX, 102 GPF): that projection about the map's centre
// (image_frame_for). An image on a longitude-latitude grid (equidistant
// cylindrical, or no projection) and a code no projection answers get no
// frame (type 0): they are placed as a box of degrees.
tag_image_frame nephogram_native_frame(int code, int kind);
