// The single-image layers (type-13 images, AWX products, radar mosaics):
// palettes per family, scaling into palette entries, transparent cells,
// placement per projection and mode, AWX winds and titles, palette changes
// and the session line, and records whose rasters cannot be shown.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "layers/mgraphic_layer_nephogram_awx.h"
#include "layers/mgraphic_layer_nephogram_diamond.h"
#include "layers/mgraphic_layer_radar.h"
#include "render/map_projection.h"
#include "tests/layers/image_layer_helpers.h"
#include "tests/support/render/projected_view.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::expect_box;
using tvtest::malloc_copy;
using tvtest::pixel_source;
using tvtest::rec_kind;
using tvtest::source_of;

tavrix_data13 image13(int w, int h, int kind, const std::vector<unsigned char>& px) {
  tavrix_data13 r;
  std::strcpy(r.desc, "ir_test");
  r.width = w;
  r.height = h;
  r.kind = kind;
  r.cornerLon = 100;
  r.cornerLat = 40;
  r.centreLon = 110;
  r.centreLat = 30;
  if (!px.empty()) r.set_dataPtr(malloc_copy(px));
  return r;
}

// An image product of w x h values, words 12..15 = 55N, 15N, 70E, 135E.
AWX_DATA awx_image(int channel, int projection, int w, int h, const std::vector<float>& values) {
  AWX_DATA a;
  a.category = 1;
  std::memcpy(a.satellite, "FY2E    ", 8);
  const short words[16] = {26, 7, 15,   6,    30,   short(channel), short(projection), short(w), short(h), 0,
                           0,  0, 5500, 1500, 7000, 13500};
  std::memcpy(a.head2, words, sizeof words);
  if (!values.empty()) a.set_data(malloc_copy(values));
  return a;
}

// A mosaic of rows x cols cells over 100E..120E, 20N..40N.
RADAR_MOSAIC mosaic(int rows, int cols, int divisor, int low, int high, float fill,
                    const std::vector<short>& cells) {
  RADAR_MOSAIC m;
  std::memcpy(m.header, "RADAR MOSAIC CR", 15);
  tvtest::put16(m.header, 176, 19532);
  tvtest::putf(m.header, 180, 20);
  tvtest::putf(m.header, 184, 100);
  tvtest::putf(m.header, 188, 40);
  tvtest::putf(m.header, 192, 120);
  tvtest::put32(m.header, 204, uint32_t(rows));
  tvtest::put32(m.header, 208, uint32_t(cols));
  tvtest::putf(m.header, 220, fill);
  tvtest::put16(m.header, 230, divisor);
  tvtest::put16(m.header, 240, low);
  tvtest::put16(m.header, 242, high);
  if (!cells.empty()) m.SetDataPtr(malloc_copy(cells));
  return m;
}

class ImageLayers : public tvtest::ProjectedViewTest {
 protected:
  void SetUp() override { open_view(tvtest::world_view); }
  tvtest::ImagePalettes palettes;
};

TEST_F(ImageLayers, TypeThirteenScalesItsBytesAndStandsAboutItsCentre) {
  // Bytes 10..30: entries 0, 127 and 255; rows stay in file order.
  mGraphicLayerNephogramDiamond layer("a.dat", image13(3, 2, 1, {10, 20, 30, 30, 20, 10}));
  EXPECT_EQ(layer.name(), "ir_test");
  EXPECT_EQ(layer.param.palette_family, 0);
  ASSERT_NE(layer.image, nullptr);
  const std::vector<unsigned char>& px = layer.image->pixels;
  EXPECT_EQ(source_of(px, 3, 0, 0), (pixel_source{0, 0, 255}));
  EXPECT_EQ(source_of(px, 3, 0, 1), (pixel_source{127, 0, 255}));
  EXPECT_EQ(source_of(px, 3, 0, 2), (pixel_source{255, 0, 255}));
  EXPECT_EQ(source_of(px, 3, 1, 0).index, 255);

  // The box runs from the corner to its mirror image at the centre, in the
  // projection the code names (1, Lambert) about the map's centre, whatever
  // the map is drawn in.
  EXPECT_EQ(layer.native_frame.type, PROJ_LAMBERT);
  EXPECT_EQ(layer.image->frame, layer.native_frame);
  EXPECT_EQ(layer.native_frame.lon0, proj_param.ProjectionCenterLon);
  const mFrameProjection lambert(layer.native_frame);
  float cx, cy, mx, my;
  ASSERT_EQ(lambert.world2image(&cx, &cy, 100, 40), 0);
  ASSERT_EQ(lambert.world2image(&mx, &my, 110, 30), 0);
  expect_box(layer.image.get(), IMAGE_IMAGE_BOX, cx, 2 * mx - cx, cy, 2 * my - cy);
  // A code that names no projection: the box lies in the map as it is.
  mGraphicLayerNephogramDiamond none("a.dat", image13(3, 2, 0, {10, 20, 30, 30, 20, 10}));
  EXPECT_EQ(none.native_frame, image_frame_of(hMP));
  ASSERT_EQ(project_world2image(hMP, &cx, &cy, 1, 100, 40), 0);
  ASSERT_EQ(project_world2image(hMP, &mx, &my, 1, 110, 30), 0);
  expect_box(none.image.get(), IMAGE_IMAGE_BOX, cx, 2 * mx - cx, cy, 2 * my - cy);

  // Projection code 2 starts with the radar palettes, any other infrared.
  for (int kind : {0, 1, 2, 5}) {
    mGraphicLayerNephogramDiamond k("a.dat", image13(1, 1, kind, {7}));
    EXPECT_EQ(k.param.palette_family, kind == 2 ? 1 : 0) << kind;
    ASSERT_NE(k.image, nullptr);
    EXPECT_EQ(source_of(k.image->pixels, 1, 0, 0), (pixel_source{0, kind == 2 ? 40 : 0, 255}))
        << "a uniform image takes entry 0";
  }
}

TEST_F(ImageLayers, AwxImagesReverseOddChannelsAndKeepTheFilePalette) {
  // Values 0..200 west to east, two rows; texture row 0 is the southern one.
  const std::vector<float> v = {0, 100, 200, 50, 150, 200};
  tvtest::StderrCapture quiet;  // projection 4 is announced
  for (int channel : {1, 2, 4}) {
    mGraphicLayerNephogramAWX layer("a.awx", awx_image(channel, 4, 3, 2, v));
    ASSERT_NE(layer.image, nullptr);
    const bool odd = channel % 2 == 1;
    const std::vector<unsigned char>& px = layer.image->pixels;
    EXPECT_EQ(source_of(px, 3, 1, 0).index, odd ? 255 : 0) << channel << ": northern row last";
    EXPECT_EQ(source_of(px, 3, 0, 0).index, odd ? 255 - 63 : 63) << channel;
    EXPECT_EQ(source_of(px, 3, 1, 2).index, odd ? 0 : 255) << channel;
  }

  // With the file's palette the chosen one is not used: value v + 0.5
  // truncated picks the file's entry.
  AWX_DATA with_table = awx_image(1, 4, 3, 2, v);
  with_table.palette.resize(768);
  for (int k = 0; k < 256; ++k) {
    with_table.palette[size_t(k)] = static_cast<unsigned char>(k);
    with_table.palette[256 + size_t(k)] = 200;
    with_table.palette[512 + size_t(k)] = static_cast<unsigned char>(255 - k);
  }
  mGraphicLayerNephogramAWX table_layer("a.awx", with_table);
  ASSERT_NE(table_layer.image, nullptr);
  EXPECT_EQ(source_of(table_layer.image->pixels, 3, 0, 1), (pixel_source{150, 200, 255}));
  EXPECT_EQ(source_of(table_layer.image->pixels, 3, 1, 1), (pixel_source{100, 200, 255}));
}

TEST_F(ImageLayers, AwxPlacementFollowsTheProjectionAndProduct) {
  const std::vector<float> v(6, 1.0f);
  // An image in a projection: the corners (west, south) and (east, north)
  // projected in that projection about the map's centre, whatever the map is
  // drawn in. On a longitude-latitude grid (code 4), without a projection or
  // with a code no projection answers: a box of degrees.
  const struct {
    int code, frame;
    const char* note;  // standard error
  } cases[] = {
      {1, PROJ_LAMBERT, ""},
      {2, PROJ_MERCATOR, "This nephogram use projection No. 2\n"},
      {3, PROJ_POLAR_NORTH, "This nephogram use projection No. 3\n"},
      {5, PROJ_EQUAL_AREA, "This nephogram use projection No. 5\n"},
      {4, 0, "This nephogram use projection No. 4\n"},
      {0, 0, "This nephogram use projection No. 0\n"},
      {9, 0, "This nephogram use projection No. 9\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    tvtest::StderrCapture err;
    mGraphicLayerNephogramAWX layer("a.awx", awx_image(1, c.code, 3, 2, v));
    EXPECT_EQ(err.text(), c.note);
    EXPECT_EQ(layer.native_frame.type, c.frame);
    if (c.frame == 0) {
      expect_box(layer.image.get(), IMAGE_GEOGRAPHIC_BOX, 70, 135, 15, 55);
      continue;
    }
    EXPECT_EQ(layer.native_frame, image_frame_for(c.frame));
    ASSERT_NE(layer.image, nullptr);
    EXPECT_EQ(layer.image->frame, layer.native_frame);
    const mFrameProjection frame(layer.native_frame);
    float x0, y0, x1, y1;
    ASSERT_EQ(frame.world2image(&x0, &y0, 70, 15), 0);
    ASSERT_EQ(frame.world2image(&x1, &y1, 135, 55), 0);
    expect_box(layer.image.get(), IMAGE_IMAGE_BOX, x0, x1, y0, y1);
  }
  // A grid: words 22, 23 its size, 16..18 and 17..15 its box; no reversal.
  AWX_DATA grid;
  grid.category = 3;
  grid.head2[0] = 1;
  grid.head2[15] = 6000, grid.head2[16] = 7000, grid.head2[17] = 1000, grid.head2[18] = 14000;
  grid.head2[22] = 2, grid.head2[23] = 1;
  grid.set_data(malloc_copy(std::vector<float>{280, 300}));
  mGraphicLayerNephogramAWX g("g.awx", grid);
  expect_box(g.image.get(), IMAGE_GEOGRAPHIC_BOX, 70, 140, 10, 60);
  ASSERT_NE(g.image, nullptr);
  EXPECT_EQ(source_of(g.image->pixels, 2, 0, 1).index, 255);
}

// A frame that ends at the meridian opposite its centre is turned about the
// middle of an image whose edges lie on either side of that meridian, the
// short way between them; other images and frames that do not end there
// are left as they are.
TEST_F(ImageLayers, FramesAreTurnedAboutAnImageAcrossTheirEdge) {
  const struct {
    int type;
    float centre, west, east, turned;
  } cases[] = {
      {PROJ_MERCATOR, 180, -25, 15, -5},     {PROJ_MERCATOR, 180, 15, -25, -5},
      {PROJ_LAMBERT, 0, 170, -170, 180},     {PROJ_EQUAL_AREA, -170, -25, 15, -5},
      {PROJ_MERCATOR, 0, -25, 15, 0},        {PROJ_MERCATOR, 180, 150, -170, 180},
      {PROJ_POLAR_NORTH, 180, -25, 15, 180}, {PROJ_ORTHOGRAPHIC, 180, -25, 15, 180},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " about " + std::to_string(c.centre) + ": " +
                 std::to_string(c.west) + " to " + std::to_string(c.east));
    tag_image_frame f;
    f.type = c.type;
    f.lon0 = c.centre;
    f.lat0 = 30;
    f.scale = 0.25f;
    f.x0 = 640;
    f.y0 = 480;
    const tag_image_frame t = nephogram_frame_across(f, c.west, c.east);
    EXPECT_NEAR(std::remainder(t.lon0 - c.turned, 360.0f), 0, 1e-4);
    tag_image_frame rest = t;
    rest.lon0 = f.lon0;
    EXPECT_EQ(rest, f) << "only the centre longitude is turned";
  }
}

// An AWX image runs east from its western longitude to its eastern one, in
// its projection turned about its own middle where the map's centre would
// cut it: wider than half a turn, across 180, and round the whole globe.
TEST_F(ImageLayers, AwxImagesRunEastFromTheirWesternEdge) {
  const std::vector<float> v(6, 1.0f);
  const struct {
    short west, east;  // hundredths of a degree
    float centre, width;
  } cases[] = {
      // The map is centred on 110E, cut at 70W.
      {7000, 13500, 110, 65},  {-2500, 1500, 110, 40},   {16000, -16000, 110, 40},
      {-9000, -5000, -70, 40}, {-10000, 15000, 25, 250}, {-18000, 18000, 0, 360},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.west) + " to " + std::to_string(c.east));
    AWX_DATA a = awx_image(1, 2, 3, 2, v);
    a.head2[14] = c.west;
    a.head2[15] = c.east;
    tvtest::StderrCapture err;  // the projection note
    mGraphicLayerNephogramAWX layer("a.awx", a);
    ASSERT_NE(layer.image, nullptr);
    EXPECT_EQ(layer.native_frame.type, PROJ_MERCATOR);
    EXPECT_NEAR(std::remainder(layer.native_frame.lon0 - c.centre, 360.0f), 0, 1e-3);
    // Mercator: x is the equatorial radius times the longitude from the
    // centre.
    const double across = 6378.137 * c.width * M_PI / 180 * layer.native_frame.scale;
    EXPECT_NEAR(layer.image->x1 - layer.image->x0, across, across * 1e-3);
  }
}

TEST_F(ImageLayers, AwxStationWindsAreColouredByLevel) {
  AWX_DATA s;
  s.category = 4;
  s.head2[0] = 101;
  s.head2[2] = 5;  // one more than the records read
  struct {
    short pressure, quality;
  } rows[] = {{399, 80}, {400, 65}, {700, 99}, {850, 64}};
  for (auto r : rows) {
    AWX_STATION_WIND w;
    w.lat = 3000, w.lon = 11000, w.pressure = r.pressure, w.direction = 270, w.speed = 12,
    w.quality = r.quality;
    s.winds.push_back(w);
  }
  mGraphicLayerNephogramAWX layer("s.awx", s);
  EXPECT_EQ(layer.image, nullptr);
  layer.Draw();
  const auto winds = rec->of(rec_kind::wind);
  ASSERT_EQ(winds.size(), 3u) << "quality 64 is not drawn";
  EXPECT_EQ(tvtest::rgb(winds[0]), 0xff0000u);
  EXPECT_EQ(tvtest::rgb(winds[1]), 0x00ff00u);
  EXPECT_EQ(tvtest::rgb(winds[2]), 0x0000ffu);
  float x, y;
  ASSERT_EQ(project_world2image(hMP, &x, &y, 1, 110, 30), 0);
  EXPECT_NEAR(winds[0]->points[0].x, x, 0.01);
  EXPECT_NEAR(winds[0]->points[0].y, y, 0.01);
}

TEST_F(ImageLayers, AwxTitles) {
  // GBK: year, month, day, hour, minute characters; infrared image; spare.
  const std::string t =
      "2026\xc4\xea"
      "07\xd4\xc2"
      "15\xc8\xd5"
      "06\xca\xb1"
      "30\xb7\xd6";
  const std::string ir = "\xba\xec\xcd\xe2\xcd\xbc\xcf\xf1", spare = "\xb1\xb8\xd3\xc3";
  struct Row {
    int category, code;
    std::string want;
  } rows[] = {
      {1, 1, t + "FY2E    " + ir},
      {1, 9, t + "FY2E    " + spare},
      {3, 1, t + "FY2E    " + "\xd1\xf3\xc3\xe6\xce\xc2\xb6\xc8\xa3\xa8K\xa3\xa9"},
      {3, 40, t + "FY2E    " + spare},
      {3, -1, t + "FY2E    " + spare},
      {4, 0, t + "FY2E    "},
      {2, 0, "TODO"},
      {5, 0, "TODO"},
      {0, 0, "InvalidAWXFileFormat"},
      {6, 0, "InvalidAWXFileFormat"},
  };
  for (const Row& r : rows) {
    AWX_DATA a;
    a.category = short(r.category);
    std::memcpy(a.satellite, "FY2E    ", 8);
    // The time starts at word 0 (images), 5 (grids) or 3 (station data).
    const int t0 = r.category == 3 ? 5 : r.category == 4 ? 3 : 0;
    const short when[5] = {2026, 7, 15, 6, 30};
    std::memcpy(a.head2 + t0, when, sizeof when);
    if (r.category == 1) a.head2[5] = short(r.code);
    if (r.category == 3) a.head2[0] = short(r.code);
    tvtest::StderrCapture quiet;
    mGraphicLayerNephogramAWX layer("a.awx", a);
    EXPECT_EQ(layer.name(), r.want) << r.category << " " << r.code;
  }
  // Two-digit years are of this century, with their leading zero.
  EXPECT_EQ(nephogram_time_title(5, 12, 1, 0, 9),
            "2005\xc4\xea"
            "12\xd4\xc2"
            "01\xc8\xd5"
            "00\xca\xb1"
            "09\xb7\xd6");
}

TEST_F(ImageLayers, RadarCellsWithoutDataAreTransparent) {
  // Divisor 10 and scale 0..700: display values 0..70. Rows run north to
  // south; texture row 0 is the southern one.
  mGraphicLayerRadar layer("r.bin", mosaic(2, 3, 10, 0, 700, -1.5f, {-1, 35, 70, 80, -5, 0}));
  EXPECT_EQ(layer.name(), "RADAR MOSAIC CR");
  EXPECT_EQ(layer.param.palette_family, 1);
  ASSERT_NE(layer.image, nullptr);
  const std::vector<unsigned char>& px = layer.image->pixels;
  EXPECT_EQ(source_of(px, 3, 1, 0).alpha, 0) << "the fill value -1.5 truncated to -1";
  EXPECT_EQ(source_of(px, 3, 1, 1), (pixel_source{127, 40, 255}));
  EXPECT_EQ(source_of(px, 3, 1, 2), (pixel_source{255, 40, 255}));
  EXPECT_EQ(source_of(px, 3, 0, 0), (pixel_source{255, 40, 255})) << "above the scale";
  EXPECT_EQ(source_of(px, 3, 0, 1), (pixel_source{0, 40, 255})) << "below the scale";
  expect_box(layer.image.get(), IMAGE_GEOGRAPHIC_BOX, 100, 120, 20, 40);

  // A divisor of 0 and a scale without extent give entry 0, never a division by zero.
  for (int divisor : {0, 10}) {
    mGraphicLayerRadar flat("r.bin", mosaic(1, 2, divisor, 300, 300, -1.5f, {5, 60}));
    ASSERT_NE(flat.image, nullptr);
    EXPECT_EQ(source_of(flat.image->pixels, 2, 0, 0).index, 0) << divisor;
    EXPECT_EQ(source_of(flat.image->pixels, 2, 0, 1).index, 0) << divisor;
  }
}

TEST_F(ImageLayers, PaletteChangesAndProjectionChangesRebuildTheImage) {
  mGraphicLayerRadar layer("r.bin", mosaic(1, 2, 1, 0, 10, -100.0f, {0, 10}));
  mGraphicLayerRadar other("r.bin", mosaic(1, 1, 1, 0, 10, -100.0f, {5}));
  const mGraphicImage2D* first = layer.image.get();
  layer.update_graph_param(&other);  // the same palette
  EXPECT_EQ(layer.image.get(), first);

  other.param.palette_number = 3;
  layer.update_graph_param(&other);
  ASSERT_NE(layer.image, nullptr);
  EXPECT_EQ(layer.param.palette_number, 3u);
  EXPECT_EQ(source_of(layer.image->pixels, 2, 0, 1), (pixel_source{255, 43, 255}));

  layer.OnProjChange();
  ASSERT_NE(layer.image, nullptr);
  EXPECT_EQ(source_of(layer.image->pixels, 2, 0, 1).palette, 43) << "the palette is kept";
  EXPECT_TRUE(rec->textures.empty()) << "no texture before the image is drawn";
  layer.Draw();
  EXPECT_EQ(rec->textures.size(), 1u);
  EXPECT_EQ(rec->count(rec_kind::texture), 1u);

  // A palette the families do not have leaves the one selected before.
  tvtest::StderrCapture err;
  other.param.palette_number = 12;
  layer.update_graph_param(&other);
  EXPECT_EQ(err.text(), "Invalid palette theme or number.\n");
  ASSERT_NE(layer.image, nullptr);
  EXPECT_EQ(source_of(layer.image->pixels, 2, 0, 1).palette, 43);
}

TEST_F(ImageLayers, SessionLineRoundTrips) {
  tagGraphicNephogramParam p;
  p.palette_family = 0;
  p.palette_number = 3;
  std::ostringstream out;
  out << p;
  EXPECT_EQ(out.str(), "0 3\n");
  std::istringstream in(out.str() + "2 7\n");
  tagGraphicNephogramParam q, r;
  in >> q >> r;
  EXPECT_TRUE(in);
  EXPECT_EQ(q, p);
  EXPECT_EQ(r.palette_family, 2);
  std::ostringstream again;
  again << q;
  EXPECT_EQ(again.str(), out.str());
  // A short line fails and changes nothing.
  std::istringstream bad("1");
  bad >> r;
  EXPECT_TRUE(bad.fail());
  EXPECT_EQ(r.palette_family, 2);
  EXPECT_EQ(r.palette_number, 7u);
}

TEST_F(ImageLayers, RastersThatCannotBeShownGiveNoImage) {
  struct Row {
    const char* name;
    std::function<mGraphicLayerNephogram*()> make;
    const char* message;
  } rows[] = {
      {"type 13 without pixels",
       [] { return new mGraphicLayerNephogramDiamond("a.dat", image13(3, 2, 1, {})); }, ""},
      {"type 13 of width 0",
       [] {
         return new mGraphicLayerNephogramDiamond("a.dat", image13(0, 2, 1, {1, 2}));
       },
       "Invalid file header.\n"},
      {"AWX of width -3",
       [] {
         return new mGraphicLayerNephogramAWX("a.awx", awx_image(1, 1, -3, 2, {1, 2}));
       },
       "Invalid AWX file format\n"},
      {"AWX without values", [] { return new mGraphicLayerNephogramAWX("a.awx", awx_image(1, 1, 3, 2, {})); },
       ""},
      {"AWX category 2",
       [] {
         AWX_DATA a;
         a.category = 2;
         return new mGraphicLayerNephogramAWX("a.awx", a);
       },
       ""},
      {"radar of -2 rows",
       [] {
         return new mGraphicLayerRadar("r.bin", mosaic(-2, 3, 1, 0, 10, 0, {1, 2, 3}));
       },
       "Invalid file header.\n"},
      {"radar without cells", [] { return new mGraphicLayerRadar("r.bin", mosaic(2, 3, 1, 0, 10, 0, {})); },
       ""},
  };
  for (const Row& r : rows) {
    tvtest::StderrCapture err;
    std::unique_ptr<mGraphicLayerNephogram> layer(r.make());
    EXPECT_EQ(err.text(), r.message) << r.name;
    EXPECT_EQ(layer->image, nullptr) << r.name;
    layer->GenBatchList();  // a layer without an image keeps none
    EXPECT_EQ(layer->image, nullptr) << r.name;
    layer->Draw();
  }
  EXPECT_EQ(rec->count(rec_kind::texture), 0u);
}

}  // namespace
