// The drawing commands through the rubberband client, on the real layer
// list with a chart: what undo and redo put back and where, the highlight
// they clear, and the edits that are not recorded because they made or
// changed nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "mgui2/command_manager.h"
#include "mgui2/mdraw_command.h"
#include "mgui2/mgui_client.h"
#include "render/mgraphic_isoline.h"
#include "render/mgraphic_linestrip.h"
#include "render/mgraphic_text.h"
#include "render/mgraphic_whether_symbol.h"
#include "tests/layers/chart_test_env.h"
#include "tests/support/test_env.h"

namespace {

// The fixture sends edits through client to the layer list inherited from ChartTest and records
// them in history. GoogleTest builds a new fixture for each test, so no recorded edit carries over
// from one test to the next.
class DrawCommands : public tvtest::ChartTest {
 protected:
  // Looked up again at each call, so the result changes with set_drawing_layer or a new chart.
  // children() dereferences it unchecked and therefore needs a synoptic chart as the drawing
  // layer.
  mGraphicSynopticChart* chart() { return dynamic_cast<mGraphicSynopticChart*>(list.get_drawing_graphics()); }
  const std::vector<mGraphicComponent*>& children() { return chart()->getChildren(); }
  // Code 156 makes a composite whose first part is its line. The second point, 104E 31N, is the
  // spot where the tests below put a label and the pointer.
  mGraphicComponent* isoline() {
    const float lon[] = {100, 104, 108, 112}, lat[] = {30, 31, 30, 31};
    return client.add_linestrip(156, 4, lon, lat);
  }

  // Declared before client, which is given its address: members are built in this order and
  // destroyed in reverse, so the history lasts as long as the client does.
  commandManager history;
  mguiRubberbandClient client{&list, nullptr, &history};
};

TEST_F(DrawCommands, ASymbolUndoneAndRedoneThreeTimesIsOneSymbolWithItsId) {
  mGraphicComponent* symbol = client.add_weather_symbol(112, 110, 30);
  ASSERT_NE(symbol, nullptr);
  const unsigned long id = symbol->id;
  // A history without edits already counts 1, so a single recorded edit makes 2.
  EXPECT_EQ(history.size(), 2u);
  EXPECT_FALSE(history.canRedo());
  // Going round three times shows up a redo that adds a second copy or an undo that leaves one
  // behind; the count after the loop would then not be 1.
  for (int k = 0; k < 3; ++k) {
    history.undoCommand();
    EXPECT_TRUE(children().empty());
    history.redoCommand();
  }
  ASSERT_EQ(children().size(), 1u);
  EXPECT_EQ(children()[0]->id, id);
  EXPECT_EQ(children()[0]->name(), "symbol");
}

TEST_F(DrawCommands, ALabelIsRedoneIntoTheIsolineItWasMadeIn) {
  mGraphicComponent* iso = isoline();
  ASSERT_NE(iso, nullptr);
  const unsigned long iso_id = iso->id;
  client.add_weather_symbol(101, 90, 20);  // the isoline is not the last child
  // Code 158 puts its text into the highlighted isoline, so the highlight must be set before the
  // label is made.
  client.set_highlighted(iso);
  mGraphicComponent* label = client.add_text_symbol(158, 104, 31, "5880");
  ASSERT_NE(label, nullptr);
  const unsigned long label_id = label->id;  // the label itself goes with the undo
  auto* container = dynamic_cast<mGraphicIsoline*>(iso);
  ASSERT_EQ(container->getChildren().size(), 2u) << "its line and the label";

  history.undoCommand();
  EXPECT_EQ(list.highlighted, nullptr) << "undo clears the highlight";
  // The isoline object is read again through the old pointer: undoing the label takes one part out
  // of it and leaves the isoline itself in the chart.
  EXPECT_EQ(container->getChildren().size(), 1u);
  EXPECT_EQ(children().size(), 2u) << "nothing put back into the chart";
  history.redoCommand();
  ASSERT_EQ(children().size(), 2u) << "the label is not the chart's own";
  auto* back = dynamic_cast<mGraphicIsoline*>(children()[0]);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->id, iso_id);
  ASSERT_EQ(back->getChildren().size(), 2u);
  // Part 0 is the isoline's own line, so the label is part 1.
  auto* text = dynamic_cast<mGraphicText*>(back->getChildren()[1]);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "5880");
  EXPECT_EQ(text->id, label_id);

  // A chart text made while something is highlighted stays the chart's.
  client.set_highlighted(children()[0]);
  // Code 152 goes to the chart even though the isoline is highlighted. With the isoline and the
  // symbol already there the chart ends with 3 elements; a redo that put the text into the isoline
  // would leave 2.
  ASSERT_NE(client.add_text_symbol(152, 95, 25, "Note"), nullptr);
  history.undoCommand();
  history.redoCommand();
  EXPECT_EQ(children().size(), 3u);
  EXPECT_EQ(children().back()->name(), "text");
}

// Whether any part of an element would be drawn highlighted.
bool shows_highlight(const mGraphicComponent* c) {
  if (c->highlighted) return true;
  // The parts are searched recursively because each carries a flag of its own: a composite whose
  // flag is off can still hold a marked line. Null parts are skipped.
  if (const auto* g = dynamic_cast<const mGraphicCompositeComponent*>(c))
    for (const mGraphicComponent* part : g->getChildren())
      if (part && shows_highlight(part)) return true;
  return false;
}

// The highlight that undo and redo clear leaves nothing of the element
// drawn in the highlight colour, also when the pointer picked an isoline
// (whose line and labels carry the highlight).
TEST_F(DrawCommands, UndoAndRedoLeaveNothingDrawnHighlighted) {
  mGraphicComponent* iso = isoline();
  ASSERT_NE(iso, nullptr);
  const struct {
    const char* what;
    std::function<void()> edit;
  } cases[] = {
      {"a label put into the picked isoline", [&] { client.add_text_symbol(158, 104, 31, "5880"); }},
      {"a symbol drawn elsewhere", [&] { client.add_weather_symbol(112, 90, 20); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The order matters: the first pass makes the edit and undoes it, which leaves exactly the
    // command that the second pass redoes. The pointer picks the isoline again before each pass,
    // so there is a highlight to clear both times.
    for (bool redo : {false, true}) {
      ASSERT_TRUE(list.update_highlight(104, 31)) << "the pointer over the isoline";
      ASSERT_EQ(list.highlighted, iso);
      if (!redo) {
        c.edit();
        history.undoCommand();
      } else {
        history.redoCommand();
      }
      EXPECT_EQ(list.highlighted, nullptr);
      for (mGraphicComponent* e : children()) EXPECT_FALSE(shows_highlight(e)) << e->name();
    }
    // Takes back the edit that the second pass redid, so the next case starts with the isoline
    // alone.
    history.undoCommand();
  }
}

TEST_F(DrawCommands, UndoingARemovalAppendsTheElementAtTheEnd) {
  mGraphicComponent* first = client.add_weather_symbol(112, 100, 30);
  // A second symbol is needed to tell the end of the list from the old place: the removed one was
  // at index 0 and comes back at index 1.
  client.add_weather_symbol(113, 105, 30);
  const unsigned long id = first->id;
  client.set_highlighted(first);
  client.remove_highlighted();
  EXPECT_EQ(list.highlighted, nullptr);
  ASSERT_EQ(children().size(), 1u);
  history.undoCommand();
  ASSERT_EQ(children().size(), 2u);
  EXPECT_EQ(children().back()->id, id);
  history.redoCommand();
  ASSERT_EQ(children().size(), 1u);
  // The redo has to find the element by something other than its old index. It now stands at 1,
  // and removing index 0 again would take the other symbol and leave this id behind.
  EXPECT_NE(children()[0]->id, id);
}

TEST_F(DrawCommands, MoveAndReshapeAreUndoneInPlaceOfTheSameId) {
  mGraphicComponent* symbol = client.add_weather_symbol(112, 100, 30);
  const unsigned long id = symbol->id;
  client.set_highlighted(symbol);
  client.move_highlighted(2.5f, -1.0f);
  // The element is fetched from the chart after each step instead of through the first pointer,
  // and the id shows that it is still the same one. The move takes 100 + 2.5 to 102.5, and undo
  // brings back 100.
  auto* moved = dynamic_cast<mGraphicWhetherSymbol*>(children()[0]);
  EXPECT_FLOAT_EQ(moved->lon, 102.5f);
  history.undoCommand();
  auto* back = dynamic_cast<mGraphicWhetherSymbol*>(children()[0]);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->id, id);
  EXPECT_FLOAT_EQ(back->lon, 100.0f);
  EXPECT_FLOAT_EQ(back->lat, 30.0f);
  history.redoCommand();
  EXPECT_FLOAT_EQ(dynamic_cast<mGraphicWhetherSymbol*>(children()[0])->lon, 102.5f);

  // A line reshaped by a stroke from its start point, and back.
  const float lon[] = {100, 103, 106, 109, 112, 115, 118, 121, 124},
              lat[] = {30, 30, 30, 30, 30, 30, 30, 30, 30};
  auto* line = dynamic_cast<mGraphicLinestrip*>(client.add_linestrip(141, 9, lon, lat));
  ASSERT_NE(line, nullptr);
  const unsigned long line_id = line->id;
  // Copied from the element and not from the input array, so the comparison holds whatever
  // add_linestrip does to the points it is given.
  const std::vector<float> old_lat = line->lat;
  client.set_highlighted(line);
  const float slon[] = {100, 104, 108}, slat[] = {30, 34, 36};
  client.modify_linestrip(3, slon, slat);
  auto* reshaped = dynamic_cast<mGraphicLinestrip*>(children().back());
  ASSERT_NE(reshaped, nullptr);
  EXPECT_NE(reshaped->lat, old_lat);
  history.undoCommand();
  auto* restored = dynamic_cast<mGraphicLinestrip*>(children().back());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->lat, old_lat);
  EXPECT_EQ(restored->id, line_id);
}

TEST_F(DrawCommands, EditsThatMakeOrChangeNothingAreNotRecorded) {
  mGraphicComponent* symbol = client.add_weather_symbol(112, 100, 30);
  ASSERT_NE(symbol, nullptr);
  // A second chart: its element is highlighted while the first stays the
  // drawing layer.
  auto* other = new mGraphicSynopticChart();
  // The added chart becomes the one drawn on, so the next symbol goes into it;
  // set_drawing_layer(0) then returns to the first chart.
  list.add_graphic_layer(LAYER_SYNOPTIC_CHART, true, other);
  mGraphicComponent* foreign = client.add_weather_symbol(113, 120, 40);
  list.set_drawing_layer(0);
  ASSERT_EQ(list.get_drawing_graphics(), list.layers[0].layer);

  const float one[] = {100}, two_lon[] = {100, 100}, two_lat[] = {30, 30};
  // A line and an isoline of the drawing chart, and strokes that begin
  // far from them: the reshape finds no place to start and changes nothing.
  const float llon[] = {100, 103, 106, 109, 112}, llat[] = {30, 30, 30, 30, 30},
              ilat[] = {20, 20, 20, 20, 20};
  mGraphicComponent* line = client.add_linestrip(141, 5, llon, llat);
  mGraphicComponent* isoline = client.add_linestrip(156, 5, llon, ilat);
  ASSERT_NE(line, nullptr);
  ASSERT_NE(isoline, nullptr);
  // The stroke runs at 40 to 41 degrees north, about 10 degrees from the line at 30 and 20 from
  // the isoline at 20.
  const float off_lon[] = {104, 106, 108}, off_lat[] = {40, 41, 40};
  // The highlight is part of each case because several edits depend on it: null means nothing is
  // picked, foreign belongs to the second chart, and the others are on the drawing chart. The
  // pointers stay usable across cases because no edit here is to replace or remove an element.
  const struct {
    const char* what;
    mGraphicComponent* highlight;
    std::function<void()> edit;
  } cases[] = {
      {"a code that makes no symbol", nullptr, [&] { client.add_weather_symbol(160, 100, 30); }},
      {"a code that makes no wind", nullptr, [&] { client.add_vector(112, 100, 30, 110, 30); }},
      {"a line of one point", nullptr, [&] { client.add_linestrip(141, 1, one, one); }},
      {"a line of one repeated point", nullptr, [&] { client.add_linestrip(141, 2, two_lon, two_lat); }},
      {"a label with no isoline", nullptr, [&] { client.add_text_symbol(158, 100, 30, "1"); }},
      {"a move with nothing highlighted", nullptr, [&] { client.move_highlighted(1, 1); }},
      {"a move by nothing (a Cut/Move click without motion)", symbol, [&] { client.move_highlighted(0, 0); }},
      {"a removal with nothing highlighted", nullptr, [&] { client.remove_highlighted(); }},
      {"a reshape with nothing highlighted", nullptr, [&] { client.modify_linestrip(2, two_lon, two_lat); }},
      {"a move of another chart's element", foreign, [&] { client.move_highlighted(1, 1); }},
      {"a removal of another chart's element", foreign, [&] { client.remove_highlighted(); }},
      {"a stroke off the line it would reshape", line, [&] { client.modify_linestrip(3, off_lon, off_lat); }},
      {"a stroke off the isoline it would reshape", isoline,
       [&] { client.modify_linestrip(3, off_lon, off_lat); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    list.set_highlight(c.highlight);
    // Counted anew for each case, so one failing case does not make the later ones fail too.
    const size_t commands = history.size(), mine = children().size(), theirs = other->getChildren().size();
    tvtest::StderrCapture quiet;
    c.edit();
    EXPECT_EQ(history.size(), commands);
    EXPECT_EQ(children().size(), mine);
    EXPECT_EQ(other->getChildren().size(), theirs);
  }
  list.set_highlight(nullptr);
  EXPECT_EQ(client.modify_vector(100, 30, 110, 30), nullptr);
  EXPECT_EQ(list.layers.size(), 2u) << "no chart was made for nothing";
}

TEST_F(DrawCommands, ANewChartCannotBeUndoneNorWhatCameBeforeIt) {
  client.add_weather_symbol(112, 100, 30);
  // addCommand carries the command out as well as recording it: the second layer is there on the
  // next line.
  history.addCommand(std::make_unique<mNewGraphicsCommand>(&list));
  ASSERT_EQ(list.layers.size(), 2u);
  EXPECT_EQ(list.drawing_index, 1);
  EXPECT_EQ(list.current_index, 1);
  EXPECT_TRUE(children().empty());
  // The new chart acts as a floor in the history. The symbol drawn afterwards can be undone, but
  // undo stops there, and the symbol on layer 0 is out of reach.
  EXPECT_FALSE(history.canUndo());
  client.add_weather_symbol(113, 100, 30);
  history.undoCommand();
  EXPECT_TRUE(children().empty());
  EXPECT_FALSE(history.canUndo());
  EXPECT_EQ(dynamic_cast<mGraphicSynopticChart*>(list.layers[0].layer)->getChildren().size(), 1u);
}

// Undo and redo act on the chart the edit was made on, whichever chart is
// drawn on when they run, and also while it is hidden; once that chart has left the list they change
// nothing, also when a chart opened after it is the one drawn on.
TEST_F(DrawCommands, UndoAndRedoActOnTheChartTheEditWasMadeOn) {
  // Gives a chart exactly one element, so a count other than 1 later shows that undo or redo
  // touched the wrong chart.
  auto chart_with_one = [&] {
    auto* c = new mGraphicSynopticChart();
    list.add_graphic_layer(LAYER_SYNOPTIC_CHART, true, c);
    list.add_graphic_element(101, 120, 40);  // not through the history
    return c;
  };
  const struct {
    const char* what;
    // When true, the edited pointer must not be read after the step, since its chart no longer
    // exists.
    bool edited_chart_gone;
    std::function<void()> then;
  } cases[] = {
      {"another chart chosen to draw on", false, [&] { list.set_drawing_layer(1); }},
      {"a chart opened", false, [&] { chart_with_one(); }},
      {"the chart hidden", false, [&] { list.hide_layer(0); }},
      {"the chart removed", true, [&] { list.remove_layer(0, false); }},
      {"the chart removed and another opened", true,
       [&] {
         list.remove_layer(0, false);
         chart_with_one();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    while (!list.layers.empty()) list.remove_layer(0, false);
    // A new history and client for each case, so no command from an earlier case, whose charts are
    // gone, can be undone here.
    commandManager steps;
    mguiRubberbandClient edits{&list, nullptr, &steps};
    auto* edited = new mGraphicSynopticChart();
    list.add_graphic_layer(LAYER_SYNOPTIC_CHART, true, edited);
    chart_with_one();
    // The chart added last had become the one drawn on; the edit has to go to layer 0.
    list.set_drawing_layer(0);
    mGraphicComponent* symbol = edits.add_weather_symbol(112, 110, 30);
    ASSERT_NE(symbol, nullptr);
    const unsigned long id = symbol->id;
    ASSERT_EQ(edited->getChildren().size(), 1u);
    c.then();
    auto* drawn_on = dynamic_cast<mGraphicSynopticChart*>(list.get_drawing_graphics());
    ASSERT_NE(drawn_on, nullptr);
    // A chart opened after the edited one was freed may be built where it
    // was, at the same address.
    if (!c.edited_chart_gone) ASSERT_NE(drawn_on, edited);
    // Taken after the step, so it differs by case: 3 with a chart opened, 1 with the edited chart
    // removed. Undo and redo must neither bring a layer back nor add one.
    const std::size_t layers = list.layers.size();
    // The second round checks that a redo leaves the command ready to be undone again.
    for (int round = 0; round < 2; ++round) {
      steps.undoCommand();
      if (!c.edited_chart_gone) EXPECT_TRUE(edited->getChildren().empty());
      EXPECT_EQ(drawn_on->getChildren().size(), 1u);
      steps.redoCommand();
      if (!c.edited_chart_gone) {
        ASSERT_EQ(edited->getChildren().size(), 1u);
        EXPECT_EQ(edited->getChildren()[0]->id, id);
      }
      EXPECT_EQ(drawn_on->getChildren().size(), 1u);
      EXPECT_EQ(list.get_drawing_graphics(), drawn_on) << "the chart drawn on stays";
      EXPECT_EQ(list.layers.size(), layers);
    }
  }
}

}  // namespace
