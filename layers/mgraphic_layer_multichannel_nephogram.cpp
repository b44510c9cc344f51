#include "layers/mgraphic_layer_multichannel_nephogram.h"

#include <cstdio>
#include <utility>

std::ostream& operator<<(std::ostream& os, const tagGraphicMultichannelNephogramParam& p) {
  os << p.channels.size() << ' ';
  for (const tagGraphicNephogramParam& c : p.channels) os << c;
  return os << p.current << '\n';
}

std::istream& operator>>(std::istream& is, tagGraphicMultichannelNephogramParam& p) {
  long count = 0;
  if (!(is >> count)) return is;
  for (long k = 0; k < count; ++k) {
    if (k == kMaxNephogramChannels) {
      is.setstate(std::ios::failbit);
      return is;
    }
    tagGraphicNephogramParam c;
    if (!(is >> c)) return is;
    p.channels.push_back(c);
  }
  int current = 0;
  if (is >> current) p.current = current;
  return is;
}

mGraphicLayerMultichannelNephogram::mGraphicLayerMultichannelNephogram(std::string p)
    : mGraphicLayer(std::move(p)) {}

mGraphicLayerMultichannelNephogram::~mGraphicLayerMultichannelNephogram() {
  delete_images();
}

void mGraphicLayerMultichannelNephogram::delete_images() {
  images.clear();
}

void mGraphicLayerMultichannelNephogram::Draw() {
  const int c = param.current;
  if (c < 0 || c >= static_cast<int>(param.channels.size()) || c >= static_cast<int>(images.size())) return;
  if (images[size_t(c)]) images[size_t(c)]->Draw();
}

void mGraphicLayerMultichannelNephogram::GenBatchList() {
  delete_images();
  unplaced = false;
  create_tex_images();
}

void mGraphicLayerMultichannelNephogram::OnPaletteChanged(int channel) {
  if (channel < 0 || channel >= static_cast<int>(images.size())) return;
  images[size_t(channel)].reset(create_one_tex_image(channel));
}

void mGraphicLayerMultichannelNephogram::take_param(tagGraphicMultichannelNephogramParam p) {
  // Channels of this file p has no entry for keep their own: one entry per
  // channel, or they could be neither chosen nor drawn.
  for (size_t c = p.channels.size(); c < param.channels.size(); ++c) p.channels.push_back(param.channels[c]);
  // A shown channel this file has no image slot for would leave the layer
  // blank: its own shown channel stays.
  if (p.current < 0 || p.current >= static_cast<int>(images.size())) p.current = param.current;
  set_param(p);
}

void mGraphicLayerMultichannelNephogram::update_graph_param(mGraphicLayerMultichannelNephogram* source) {
  if (!source || source == this) return;
  take_param(source->param);
}

void mGraphicLayerMultichannelNephogram::set_param(const tagGraphicMultichannelNephogramParam& p) {
  const tagGraphicMultichannelNephogramParam before = param;
  param = p;
  // The images show the palettes they were built with: those whose palette
  // has just changed are built again, so that what is drawn is what is chosen.
  for (int c = 0; c < static_cast<int>(images.size()); ++c) {
    const tagGraphicNephogramParam fallback = default_palette(c);
    const tagGraphicNephogramParam old =
        c < static_cast<int>(before.channels.size()) ? before.channels[size_t(c)] : fallback;
    if (old != channel_palette(c, fallback)) OnPaletteChanged(c);
  }
}

char* mGraphicLayerMultichannelNephogram::getChannelName(char* buf, std::size_t size, int channel) {
  if (!buf || size == 0) return nullptr;
  std::snprintf(buf, size, "%1d", channel);
  return buf;
}

tagGraphicNephogramParam mGraphicLayerMultichannelNephogram::channel_palette(
    int channel, const tagGraphicNephogramParam& fallback) const {
  if (channel >= 0 && channel < static_cast<int>(param.channels.size()))
    return param.channels[size_t(channel)];
  return fallback;
}

void mGraphicLayerMultichannelNephogram::build_images(int count) {
  for (int c = 0; c < count; ++c) {
    if (c >= static_cast<int>(param.channels.size())) param.channels.push_back(default_palette(c));
    images.emplace_back(create_one_tex_image(c));
  }
  param.current = 0;
}

char* nephogram_copy_name(char* buf, std::size_t size, const char* name) {
  if (!buf || size == 0) return nullptr;
  std::snprintf(buf, size, "%s", name ? name : "");
  return buf;
}
