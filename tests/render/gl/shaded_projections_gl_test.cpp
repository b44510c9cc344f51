// Shaded contours drawn by the OpenGL toolkit in every projection, checked
// against the shaded polygons themselves: for a smooth global field and a
// noisy regional one, the area each band paints in the projected image is
// its area in the polygons (projected), within 1 %, and no pixel of a
// band's colour lies more than 2 pixels outside that band. The polygons are
// painted independently in longitude and latitude (by Qt's raster engine),
// and each pixel of the image looks its band up there through the inverse
// projection, so the reference shares nothing with the drawing but the
// projection library. Both ways of filling the bands are checked: from the
// grid's cells (the contour knows how its polygons were traced) and from
// the polygons.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/do_isoline_analysis.h"
#include "data/grid_record.h"
#include "data/mcolor.h"
#include "render/coordinate_converter.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgral_opengl.h"
#include "render/mgraphic_contour.h"
#include "tests/support/render/gl_harness.h"
#include "tests/support/test_env.h"

namespace {

constexpr int kWidth = 480, kHeight = 360;

struct tagField {
  const char* name;
  tavrix_data4 grid;
  isoline_analysis_param ia{};
};

// A 500 hPa-like height (dagpm) on a 2-degree global grid from 0E, 90S; its
// waves fade towards the poles, where it has one value.
tagField smooth_global() {
  tagField f{"smooth_global", {}, {}};
  const int nx = 181, ny = 91;
  auto* v = static_cast<double*>(std::malloc(sizeof(double) * nx * ny));
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const double lon = 2.0 * i * M_PI / 180, lat = (-90.0 + 2.0 * j) * M_PI / 180;
      const double c = std::cos(lat);
      v[j * nx + i] = 586 - 80 * std::sin(lat) * std::sin(lat) + 12 * std::cos(3 * lon) * c * c +
                      8 * std::sin(5 * lon + 1) * std::cos(2 * lat) * c +
                      4 * std::sin(11 * lon) * std::cos(7 * lat) * c;
    }
  tavrix_data4& g = f.grid;
  g.nx = nx, g.ny = ny, g.dlon = 2, g.dlat = 2, g.lon1 = 0, g.lon2 = 360, g.lat1 = -90, g.lat2 = 90;
  g.interval = 8, g.start = 496, g.end = 600;
  g.set_gridPtr(v);
  return f;
}

// The same over East Asia on a 0.5-degree grid, with Gaussian noise of a
// tenth of the interval, rows from north to south.
tagField noisy_regional() {
  tagField f{"noisy_regional", {}, {}};
  const int nx = 161, ny = 91;
  std::mt19937 rng(39);
  std::normal_distribution<double> noise(0, 0.8);
  auto* v = static_cast<double*>(std::malloc(sizeof(double) * nx * ny));
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const double lon = (70 + 0.5 * i) * M_PI / 180, lat = (60 - 0.5 * j) * M_PI / 180;
      v[j * nx + i] = 586 - 80 * std::sin(lat) * std::sin(lat) + 14 * std::cos(7 * lon) * std::cos(2 * lat) +
                      6 * std::sin(13 * lon) * std::cos(9 * lat) + noise(rng);
    }
  tavrix_data4& g = f.grid;
  g.nx = nx, g.ny = ny, g.dlon = 0.5, g.dlat = -0.5, g.lon1 = 70, g.lon2 = 150, g.lat1 = 60, g.lat2 = 15;
  g.interval = 4, g.start = 520, g.end = 600;
  g.set_gridPtr(v);
  return f;
}

void prepare(tagField& f) {
  isoline_analysis_param& ia = f.ia;
  ia.is_set = true;
  ia.lon_start = f.grid.lon1, ia.lon_end = f.grid.lon2, ia.lat_start = f.grid.lat1, ia.lat_end = f.grid.lat2;
  ia.lon_interval = f.grid.dlon, ia.lat_interval = f.grid.dlat;
  ia.use_triplet = true;
  ia.value_start = f.grid.start, ia.value_interval = f.grid.interval, ia.value_end = f.grid.end;
  ia.shade = true;
  // Boundaries straight between the crossings of the grid lines: the bands
  // as the grid gives them, which both ways of filling draw.
  ia.spline_shades = false;
}

struct tagView {
  int type;
  float lon0, lat0, scale;  // scale: image pixels per kilometre
};

// Each projection centred where a forecaster looks at each field.
const tagView kGlobalViews[] = {{1, 110, 36, 0.04f},  {2, 110, 20, 0.012f}, {3, 110, 90, 0.02f},
                                {4, 110, -90, 0.02f}, {5, 110, 0, 0.012f},  {6, 110, 30, 0.012f},
                                {7, 110, 36, 0.025f}};
// The regional field fills each view (scale 0: fitted to the field).
const tagView kRegionalViews[] = {{1, 110, 36, 0}, {2, 110, 36, 0}, {3, 110, 90, 0}, {4, 110, -90, 0},
                                  {5, 110, 36, 0}, {6, 110, 36, 0}, {7, 110, 36, 0}};

// Rainbow table index of each polygon, as the contour computes it.
std::vector<int> table_indices(const tag_isoline_layer& layer) {
  std::vector<int> colours;
  int m = 9999;
  for (const tag_shade_isoline& s : layer.shades) colours.push_back(s.color), m = std::min(m, s.color);
  std::vector<int> distinct = colours;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  std::vector<int> out;
  for (int c : colours) out.push_back(static_cast<int>((c - m) * 20.0 / distinct.size() + 0.5));
  return out;
}

// The polygons painted in their order in longitude and latitude: each
// pixel holds 1 + the table index of the last polygon over it, 0 where none
// is.
struct tagLonLatRaster {
  QImage image;
  double lon0, lat1, res;  // west edge, north edge, degrees per pixel

  int at(double lon, double lat) const {
    while (lon < lon0) lon += 360;
    while (lon >= lon0 + 360) lon -= 360;
    const int x = static_cast<int>(std::floor((lon - lon0) / res));
    const int y = static_cast<int>(std::floor((lat1 - lat) / res));
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return 0;
    return image.constScanLine(y)[x];
  }
};

tagLonLatRaster paint_polygons(const tag_isoline_layer& layer, const tavrix_data4& g, double res) {
  tagLonLatRaster r;
  r.lon0 = std::min(g.lon1, g.lon2);
  r.lat1 = std::max(g.lat1, g.lat2);
  r.res = res;
  const double w = std::fabs(g.lon2 - g.lon1), h = std::fabs(g.lat2 - g.lat1);
  r.image = QImage(static_cast<int>(std::ceil(w / res)) + 1, static_cast<int>(std::ceil(h / res)) + 1,
                   QImage::Format_Grayscale8);
  r.image.fill(0);
  QPainter p(&r.image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  const std::vector<int> t = table_indices(layer);
  for (size_t k = 0; k < layer.shades.size(); ++k) {
    QPolygonF poly;
    for (const tag_isoline_node& n : layer.shades[k].points)
      poly << QPointF((n.x - r.lon0) / res, (r.lat1 - n.y) / res);
    p.setBrush(QColor(t[k] + 1, t[k] + 1, t[k] + 1));
    p.drawPolygon(poly);
  }
  p.end();
  return r;
}

// The class the polygons give a point exactly (even-odd inside test of each
// polygon in its order, the last that holds the point wins): for the few
// pixels the raster cannot tell (a band narrower than its cells).
int exact_class(const tag_isoline_layer& layer, const std::vector<int>& t, double lon0, double lon,
                double lat) {
  while (lon < lon0) lon += 360;
  while (lon >= lon0 + 360) lon -= 360;
  int found = 0;
  for (size_t k = 0; k < layer.shades.size(); ++k) {
    const std::vector<tag_isoline_node>& p = layer.shades[k].points;
    bool inside = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
      if ((p[i].y > lat) != (p[j].y > lat) &&
          lon < (p[j].x - p[i].x) * (lat - p[i].y) / (p[j].y - p[i].y) + p[i].x)
        inside = !inside;
    if (inside) found = t[k] + 1;
  }
  return found;
}

// The class of each pixel of a rendered image (1 + table index, 0 none).
std::vector<int> classes_of(const QImage& img) {
  std::map<unsigned, int> by_colour;
  for (int t = 0; t < 20; ++t) by_colour.emplace(MCOLOR_SHADE_RAINBOW[t] & 0xffffff, t + 1);
  std::vector<int> out(static_cast<size_t>(img.width()) * img.height(), 0);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const auto it = by_colour.find(img.pixel(x, y) & 0xffffff);
      out[static_cast<size_t>(y) * img.width() + x] = it == by_colour.end() ? 0 : it->second;
    }
  return out;
}

// The class the polygons give each pixel's centre, through the inverse
// projection.
std::vector<int> reference_classes(const tagLonLatRaster& r) {
  std::vector<int> out(static_cast<size_t>(kWidth) * kHeight, 0);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      float lon = 0, lat = 0, fx = 0, fy = 0;
      if (project_image2world(hMP, &lon, &lat, 1, x + 0.5f, y + 0.5f) != 0) continue;
      // Off the map where the inverse wraps round (beyond the edges of a
      // cylindrical map, in the gap of the conic one): the point does not
      // come back.
      if (project_world2image(hMP, &fx, &fy, 1, lon, lat) != 0 ||
          std::hypot(fx - x - 0.5f, fy - y - 0.5f) > 1.0f)
        continue;
      out[static_cast<size_t>(y) * kWidth + x] = r.at(lon, lat);
    }
  return out;
}

struct tagComparison {
  std::map<int, long> drawn, expected;
  long outside = 0;  // drawn pixels of a band with no pixel of it within 2
  std::string worst;
};

tagComparison compare(const std::vector<int>& got, const std::vector<int>& want,
                      const tag_isoline_layer& layer, double lon0) {
  const std::vector<int> t = table_indices(layer);
  tagComparison c;
  for (size_t k = 0; k < got.size(); ++k) {
    if (got[k]) ++c.drawn[got[k]];
    if (want[k]) ++c.expected[want[k]];
  }
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const int g = got[static_cast<size_t>(y) * kWidth + x];
      if (!g) continue;
      // At the rim of the orthographic globe a pixel spans hundreds of
      // kilometres and the inverse projection cannot tell its band: not judged.
      bool rim = false;
      for (int d = 0; d < 4 && !rim; ++d) {
        float lon, lat;
        rim = project_image2world(hMP, &lon, &lat, 1, x + 0.5f + (d == 0) - (d == 1),
                                  y + 0.5f + (d == 2) - (d == 3)) != 0;
      }
      if (rim) continue;
      bool near = false;
      for (int dy = -2; dy <= 2 && !near; ++dy)
        for (int dx = -2; dx <= 2 && !near; ++dx) {
          const int u = x + dx, v = y + dy;
          near =
              u >= 0 && v >= 0 && u < kWidth && v < kHeight && want[static_cast<size_t>(v) * kWidth + u] == g;
        }
      // The raster may miss a band finer than its cells: ask the polygons,
      // every quarter pixel within 2 pixels (past 20 pixels outside, the
      // raster's word is taken: the drawing is wrong anyway).
      for (int dy = -8; dy <= 8 && !near && c.outside < 20; ++dy)
        for (int dx = -8; dx <= 8 && !near; ++dx) {
          float lon = 0, lat = 0;
          if (project_image2world(hMP, &lon, &lat, 1, x + 0.5f + 0.25f * dx, y + 0.5f + 0.25f * dy) == 0)
            near = exact_class(layer, t, lon0, lon, lat) == g;
        }
      if (!near) {
        if (!c.outside)
          c.worst = "band " + std::to_string(g) + " at " + std::to_string(x) + "," + std::to_string(y);
        ++c.outside;
      }
    }
  return c;
}

class ProjectedGL : public ::testing::Test {
 protected:
  void SetUp() override {
    gl = std::make_unique<tvtest::GLHarness>(kWidth, kHeight);
    ASSERT_TRUE(gl->ok()) << gl->why();
    gl->selectToolkit();
    saved = proj_param;
    mGraphicComponent::scale = 1;
    mGraphicComponent::offsetx = mGraphicComponent::offsety = 0;
    mGraphicComponent::theme = 0;
  }
  void TearDown() override {
    if (hMP >= 0) ReleaseMP(hMP);
    hMP = -1;
    proj_param = saved;
    gl.reset();
  }
  void project(const tagView& v, const tavrix_data4& g) {
    proj_param = {v.type, v.lon0, v.lat0, 120};
    const float second = v.type == 3 ? 70.0f : v.type == 4 ? -70.0f : v.lat0;
    float scale = v.scale;
    int x0 = kWidth / 2, y0 = kHeight / 2;
    if (scale == 0) {
      // The field's outline, unscaled, centred and fitted with a margin.
      const int h = GetMP(v.type, 0, 0, v.lon0, second, 1.0f);
      ASSERT_GE(h, 0);
      float xmin = 1e30f, xmax = -1e30f, ymin = 1e30f, ymax = -1e30f;
      for (int k = 0; k <= 100; ++k)
        for (int side = 0; side < 4; ++side) {
          const double f = k / 100.0;
          const double lon = side < 2 ? g.lon1 + f * (g.lon2 - g.lon1) : (side == 2 ? g.lon1 : g.lon2);
          const double lat = side < 2 ? (side == 0 ? g.lat1 : g.lat2) : g.lat1 + f * (g.lat2 - g.lat1);
          float x, y;
          if (project_world2image(h, &x, &y, 0, float(lon), float(lat)) != 0) continue;
          xmin = std::min(xmin, x), xmax = std::max(xmax, x), ymin = std::min(ymin, y),
          ymax = std::max(ymax, y);
        }
      ReleaseMP(h);
      ASSERT_LT(xmin, xmax);
      scale = 0.9f * std::min(kWidth / (xmax - xmin), kHeight / (ymax - ymin));
      x0 = static_cast<int>(kWidth / 2 - 0.5f * (xmin + xmax) * scale);
      y0 = static_cast<int>(kHeight / 2 + 0.5f * (ymin + ymax) * scale);
    }
    hMP = GetMP(v.type, x0, y0, v.lon0, second, scale);
    ASSERT_GE(hMP, 0);
  }

  std::unique_ptr<tvtest::GLHarness> gl;
  tavrixproj_param saved{};
};

class ShadedProjections : public ProjectedGL, public ::testing::WithParamInterface<bool> {};
class ShadedControls : public ProjectedGL {
 protected:
  // The field prepared and contoured into `lines`; the OpenGL toolkit the
  // harness draws with, or null when the contouring failed.
  static mgral_opengl* contoured(tagField& f, tag_isoline_layer& lines) {
    prepare(f);
    if (!do_isoline_analysis(f.grid, lines, f.ia)) return nullptr;
    return dynamic_cast<mgral_opengl*>(mgral::_instance);
  }
};

TEST_P(ShadedProjections, BandsCoverTheirPolygonsInEveryProjection) {
  const bool from_cells = GetParam();
  for (tagField f : {smooth_global(), noisy_regional()}) {
    prepare(f);
    tag_isoline_layer lines;
    ASSERT_TRUE(do_isoline_analysis(f.grid, lines, f.ia));
    ASSERT_GT(lines.shades.size(), 10u);
    const bool global = std::string(f.name) == "smooth_global";
    const tagLonLatRaster raster = paint_polygons(lines, f.grid, global ? 0.05 : 0.01);

    for (const tagView& v : global ? kGlobalViews : kRegionalViews) {
      SCOPED_TRACE(std::string(f.name) + " projection " + std::to_string(v.type));
      project(v, f.grid);
      mgral::backgroundColor(0, 0, 0, 1);
      mgral::updateBackgroundColor();
      tagGraphicContourParam p;
      p.line_width = 0;
      p.shade = 1;
      p.color_bar = false;
      CoordinateConverterMap conv(hMP);
      {
        mGraphicContourMap contour(f.grid, lines, p, &conv, from_cells ? &f.ia : nullptr);
        contour.Draw();
        EXPECT_EQ(contour.shaded_from_cells(), from_cells);
        const QImage img = gl->grab();
        const std::vector<int> got_c = classes_of(img), want_c = reference_classes(raster);
        const tagComparison c = compare(got_c, want_c, lines, raster.lon0);
        EXPECT_EQ(c.outside, 0) << "first " << c.worst;
        // Areas of bands of 2000 pixels and more (smaller ones are mostly
        // boundary, where a pixel goes either way).
        long painted = 0;
        for (const auto& [band, want] : c.expected) {
          painted += want;
          const long got = c.drawn.count(band) ? c.drawn.at(band) : 0;
          if (want >= 2000) {
            EXPECT_NEAR(double(got), double(want), 0.01 * want) << "band " << band;
          }
        }
        EXPECT_GT(painted, kWidth * kHeight / 10) << "the view shows the field";
      }
      ReleaseMP(hMP);
      hMP = -1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fill, ShadedProjections, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FromCells" : "FromPolygons"; });

}  // namespace

namespace {

// A shaded grid as the forecaster sees it, with its isolines in black and
// their labels, in each projection: control images shaded_p1 .. shaded_p7.
// Antialiased lines and glyphs vary between drivers: a channel may be off
// by more than 48 on 1 % of the pixels.
const tvtest::ControlSuite kControls{"contour", 48, 0.01};

TEST_F(ShadedControls, ShadedGridInEachProjection) {
  tagField f = smooth_global();
  prepare(f);
  f.ia.spline_shades = true;
  tag_isoline_layer lines;
  ASSERT_TRUE(do_isoline_analysis(f.grid, lines, f.ia));
  for (const tagView& v : kGlobalViews) {
    SCOPED_TRACE(v.type);
    project(v, f.grid);
    mgral::backgroundColor(0, 0, 0, 1);
    mgral::updateBackgroundColor();
    tagGraphicContourParam p;
    p.color_index = -1;
    p.color = 0xff000000u;
    p.line_width = 1;
    p.shade = 1;
    p.color_bar = true;
    CoordinateConverterMap conv(hMP);
    {
      mGraphicContourMap contour(f.grid, lines, p, &conv, &f.ia);
      contour.Draw();
      EXPECT_TRUE(contour.shaded_from_cells());
      EXPECT_TRUE(kControls.Matches(gl->grab().convertToFormat(QImage::Format_RGB32),
                                    "shaded_p" + std::to_string(v.type)));
    }
    ReleaseMP(hMP);
    hMP = -1;
  }
}

// Views of the whole map, zoomed into a corner and the centre, and panned
// half out of the frame; the first one shrinks all of it into the centre.
struct zoom {
  const char* name;
  float tx, ty, s;
};
const zoom kZooms[] = {{"all of it", kWidth / 2.0f, kHeight / 2.0f, 1e-5f},
                       {"whole map", 0, 0, 1},
                       {"corner", 0, 0, 6},
                       {"centre", kWidth * (1 - 6) / 2.0f, kHeight * (1 - 6) / 2.0f, 6},
                       {"half out", kWidth / 2.0f, 0, 1}};

// The toolkit keeps bands filled from the cells as shades and draws only
// the tiles a view meets: in every projection, at the whole map, zoomed into
// a corner and the centre, and panned half out of the frame, the frame is
// the one the bands recorded in the shade list give, pixel for pixel, and a
// zoomed view draws a small part of the vertices.
TEST_F(ShadedControls, ShadesInViewAreTheBandsOfTheShadeList) {
  tagField f = smooth_global();
  tag_isoline_layer lines;
  mgral_opengl* tk = contoured(f, lines);
  ASSERT_NE(tk, nullptr);
  for (const tagView& v : kGlobalViews) {
    project(v, f.grid);
    tagGraphicContourParam p;
    p.line_width = 0;
    p.shade = 1;
    p.color_bar = false;
    CoordinateConverterMap conv(hMP);
    std::size_t all = 0;
    for (const zoom& z : kZooms) {
      SCOPED_TRACE(std::to_string(v.type) + " " + z.name);
      QImage frame[2];
      for (int kept = 0; kept < 2; ++kept) {
        tk->useShades(kept == 1);
        mgral::setupModelView(0, 0, 1, 1);
        mGraphicContourMap contour(f.grid, lines, p, &conv, &f.ia);
        ASSERT_EQ(contour.shade_cells() != 0, kept == 1);
        mgral::backgroundColor(0, 0, 0, 1);
        mgral::updateBackgroundColor();
        mgral::setupModelView(z.tx, z.ty, z.s, z.s);
        contour.Draw();
        EXPECT_TRUE(contour.shaded_from_cells());
        frame[kept] = gl->grab().convertToFormat(QImage::Format_RGB32);
      }
      long differ = 0;
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) differ += frame[0].pixel(x, y) != frame[1].pixel(x, y);
      EXPECT_EQ(differ, 0);
      if (z.s < 1) all = tk->shadeVerticesDrawn();
      if (z.s > 1) {
        EXPECT_LT(tk->shadeVerticesDrawn() * 4, all);
      }
      if (std::string(z.name) == "centre") {
        EXPECT_GT(tk->shadeVerticesDrawn(), 0u);
      }
    }
    ReleaseMP(hMP);
    hMP = -1;
  }
  tk->useShades(true);
  mgral::setupModelView(0, 0, 1, 1);
}

// The toolkit draws of kept strokes only the lines whose box a view meets,
// widened by the line's width and smoothing: in every projection, at the
// whole map, zoomed into a corner and the centre, and panned half out of
// the frame, thin and wide isolines give the frame all the lines give,
// pixel for pixel, and a zoomed view draws fewer of the points; dashed ones
// are all drawn.
TEST_F(ShadedControls, StrokesInViewAreAllTheLinesGive) {
  tagField f = smooth_global();
  tag_isoline_layer lines;
  mgral_opengl* tk = contoured(f, lines);
  ASSERT_NE(tk, nullptr);
  for (const tagView& v : kGlobalViews) {
    project(v, f.grid);
    CoordinateConverterMap conv(hMP);
    for (const int style : {1, 3, -1}) {
      // Thin, wide, and thin with a dash pattern.
      const int width = std::abs(style);
      tagGraphicContourParam p;
      p.color_index = -1;
      p.color = 0xffffffffu;
      p.line_width = width;
      p.dash = style < 0 ? 3 : 0;
      p.shade = 0;
      p.color_bar = false;
      mgral::setupModelView(0, 0, 1, 1);
      mGraphicContourMap contour(f.grid, lines, p, &conv, &f.ia);
      std::size_t all = 0;
      for (const zoom& z : kZooms) {
        SCOPED_TRACE(std::to_string(v.type) + " style " + std::to_string(style) + " " + z.name);
        QImage frame[2];
        std::size_t drawn[2] = {};
        for (int cull = 0; cull < 2; ++cull) {
          tk->cullStrokes(cull == 1);
          mgral::backgroundColor(0, 0, 0, 1);
          mgral::updateBackgroundColor();
          mgral::setupModelView(z.tx, z.ty, z.s, z.s);
          contour.Draw();
          ASSERT_TRUE(contour.line_strokes(false) != 0 || contour.line_strokes(true) != 0);
          // The points of the last lines drawn (the negative ones, where
          // there are any, or the others).
          drawn[cull] = tk->strokeVerticesDrawn();
          if (cull == 0 && z.s < 1) all = drawn[0];
          frame[cull] = gl->grab().convertToFormat(QImage::Format_RGB32);
        }
        long differ = 0, lit = 0;
        for (int y = 0; y < kHeight; ++y)
          for (int x = 0; x < kWidth; ++x) {
            differ += frame[0].pixel(x, y) != frame[1].pixel(x, y);
            lit += qGreen(frame[0].pixel(x, y)) > 0;
          }
        // Dashed lines are all drawn, as before; where the driver starts
        // their pattern differs from one draw to the next, so their frames
        // are not compared.
        if (style < 0) {
          EXPECT_EQ(drawn[1], all);
          continue;
        }
        EXPECT_EQ(differ, 0);
        // A polar map's corner holds no line, all of it shrunk a dot.
        if (z.s == 1 || std::string(z.name) == "centre") {
          EXPECT_GT(lit, 0);
        }
        EXPECT_EQ(drawn[0], all);
        if (z.s > 1) {
          EXPECT_LT(drawn[1], all) << "lines out of the view are left out";
        }
      }
    }
    ReleaseMP(hMP);
    hMP = -1;
  }
  tk->cullStrokes(true);
  mgral::setupModelView(0, 0, 1, 1);
}

// A global 0.25-degree grid (1440 x 721) of the same height with Gaussian
// noise of 0.8 dagpm, contoured every 8 from 496 to 600 and shaded: its
// isolines wander back and forth across the meridian opposite the centre,
// where they are cut, and no stroke may join points that no isoline joins:
// consecutive points of a drawn line lie within a grid box of each other and
// on one side of that meridian, whatever the centre (control image in
// Mercator about 110E: noisy_global_p2).
TEST_F(ShadedControls, NoisyGlobalGridHasNoChordsAcrossTheMap) {
  tagField f{"noisy_global", {}, {}};
  {
    const int nx = 1440, ny = 721;
    std::mt19937 rng(6);
    std::normal_distribution<double> noise(0, 0.8);
    auto* v = static_cast<double*>(std::malloc(sizeof(double) * nx * ny));
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const double lon = 0.25 * i * M_PI / 180, lat = (90 - 0.25 * j) * M_PI / 180, c = std::cos(lat);
        v[j * nx + i] = 586 - 80 * std::sin(lat) * std::sin(lat) + 12 * std::cos(3 * lon) * c * c +
                        8 * std::sin(5 * lon + 1) * std::cos(2 * lat) * c + noise(rng);
      }
    tavrix_data4& g = f.grid;
    g.nx = nx, g.ny = ny, g.dlon = 0.25, g.dlat = -0.25, g.lon1 = 0, g.lon2 = 359.75, g.lat1 = 90,
    g.lat2 = -90;
    g.interval = 8, g.start = 496, g.end = 600;
    g.set_gridPtr(v);
  }
  prepare(f);
  f.ia.spline_shades = true;
  tag_isoline_layer lines;
  ASSERT_TRUE(do_isoline_analysis(f.grid, lines, f.ia));
  ASSERT_GT(lines.lines.size(), 1000u);
  for (const float centre : {110.0f, 0.0f, -95.0f}) {
    SCOPED_TRACE(centre);
    const tagView v{PROJ_MERCATOR, centre, 20, 0.012f};
    project(v, f.grid);
    tagGraphicContourParam p;
    p.color_index = -1;
    p.color = 0xff000000u;
    p.line_width = 1;
    p.shade = 1;
    CoordinateConverterMap conv(hMP);
    mGraphicContour* contour = new mGraphicContourMap(f.grid, lines, p, &conv, &f.ia);
    long strokes = 0;
    int long_ones = 0;
    for (const tag_isoline& l : contour->drawn_lines()) {
      for (size_t k = 1; k < l.points.size(); ++k, ++strokes) {
        const tag_isoline_node& a = l.points[k - 1];
        const tag_isoline_node& b = l.points[k];
        if ((std::fabs(b.x - a.x) > 0.5 || std::fabs(b.y - a.y) > 0.5) && long_ones++ < 3)
          ADD_FAILURE() << "a stroke from " << a.x << "," << a.y << " to " << b.x << "," << b.y;
      }
    }
    EXPECT_EQ(long_ones, 0);
    EXPECT_GT(strokes, 100000);
    if (centre == 110.0f) {
      mgral::backgroundColor(0, 0, 0, 1);
      mgral::updateBackgroundColor();
      contour->Draw();
      EXPECT_TRUE(kControls.Matches(gl->grab().convertToFormat(QImage::Format_RGB32), "noisy_global_p2"));
    }
    delete contour;
    ReleaseMP(hMP);
    hMP = -1;
  }
}

}  // namespace
