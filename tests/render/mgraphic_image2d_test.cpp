// Images on the map: strip layout per placement, picking, copies and
// thumbnails, through the recording toolkit.
#include "render/mgraphic_image2d.h"

#include <gtest/gtest.h>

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

}  // namespace
