// Chart-element editing through the layer list: which element each tool
// code makes and where it goes, inserting, replacing and removing elements,
// the highlighted element (which never outlives what held it), reshaping a
// line by a redrawn stroke, and moving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_layer_cross_section.h"
#include "layers/mgraphic_layer_universal_model.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "render/mgraphic_image2d.h"
#include "render/mgraphic_isoline.h"
#include "render/mgraphic_linesegment.h"
#include "render/mgraphic_linestrip.h"
#include "render/mgraphic_text.h"
#include "render/mgraphic_whether_symbol.h"
#include "render/mgraphic_wind.h"
#include "tests/layers/chart_test_env.h"
#include "tests/layers/model_fixture.h"
#include "tests/support/test_env.h"

namespace {

using Editing = tvtest::ChartTest;

bool in(int code, int lo, int hi) {
  return code >= lo && code <= hi;
}

mGraphicSynopticChart* drawing_chart(graphicsLayerManager& list) {
  return dynamic_cast<mGraphicSynopticChart*>(list.get_drawing_graphics());
}

size_t child_count(graphicsLayerManager& list) {
  mGraphicSynopticChart* c = drawing_chart(list);
  return c ? c->getChildren().size() : 0;
}

int code_of(mGraphicComponent* c) {
  if (auto* x = dynamic_cast<mGraphicIsoline*>(c)) return x->code;
  if (auto* x = dynamic_cast<mGraphicLinestrip*>(c)) return x->code;
  if (auto* x = dynamic_cast<mGraphicWind*>(c)) return x->code;
  if (auto* x = dynamic_cast<mGraphicWhetherSymbol*>(c)) return x->code;
  if (auto* x = dynamic_cast<mGraphicText*>(c)) return x->code;
  return -1;
}

mGraphicLinestrip* line_of(mGraphicComponent* c) {
  if (auto* l = dynamic_cast<mGraphicLinestrip*>(c)) return l;
  auto* iso = dynamic_cast<mGraphicIsoline*>(c);
  return iso ? dynamic_cast<mGraphicLinestrip*>(iso->getChildren().at(0)) : nullptr;
}

// A line's east-west travel, each step taken the short way.
double travel(const std::vector<float>& lon) {
  double sum = 0;
  for (size_t k = 0; k + 1 < lon.size(); ++k) sum += std::remainder(double(lon[k + 1]) - lon[k], 360.0);
  return sum;
}

// The element each operation must make of a code, by name; "" for none.
std::string vector_element(int code) {
  return in(code, 102, 111) || code == 139 || code == 211 ? "wind" : "";
}
std::string symbol_element(int code) {
  return code == 101 || in(code, 112, 138) || code == 140 || code == 212 || code == 223 || code == 224
             ? "symbol"
             : "";
}
std::string line_element(int code) {
  const bool iso = code == 147 || code == 150 || code == 156 || in(code, 201, 206) || code == 209 ||
                   in(code, 213, 218) || code == 221 || in(code, 225, 228) || in(code, 235, 248);
  if (iso) return code == 156 ? "isoline" : code == 150 ? "closed_isoline" : "isolinex";
  const bool strip = in(code, 141, 146) || code == 148 || code == 149 || code == 151 || code == 207 ||
                     code == 208 || code == 210 || code == 219 || code == 220 || code == 222 ||
                     in(code, 229, 232);
  return strip ? "linestrip" : "";
}
std::string text_element(int code) {
  return code == 152 || in(code, 161, 164) || code == 233 ? "text" : "";
}

TEST_F(Editing, EachToolCodeMakesItsElementOrNothing) {
  const float lons[] = {100, 105, 110}, lats[] = {30, 33, 31};
  struct op {
    const char* name;
    std::function<mGraphicComponent*(int)> make;
    std::function<std::string(int)> want;
  } ops[] = {
      {"vector", [&](int c) { return list.add_graphic_element(c, 100.0f, 30.0f, 110.0f, 30.0f); },
       vector_element},
      {"vector with speed",
       [&](int c) { return list.add_graphic_element(c, 100.0f, 30.0f, 110.0f, 30.0f, 8.0f); },
       [](int c) { return std::string(c == 234 ? "wind" : ""); }},
      {"symbol", [&](int c) { return list.add_graphic_element(c, 100.0f, 30.0f); }, symbol_element},
      {"line", [&](int c) { return list.add_graphic_element(c, 3, lons, lats); }, line_element},
      {"text", [&](int c) { return list.add_graphic_element(c, 100.0f, 30.0f, "T"); }, text_element},
  };
  for (const op& o : ops) {
    for (int code = 90; code <= 260; ++code) {
      // The cross-section line makes a layer, not a chart element (below).
      if (code == 170 && std::string(o.name) == "vector") continue;
      SCOPED_TRACE(std::string(o.name) + " " + std::to_string(code));
      const size_t before = child_count(list), layers = list.layers.size();
      mGraphicComponent* e = o.make(code);
      const std::string want = o.want(code);
      if (want.empty()) {
        EXPECT_EQ(e, nullptr);
        EXPECT_EQ(child_count(list), before);
        EXPECT_EQ(list.layers.size(), layers) << "nothing changes, not even a chart is made";
        continue;
      }
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->name(), want);
      EXPECT_EQ(code_of(e), code);
      ASSERT_EQ(child_count(list), before + 1);
      EXPECT_EQ(drawing_chart(list)->getChildren().back(), e);
    }
  }
  EXPECT_EQ(list.layers.size(), 1u) << "one chart took them all";
}

// The cross-section line never goes into a chart: it makes a cross section
// (cutting through the current model layer's model), or gives the drawing
// cross section its new line.
TEST_F(Editing, TheCrossSectionLineMakesOrMovesASection) {
  list.add_graphic_layer(14, new mGraphicSynopticChart());
  list.add_graphic_layer(107, new mGraphicLayerUniversalModel(
                                  "/data/run.grib2", tvtest::build_model(tvtest::default_elements())));
  const size_t chart_children = child_count(list);
  mGraphicComponent* first = list.add_graphic_element(170, 100.0f, 30.0f, 110.0f, 30.0f);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(list.layers.size(), 3u);
  EXPECT_EQ(list.layers[2].kind, 18);
  EXPECT_EQ(list.drawing_index, 2);
  EXPECT_EQ(list.current_index, 2);
  auto* section = dynamic_cast<mGraphicLayerCrossSection*>(list.layers[2].layer);
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->path, "/data/run.grib2") << "the section reads the current model's file again";
  EXPECT_FALSE(section->model.elements.empty());
  float x1, y1, x2, y2;
  ASSERT_EQ(section->GetCrossLinePosition(&x1, &y1, &x2, &y2), 0);
  EXPECT_FLOAT_EQ(x2, 110.0f);

  mGraphicComponent* second = list.add_graphic_element(170, 105.0f, 25.0f, 105.0f, 40.0f);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(list.layers.size(), 3u) << "the drawing section takes the new line";
  ASSERT_EQ(section->GetCrossLinePosition(&x1, &y1, &x2, &y2), 0);
  EXPECT_FLOAT_EQ(y2, 40.0f);
  list.set_drawing_layer(0);
  EXPECT_EQ(child_count(list), chart_children) << "no chart element was made";

  // Without a model layer as the current one the section has no model.
  list.current_index = 0;
  ASSERT_NE(list.add_graphic_element(170, 100.0f, 30.0f, 110.0f, 30.0f), nullptr);
  ASSERT_EQ(list.layers.size(), 4u);
  EXPECT_EQ(list.layers[3].layer->path, "");
}

// The pointer gives longitudes from -180 to 180. The section line is the
// line the map shows between its ends: on the world map centred on 110E a
// line from 170E to 170W crosses 180 degrees and is 20 degrees long, and one
// from 0 to 160W runs east through the centre, 200 degrees long.
TEST_F(Editing, TheCrossSectionLineRunsAsTheMapShowsIt) {
  const struct {
    const char* name;
    float lon1, lon2;
    float expect_lon1, expect_lon2;
  } rows[] = {
      {"across 180 degrees eastward", 170, -170, 170, 190},
      {"across 180 degrees westward", -170, 170, 190, 170},
      {"through the map's centre, longer than half a turn", 0, -160, 0, 200},
      {"within the map", 100, 120, 100, 120},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    graphicsLayerManager fresh;
    ASSERT_NE(fresh.add_graphic_element(170, r.lon1, 30.0f, r.lon2, 40.0f), nullptr);
    auto* section = dynamic_cast<mGraphicLayerCrossSection*>(fresh.layers.at(0).layer);
    ASSERT_NE(section, nullptr);
    float x1, y1, x2, y2;
    ASSERT_EQ(section->GetCrossLinePosition(&x1, &y1, &x2, &y2), 0);
    EXPECT_FLOAT_EQ(x1, r.expect_lon1);
    EXPECT_FLOAT_EQ(x2, r.expect_lon2);
    EXPECT_EQ(section->x_max, static_cast<int>(2 * std::hypot(r.expect_lon2 - r.expect_lon1, 10.0f)))
        << "sample intervals of the line's own length";
  }
}

TEST_F(Editing, DrawingOnAnythingButAChartMakesANewChart) {
  list.add_graphic_layer(4, new mGraphicLayerContour());
  list.add_graphic_layer(18, new mGraphicLayer());
  ASSERT_EQ(list.drawing_index, 1);
  mGraphicComponent* s = list.add_graphic_element(124, 110.0f, 30.0f);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(list.layers.size(), 3u);
  EXPECT_EQ(list.layers[2].kind, 14);
  EXPECT_TRUE(list.layers[2].visible);
  EXPECT_EQ(list.drawing_index, 2);
  EXPECT_EQ(list.current_index, 2);
  EXPECT_EQ(drawing_chart(list)->getChildren().front(), s);
  EXPECT_TRUE(drawing_chart(list)->modified);
}

TEST_F(Editing, WindsPointFromTheirVector) {
  struct row {
    float lon2, lat2, direction;
  } rows[] = {{110, 30, 270}, {100, 40, 180}, {90, 30, 90}, {100, 20, 360}};
  for (const row& r : rows) {
    auto* w = dynamic_cast<mGraphicWind*>(list.add_graphic_element(105, 100.0f, 30.0f, r.lon2, r.lat2));
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->direction, r.direction) << r.lon2 << " " << r.lat2;
    EXPECT_FLOAT_EQ(w->lon, 100.0f);
    EXPECT_FLOAT_EQ(w->speed, 0.0f);
  }
  auto* w = dynamic_cast<mGraphicWind*>(list.add_graphic_element(234, 100.0f, 30.0f, 100.0f, 40.0f, 12.5f));
  EXPECT_FLOAT_EQ(w->direction, 180.0f);
  EXPECT_FLOAT_EQ(w->speed, 12.5f);

  // A vector drawn across 180 degrees points the short way across it: from
  // 179E two degrees east to 179W is a wind from the west.
  const struct {
    float lon1, lon2, direction;
  } across[] = {{179, -179, 270}, {-179, 179, 90}, {179.5f, -179.5f, 270}};
  for (const auto& r : across) {
    w = dynamic_cast<mGraphicWind*>(list.add_graphic_element(105, r.lon1, 30.0f, r.lon2, 30.0f));
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->direction, r.direction) << r.lon1 << " to " << r.lon2;
    w = dynamic_cast<mGraphicWind*>(list.add_graphic_element(234, r.lon1, 30.0f, r.lon2, 30.0f, 8.0f));
    EXPECT_FLOAT_EQ(w->direction, r.direction) << r.lon1 << " to " << r.lon2 << ", with a speed";
  }
}

TEST_F(Editing, LinesAreSmoothedButCode235AndTakeTheirAttributes) {
  const float lons[] = {100, 105, 110}, lats[] = {30, 33, 31};
  auto* strip = dynamic_cast<mGraphicLinestrip*>(list.add_graphic_element(141, 3, lons, lats));
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->n, 15) << "seven points a segment and the last";
  EXPECT_EQ(int(strip->lon.size()), strip->n);
  EXPECT_FLOAT_EQ(strip->lon.back(), 110.0f);
  EXPECT_EQ(strip->width, 4) << "the style's own width";
  EXPECT_EQ(strip->colour, mGraphicLinestrip::default_colour(141));

  auto* iso = list.add_graphic_element(147, 3, lons, lats, 0xff123456u, 3, 4);
  ASSERT_NE(iso, nullptr);
  EXPECT_EQ(line_of(iso)->n, 15);
  EXPECT_EQ(line_of(iso)->colour, 0xff123456u);
  EXPECT_EQ(line_of(iso)->width, 3);
  EXPECT_EQ(line_of(iso)->dash, 4);
  auto* width_only = list.add_graphic_element(147, 3, lons, lats, 0xff123456u, 3, -1);
  EXPECT_NE(line_of(width_only)->colour, 0xff123456u) << "a style below 0 takes the element's own attributes";

  auto* kept = list.add_graphic_element(235, 3, lons, lats);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(line_of(kept)->lon, std::vector<float>(lons, lons + 3));

  // No line of fewer than two distinct points.
  const float same[] = {100, 100, 100}, same_lat[] = {30, 30, 30};
  const size_t before = child_count(list);
  EXPECT_EQ(list.add_graphic_element(141, 3, same, same_lat), nullptr);
  EXPECT_EQ(list.add_graphic_element(141, 1, lons, lats), nullptr);
  EXPECT_EQ(list.add_graphic_element(235, 1, lons, lats), nullptr);
  EXPECT_EQ(child_count(list), before);

  auto* t = dynamic_cast<mGraphicText*>(list.add_graphic_element(152, 110.0f, 30.0f, "A"));
  EXPECT_EQ(t->colour, 0xffff0000u);
  EXPECT_EQ(t->size, 16u);
  t = dynamic_cast<mGraphicText*>(list.add_graphic_element(152, 110.0f, 30.0f, "A", 0xff00ff00u, 20));
  EXPECT_EQ(t->colour, 0xff00ff00u);
  EXPECT_EQ(t->size, 20u);
  EXPECT_EQ(t->alignment, GRAPHICS_TEXT_ALIGN_CENTER);

  const unsigned char pixels[2 * 3 * 4] = {};
  auto* image = dynamic_cast<mGraphicImage2D*>(list.add_graphic_element(2, 3, pixels));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->mode, IMAGE_WINDOW_BOX);
  EXPECT_FLOAT_EQ(image->x1, 102.0f);
  EXPECT_FLOAT_EQ(image->y1, 103.0f);
}

// Points clicked on both sides of 180 degrees (the tools give longitudes
// from -180 to 180) make a line that runs the short way across it, as it was
// drawn, not round the globe through 0: the line's east-west travel, step by
// step the short way, is that of the clicks. Its longitudes stay from -180
// to 180.
TEST_F(Editing, ALineDrawnAcross180KeepsToTheShortWay) {
  struct Row {
    const char* name;
    int code;
    std::vector<float> lon, lat;
  } rows[] = {
      {"a cold front eastward", 145, {165, 175, -175, -165}, {40, 42, 41, 40}},
      {"an isoline westward", 156, {-160, -178, 178, 160}, {35, 36, 36, 35}},
      {"a line eastward round the pole", 141, {170, -100, -10, 80}, {85, 85, 85, 85}},
      {"a line crossing no 180", 141, {100, 105, 110}, {30, 33, 31}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const int n = int(r.lon.size());
    mGraphicLinestrip* l = line_of(list.add_graphic_element(r.code, n, r.lon.data(), r.lat.data()));
    ASSERT_NE(l, nullptr);
    ASSERT_GT(l->n, n) << "smoothed";
    EXPECT_FLOAT_EQ(l->lon.front(), r.lon.front());
    EXPECT_FLOAT_EQ(l->lon.back(), r.lon.back());
    EXPECT_NEAR(travel(l->lon), travel(r.lon), 1.0);
    for (float v : l->lon) ASSERT_LE(std::fabs(v), 180.0f);
  }
}

// A line drawn close by a pole on a polar map turns sharply in longitude
// there: its smoothing may swing past the pole. It is taken as far as the
// pole and no further, as a move is: a latitude beyond 90 degrees is no
// place on the globe, is not drawn (the line shows a gap by the pole) and
// would be saved so.
float farthest_from_equator(const std::vector<float>& lat) {
  float m = 0;
  for (float v : lat) m = std::max(m, std::fabs(v));
  return m;
}

TEST_F(Editing, ALineDrawnByAPoleStaysOnTheGlobe) {
  struct Row {
    const char* name;
    int code;
    std::vector<float> lon, lat;
  } rows[] = {
      {"a cold front by the north pole", 145, {30, 45, -130, -140}, {70, 86, 87, 72}},
      {"an isoline by the north pole", 156, {0, 60, -100, -120}, {75, 88, 89, 75}},
      {"a line by the south pole", 141, {20, 40, -135, -150}, {-70, -86, -87, -72}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    mGraphicLinestrip* l = line_of(list.add_graphic_element(r.code, int(r.lon.size()), r.lon.data(), r.lat.data()));
    ASSERT_NE(l, nullptr);
    ASSERT_GT(l->n, int(r.lon.size())) << "smoothed";
    EXPECT_LE(farthest_from_equator(l->lat), 90.0f);
    EXPECT_FLOAT_EQ(l->lat.front(), r.lat.front());
    EXPECT_FLOAT_EQ(l->lat.back(), r.lat.back());
  }
  // A line reshaped by a stroke drawn by the pole.
  std::vector<float> lon, lat;
  for (int k = 0; k <= 20; ++k) lon.push_back(float(k)), lat.push_back(80.0f);
  auto* line = new mGraphicLinestrip(141, int(lon.size()), lon.data(), lat.data());
  list.add_graphic_element(line);
  list.set_highlight(line);
  const float slon[] = {5, 20, -160, -170, 15}, slat[] = {80, 87, 88, 86, 80};
  list.modify_graphic_element(5, slon, slat);
  EXPECT_NE(line->lat, lat) << "reshaped";
  EXPECT_LE(farthest_from_equator(line->lat), 90.0f);
  list.set_highlight(nullptr);
}

TEST_F(Editing, LabelsGoIntoTheHighlightedIsolineOnly) {
  const float lons[] = {100, 105, 110}, lats[] = {30, 33, 31};
  EXPECT_EQ(list.add_graphic_element(158, 105.0f, 33.0f, "5880"), nullptr) << "no isoline to hold it";
  ASSERT_EQ(list.layers.size(), 1u) << "the chart is made all the same";
  auto* iso = dynamic_cast<mGraphicIsoline*>(list.add_graphic_element(156, 3, lons, lats));
  mGraphicSynopticChart* chart = drawing_chart(list);
  list.set_highlight(iso);
  chart->modified = chart->modified_since_autosave = false;
  mGraphicComponent* label = list.add_graphic_element(158, 105.0f, 33.0f, "5880");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(iso->getChildren().back(), label);
  EXPECT_EQ(chart->getChildren().size(), 1u);
  EXPECT_TRUE(chart->modified && chart->modified_since_autosave) << "a label is an edit of the chart";

  list.set_highlight(list.add_graphic_element(124, 110.0f, 30.0f));
  EXPECT_EQ(list.add_graphic_element(250, 110.0f, 30.0f, "x"), nullptr) << "a symbol takes no label";
}

TEST_F(Editing, ElementsHandedInAreInsertedOrDeleted) {
  // No chart: an element handed in finds no place and is not leaked.
  EXPECT_EQ(list.add_graphic_element(new mGraphicWhetherSymbol(124, 1, 1)), nullptr);
  list.replace_graphic_element(1, new mGraphicWhetherSymbol(124, 1, 1));
  list.remove_graphic_element(1);

  const float lons[] = {100, 105, 110}, lats[] = {30, 33, 31};
  mGraphicComponent* iso = list.add_graphic_element(156, 3, lons, lats);
  mGraphicComponent* sym = list.add_graphic_element(124, 110.0f, 30.0f);
  mGraphicSynopticChart* chart = drawing_chart(list);
  auto* label = new mGraphicText(158, 105, 33, "1");
  EXPECT_EQ(list.add_graphic_element(iso->id, label), label);
  EXPECT_EQ(dynamic_cast<mGraphicIsoline*>(iso)->getChildren().back(), label);
  EXPECT_EQ(list.add_graphic_element(sym->id, new mGraphicText(158, 105, 33, "2")), nullptr);
  EXPECT_EQ(list.add_graphic_element(999999999ul, new mGraphicText(158, 105, 33, "3")), nullptr);

  // A replacement keeps the id and ends up last.
  const unsigned long id = iso->id, label_id = label->id;
  mGraphicComponent* copy = iso->Clone();
  list.replace_graphic_element(id, copy);
  ASSERT_EQ(chart->getChildren().size(), 2u);
  EXPECT_EQ(chart->getChildren()[0], sym);
  EXPECT_EQ(chart->getChildren()[1], copy);
  EXPECT_EQ(copy->id, id);

  list.remove_graphic_element(label_id);  // the label inside the copy
  EXPECT_EQ(dynamic_cast<mGraphicIsoline*>(copy)->getChildren().size(), 1u);
  list.remove_graphic_element(sym->id);
  EXPECT_EQ(chart->getChildren().size(), 1u);
}

// A pick reaches a few screen pixels whatever the zoom: a line 3 pixels
// from the pointer is picked on a world, a regional and a city view, one
// 20 pixels away only where 20 pixels are less than the least reach of
// 0.1 degree. In each projection, with the pointer north of and west of
// the line's middle.
TEST_F(Editing, APickReachesAFewPixelsAtEveryZoom) {
  struct View {
    const char* name;
    tvtest::MapView view;
  } views[] = {
      {"equidistant world map", tvtest::world_view},
      {"Lambert conformal", tvtest::lambert_view},
      {"Mercator", {{PROJ_MERCATOR, 110.0f, 0.0f, 120}, 500, 400, 0.02f, 1000, 800}},
      {"polar stereographic", {{PROJ_POLAR_NORTH, 110.0f, 70.0f, 120}, 500, 400, 0.02f, 1000, 800}},
  };
  struct Zoom {
    const char* name;
    float pixels_per_degree;  // near the line's middle
  } zooms[] = {{"world", 2.5f}, {"regional", 25.0f}, {"city", 250.0f}};
  for (const View& v : views) {
    ReleaseMP(hMP);
    hMP = -1;
    open_view(v.view);
    list.set_highlight(nullptr);
    while (!list.layers.empty()) list.remove_layer(0, false);
    // A parallel and a meridian crossing at 110E 40N, long enough for a
    // pointer 60 pixels along them on the world view.
    std::vector<float> plon, plat, mlon, mlat;
    for (int k = 0; k <= 12; ++k) {
      plon.push_back(80.0f + 5.0f * k), plat.push_back(40.0f);
      mlon.push_back(110.0f), mlat.push_back(10.0f + 5.0f * k);
    }
    mGraphicComponent* parallel = list.add_graphic_element(141, 13, plon.data(), plat.data());
    mGraphicComponent* meridian = list.add_graphic_element(141, 13, mlon.data(), mlat.data());
    ASSERT_NE(parallel, nullptr);
    ASSERT_NE(meridian, nullptr);
    float x, y, ex, ey;
    ASSERT_EQ(project_world2image(hMP, &x, &y, 1, 110.0f, 40.0f), 0);
    ASSERT_EQ(project_world2image(hMP, &ex, &ey, 1, 111.0f, 40.0f), 0);
    const float image_per_degree = std::hypot(ex - x, ey - y);
    for (const Zoom& z : zooms) {
      SCOPED_TRACE(std::string(v.name) + ", " + z.name + " zoom");
      mGraphicComponent::scale = z.pixels_per_degree / image_per_degree;
      // The pointer `pixels` screen pixels from the line's point (lon, lat)
      // across the line, which runs along a parallel (east) or a meridian.
      auto pick = [&](float lon, float lat, bool east, float pixels) {
        float px, py, qx, qy, plon, plat;
        EXPECT_EQ(project_world2image(hMP, &px, &py, 1, lon, lat), 0);
        EXPECT_EQ(project_world2image(hMP, &qx, &qy, 1, lon + (east ? 0.01f : 0), lat + (east ? 0 : 0.01f)),
                  0);
        const float tx = qx - px, ty = qy - py, n = std::hypot(tx, ty);
        const float d = pixels / mGraphicComponent::scale;
        EXPECT_EQ(project_image2world(hMP, &plon, &plat, 1, px - ty / n * d, py + tx / n * d), 0);
        list.set_highlight(nullptr);
        list.update_highlight(plon, plat);
        return list.highlighted;
      };
      // Along each line from the crossing: 24 pixels, and at least half a
      // degree, beyond the other line's least reach.
      const float along = std::max(24.0f / z.pixels_per_degree, 0.5f);
      EXPECT_EQ(pick(110.0f + along, 40.0f, true, 3), parallel) << "3 pixels off the parallel";
      EXPECT_EQ(pick(110.0f, 40.0f + along, false, 3), meridian) << "3 pixels off the meridian";
      const bool within_least = 20.0f / z.pixels_per_degree < 0.1f;
      EXPECT_EQ(pick(110.0f + along, 40.0f, true, 20), within_least ? parallel : nullptr)
          << "20 pixels off the parallel";
    }
  }
}

TEST_F(Editing, HighlightFollowsThePointer) {
  auto* a = list.add_graphic_element(124, 110.0f, 30.0f);
  auto* b = list.add_graphic_element(125, 110.0f, 30.0f);
  EXPECT_TRUE(list.update_highlight(110.0f, 30.0f));
  EXPECT_EQ(list.highlighted, a) << "the first of overlapping children";
  EXPECT_TRUE(a->highlighted);
  EXPECT_FALSE(b->highlighted);
  EXPECT_TRUE(list.update_highlight(-50.0f, -50.0f));
  EXPECT_EQ(list.highlighted, nullptr);
  EXPECT_FALSE(a->highlighted);
  EXPECT_FALSE(list.update_highlight(-50.0f, -50.0f)) << "cleared once";

  ASSERT_TRUE(list.update_highlight(110.0f, 30.0f));
  list.hide_layer(0);
  list.drawing_index = 0;  // a hidden chart that is still the drawing layer
  EXPECT_FALSE(list.update_highlight(-50.0f, -50.0f));
  EXPECT_EQ(list.highlighted, a);

  list.set_highlight(b);
  EXPECT_TRUE(b->highlighted);
  EXPECT_TRUE(a->highlighted) << "the one before keeps its flag";
  list.set_highlight(nullptr);
  EXPECT_FALSE(b->highlighted);
  EXPECT_EQ(list.highlighted, nullptr);
}

// Whatever deletes the highlighted element, or what holds it, clears the
// highlight first: later edits of the highlighted element find none.
TEST_F(Editing, HighlightNeverOutlivesItsElement) {
  const float lons[] = {100, 105, 110}, lats[] = {30, 33, 31};
  struct row {
    const char* name;
    bool highlight_label;  // the isoline's label, not the isoline
    std::function<void(graphicsLayerManager&, mGraphicComponent* iso, mGraphicComponent* label)> remove;
    bool cleared;
  } rows[] = {
      {"removing it", false, [](auto& l, auto* iso, auto*) { l.remove_graphic_element(iso->id); }, true},
      {"removing its isoline", true, [](auto& l, auto* iso, auto*) { l.remove_graphic_element(iso->id); },
       true},
      {"replacing it", false,
       [](auto& l, auto* iso, auto*) { l.replace_graphic_element(iso->id, iso->Clone()); }, true},
      {"replacing its isoline", true,
       [](auto& l, auto* iso, auto*) { l.replace_graphic_element(iso->id, iso->Clone()); }, true},
      {"removing the highlighted element", false,
       [](auto& l, auto*, auto*) { l.remove_highlighted_element(); }, true},
      {"removing the chart", true, [](auto& l, auto*, auto*) { l.remove_layer(0, true); }, true},
      {"replacing the chart", false,
       [](auto& l, auto*, auto*) { l.replace_graphic_layer(new mGraphicSynopticChart()); }, true},
      {"removing another element", false,
       [](auto& l, auto*, auto*) { l.remove_graphic_element(l.add_graphic_element(124, 0.0f, 0.0f)->id); },
       false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    mGraphicComponent* iso = list.add_graphic_element(156, 3, lons, lats);
    list.set_highlight(iso);
    mGraphicComponent* label = list.add_graphic_element(158, 105.0f, 33.0f, "1");
    list.set_highlight(r.highlight_label ? label : iso);
    r.remove(list, iso, label);
    if (r.cleared) {
      EXPECT_EQ(list.highlighted, nullptr);
    } else {
      EXPECT_EQ(list.highlighted, iso);
    }
    list.move_graphic_element(1.0f, 1.0f);  // would touch freed memory
    list.set_highlight(nullptr);
    while (!list.layers.empty()) list.remove_layer(0, false);
  }
}

TEST_F(Editing, MovingAndModifyingTheHighlightedElement) {
  list.move_graphic_element(1.0f, 1.0f);  // nothing highlighted: nothing happens
  auto* s = dynamic_cast<mGraphicWhetherSymbol*>(list.add_graphic_element(124, 110.0f, 30.0f));
  mGraphicSynopticChart* chart = drawing_chart(list);
  chart->modified = chart->modified_since_autosave = false;
  list.move_graphic_element(1.0f, 1.0f);
  EXPECT_FLOAT_EQ(s->lon, 110.0f);
  EXPECT_FALSE(chart->modified);
  list.set_highlight(s);
  list.move_graphic_element(1.5f, -2.0f);
  EXPECT_FLOAT_EQ(s->lon, 111.5f);
  EXPECT_FLOAT_EQ(s->lat, 28.0f);
  EXPECT_TRUE(chart->modified && chart->modified_since_autosave) << "a move is an edit of the chart";

  // A line segment's ends; any other element is left alone.
  list.modify_graphic_element(1.0f, 2.0f, 3.0f, 4.0f);
  EXPECT_FLOAT_EQ(s->lon, 111.5f);
  auto* seg = new mGraphicLinesegment(170, 100, 30, 110, 30);
  list.add_graphic_element(seg);
  list.set_highlight(seg);
  list.modify_graphic_element(101.0f, 31.0f, 111.0f, 32.0f);
  EXPECT_FLOAT_EQ(seg->x1, 101.0f);
  EXPECT_FLOAT_EQ(seg->y1, 31.0f);
  EXPECT_FLOAT_EQ(seg->x2, 111.0f);
  EXPECT_FLOAT_EQ(seg->y2, 32.0f);
}

// A move towards a pole takes the element as far as the pole and no further:
// beyond it there is no place on the map to draw it or to pick it again.
TEST_F(Editing, AMoveStopsAtThePole) {
  const float lon[] = {100, 104, 108, 112}, north[] = {80, 84, 86, 88}, south[] = {-80, -84, -86, -88};
  const struct {
    const char* what;
    std::function<mGraphicComponent*()> make;
    float dlat, highest, lowest;  // the element's latitudes after the move
  } cases[] = {
      {"a symbol", [&] { return list.add_graphic_element(124, 110.0f, 89.5f); }, 2.0f, 90.0f, 90.0f},
      {"a wind", [&] { return list.add_graphic_element(105, 110.0f, -89.0f, 111.0f, -89.0f); }, -3.0f, -90.0f,
       -90.0f},
      {"a text", [&] { return list.add_graphic_element(152, 110.0f, 88.0f, "Note"); }, 5.0f, 90.0f, 90.0f},
      {"a line", [&] { return list.add_graphic_element(235, 4, lon, north); }, 5.0f, 90.0f, 82.0f},
      {"a line to the south", [&] { return list.add_graphic_element(235, 4, lon, south); }, -5.0f, -82.0f,
       -90.0f},
      {"a line moved away from the pole", [&] { return list.add_graphic_element(235, 4, lon, north); }, -5.0f,
       83.0f, 75.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mGraphicComponent* e = c.make();
    ASSERT_NE(e, nullptr);
    list.set_highlight(e);
    list.move_graphic_element(1.0f, c.dlat);
    std::vector<float> lats;
    if (auto* s = dynamic_cast<mGraphicWhetherSymbol*>(e)) lats = {s->lat};
    if (auto* w = dynamic_cast<mGraphicWind*>(e)) lats = {w->lat};
    if (auto* t = dynamic_cast<mGraphicText*>(e)) lats = {t->y};
    if (mGraphicLinestrip* l = line_of(e)) lats = l->lat;
    ASSERT_FALSE(lats.empty());
    EXPECT_FLOAT_EQ(*std::max_element(lats.begin(), lats.end()), c.highest);
    EXPECT_FLOAT_EQ(*std::min_element(lats.begin(), lats.end()), c.lowest);
    // The element keeps its shape and goes the whole way east.
    if (mGraphicLinestrip* l = line_of(e)) EXPECT_FLOAT_EQ(l->lon[0], 101.0f);
  }
}

// A line from 100 E to 120 E along 30 N, one point a degree (so that the
// thinning of the old line keeps every point), drawn eastwards.
std::vector<std::pair<float, float>> straight() {
  std::vector<std::pair<float, float>> p;
  for (int k = 0; k <= 20; ++k) p.push_back({100.0f + float(k), 30.0f});
  return p;
}

// A closed line of 36 points on a circle of 5 degrees about (110 E, 30 N),
// counter-clockwise from the east.
std::vector<std::pair<float, float>> circle() {
  std::vector<std::pair<float, float>> p;
  for (int k = 0; k < 36; ++k) {
    const double t = k * 10.0 * M_PI / 180.0;
    p.push_back({float(110 + 5 * std::cos(t)), float(30 + 5 * std::sin(t))});
  }
  return p;
}

// The same line from 170 E across 180 to 170 W, its longitudes from -180
// to 180 as the tools give them.
std::vector<std::pair<float, float>> straight_across_180() {
  std::vector<std::pair<float, float>> p;
  for (int k = 0; k <= 20; ++k) p.push_back({std::remainder(170.0f + float(k), 360.0f), 30.0f});
  return p;
}

bool passes(const mGraphicLinestrip& l, float lon, float lat, float within) {
  for (int k = 0; k < l.n; ++k)
    if (std::fabs(l.lon[k] - lon) < within && std::fabs(l.lat[k] - lat) < within) return true;
  return false;
}

TEST_F(Editing, ReshapingALineByARedrawnStroke) {
  // Zoomed in to 220 pixels a degree: a stroke starts on the line within
  // the least reach of a pick, 0.1 degree.
  mGraphicComponent::scale = 100;
  using pts = std::vector<std::pair<float, float>>;
  // A stroke outside the circle from one side of its closing point to the
  // other, drawn either way round.
  auto closing_point_replaced = [](const mGraphicLinestrip& l) {
    EXPECT_TRUE(passes(l, 117, 30, 1e-4f));
    EXPECT_FALSE(passes(l, 115, 30, 0.3f)) << "the short way round the closing point is replaced";
    EXPECT_TRUE(passes(l, 105, 30, 0.2f)) << "the long way is kept";
    double twice_area = 0;  // positive counter-clockwise
    for (int k = 0; k + 1 < l.n; ++k) twice_area += double(l.lon[k]) * l.lat[k + 1] - double(l.lon[k + 1]) * l.lat[k];
    EXPECT_GT(twice_area, 0) << "the line still goes round counter-clockwise";
  };
  struct row {
    const char* name;
    pts line;
    pts stroke;
    const char* message;
    std::function<void(const mGraphicLinestrip&)> check;  // null: the line is unchanged
  } rows[] = {
      {"starts 0.2 degrees off the line",
       straight(),
       {{105, 30.2f}, {108, 32}, {112, 30}},
       "Strange error: the first stroke is not on the line.\n",
       nullptr},
      {"ends far off, same sense",
       straight(),
       {{110, 30.05f}, {113, 33}, {115, 36}},
       "",
       [](const mGraphicLinestrip& l) {
         EXPECT_FLOAT_EQ(l.lon.front(), 100.0f);
         EXPECT_FLOAT_EQ(l.lon.back(), 115.0f);
         EXPECT_FLOAT_EQ(l.lat.back(), 36.0f);
         EXPECT_TRUE(passes(l, 108, 30, 1e-4f)) << "the head is kept";
         EXPECT_FALSE(passes(l, 118, 30, 0.5f)) << "the rest of the line is dropped";
       }},
      {"ends 0.5 degrees off, same sense",
       straight(),
       {{105, 30.05f}, {108, 32}, {111, 30.5f}},
       "",
       [](const mGraphicLinestrip& l) {
         EXPECT_FLOAT_EQ(l.lon.front(), 100.0f);
         EXPECT_TRUE(passes(l, 108, 32, 1e-4f));
         EXPECT_TRUE(passes(l, 115, 30, 1e-4f)) << "the tail is kept";
         EXPECT_FLOAT_EQ(l.lon.back(), 120.0f) << "and with it the line's end";
       }},
      {"ends 0.7 degrees off",
       straight(),
       {{105, 30.05f}, {108, 32}, {111, 30.7f}},
       "",
       [](const mGraphicLinestrip& l) {
         EXPECT_NEAR(l.lon.back(), 111.0f, 1e-4f);
         EXPECT_FALSE(passes(l, 115, 30, 0.5f));
       }},
      // A front keeps the side its pips stand on: the line still runs
      // eastwards, the redrawn part in the stroke's place.
      {"drawn against the line",
       straight(),
       {{111, 30.05f}, {108, 32}, {105, 30.3f}},
       "",
       [](const mGraphicLinestrip& l) {
         EXPECT_FLOAT_EQ(l.lon.front(), 100.0f) << "the line still runs eastwards";
         EXPECT_FLOAT_EQ(l.lon.back(), 120.0f);
         EXPECT_LT(l.lon[l.n / 4], l.lon[3 * l.n / 4]);
         EXPECT_TRUE(passes(l, 108, 32, 1e-4f));
         EXPECT_FALSE(passes(l, 110, 30, 0.2f)) << "the part redrawn is gone";
       }},
      {"round the closing point, clockwise",
       circle(),
       {{114.7f, 31.7f}, {117, 30}, {114.35f, 27.5f}},
       "",
       closing_point_replaced},
      {"round the closing point, counter-clockwise",
       circle(),
       {{114.35f, 27.5f}, {117, 30}, {114.7f, 31.7f}},
       "",
       closing_point_replaced},
      {"across 180, the short way",
       straight_across_180(),
       {{175, 30.05f}, {178, 32}, {-178, 32}, {-175, 30.05f}},
       "",
       [](const mGraphicLinestrip& l) {
         EXPECT_FLOAT_EQ(l.lon.front(), 170.0f);
         EXPECT_FLOAT_EQ(l.lon.back(), -170.0f);
         EXPECT_TRUE(passes(l, 172, 30, 1e-4f)) << "the head is kept";
         EXPECT_TRUE(passes(l, -178, 32, 1e-4f));
         EXPECT_TRUE(passes(l, -172, 30, 1e-4f)) << "the tail is kept";
         EXPECT_NEAR(travel(l.lon), 20, 1e-3) << "not round the globe";
         for (float v : l.lon) EXPECT_LE(std::fabs(v), 180.0f);
       }},
      {"one point", straight(), {{105, 30}}, "", nullptr},
      {"nothing left but a point", {{100, 30}, {101, 30}}, {{100, 30}, {100, 30}, {100, 30}}, "", nullptr},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<float> lon, lat, slon, slat;
    for (auto [x, y] : r.line) lon.push_back(x), lat.push_back(y);
    for (auto [x, y] : r.stroke) slon.push_back(x), slat.push_back(y);
    auto* line = new mGraphicLinestrip(141, int(lon.size()), lon.data(), lat.data());
    list.add_graphic_layer(14, new mGraphicSynopticChart());
    list.add_graphic_element(line);
    list.set_highlight(line);
    tvtest::StderrCapture err;
    list.modify_graphic_element(int(slon.size()), slon.data(), slat.data());
    EXPECT_EQ(err.text(), r.message);
    ASSERT_EQ(line->n, int(line->lon.size()));
    ASSERT_GE(line->n, 2) << "a line keeps two points at least";
    if (r.check) {
      r.check(*line);
    } else {
      EXPECT_EQ(line->lon, lon);
      EXPECT_EQ(line->lat, lat);
    }
    list.set_highlight(nullptr);
    list.remove_layer(0, false);
  }
}

TEST_F(Editing, ReshapedIsolineLosesTheLabelsLeftAwayFromIt) {
  // Zoomed in to 220 pixels a degree: a stroke starts on the line within
  // the least reach of a pick, 0.1 degree.
  mGraphicComponent::scale = 100;
  std::vector<float> lon, lat;
  for (auto [x, y] : straight()) lon.push_back(x), lat.push_back(y);
  list.add_graphic_layer(14, new mGraphicSynopticChart());
  auto* iso = new mGraphicIsoline(156, int(lon.size()), lon.data(), lat.data());
  list.add_graphic_element(iso);
  // Two labels on the part to be dropped around one that stays: the one that
  // takes a freed place is tested too.
  for (auto [x, text] :
       std::vector<std::pair<float, const char*>>{{118, "far"}, {119, "farther"}, {104.5f, "near"}})
    iso->Add(new mGraphicText(158, x, 30.5f, text));
  list.set_highlight(iso);
  const float slon[] = {110, 113, 115}, slat[] = {30.05f, 33, 36};
  list.modify_graphic_element(3, slon, slat);
  ASSERT_EQ(iso->getChildren().size(), 2u);
  EXPECT_EQ(iso->getChildren()[0]->name(), "linestrip");
  EXPECT_EQ(dynamic_cast<mGraphicText*>(iso->getChildren()[1])->text, "near");
  EXPECT_TRUE(drawing_chart(list)->modified);

  // Across 180 a label by the line where it crosses stays when the line is
  // redrawn elsewhere; one far from it, across 180 from it, goes.
  list.set_highlight(nullptr);
  lon.clear(), lat.clear();
  for (auto [x, y] : straight_across_180()) lon.push_back(x), lat.push_back(y);
  auto* across = new mGraphicIsoline(156, int(lon.size()), lon.data(), lat.data());
  list.add_graphic_element(across);
  for (auto [x, text] : std::vector<std::pair<float, const char*>>{{-179.9f, "at 180"}, {-171, "redrawn away"}})
    across->Add(new mGraphicText(158, x, 30.5f, text));
  list.set_highlight(across);
  const float alon[] = {-176, -173, -170}, alat[] = {30.05f, 33, 36};
  list.modify_graphic_element(3, alon, alat);
  ASSERT_EQ(across->getChildren().size(), 2u);
  EXPECT_EQ(dynamic_cast<mGraphicText*>(across->getChildren()[1])->text, "at 180");
}

}  // namespace
