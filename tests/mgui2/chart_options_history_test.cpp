// A chart's display options (barb colour and size, symbol size, text size
// and colour, the line of its plain isolines) hold for every element on it:
// for those drawn after the options were set, and for those that undo and
// redo put back.
#include <gtest/gtest.h>

#include <string>

#include "data/diamond_chart.h"
#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "mgui2/command_manager.h"
#include "mgui2/mgui_client.h"
#include "render/mgraphic_linestrip.h"
#include "render/mgraphic_text.h"
#include "render/mgraphic_whether_symbol.h"
#include "render/mgraphic_wind.h"
#include "tests/layers/chart_test_env.h"

namespace {

class ChartOptionsHistory : public tvtest::ChartTest {
 protected:
  mGraphicSynopticChart* chart() { return dynamic_cast<mGraphicSynopticChart*>(list.get_drawing_graphics()); }
  // Every wind, symbol and code-152 text of the chart as the options say;
  // the other texts as they were made.
  void expect_options(const char* when) {
    SCOPED_TRACE(when);
    const tagSynopticChartParam& p = chart()->param;
    int winds = 0, symbols = 0, texts = 0;
    for (mGraphicComponent* c : chart()->getChildren()) {
      if (auto* w = dynamic_cast<mGraphicWind*>(c)) {
        ++winds;
        EXPECT_EQ(w->colour, p.barb_colour);
        EXPECT_FLOAT_EQ(w->size, p.barb_size * w->base_size);
      } else if (auto* s = dynamic_cast<mGraphicWhetherSymbol*>(c)) {
        ++symbols;
        EXPECT_FLOAT_EQ(s->size, p.symbol_size * s->base_size);
      } else if (auto* t = dynamic_cast<mGraphicText*>(c)) {
        if (t->code == 152) {
          ++texts;
          EXPECT_EQ(t->colour, p.text_colour) << t->text;
          EXPECT_EQ(t->size, 32u) << t->text;
        } else {
          EXPECT_EQ(t->colour, mGraphicText(t->code, 0, 0, "").colour) << t->text;
        }
      }
    }
    EXPECT_EQ(winds, 2);
    EXPECT_EQ(symbols, 2);
    EXPECT_EQ(texts, 2);
  }

  commandManager history;
  mguiRubberbandClient client{&list, nullptr, &history};
};

TEST_F(ChartOptionsHistory, HoldForWhatIsDrawnAfterAndWhatUndoAndRedoPutBack) {
  client.add_vector(105, 100, 30, 110, 30);
  client.add_weather_symbol(112, 105, 35);
  client.add_text_symbol(152, 105, 40, "\xBA\xAE\xB3\xB1");  // Chinese, GBK
  mGraphicComponent* moved = client.add_weather_symbol(113, 90, 35);
  ASSERT_NE(moved, nullptr);

  tagSynopticChartParam p;
  p.barb_size = 2.0f;
  p.symbol_size = 4.0f;
  p.large_text = 1;
  p.barb_colour = 0xff0000ff;
  p.text_colour = 0xff00ff00;
  chart()->set_chart_param(p);

  // Drawn after the options were set.
  client.add_vector(105, 100, 20, 110, 20);
  client.add_text_symbol(152, 105, 10, "new");
  client.add_text_symbol(161, 95, 10, "G");
  // Moved, and the move undone and redone: the element put back whole.
  client.set_highlighted(moved);
  client.move_highlighted(2, 1);
  expect_options("drawn after");

  // All the way back and all the way forward.
  while (history.canUndo()) history.undoCommand();
  EXPECT_TRUE(chart()->getChildren().empty());
  while (history.canRedo()) history.redoCommand();
  expect_options("redone");

  // A removal undone.
  client.set_highlighted(chart()->getChildren().front());
  client.remove_highlighted();
  history.undoCommand();
  expect_options("removal undone");
}

// The line colour, width and style of the chart's contour options hold
// likewise for its plain isolines, open and closed: an isoline moved before
// the options were changed does not come back thin when the move is undone.
TEST_F(ChartOptionsHistory, HoldForThePlainIsolinesThatUndoAndRedoPutBack) {
  const float lons[] = {90, 95, 100, 105}, lats[] = {30, 32, 31, 33};
  const float ring_lons[] = {110, 115, 112, 110}, ring_lats[] = {40, 42, 45, 40};
  client.add_linestrip(156, 4, lons, lats, 0xffff00ffu, 2, 0);
  mGraphicComponent* moved = client.add_linestrip(150, 4, ring_lons, ring_lats, 0xffff00ffu, 2, 0);
  ASSERT_NE(moved, nullptr);
  client.set_highlighted(moved);
  client.move_highlighted(2, 1);

  ASSERT_FALSE(chart()->contours.empty());
  tagGraphicContourParam p = chart()->contours[0].param;
  p.color_index = -1;
  p.color = 0xff00b050u;
  p.line_width = 5;
  p.dash = 2;
  chart()->set_contour_param(1, p);

  auto expect_lines = [&](const char* when) {
    SCOPED_TRACE(when);
    int lines = 0;
    for (mGraphicComponent* c : chart()->getChildren()) {
      auto* iso = dynamic_cast<mGraphicCompositeComponent*>(c);
      ASSERT_NE(iso, nullptr);
      auto* line = dynamic_cast<mGraphicLinestrip*>(iso->getChildren().front());
      ASSERT_NE(line, nullptr);
      ++lines;
      EXPECT_EQ(line->colour, 0xff00b050u) << c->name();
      EXPECT_EQ(line->width, 5) << c->name();
      EXPECT_EQ(line->dash, 2) << c->name();
    }
    EXPECT_EQ(lines, 2);
  };
  expect_lines("set");
  history.undoCommand();
  expect_lines("move undone");
  history.redoCommand();
  expect_lines("move redone");
  while (history.canUndo()) history.undoCommand();
  while (history.canRedo()) history.redoCommand();
  expect_lines("all redone");
  client.set_highlighted(chart()->getChildren().front());
  client.remove_highlighted();
  history.undoCommand();
  expect_lines("removal undone");
}

// Options that did not change since a copy was made leave what undo puts
// back as it was: a note of a chart file keeps its own colour and size, also
// when only the barbs' or the symbols' options changed meanwhile; a new text
// colour or size restyles it.
TEST_F(ChartOptionsHistory, LeaveANoteOfTheFileAsItWasWhenTheyDidNotChange) {
  ASSERT_NE(list.add_graphic_element(152, 110, 35, "A", 0xff112233u, 24), nullptr);
  const std::string path = home + "/note.txt";
  ASSERT_EQ(chart()->synchronize_data(path.c_str()), 1);
  tavrix_data14 record;
  ASSERT_EQ(read_datatype14(path.c_str(), record), 0);
  list.add_graphic_layer(LAYER_SYNOPTIC_CHART, true, new mGraphicSynopticChart(path.c_str(), record));
  ASSERT_EQ(chart()->getChildren().size(), 1u);

  const struct {
    const char* name;
    void (*change)(tagSynopticChartParam&);
    unsigned colour, size;
  } cases[] = {
      {"nothing", [](tagSynopticChartParam&) {}, 0xff112233u, 24},
      {"again nothing", [](tagSynopticChartParam&) {}, 0xff112233u, 24},
      {"barb size", [](tagSynopticChartParam& p) { p.barb_size = 2.5f; }, 0xff112233u, 24},
      {"barb colour and symbol size",
       [](tagSynopticChartParam& p) {
         p.barb_colour = 0xff0000ffu;
         p.symbol_size = 3.0f;
       },
       0xff112233u, 24},
      {"text colour", [](tagSynopticChartParam& p) { p.text_colour = 0xff00ff00u; }, 0xff00ff00u, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    client.set_highlighted(chart()->getChildren().front());
    client.remove_highlighted();
    tagSynopticChartParam p = chart()->param;
    c.change(p);
    chart()->set_chart_param(p);
    history.undoCommand();
    ASSERT_EQ(chart()->getChildren().size(), 1u);
    auto* note = dynamic_cast<mGraphicText*>(chart()->getChildren().front());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->colour, c.colour);
    EXPECT_EQ(note->size, c.size);
  }
}

}  // namespace
