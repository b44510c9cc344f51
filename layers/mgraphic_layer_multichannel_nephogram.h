#pragma once
// The base of the layers that hold one texture image per channel of a
// multichannel satellite file (GPF, HDF5, HDF4) and show one channel at a
// time, each channel with its own palette choice. The texture conventions
// are those of mGraphicLayerNephogram; images are freed with the layer or
// the next rebuild, with the view's GL context current.
#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "layers/mgraphic_layer.h"
#include "layers/mgraphic_layer_nephogram.h"
#include "render/mgraphic_image2d.h"

struct tagGraphicMultichannelNephogramParam {
  std::vector<tagGraphicNephogramParam> channels;  // entry i for channel i
  int current = -1;                                // shown channel; 0 once the images are built
};

// The session block: the entry count and a blank, each entry's family and
// number on a line, then the shown channel on a line. Five default channels:
// "5 0 0", "0 0" four times, "0".
std::ostream& operator<<(std::ostream& os, const tagGraphicMultichannelNephogramParam& p);
// Appends the entries read to p.channels (the list is not emptied first)
// and reads the shown channel. The count sizes nothing: entries are appended
// while the stream holds them, at most kMaxNephogramChannels of them; a
// short block, or one that announces more, fails the stream.
std::istream& operator>>(std::istream& is, tagGraphicMultichannelNephogramParam& p);
// As many as an HDF4 file can hold data sets (each has a 16-bit reference
// number), one entry for each: a swath product of hundreds of fields writes
// a block of hundreds of entries.
inline constexpr long kMaxNephogramChannels = 65536;

class mGraphicLayerMultichannelNephogram : public mGraphicLayer {
 public:
  explicit mGraphicLayerMultichannelNephogram(std::string path);
  ~mGraphicLayerMultichannelNephogram() override;
  mGraphicLayerMultichannelNephogram(const mGraphicLayerMultichannelNephogram&) = delete;
  mGraphicLayerMultichannelNephogram& operator=(const mGraphicLayerMultichannelNephogram&) = delete;

  // The shown channel's image, when it has one.
  void Draw() override;
  void OnProjChange() override { GenBatchList(); }
  // Every image built again with its channel's palette; channel 0 shown.
  void GenBatchList() override;

  // Rebuilds the image of one channel (after its palette changed); a channel
  // without an image slot is left alone.
  void OnPaletteChanged(int channel);
  // Takes the palette entries and shown channel of p, and rebuilds the
  // images of the channels whose palette that changed.
  void set_param(const tagGraphicMultichannelNephogramParam& p);
  // set_param with parameters made for another file (an older layer's, a
  // session's): a shown channel without an image slot here keeps this
  // layer's own, and so do the entries of channels p has none for.
  void take_param(tagGraphicMultichannelNephogramParam p);
  // take_param with the source's parameters (none from itself).
  void update_graph_param(mGraphicLayerMultichannelNephogram* source);

  // One image per channel, appended to `images`; a channel without an entry
  // gets its kind's default palette first. Channel 0 is shown afterwards.
  virtual void create_tex_images() = 0;
  // The image of one channel (owned by the caller), or null when the channel
  // has nothing to show.
  virtual mGraphicImage2D* create_one_tex_image(int channel) = 0;
  // The channel's name into buf of `size` bytes (cut to fit); null when buf
  // is null, size is 0 or there is no such channel. Here: its number.
  virtual char* getChannelName(char* buf, std::size_t size, int channel);

  tagGraphicMultichannelNephogramParam param;
  std::vector<std::unique_ptr<mGraphicImage2D>> images;  // entry i for channel i; null when it has no image
  // Where channels placed by a box of image coordinates lie: the frame of
  // the file's projection, taken when the layer is made (see
  // mGraphicLayerNephogram::native_frame).
  tag_image_frame native_frame;
  // The last build found the channels' corners beyond their projection, or
  // found a corner that is no number.
  bool unplaced = false;

 protected:
  // The palette of a channel: its entry, or `fallback` for one without.
  tagGraphicNephogramParam channel_palette(int channel, const tagGraphicNephogramParam& fallback) const;
  // create_tex_images for `count` channels, a channel without an entry
  // taking default_palette(channel).
  void build_images(int count);
  virtual tagGraphicNephogramParam default_palette(int /*channel*/) const { return {}; }
  void delete_images();
};

// Copies a name into buf of `size` bytes, cut to fit; returns buf, or null
// when buf is null or size is 0.
char* nephogram_copy_name(char* buf, std::size_t size, const char* name);
