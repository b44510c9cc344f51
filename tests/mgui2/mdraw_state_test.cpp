// The drawing view and its eight states fed synthetic mouse events, on the
// real layer list with a chart: which gesture each tool-code group takes,
// what it makes and records, the prompts (answered by a scripted adaptor),
// the highlight tools, the previews painted in the overlay, and the events
// the view declines so that the navigate view gets them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "mgui2/command_manager.h"
#include "mgui2/mdraw_command.h"
#include "mgui2/mdraw_state.h"
#include "mgui2/mgui_client.h"
#include "mgui2/mgui_navigate_view.h"
#include "mgui2/mgui_rubberband_view.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgraphic_isoline.h"
#include "render/mgraphic_linestrip.h"
#include "render/mgraphic_text.h"
#include "render/mgraphic_whether_symbol.h"
#include "render/mgraphic_wind.h"
#include "tests/layers/chart_test_env.h"

namespace {

// One answer of the prompt: the dialog's result, the text entered on OK,
// and what happens while the prompt is open.
struct answer {
  int result;
  std::string text;
  // Runs before the answer is handed back, so the caller gets its result in whatever state this
  // leaves. The default lets the tables write an answer as two values.
  std::function<void()> during = nullptr;
};

// Toolkit coordinates equal window pixels; the prompt answers from a script.
class scripted_adaptor : public mguiAdaptor {
 public:
  void convert_coordinate_dev2gl(int x, int y, float* gx, float* gy) override {
    *gx = static_cast<float>(x);
    *gy = static_cast<float>(y);
  }
  // Counts requests only and paints nothing; a test compares the count before and after an event.
  void post_redraw(bool) override { ++redraws; }
  void post_message(const void*, unsigned, const void*) override {}
  void make_current() override {}
  void swap_buffer() override {}
  // Notes the prompt and the text it offers, then plays the next scripted answer. Only result 1
  // writes to the buffer; with any other result the caller finds the offered text still in it,
  // which is how a cancelled label prompt can repeat the last label.
  int produce_textentry_dialog(const char* prompt, char* buffer, std::size_t size) override {
    prompts.push_back(prompt);
    offered.push_back(buffer);
    // An unscripted prompt fails the test and then counts as cancelled. ADD_FAILURE does not leave
    // the function, so the return is needed to keep front() off an empty queue.
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected prompt " << prompt;
      return 0;
    }
    // Copied and taken off the queue before its callback runs, so the callback may change the
    // queue without touching the answer in use.
    const answer a = answers.front();
    answers.pop_front();
    if (a.during) a.during();
    if (a.result == 1) std::snprintf(buffer, size, "%s", a.text.c_str());
    return a.result;
  }

  std::deque<answer> answers;
  std::vector<std::string> prompts;
  std::vector<std::string> offered;  // the buffer's text when each prompt opened
  int redraws = 0;
};

// One mouse event of a scripted gesture, placed in degrees, with the return value expected from
// the view. The modifier comes last and has a default, so most rows can leave it out.
struct step {
  mgui_event_type type;
  float lon, lat;
  mgui_button button;
  bool used;  // what the drawing view answers
  mgui_modifier modifier = mgui_MODIFIER_NULL;
};

using elements = std::vector<mGraphicComponent*>;

// Gives null for an index past the end as well as for another type, so a check can assert on the
// result when the gesture made nothing.
template <typename T>
T* as(const elements& e, size_t i = 0) {
  return i < e.size() ? dynamic_cast<T*>(e[i]) : nullptr;
}

// The fixture joins a drawing view, its client and a navigate view over one layer list and one
// history. Tests give positions in degrees; event() turns them into pixels, send() shows what the
// drawing view alone answers, and offer() adds the hand-over to the navigate view.
class DrawingStates : public tvtest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    // The window is 1000 by 800, so its middle is pixel (500, 400), where the projection tests
    // centre their maps.
    navigate.width = 1000;
    navigate.height = 800;
  }

  // A window pixel at a point in degrees: with scale 1 and no offset the
  // pixels are the image points.
  mgui_event event(mgui_event_type type, float lon, float lat, mgui_button button = mgui_LEFT,
                   mgui_modifier modifier = mgui_MODIFIER_NULL) {
    float x = 0, y = 0;
    // A point the projection cannot place fails the test here. The handle is read at each call, so
    // a map that a test has swapped in is used.
    EXPECT_EQ(project_world2image(hMP, &x, &y, 1, lon, lat), 0);
    mgui_event e(type);
    // Rounding to whole pixels is why the tests compare positions read back from a click with a
    // tolerance of 0.5 degrees.
    e.wx = static_cast<int>(std::lround(x));
    e.wy = static_cast<int>(std::lround(y));
    e.wy_float = static_cast<float>(e.wy);
    // A motion never carries a button, whatever the caller passes, so a drag is known to the view
    // only from the press before it.
    e.button = type == MOTION ? mgui_BUTTON_NULL : button;
    e.modifier = modifier;
    return e;
  }
  bool send(mgui_event_type type, float lon, float lat, mgui_button button = mgui_LEFT,
            mgui_modifier modifier = mgui_MODIFIER_NULL) {
    return view.handle(event(type, lon, lat, button, modifier));
  }
  bool click(float lon, float lat, mgui_button button = mgui_LEFT) {
    // Both events are sent before the answers are combined; joining the two calls with && would
    // drop the release after a declined press and leave a gesture half done.
    const bool down = send(BUTTON_DOWN, lon, lat, button);
    const bool up = send(BUTTON_UP, lon, lat, button);
    return down && up;
  }
  // As the widget offers an event: to the drawing view first, to the
  // navigate view when it declines. Returns the drawing view's answer.
  bool offer(const mgui_event& e) {
    if (view.handle(e)) return true;
    navigate.handle(e);
    return false;
  }

  mGraphicSynopticChart* chart() { return dynamic_cast<mGraphicSynopticChart*>(list.get_drawing_graphics()); }
  // Returns a copy, and an empty one when there is no chart, so a test may ask for it right after
  // clear_list(). The copy does not follow later edits.
  elements children() { return chart() ? chart()->getChildren() : elements{}; }
  void clear_list() {
    // The highlight goes first, while the element it points to still exists; the layers are
    // removed afterwards.
    list.set_highlight(nullptr);
    while (!list.layers.empty()) list.remove_layer(0, false);
  }

  // Shared by both views and kept here too, so that a test can script the answers and read the
  // prompts and the redraw count.
  std::shared_ptr<scripted_adaptor> adaptor = std::make_shared<scripted_adaptor>();
  // The history and the navigate view are declared before the drawing view, which is given the
  // addresses of both, so they are destroyed after it.
  commandManager history;
  mguiNavigateView navigate{1, adaptor, nullptr};
  mguiRubberbandView view{1, adaptor, std::make_unique<mguiRubberbandClient>(&list, nullptr, &history),
                          &navigate};
};

constexpr mgui_button L = mgui_LEFT, M = mgui_MIDDLE, R = mgui_RIGHT, N = mgui_BUTTON_NULL;

mGraphicText* text_of(const elements& e) {
  return as<mGraphicText>(e);
}

TEST_F(DrawingStates, EachToolGroupMakesItsElementFromItsGesture) {
  view.size = 3;
  view.style = 1;
  // One gesture and what must come of it: the steps with their expected answers, the prompt
  // answers, the number of commands added, whether the gesture is still open, and a check on the
  // elements made.
  const struct row {
    const char* name;
    int code;
    std::vector<step> steps;
    std::vector<answer> answers;
    size_t commands;  // recorded by the gesture
    bool still_active;
    std::function<void(const elements&)> check;
  } rows[] = {
      {"a symbol is placed where the button is released",
       101,
       {{BUTTON_DOWN, 100, 30, L, true}, {MOTION, 103, 31, N, false}, {BUTTON_UP, 105, 32, L, true}},
       {},
       1,
       false,
       [](const elements& e) {
         auto* s = as<mGraphicWhetherSymbol>(e);
         ASSERT_NE(s, nullptr);
         EXPECT_EQ(s->code, 101);
         EXPECT_NEAR(s->lon, 105, 0.5);
         EXPECT_NEAR(s->lat, 32, 0.5);
       }},
      {"a left press with Ctrl starts no symbol",
       112,
       {{BUTTON_DOWN, 100, 30, L, false, mgui_CTRL}, {BUTTON_UP, 100, 30, L, false, mgui_CTRL}},
       {},
       0,
       false,
       [](const elements& e) { EXPECT_TRUE(e.empty()); }},
      {"a right press starts no symbol",
       112,
       {{BUTTON_DOWN, 100, 30, R, false}, {BUTTON_UP, 100, 30, R, false}},
       {},
       0,
       false,
       [](const elements& e) { EXPECT_TRUE(e.empty()); }},
      {"the K text takes the tool's colour and size",
       233,
       {{BUTTON_DOWN, 100, 30, L, true}, {BUTTON_UP, 100, 30, L, true}},
       {},
       1,
       false,
       [](const elements& e) {
         ASSERT_NE(text_of(e), nullptr);
         EXPECT_EQ(text_of(e)->text, "K");
         EXPECT_EQ(text_of(e)->colour, 0xFF123456u);
         // The size comes from view.size, set to 3 at the top of the test, and the colour from
         // view.colour, set in the loop.
         EXPECT_EQ(text_of(e)->size, 3u);
       }},
      {"an annotation is the text entered",
       152,
       {{BUTTON_DOWN, 100, 30, L, true}, {BUTTON_UP, 100, 30, L, true}},
       {{1, "Cold air"}},
       1,
       false,
       [](const elements& e) {
         ASSERT_NE(text_of(e), nullptr);
         EXPECT_EQ(text_of(e)->text, "Cold air");
         EXPECT_EQ(text_of(e)->code, 152);
       }},
      {"a cancelled annotation keeps the click open",
       152,
       {{BUTTON_DOWN, 100, 30, L, true}, {BUTTON_UP, 100, 30, L, false}},
       {{0, ""}},
       0,
       true,
       [](const elements& e) { EXPECT_TRUE(e.empty()); }},
      {"an empty annotation makes nothing",
       152,
       {{BUTTON_DOWN, 100, 30, L, true}, {BUTTON_UP, 100, 30, L, false}},
       {{1, ""}},
       0,
       true,
       [](const elements& e) { EXPECT_TRUE(e.empty()); }},
      {"a left click is the high centre",
       153,
       {{BUTTON_DOWN, 100, 30, L, true}, {BUTTON_UP, 100, 30, L, true}},
       {},
       1,
       false,
       [](const elements& e) {
         ASSERT_NE(text_of(e), nullptr);
         EXPECT_EQ(text_of(e)->text, "G");
         // The element's code is not the tool's: tool 153 makes 161 for the left button and 162
         // for the right, and tool 154 makes 163 and 164 in the same way.
         EXPECT_EQ(text_of(e)->code, 161);
       }},
      {"a right click is the low centre",
       153,
       {{BUTTON_DOWN, 100, 30, R, true}, {BUTTON_UP, 100, 30, R, true}},
       {},
       1,
       false,
       [](const elements& e) {
         ASSERT_NE(text_of(e), nullptr);
         EXPECT_EQ(text_of(e)->text, "D");
         EXPECT_EQ(text_of(e)->code, 162);
       }},
      {"a middle click is the high centre too",
       153,
       {{BUTTON_DOWN, 100, 30, M, true}, {BUTTON_UP, 100, 30, M, true}},
       {},
       1,
       false,
       [](const elements& e) { EXPECT_EQ(text_of(e)->text, "G"); }},
      {"a right click is the cold centre",
       154,
       {{BUTTON_DOWN, 100, 30, R, true}, {BUTTON_UP, 100, 30, R, true}},
       {},
       1,
       false,
       [](const elements& e) {
         EXPECT_EQ(text_of(e)->text, "L");
         EXPECT_EQ(text_of(e)->code, 164);
       }},
      {"a left click is the warm centre",
       154,
       {{BUTTON_DOWN, 100, 30, L, true}, {BUTTON_UP, 100, 30, L, true}},
       {},
       1,
       false,
       [](const elements& e) {
         EXPECT_EQ(text_of(e)->text, "N");
         EXPECT_EQ(text_of(e)->code, 163);
       }},
      {"a wind stands at its first point, blowing from the second",
       102,
       {{BUTTON_DOWN, 100, 30, L, true},
        {BUTTON_UP, 100, 30, L, false},
        {MOTION, 104, 30, N, false},
        {BUTTON_DOWN, 110, 30, L, true}},
       {},
       1,
       false,
       [](const elements& e) {
         auto* w = as<mGraphicWind>(e);
         ASSERT_NE(w, nullptr);
         EXPECT_EQ(w->code, 102);
         EXPECT_NEAR(w->lon, 100, 0.5);
         // The second point lies due east of the first, a bearing of about 90, and the stored
         // direction is the opposite, 270. With tool 234 below the second point lies due north,
         // which gives 180.
         EXPECT_NEAR(w->direction, 270, 3);
         // Tool 102 asks for no speed, as the empty answer list confirms, and leaves it at 0.
         EXPECT_EQ(w->speed, 0);
       }},
      {"a wind by the speed entered",
       234,
       {{BUTTON_DOWN, 100, 30, L, true}, {BUTTON_DOWN, 100, 40, L, true}},
       {{1, "12.5"}},
       1,
       false,
       [](const elements& e) {
         auto* w = as<mGraphicWind>(e);
         ASSERT_NE(w, nullptr);
         EXPECT_FLOAT_EQ(w->speed, 12.5f);
         EXPECT_NEAR(w->direction, 180, 3);
       }},
      {"a speed of 0 makes no wind",
       234,
       {{BUTTON_DOWN, 100, 30, L, true}, {BUTTON_DOWN, 110, 30, L, true}},
       {{1, "0"}},
       0,
       false,
       [](const elements& e) { EXPECT_TRUE(e.empty()); }},
      {"a speed that is no number makes no wind",
       234,
       {{BUTTON_DOWN, 100, 30, L, true}, {BUTTON_DOWN, 110, 30, L, true}},
       {{1, "abc"}},
       0,
       false,
       [](const elements& e) { EXPECT_TRUE(e.empty()); }},
      {"a speed that is not finite makes no wind",
       234,
       {{BUTTON_DOWN, 100, 30, L, true}, {BUTTON_DOWN, 110, 30, L, true}},
       {{1, "inf"}},
       0,
       false,
       [](const elements& e) { EXPECT_TRUE(e.empty()); }},
      {"a cancelled speed makes no wind and ends the gesture",
       234,
       {{BUTTON_DOWN, 100, 30, L, true}, {BUTTON_DOWN, 110, 30, L, true}},
       {{0, ""}},
       0,
       false,
       [](const elements& e) { EXPECT_TRUE(e.empty()); }},
      {"three left presses and a right press are a front of three points",
       145,
       {{BUTTON_DOWN, 100, 30, L, true},
        {BUTTON_UP, 100, 30, L, false},
        {MOTION, 103, 32, N, false},
        {BUTTON_DOWN, 105, 33, L, true},
        {BUTTON_UP, 105, 33, L, false},
        {BUTTON_DOWN, 110, 31, L, true},
        {BUTTON_DOWN, 130, 10, R, true}},
       {},
       1,
       false,
       [](const elements& e) {
         auto* line = as<mGraphicLinestrip>(e);
         ASSERT_NE(line, nullptr);
         EXPECT_EQ(line->code, 145);
         EXPECT_GT(line->n, 3) << "smoothed";
         // The right press at 130E only ends the line. Had it counted as a point, the last
         // longitude would be near 130 instead of 110.
         EXPECT_NEAR(line->lon.back(), 110, 0.5) << "the right press is not a point of the line";
         // view.size is 3 here, so a width of 2 shows that the tool box was not consulted.
         EXPECT_EQ(line->width, 2) << "a front keeps its own attributes";
       }},
      {"an isoline takes the tool box's colour, width and style",
       156,
       {{BUTTON_DOWN, 100, 30, L, true}, {BUTTON_DOWN, 110, 35, L, true}, {BUTTON_DOWN, 115, 30, R, true}},
       {},
       1,
       false,
       [](const elements& e) {
         auto* iso = as<mGraphicIsoline>(e);
         ASSERT_NE(iso, nullptr);
         // Part 0 is the line. at() throws on an isoline without parts, where plain indexing would
         // be undefined.
         auto* line = dynamic_cast<mGraphicLinestrip*>(iso->getChildren().at(0));
         EXPECT_EQ(line->colour, 0xFF123456u);
         EXPECT_EQ(line->width, 3);
         EXPECT_EQ(line->dash, 1);
       }},
      {"a colour picked without alpha draws opaque",
       146,
       {{BUTTON_DOWN, 100, 30, L, true}, {BUTTON_DOWN, 110, 35, L, true}, {BUTTON_DOWN, 115, 30, R, true}},
       {},
       1,
       false,
       [](const elements& e) {
         auto* line = as<mGraphicLinestrip>(e);
         ASSERT_NE(line, nullptr);
         // The picked colour 0x0000AA00 has an alpha byte of 0; the element gets the same red,
         // green and blue with the alpha set to FF.
         EXPECT_EQ(line->colour, 0xFF00AA00u);
       }},
      {"a line of one point is no line",
       141,
       {{BUTTON_DOWN, 100, 30, L, true}, {BUTTON_DOWN, 100, 30, R, true}},
       {},
       0,
       false,
       [](const elements& e) { EXPECT_TRUE(e.empty()); }},
      {"roam declines the left button",
       160,
       {{BUTTON_DOWN, 100, 30, L, false}, {MOTION, 104, 30, N, false}, {BUTTON_UP, 104, 30, L, false}},
       {},
       0,
       false,
       [](const elements& e) { EXPECT_TRUE(e.empty()); }},
      {"roam starts no gesture on a side button, which arrives as button 0",
       160,
       {{BUTTON_DOWN, 100, 30, N, false},
        {MOTION, 104, 30, N, false},
        {BUTTON_DOWN, 104, 30, L, false},
        {BUTTON_UP, 104, 30, N, false}},
       {},
       0,
       false,
       [](const elements& e) { EXPECT_TRUE(e.empty()); }},
      {"no tool declines everything",
       0,
       {{BUTTON_DOWN, 100, 30, L, false}, {BUTTON_UP, 100, 30, L, false}, {BUTTON_DOWN, 100, 30, R, false}},
       {},
       0,
       false,
       [](const elements& e) { EXPECT_TRUE(e.empty()); }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // As the tool box hands over a colour picked in its dialog: 0x00RRGGBB.
    view.colour = r.code == 146 ? 0x0000AA00 : 0xFF123456;
    // No chart is left after this, so the first element of a row also has to bring about its
    // chart. That adds no command of its own: such rows still expect exactly 1.
    clear_list();
    // Goes through another tool first, because choosing the current tool again changes nothing.
    // Several rows in turn share a code, and a cancelled annotation leaves its gesture open, which
    // would run on into the next row.
    view.changeDrawState(r.code == 0 ? 101 : 0);
    view.changeDrawState(r.code);
    adaptor->answers.assign(r.answers.begin(), r.answers.end());
    const size_t commands = history.size();
    for (size_t k = 0; k < r.steps.size(); ++k) {
      const step& s = r.steps[k];
      EXPECT_EQ(send(s.type, s.lon, s.lat, s.button, s.modifier), s.used) << "step " << k;
    }
    EXPECT_TRUE(adaptor->answers.empty()) << "every scripted prompt was asked";
    // The history is not emptied between rows, so only the difference is compared.
    EXPECT_EQ(history.size() - commands, r.commands);
    EXPECT_EQ(view.gesture_active, r.still_active);
    r.check(children());
  }
}

TEST_F(DrawingStates, IsolineLabelsAskOrRepeatTheLastOne) {
  mguiRubberbandClient& client = *view.rubber_client();
  const float lon[] = {100, 105, 110, 115}, lat[] = {30, 30, 30, 30};
  auto* iso = dynamic_cast<mGraphicIsoline*>(client.add_linestrip(156, 4, lon, lat));
  // The temporary vector of four 40s lives until the end of this statement, so its data is valid
  // for the call and no longer.
  auto* strip = client.add_linestrip(141, 4, lon, std::vector<float>(4, 40.0f).data());
  ASSERT_NE(iso, nullptr);
  ASSERT_NE(strip, nullptr);
  view.changeDrawState(158);
  EXPECT_FALSE(send(BUTTON_DOWN, 105, 20)) << "no isoline highlighted: declined";

  // The motion is declined although it sets the highlight; the navigate view has to see motions as
  // well.
  EXPECT_FALSE(send(MOTION, 105, 40));
  EXPECT_EQ(list.highlighted, strip) << "the pointer highlights the element under it";
  EXPECT_FALSE(send(BUTTON_DOWN, 105, 40)) << "a highlighted line strip is no isoline";

  EXPECT_FALSE(send(MOTION, 105, 30));
  EXPECT_EQ(list.highlighted, iso);
  adaptor->answers = {{1, "5880"}};
  EXPECT_TRUE(click(105, 30));
  ASSERT_EQ(adaptor->prompts.size(), 1u);
  EXPECT_EQ(adaptor->prompts[0], "Add isoline label:");

  EXPECT_TRUE(click(108, 30, R)) << "a right click repeats the label without asking";
  EXPECT_EQ(adaptor->prompts.size(), 1u);

  // On a cancel the adaptor leaves the buffer alone, so it still holds the offered 5880, and that
  // text becomes the third label.
  adaptor->answers = {{0, ""}};
  EXPECT_TRUE(click(102, 30)) << "a cancelled prompt still adds the label entered before";
  // Three clicks but two prompts: the right click in between asked nothing.
  ASSERT_EQ(adaptor->offered.size(), 2u);
  EXPECT_EQ(adaptor->offered[1], "5880") << "the prompt offers the last label";

  // The isoline's line and the three labels.
  ASSERT_EQ(iso->getChildren().size(), 4u);
  for (size_t k = 1; k < 4; ++k) EXPECT_EQ(dynamic_cast<mGraphicText*>(iso->getChildren()[k])->text, "5880");
  // The count starts at 1 for a history without edits: 1 + 2 lines + 3 labels = 6.
  EXPECT_EQ(history.size(), 6u) << "two lines and three labels";

  // The line-modifying tool takes the highlighted line strip.
  view.changeDrawState(157);
  EXPECT_EQ(list.highlighted, nullptr) << "choosing a tool clears the highlight";
  EXPECT_FALSE(send(MOTION, 105, 40));
  EXPECT_EQ(list.highlighted, strip);
  EXPECT_TRUE(send(BUTTON_DOWN, 105, 40));
  // The pointer is now over the isoline at 30N, which would be picked if no gesture were open.
  EXPECT_FALSE(send(MOTION, 105, 30));
  EXPECT_EQ(list.highlighted, strip) << "during a gesture the highlight stays";
}

TEST_F(DrawingStates, ARedrawnStrokeReshapesTheHighlightedLine) {
  mguiRubberbandClient& client = *view.rubber_client();
  std::vector<float> lon, lat;
  // Thirteen points two degrees apart, from 100E to 124E along 30N. The strokes start at 104E, on
  // the third point, so they change the inside of the line and not its end.
  for (int k = 0; k <= 12; ++k) lon.push_back(100.0f + 2 * k), lat.push_back(30.0f);
  auto* line = dynamic_cast<mGraphicLinestrip*>(client.add_linestrip(141, 13, lon.data(), lat.data()));
  ASSERT_NE(line, nullptr);
  const std::vector<float> before = line->lat;
  view.changeDrawState(157);
  EXPECT_FALSE(send(MOTION, 104, 30));
  ASSERT_EQ(list.highlighted, line);

  // Two points change nothing.
  EXPECT_TRUE(send(BUTTON_DOWN, 104, 30));
  EXPECT_TRUE(send(BUTTON_DOWN, 110, 33));
  EXPECT_TRUE(send(BUTTON_DOWN, 110, 33, R));
  // Still 2, the starting count and the line itself: the short stroke ended without a command.
  EXPECT_EQ(history.size(), 2u);

  // The tool works on the highlighted element, so the pointer goes over the line again before the
  // next stroke.
  EXPECT_FALSE(send(MOTION, 104, 30));
  EXPECT_TRUE(send(BUTTON_DOWN, 104, 30));
  EXPECT_TRUE(send(BUTTON_DOWN, 108, 33));
  EXPECT_TRUE(send(BUTTON_DOWN, 112, 34));
  EXPECT_TRUE(send(BUTTON_DOWN, 116, 31));
  // The right press ends the stroke wherever it falls; its position, far from the line, is not
  // added to the stroke.
  EXPECT_TRUE(send(BUTTON_DOWN, 0, 0, R));
  EXPECT_FALSE(view.gesture_active);
  ASSERT_EQ(history.size(), 3u);
  auto* reshaped = dynamic_cast<mGraphicLinestrip*>(children().back());
  ASSERT_NE(reshaped, nullptr);
  EXPECT_NE(reshaped->lat, before);
  history.undoCommand();
  EXPECT_EQ(dynamic_cast<mGraphicLinestrip*>(children().back())->lat, before);
}

TEST_F(DrawingStates, CutAndMoveTheHighlightedElement) {
  mguiRubberbandClient& client = *view.rubber_client();
  mGraphicComponent* symbol = client.add_weather_symbol(112, 100, 30);
  client.add_weather_symbol(113, 120, 30);
  view.changeDrawState(159);
  // The press falls between the symbols at 100E and 120E, where there is nothing to pick.
  EXPECT_FALSE(offer(event(BUTTON_DOWN, 110, 30))) << "nothing highlighted: the press goes on";
  EXPECT_TRUE(navigate.panning);
  EXPECT_FALSE(offer(event(BUTTON_UP, 110, 30)));
  EXPECT_FALSE(navigate.panning);

  EXPECT_FALSE(send(MOTION, 100, 30));
  ASSERT_EQ(list.highlighted, symbol);
  EXPECT_TRUE(send(BUTTON_DOWN, 100, 30));
  EXPECT_TRUE(view.delete_move_object->moving);
  EXPECT_FALSE(send(MOTION, 104, 32));
  EXPECT_FALSE(send(MOTION, 106, 33));
  // The shift is taken from the press at 100E 30N to the last motion at 106E 33N, which is 6 and 3
  // degrees. The release at 140E 10N would have given 40 and -20.
  EXPECT_TRUE(send(BUTTON_UP, 140, 10)) << "released elsewhere: the last motion counts";
  auto* moved = dynamic_cast<mGraphicWhetherSymbol*>(children()[0]);
  ASSERT_NE(moved, nullptr);
  // The old pointer is still read after the move, which relies on the element being changed and
  // not replaced.
  EXPECT_EQ(moved->id, symbol->id) << "moved in place";
  EXPECT_NEAR(moved->lon, 106, 0.5);
  EXPECT_NEAR(moved->lat, 33, 0.5);

  EXPECT_FALSE(send(MOTION, 120, 30));
  ASSERT_NE(list.highlighted, nullptr);
  EXPECT_TRUE(send(BUTTON_DOWN, 120, 30, R));
  EXPECT_FALSE(view.delete_move_object->moving) << "a right press moves no copy";
  EXPECT_TRUE(send(BUTTON_UP, 120, 30, R));
  ASSERT_EQ(children().size(), 1u) << "the right click removed the symbol";
  EXPECT_EQ(children()[0]->id, symbol->id);
  // The starting 1, two symbols, one move and one removal.
  EXPECT_EQ(history.size(), 5u);
}

TEST_F(DrawingStates, AnotherToolAbandonsTheGestureAndTheSameToolKeepsIt) {
  view.changeDrawState(145);
  EXPECT_TRUE(send(BUTTON_DOWN, 100, 30));
  EXPECT_TRUE(send(BUTTON_DOWN, 105, 30));
  view.changeDrawState(145);
  EXPECT_TRUE(view.gesture_active) << "the same tool again changes nothing";
  EXPECT_EQ(view.lon_list.size(), 2u);
  view.changeDrawState(146);
  EXPECT_FALSE(view.gesture_active);
  EXPECT_TRUE(view.lon_list.empty());
  // With the points gone there is no line to end, so the right press is not taken.
  EXPECT_FALSE(send(BUTTON_DOWN, 110, 30, R));
  EXPECT_TRUE(children().empty());
  // 1 is the count without any edit: the abandoned front left no command.
  EXPECT_EQ(history.size(), 1u);
}

// Choosing a tool takes the pick off the element the last tool's pointer
// rested on, also when its chart was hidden meanwhile: shown again, the
// isoline is drawn in its own colour, not in the highlight colour, under a
// tool that picks nothing.
TEST_F(DrawingStates, AnotherToolClearsThePickOfAChartHiddenMeanwhile) {
  const float lon[4] = {100, 105, 110, 115}, lat[4] = {20, 20, 20, 20};
  auto* iso = dynamic_cast<mGraphicIsoline*>(view.rubber_client()->add_linestrip(156, 4, lon, lat));
  ASSERT_NE(iso, nullptr);
  ASSERT_FALSE(iso->getChildren().empty());
  mGraphicComponent* line = iso->getChildren()[0];
  // Noted while the chart is visible, so that show_layer() below brings back the same chart
  // whatever hiding it does to the drawing index.
  const int index = list.drawing_index;
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "chart hidden" : "chart shown");
    view.changeDrawState(158);
    EXPECT_FALSE(send(MOTION, 105, 20));
    ASSERT_EQ(list.highlighted, iso);
    ASSERT_TRUE(line->highlighted);
    if (hidden) list.hide_layer(index);
    // In the second pass the chart is hidden at this moment, so a clean-up that walks only the
    // visible layers would miss the line's flag.
    view.changeDrawState(145);
    if (hidden) list.show_layer(index);
    // Both are checked because they are separate: the list can forget the element while its line
    // still carries the flag and is drawn with it.
    EXPECT_EQ(list.highlighted, nullptr);
    EXPECT_FALSE(line->highlighted) << "the isoline's line is drawn in its own colour";
  }
}

TEST_F(DrawingStates, NothingIsMadeWhenTheToolChangesWhileThePromptIsOpen) {
  const struct {
    int code;
    std::vector<step> steps;
  } cases[] = {
      {152, {{BUTTON_DOWN, 100, 30, L, true}, {BUTTON_UP, 100, 30, L, true}}},
      {234, {{BUTTON_DOWN, 100, 30, L, true}, {BUTTON_DOWN, 110, 30, L, true}}},
      {158, {{MOTION, 105, 30, N, false}, {BUTTON_DOWN, 105, 30, L, true}, {BUTTON_UP, 105, 30, L, true}}},
  };
  // The label case needs an isoline to pick. It is also the one element and the one edit that the
  // counts below allow for: 1 child and a history of 2.
  const float lon[] = {100, 105, 110, 115}, lat[] = {30, 30, 30, 30};
  mGraphicComponent* iso = view.rubber_client()->add_linestrip(156, 4, lon, lat);
  ASSERT_NE(iso, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // The callback of the case before left tool 101 chosen, so this is a real change of tool each
    // time.
    view.changeDrawState(c.code);
    // While the prompt is open another tool is chosen, which empties the
    // point list the wind would start from.
    adaptor->answers = {{1, "7", [this] { view.changeDrawState(101); }}};
    // The prompt still returns OK with the text 7, so only the change of tool can stop the
    // element. The last event counts as used all the same, unlike the release after a cancelled
    // annotation, which is declined.
    for (const step& s : c.steps) EXPECT_EQ(send(s.type, s.lon, s.lat, s.button), s.used);
    EXPECT_TRUE(adaptor->answers.empty());
    EXPECT_EQ(children().size(), 1u);
    // The one part is the isoline's own line.
    EXPECT_EQ(dynamic_cast<mGraphicIsoline*>(iso)->getChildren().size(), 1u) << "no label";
    EXPECT_EQ(history.size(), 2u);
    EXPECT_FALSE(view.gesture_active);
  }
}

// A new chart made while a label click is under way (File New by its key,
// or during the prompt) becomes the chart drawn on: the isoline picked on
// the chart before takes no label that the history could not take back.
TEST_F(DrawingStates, ALabelGoesIntoNoIsolineOfAChartNoLongerDrawnOn) {
  const float lon[] = {100, 105, 110, 115}, lat[] = {30, 30, 30, 30};
  auto* iso = dynamic_cast<mGraphicIsoline*>(view.rubber_client()->add_linestrip(156, 4, lon, lat));
  ASSERT_NE(iso, nullptr);
  auto* first = chart();
  auto new_chart = [this] { history.addCommand(std::make_unique<mNewGraphicsCommand>(&list)); };
  const struct {
    const char* what;
    bool new_chart_during_prompt;
  } cases[] = {
      {"a new chart between the press and the release", false},
      {"a new chart while the prompt is open", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Leaves tool 158 and returns to it, so that a gesture or highlight from the case before is
    // dropped.
    view.changeDrawState(160);
    view.changeDrawState(158);
    // The case before ended on its new chart; the isoline to be picked is on layer 0.
    list.set_drawing_layer(0);
    ASSERT_EQ(chart(), first);
    EXPECT_FALSE(send(MOTION, 105, 30));
    ASSERT_EQ(list.highlighted, iso);
    // Replaces the whole script, so an answer that was never asked for does not reach the next
    // case. The cast gives both branches of the conditional one type.
    adaptor->answers = {{1, "5880", c.new_chart_during_prompt ? std::function<void()>(new_chart) : nullptr}};
    EXPECT_TRUE(send(BUTTON_DOWN, 105, 30));
    if (!c.new_chart_during_prompt) new_chart();
    // The answer to the release is not checked; what counts is that no label and no command come
    // of it.
    send(BUTTON_UP, 105, 30);
    EXPECT_NE(chart(), first);
    EXPECT_EQ(iso->getChildren().size(), 1u) << "no label";
    // A new chart cannot be undone, so canUndo() is false exactly when nothing was recorded after
    // it.
    EXPECT_FALSE(history.canUndo()) << "nothing recorded after the new chart";
  }
}

TEST_F(DrawingStates, APressWhileAClickWaitsStartsAFreshClickAndNoPan) {
  view.changeDrawState(152);
  adaptor->answers = {{0, ""}};
  EXPECT_TRUE(offer(event(BUTTON_DOWN, 100, 30)));
  EXPECT_FALSE(offer(event(BUTTON_UP, 100, 30))) << "the cancelled release goes on to the navigate view";
  // The cancel leaves the gesture open, and that open gesture is what the next press meets.
  EXPECT_TRUE(view.gesture_active);
  EXPECT_FALSE(navigate.panning);
  // The next click asks again and puts the text at its release; the map
  // does not start panning on its press.
  adaptor->answers = {{1, "Fog"}};
  EXPECT_TRUE(offer(event(BUTTON_DOWN, 110, 35)));
  EXPECT_FALSE(navigate.panning);
  EXPECT_TRUE(offer(event(BUTTON_UP, 111, 35)));
  ASSERT_EQ(children().size(), 1u);
  // The text stands at the second click's release, 111E, and not at its press at 110E or at the
  // cancelled click at 100E. For a text, x holds the longitude.
  EXPECT_NEAR(dynamic_cast<mGraphicText*>(children()[0])->x, 111, 0.5);
  const float offset = navigate.offsetX;
  EXPECT_FALSE(offer(event(MOTION, 120, 35)));
  // Shows that the navigate view was not left panning by a release that came to it without a
  // press.
  EXPECT_FLOAT_EQ(navigate.offsetX, offset) << "a motion with no button pans nothing";
}

TEST_F(DrawingStates, APointerOffTheProjectionIsDeclined) {
  // The map the fixture set up is released before its handle is overwritten, since nothing else
  // here keeps the old one.
  ReleaseMP(hMP);
  // An orthographic view on 110E 30N: its disc has a radius of about 127
  // pixels around (500, 400).
  hMP = GetMP(PROJ_ORTHOGRAPHIC, 500, 400, 110.0f, 30.0f, 0.02f);
  ASSERT_GE(hMP, 0);
  // Builds events straight from pixels. event() starts from degrees and so cannot name a pixel
  // that has no place on the map.
  auto at = [](mgui_event_type type, int x, int y, mgui_button b = mgui_LEFT) {
    mgui_event e(type);
    e.wx = x;
    e.wy = y;
    e.wy_float = static_cast<float>(y);
    e.button = type == MOTION ? mgui_BUTTON_NULL : b;
    return e;
  };
  float lon, lat;
  ASSERT_TRUE(view.pointer_to_world(500, 400, &lon, &lat));
  EXPECT_NEAR(lon, 110, 0.1);
  // Pixel 900 is 400 from the centre, more than three times the radius of the disc.
  ASSERT_FALSE(view.pointer_to_world(900, 400, &lon, &lat));

  view.changeDrawState(101);
  EXPECT_FALSE(offer(at(BUTTON_DOWN, 900, 400))) << "off the disc no gesture starts";
  EXPECT_FALSE(view.gesture_active);
  EXPECT_TRUE(navigate.panning) << "the navigate view still pans";
  EXPECT_FALSE(offer(at(BUTTON_UP, 900, 400)));
  EXPECT_FALSE(navigate.panning);

  // A click begun on the disc and released off it makes nothing.
  EXPECT_TRUE(offer(at(BUTTON_DOWN, 500, 400)));
  // The release is declined and still closes the gesture, unlike the cancelled prompt, after which
  // the click stays open.
  EXPECT_FALSE(offer(at(BUTTON_UP, 900, 400)));
  EXPECT_FALSE(view.gesture_active);

  // A line: a press off the disc adds no point, the motion there moves no
  // cursor, and the line goes on.
  view.changeDrawState(145);
  EXPECT_TRUE(offer(at(BUTTON_DOWN, 500, 400)));
  EXPECT_FALSE(offer(at(BUTTON_UP, 500, 400)));
  EXPECT_FALSE(offer(at(MOTION, 520, 380)));
  // The motion to (520, 380) is about 28 pixels from the centre, well on the disc, so it sets the
  // cursor that the next motion must leave alone.
  const float cursor = view.cursor_lon;
  EXPECT_FALSE(view.handle(at(MOTION, 900, 400)));
  EXPECT_FLOAT_EQ(view.cursor_lon, cursor);
  EXPECT_FALSE(view.handle(at(BUTTON_DOWN, 900, 400)));
  EXPECT_EQ(view.lon_list.size(), 1u);
  EXPECT_TRUE(view.handle(at(BUTTON_DOWN, 540, 380)));
  EXPECT_TRUE(view.handle(at(BUTTON_DOWN, 560, 420, mgui_RIGHT)));
  ASSERT_EQ(children().size(), 1u);
  // A point off the disc that slipped into the line could carry a value that is not finite, and
  // smoothing would spread it to its neighbours.
  for (float v : dynamic_cast<mGraphicLinestrip*>(children()[0])->lon) EXPECT_TRUE(std::isfinite(v));
}

// A cylindrical map zoomed out until it is narrower than the window: the
// projection takes a pixel in the empty space past either end back to the
// place the map shows at its other end. Such a pixel is off the map, as for
// the pointer readout: a click there puts nothing at the far end of the map.
TEST_F(DrawingStates, APointerBeyondTheEndsOfACylindricalMapIsDeclined) {
  const struct {
    int type;
    const char* name;
  } maps[] = {
      {PROJ_EQUIDISTANT, "equidistant"},
      {PROJ_MERCATOR, "Mercator"},
      {PROJ_EQUAL_AREA, "equal-area"},
  };
  auto at = [](mgui_event_type type, int x, int y, mgui_button b = mgui_LEFT) {
    mgui_event e(type);
    e.wx = x;
    e.wy = y;
    e.wy_float = static_cast<float>(y);
    e.button = type == MOTION ? mgui_BUTTON_NULL : b;
    return e;
  };
  for (const auto& m : maps) {
    SCOPED_TRACE(m.name);
    ReleaseMP(hMP);
    // The parameters and the handle are given the same type and centre, 110E on the equator, so
    // code that reads either one sees the same map.
    proj_param = {m.type, 110.0f, 0.0f, 120};
    hMP = GetMP(m.type, 500, 400, 110.0f, 0.0f, 0.02f);
    ASSERT_GE(hMP, 0);
    // The ends, 180 degrees either side of the centre, lie about 400
    // pixels from it; 40 pixels past them is empty space.
    float west = 0, y = 0;
    // The west end is 110 - 180 = -70 degrees; -69.9 lies just inside it, so it projects to the
    // left edge and not to the right one.
    ASSERT_EQ(project_world2image(hMP, &west, &y, 1, -69.9f, 0.0f), 0);
    ASSERT_LT(west, 120.0f);
    // The centre is at 500, so 1000 - x mirrors a pixel about it. With the west end near 100 the
    // two pixels are about 60 and 940, both inside the window.
    const int past_west = static_cast<int>(west) - 40, past_east = 1000 - past_west;
    float lon, lat;
    ASSERT_TRUE(view.pointer_to_world(500, 400, &lon, &lat));
    EXPECT_NEAR(lon, 110, 0.1);
    EXPECT_FALSE(view.pointer_to_world(past_west, 400, &lon, &lat)) << "taken as " << lon;
    EXPECT_FALSE(view.pointer_to_world(past_east, 400, &lon, &lat)) << "taken as " << lon;

    clear_list();
    // Passing through another tool makes sure that each map starts without points or an open
    // gesture.
    view.changeDrawState(160);
    view.changeDrawState(101);
    for (const int x : {past_west, past_east}) {
      EXPECT_FALSE(offer(at(BUTTON_DOWN, x, 400))) << "past the end no gesture starts";
      EXPECT_FALSE(offer(at(BUTTON_UP, x, 400)));
    }
    EXPECT_TRUE(children().empty()) << "no symbol at the far end of the map";

    // A line running off the west end ends where the map does: a press past
    // it adds no point there, nor one at the east end.
    view.changeDrawState(145);
    EXPECT_TRUE(offer(at(BUTTON_DOWN, 300, 400)));
    EXPECT_FALSE(view.handle(at(BUTTON_DOWN, past_west, 410)));
    EXPECT_EQ(view.lon_list.size(), 1u);
    // The line goes on after the declined press, with a second point that is on the map.
    EXPECT_TRUE(view.handle(at(BUTTON_DOWN, 200, 380)));
    EXPECT_TRUE(view.handle(at(BUTTON_DOWN, 150, 380, mgui_RIGHT)));
    ASSERT_EQ(children().size(), 1u);
    // Both points, pixels 300 and 200, are left of the centre at 500, so the longitudes must stay
    // below the central 110.
    for (const float v : dynamic_cast<mGraphicLinestrip*>(children()[0])->lon) EXPECT_LT(v, 110.0f);
  }
}

TEST_F(DrawingStates, PreviewsArePaintedInTheOverlayInTheRubberColour) {
  // With no offset and scale 1 the painted coordinates equal the image points, so they can be
  // compared directly with project_world2image().
  mgral::setupModelView(0, 0, 1, 1);
  EXPECT_FALSE(view.draw_overlay()) << "no gesture, no preview";

  view.changeDrawState(145);
  EXPECT_TRUE(send(BUTTON_DOWN, 100, 30));
  EXPECT_TRUE(send(BUTTON_DOWN, 110, 35));
  const int redraws = adaptor->redraws;
  EXPECT_FALSE(send(MOTION, 120, 30)) << "the motion goes on to the navigate view too";
  EXPECT_GT(adaptor->redraws, redraws) << "the preview follows the pointer";
  // Empties the recorder first, so the strokes returned come from this one painting of the overlay
  // and not from an earlier one.
  auto paint = [&] {
    rec->items.clear();
    EXPECT_TRUE(view.draw_overlay());
    return strokes();
  };
  auto raw = paint();
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_EQ(raw[0]->primitive, 3);
  EXPECT_EQ(raw[0]->points.size(), 3u) << "the two points and the cursor";
  EXPECT_EQ(tvtest::rgb(raw[0]), 0xC00000u);
  float x, y;
  project_world2image(hMP, &x, &y, 1, view.cursor_lon, view.cursor_lat);
  EXPECT_NEAR(raw[0]->points.back().x, x, 1e-3);
  // The same two points and cursor are painted again with smoothing on; more than 3 points can
  // then come only from the spline.
  view.isoline_preview = 1;
  auto smooth = paint();
  ASSERT_EQ(smooth.size(), 1u);
  EXPECT_GT(smooth[0]->points.size(), 3u) << "the spline through the points and the cursor";

  view.changeDrawState(102);
  EXPECT_TRUE(send(BUTTON_DOWN, 100, 30));
  EXPECT_FALSE(send(MOTION, 105, 31));
  // The change of tool dropped the front's points, so the segment has just the wind's first point
  // and the cursor.
  auto segment = paint();
  ASSERT_EQ(segment.size(), 1u);
  EXPECT_EQ(segment[0]->points.size(), 2u);

  // The moving copy of cut/move follows the pointer over the chart.
  mGraphicComponent* symbol = view.rubber_client()->add_weather_symbol(112, 120, 30);
  view.changeDrawState(159);
  EXPECT_FALSE(send(MOTION, 120, 30));
  ASSERT_EQ(list.highlighted, symbol);
  EXPECT_TRUE(send(BUTTON_DOWN, 120, 30));
  EXPECT_FALSE(send(MOTION, 125, 30));
  // The recorder is emptied and only the overlay is drawn, so the one symbol found is the moving
  // copy and not the one in the chart.
  rec->items.clear();
  EXPECT_TRUE(view.draw_overlay());
  const auto weather = rec->of(tvtest::rec_kind::weather);
  ASSERT_EQ(weather.size(), 1u);
  project_world2image(hMP, &x, &y, 1, 125, 30);
  // A few pixels are allowed because the press and the motion are each rounded to whole pixels
  // before the shift is worked out.
  EXPECT_NEAR(weather[0]->points[0].x, x, 2.5);
  EXPECT_TRUE(send(BUTTON_UP, 125, 30));
  EXPECT_FALSE(view.draw_overlay());
}

// The smoothed preview of a line clicked on both sides of 180 degrees (on a
// map centred on 110E, where 180 is no edge) runs the short way across it,
// between the clicks, not round the globe through 0.
TEST_F(DrawingStates, ASmoothedPreviewAcross180RunsTheShortWay) {
  mgral::setupModelView(0, 0, 1, 1);
  view.isoline_preview = 1;
  view.changeDrawState(145);
  EXPECT_TRUE(send(BUTTON_DOWN, 165, 30));
  EXPECT_TRUE(send(BUTTON_DOWN, 178, 33));
  // -170 is the same meridian as 190, only 12 degrees past the click at 178. Taken as plain
  // numbers the step would be 348 degrees the other way.
  EXPECT_FALSE(send(MOTION, -170, 31));
  rec->items.clear();
  ASSERT_TRUE(view.draw_overlay());
  const auto preview = strokes();
  ASSERT_EQ(preview.size(), 1u);
  ASSERT_GT(preview[0]->points.size(), 3u);
  float west, east, y;
  // The map centred on 110E runs from 70W eastward to 290, so 165 and 190 lie side by side on it,
  // and their pixels bound the short way.
  ASSERT_EQ(project_world2image(hMP, &west, &y, 1, 165, 30), 0);
  ASSERT_EQ(project_world2image(hMP, &east, &y, 1, -170, 31), 0);
  for (const tag_mpoint& p : preview[0]->points) {
    // The 5 pixels leave room for the spline to swing slightly past its end points; a line led
    // through 0 would lie far to the left of this limit.
    EXPECT_GE(p.x, west - 5);
    EXPECT_LE(p.x, east + 5);
  }
}

}  // namespace
