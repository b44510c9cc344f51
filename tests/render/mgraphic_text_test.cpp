// Texts, wind barbs and weather symbols of a synoptic chart through the
// recording toolkit: colours by code, the large text form, window-pixel
// texts, barbs by speed or by code, ids of copies and the pick boxes.
#include "render/mgraphic_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgraphic_whether_symbol.h"
#include "render/mgraphic_wind.h"
#include "tests/support/render/projected_view.h"
#include "tests/support/render/recording_toolkit.h"

namespace {

using tvtest::rec_item;
using tvtest::rec_kind;

using tvtest::rgb;

class Primitives : public tvtest::ProjectedViewTest {
 protected:
  void SetUp() override {
    open_view(tvtest::lambert_view);
    mGraphicComponent::highlight_color = 0xFFFFFFFF;
  }
};

TEST_F(Primitives, TextColoursAndSizesByCode) {
  struct Row {
    int code;
    unsigned colour, size;
  } rows[] = {{152, 0xffff0000, 16}, {161, 0xff00ffff, 32}, {164, 0xff00ffff, 32},
              {162, 0xffff0000, 32}, {163, 0xffff0000, 32}, {160, 0xff000000, 16}};
  for (const Row& r : rows) {
    mGraphicText t(r.code, 110, 36, "abc");
    EXPECT_EQ(t.colour, r.colour) << r.code;
    EXPECT_EQ(t.size, r.size) << r.code;
    EXPECT_EQ(t.alignment, GRAPHICS_TEXT_ALIGN_CENTER);
    EXPECT_EQ(t.name(), "text");
  }
  mGraphicText s(153, 1, 2, std::string("x"), 0xff123456, 20, GRAPHICS_TEXT_ALIGN_RIGHT);
  EXPECT_EQ(s.color(), 0xff123456u);
  EXPECT_EQ(s.size, 20u);
}

// Above 30 the text takes the font two slots up at twice the size; the slot
// never passes the last of the toolkit's seven.
TEST_F(Primitives, LargeTextForm) {
  struct Row {
    unsigned size;
    int font, want_font;
  } rows[] = {{30, 1, 1}, {31, 1, 3}, {32, 0, 2}, {32, 4, 6}, {32, 5, 6}, {32, 6, 6}};
  float normal_scale = 0;
  for (const Row& r : rows) {
    rec->items.clear();
    rec->setFont(r.font);
    mGraphicText t(160, 110, 36, "T", 0xff000000, r.size, GRAPHICS_TEXT_ALIGN_LEFT);
    t.Draw();
    const auto texts = rec->of(rec_kind::text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->font, r.want_font) << r.size << " " << r.font;
    EXPECT_EQ(rec->getFont(), r.font);
    if (r.size == 30) normal_scale = texts[0]->pixel_scale;
    if (r.size == 31) {
      EXPECT_NEAR(texts[0]->pixel_scale, 2 * normal_scale, 1e-4);
    }
  }
}

TEST_F(Primitives, TextColourRules) {
  mGraphicText t(161, 110, 36, "H");
  t.Draw();
  EXPECT_EQ(rgb(rec->of(rec_kind::text)[0]), 0x00ffffu);
  rec->items.clear();
  t.highlighted = true;
  t.Draw();
  EXPECT_EQ(rgb(rec->of(rec_kind::text)[0]), 0xffffffu);
  rec->items.clear();
  mGraphicComponent::theme = 1;  // Publish: black even when highlighted
  t.Draw();
  EXPECT_EQ(rgb(rec->of(rec_kind::text)[0]), 0u);
  mGraphicComponent::theme = 0;
  // Labels keep the colour the isoline has just set.
  for (int code : {158, 250}) {
    rec->items.clear();
    rec->foregroundColor3f(0, 1, 0);
    mGraphicText label(code, 110, 36, "5880", 0xffff0000, 16, GRAPHICS_TEXT_ALIGN_CENTER);
    label.highlighted = true;
    label.Draw();
    EXPECT_EQ(rgb(rec->of(rec_kind::text)[0]), 0x00ff00u) << code;
  }
}

TEST_F(Primitives, WindowPixelTextIgnoresTheProjection) {
  mGraphicText t(172, 100, 50, "title", 0xff000000, 16, GRAPHICS_TEXT_ALIGN_LEFT);
  for (float scale : {1.0f, 3.0f}) {
    rec->items.clear();
    mGraphicComponent::scale = scale;
    mGraphicComponent::offsetx = 40 * scale;
    rec->setupModelView(mGraphicComponent::offsetx, 0, scale, scale);
    t.Draw();
    const auto texts = rec->of(rec_kind::text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NEAR(texts[0]->points[0].x, 100, 0.01);
    EXPECT_NEAR(texts[0]->points[0].y, 50, 0.01);
  }
}

TEST_F(Primitives, WindBySpeedOrByCode) {
  mGraphicWind by_speed(234, 110, 36, 45, 12);
  EXPECT_EQ(by_speed.colour, 0xffffc000u);
  rec->setLineWidth(1);
  by_speed.size = 0.4f;
  by_speed.Draw();
  mGraphicWind by_code(105, 120, 36, 45, 12, 0xff0000ff);
  by_code.Draw();
  const auto w = rec->of(rec_kind::wind), c = rec->of(rec_kind::wind_code);
  ASSERT_EQ(w.size(), 1u);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(w[0]->line_width, 2);  // size / base size
  EXPECT_EQ(rgb(w[0]), 0xffc000u);
  EXPECT_EQ(rgb(c[0]), 0x0000ffu);
  EXPECT_EQ(c[0]->code, 105);
  // Local north leans off the vertical away from the central meridian.
  EXPECT_NEAR(w[0]->angle, 45 + by_speed.north_delta, 1e-3);
  EXPECT_NEAR(by_speed.north_delta, 0, 1e-3);
  EXPECT_GT(std::fabs(by_code.north_delta), 1);
  EXPECT_FLOAT_EQ(rec->getLineWidth(), 1);
  EXPECT_EQ(by_speed.name(), "wind");
}

// A barb made on one map and drawn after the forecaster switched to another
// leans with the new map's north: a northerly west of a Lambert map's centre
// meridian, or off the centre of a polar map, points at the pole.
TEST_F(Primitives, WindFollowsLocalNorthAfterAProjectionChange) {
  struct Row {
    const char* name;
    int type;
    float lon, lat;
  } rows[] = {{"Lambert, 30 degrees west of its centre", PROJ_LAMBERT, 80, 40},
              {"north polar, 90 degrees east of its centre", PROJ_POLAR_NORTH, 200, 60}};
  for (const Row& r : rows) {
    ReleaseMP(hMP);
    hMP = GetMP(PROJ_EQUIDISTANT, 500, 400, 110, 0, 0.02f);
    mGraphicWind wind(234, r.lon, r.lat, 10, 12);
    ASSERT_NEAR(wind.north_delta, 0, 1e-3) << r.name;
    ReleaseMP(hMP);
    hMP = GetMP(r.type, 400, 300, 110, r.type == PROJ_LAMBERT ? 36.0f : 90.0f, 0.1f);
    const float north = mGraphicComponent::compute_wind_delta(r.lon, r.lat);
    ASSERT_GT(std::fabs(north), 10) << r.name;
    wind.OnProjChange();
    rec->items.clear();
    wind.Draw();
    const auto w = rec->of(rec_kind::wind);
    ASSERT_EQ(w.size(), 1u) << r.name;
    EXPECT_NEAR(w[0]->angle, 10 + north, 1e-3) << r.name;
  }
  // So does one moved there from the centre meridian, and an undo's older
  // copy brought back after the switch.
  ReleaseMP(hMP);
  hMP = GetMP(PROJ_EQUIDISTANT, 500, 400, 110, 0, 0.02f);
  mGraphicWind moved(234, 230, 60, 10, 12);
  const std::unique_ptr<mGraphicComponent> older(moved.Clone());
  moved.OffsetPosition(-30, 0, 0);
  ReleaseMP(hMP);
  hMP = GetMP(PROJ_POLAR_NORTH, 400, 300, 110, 90, 0.1f);
  rec->items.clear();
  moved.Draw();
  older->Draw();
  const auto w = rec->of(rec_kind::wind);
  ASSERT_EQ(w.size(), 2u);
  EXPECT_NEAR(w[0]->angle, 10 + mGraphicComponent::compute_wind_delta(200, 60), 1e-3);
  EXPECT_NEAR(w[1]->angle, 10 + mGraphicComponent::compute_wind_delta(230, 60), 1e-3);
}

TEST_F(Primitives, WeatherSymbolColours) {
  struct Row {
    int code;
    unsigned colour;
  } rows[] = {{101, 0xffffc000}, {135, 0xffffc000}, {112, 0xff00ff00}, {126, 0xff00ff00}, {119, 0xffff0000},
              {131, 0xff00ffff}, {138, 0xff00ffff}, {137, 0xff2257d5}, {212, 0xff2257d5}, {999, 0xffff0000}};
  for (const Row& r : rows) EXPECT_EQ(mGraphicWhetherSymbol(r.code, 0, 0).colour, r.colour) << r.code;
  mGraphicWhetherSymbol s(112, 110, 36);
  s.Draw();
  const auto w = rec->of(rec_kind::weather);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]->code, 112);
  EXPECT_EQ(rgb(w[0]), 0x00ff00u);
  EXPECT_EQ(s.name(), "symbol");
}

TEST_F(Primitives, IdsOfNewElementsAndCopies) {
  const unsigned long first = mGraphicComponent::current_id;
  mGraphicWind w(234, 110, 36, 10, 5);
  mGraphicWhetherSymbol s(101, 110, 36);
  mGraphicText t(160, 110, 36, "a");
  EXPECT_EQ(w.id, first);
  EXPECT_EQ(s.id, first + 1);
  EXPECT_EQ(t.id, first + 2);
  EXPECT_EQ(mGraphicComponent::current_id, first + 3);
  w.highlighted = true;
  std::unique_ptr<mGraphicComponent> cw(w.Clone()), cs(s.Clone()), ct(t.Clone());
  EXPECT_EQ(cw->id, w.id);
  EXPECT_EQ(cs->id, s.id);
  EXPECT_EQ(ct->id, t.id);
  EXPECT_FALSE(cw->highlighted);
  EXPECT_EQ(mGraphicComponent::current_id, first + 3);
  mGraphicText u(160, 0, 0, "b");
  u = t;
  EXPECT_EQ(u.id, t.id);
  EXPECT_EQ(u.text, "a");
}

TEST_F(Primitives, PickBoxes) {
  mGraphicComponent::scale = 2;  // the boxes shrink as the view zooms in
  mGraphicWind east_south(234, 100, 30, 90, 10);
  mGraphicWind west_north(234, 100, 30, -10, 10);
  // s = 0.5 * 10 * 0.2 / 2 = 0.5 degrees
  struct Row {
    const mGraphicComponent* e;
    float x, y;
    bool hit;
  } rows[] = {
      {&east_south, 100.4f, 29.6f, true},  {&east_south, 99.6f, 30.4f, false},
      {&east_south, 100.55f, 30, true},    {&west_north, 99.6f, 30.4f, true},
      {&west_north, 100.4f, 29.6f, false},
  };
  for (const Row& r : rows) EXPECT_EQ(r.e->PointOnObject(r.x, r.y, 0.1f), r.hit) << r.x << " " << r.y;

  mGraphicWhetherSymbol s(101, 100, 30);  // half side 0.5
  EXPECT_TRUE(s.PointOnObject(100.55f, 29.45f, 0.1f));
  EXPECT_FALSE(s.PointOnObject(100.65f, 30, 0.1f));

  mGraphicText t(160, 100, 30, "abcd");  // x - 0.4 to x + 3.2, y -+ 0.5
  EXPECT_TRUE(t.PointOnObject(103.25f, 30.55f, 0.1f));
  EXPECT_FALSE(t.PointOnObject(103.35f, 30, 0.1f));
  EXPECT_FALSE(t.PointOnObject(99.45f, 30, 0.1f));

  t.OffsetPosition(1, -1, 7);
  EXPECT_FLOAT_EQ(t.x, 101);
  EXPECT_FLOAT_EQ(t.y, 29);
  const float delta = east_south.north_delta;
  east_south.OffsetPosition(2, 1, 0);
  EXPECT_FLOAT_EQ(east_south.lon, 102);
  EXPECT_FLOAT_EQ(east_south.north_delta, delta);
}

// A wind, a symbol or a text by 180 degrees whose box reaches across it is
// picked on its side beyond 180, where it is drawn too, with the pointer's
// longitude from -180 to 180; not on the far side of the globe. So is one
// that a move took beyond 180.
TEST_F(Primitives, PickBoxesAcross180) {
  mGraphicComponent::scale = 2;
  mGraphicWind wind(234, 179.8f, 30, 90, 10);  // 179.8 to 180.3
  mGraphicWhetherSymbol symbol(101, 179.8f, 30);  // 179.3 to 180.3
  mGraphicText text(160, 179, 30, "abcd");  // 178.6 to 182.2
  mGraphicWhetherSymbol moved(101, 180.5f, 30);  // 180 to 181
  struct Row {
    const char* name;
    const mGraphicComponent* e;
    float x;
    bool hit;
  } rows[] = {
      {"wind beyond 180", &wind, -179.8f, true},      {"wind far away", &wind, -0.2f, false},
      {"symbol beyond 180", &symbol, -179.8f, true},  {"symbol at 180", &symbol, -180, true},
      {"text beyond 180", &text, -178.5f, true},      {"text far away", &text, 0, false},
      {"moved symbol", &moved, -179.5f, true},        {"moved symbol, before 180", &moved, 179.5f, false},
  };
  for (const Row& r : rows) EXPECT_EQ(r.e->PointOnObject(r.x, 30, 0.1f), r.hit) << r.name;
  // A text in window pixels is no longitude: pixel 500 is not 140 degrees.
  const mGraphicText title(mGraphicText::kWindowPixelCode, 500, 30, "abcd");
  EXPECT_FALSE(title.PointOnObject(140, 30, 0.1f));
}

TEST_F(Primitives, NothingDrawnOffTheMap) {
  ReleaseMP(hMP);
  hMP = -1;
  mGraphicText(160, 110, 36, "a").Draw();
  mGraphicWind(234, 110, 36, 0, 5).Draw();
  mGraphicWhetherSymbol(101, 110, 36).Draw();
  EXPECT_TRUE(rec->items.empty());
  hMP = GetMP(PROJ_LAMBERT, 400, 300, 110.0f, 36.0f, 0.1f);
}

}  // namespace
