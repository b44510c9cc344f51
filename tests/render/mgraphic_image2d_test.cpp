// Images on the map: strip layout per placement, picking, copies and
// thumbnails, through the recording toolkit.
#include "render/mgraphic_image2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "render/map_projection.h"
#include "tests/support/render/recording_toolkit.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::rec_kind;

class Image : public ::testing::Test {
 protected:
  void SetUp() override {
    hMP = GetMP(PROJ_EQUIDISTANT, 400, 300, 110.0f, 0.0f, 0.1f);
    ASSERT_GE(hMP, 0);
    rec->setupProjectionViewport(800, 600);
  }
  void TearDown() override {
    ReleaseMP(hMP);
    hMP = -1;
  }
  std::vector<unsigned char> rgba(int w, int h) { return std::vector<unsigned char>(size_t(w) * h * 4, 200); }
  tvtest::RecordingScope rec;
};

TEST_F(Image, GeographicBoxStrips) {
  struct Row {
    float x0, x1, y0, y1;
    int columns, rows;
    float lon_step, lat_step;
  } rows[] = {
      {70, 140, 10, 60, 71, 50, 1.0f, 1.0f},
      {70, 140.5f, 10, 60, 71, 50, 70.5f / 70, 1.0f},
      {100, 100.4f, 20, 20.3f, 2, 1, 0.4f, 0.3f},  // narrower than a degree: one cell
  };
  auto px = rgba(4, 4);
  for (const Row& r : rows) {
    mGraphicImage2D im(IMAGE_GEOGRAPHIC_BOX, 4, 4, px.data(), r.x0, r.x1, r.y0, r.y1);
    EXPECT_EQ(im.columns, r.columns);
    EXPECT_EQ(im.rows, r.rows);
    EXPECT_NEAR(im.lon_step, r.lon_step, 1e-5);
    EXPECT_NEAR(im.lat_step, r.lat_step, 1e-5);
    ASSERT_EQ(im.strip_vertices.size(), size_t(r.rows));
    // The last column's texture s is 1 and the top strip's upper t is 1.
    EXPECT_NEAR(im.strip_texcoords.back()[4 * (r.columns - 1)], 1.0f, 1e-5);
    EXPECT_NEAR(im.strip_texcoords.back()[4 * (r.columns - 1) + 3], 1.0f, 1e-5);
    // Lower edge of the first strip at the box's south-west corner.
    float x, y;
    ASSERT_EQ(project_world2image(hMP, &x, &y, 1, r.x0, r.y0), 0);
    EXPECT_FLOAT_EQ(im.strip_vertices[0][0], x);
    EXPECT_FLOAT_EQ(im.strip_vertices[0][1], y);
    // The texture is made by the first draw, when the GL context is current.
    EXPECT_EQ(im.texture, 0u);
    im.Draw();
    EXPECT_NE(im.texture, 0u);
  }
  EXPECT_TRUE(rec->textures.empty());
}

TEST_F(Image, PerPointSwathUsesEveryTwentiethRow) {
  const int n = 1000;
  std::vector<float> lon(size_t(n) * n), lat(size_t(n) * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      lon[size_t(j) * n + i] = 100.0f + 30.0f * i / (n - 1);
      lat[size_t(j) * n + i] = 10.0f + 50.0f * j / (n - 1);
    }
  auto px = rgba(8, 8);
  mGraphicImage2D im(8, 8, px.data(), n, n, lon.data(), lat.data());
  EXPECT_EQ(im.lat_step, 20.0f);
  ASSERT_EQ(im.rows, 50);
  // t of the lower edge is r0 / ny: rows 0, 20, 40, ...; the last upper row 999.
  EXPECT_FLOAT_EQ(im.strip_texcoords[1][1], 20.0f / n);
  EXPECT_FLOAT_EQ(im.strip_texcoords[49][3], 999.0f / n);
  EXPECT_FALSE(im.PointOnObject(110, 20, 0));
}

// Steps that do not divide the grid still reach its last row and column.
TEST_F(Image, PerPointSwathReachesItsFarEdges) {
  const int nx = 40, ny = 30;
  std::vector<float> lon(size_t(nx) * ny), lat(size_t(nx) * ny);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      lon[size_t(j) * nx + i] = -30.0f + 0.75f * i;  // 29.25 degrees wide: steps of 1 column
      lat[size_t(j) * nx + i] = 35.0f - 0.9f * j;    // 26.1 degrees high: steps of 1 row
    }
  auto px = rgba(nx, ny);
  mGraphicImage2D im(nx, ny, px.data(), nx, ny, lon.data(), lat.data());
  ASSERT_GT(im.rows, 0);
  float x, y;
  ASSERT_EQ(project_world2image(hMP, &x, &y, 1, lon.back(), lat.back()), 0);
  const std::vector<float>& last = im.strip_vertices.back();
  EXPECT_FLOAT_EQ(last[last.size() - 2], x) << "the upper point of the last column: grid point (39, 29)";
  EXPECT_FLOAT_EQ(last[last.size() - 1], y);
  EXPECT_FLOAT_EQ(im.strip_texcoords.back()[last.size() - 4], 39.0f / nx);
}

TEST_F(Image, PickingAndMoving) {
  auto px = rgba(2, 2);
  mGraphicImage2D geo(IMAGE_GEOGRAPHIC_BOX, 2, 2, px.data(), 100, 120, 20, 30);
  EXPECT_TRUE(geo.PointOnObject(100, 30, 0)) << "edge";
  EXPECT_FALSE(geo.PointOnObject(99.9f, 25, 0));
  geo.OffsetPosition(5, -1, 0);
  EXPECT_EQ(geo.x0, 105);
  EXPECT_EQ(geo.y1, 29);

  float ax, ay, bx, by;
  project_world2image(hMP, &ax, &ay, 1, 100, 30);
  project_world2image(hMP, &bx, &by, 1, 120, 20);
  mGraphicImage2D box(IMAGE_IMAGE_BOX, 2, 2, px.data(), ax, bx, ay, by);
  EXPECT_TRUE(box.PointOnObject(110, 25, 0));
  EXPECT_FALSE(box.PointOnObject(125, 25, 0));
  const float w = box.x1 - box.x0;
  box.OffsetPosition(10, 0, 0);
  EXPECT_NEAR(box.x1 - box.x0, w, 1e-3);
  EXPECT_TRUE(box.PointOnObject(125, 25, 0));
}

// A box across 180 degrees on a map about 180 (a picture pasted in the
// middle of the view, an image box) is picked where it lies, and not on the
// far side of the world.
TEST_F(Image, PickingABoxAcross180) {
  auto px = rgba(2, 2);
  mGraphicComponent::scale = 1;
  mGraphicComponent::offsetx = mGraphicComponent::offsety = 0;
  for (int type : {PROJ_MERCATOR, PROJ_EQUIDISTANT, PROJ_ORTHOGRAPHIC}) {
    SCOPED_TRACE(type);
    ReleaseMP(hMP);
    hMP = GetMP(type, 400, 300, 180.0f, 0.0f, 0.1f);
    ASSERT_GE(hMP, 0);
    float ax, ay, bx, by;
    ASSERT_EQ(project_world2image(hMP, &ax, &ay, 1, 170, 10), 0);
    ASSERT_EQ(project_world2image(hMP, &bx, &by, 1, -170, -10), 0);
    const mGraphicImage2D box(IMAGE_IMAGE_BOX, 2, 2, px.data(), ax, bx, ay, by);
    const mGraphicImage2D window(IMAGE_WINDOW_BOX, 2, 2, px.data(), float(int(ax)), float(int(bx)),
                                 float(int(ay)), float(int(by)));
    struct Case {
      float lon, lat;
      bool hit;
    } cases[] = {{180, 0, true}, {175, 5, true}, {-175, -5, true}, {-180, 0, true},
                 {0, 0, false}, {100, 0, false}, {-100, 0, false}, {180, 20, false}};
    for (const mGraphicImage2D* im : {&box, &window})
      for (const Case& c : cases)
        EXPECT_EQ(im->PointOnObject(c.lon, c.lat, 0), c.hit) << im->mode << ": " << c.lon << " " << c.lat;
  }
}

TEST_F(Image, CopiesOwnTheirTexture) {
  auto px = rgba(2, 2);
  mGraphicImage2D* src = new mGraphicImage2D(IMAGE_IMAGE_BOX, 2, 2, px.data(), 0, 10, 0, 10);
  src->highlighted = true;
  src->Draw();
  {
    mGraphicImage2D copy(*src);
    EXPECT_EQ(copy.id, 0u);
    EXPECT_FALSE(copy.highlighted);
    copy.Draw();
    EXPECT_NE(copy.texture, src->texture);
    EXPECT_EQ(rec->textures.size(), 2u);
  }
  EXPECT_EQ(rec->textures.size(), 1u);
  EXPECT_TRUE(rec->textures.count(src->texture));
  const size_t drawn = rec->count(rec_kind::texture);
  src->Draw();
  EXPECT_EQ(rec->count(rec_kind::texture), drawn + 1);
  delete src;
  EXPECT_TRUE(rec->textures.empty());
}

TEST_F(Image, ThumbnailTurnsRowsAndKeepsOneImage) {
  // Top row red, bottom row blue, half transparent.
  const unsigned char px[16] = {255, 0, 0, 10, 255, 0, 0, 10, 0, 0, 255, 10, 0, 0, 255, 10};
  mGraphicThumbnail t("a.dat", px, 2, 2, 0, 0, 50, 50);
  ASSERT_EQ(t.pixels.size(), 16u);
  EXPECT_EQ(t.pixels[2], 255);  // blue first
  EXPECT_EQ(t.pixels[8], 255);  // then red
  for (int k = 3; k < 16; k += 4) EXPECT_EQ(t.pixels[k], 255);
  t.GenBatchList();
  t.GenBatchList();
  t.Draw();
  EXPECT_EQ(rec->textures.size(), 1u);
  EXPECT_EQ(rec->count(rec_kind::text), 1u);
  EXPECT_EQ(t.name(), "a.dat");
}

TEST_F(Image, BadPixelsAreReported) {
  tvtest::StderrCapture err;
  mGraphicImage2D im(IMAGE_IMAGE_BOX, 0, 5, nullptr, 0, 1, 0, 1);
  EXPECT_EQ(err.text(), "mGraphicImage2D::init(): memory allocation error.\n");
  EXPECT_EQ(im.texture, 0u);
  im.Draw();
  EXPECT_EQ(rec->items.size(), 0u);
}

// Where the strips put the texture point (s, t): the triangle of a strip
// that holds it in texture space, interpolated; false when no drawn triangle
// holds it.
bool strip_position(const mGraphicImage2D& im, float s, float t, float* x, float* y) {
  for (size_t k = 0; k < im.strip_vertices.size(); ++k) {
    const std::vector<float>& v = im.strip_vertices[k];
    const std::vector<float>& tc = im.strip_texcoords[k];
    const int n = 2 * im.strip_columns[k];  // vertices of the strip
    for (int a = 0; a + 2 < n; ++a) {
      const int p[3] = {a, a + 1, a + 2};
      const double s0 = tc[2 * p[0]], t0 = tc[2 * p[0] + 1];
      const double s1 = tc[2 * p[1]], t1 = tc[2 * p[1] + 1];
      const double s2 = tc[2 * p[2]], t2 = tc[2 * p[2] + 1];
      const double det = (s1 - s0) * (t2 - t0) - (s2 - s0) * (t1 - t0);
      if (std::fabs(det) < 1e-12) continue;
      const double u = ((s - s0) * (t2 - t0) - (s2 - s0) * (t - t0)) / det;
      const double w = ((s1 - s0) * (t - t0) - (s - s0) * (t1 - t0)) / det;
      if (u < -1e-6 || w < -1e-6 || u + w > 1 + 1e-6) continue;
      *x = float(v[2 * p[0]] + u * (v[2 * p[1]] - v[2 * p[0]]) + w * (v[2 * p[2]] - v[2 * p[0]]));
      *y = float(v[2 * p[0] + 1] + u * (v[2 * p[1] + 1] - v[2 * p[0] + 1]) +
                 w * (v[2 * p[2] + 1] - v[2 * p[0] + 1]));
      return true;
    }
  }
  return false;
}

struct Reprojection {
  const char* name;
  int type;  // the map's projection
  float lon0, lat0;
  bool whole;  // the map shows the whole image
};

void PrintTo(const Reprojection& r, std::ostream* os) {
  *os << r.name;
}

// A box of image coordinates in a Lambert map about 0E, 20N (an image of
// 240 x 200 pixels over West Africa and Iberia) drawn in every projection:
// wherever the strips put a point of the image, it lies where the map puts
// that point's longitude and latitude, within a quarter of one of the
// image's pixels and half a window pixel.
class BoxReprojection : public ::testing::TestWithParam<Reprojection> {
 protected:
  void SetUp() override {
    rec->setupProjectionViewport(800, 600);
    saved = proj_param;
    proj_param = {PROJ_LAMBERT, 0.0f, 20.0f, 120};
    source = GetMP(PROJ_LAMBERT, 400, 300, 0.0f, 20.0f, 0.1f);
    ASSERT_GE(source, 0);
    frame = image_frame_of(source);
    ASSERT_EQ(project_world2image(source, &bx0, &by0, 1, -25.0f, 45.0f), 0);
    ASSERT_EQ(project_world2image(source, &bx1, &by1, 1, 15.0f, 10.0f), 0);
  }
  void TearDown() override {
    if (hMP != source) ReleaseMP(hMP);
    ReleaseMP(source);
    hMP = -1;
    proj_param = saved;
    mGraphicComponent::scale = 1.0f;
  }
  tvtest::RecordingScope rec;
  tavrixproj_param saved{};
  int source = -1;
  tag_image_frame frame;
  float bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
  static constexpr int kW = 240, kH = 200;
};

TEST_P(BoxReprojection, ImagePointsLieWhereTheMapPutsThem) {
  const Reprojection& r = GetParam();
  const float second = r.type == PROJ_POLAR_NORTH ? 70.0f : r.type == PROJ_POLAR_SOUTH ? -70.0f : r.lat0;
  hMP = GetMP(r.type, 400, 300, r.lon0, second, 0.05f);
  ASSERT_GE(hMP, 0);
  mGraphicComponent::scale = 1.0f;
  std::vector<unsigned char> px(size_t(kW) * kH * 4, 100);
  mGraphicImage2D im(kW, kH, px.data(), bx0, bx1, by0, by1, frame);
  ASSERT_FALSE(im.strip_vertices.empty());
  int checked = 0, missing = 0;
  for (int j = 0; j <= 20; ++j)
    for (int i = 0; i <= 20; ++i) {
      const float s = i / 20.0f, t = j / 20.0f;
      float lon = 0, lat = 0;
      ASSERT_EQ(project_image2world(source, &lon, &lat, 1, bx0 + s * (bx1 - bx0), by0 + t * (by1 - by0)), 0);
      float ex = 0, ey = 0;
      const bool shown = project_world2image(hMP, &ex, &ey, 1, lon, lat) == 0;
      float x = 0, y = 0;
      if (!strip_position(im, s, t, &x, &y)) {
        ++missing;
        continue;
      }
      ASSERT_TRUE(shown) << "a point the map cannot show is drawn at " << lon << " " << lat;
      // One pixel of the image on the map here, from a neighbouring point.
      float lon2 = 0, lat2 = 0, nx = 0, ny = 0;
      const float ds = 1.0f / kW;
      project_image2world(source, &lon2, &lat2, 1, bx0 + (s + (s < 0.5f ? ds : -ds)) * (bx1 - bx0),
                          by0 + t * (by1 - by0));
      project_world2image(hMP, &nx, &ny, 1, lon2, lat2);
      const double pixel = std::hypot(nx - ex, ny - ey);
      const double err = std::hypot(x - ex, y - ey);
      EXPECT_LE(err, std::min(0.5, 0.3 * pixel))
          << r.name << " at s " << s << " t " << t << " (" << lon << ", " << lat << ")";
      ++checked;
    }
  if (r.whole) {
    EXPECT_EQ(missing, 0) << "the whole image is on the map";
  }
  EXPECT_GT(checked, 100);
  // No triangle runs across the map: neighbours in a strip stay close.
  for (size_t k = 0; k < im.strip_vertices.size(); ++k) {
    const std::vector<float>& v = im.strip_vertices[k];
    for (size_t p = 0; p + 4 < v.size(); p += 2)
      EXPECT_LT(std::hypot(v[p + 4] - v[p], v[p + 5] - v[p + 1]), 200.0f) << r.name << " strip " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryProjection, BoxReprojection,
    ::testing::Values(Reprojection{"lambert_40e", PROJ_LAMBERT, 40, 30, true},
                      Reprojection{"mercator", PROJ_MERCATOR, 110, 30, true},
                      Reprojection{"polar_north", PROJ_POLAR_NORTH, 110, 90, true},
                      Reprojection{"polar_south", PROJ_POLAR_SOUTH, 0, -90, true},
                      Reprojection{"equidistant", PROJ_EQUIDISTANT, -20, 0, true},
                      Reprojection{"equal_area", PROJ_EQUAL_AREA, 60, 30, true},
                      Reprojection{"orthographic", PROJ_ORTHOGRAPHIC, -10, 30, true},
                      // Partly beyond the globe's edge, and cut by the map's
                      // edge at 5E: what the map shows of the image.
                      Reprojection{"orthographic_limb", PROJ_ORTHOGRAPHIC, 80, 20, false},
                      Reprojection{"mercator_cut", PROJ_MERCATOR, -175, 30, false}),
    [](const ::testing::TestParamInfo<Reprojection>& info) { return std::string(info.param.name); });

// The mesh is made fine enough for the view's scale when the image is built;
// zoomed far in, it is made finer when drawn, so that a point of the image
// still lies within half a window pixel (or 0.3 of the image's pixels) of
// where the map puts it. A large image, whose pixels do not bound the mesh
// first.
TEST_P(BoxReprojection, ZoomedFarInTheMeshIsMadeFiner) {
  const Reprojection& r = GetParam();
  const float second = r.type == PROJ_POLAR_NORTH ? 70.0f : r.type == PROJ_POLAR_SOUTH ? -70.0f : r.lat0;
  hMP = GetMP(r.type, 400, 300, r.lon0, second, 0.05f);
  ASSERT_GE(hMP, 0);
  mGraphicComponent::scale = 1.0f;
  constexpr int w = 2400, h = 2000;
  std::vector<unsigned char> px(size_t(w) * h * 4, 100);
  mGraphicImage2D im(w, h, px.data(), bx0, bx1, by0, by1, frame);
  ASSERT_FALSE(im.strip_vertices.empty());
  for (float zoom : {8.0f, 40.0f, 200.0f}) {
    SCOPED_TRACE(zoom);
    mGraphicComponent::scale = zoom;
    im.Draw();
    int checked = 0;
    double worst = 0;
    // Points between the mesh's own, where its error is largest.
    for (int j = 0; j < 12; ++j)
      for (int i = 0; i < 12; ++i) {
        const float s = (i + 0.37f) / 12, t = (j + 0.61f) / 12;
        float lon = 0, lat = 0, ex = 0, ey = 0, x = 0, y = 0;
        ASSERT_EQ(project_image2world(source, &lon, &lat, 1, bx0 + s * (bx1 - bx0), by0 + t * (by1 - by0)),
                  0);
        if (project_world2image(hMP, &ex, &ey, 1, lon, lat) != 0 || !strip_position(im, s, t, &x, &y))
          continue;
        float lon2 = 0, lat2 = 0, nx = 0, ny = 0;
        project_image2world(source, &lon2, &lat2, 1, bx0 + (s + 1.0f / w) * (bx1 - bx0),
                            by0 + t * (by1 - by0));
        project_world2image(hMP, &nx, &ny, 1, lon2, lat2);
        const double pixel = std::hypot(nx - ex, ny - ey);
        const double err = std::hypot(x - ex, y - ey);
        worst = std::max(worst, err * zoom);
        EXPECT_LE(err, std::min(0.5 / zoom, 0.3 * pixel))
            << r.name << " at s " << s << " t " << t << ": " << err * zoom << " window pixels";
        ++checked;
      }
    EXPECT_GT(checked, r.whole ? 140 : 40);
    RecordProperty(std::string("worst_at_") + std::to_string(int(zoom)), std::to_string(worst));
  }
}

// In its own projection a box is one quad, as the map projected it.
TEST_F(Image, BoxInItsOwnFrameIsOneQuad) {
  auto px = rgba(4, 4);
  mGraphicImage2D im(IMAGE_IMAGE_BOX, 4, 4, px.data(), 10, 50, 20, 60);
  EXPECT_EQ(im.frame, image_frame_of(hMP));
  EXPECT_TRUE(im.strip_vertices.empty());
  im.Draw();
  ASSERT_EQ(rec->count(rec_kind::texture), 1u);
  EXPECT_EQ(rec->items.back().points.size(), 4u);
}

// A longitude-latitude box across the meridian opposite the map's centre
// is drawn on both edges of the map, no cell stretched between them.
TEST_F(Image, GeographicBoxSplitsAtTheMapsCut) {
  ReleaseMP(hMP);
  hMP = GetMP(PROJ_EQUIDISTANT, 400, 300, -100.0f, 0.0f, 0.1f);  // the map ends at 80E
  auto px = rgba(4, 4);
  mGraphicImage2D im(IMAGE_GEOGRAPHIC_BOX, 4, 4, px.data(), 60.5f, 100.5f, 10, 20);
  ASSERT_EQ(im.strip_vertices.size(), 2u * 10) << "two strips per row of cells";
  float east_edge = 0, west_edge = 0, y = 0;
  ASSERT_EQ(project_world2image(hMP, &east_edge, &y, 1, 79.9999f, 10), 0);
  ASSERT_EQ(project_world2image(hMP, &west_edge, &y, 1, 80.0001f, 10), 0);
  ASSERT_GT(east_edge - west_edge, 1000.0f) << "the two edges of the map";
  const std::vector<float>& west = im.strip_vertices[0];
  const std::vector<float>& east = im.strip_vertices[1];
  EXPECT_NEAR(west[west.size() - 4], east_edge, 0.5f) << "the part west of 80E ends at the map's right edge";
  EXPECT_NEAR(east[0], west_edge, 0.5f) << "the part east of it starts at the left edge";
  // The texture runs on across the cut: 80E is s = 19.5 / 40 on both sides.
  EXPECT_NEAR(im.strip_texcoords[0][im.strip_texcoords[0].size() - 4], 19.5f / 40, 1e-4);
  EXPECT_NEAR(im.strip_texcoords[1][0], 19.5f / 40, 1e-4);
  for (const std::vector<float>& v : im.strip_vertices)
    for (size_t p = 0; p + 4 < v.size(); p += 2) EXPECT_LT(std::fabs(v[p + 4] - v[p]), 20.0f);
}

// A box across 180 degrees whose eastern edge is written as a western
// longitude (160E to 160W) is the box from 160E to 200E: on a map centred
// on 180 as on one that ends at 180 (drawn on both of its edges), and on a
// polar map, where its cells bend with the parallels.
TEST_F(Image, BoxWithItsEastEdgeWrittenWestOfItsWestEdgeCrosses180) {
  auto px = rgba(4, 4);
  for (int type : {PROJ_EQUIDISTANT, PROJ_MERCATOR, PROJ_POLAR_NORTH})
    for (float lon0 : {0.0f, 180.0f, 110.0f}) {
      SCOPED_TRACE(std::to_string(type) + " about " + std::to_string(lon0));
      ReleaseMP(hMP);
      hMP = GetMP(type, 400, 300, lon0, type == PROJ_POLAR_NORTH ? 70.0f : 0.0f, 0.1f);
      ASSERT_GE(hMP, 0);
      const mGraphicImage2D past(IMAGE_GEOGRAPHIC_BOX, 4, 4, px.data(), 160, 200, 40, 60);
      const mGraphicImage2D written(IMAGE_GEOGRAPHIC_BOX, 4, 4, px.data(), 160, -160, 40, 60);
      ASSERT_EQ(past.strip_vertices.size(), size_t(lon0 == 0.0f && type != PROJ_POLAR_NORTH ? 40 : 20));
      EXPECT_EQ(written.columns, past.columns);
      EXPECT_EQ(written.strip_columns, past.strip_columns);
      ASSERT_EQ(written.strip_vertices.size(), past.strip_vertices.size());
      for (size_t k = 0; k < past.strip_vertices.size(); ++k) {
        ASSERT_EQ(written.strip_vertices[k].size(), past.strip_vertices[k].size());
        for (size_t p = 0; p < past.strip_vertices[k].size(); ++p) {
          EXPECT_NEAR(written.strip_vertices[k][p], past.strip_vertices[k][p], 0.01f) << k << " " << p;
          EXPECT_NEAR(written.strip_texcoords[k][p], past.strip_texcoords[k][p], 1e-5f) << k << " " << p;
        }
      }
    }
}

// A box written from its northern edge to its southern one (a radar mosaic
// whose first corner is its north-western one) bends with the map as one
// written south to north does: every point of the texture lies where the map
// puts its longitude and latitude, t running from the latitude written
// first. Drawn through one strip, its middle stood more than a degree off in
// Mercator and polar maps.
TEST_F(Image, BoxWrittenNorthToSouthBendsWithTheMap) {
  const struct {
    float first_lat, second_lat;
  } boxes[] = {{10, 45}, {45, 10}};
  auto px = rgba(4, 4);
  for (int type : {PROJ_MERCATOR, PROJ_POLAR_NORTH, PROJ_LAMBERT})
    for (const auto& b : boxes) {
      SCOPED_TRACE(std::to_string(type) + " from " + std::to_string(b.first_lat));
      ReleaseMP(hMP);
      hMP = GetMP(type, 400, 300, 0.0f, type == PROJ_POLAR_NORTH ? 70.0f : 20.0f, 0.1f);
      ASSERT_GE(hMP, 0);
      const mGraphicImage2D im(IMAGE_GEOGRAPHIC_BOX, 4, 4, px.data(), -25, 15, b.first_lat, b.second_lat);
      for (int j = 0; j <= 10; ++j)
        for (int i = 0; i <= 10; ++i) {
          const float s = i / 10.0f, t = j / 10.0f;
          const float lon = -25 + 40 * s, lat = b.first_lat + t * (b.second_lat - b.first_lat);
          float x = 0, y = 0, ex = 0, ey = 0;
          ASSERT_TRUE(strip_position(im, s, t, &x, &y)) << s << " " << t;
          ASSERT_EQ(project_world2image(hMP, &ex, &ey, 1, lon, lat), 0);
          EXPECT_NEAR(x, ex, 0.5f) << lon << " " << lat;
          EXPECT_NEAR(y, ey, 0.5f) << lon << " " << lat;
        }
    }
}

// Cells with a point the map cannot show (beyond an orthographic globe) are
// left out: every point drawn is one the map puts on the globe.
TEST_F(Image, CellsBeyondTheGlobeAreLeftOut) {
  ReleaseMP(hMP);
  hMP = GetMP(PROJ_ORTHOGRAPHIC, 400, 300, 110.0f, 36.0f, 0.05f);
  auto px = rgba(4, 4);
  mGraphicImage2D geo(IMAGE_GEOGRAPHIC_BOX, 4, 4, px.data(), -60, 60, -30, 30);  // half behind
  ASSERT_FALSE(geo.strip_vertices.empty());
  size_t cells = 0;
  for (size_t k = 0; k < geo.strip_vertices.size(); ++k) {
    const std::vector<float>& v = geo.strip_vertices[k];
    const std::vector<float>& t = geo.strip_texcoords[k];
    cells += size_t(geo.strip_columns[k] - 1);
    for (size_t p = 0; p < v.size(); p += 2) {
      const float lon = -60 + 120 * t[p], lat = -30 + 60 * t[p + 1];
      float x = 0, y = 0;
      ASSERT_EQ(project_world2image(hMP, &x, &y, 1, lon, lat), 0) << lon << " " << lat;
      EXPECT_NEAR(v[p], x, 0.01f);
      EXPECT_NEAR(v[p + 1], y, 0.01f);
    }
  }
  EXPECT_LT(cells, size_t(120 * 60)) << "the far side is not drawn";
  EXPECT_GT(cells, size_t(120 * 60 / 4));
}

}  // namespace
