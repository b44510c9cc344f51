#include "layers/mgraphic_layer_multichannel_nephogram_hdf.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>
#include <utility>
#include <vector>

#include "render/mgral_toolkit.h"

namespace {

// "HDF cloud image - ", GBK.
constexpr char kChineseTitle[] = "HDF \xd4\xc6\xcd\xbc - ";

}  // namespace

mGraphicLayerMultichannelNephogramHDF::mGraphicLayerMultichannelNephogramHDF(std::string p, HDF4_DATA r)
    : mGraphicLayerMultichannelNephogram(std::move(p)), data(std::move(r)) {
  create_tex_images();
}

std::string mGraphicLayerMultichannelNephogramHDF::name() {
  return (mGraphicComponent::use_chinese_charset ? kChineseTitle : "HDF Nephogram - ") + mgral_file_name_text(path.c_str());
}

void mGraphicLayerMultichannelNephogramHDF::create_tex_images() {
  build_images(static_cast<int>(data.datasets.size()));
}

char* mGraphicLayerMultichannelNephogramHDF::getChannelName(char* buf, std::size_t size, int channel) {
  if (!buf || channel < 0 || channel >= static_cast<int>(data.datasets.size())) return nullptr;
  const HDF_DATASET& set = data.datasets[size_t(channel)];
  return nephogram_copy_name(buf, size, nephogram_field_text(set.name, sizeof set.name).c_str());
}

bool mGraphicLayerMultichannelNephogramHDF::image_size(int rank, const int* dims, int* rows, int* cols) {
  if (rank < 2 || rank > HDF_DATASET::kMaxRank) return false;
  if (rank == 2) {
    *rows = dims[0];
    *cols = dims[1];
  } else if (dims[0] < dims[rank - 1]) {
    // Channels first (3 x rows x columns).
    *rows = dims[rank - 2];
    *cols = dims[rank - 1];
  } else {
    *rows = dims[1];
    *cols = dims[0];
  }
  return true;
}

mGraphicImage2D* mGraphicLayerMultichannelNephogramHDF::create_one_tex_image(int ch) {
  if (ch < 0 || ch >= static_cast<int>(data.datasets.size())) return nullptr;
  const HDF_DATASET& set = data.datasets[size_t(ch)];
  int rows = 0, cols = 0;
  if (!image_size(set.rank, set.dims, &rows, &cols)) return nullptr;
  // Placed point by point: without both coordinate arrays there is no image.
  const float* lon = data.get_longitude_array();
  const float* lat = data.get_latitude_array();
  if (!lon || !lat || !nephogram_size_ok(data.nx, data.ny)) return nullptr;
  // The image takes the first rows x columns elements: dimensions that do
  // not hold them (a negative one) are refused like a size of no image.
  const bool held = int64_t{rows} * cols <= set.element_count();
  const char* no_memory = "mGraphicLayerMultichannelNephogramHDF::init(): memory allocation error.\n";
  std::vector<unsigned char> rgba;
  if (!nephogram_image_buffer(rgba, held ? cols : 0, rows, "Invalid file header.\n", no_memory))
    return nullptr;
  std::vector<float> v;
  const size_t n = size_t(rows) * size_t(cols);
  try {
    v.resize(n);
  } catch (const std::bad_alloc&) {
    std::fputs(no_memory, stderr);
    return nullptr;
  }
  nephogram_select_palette(channel_palette(ch, default_palette(ch)));

  std::vector<bool> missing(n);
  float lo = 0, hi = 0;
  bool any = false;
  for (size_t k = 0; k < n; ++k) {
    const float e = set.get_data_element_as_float(int64_t(k));
    // A NaN fill value (float products) marks the NaN elements.
    missing[k] = e == set.missing || (std::isnan(e) && std::isnan(set.missing));
    if (missing[k]) continue;
    v[k] = e * set.scale + set.offset;
    // A value that is no number has no place in the range (it takes entry 0).
    if (!std::isfinite(v[k])) continue;
    if (!any || v[k] < lo) lo = v[k];
    if (!any || v[k] > hi) hi = v[k];
    any = true;
  }
  // Data sets 0 to 3 cold-bright, the others as they are. Rows stay in file
  // order: row r of the image is drawn through row r of the coordinates.
  const bool reversed = ch <= 3;
  for (size_t k = 0; k < n; ++k) {
    // A missing element takes entry 0 (reversed like the others), transparent.
    const int i = missing[k] ? 0 : nephogram_index(v[k], lo, hi);
    nephogram_put_color(&rgba[4 * k], reversed ? 255 - i : i, missing[k] ? 0 : 255);
  }
  return new mGraphicImage2D(cols, rows, rgba.data(), data.nx, data.ny, lon, lat);
}
