// The views fed synthetic events: dispatch, panning, the three zooms, the
// zoom box overlay, and the drawing view passing everything on while it has
// no tool.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "mgui2/mgui_navigate_view.h"
#include "mgui2/mgui_rubberband_view.h"
#include "render/mgral.h"
#include "tests/support/render/recording_toolkit.h"
#include "tests/support/test_env.h"

namespace {

// Toolkit coordinates equal window pixels, as with the standard viewport.
class fake_adaptor : public mguiAdaptor {
 public:
  // There is no y flip here, so expected offsets can be written straight in pixels: a pointer
  // going from y 100 to y 95 must give an offsetY of -5.
  void convert_coordinate_dev2gl(int x, int y, float* gx, float* gy) override {
    *gx = static_cast<float>(x);
    *gy = static_cast<float>(y);
  }
  // The count and the flag tell the tests whether an event asked for a repaint and of which kind.
  // The flag holds the latest request alone.
  void post_redraw(bool logical) override {
    ++redraws;
    last_logical = logical;
  }
  void post_message(const void*, unsigned, const void*) override {}
  void make_current() override {}
  void swap_buffer() override { ++swaps; }
  // The unnamed middle pair of coordinates is dropped, so a recorded rectangle is the fixed corner
  // followed by the newest end corner.
  void draw_rubberband_rect(int x0, int y0, int, int, int x1, int y1) override {
    rects.push_back({x0, y0, x1, y1});
  }
  int produce_textentry_dialog(const char*, char*, std::size_t) override { return 0; }

  // Nothing resets the counters, so the expected numbers in a test are running totals since its
  // adaptor was made.
  int redraws = 0;
  int swaps = 0;
  bool last_logical = false;
  std::vector<std::vector<int>> rects;
};

// With the default button and modifier this also builds motions and wheel events. wy_float mirrors
// y so that both forms of the height agree.
mgui_event ev(mgui_event_type type, int x, int y, mgui_button button = mgui_BUTTON_NULL,
              mgui_modifier modifier = mgui_MODIFIER_NULL) {
  mgui_event e(type);
  e.wx = x;
  e.wy = y;
  e.wy_float = static_cast<float>(y);
  e.button = button;
  e.modifier = modifier;
  return e;
}

class NavigateView : public testing::Test {
 protected:
  // The test keeps its own share of the adaptor to read the counters after the view has used it.
  // The view gets no client.
  NavigateView() : adaptor(std::make_shared<fake_adaptor>()), view(1, adaptor, nullptr) {
    // The size is set by hand because no RESHAPE is sent. The box tests rest on it: 800 / 600
    // fixes the box shape and 800 / 16 = 50 the narrowest box that zooms.
    view.width = 800;
    view.height = 600;
  }

  // Must stay declared above the view: members are built in declaration order, and the view's
  // constructor is handed this pointer.
  std::shared_ptr<fake_adaptor> adaptor;
  mguiNavigateView view;
};

TEST_F(NavigateView, StartsAtTheIdentityTransform) {
  EXPECT_FLOAT_EQ(view.scale, 1.0f);
  EXPECT_FLOAT_EQ(view.zoomStep, 1.2f);
  EXPECT_FLOAT_EQ(view.offsetX, 0.0f);
  EXPECT_FLOAT_EQ(view.offsetY, 0.0f);
  EXPECT_FALSE(view.panning || view.drag_zooming || view.box_zooming);
}

TEST_F(NavigateView, LeftDragMovesTheOffsetsByThePixelDelta) {
  EXPECT_TRUE(view.handle(ev(BUTTON_DOWN, 100, 100, mgui_LEFT)));
  EXPECT_TRUE(view.panning);
  EXPECT_TRUE(view.handle(ev(MOTION, 130, 90)));
  // Steps add up from the previous pointer position: +30 then -5 gives 25 in x, -10 then +5 gives
  // -5 in y.
  EXPECT_TRUE(view.handle(ev(MOTION, 125, 95)));
  EXPECT_FLOAT_EQ(view.offsetX, 25.0f);
  EXPECT_FLOAT_EQ(view.offsetY, -5.0f);
  EXPECT_FLOAT_EQ(view.scale, 1.0f);
  // One repaint for each of the two motions and none for the press. The release below adds the
  // third.
  EXPECT_EQ(adaptor->redraws, 2);
  EXPECT_FALSE(adaptor->last_logical);

  EXPECT_TRUE(view.handle(ev(BUTTON_UP, 125, 95, mgui_LEFT)));
  EXPECT_FALSE(view.panning);
  EXPECT_EQ(adaptor->redraws, 3);
  // Without a gesture a motion is declined and changes nothing.
  EXPECT_FALSE(view.handle(ev(MOTION, 300, 300)));
  EXPECT_FLOAT_EQ(view.offsetX, 25.0f);
  EXPECT_EQ(adaptor->redraws, 3);
}

TEST_F(NavigateView, PressesWithModifiersOrOtherButtonsStartNoPan) {
  EXPECT_TRUE(view.handle(ev(BUTTON_DOWN, 10, 10, mgui_LEFT, mgui_SHIFT)));  // used, though nothing starts
  EXPECT_FALSE(view.panning);
  // The declined motion is the real proof that the press started no gesture, since a running one
  // would have used it.
  EXPECT_FALSE(view.handle(ev(MOTION, 50, 50)));
  EXPECT_TRUE(view.handle(ev(BUTTON_DOWN, 10, 10, mgui_RIGHT)));
  EXPECT_FALSE(view.box_zooming);
  EXPECT_FALSE(view.handle(ev(MOTION, 50, 50)));
  EXPECT_FLOAT_EQ(view.offsetX, 0.0f);
}

// Zooms about the pointer keep the image point under it in place:
// glzoomin(f, c): scale *= f, offset += (c - offset)(1 - f).
struct double_click_case {
  // Becomes the suffix of the test name, so it must be unique in the table and made of letters,
  // digits and underscores.
  const char* name;
  mgui_event event;
  float scale, offset_x, offset_y;
  // Zero marks the rows where the view must do nothing, although handle still returns true for
  // them.
  int redraws;
};

class NavigateDoubleClick : public testing::TestWithParam<double_click_case> {};

TEST_P(NavigateDoubleClick, ZoomsByTheStepAboutThePointer) {
  auto adaptor = std::make_shared<fake_adaptor>();
  mguiNavigateView view(1, adaptor, nullptr);
  const double_click_case& c = GetParam();
  EXPECT_TRUE(view.handle(c.event));
  EXPECT_NEAR(view.scale, c.scale, 1e-5);
  // The tolerance is wider than for the scale because the table gives the offsets rounded, such as
  // 33.3333 for 200 / 6.
  EXPECT_NEAR(view.offsetX, c.offset_x, 1e-3);
  EXPECT_NEAR(view.offsetY, c.offset_y, 1e-3);
  EXPECT_EQ(adaptor->redraws, c.redraws);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NavigateDoubleClick,
    testing::Values(
        // 200 * (1 - 1.2) = -40, 100 * (1 - 1.2) = -20
        double_click_case{"left_in", ev(DOUBLE_DOWN, 200, 100, mgui_LEFT), 1.2f, -40.0f, -20.0f, 1},
        // 200 * (1 - 1/1.2) = 33.333
        double_click_case{"right_out", ev(DOUBLE_DOWN, 200, 100, mgui_RIGHT), 1.0f / 1.2f, 33.3333f, 16.6667f,
                          1},
        double_click_case{"modifier_ignored", ev(DOUBLE_DOWN, 200, 100, mgui_LEFT, mgui_CTRL), 1.2f, -40.0f,
                          -20.0f, 1},
        double_click_case{"middle_nothing", ev(DOUBLE_DOWN, 200, 100, mgui_MIDDLE), 1.0f, 0.0f, 0.0f, 0},
        double_click_case{"side_button_nothing", ev(DOUBLE_DOWN, 200, 100), 1.0f, 0.0f, 0.0f, 0},
        double_click_case{"wheel_up_in", ev(WHEEL_UP, 200, 100), 1.2f, -40.0f, -20.0f, 1},
        double_click_case{"wheel_down_out", ev(WHEEL_DOWN, 200, 100), 1.0f / 1.2f, 33.3333f, 16.6667f, 1}),
    [](const testing::TestParamInfo<double_click_case>& info) { return std::string(info.param.name); });

TEST_F(NavigateView, ZoomLimitsRefuseAndStillRepaint) {
  // The scale is written directly because reaching it by clicks would take many steps. Another
  // step out would give 0.04 / 1.2 = 0.0333, which the view must refuse.
  view.scale = 0.04f;
  EXPECT_TRUE(view.handle(ev(DOUBLE_DOWN, 10, 10, mgui_RIGHT)));
  EXPECT_FLOAT_EQ(view.scale, 0.04f);
  view.scale = 60000.0f;
  EXPECT_TRUE(view.handle(ev(DOUBLE_DOWN, 10, 10, mgui_LEFT)));
  EXPECT_FLOAT_EQ(view.scale, 60000.0f);
  // A refusal has to cover the offsets too: zooming in about x = 10 would have left 10 * (1 - 1.2)
  // = -2 here.
  EXPECT_FLOAT_EQ(view.offsetX, 0.0f);
  EXPECT_EQ(adaptor->redraws, 2);
}

TEST_F(NavigateView, MiddleDragZoomsFiveTimesPerViewportHeight) {
  tvtest::RecordingScope rec;
  // The viewport is as high as the view, so this test cannot tell which of the two heights is
  // used. The next test covers the case with no viewport.
  mgral::setupProjectionViewport(800, 600);
  EXPECT_TRUE(view.handle(ev(BUTTON_DOWN, 400, 300, mgui_MIDDLE)));
  EXPECT_TRUE(view.drag_zooming);
  // Down by half the viewport height: the scale is divided by sqrt(5), about
  // the pointer (400, 450).
  EXPECT_TRUE(view.handle(ev(MOTION, 400, 450)));
  // Each of the two motions is a quarter of the height, a factor of 5^-0.25. Together they make
  // 5^-0.5 = 0.447, so splitting a drag into steps must not change its result.
  EXPECT_TRUE(view.handle(ev(MOTION, 400, 600)));
  const float s = static_cast<float>(1.0 / std::sqrt(5.0));
  EXPECT_NEAR(view.scale, s, 1e-5);
  // Back up by the full height: five times larger.
  EXPECT_TRUE(view.handle(ev(MOTION, 400, 0)));
  EXPECT_NEAR(view.scale, 5.0f * s, 1e-4);
  // The point under the pointer stays put: x = 400 throughout.
  EXPECT_NEAR(400.0f * view.scale + view.offsetX, 400.0f, 1e-2);
  EXPECT_TRUE(view.handle(ev(BUTTON_UP, 400, 0, mgui_MIDDLE)));
  EXPECT_FALSE(view.drag_zooming);
  // Three motions and the release repaint; the press does not.
  EXPECT_EQ(adaptor->redraws, 4);
}

TEST_F(NavigateView, MiddleDragWithoutViewportUsesTheViewHeight) {
  // With the toolkit gone there is no viewport to ask, so view.height = 600 must serve: 300 down
  // is half of it, which again divides the scale by sqrt(5).
  mgral::uninit();
  tvtest::StderrCapture err;  // the facade reports the missing toolkit
  EXPECT_TRUE(view.handle(ev(BUTTON_DOWN, 0, 0, mgui_MIDDLE)));
  EXPECT_TRUE(view.handle(ev(MOTION, 0, 300)));
  EXPECT_NEAR(view.scale, 1.0 / std::sqrt(5.0), 1e-5);
  // A drag step is measured against the height, so zero has to be caught before the division. The
  // scale must stay as the last good motion left it.
  view.height = 0;
  EXPECT_TRUE(view.handle(ev(MOTION, 0, 400)));  // no height at all: no zoom, no crash
  EXPECT_NEAR(view.scale, 1.0 / std::sqrt(5.0), 1e-5);
}

// Ctrl + right press at (100, 100) in an 800 x 400 view (aspect 2); the box
// end follows the pointer along its longer side.
struct box_case {
  const char* name;
  int x, y;
  // The end is not clamped to the window, so negative values and values beyond its edges are
  // valid.
  int end_x, end_y;
};

class NavigateZoomBox : public testing::TestWithParam<box_case> {};

TEST_P(NavigateZoomBox, KeepsTheViewsAspectRatio) {
  auto adaptor = std::make_shared<fake_adaptor>();
  mguiNavigateView view(1, adaptor, nullptr);
  view.width = 800;
  view.height = 400;
  EXPECT_TRUE(view.handle(ev(BUTTON_DOWN, 100, 100, mgui_RIGHT, mgui_CTRL)));
  EXPECT_TRUE(view.box_zooming);
  EXPECT_TRUE(view.handle(ev(MOTION, GetParam().x, GetParam().y)));
  EXPECT_EQ(view.box_end_x, GetParam().end_x);
  EXPECT_EQ(view.box_end_y, GetParam().end_y);
  // The total of one also shows that the press itself asks for no repaint.
  EXPECT_EQ(adaptor->redraws, 1);  // the box is painted by the repaint
  EXPECT_EQ(adaptor->swaps, 0);
}

// In wide_down_right the pointer moves 400 across and 30 down, so the width rules and the height
// becomes 400 / 2 = 200, ending at y 300. In tall_up_left it moves -10 and -60, so the height
// rules and the width becomes 60 * 2 = 120, ending at x -20. The shorter side keeps the pointer's
// direction.
INSTANTIATE_TEST_SUITE_P(Table, NavigateZoomBox,
                         testing::Values(box_case{"wide_down_right", 500, 130, 500, 300},
                                         box_case{"wide_up_right", 500, 90, 500, -100},
                                         box_case{"tall_down_right", 130, 400, 700, 400},
                                         box_case{"tall_down_left", 70, 400, -500, 400},
                                         box_case{"tall_up_left", 90, 40, -20, 40}),
                         [](const testing::TestParamInfo<box_case>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(NavigateView, ZoomBoxBringsItsCentreToTheMiddle) {
  EXPECT_TRUE(view.handle(ev(BUTTON_DOWN, 100, 100, mgui_RIGHT, mgui_CTRL)));
  EXPECT_TRUE(view.handle(ev(MOTION, 130, 400)));  // box (100,100)-(500,400)
  // Ctrl let go before the release: the box still zooms.
  EXPECT_TRUE(view.handle(ev(BUTTON_UP, 130, 400, mgui_RIGHT)));
  EXPECT_FALSE(view.box_zooming);
  // factor 800 / 400 = 2 about the centre (300, 250), which then moves to
  // (400, 300): offset = (300, 250)(1 - 2) + (400, 300) - (300, 250).
  EXPECT_FLOAT_EQ(view.scale, 2.0f);
  // In numbers: 300 * -1 + 100 = -200 for x, and 250 * -1 + 50 = -200 for y.
  EXPECT_FLOAT_EQ(view.offsetX, -200.0f);
  EXPECT_FLOAT_EQ(view.offsetY, -200.0f);
  EXPECT_FLOAT_EQ(300.0f * view.scale + view.offsetX, 400.0f);
  EXPECT_FLOAT_EQ(250.0f * view.scale + view.offsetY, 300.0f);
}

TEST_F(NavigateView, ZoomBoxNarrowerThanASixteenthIsIgnored) {
  // The pointer ends give widths of 30, 49 and 0. The last is a press without movement, where 800
  // / width would have no value.
  for (const auto& [mx, my] : std::vector<std::pair<int, int>>{{130, 120}, {51, 100}, {100, 100}}) {
    // Back to the identity for each pass, so that a box wrongly accepted in one cannot colour the
    // result of the next.
    view.scale = 1.0f;
    view.offsetX = view.offsetY = 0.0f;
    EXPECT_TRUE(view.handle(ev(BUTTON_DOWN, 100, 100, mgui_RIGHT, mgui_CTRL)));
    EXPECT_TRUE(view.handle(ev(MOTION, mx, my)));
    // Checks the case itself: the aspect correction can widen a box beyond what the pointer moved,
    // and at 50 or more the pass would no longer test the refusal.
    ASSERT_LT(std::abs(view.box_end_x - view.box_start_x), 800 / 16);
    EXPECT_TRUE(view.handle(ev(BUTTON_UP, mx, my, mgui_RIGHT)));
    EXPECT_FALSE(view.box_zooming);
    EXPECT_FLOAT_EQ(view.scale, 1.0f);
    EXPECT_FLOAT_EQ(view.offsetX, 0.0f);
    EXPECT_FLOAT_EQ(view.offsetY, 0.0f);
  }
  // Exactly a sixteenth wide zooms.
  EXPECT_TRUE(view.handle(ev(BUTTON_DOWN, 100, 100, mgui_RIGHT, mgui_CTRL)));
  EXPECT_TRUE(view.handle(ev(MOTION, 150, 110)));
  EXPECT_TRUE(view.handle(ev(BUTTON_UP, 150, 110, mgui_RIGHT)));
  // The box is 150 - 100 = 50 wide, so the factor is 800 / 50 = 16. The limit refuses widths below
  // a sixteenth, not equal to it.
  EXPECT_FLOAT_EQ(view.scale, 16.0f);
}

TEST_F(NavigateView, ZoomBoxIsDrawnAsARedLoopInTheSceneTransform) {
  tvtest::RecordingScope rec;
  mgral::setupProjectionViewport(800, 600);
  // A transform other than the identity exposes corners left in the wrong coordinates. Window
  // point (100, 100) is scene point (56, 28) here, since 56 * 2.5 - 40 = 100 and 28 * 2.5 + 30 =
  // 100.
  view.scale = 2.5f;
  view.offsetX = -40.0f;
  view.offsetY = 30.0f;
  EXPECT_FALSE(view.draw_overlay());  // no box, nothing drawn
  EXPECT_TRUE(view.handle(ev(BUTTON_DOWN, 100, 100, mgui_RIGHT, mgui_CTRL)));
  EXPECT_TRUE(view.handle(ev(MOTION, 130, 400)));
  // As the widget paints: the model view from the view, then the overlay.
  mgral::setupModelView(view.offsetX, view.offsetY, view.scale, view.scale);
  EXPECT_TRUE(view.draw_overlay());
  const auto loops = rec->of(tvtest::rec_kind::geometry);
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_EQ(loops[0]->primitive, 2);
  EXPECT_FLOAT_EQ(loops[0]->color.r, 1.0f);
  EXPECT_FLOAT_EQ(loops[0]->color.g, 0.0f);
  EXPECT_FLOAT_EQ(loops[0]->color.b, 0.0f);
  // Window pixels, in drawing order: from the start corner down, across, then up. The comparison
  // goes by index, so another starting corner or direction fails.
  const float expected[4][2] = {{100, 100}, {100, 400}, {500, 400}, {500, 100}};
  ASSERT_EQ(loops[0]->points.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(loops[0]->points[i].x, expected[i][0], 1e-3) << i;
    EXPECT_NEAR(loops[0]->points[i].y, expected[i][1], 1e-3) << i;
  }
  EXPECT_TRUE(view.handle(ev(BUTTON_UP, 130, 400, mgui_RIGHT)));
  EXPECT_FALSE(view.draw_overlay());
}

TEST_F(NavigateView, APressOfAnotherGestureTakesOver) {
  EXPECT_TRUE(view.handle(ev(BUTTON_DOWN, 100, 100, mgui_LEFT)));
  // The second press arrives with no release of the first, so it has to end the pan itself; two
  // gestures must not run at once.
  EXPECT_TRUE(view.handle(ev(BUTTON_DOWN, 100, 100, mgui_RIGHT, mgui_CTRL)));
  EXPECT_FALSE(view.panning);
  EXPECT_TRUE(view.box_zooming);
  // The left release ends no pan and leaves the box running.
  EXPECT_TRUE(view.handle(ev(BUTTON_UP, 100, 100, mgui_LEFT)));
  EXPECT_TRUE(view.box_zooming);
}

TEST_F(NavigateView, LogicalModeMovesAgainstThePointerAndDrawsTheBoxThroughTheAdaptor) {
  view.mode = mguiView::mode_logical;
  EXPECT_TRUE(view.handle(ev(BUTTON_DOWN, 100, 100, mgui_LEFT)));
  EXPECT_TRUE(view.handle(ev(MOTION, 130, 90)));
  // The signs are the reverse of the normal mode: 100 - 130 = -30 and 100 - 90 = 10.
  EXPECT_FLOAT_EQ(view.offsetX, -30.0f);
  EXPECT_FLOAT_EQ(view.offsetY, 10.0f);
  EXPECT_TRUE(adaptor->last_logical);
  EXPECT_TRUE(view.handle(ev(BUTTON_UP, 130, 90, mgui_LEFT)));

  EXPECT_TRUE(view.handle(ev(BUTTON_DOWN, 100, 100, mgui_RIGHT, mgui_CTRL)));
  EXPECT_TRUE(view.handle(ev(MOTION, 130, 400)));
  // Asserted because the next line indexes the list. A total of one also shows that the pan before
  // it drew no rectangle.
  ASSERT_EQ(adaptor->rects.size(), 1u);
  EXPECT_EQ(adaptor->rects[0], (std::vector<int>{100, 100, 500, 400}));
  // The box is still running, but the adaptor has already drawn it, so the overlay must decline.
  EXPECT_FALSE(view.draw_overlay());
}

TEST(MguiView, DispatchesByTypeAndKeepsTheLastEvent) {
  struct probe : mguiView {
    probe() : mguiView(1, nullptr, nullptr) {}
    // The comma bumps the counter and then returns true, which marks the event as used.
    bool draw() override { return ++calls, true; }
    bool resize() override { return ++calls, true; }
    bool key_press(int, int, mgui_key k, mgui_modifier) override { return key = k, true; }
    int calls = 0;
    int key = 0;
  } v;
  mgui_event e = ev(KEY_PRESS, 3, 4);
  e.key = mgui_F5;
  // Filling the text as well makes the comparison with last_event cover more than the position and
  // the key.
  e.str = "kept";
  EXPECT_TRUE(v.handle(e));
  EXPECT_EQ(v.key, mgui_F5);
  EXPECT_EQ(v.last_event, e);
  EXPECT_TRUE(v.handle(ev(DRAW, 0, 0)));
  EXPECT_TRUE(v.handle(ev(RESHAPE, 0, 0)));
  // One call each from DRAW and RESHAPE. The key press is tracked in its own field and does not
  // count.
  EXPECT_EQ(v.calls, 2);
  // Handlers the base leaves alone, and types no handler takes, are declined.
  for (mgui_event_type t : {BUTTON_DOWN, BUTTON_UP, DOUBLE_DOWN, MOTION, KEY_RELEASE, WHEEL_UP, ENTER, TIMER,
                            OTHER, static_cast<mgui_event_type>(19)}) {
    EXPECT_FALSE(v.handle(ev(t, 1, 1, mgui_LEFT))) << static_cast<int>(t);
  }
}

// The widget's order: the drawing view first, the navigate view only for what
// it declines.
bool offer(mguiRubberbandView& drawing, mguiNavigateView& navigate, const mgui_event& e) {
  return drawing.handle(e) || navigate.handle(e);
}

TEST(DrawingViewFirst, WithoutAToolTheNavigateViewActsAsIfAlone) {
  const std::vector<mgui_event> session = {
      ev(BUTTON_DOWN, 100, 100, mgui_LEFT),
      ev(MOTION, 140, 80),
      ev(BUTTON_UP, 140, 80, mgui_LEFT),
      ev(DOUBLE_DOWN, 300, 200, mgui_LEFT),
      ev(DOUBLE_DOWN, 310, 220, mgui_RIGHT),
      ev(BUTTON_DOWN, 50, 50, mgui_RIGHT, mgui_CTRL),
      ev(MOTION, 450, 90),
      ev(BUTTON_UP, 450, 90, mgui_RIGHT),
      ev(BUTTON_DOWN, 0, 300, mgui_MIDDLE),
      ev(MOTION, 10, 200),
      ev(BUTTON_UP, 10, 200, mgui_MIDDLE),
      ev(MOTION, 5, 5),
      ev(KEY_PRESS, 1, 1),
  };
  // Both views of the pair share one adaptor, while the lone view gets its own, so the two sides
  // cannot influence each other.
  auto shared = std::make_shared<fake_adaptor>();
  mguiNavigateView navigate(1, shared, std::make_unique<mguiHostClient>());
  // Takes a plain pointer to the navigate view, which is declared first and therefore destroyed
  // after the drawing view.
  mguiRubberbandView drawing(1, shared, std::make_unique<mguiRubberbandClient>(), &navigate);
  mguiNavigateView alone(1, std::make_shared<fake_adaptor>(), nullptr);
  // Both sides need the same size, because the box zoom and the middle drag scale by it.
  for (mguiNavigateView* v : {&navigate, &alone}) {
    v->width = 800;
    v->height = 600;
  }
  EXPECT_EQ(drawing.tool_code, 0);
  for (const mgui_event& e : session) {
    // offer passes the same event to the drawing view again on the next line, so without a tool it
    // must decline a repeat as well.
    EXPECT_FALSE(drawing.handle(e));
    EXPECT_EQ(offer(drawing, navigate, e), alone.handle(e));
    // Declining an event does not stop the view from remembering it.
    EXPECT_EQ(drawing.last_event, e);
  }
  // Guards the comparisons below against passing on two untouched views. The box in the session
  // alone doubles the scale, 800 / 400.
  EXPECT_NE(alone.scale, 1.0f);
  EXPECT_FLOAT_EQ(navigate.scale, alone.scale);
  EXPECT_FLOAT_EQ(navigate.offsetX, alone.offsetX);
  EXPECT_FLOAT_EQ(navigate.offsetY, alone.offsetY);
}

}  // namespace
