// The multichannel image layers (GPF, HDF5, HDF4): one palette entry and one
// image per channel, infrared channels reversed, transparent missing values,
// placement per projection and mode, channel names, palette and projection
// changes, the session block, and channels that have nothing to show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "layers/mgraphic_layer_multichannel_nephogram_gpf.h"
#include "layers/mgraphic_layer_multichannel_nephogram_hdf.h"
#include "layers/mgraphic_layer_multichannel_nephogram_hdf5.h"
#include "render/map_projection.h"
#include "tests/layers/image_layer_helpers.h"
#include "tests/support/render/projected_view.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::expect_box;
using tvtest::malloc_copy;
using tvtest::pixel_source;
using tvtest::put16;
using tvtest::putf;
using tvtest::rec_kind;
using tvtest::source_of;

// A GPF record of nx x ny pixels over 100E..120E, 20N..40N (offsets 80 and
// 84 the south-west corner, 72 and 68 the north-east one), each channel's
// values the same ramp 0, 1, 2, ... Channels listed in `ids` beyond `held`
// were not read.
GPF_DATA gpf(const std::vector<int>& ids, int nx, int ny, int projection = 4, size_t held = size_t(-1)) {
  GPF_DATA g;
  put16(g.header, 6, 2026), put16(g.header, 8, 7), put16(g.header, 10, 15), put16(g.header, 12, 6);
  put16(g.header, 14, 30);
  put16(g.header, 16, int(ids.size()));
  put16(g.header, 18, projection);
  put16(g.header, 20, nx), put16(g.header, 22, ny);
  putf(g.header, 80, 100), putf(g.header, 84, 20), putf(g.header, 72, 120), putf(g.header, 68, 40);
  for (size_t i = 0; i < ids.size(); ++i) g.header[104 + i] = static_cast<unsigned char>(ids[i]);
  std::vector<float> ramp(nx > 0 && ny > 0 ? size_t(nx) * size_t(ny) : 1);
  for (size_t k = 0; k < ramp.size(); ++k) ramp[k] = float(k);
  for (size_t i = 0; i < ids.size() && i < held; ++i) g.add_channel_data(malloc_copy(ramp));
  return g;
}

HDF_DATASET dataset(const char* name, std::vector<int> dims, const std::vector<float>& values,
                    float missing = -1) {
  HDF_DATASET d;
  std::snprintf(d.name, sizeof d.name, "%s", name);
  d.type = 5;  // 32-bit float
  d.rank = static_cast<int>(dims.size());
  for (size_t k = 0; k < dims.size(); ++k) d.dims[k] = dims[k];
  d.missing = missing;
  d.scale = 2;
  d.offset = 1;
  if (!values.empty()) d.set_data_array(malloc_copy(values));
  return d;
}

// Per-point coordinates of a 3 x 2 swath over 100E..102E, 31N..30N.
void coordinates(HDF4_DATA& h) {
  h.nx = 3;
  h.ny = 2;
  h.set_longitude_array(malloc_copy(std::vector<float>{100, 101, 102, 100, 101, 102}));
  h.set_latitude_array(malloc_copy(std::vector<float>{31, 31, 31, 30, 30, 30}));
}

class MultichannelLayers : public tvtest::ProjectedViewTest {
 protected:
  void SetUp() override { open_view(tvtest::world_view); }
  tvtest::ImagePalettes palettes;
};

TEST_F(MultichannelLayers, GpfChannelsTakeTheirFamilyAndAreNamedByTheShownOne) {
  mGraphicLayerMultichannelNephogramGPF layer("a.gpf", gpf({1, 2, 3, 4, 5, 6}, 3, 2));
  ASSERT_EQ(layer.param.channels.size(), 6u);
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(layer.param.channels[size_t(c)].palette_family, c <= 4 ? 0 : 2) << c;
    EXPECT_EQ(layer.param.channels[size_t(c)].palette_number, 0u) << c;
  }
  EXPECT_EQ(layer.param.current, 0);
  ASSERT_EQ(layer.images.size(), 6u);
  const std::string time =
      "2026\xc4\xea"
      "07\xd4\xc2"
      "15\xc8\xd5"
      "06\xca\xb1"
      "30\xb7\xd6";
  EXPECT_EQ(layer.name(), time +
                              "\xb5\xd8\xc7\xf2\xbe\xb2\xd6\xb9\xcd\xb6\xd3\xb0\xd4\xc6\xcd\xbc\xa3\xa8GPF"
                              "\xba\xec\xcd\xe2\xcd\xa8\xb5\xc0\xa3\xa9");
  layer.param.current = 5;
  EXPECT_EQ(layer.name(), time +
                              "\xb5\xd8\xc7\xf2\xbe\xb2\xd6\xb9\xcd\xb6\xd3\xb0\xd4\xc6\xcd\xbc\xa3\xa8GPF"
                              "\xbf\xc9\xbc\xfb\xb9\xe2\xcd\xa8\xb5\xc0\xa3\xa9");

  // Ids 1 to 4 are infrared (cold-bright), 5 and above visible; rows south first.
  const auto& ir = layer.images[0]->pixels;
  const auto& vis = layer.images[4]->pixels;
  EXPECT_EQ(source_of(ir, 3, 1, 0), (pixel_source{255, 0, 255})) << "value 0, the smallest";
  EXPECT_EQ(source_of(ir, 3, 0, 2), (pixel_source{0, 0, 255})) << "value 5, the largest";
  EXPECT_EQ(source_of(vis, 3, 0, 2), (pixel_source{255, 0, 255})) << "id 5 with channel 4's infrared palette";
  EXPECT_EQ(source_of(layer.images[5]->pixels, 3, 0, 2), (pixel_source{255, 80, 255}));

  // Placement: a file in a projection by its corners projected in that
  // projection (about the map's centre, whatever the map is drawn in); one
  // on a longitude-latitude grid (code 1) as a box of degrees.
  mGraphicLayerMultichannelNephogramGPF latlon("a.gpf", gpf({1}, 3, 2, 1));
  ASSERT_EQ(latlon.images.size(), 1u);
  expect_box(latlon.images[0].get(), IMAGE_GEOGRAPHIC_BOX, 100, 120, 20, 40);
  EXPECT_EQ(latlon.native_frame.type, 0);
  const struct {
    int code, frame;
  } cases[] = {{3, PROJ_LAMBERT}, {2, PROJ_MERCATOR}, {4, PROJ_POLAR_NORTH}, {5, PROJ_EQUAL_AREA}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    mGraphicLayerMultichannelNephogramGPF placed("a.gpf", gpf({1}, 3, 2, c.code));
    ASSERT_EQ(placed.images.size(), 1u);
    EXPECT_EQ(placed.native_frame, image_frame_for(c.frame));
    EXPECT_EQ(placed.native_frame.type, c.frame);
    const mFrameProjection frame(placed.native_frame);
    float x0, y0, x1, y1;
    ASSERT_EQ(frame.world2image(&x0, &y0, 100, 20), 0);
    ASSERT_EQ(frame.world2image(&x1, &y1, 120, 40), 0);
    expect_box(placed.images[0].get(), IMAGE_IMAGE_BOX, x0, x1, y0, y1);
  }
}

TEST_F(MultichannelLayers, GpfCountsWithoutAValueAreTransparent) {
  GPF_DATA g = gpf({2}, 3, 1);
  g.get_channel_data(0)[1] = 9999.0f;  // the reader's mark of a count beyond the table
  mGraphicLayerMultichannelNephogramGPF layer("a.gpf", g);
  const auto& px = layer.images[0]->pixels;
  EXPECT_EQ(source_of(px, 3, 0, 1).alpha, 0);
  EXPECT_EQ(source_of(px, 3, 0, 0).index, 255) << "the scale is 0..2, not 0..9999";
  EXPECT_EQ(source_of(px, 3, 0, 2).index, 0);
}

TEST_F(MultichannelLayers, ProjectionAndPaletteChangesKeepTheChoices) {
  mGraphicLayerMultichannelNephogramGPF layer("a.gpf", gpf({1, 2, 5}, 3, 2));
  layer.param.channels[1] = {3, 4};
  layer.param.current = 2;
  layer.OnProjChange();
  ASSERT_EQ(layer.param.channels.size(), 3u) << "one entry per channel";
  ASSERT_EQ(layer.images.size(), 3u);
  EXPECT_EQ(layer.param.channels[1], (tagGraphicNephogramParam{3, 4}));
  EXPECT_EQ(layer.param.current, 0);
  EXPECT_EQ(source_of(layer.images[1]->pixels, 3, 0, 0).palette, 124);

  // One channel's palette: only its image is rebuilt.
  const mGraphicImage2D* kept = layer.images[0].get();
  layer.param.channels[2] = {2, 5};
  layer.OnPaletteChanged(2);
  EXPECT_EQ(layer.images[0].get(), kept);
  EXPECT_EQ(source_of(layer.images[2]->pixels, 3, 0, 0).palette, 85);
  layer.OnPaletteChanged(3);  // no such image
  layer.OnPaletteChanged(-1);
  EXPECT_EQ(layer.images.size(), 3u);

  // Drawn: the shown channel only; its texture is made when first drawn.
  layer.Draw();
  EXPECT_EQ(rec->count(rec_kind::texture), 1u);
  EXPECT_EQ(rec->textures.size(), 1u);
  layer.param.current = 7;
  layer.Draw();
  EXPECT_EQ(rec->count(rec_kind::texture), 1u);
}

TEST_F(MultichannelLayers, AReplacementTakesThePalettesAndDrawsWithThem) {
  mGraphicLayerMultichannelNephogramGPF old_layer("a.gpf", gpf({1, 2}, 3, 2));
  old_layer.param.channels[1] = {3, 1};
  old_layer.param.current = 1;
  mGraphicLayerMultichannelNephogramGPF layer("b.gpf", gpf({1, 2, 3}, 3, 2));
  const mGraphicImage2D* unchanged = layer.images[0].get();
  layer.update_graph_param(&old_layer);
  EXPECT_EQ(layer.param.current, 1);
  // The channel the old file had no entry for keeps its own: one entry per
  // channel, so it can be chosen and shown.
  ASSERT_EQ(layer.param.channels.size(), 3u);
  EXPECT_EQ(layer.param.channels[2], (tagGraphicNephogramParam{0, 0}));
  EXPECT_EQ(layer.images[0].get(), unchanged) << "same palette: not rebuilt";
  EXPECT_EQ(source_of(layer.images[1]->pixels, 3, 0, 0).palette, 121) << "rebuilt with the palette taken";
  EXPECT_EQ(source_of(layer.images[2]->pixels, 3, 0, 0).palette, 0) << "a channel without an entry";
  layer.param.current = 2;
  layer.Draw();
  EXPECT_EQ(rec->count(rec_kind::texture), 1u) << "the channel the old file did not have is drawn";
  rec->items.clear();

  // A shown channel the next file does not have: that file's own channel
  // stays shown and is drawn, with the palettes taken.
  mGraphicLayerMultichannelNephogramGPF wider("c.gpf", gpf({1, 2, 3}, 3, 2));
  wider.param.channels[0] = {1, 3};
  wider.param.current = 2;
  mGraphicLayerMultichannelNephogramGPF narrower("d.gpf", gpf({1, 2}, 3, 2));
  narrower.update_graph_param(&wider);
  EXPECT_EQ(narrower.param.current, 0);
  EXPECT_EQ(source_of(narrower.images[0]->pixels, 3, 0, 0).palette, 43);
  narrower.Draw();
  EXPECT_EQ(rec->count(rec_kind::texture), 1u) << "the shown channel is drawn";
}

TEST_F(MultichannelLayers, ChannelsNotReadHaveNoImage) {
  // The header counts three channels, two were read.
  mGraphicLayerMultichannelNephogramGPF layer("a.gpf", gpf({1, 2, 3}, 3, 2, 4, 2));
  ASSERT_EQ(layer.param.channels.size(), 3u);
  ASSERT_EQ(layer.images.size(), 3u);
  EXPECT_NE(layer.images[1], nullptr);
  EXPECT_EQ(layer.images[2], nullptr);
  layer.param.current = 2;
  layer.Draw();
  EXPECT_EQ(rec->count(rec_kind::texture), 0u);

  struct Row {
    const char* name;
    GPF_DATA record;
    const char* message;
  } rows[] = {
      {"nine channels", gpf({1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 1), "Invalid file header.\n"},
      {"rows of -3 pixels", gpf({1}, -3, 1), "Invalid file header.\n"},
  };
  for (Row& r : rows) {
    tvtest::StderrCapture err;
    mGraphicLayerMultichannelNephogramGPF bad("a.gpf", r.record);
    EXPECT_EQ(err.text(), r.message) << r.name;
    for (const auto& im : bad.images) EXPECT_EQ(im, nullptr) << r.name;
    EXPECT_EQ(bad.param.current, 0) << r.name;
  }
}

TEST_F(MultichannelLayers, HdfImageSizesByRankAndDimensions) {
  struct Row {
    std::vector<int> dims;
    bool ok;
    int rows, cols;
  } rows[] = {
      {{3, 1000, 2000}, true, 1000, 2000},
      {{2000, 1000, 3}, true, 1000, 2000},
      {{600, 800}, true, 600, 800},
      {{5, 6, 7, 8}, true, 7, 8},
      {{4000}, false, 0, 0},
  };
  for (const Row& r : rows) {
    int got_rows = 0, got_cols = 0;
    EXPECT_EQ(mGraphicLayerMultichannelNephogramHDF::image_size(int(r.dims.size()), r.dims.data(), &got_rows,
                                                                &got_cols),
              r.ok);
    if (!r.ok) continue;
    EXPECT_EQ(got_rows, r.rows) << r.dims[0];
    EXPECT_EQ(got_cols, r.cols) << r.dims[0];
  }

  // A real data set of 2 x 3 x 4 values: 3 rows of 4 columns.
  HDF4_DATA h;
  h.datasets.push_back(dataset("cube", {2, 3, 4}, std::vector<float>(24, 1.0f)));
  coordinates(h);
  mGraphicLayerMultichannelNephogramHDF layer("c.hdf", h);
  ASSERT_NE(layer.images[0], nullptr);
  EXPECT_EQ(layer.images[0]->width, 4);
  EXPECT_EQ(layer.images[0]->height, 3);
}

TEST_F(MultichannelLayers, HdfPixelsFollowTheirCoordinatesAndMissingOnesAreTransparent) {
  HDF4_DATA h;
  // Five data sets: 0..3 infrared (reversed), 4 and after as they are.
  const std::vector<float> v = {0, 1, 2, -1, 4, 5};  // -1 the missing value
  for (const char* name : {"ir1", "ir2", "ir3", "ir4", "vis"}) h.datasets.push_back(dataset(name, {2, 3}, v));
  h.datasets.push_back(dataset("all_missing", {2, 3}, std::vector<float>(6, -1.0f)));
  h.datasets.push_back(dataset("line", {6}, v));
  coordinates(h);
  mGraphicLayerMultichannelNephogramHDF layer("s.hdf", h);
  ASSERT_EQ(layer.images.size(), 7u);
  EXPECT_EQ(layer.param.channels.size(), 7u);
  EXPECT_EQ(layer.name(), "HDF Nephogram - s.hdf");
  mGraphicLayerMultichannelNephogramHDF chinese("\xE4\xBA\x91\xE5\x9B\xBE.hdf", h);  // "云图.hdf"
  EXPECT_EQ(chinese.name(), "HDF Nephogram - \xD4\xC6\xCD\xBC.hdf") << "its file name as system text";

  // Row 0 of the image is row 0 of the data, drawn through row 0 of the
  // coordinates (31N): rows are not turned over.
  const auto& ir = layer.images[0]->pixels;
  EXPECT_EQ(source_of(ir, 3, 0, 0), (pixel_source{255, 0, 255})) << "element 0: 0 x 2 + 1 = 1, the smallest";
  EXPECT_EQ(source_of(ir, 3, 1, 0).alpha, 0) << "the missing value";
  EXPECT_EQ(source_of(ir, 3, 1, 2), (pixel_source{0, 0, 255})) << "5 x 2 + 1, the largest";
  EXPECT_EQ(source_of(layer.images[4]->pixels, 3, 1, 2).index, 255);
  EXPECT_EQ(layer.images[0]->mode, IMAGE_PER_POINT);
  EXPECT_EQ(layer.images[0]->lat[0], 31.0f);
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 3; ++col) EXPECT_EQ(source_of(layer.images[5]->pixels, 3, row, col).alpha, 0);
  EXPECT_EQ(layer.images[6], nullptr) << "rank 1: no image, but an entry and a name";
  char name[8];
  EXPECT_STREQ(layer.getChannelName(name, sizeof name, 6), "line");

  // Without coordinates no data set has an image.
  HDF4_DATA bare;
  bare.datasets.push_back(dataset("ir1", {2, 3}, v));
  mGraphicLayerMultichannelNephogramHDF no_coords("s.hdf", bare);
  ASSERT_EQ(no_coords.images.size(), 1u);
  EXPECT_EQ(no_coords.images[0], nullptr);

  // Dimensions that hold no image of their size are refused.
  HDF4_DATA short_set;
  short_set.datasets.push_back(dataset("ir1", {-1, 2, 3}, v));
  coordinates(short_set);
  tvtest::StderrCapture err;
  mGraphicLayerMultichannelNephogramHDF refused("s.hdf", short_set);
  EXPECT_EQ(err.text(), "Invalid file header.\n");
  EXPECT_EQ(refused.images[0], nullptr);
}

TEST_F(MultichannelLayers, HdfFiveValuesOf9999AreTransparent) {
  HDF5_DATA h;
  h.header.Start[0] = 2026, h.header.Start[1] = 7, h.header.Start[2] = 15, h.header.Start[3] = 6;
  h.header.Start[4] = 30;
  std::vector<float> v(size_t(HDF5_DATA::kPixels), 250.0f);
  v[0] = 200.0f;
  v[1] = HDF5_DATA::undef;
  v[2] = 300.0f;
  h.add_channel_data(malloc_copy(v));  // IR1
  h.add_channel_data(nullptr);         // IR2 not read
  h.channel_names = {"NOMChannelIR1", "NOMChannelIR2"};
  mGraphicLayerMultichannelNephogramHDF5 layer("f.h5", h);
  ASSERT_EQ(layer.images.size(), 5u);
  EXPECT_EQ(layer.param.channels.size(), 5u);
  EXPECT_EQ(layer.name(),
            "2026\xc4\xea"
            "07\xd4\xc2"
            "15\xc8\xd5"
            "06\xca\xb1"
            "30\xb7\xd6"
            "HDF\xd4\xc6\xcd\xbc");
  ASSERT_NE(layer.images[0], nullptr);
  for (int c = 1; c < 5; ++c) EXPECT_EQ(layer.images[size_t(c)], nullptr) << c;
  const int side = HDF5_DATA::kSide;
  const auto& px = layer.images[0]->pixels;
  // The first row of the product is the northern one: the last texture row.
  EXPECT_EQ(source_of(px, side, side - 1, 0), (pixel_source{255, 0, 255}));
  EXPECT_EQ(source_of(px, side, side - 1, 1).alpha, 0);
  EXPECT_EQ(source_of(px, side, side - 1, 2).index, 0);
  expect_box(layer.images[0].get(), IMAGE_GEOGRAPHIC_BOX, 34.5f, 174.5f, -70.0f, 70.0f);
}

// A value that is no number (the NaN of a float data set or table) takes
// no part in the range the palette spreads over, even as the first value:
// the other values keep their shades.
TEST_F(MultichannelLayers, ValuesThatAreNoNumberLeaveTheRangeToTheOthers) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  HDF4_DATA h;
  h.datasets.push_back(dataset("ir1", {2, 3}, {nan, 0, 1, 2, 3, 4}));  // 1, 3, ... 9 once scaled
  // A float data set whose fill value is NaN: its NaN elements are missing.
  h.datasets.push_back(dataset("ir2", {2, 3}, {nan, 0, 1, 2, 3, nan}, nan));
  coordinates(h);
  mGraphicLayerMultichannelNephogramHDF hdf("s.hdf", h);
  ASSERT_NE(hdf.images[0], nullptr);
  const auto& swath = hdf.images[0]->pixels;
  EXPECT_EQ(source_of(swath, 3, 0, 1).index, 255) << "the smallest, cold-bright";
  EXPECT_EQ(source_of(swath, 3, 0, 2).index, 255 - (3 - 1) * 255 / 8);
  EXPECT_EQ(source_of(swath, 3, 1, 2).index, 0) << "the largest";
  ASSERT_NE(hdf.images[1], nullptr);
  const auto& filled = hdf.images[1]->pixels;
  EXPECT_EQ(source_of(filled, 3, 0, 0).alpha, 0) << "the fill value";
  EXPECT_EQ(source_of(filled, 3, 1, 2).alpha, 0) << "the fill value";
  EXPECT_EQ(source_of(filled, 3, 0, 1), (pixel_source{255, 0, 255})) << "the smallest";
  EXPECT_EQ(source_of(filled, 3, 1, 1), (pixel_source{0, 0, 255})) << "the largest";

  HDF5_DATA disk;
  std::vector<float> v(size_t(HDF5_DATA::kPixels), 250.0f);
  v[0] = nan;
  v[1] = 300.0f;
  v[2] = 200.0f;
  disk.add_channel_data(malloc_copy(v));
  disk.channel_names = {"NOMChannelIR1"};
  mGraphicLayerMultichannelNephogramHDF5 hdf5("f.h5", disk);
  ASSERT_NE(hdf5.images[0], nullptr);
  const int side = HDF5_DATA::kSide;
  const auto& px = hdf5.images[0]->pixels;
  EXPECT_EQ(source_of(px, side, side - 1, 1).index, 0) << "the warmest";
  EXPECT_EQ(source_of(px, side, side - 1, 2).index, 255) << "the coldest";
  EXPECT_EQ(source_of(px, side, side - 1, 3).index, 255 - 127);
}

TEST_F(MultichannelLayers, ChannelNamesFitTheCallersBuffer) {
  HDF4_DATA h;
  h.datasets.push_back(dataset("brightness", {1, 1}, {1}));
  mGraphicLayerMultichannelNephogramHDF hdf("s.hdf", h);
  char buf[6];
  EXPECT_STREQ(hdf.getChannelName(buf, sizeof buf, 0), "brigh");
  EXPECT_EQ(hdf.getChannelName(buf, sizeof buf, 1), nullptr) << "past the data sets";
  EXPECT_EQ(hdf.getChannelName(nullptr, 10, 0), nullptr);
  EXPECT_EQ(hdf.getChannelName(buf, 0, 0), nullptr);

  mGraphicLayerMultichannelNephogramGPF gpf_layer("a.gpf", gpf({1}, 1, 1));
  EXPECT_STREQ(gpf_layer.getChannelName(buf, sizeof buf, 3), "3");
  EXPECT_STREQ(gpf_layer.getChannelName(buf, 2, 123), "1");

  HDF5_DATA h5;
  h5.channel_names = {"NOMChannelIR1"};
  mGraphicLayerMultichannelNephogramHDF5 hdf5("f.h5", h5);
  char wide[32];
  EXPECT_STREQ(hdf5.getChannelName(wide, sizeof wide, 0), "NOMChannelIR1");
  EXPECT_EQ(hdf5.getChannelName(wide, sizeof wide, 1), nullptr);
}

TEST_F(MultichannelLayers, SessionBlockRoundTripsAndAppends) {
  tagGraphicMultichannelNephogramParam p;
  p.channels.assign(5, tagGraphicNephogramParam{});
  p.current = 0;
  std::ostringstream out;
  out << p;
  EXPECT_EQ(out.str(), "5 0 0\n0 0\n0 0\n0 0\n0 0\n0\n");

  tagGraphicMultichannelNephogramParam q;
  q.channels.push_back({3, 3});
  p.channels[4] = {2, 9};
  p.current = 4;
  std::ostringstream changed;
  changed << p;
  std::istringstream in(changed.str());
  in >> q;
  EXPECT_TRUE(in);
  ASSERT_EQ(q.channels.size(), 6u) << "appended, not replaced";
  EXPECT_EQ(q.channels[5], (tagGraphicNephogramParam{2, 9}));
  EXPECT_EQ(q.current, 4);
  q.channels.erase(q.channels.begin());
  std::ostringstream again;
  again << q;
  EXPECT_EQ(again.str(), changed.str());

  // A count beyond what the block holds sizes nothing and fails the stream.
  tagGraphicMultichannelNephogramParam r;
  std::istringstream bad("2147483647 0 0\n1 1\n");
  bad >> r;
  EXPECT_TRUE(bad.fail());
  EXPECT_EQ(r.channels.size(), 2u);
}

}  // namespace
