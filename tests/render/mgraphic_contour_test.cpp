// Contour components and coordinate converters through the recording toolkit.
#include "render/mgraphic_contour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "data/mcolor.h"
#include "render/coordinate_converter.h"
#include "render/layout_manager.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "tests/support/render/projected_view.h"
#include "tests/support/render/recording_toolkit.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::rec_item;
using tvtest::rec_kind;

using tvtest::rgb;

tag_isoline line(double value, bool closed, std::initializer_list<std::pair<double, double>> xy,
                 std::initializer_list<std::pair<double, double>> labels = {}) {
  tag_isoline l;
  l.value = value;
  l.closed = closed;
  for (auto [x, y] : xy) l.points.push_back({x, y, false});
  l.npoints = int64_t(l.points.size());
  for (auto [x, y] : labels) {
    tag_isoline_label lab;
    lab.x = x, lab.y = y;
    std::snprintf(lab.text, sizeof lab.text, "%g", value);
    l.labels.push_back(lab);
  }
  l.nlabels = int64_t(l.labels.size());
  return l;
}

tag_shade_isoline shade(int color, double value, std::initializer_list<std::pair<double, double>> xy) {
  tag_shade_isoline s;
  s.color = color;
  s.value = value;
  for (auto [x, y] : xy) s.points.push_back({x, y, false});
  s.npoints = int64_t(s.points.size());
  return s;
}

tag_isoline_layer layer_of(std::vector<tag_isoline> lines, std::vector<tag_shade_isoline> shades = {}) {
  tag_isoline_layer l;
  l.lines = std::move(lines);
  l.nlines = int64_t(l.lines.size());
  l.shades = std::move(shades);
  l.nshades = int64_t(l.shades.size());
  return l;
}

tagGraphicContourParam params(int index, unsigned int colour, int width, int dash, int scheme,
                              bool values = false, bool bar = true) {
  tagGraphicContourParam p;
  p.color_index = index;
  p.color = colour;
  p.line_width = width;
  p.dash = dash;
  p.shade = scheme;
  p.grid_value = values;
  p.color_bar = bar;
  return p;
}

// A world map in equidistant cylindrical projection centred on 110E, drawn
// into a 1000 x 800 viewport: 1 degree is about 2.2 pixels.
class Contour : public tvtest::ProjectedViewTest {
 protected:
  void SetUp() override {
    open_view(tvtest::world_view);
    mGraphicComponent::apply_dynamic_content = false;
    grid.nx = grid.ny = 0;
    std::strcpy(grid.desc, "height");
  }
  tavrix_data4 grid;
  CoordinateConverterMap* conv() {
    converter = std::make_unique<CoordinateConverterMap>(hMP);
    return converter.get();
  }
  std::unique_ptr<CoordinateConverterMap> converter;
};

TEST_F(Contour, LinesAreRecordedOnceAndDrawnWithColourWidthAndDash) {
  // An open line, a closed negative line and a line at exactly 0.
  mGraphicContourMap c(grid,
                       layer_of({line(4, false, {{100, 10}, {110, 12}, {120, 10}}),
                                 line(-0.5, true, {{100, 20}, {110, 20}, {110, 25}, {100, 20}}),
                                 line(0, false, {{100, 30}, {120, 30}})}),
                       params(-1, 0xff00ff00, 3, 3, 0), conv());
  // Kept as the toolkit's strokes: the lines from 0 up, and the negative one.
  EXPECT_EQ(c.line_list(), 0u);
  ASSERT_NE(c.line_strokes(false), 0u);
  ASSERT_NE(c.line_strokes(true), 0u);
  EXPECT_EQ(c.shade_list(), 0u);  // no polygons, no list
  EXPECT_EQ(c.name(), "height");
  c.Draw();
  const auto s = strokes();
  ASSERT_EQ(s.size(), 3u);
  for (const rec_item* it : s) {
    EXPECT_EQ(rgb(*it), 0x00ff00u);
    EXPECT_FLOAT_EQ(it->line_width, 3);
  }
  EXPECT_EQ(s[0]->strokes, c.line_strokes(false));
  EXPECT_EQ(s[1]->strokes, c.line_strokes(false));
  EXPECT_EQ(s[2]->strokes, c.line_strokes(true));
  EXPECT_EQ(s[0]->primitive, 3);
  EXPECT_EQ(s[2]->primitive, 2);
  // Dash 3 for the contour, the line at 0 too; the negative line dotted
  // (style 2).
  EXPECT_EQ(s[0]->stipple_pattern, 0x0F0F);
  EXPECT_EQ(s[1]->stipple_pattern, 0x0F0F);
  EXPECT_EQ(s[2]->stipple_pattern, 0x00FF);
  // Width and dash are restored after the contour.
  EXPECT_FLOAT_EQ(mgral::getLineWidth(), 1);
  // The points are projected: 10 degrees apart is about 22 pixels.
  EXPECT_NEAR(s[0]->points[1].x - s[0]->points[0].x, 22.2, 1.0);
  EXPECT_NEAR(s[0]->points[1].x, 500, 0.5);

  // A change of dash reaches the kept lines.
  rec->items.clear();
  c.set_contour_graph_param(params(-1, 0xff00ff00, 3, 0, 0));
  c.Draw();
  const auto t = strokes();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0]->stipple_factor, 0);
  EXPECT_EQ(t[1]->stipple_factor, 0);
  EXPECT_EQ(t[2]->stipple_pattern, 0x00FF);
  EXPECT_EQ(rec->live_strokes(), 2u) << "the strokes made before are deleted";
}

TEST_F(Contour, LineColourByIndexAndTheme) {
  struct row {
    const char* name;
    int index;
    unsigned int own;
    int theme;
    unsigned int expect;
  } rows[] = {
      {"own colour", -1, 0xff00ff00, 0, 0x00ff00},
      {"table entry", 2, 0, 0, 0xff0000},
      {"empty entry on dark theme", 0, 0, 0, 0xffffff},
      {"empty entry on modern theme", 0, 0, 2, 0x000000},
      {"publish theme", 2, 0, 1, 0x000000},
      {"publish theme, own colour", -1, 0xff00ff00, 1, 0x000000},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    mGraphicComponent::theme = r.theme;
    rec->items.clear();
    mGraphicContourMap c(grid, layer_of({line(1, false, {{100, 10}, {120, 10}}, {{110, 10}})}),
                         params(r.index, r.own, 1, 0, 0), conv());
    c.Draw();
    ASSERT_EQ(strokes().size(), 1u);
    EXPECT_EQ(rgb(*strokes()[0]), r.expect);
    ASSERT_EQ(rec->count(rec_kind::text), 1u);
    EXPECT_EQ(rgb(*rec->of(rec_kind::text)[0]), r.expect);
  }
}

TEST_F(Contour, LabelsAtTheirPointsInFontFourAndHiddenWithTheLines) {
  mGraphicContourMap c(grid, layer_of({line(5, false, {{100, 0}, {120, 0}}, {{110, 0}, {115, 0}})}),
                       params(1, 0, 2, 0, 0), conv());
  mgral::setFont(1);
  c.Draw();
  EXPECT_EQ(mgral::getFont(), 1);  // restored
  const auto texts = rec->of(rec_kind::text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->text, L"5");
  EXPECT_EQ(texts[0]->font, 4);
  EXPECT_NEAR(texts[0]->points[0].x, 500, 0.5);
  EXPECT_NEAR(texts[0]->points[0].y, 400, 0.5);

  // Width 0: neither lines nor labels; grid values follow their own flag.
  double* values = static_cast<double*>(std::malloc(4 * sizeof(double)));
  values[0] = 1.25, values[1] = TAVRIX_UNDEF, values[2] = -3, values[3] = 4;
  grid.set_gridPtr(values);
  grid.nx = 2, grid.ny = 2, grid.lon1 = 100, grid.lat1 = 0, grid.dlon = 10, grid.dlat = 10;
  rec->items.clear();
  mGraphicContourMap hidden(grid, layer_of({line(5, false, {{100, 0}, {120, 0}}, {{110, 0}})}),
                            params(2, 0, 0, 0, 0, true), conv());
  hidden.Draw();
  EXPECT_TRUE(strokes().empty());
  std::vector<std::wstring> shown;
  for (const rec_item* it : rec->of(rec_kind::text)) shown.push_back(it->text);
  // The missing value is left out; values are drawn in half the line colour.
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"1.2", L"-3.0", L"4.0"}));
  EXPECT_EQ(rgb(*rec->of(rec_kind::text)[0]), 0x800000u);
}

// Labels keep the tracer's places, but none is drawn over another: the two
// pieces of a line split at the clip meridian carry the same labels, lines
// that start on one grid edge are labelled side by side there ("584584"),
// and a stack of lines crossing one meridian is labelled in one column.
TEST_F(Contour, LabelsNeverCoverOneAnother) {
  struct Row {
    const char* name;
    std::vector<tag_isoline> lines;
    size_t drawn;  // 0: at least two, and no two overlapping
  };
  std::vector<tag_isoline> stack;
  for (int k = 0; k < 10; ++k)
    stack.push_back(line(584 + 8 * k, false, {{100, 2.0 * k}, {120, 2.0 * k}}, {{100, 2.0 * k}}));
  Row rows[] = {
      {"one place twice",
       {line(584, false, {{100, 0}, {110, 0}}, {{105, 0}}),
        line(584, false, {{105, 0}, {120, 0}}, {{105, 0}})},
       1},
      {"side by side",
       {line(584, false, {{100, 0}, {110, 0}}, {{105, 0}}),
        line(584, false, {{106, 1}, {120, 1}}, {{106.5, 0.5}})},
       1},
      {"well apart", {line(584, false, {{100, 0}, {140, 0}}, {{100, 0}, {120, 0}, {140, 0}})}, 3},
      {"one column", stack, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    rec->items.clear();
    mGraphicContourMap c(grid, layer_of(r.lines), params(1, 0, 1, 0, 0), conv());
    c.Draw();
    const auto texts = rec->of(rec_kind::text);
    if (r.drawn) {
      EXPECT_EQ(texts.size(), r.drawn);
      continue;
    }
    EXPECT_GE(texts.size(), 2u);
    EXPECT_LT(texts.size(), stack.size());
    // Three-character labels of the 12-point font: 24 pixels across, 13 high.
    for (size_t i = 0; i < texts.size(); ++i)
      for (size_t j = i + 1; j < texts.size(); ++j) {
        const tag_mpoint a = texts[i]->points[0], b = texts[j]->points[0];
        EXPECT_TRUE(std::fabs(a.x - b.x) >= 24 || std::fabs(a.y - b.y) >= 13) << i << " and " << j;
      }
  }
}

TEST_F(Contour, ShadingFillsClassesAndKeepsTheTwentyLowestInTheLegend) {
  // Scheme 3 (254 colours) with 25 distinct colour indices: table index
  // t = (int)((c - 0) * 254 / 25 + 0.5); values descend with the index so the
  // smallest value of a class is its last polygon's.
  std::vector<tag_shade_isoline> polys;
  for (int c = 24; c >= 0; --c) {
    polys.push_back(shade(c, 100 - c, {{100, 0}, {101, 0}, {101, 1}}));
    polys.push_back(shade(c, 50 - c, {{102, 0}, {103, 0}, {103, 1}}));
  }
  mGraphicContourMap c(grid, layer_of({}, polys), params(1, 0, 1, 0, 3), conv());
  EXPECT_EQ(c.line_list(), 0u);
  EXPECT_EQ(c.line_strokes(false), 0u);
  ASSERT_NE(c.shade_list(), 0u);
  const tag_contour_legend* legend = c.legend();
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(legend[i].index, int(i * 254.0 / 25 + 0.5));
    EXPECT_EQ(legend[i].value, 50 - i);
  }
  c.Draw();
  const auto filled = rec->of(rec_kind::polygon);
  ASSERT_EQ(filled.size(), 50u);
  // The first polygon is of class 24: the table's colour at its index.
  float r, g, b;
  mcolor_get_norm_component(MCOLOR_ColorMap_WhiteGreen[int(24 * 254.0 / 25 + 0.5)], r, g, b);
  EXPECT_NEAR(filled[0]->color.g, g, 1e-3);
  EXPECT_NEAR(filled[0]->color.r, r, 1e-3);
}

TEST_F(Contour, ShownShadesStepAndWrap) {
  std::vector<tag_shade_isoline> polys;
  for (int i = 0; i < 10; ++i) polys.push_back(shade(i, i, {{100, 0}, {101, 0}, {101, 1}}));
  mGraphicContourMap c(grid, layer_of({}, polys), params(1, 0, 1, 0, 1, false, false), conv());
  EXPECT_EQ(c.shown_shade_count(), 10u);
  EXPECT_EQ(c.IncreShownShadeCount(), 1u);
  c.Draw();
  EXPECT_EQ(rec->count(rec_kind::polygon), 1u);
  EXPECT_EQ(c.DecreShownShadeCount(), 10u);
  EXPECT_EQ(c.DecreShownShadeCount(), 9u);
  rec->items.clear();
  c.Draw();
  EXPECT_EQ(rec->count(rec_kind::polygon), 9u);

  // Nothing to show: the count stays 0 either way.
  mGraphicContourMap empty(grid, layer_of({}), params(1, 0, 1, 0, 1), conv());
  EXPECT_EQ(empty.line_list(), 0u);
  EXPECT_EQ(empty.shade_list(), 0u);
  EXPECT_EQ(empty.DecreShownShadeCount(), 0u);
  EXPECT_EQ(empty.IncreShownShadeCount(), 0u);
  rec->items.clear();
  empty.Draw();
  EXPECT_TRUE(rec->items.empty());  // no polygons, and no bar for an empty legend
}

TEST_F(Contour, ColourBarWithoutLayoutIsAStripAlongTheBottom) {
  mGraphicContourMap c(grid,
                       layer_of({}, {shade(0, 0, {{100, 0}, {101, 0}, {101, 1}}),
                                     shade(1, 5, {{100, 0}, {101, 0}, {101, 1}})}),
                       params(1, 0, 1, 0, 1), conv());
  rec->items.clear();
  c.drawColorbar(3);  // style asked for is ignored without a layout
  std::vector<const rec_item*> cells;
  for (const rec_item* it : rec->of(rec_kind::geometry))
    if (it->primitive == 9) cells.push_back(it);
  ASSERT_EQ(cells.size(), 2u);
  // (10, 790, 800, 10) in two cells of 400 x 10.
  EXPECT_FLOAT_EQ(cells[0]->points[0].x, 10);
  EXPECT_FLOAT_EQ(cells[0]->points[0].y, 790);
  EXPECT_FLOAT_EQ(cells[0]->points[2].x, 410);
  EXPECT_FLOAT_EQ(cells[0]->points[2].y, 800);
  EXPECT_FLOAT_EQ(cells[1]->points[0].x, 410);
  const auto labels = rec->of(rec_kind::text);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0]->text, L"0");
  EXPECT_EQ(labels[1]->text, L"5");
  EXPECT_EQ(labels[0]->font, 3);
  // Outline in black after each cell.
  EXPECT_EQ(rgb(*rec->of(rec_kind::geometry)[1]), 0u);

  // The flag off: nothing.
  rec->items.clear();
  c.set_contour_graph_param(params(1, 0, 1, 0, 1, false, false));
  c.drawColorbar(0);
  EXPECT_TRUE(rec->items.empty());
}

// The values of a bar along the bottom of the window are written over the
// map, in the colour the theme writes its texts in over the map: white on
// the Operation theme's black map, where black values would not show;
// black on the others. On the page they stand on its white margin, black.
TEST_F(Contour, ColourBarValuesShowOnTheMapOfEveryTheme) {
  mGraphicContourMap c(grid,
                       layer_of({}, {shade(0, 0, {{100, 0}, {101, 0}, {101, 1}}),
                                     shade(1, 5, {{100, 0}, {101, 0}, {101, 1}})}),
                       params(1, 0, 1, 0, 1), conv());
  layoutManager page;
  page.SetWindowRect(0, 0, 1000, 800);
  struct {
    int theme;
    bool layout;
    int view;
    unsigned int values;
  } cases[] = {
      {0, false, 0, 0xffffff}, {0, true, 0, 0xffffff}, {0, true, 1, 0}, {1, false, 0, 0},
      {1, true, 1, 0},         {2, true, 0, 0},        {2, true, 1, 0},
  };
  const int theme = mGraphicComponent::theme;
  for (const auto& k : cases) {
    mGraphicComponent::theme = k.theme;
    page.LayoutView = k.view;
    c.SetLayout(k.layout ? &page : nullptr);
    rec->items.clear();
    c.drawColorbar(2);
    const auto labels = rec->of(rec_kind::text);
    ASSERT_EQ(labels.size(), 2u);
    for (const rec_item* label : labels)
      EXPECT_EQ(rgb(label), k.values)
          << "theme " << k.theme << (k.layout ? " layout view " : " no layout ") << k.view;
  }
  mGraphicComponent::theme = theme;
}

// A cross section's contours are drawn on a white canvas of its own, on
// every theme: the values of their colour bar stay black there, with or
// without the main window's layout.
TEST_F(Contour, ColourBarValuesOfACrossSectionStayBlack) {
  CoordinateConverterTlogp section;
  mGraphicContourTlogp c(
      grid, layer_of({}, {shade(0, 0, {{0, 0}, {1, 0}, {1, 1}}), shade(1, 5, {{0, 0}, {1, 0}, {1, 1}})}),
      params(1, 0, 1, 0, 1), &section);
  layoutManager page;
  page.SetWindowRect(0, 0, 1000, 800);
  page.LayoutView = 0;
  const int theme = mGraphicComponent::theme;
  mGraphicComponent::theme = 0;
  for (layoutManager* layout : {static_cast<layoutManager*>(nullptr), &page}) {
    c.SetLayout(layout);
    rec->items.clear();
    c.drawColorbar(0);
    const auto labels = rec->of(rec_kind::text);
    ASSERT_EQ(labels.size(), 2u);
    for (const rec_item* label : labels) EXPECT_EQ(rgb(label), 0u) << (layout ? "layout" : "no layout");
  }
  mGraphicComponent::theme = theme;
}

// A raster text whose origin lies left of the window is not drawn at all:
// the first class of a bar 10 pixels from the edge keeps its value in view,
// as far right as it needs; the others stay centred on their cells' edges.
TEST_F(Contour, ColourBarLabelsStartInsideTheWindow) {
  mGraphicContourMap c(grid,
                       layer_of({}, {shade(0, 5840, {{100, 0}, {101, 0}, {101, 1}}),
                                     shade(1, 5880, {{100, 0}, {101, 0}, {101, 1}}),
                                     shade(2, -20, {{100, 0}, {101, 0}, {101, 1}})}),
                       params(1, 0, 1, 0, 1), conv());
  for (float scale : {1.0f, 2.0f}) {
    mGraphicComponent::scale = scale;
    rec->setupModelView(0, 0, scale, scale);
    rec->items.clear();
    c.drawColorbar(0);
    const auto labels = rec->of(rec_kind::text);
    ASSERT_EQ(labels.size(), 3u);
    // "5840" is 4 cells of 8 pixels: centred on x 10 it would start at -6.
    EXPECT_EQ(labels[0]->text, L"5840");
    EXPECT_NEAR(labels[0]->points[0].x, 0, 1e-3) << scale;
    EXPECT_EQ(labels[1]->text, L"5880");
    EXPECT_NEAR(labels[1]->points[0].x, 10 + 800 / 3 - 16, 1e-3) << scale;
    EXPECT_EQ(labels[2]->text, L"-20");
    EXPECT_NEAR(labels[2]->points[0].x, 10 + 2 * (800 / 3) - 12, 1e-3) << scale;
  }
}

TEST_F(Contour, ColourBarBlocksInPageViewReadAsRanges) {
  layoutManager page;
  page.LayoutView = 1;
  page.SetLegendRect(900, 100, 20, 300);
  mGraphicContourMap c(
      grid,
      layer_of({}, {shade(0, 0, {{100, 0}, {101, 0}, {101, 1}}), shade(1, 5, {{100, 0}, {101, 0}, {101, 1}}),
                    shade(2, 10, {{100, 0}, {101, 0}, {101, 1}})}),
      params(1, 0, 1, 0, 1), conv());
  c.SetLayout(&page);
  rec->items.clear();
  c.drawColorbar(4);
  std::vector<std::wstring> texts;
  std::vector<float> ys;
  for (const rec_item* it : rec->of(rec_kind::text)) texts.push_back(it->text), ys.push_back(it->points[0].y);
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"0 ~ 5", L"5 ~ 10", L"> 10"}));
  ASSERT_EQ(ys.size(), 3u);
  EXPECT_GT(ys[0], ys[1]);  // from the bottom up
  EXPECT_GT(ys[1], ys[2]);

  // Browse view through the layout: the window strip, style 0.
  page.LayoutView = 0;
  page.SetWindowRect(0, 0, 1000, 800);
  rec->items.clear();
  c.drawColorbar(4);
  const auto first = rec->of(rec_kind::geometry)[0];
  EXPECT_FLOAT_EQ(first->points[0].x, 10);
  EXPECT_FLOAT_EQ(first->points[0].y, 790);
}

// Shading from high to low paints each class below its level, so the last
// block is of the values under the lowest level; from low to high, above it.
TEST_F(Contour, ColourBarBlocksNameTheLastClassOnItsSide) {
  layoutManager page;
  page.LayoutView = 1;
  page.SetLegendRect(900, 100, 20, 300);
  struct {
    double values[3];
    std::vector<std::wstring> want;
  } cases[] = {
      {{-10, 0, 10}, {L"-10 ~ 0", L"0 ~ 10", L"> 10"}},
      {{30, 20, 10}, {L"30 ~ 20", L"20 ~ 10", L"< 10"}},
  };
  for (const auto& c : cases) {
    std::vector<tag_shade_isoline> polys;
    for (int k = 0; k < 3; ++k) polys.push_back(shade(k, c.values[k], {{100, 0}, {101, 0}, {101, 1}}));
    mGraphicContourMap bar(grid, layer_of({}, polys), params(1, 0, 1, 0, 1), conv());
    bar.SetLayout(&page);
    rec->items.clear();
    bar.drawColorbar(4);
    std::vector<std::wstring> texts;
    for (const rec_item* it : rec->of(rec_kind::text)) texts.push_back(it->text);
    EXPECT_EQ(texts, c.want) << c.values[0];
  }
}

// The strokes of an isoline cut at the clip meridian: each piece stays at
// its own edge of the map, and no piece runs along the meridian, where the
// isoline does not (a piece drawn closed would, from its last crossing back
// to its first).
void expect_no_stroke_along_the_edge(const std::vector<const rec_item*>& strokes, float west, float east) {
  for (const rec_item* it : strokes) {
    float lo = 1e9, hi = -1e9;
    for (const tag_mpoint& p : it->points) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    EXPECT_LT(hi - lo, 100) << "a stroke across the map";
    EXPECT_NE(it->primitive, 2) << "a cut line drawn as a loop";
    for (size_t k = 1; k < it->points.size(); ++k) {
      const tag_mpoint& a = it->points[k - 1];
      const tag_mpoint& b = it->points[k];
      const bool edge = (std::fabs(a.x - west) < 0.5f && std::fabs(b.x - west) < 0.5f) ||
                        (std::fabs(a.x - east) < 0.5f && std::fabs(b.x - east) < 0.5f);
      EXPECT_FALSE(edge && std::fabs(a.y - b.y) > 0.5f) << "along the edge from " << a.y << " to " << b.y;
    }
  }
}

TEST_F(Contour, ClosedLineAcrossTheClipMeridianBecomesOpenPiecesWithLabels) {
  // Centre 110E: the clip meridian is 70W (290E).
  mGraphicContourMap c(
      grid, layer_of({line(3, true, {{280, 0}, {300, 0}, {300, 10}, {280, 10}, {280, 0}}, {{285, 5}})}),
      params(1, 0, 1, 0, 0), conv());
  const auto drawn = c.drawn_lines();
  ASSERT_EQ(drawn.size(), 2u);
  for (const tag_isoline& l : drawn) {
    EXPECT_FALSE(l.closed);
    EXPECT_EQ(l.labels.size(), 1u);
    EXPECT_TRUE(l.points.front().flag);
    EXPECT_TRUE(l.points.back().flag);
  }
  c.Draw();
  float west, east, y;
  ASSERT_EQ(project_world2image(hMP, &west, &y, 1, -70.0f, 0.0f), 0);
  ASSERT_EQ(project_world2image(hMP, &east, &y, 1, 289.99999f, 0.0f), 0);
  ASSERT_GT(east - west, 700);
  expect_no_stroke_along_the_edge(strokes(), west, east);
}

// A line that wanders back and forth across the clip meridian (a noisy
// field's isoline near it): a piece for each stretch between two crossings,
// none joined to another along the meridian.
TEST_F(Contour, LineCrossingTheMeridianManyTimesIsCutAtEveryCrossing) {
  std::vector<std::pair<double, double>> zigzag;
  for (int k = 0; k <= 20; ++k) zigzag.push_back({k % 2 ? 291.0 : 289.0, -40.0 + 4 * k});
  tag_isoline l;
  l.value = 8;
  for (auto [x, y] : zigzag) l.points.push_back({x, y, false});
  l.npoints = int64_t(l.points.size());
  mGraphicContourMap c(grid, layer_of({l}), params(1, 0, 1, 0, 0), conv());
  EXPECT_EQ(c.drawn_lines().size(), 21u) << "20 crossings";
  c.Draw();
  float west, east, y;
  ASSERT_EQ(project_world2image(hMP, &west, &y, 1, -70.0f, 0.0f), 0);
  ASSERT_EQ(project_world2image(hMP, &east, &y, 1, 289.99999f, 0.0f), 0);
  expect_no_stroke_along_the_edge(strokes(), west, east);
}

TEST_F(Contour, ShadedPolygonAcrossTheClipMeridianIsSplitThere) {
  mGraphicContourMap c(grid,
                       layer_of({}, {shade(0, 1, {{280, 0}, {300, 0}, {300, 10}, {280, 10}}),
                                     shade(1, 2, {{100, 0}, {120, 0}, {120, 10}})}),
                       params(1, 0, 1, 0, 1, false, false), conv());
  ASSERT_EQ(c.shade_pieces().size(), 3u);  // two pieces of the first polygon, one of the second
  c.Draw();
  const auto filled = rec->of(rec_kind::polygon);
  ASSERT_EQ(filled.size(), 3u);
  std::vector<std::pair<float, float>> spans;
  for (const rec_item* it : filled) {
    float lo = 1e9, hi = -1e9;
    for (const tag_mpoint& p : it->points) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    spans.push_back({lo, hi});
    EXPECT_LT(hi - lo, 50) << "a band across the map";
  }
  // The two pieces lie at the two edges of the map (about 100 and 900).
  EXPECT_NEAR(std::min(spans[0].first, spans[1].first), 100, 2);
  EXPECT_NEAR(std::max(spans[0].second, spans[1].second), 900, 2);
  // Both pieces keep the class and count as one polygon for the legend.
  EXPECT_EQ(c.legend()[0].value, 1);
  EXPECT_EQ(c.legend()[2].index, -1);
}

// A chart file's closed contour with a point of no place on the earth (a
// number out of range, infinity, not a number) is left out of the shading;
// the other polygons are shaded. It once made the polygon clipper throw, or
// had a band edge of 10^13 degrees divided degree by degree.
TEST_F(Contour, ShadedPolygonWithAPointOffTheEarthIsLeftOut) {
  const double bad[] = {1e300, -1e300, HUGE_VAL, -HUGE_VAL, NAN, 1e11, 1e13};
  for (const tvtest::MapView* view : {&tvtest::world_view, &tvtest::lambert_view}) {
    for (const double b : bad) {
      for (const bool in_x : {true, false}) {
        SCOPED_TRACE(testing::Message() << (view == &tvtest::world_view ? "world " : "lambert ") << b
                                        << (in_x ? " as x" : " as y"));
        open_view(*view);
        const double x = in_x ? b : 110, y = in_x ? 30 : b;
        mGraphicContourMap c(grid,
                             layer_of({}, {shade(0, 1, {{100, 20}, {120, 20}, {x, y}}),
                                           shade(1, 2, {{100, 30}, {120, 30}, {120, 40}})}),
                             params(1, 0, 1, 0, 1, false, false), conv());
        std::vector<mGraphicContour::shade_piece> pieces;
        ASSERT_NO_THROW(pieces = c.shade_pieces());
        size_t drawn = 0;
        for (const auto& p : pieces) {
          if (p.points.empty()) continue;
          EXPECT_EQ(p.source, 1) << "only the polygon on the earth is shaded";
          ++drawn;
        }
        EXPECT_EQ(drawn, 1u);
        ASSERT_NO_THROW(c.Draw());
      }
    }
  }
}

TEST_F(Contour, ProjectionChangeReclipsAtTheNewMeridian) {
  mGraphicContourMap c(grid, layer_of({line(3, false, {{-80, 0}, {-60, 0}})}), params(1, 0, 1, 0, 0), conv());
  EXPECT_EQ(c.drawn_lines().size(), 2u);
  proj_param.ProjectionCenterLon = 0;  // clip meridian 180
  c.OnProjChange();
  ASSERT_EQ(c.drawn_line_count(), 1u);
  EXPECT_EQ(c.cut_line_count(), 0u) << "drawn as it is, not copied";
  EXPECT_NE(c.line_strokes(false), 0u);
  EXPECT_EQ(rec->live_strokes(), 1u);
  EXPECT_EQ(rec->live_lists(), 0u);
}

// A line of a global grid that only touches the meridian opposite the centre
// is drawn from its own points, also when it repeats a point (the tracer's
// lines do, and the cut piece leaves the repeat out); one that crosses it is
// cut into pieces.
TEST_F(Contour, LinesThatOnlyTouchTheCutMeridianAreNotCopied) {
  proj_param.ProjectionCenterLon = 180;  // clip meridian 0
  mGraphicContourMap c(grid,
                       layer_of({line(3, false, {{0, 10}, {10, 10}, {10, 10}, {20, 12}}),
                                 line(4, false, {{359.75, 20}, {270, 21}, {270, 21}, {180, 21}, {90, 22}, {0, 22}}),
                                 line(5, false, {{10, 30}, {350, 30}})}),
                       params(1, 0, 1, 0, 0), conv());
  ASSERT_EQ(c.drawn_line_count(), 4u);
  EXPECT_EQ(c.cut_line_count(), 2u) << "only the line that crosses 0 is cut, in two";
  const std::vector<tag_isoline> drawn = c.drawn_lines();
  EXPECT_EQ(drawn[0].points.size(), 4u);
  EXPECT_EQ(drawn[1].points.size(), 6u);
}

TEST(CoordinateConverterTlogp, TableLookupHeldToItsEnds) {
  // y table {1000, 850, 700}: 0.5 -> 925, 0 -> 1000, 2 and 2.7 -> 700, -1 -> 1000.
  const std::vector<float> t = {1000, 850, 700};
  struct {
    float v, expect;
  } rows[] = {{0.5f, 925}, {0, 1000}, {2, 700}, {2.7f, 700}, {-1, 1000}, {1.25f, 812.5f}};
  for (auto r : rows) EXPECT_FLOAT_EQ(CoordinateConverterTlogp::lookup(t, r.v), r.expect) << r.v;
  EXPECT_FLOAT_EQ(CoordinateConverterTlogp::lookup({}, 3.5f), 3.5f);

  CoordinateConverterTlogp c;
  c.xorigin = 10, c.refpressure = 1000, c.xscale = 2, c.yscale = -100, c.xoffset = 50, c.yoffset = 400;
  c.ytable = t;
  float ox = 0, oy = 0;
  ASSERT_EQ(c.convert(15, 1, &ox, &oy), 0);
  EXPECT_FLOAT_EQ(ox, 60);
  EXPECT_NEAR(oy, 400 - 100 * std::log(0.85), 1e-3);
  // A pressure of 0 has no logarithm: refused, outputs untouched.
  c.ytable = {0, 0};
  EXPECT_NE(c.convert(15, 1, &ox, &oy), 0);
  EXPECT_FLOAT_EQ(ox, 60);
}

TEST_F(Contour, MapConverterReportsPointsItCannotProject) {
  ReleaseMP(hMP);
  hMP = GetMP(PROJ_ORTHOGRAPHIC, 500, 400, 110.0f, 0.0f, 0.02f);
  ASSERT_GE(hMP, 0);
  CoordinateConverterMap c(hMP);
  float x = -1, y = -1;
  EXPECT_EQ(c.convert(110, 0, &x, &y), 0);
  EXPECT_NEAR(x, 500, 0.5);
  x = y = -1;
  EXPECT_NE(c.convert(-70, 0, &x, &y), 0);  // the far side of the globe
  EXPECT_EQ(x, -1);
  // A line half on the far side is drawn only where it can be projected.
  mGraphicContourMap contour(grid, layer_of({line(1, false, {{100, 0}, {110, 0}, {-70, 0}, {-60, 0}})}),
                             params(1, 0, 1, 0, 0), &c);
  contour.Draw();
  ASSERT_EQ(strokes().size(), 1u);
  EXPECT_EQ(strokes()[0]->points.size(), 2u);
}

// A closed line partly on the far side of the globe is drawn along every
// segment between two points that can be projected, the one from its last
// point round to its first and on to its second included, as one strip.
TEST_F(Contour, ClosedLinePartlyOnTheFarSideKeepsEveryVisibleSegment) {
  ReleaseMP(hMP);
  hMP = GetMP(PROJ_ORTHOGRAPHIC, 500, 400, 110.0f, 0.0f, 0.02f);
  ASSERT_GE(hMP, 0);
  CoordinateConverterMap c(hMP);
  struct Row {
    const char* name;
    std::initializer_list<std::pair<double, double>> ring;
    std::pair<double, double> from, to;  // the visible run's ends
  } rows[] = {
      {"first point on the near side", {{140, 0}, {150, 5}, {140, 10}, {250, 10}, {250, 0}}, {140, 0}, {140, 10}},
      {"last point on the near side", {{150, 5}, {140, 10}, {250, 10}, {250, 0}, {140, 0}}, {140, 0}, {140, 10}},
      {"first point on the far side", {{250, 10}, {250, 0}, {140, 0}, {150, 5}, {140, 10}}, {140, 0}, {140, 10}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    rec->items.clear();
    mGraphicContourMap contour(grid, layer_of({line(1, true, r.ring)}), params(1, 0, 1, 0, 0), &c);
    contour.Draw();
    float fx, fy, tx, ty;
    ASSERT_EQ(project_world2image(hMP, &fx, &fy, 1, float(r.from.first), float(r.from.second)), 0);
    ASSERT_EQ(project_world2image(hMP, &tx, &ty, 1, float(r.to.first), float(r.to.second)), 0);
    ASSERT_EQ(strokes().size(), 1u);
    const std::vector<tag_mpoint>& p = strokes()[0]->points;
    ASSERT_EQ(p.size(), 3u);
    EXPECT_NEAR(p.front().x, fx, 0.01);
    EXPECT_NEAR(p.front().y, fy, 0.01);
    EXPECT_NEAR(p.back().x, tx, 0.01);
    EXPECT_NEAR(p.back().y, ty, 0.01);
  }
}

// Grid values are drawn at every grid point the view shows: on the
// orthographic world view, whose window corners lie off the globe (none was
// drawn), west of 0 for a grid from 0 to 350 degrees on maps reaching past
// it (those were left out), and up to a pole inside the view; thinned as
// the view's scale asks, also when the middle of the view's box lies on the
// far side of the globe.
TEST_F(Contour, GridValuesAreDrawnWhereverTheViewShowsTheirPoints) {
  const int nx = 36, ny = 17;  // 0E to 350E, 80S to 80N, every 10 degrees
  auto* v = static_cast<double*>(std::malloc(sizeof(double) * nx * ny));
  for (int k = 0; k < nx * ny; ++k) v[k] = 5000 + k;
  tavrix_data4 g;
  g.nx = nx, g.ny = ny, g.dlon = 10, g.dlat = 10, g.lon1 = 0, g.lon2 = 350, g.lat1 = -80, g.lat2 = 80;
  g.set_gridPtr(v);
  struct tagCase {
    const char* name;
    tvtest::MapView view;
    bool world;  // about 22 pixels between the grid's points, which thinning spaces out
  };
  const tagCase cases[] = {
      {"orthographic world", {{PROJ_ORTHOGRAPHIC, 10.0f, 35.0f, 150}, 500, 400, 0.02f, 1000, 800}, true},
      {"orthographic world about 180",
       {{PROJ_ORTHOGRAPHIC, 180.0f, 20.0f, 150}, 500, 400, 0.02f, 1000, 800},
       true},
      {"equidistant world about 110E", tvtest::world_view, true},
      {"lambert about 0", {{PROJ_LAMBERT, 0.0f, 45.0f, 150}, 400, 300, 0.1f, 800, 600}, false},
      {"north polar", {{PROJ_POLAR_NORTH, 110.0f, 90.0f, 150}, 400, 300, 0.03f, 800, 600}, false},
  };
  for (const tagCase& t : cases) {
    SCOPED_TRACE(t.name);
    TearDown();
    open_view(t.view);
    rec->items.clear();
    tagGraphicContourParam p = params(1, 0, 0, 0, 0, true, false);
    mGraphicContourMap c(g, layer_of({}), p, conv());
    c.Draw();
    // The grid points inside the viewport, and the values drawn there.
    auto inside = [&](float x, float y) {
      return x >= 2 && x <= t.view.width - 2 && y >= 2 && y <= t.view.height - 2;
    };
    std::size_t shown = 0, drawn = 0;
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        float x = 0, y = 0;
        if (project_world2image(hMP, &x, &y, 1, float(10 * i), float(-80 + 10 * j)) == 0 && inside(x, y))
          ++shown;
      }
    for (const rec_item* it : rec->of(rec_kind::text))
      if (inside(it->points[0].x, it->points[0].y)) ++drawn;
    EXPECT_GT(shown, 20u);
    EXPECT_EQ(drawn, shown);
    if (!t.world) continue;
    // Thinned to about one value per 90 pixels, measured where the view
    // shows the map.
    mGraphicComponent::apply_dynamic_content = true;
    rec->items.clear();
    c.Draw();
    EXPECT_LT(rec->count(rec_kind::text), shown / 4 + 10);
    EXPECT_GT(rec->count(rec_kind::text), 0u);
    mGraphicComponent::apply_dynamic_content = false;
  }
}

TEST_F(Contour, GridValuesCloserThanAPixelAreThinnedToo) {
  // Fine grids over 100E to 120E, 30N to 40N on the Lambert map about 110E,
  // 36N at 0.1 pixels a kilometre: neighbouring points lie less than a
  // pixel apart, and the grid spans about 180 by 110 pixels, so about one
  // value per 90 pixels is a handful.
  for (double step : {0.05, 0.02}) {
    SCOPED_TRACE(step);
    const int nx = static_cast<int>(20 / step) + 1, ny = static_cast<int>(10 / step) + 1;
    auto* v = static_cast<double*>(std::malloc(sizeof(double) * nx * ny));
    for (int k = 0; k < nx * ny; ++k) v[k] = 5000 + k % 100;
    tavrix_data4 g;
    g.nx = nx, g.ny = ny, g.dlon = g.dlat = step, g.lon1 = 100, g.lon2 = 120, g.lat1 = 30, g.lat2 = 40;
    g.set_gridPtr(v);
    TearDown();
    open_view(tvtest::lambert_view);
    mGraphicComponent::apply_dynamic_content = true;
    rec->items.clear();
    mGraphicContourMap c(g, layer_of({}), params(1, 0, 0, 0, 0, true, false), conv());
    c.Draw();
    const std::size_t drawn = rec->count(rec_kind::text);
    EXPECT_GT(drawn, 0u);
    EXPECT_LT(drawn, 20u);
    mGraphicComponent::apply_dynamic_content = false;
  }
}

TEST(ContourParam, TextFormRoundTripsAndFlagsAreTrueOnlyForOne) {
  tagGraphicContourParam p = params(-1, 4278255360u, 3, 2, 5, true, false);
  std::ostringstream out;
  out << p;
  EXPECT_EQ(out.str(), "-1 4278255360 3 2 5 1 0");
  tagGraphicContourParam q;
  std::istringstream in(out.str());
  ASSERT_TRUE(in >> q);
  EXPECT_EQ(q.color_index, -1);
  EXPECT_EQ(q.color, 4278255360u);
  EXPECT_EQ(q.shade, 5);
  EXPECT_TRUE(q.grid_value);
  EXPECT_FALSE(q.color_bar);
  std::istringstream two("1 0 1 0 0 2 1");
  ASSERT_TRUE(two >> q);
  EXPECT_FALSE(q.grid_value);  // 2 is not 1
  std::istringstream bad("1 0 x");
  tagGraphicContourParam r = p;
  EXPECT_FALSE(bad >> r);
  EXPECT_EQ(r.line_width, 3);  // unchanged
}

}  // namespace

namespace {

TEST_F(Contour, PreprojectedGridIndicesBecomeKilometresAndAreDrawnOnTheMap) {
  // A polar stereographic grid: origin 100E 50N, steps of 100 km.
  const int source = GetMP(PROJ_POLAR_NORTH, 0, 0, 110.0f, 60.0f, 1.0f);
  ASSERT_GE(source, 0);
  {
    CoordinateConverterPreproject conv(PROJ_POLAR_NORTH, hMP, source);
    tavrix_data4 g;
    g.lon1 = 100, g.lat1 = 50, g.dlon = 100000, g.dlat = 100000;
    mGraphicContourPreproject c(g, layer_of({line(2, false, {{0, 0}, {3, 0}}, {{0, 0}})}),
                                params(1, 0, 1, 0, 0), &conv);
    float x0, y0;
    ASSERT_EQ(project_world2image(source, &x0, &y0, 0, 100, 50), 0);
    const tag_isoline drawn = c.drawn_lines().at(0);
    EXPECT_NEAR(drawn.points.front().x, x0, 1e-2);
    EXPECT_NEAR(drawn.points.back().x, x0 + 300, 1e-2);
    EXPECT_NEAR(drawn.points.back().y, y0, 1e-2);
    c.Draw();
    const auto s = strokes();
    ASSERT_EQ(s.size(), 1u);
    float mx, my;
    ASSERT_EQ(project_world2image(hMP, &mx, &my, 1, 100, 50), 0);
    EXPECT_NEAR(s[0]->points.front().x, mx, 0.05);
    EXPECT_NEAR(s[0]->points.front().y, my, 0.05);
    // The label follows its line.
    ASSERT_EQ(rec->count(rec_kind::text), 1u);
    EXPECT_NEAR(rec->of(rec_kind::text)[0]->points[0].x, mx, 0.05);
  }
  ReleaseMP(source);
}

// A polar stereographic grid's shaded polygons cover their own area, in
// kilometres of the grid, on maps centred on either side of 180: one across
// 180 degrees was filled round the rest of the globe, and one round the pole
// was not filled at all, both read in the longitudes the projection gives
// back (-180 to 180) as if their points ran the long way between them. One
// with a point at the pole keeps to its side, and a band's long straight
// edge stays straight in the grid's plane (it was bowed along a parallel).
TEST_F(Contour, PreprojectedPolygonsAcross180AndRoundThePoleCoverTheirArea) {
  const int source = GetMP(PROJ_POLAR_NORTH, 0, 0, 110.0f, 60.0f, 1.0f);
  ASSERT_GE(source, 0);
  // A square of side `side` km about (cx, cy) km, a point every 20 km.
  auto square = [](double cx, double cy, double side) {
    tag_shade_isoline s;
    s.color = 0, s.value = 1;
    const int n = static_cast<int>(side / 20);
    const double h = side / 2;
    for (int k = 0; k < n; ++k) s.points.push_back({cx - h + 20 * k, cy - h, false});
    for (int k = 0; k < n; ++k) s.points.push_back({cx + h, cy - h + 20 * k, false});
    for (int k = 0; k < n; ++k) s.points.push_back({cx + h - 20 * k, cy + h, false});
    for (int k = 0; k < n; ++k) s.points.push_back({cx - h, cy + h - 20 * k, false});
    s.npoints = int64_t(s.points.size());
    return s;
  };
  // A strip of a band, `width` km by `height` km about (cx, cy): its long
  // edges are straight lines of the grid's plane given by their ends only.
  auto strip = [](double cx, double cy, double width, double height) {
    tag_shade_isoline s;
    s.color = 0, s.value = 1;
    const double w = width / 2, h = height / 2;
    for (auto [x, y] : {std::pair{cx - w, cy - h}, {cx + w, cy - h}, {cx + w, cy + h}, {cx - w, cy + h}})
      s.points.push_back({x, y, false});
    s.npoints = int64_t(s.points.size());
    return s;
  };
  float ax = 0, ay = 0, bx = 0, by = 0, px = 0, py = 0;
  ASSERT_EQ(project_world2image(source, &ax, &ay, 0, 180, 50), 0);
  ASSERT_EQ(project_world2image(source, &bx, &by, 0, 110, 50), 0);
  ASSERT_EQ(project_world2image(source, &px, &py, 0, 0, 90), 0);
  struct tagCase {
    const char* name;
    tag_shade_isoline polygon;
    double area;  // square kilometres
  };
  const tagCase cases[] = {
      {"across 180", square(ax, ay, 400), 400.0 * 400},
      {"round the pole", square(px, py, 2000), 2000.0 * 2000},
      {"about 110E", square(bx, by, 400), 400.0 * 400},
      // A band's edge along a grid row through the pole, a point at the pole.
      {"with the pole on its edge", square(px, py + 500, 1000), 1000.0 * 1000},
      {"with the pole on its other edge", square(px, py - 500, 1000), 1000.0 * 1000},
      {"with the pole at its corner", square(px + 500, py + 500, 1000), 1000.0 * 1000},
      {"a band's strip of four corners", strip(bx, by, 3000, 150), 3000.0 * 150},
  };
  for (const float lon0 : {110.0f, 180.0f, -170.0f, 0.0f}) {
    tavrixproj_param view = tvtest::world_view.param;
    view.ProjectionCenterLon = lon0;
    TearDown();
    open_view({view, 500, 400, 0.02f, 1000, 800});
    CoordinateConverterPreproject conv(PROJ_POLAR_NORTH, hMP, source);
    tavrix_data4 g;  // the grid's origin at the pole, 1 km a step: indices are kilometres
    g.lon1 = 0, g.lat1 = 90, g.dlon = 1000, g.dlat = 1000;
    for (const tagCase& t : cases) {
      SCOPED_TRACE(testing::Message() << t.name << ", centre " << lon0);
      mGraphicContourPreproject c(g, layer_of({}, {t.polygon}), params(1, 0, 1, 0, 1, false, false), &conv);
      double xlo = 1e9, xhi = -1e9, ylo = 1e9, yhi = -1e9;  // the polygon's box, km
      for (const tag_isoline_node& n : t.polygon.points) {
        xlo = std::min(xlo, n.x), xhi = std::max(xhi, n.x);
        ylo = std::min(ylo, n.y), yhi = std::max(yhi, n.y);
      }
      double area = 0, outside = 0;
      for (const mGraphicContour::shade_piece& p : c.shade_pieces()) {
        double a = 0;
        for (std::size_t i = 0; i < p.points.size(); ++i) {
          const tag_mpoint& u = p.points[i];
          const tag_mpoint& v = p.points[(i + 1) % p.points.size()];
          a += double(u.x) * v.y - double(v.x) * u.y;
          outside = std::max({outside, xlo - u.x, u.x - xhi, ylo - u.y, u.y - yhi});
        }
        area += std::fabs(a) / 2;
      }
      EXPECT_NEAR(area, t.area, t.area * 0.01);
      EXPECT_LT(outside, 1.0) << "km beyond the polygon's box";
    }
  }
  ReleaseMP(source);
}

// A polar stereographic grid's isoline across the meridian opposite the
// map's centre is cut there into pieces drawn at the map's two edges: the
// ends of the pieces, brought back through kilometres of the grid, fell on
// the far side of the meridian, and a piece was drawn across the whole map.
TEST_F(Contour, PreprojectedLineAcrossTheCutMeridianIsDrawnAtTheMapsEdges) {
  const int source = GetMP(PROJ_POLAR_NORTH, 0, 0, 110.0f, 60.0f, 1.0f);
  ASSERT_GE(source, 0);
  float ax = 0, ay = 0, bx = 0, by = 0;
  ASSERT_EQ(project_world2image(source, &ax, &ay, 0, 170, 50), 0);
  ASSERT_EQ(project_world2image(source, &bx, &by, 0, -170, 50), 0);
  tag_isoline l;  // 170E to 170W at about 50N, a point every 10 km or so
  l.value = 1;
  for (int k = 0; k <= 150; ++k)
    l.points.push_back({ax + (bx - ax) * k / 150.0, ay + (by - ay) * k / 150.0, false});
  l.npoints = int64_t(l.points.size());
  for (const int type : {PROJ_MERCATOR, PROJ_EQUIDISTANT}) {
    for (const float lon0 : {0.0f, 180.0f, 110.0f}) {
      SCOPED_TRACE(testing::Message() << "projection " << type << ", centre " << lon0);
      tavrixproj_param view = tvtest::world_view.param;
      view.ProjectionType = type;
      view.ProjectionCenterLon = lon0;
      TearDown();
      open_view({view, 500, 400, 0.02f, 1000, 800});
      rec->items.clear();
      CoordinateConverterPreproject conv(PROJ_POLAR_NORTH, hMP, source);
      tavrix_data4 g;  // the grid's origin at the pole, 1 km a step: indices are kilometres
      g.lon1 = 0, g.lat1 = 90, g.dlon = 1000, g.dlat = 1000;
      mGraphicContourPreproject c(g, layer_of({l}), params(1, 0, 1, 0, 0), &conv);
      c.Draw();
      const auto s = strokes();
      ASSERT_EQ(s.size(), lon0 == 0.0f ? 2u : 1u);
      for (const rec_item* it : s) {
        float lo = 1e9f, hi = -1e9f;
        for (const tag_mpoint& p : it->points) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
        EXPECT_LT(hi - lo, 50) << "20 degrees are about 45 pixels";
      }
    }
  }
  ReleaseMP(source);
}

// A polar stereographic grid's values on the orthographic globe about 180,
// whose whole face the view shows: thinned as the view's scale asks (every
// value was drawn, the step measured on the far side of the globe).
TEST_F(Contour, PreprojectedGridValuesOnTheWholeGlobeAreThinned) {
  TearDown();
  open_view({{PROJ_ORTHOGRAPHIC, 180.0f, 60.0f, 150}, 500, 400, 0.02f, 1000, 800});
  const int source = GetMP(PROJ_POLAR_NORTH, 0, 0, 180.0f, 60.0f, 1.0f);
  ASSERT_GE(source, 0);
  {
    const int nx = 41, ny = 41;  // 200 km apart (about 4 pixels), round the pole
    auto* v = static_cast<double*>(std::malloc(sizeof(double) * nx * ny));
    for (int k = 0; k < nx * ny; ++k) v[k] = k;
    CoordinateConverterPreproject conv(PROJ_POLAR_NORTH, hMP, source);
    tavrix_data4 g;
    g.nx = nx, g.ny = ny, g.dlon = 200000, g.dlat = 200000;
    float x0 = 0, y0 = 0;
    ASSERT_EQ(project_image2world(source, &x0, &y0, 0, -4000, -4000), 0);
    g.lon1 = x0, g.lat1 = y0;
    g.set_gridPtr(v);
    mGraphicComponent::apply_dynamic_content = true;
    mGraphicContourPreproject c(g, layer_of({}), params(1, 0, 0, 0, 0, true, false), &conv);
    c.Draw();
    mGraphicComponent::apply_dynamic_content = false;
    EXPECT_GT(rec->count(rec_kind::text), 0u);
    EXPECT_LT(rec->count(rec_kind::text), std::size_t(nx * ny / 10));
  }
  ReleaseMP(source);
}

}  // namespace
