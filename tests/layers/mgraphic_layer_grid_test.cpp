// The contour-bearing layer base and the grid layer, contouring type-4
// fixtures and drawing through the recording toolkit.
#include "layers/mgraphic_layer_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>

#include "data/diamond_grid.h"
#include "data/mcolor.h"
#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_layer_preprojected_grid.h"
#include "render/map_projection.h"
#include "tests/support/render/projected_view.h"
#include "tests/support/render/recording_toolkit.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::rec_item;
using tvtest::rec_kind;

using tvtest::rgb;

isoline_analysis_param unset() {
  isoline_analysis_param ia{};
  ia.is_set = false;
  ia.use_triplet = true;
  ia.shade = false;
  return ia;
}

obj_analysis_param oa_defaults() {
  obj_analysis_param oa{};
  oa.algorithm = 3;
  return oa;
}

tavrix_data4 read_fixture(const char* name) {
  tavrix_data4 g;
  EXPECT_EQ(read_datatype4(tvtest::fixture(std::string("grid_layer/") + name).c_str(), g), 0);
  return g;
}

// A grid with contour levels 0 to 40 by 10 and values 0 to 40.
tavrix_data4 ramp() {
  tavrix_data4 g;
  std::strcpy(g.desc, "ramp");
  g.nx = 5, g.ny = 5, g.lon1 = 100, g.lon2 = 104, g.lat1 = 30, g.lat2 = 34, g.dlon = 1, g.dlat = 1;
  g.interval = 10, g.start = 0, g.end = 40;
  double* v = static_cast<double*>(std::malloc(25 * sizeof(double)));
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 5; ++i) v[j * 5 + i] = 10.0 * i;
  g.set_gridPtr(v);
  return g;
}

class GridLayer : public tvtest::ProjectedViewTest {
 protected:
  void SetUp() override {
    open_view(tvtest::world_view);
    mGraphicLayerContour::_contour_color_index = 0;
    mGraphicLayerContour::_contour_color_in_use = 0;
  }
};

TEST_F(GridLayer, FixtureIsContouredAndDrawnOverTheMap) {
  const tavrix_data4 record = read_fixture("bump.txt");
  mGraphicLayerGrid layer(tvtest::fixture("grid_layer/bump.txt"), record);
  EXPECT_EQ(layer.name(), "temperature_bump");
  EXPECT_EQ(layer.id, 0u);
  EXPECT_EQ(record.grid->useCount, 2);  // shared, not copied
  ASSERT_TRUE(layer.ComputeIsoline(1, oa_defaults(), unset()));
  ASSERT_EQ(layer.contour_count, 1);
  const mContourData& e = layer.contours[0];
  EXPECT_EQ(e.element, 1);
  EXPECT_EQ(e.kind, CONVERTER_MAP);
  EXPECT_EQ(e.param.color_index, 0);
  EXPECT_EQ(e.param.line_width, 2);
  EXPECT_TRUE(e.param.color_bar);
  EXPECT_EQ(e.param.shade, 0);
  // The unset settings come back as the record's own.
  EXPECT_TRUE(e.ia.is_set);
  EXPECT_EQ(e.ia.lon_start, 100);
  EXPECT_EQ(e.ia.lon_end, 120);
  EXPECT_EQ(e.ia.lat_start, 20);
  EXPECT_EQ(e.ia.lat_end, 36);
  EXPECT_EQ(e.ia.lon_interval, 1);
  EXPECT_EQ(e.ia.value_start, -20);
  EXPECT_EQ(e.ia.value_interval, 10);
  EXPECT_EQ(e.ia.value_end, 40);

  layer.Draw();
  const auto s = strokes();
  ASSERT_FALSE(s.empty());
  // Negative levels dotted, the others solid; everything inside the grid's
  // box projected (100E-120E is x 478-522, 20N-36N y 320-356 here).
  bool dotted = false, solid = false;
  for (const rec_item* it : s) {
    (it->stipple_pattern == 0x00FF ? dotted : solid) = true;
    EXPECT_FLOAT_EQ(it->line_width, 2);
    for (const tag_mpoint& p : it->points) {
      EXPECT_GE(p.x, 477);
      EXPECT_LE(p.x, 523);
      EXPECT_GE(p.y, 319);
      EXPECT_LE(p.y, 357);
    }
  }
  EXPECT_TRUE(dotted);
  EXPECT_TRUE(solid);
  EXPECT_FALSE(rec->of(rec_kind::text).empty());  // labels
  // Index 0 has no table colour: white on the dark theme.
  EXPECT_EQ(rgb(*s[0]), 0xffffffu);
}

TEST_F(GridLayer, ShadedGlobalGridIsSplitAtTheClipMeridian) {
  proj_param.ProjectionCenterLon = 0;  // the band at 180 lies on the clip meridian
  ReleaseMP(hMP);
  hMP = GetMP(PROJ_EQUIDISTANT, 500, 400, 0.0f, 0.0f, 0.02f);
  mGraphicLayerGrid layer("band.txt", read_fixture("band_global.txt"));
  isoline_analysis_param ia = unset();
  ia.shade = true;
  ASSERT_TRUE(layer.ComputeIsoline(1, oa_defaults(), ia));
  EXPECT_EQ(layer.contours[0].param.shade, 1);
  layer.Draw();
  // The bands come as triangles filled from the grid's cells.
  size_t triangles = 0;
  for (const rec_item* it : rec->of(rec_kind::geometry)) {
    if (it->primitive != 4) continue;
    for (size_t k = 0; k + 2 < it->points.size(); k += 3, ++triangles) {
      float lo = 1e9, hi = -1e9;
      for (size_t v = k; v < k + 3; ++v) lo = std::min(lo, it->points[v].x), hi = std::max(hi, it->points[v].x);
      EXPECT_LT(hi - lo, 400) << "a band across the whole map";
    }
  }
  EXPECT_GT(triangles, 0u);
  EXPECT_TRUE(rec->of(rec_kind::polygon).empty());
  // The colour bar of the shading is drawn in both passes.
  const std::size_t cells = rec->count(rec_kind::geometry);
  rec->items.clear();
  layer.DrawAlwaysOn();
  EXPECT_TRUE(rec->of(rec_kind::polygon).empty());
  EXPECT_GT(rec->count(rec_kind::geometry), 0u);
  EXPECT_LE(rec->count(rec_kind::geometry), cells);
}

TEST_F(GridLayer, LevelsOutsideTheGridsRangeTakeTheGridsOwn) {
  struct row {
    const char* name;
    double start, interval, end;
    double expect_start, expect_end;
  } rows[] = {
      {"above the range", 500, 10, 600, 0, 40},
      {"overlapping", 30, 5, 60, 30, 60},
      {"below the range", -90, 10, -50, 0, 40},
      {"descending, overlapping", 60, -5, 30, 60, 30},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    mGraphicLayerGrid layer("", ramp());
    isoline_analysis_param ia = unset();
    ia.is_set = true;
    ia.lon_start = 100, ia.lon_end = 104, ia.lat_start = 30, ia.lat_end = 34;
    ia.lon_interval = ia.lat_interval = 1;
    ia.value_start = r.start, ia.value_interval = r.interval, ia.value_end = r.end;
    ASSERT_TRUE(layer.ComputeIsoline(1, oa_defaults(), ia));
    EXPECT_EQ(layer.get_ia_param(1)->value_start, r.expect_start);
    EXPECT_EQ(layer.get_ia_param(1)->value_end, r.expect_end);
  }
}

// A file whose own levels run downwards (a negative interval) still spans
// the same values: levels inside them are the forecaster's to keep, on a
// longitude-latitude grid and on a polar stereographic one alike.
TEST_F(GridLayer, LevelsInsideADescendingGridRangeAreKept) {
  struct row {
    const char* name;
    double start, interval, end;
    double expect_start, expect_end;
  } rows[] = {
      {"inside", 10, 5, 30, 10, 30},
      {"inside, descending", 30, -5, 10, 30, 10},
      {"above the range", 500, 10, 600, 40, 0},
  };
  tavrix_data4 g = ramp();
  g.start = 40, g.interval = -10, g.end = 0;
  tavrix_data4 polar = ramp();
  polar.start = 40, polar.interval = -10, polar.end = 0;
  polar.smooth = 20, polar.lat1 = 60, polar.lon2 = -105, polar.lat2 = 60;
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    mGraphicLayerGrid grid("", g);
    mGraphicLayerPreprojectedGrid pre("", polar);
    for (mGraphicLayerContour* layer :
         {static_cast<mGraphicLayerContour*>(&grid), static_cast<mGraphicLayerContour*>(&pre)}) {
      SCOPED_TRACE(layer == &grid ? "longitude-latitude" : "polar stereographic");
      isoline_analysis_param ia = unset();
      ia.is_set = true;
      ia.lon_start = 100, ia.lon_end = 104, ia.lat_start = 30, ia.lat_end = 34;
      if (layer == &pre) ia.lon_start = 0, ia.lon_end = 4, ia.lat_start = 0, ia.lat_end = 4;
      ia.lon_interval = ia.lat_interval = 1;
      ia.value_start = r.start, ia.value_interval = r.interval, ia.value_end = r.end;
      ASSERT_TRUE(layer->ComputeIsoline(1, oa_defaults(), ia));
      EXPECT_EQ(layer->get_ia_param(1)->value_start, r.expect_start);
      EXPECT_EQ(layer->get_ia_param(1)->value_end, r.expect_end);
    }
  }
}

TEST_F(GridLayer, ComputeForEveryElementNeedsContoursAndFailureKeepsThem) {
  mGraphicLayerGrid layer("", ramp());
  EXPECT_FALSE(layer.ComputeIsoline(-1, oa_defaults(), unset()));
  EXPECT_EQ(layer.contour_count, 0);
  ASSERT_TRUE(layer.ComputeIsoline(1, oa_defaults(), unset()));
  ASSERT_TRUE(layer.ComputeIsoline(40, oa_defaults(), unset()));
  mGraphicContour* first = layer.get_contour(1);
  ASSERT_TRUE(layer.ComputeIsoline(-1, oa_defaults(), unset()));
  EXPECT_EQ(layer.contour_count, 2);
  EXPECT_NE(layer.get_contour(1), first);  // rebuilt
  // An explicit level list that cannot be contoured fails and keeps both.
  isoline_analysis_param bad = unset();
  bad.is_set = true;
  bad.use_triplet = false;
  bad.lon_start = 100, bad.lon_end = 104, bad.lat_start = 30, bad.lat_end = 34;
  bad.lon_interval = bad.lat_interval = 1;
  mGraphicContour* kept = layer.get_contour(40);
  tvtest::StderrCapture quiet;
  EXPECT_FALSE(layer.ComputeIsoline(-1, oa_defaults(), bad));
  (void)quiet.text();
  EXPECT_EQ(layer.get_contour(40), kept);
  EXPECT_EQ(layer.contour_count, 2);
}

TEST_F(GridLayer, MaskChoosesTheDrawnElementsAndHiddenOnesAreSkipped) {
  mGraphicLayerGrid layer("", ramp());
  for (int element : {1, 3, 40}) ASSERT_TRUE(layer.ComputeIsoline(element, oa_defaults(), unset()));
  const unsigned int colour[] = {0xff110000, 0xff003300, 0xff000055};
  const int ids[] = {1, 3, 40};
  for (int i = 0; i < 3; ++i) {
    tagGraphicContourParam p = *layer.get_contour_param(ids[i]);
    p.color_index = -1;
    p.color = colour[i];
    layer.set_contour_param(ids[i], p);
  }
  auto colours = [&]() {
    std::set<unsigned int> out;
    for (const rec_item* it : strokes()) out.insert(rgb(*it));
    return out;
  };
  layer.Draw();  // mask 2: element 1 and 40, never 3
  EXPECT_EQ(colours(), (std::set<unsigned int>{0x110000, 0x000055}));
  EXPECT_EQ(layer.HideIsoline(1), 0);
  EXPECT_EQ(layer.HideIsoline(8), -1);
  rec->items.clear();
  layer.Draw();
  EXPECT_EQ(colours(), (std::set<unsigned int>{0x000055}));
  rec->items.clear();
  layer.DrawContour(0, false);  // mask 0 draws nothing, not even 40
  EXPECT_TRUE(rec->items.empty());
  // The title colour is the first shown entry's.
  EXPECT_EQ(layer.color(), 0xff003300u);
  layer.HideIsoline(3);
  layer.HideIsoline(40);
  EXPECT_EQ(layer.color(), 0u);
  EXPECT_EQ(layer.ShowIsoline(40), 2);
  // Removing an element that is not there changes nothing.
  EXPECT_EQ(layer.RemoveIsoline(7), 3);
  EXPECT_EQ(layer.RemoveIsoline(3), 2);
  EXPECT_EQ(layer.get_contour(3), nullptr);
  EXPECT_EQ(layer.get_contour_param(3), nullptr);
}

TEST_F(GridLayer, PaletteColoursAreHandedOutAndGivenBack) {
  EXPECT_EQ(mGraphicLayerContour::assign_contour_color(), 0);
  EXPECT_EQ(mGraphicLayerContour::assign_contour_color(), 1);
  mGraphicLayerContour::release_contour_color(0);
  EXPECT_EQ(mGraphicLayerContour::assign_contour_color(), 0);
  EXPECT_EQ(mGraphicLayerContour::assign_contour_color(), 2);
  mGraphicLayerContour::release_contour_color(-1);
  // With 0..15 in use every new colour is 16 or 17, in use or not.
  mGraphicLayerContour::_contour_color_in_use = 0xffff;
  mGraphicLayerContour::_contour_color_index = 0;
  std::vector<int> got;
  for (int i = 0; i < 4; ++i) got.push_back(mGraphicLayerContour::assign_contour_color());
  EXPECT_EQ(got, (std::vector<int>{16, 17, 16, 17}));
  mGraphicLayerContour::_contour_color_index = 17;
  EXPECT_EQ(mGraphicLayerContour::assign_contour_color(), 17);
  EXPECT_EQ(mGraphicLayerContour::assign_contour_color(), 16);  // 18 wraps to 0, walks to 16

  // A layer gives its colours back when deleted.
  mGraphicLayerContour::_contour_color_in_use = 0;
  mGraphicLayerContour::_contour_color_index = 0;
  {
    mGraphicLayerGrid layer("", ramp());
    ASSERT_TRUE(layer.ComputeIsoline(1, oa_defaults(), unset()));
    EXPECT_EQ(layer.contours[0].param.color_index, 0);
    EXPECT_EQ(layer.contours[0].param.color, MCOLOR_ISOLINE[0]);
  }
  EXPECT_EQ(mGraphicLayerContour::_contour_color_in_use, 0);
  EXPECT_EQ(mGraphicLayerContour::assign_contour_color(), 0);
}

TEST_F(GridLayer, ReplacingAGridRecomputesTheOldContoursWithTheOldLooks) {
  graphicsLayerManager list;
  mGraphicLayerGrid* old = new mGraphicLayerGrid("old.txt", ramp());
  ASSERT_TRUE(old->ComputeIsoline(1, oa_defaults(), unset()));  // colour 0
  mGraphicLayerContour::assign_contour_color();                 // 1 taken elsewhere
  tagGraphicContourParam look = *old->get_contour_param(1);
  look.line_width = 5;
  look.dash = 4;
  old->set_contour_param(1, look);
  isoline_analysis_param ia = *old->get_ia_param(1);
  ia.value_start = 10, ia.value_interval = 5, ia.value_end = 30;
  old->set_ia_param(1, ia);
  list.add_graphic_layer(4, old);

  mGraphicLayerGrid* next = new mGraphicLayerGrid("new.txt", ramp());
  list.replace_graphic_layer(next);
  ASSERT_EQ(list.layers[0].layer, next);
  ASSERT_EQ(next->contour_count, 1);
  const tagGraphicContourParam& p = *next->get_contour_param(1);
  EXPECT_EQ(p.color_index, 0);  // the old colour
  EXPECT_EQ(p.line_width, 5);
  EXPECT_EQ(p.dash, 4);
  EXPECT_EQ(next->get_ia_param(1)->value_interval, 5);
  EXPECT_EQ(next->get_contour(1)->get_contour_graph_param().line_width, 5);
  // The old layer's deletion gave back the index the new contour was first
  // handed (2), so 0 and 1 stay in use.
  EXPECT_EQ(mGraphicLayerContour::_contour_color_in_use, 0x3);
}

// The next grid file of a series can lie elsewhere or be spaced otherwise
// (another domain, another resolution): a contour over the whole of the old
// grid goes on over the whole of the new one; one over an area chosen within
// the old grid keeps that area.
TEST_F(GridLayer, ReplacingAGridOnAnotherAreaContoursTheWholeOfIt) {
  struct row {
    const char* name;
    double lon1, lat1, step;  // the new grid's first point and step (5 x 5 points)
    bool whole;               // the old contour was over the whole old grid
    double lon_start, lon_end, lat_start, lat_end, lon_interval;  // its area afterwards
  } rows[] = {
      {"the same grid", 100, 30, 1, true, 100, 104, 30, 34, 1},
      {"another area", 110, 40, 1, true, 110, 114, 40, 44, 1},
      {"another step", 100, 30, 2, true, 100, 108, 30, 38, 2},
      {"an area chosen by hand", 101, 31, 1, false, 101, 103, 31, 33, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    graphicsLayerManager list;
    auto* old = new mGraphicLayerGrid("old.txt", ramp());
    isoline_analysis_param ia = unset();
    if (!r.whole) {
      ia.is_set = ia.use_triplet = true;
      ia.lon_start = 101, ia.lon_end = 103, ia.lat_start = 31, ia.lat_end = 33;
      ia.lon_interval = ia.lat_interval = 1;
      ia.value_start = 0, ia.value_interval = 10, ia.value_end = 40;
    }
    ASSERT_TRUE(old->ComputeIsoline(1, oa_defaults(), ia));
    list.add_graphic_layer(4, old);
    tavrix_data4 g = ramp();
    g.lon1 = r.lon1, g.lat1 = r.lat1, g.dlon = g.dlat = r.step;
    g.lon2 = r.lon1 + 4 * r.step, g.lat2 = r.lat1 + 4 * r.step;
    auto* next = new mGraphicLayerGrid("new.txt", g);
    list.replace_graphic_layer(next);
    EXPECT_EQ(next->contour_count, 1);
    if (next->contour_count != 1) continue;
    const isoline_analysis_param& now = *next->get_ia_param(1);
    EXPECT_EQ(now.lon_start, r.lon_start);
    EXPECT_EQ(now.lon_end, r.lon_end);
    EXPECT_EQ(now.lat_start, r.lat_start);
    EXPECT_EQ(now.lat_end, r.lat_end);
    EXPECT_EQ(now.lon_interval, r.lon_interval);
    EXPECT_EQ(now.value_interval, 10) << "the levels stay";
    EXPECT_NE(next->get_contour(1), nullptr) << "the new grid is contoured";
  }
}

TEST_F(GridLayer, LayerWithoutContoursTakesOverElementOneFromItsOwnGrid) {
  mGraphicLayerGrid source("", ramp());
  mGraphicLayerGrid layer("", ramp());
  EXPECT_EQ(layer.update_graph_param(&source, 2), 0);
  ASSERT_EQ(layer.contour_count, 1);
  EXPECT_EQ(layer.contours[0].element, 1);
  EXPECT_EQ(layer.contours[0].ia.value_end, 40);  // the grid's own levels
}

TEST_F(GridLayer, ContourBlockRoundTripsWithoutBuildingContours) {
  mGraphicLayerGrid layer("", ramp());
  ASSERT_TRUE(layer.ComputeIsoline(1, oa_defaults(), unset()));
  isoline_analysis_param ia = unset();
  ia.is_set = true;
  ia.use_triplet = false;
  ia.values = {5, 15, 25};
  ia.lon_start = 100, ia.lon_end = 104, ia.lat_start = 30, ia.lat_end = 34;
  ia.lon_interval = ia.lat_interval = 1;
  ASSERT_TRUE(layer.ComputeIsoline(40, oa_defaults(), ia));
  layer.HideIsoline(40);
  std::ostringstream out;
  out << layer;
  EXPECT_EQ(out.str().rfind("ContourCount 2\n", 0), 0u);

  mGraphicLayerGrid back("", ramp());
  std::istringstream in(out.str());
  ASSERT_TRUE(back.read_contour_block(in));
  ASSERT_EQ(back.contours.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back.contours[i].element, layer.contours[i].element);
    EXPECT_EQ(back.contours[i].kind, layer.contours[i].kind);
    EXPECT_EQ(back.contours[i].shown, layer.contours[i].shown);
    EXPECT_EQ(back.contours[i].contour, nullptr);
    EXPECT_EQ(back.contours[i].param.color_index, layer.contours[i].param.color_index);
    EXPECT_EQ(back.contours[i].ia.values, layer.contours[i].ia.values);
  }
  EXPECT_TRUE(back.contours[0].ia.values.empty());  // nothing carried from one entry to the next
  // Rebuilding from itself makes the contours.
  back.update_graph_param(&back, 2);
  EXPECT_NE(back.get_contour(1), nullptr);
  EXPECT_NE(back.get_contour(40), nullptr);

  // A cut block reads nothing.
  mGraphicLayerGrid cut("", ramp());
  std::istringstream part(out.str().substr(0, out.str().size() / 2));
  EXPECT_FALSE(cut.read_contour_block(part));
  EXPECT_TRUE(cut.contours.empty());
}

}  // namespace

namespace {

// The text form of an explicit level list leaves out the interval, whose sign
// chooses the shading direction; a list shaded from low to high when it was
// written is shaded the same way when read back.
TEST(ContourBlock, AnExplicitLevelListReadBackKeepsItsLowToHighShading) {
  mGraphicLayerContour layer;
  mContourData e;
  e.element = 1;
  e.ia.is_set = true;
  e.ia.use_triplet = false;
  e.ia.value_start = 572, e.ia.value_interval = 4, e.ia.value_end = 584;
  e.ia.values = {574, 578, 582};
  e.ia.shade = true;
  layer.contours.push_back(e);
  std::ostringstream out;
  out << layer;
  layer.contours.clear();

  mGraphicLayerContour back;
  std::istringstream in(out.str());
  ASSERT_TRUE(back.read_contour_block(in));
  ASSERT_EQ(back.contours.size(), 1u);
  EXPECT_EQ(back.contours[0].ia.values, (std::vector<double>{574, 578, 582}));
  EXPECT_GT(back.contours[0].ia.value_interval, 0);
}

TEST(ContourBlock, FixturesReadWholeOrNotAtAll) {
  struct {
    const char* file;
    bool reads;
    std::size_t entries;
  } rows[] = {{"two_entries.txt", true, 2}, {"empty.txt", true, 0}, {"cut.txt", false, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.file);
    mGraphicLayerContour layer;
    std::istringstream in(tvtest::read_file(tvtest::fixture(std::string("contour_block/") + r.file)));
    EXPECT_EQ(layer.read_contour_block(in), r.reads);
    EXPECT_EQ(layer.contours.size(), r.entries);
  }
  mGraphicLayerContour layer;
  std::istringstream in(tvtest::read_file(tvtest::fixture("contour_block/two_entries.txt")));
  ASSERT_TRUE(layer.read_contour_block(in));
  EXPECT_EQ(layer.contours[1].element, 40);
  EXPECT_EQ(layer.contours[1].shown, 0);
  EXPECT_EQ(layer.contours[1].ia.values, (std::vector<double>{5, 15, 25}));
  EXPECT_EQ(layer.contours[1].param.color, 0xff00ff00u);
  EXPECT_TRUE(layer.contours[1].param.grid_value);
  EXPECT_EQ(layer.contours[0].ia.value_end, 40);
  EXPECT_EQ(layer.contours[0].oa.algorithm, 3);
  // Written back, the block is the same text.
  std::ostringstream out;
  out << layer;
  EXPECT_EQ(out.str(), tvtest::read_file(tvtest::fixture("contour_block/two_entries.txt")));
}

}  // namespace
