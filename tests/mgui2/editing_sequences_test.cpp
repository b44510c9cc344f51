// Long random sequences of a forecaster's editing, driven as mouse events
// through the drawing view into the real commands and history: symbols,
// winds, centres, notes, fronts and isolines drawn, labelled, moved,
// removed and reshaped, gestures left half-way, undo and redo past either
// end, new charts, charts closed, saves, reopens and automatic saves. After
// every step each chart in the list is compared with a small model of what
// it should hold: what the step made or changed, and for undo and redo what
// the chart held before or after the command undone or redone, when that
// chart is still open. What a file keeps is compared after each save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data/diamond_chart.h"
#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "mgui2/command_manager.h"
#include "mgui2/mdraw_command.h"
#include "mgui2/mdraw_state.h"
#include "mgui2/mgui_client.h"
#include "mgui2/mgui_navigate_view.h"
#include "mgui2/mgui_rubberband_view.h"
#include "render/map_projection.h"
#include "render/mgraphic_isoline.h"
#include "render/mgraphic_linestrip.h"
#include "render/mgraphic_text.h"
#include "render/mgraphic_whether_symbol.h"
#include "render/mgraphic_wind.h"
#include "tests/layers/chart_test_env.h"

namespace {

// Toolkit coordinates equal window pixels; prompts answer from a queue.
class queued_adaptor : public mguiAdaptor {
 public:
  void convert_coordinate_dev2gl(int x, int y, float* gx, float* gy) override {
    *gx = static_cast<float>(x);
    *gy = static_cast<float>(y);
  }
  void post_redraw(bool) override {}
  void post_message(const void*, unsigned, const void*) override {}
  void make_current() override {}
  void swap_buffer() override {}
  int produce_textentry_dialog(const char* prompt, char* buffer, std::size_t size) override {
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected prompt " << prompt;
      return 0;
    }
    const auto [result, text] = answers.front();
    answers.pop_front();
    if (result == 1) std::snprintf(buffer, size, "%s", text.c_str());
    return result;
  }
  std::deque<std::pair<int, std::string>> answers;
};

// What the model and the comparison know of an element.
struct shape {
  unsigned long id = 0;
  std::string kind;
  int code = 0;
  std::vector<float> lon, lat;  // a line's points, or the one point of the others
  std::string text;
  std::vector<shape> labels;  // an isoline's, in its order
};

void labels_by_id(shape& s) {
  std::sort(s.labels.begin(), s.labels.end(), [](const shape& a, const shape& b) { return a.id < b.id; });
}

float turn(float lon) {
  return static_cast<float>(std::remainder(double(lon), 360.0));
}

shape shape_of(mGraphicComponent* c) {
  shape s;
  s.id = c->id;
  s.kind = c->name();
  if (auto* sym = dynamic_cast<mGraphicWhetherSymbol*>(c)) {
    s.code = sym->code, s.lon = {sym->lon}, s.lat = {sym->lat};
  } else if (auto* w = dynamic_cast<mGraphicWind*>(c)) {
    s.code = w->code, s.lon = {w->lon}, s.lat = {w->lat};
  } else if (auto* t = dynamic_cast<mGraphicText*>(c)) {
    s.code = t->code, s.lon = {t->x}, s.lat = {t->y}, s.text = t->text;
  } else if (auto* l = dynamic_cast<mGraphicLinestrip*>(c)) {
    s.code = l->code, s.lon = l->lon, s.lat = l->lat;
  } else if (auto* iso = dynamic_cast<mGraphicIsoline*>(c)) {
    s.code = iso->code;
    for (mGraphicComponent* part : iso->getChildren()) {
      if (auto* l = dynamic_cast<mGraphicLinestrip*>(part))
        s.lon = l->lon, s.lat = l->lat;
      else
        s.labels.push_back(shape_of(part));
    }
  }
  return s;
}

using chart_model = std::map<unsigned long, shape>;  // by id

chart_model model_of(mGraphicSynopticChart* chart) {
  chart_model m;
  for (mGraphicComponent* c : chart->getChildren())
    if (c) m[c->id] = shape_of(c);
  return m;
}

std::string differs(const shape& a, const shape& b, bool ids, float tolerance);

// The first of `want` that has no equal among `got`, each of got taken once;
// null when every one has its own.
const shape* unmatched(const std::vector<shape>& want, std::vector<shape> got, float tolerance) {
  for (const shape& w : want) {
    auto it = std::find_if(got.begin(), got.end(),
                           [&](const shape& g) { return differs(w, g, false, tolerance).empty(); });
    if (it == got.end()) return &w;
    got.erase(it);
  }
  return nullptr;
}

std::string differs(const shape& a, const shape& b, bool ids, float tolerance) {
  std::ostringstream why;
  if (ids && a.id != b.id) why << "id " << a.id << " vs " << b.id;
  else if (a.kind != b.kind || a.code != b.code) why << a.kind << " " << a.code << " vs " << b.kind << " " << b.code;
  else if (a.text != b.text) why << "text '" << a.text << "' vs '" << b.text << "'";
  else if (a.lon.size() != b.lon.size()) why << a.lon.size() << " points vs " << b.lon.size();
  else if (a.labels.size() != b.labels.size()) why << a.labels.size() << " labels vs " << b.labels.size();
  if (!why.str().empty()) return why.str();
  for (size_t k = 0; k < a.lon.size(); ++k)
    if (std::fabs(turn(a.lon[k] - b.lon[k])) > tolerance || std::fabs(a.lat[k] - b.lat[k]) > tolerance) {
      why << "point " << k << " (" << a.lon[k] << ", " << a.lat[k] << ") vs (" << b.lon[k] << ", " << b.lat[k]
          << ")";
      return why.str();
    }
  if (!ids) {
    const shape* w = unmatched(a.labels, b.labels, tolerance);
    return w ? "label '" + w->text + "' at (" + std::to_string(w->lon[0]) + ", " + std::to_string(w->lat[0]) +
                   ") missing"
             : "";
  }
  for (size_t k = 0; k < a.labels.size(); ++k) {
    const std::string d = differs(a.labels[k], b.labels[k], ids, tolerance);
    if (!d.empty()) return "label " + std::to_string(k) + ": " + d;
  }
  return "";
}

// What a file keeps of the elements.
std::vector<shape> as_read_back(const chart_model& m) {
  std::vector<shape> v;
  for (const auto& [id, s] : m) {
    shape c = s;
    // A file holds one text for the labels of a line, its first label's;
    // a label read back from a line symbol carries the other label code.
    for (shape& l : c.labels) l.code = 0, l.text = c.labels[0].text;
    v.push_back(c);
  }
  return v;
}

// With ids: element by element. Without: what a file keeps, in any order.
std::string compare(const chart_model& want, const chart_model& got, bool ids, float tolerance) {
  if (want.size() != got.size())
    return std::to_string(got.size()) + " elements, " + std::to_string(want.size()) + " expected";
  if (ids) {
    for (const auto& [id, s] : want) {
      auto it = got.find(id);
      if (it == got.end()) return "element " + std::to_string(id) + " (" + s.kind + ") missing";
      shape a = s, b = it->second;
      labels_by_id(a);
      labels_by_id(b);
      const std::string d = differs(a, b, true, tolerance);
      if (!d.empty()) return "element " + std::to_string(id) + ": " + d;
    }
    return "";
  }
  const std::vector<shape> wanted = as_read_back(want);
  const shape* w = unmatched(wanted, as_read_back(got), tolerance);
  if (!w) return "";
  std::ostringstream why;
  why << w->kind << " " << w->code << " '" << w->text << "' at (" << w->lon[0] << ", " << w->lat[0] << ") with "
      << w->labels.size() << " labels is not read back as it was";
  return why.str();
}

// One command of the history as the model sees it: which chart it edited
// and that chart before and after.
struct entry {
  int chart = -1;  // -1: a barrier (a new chart)
  chart_model before, after;
};

class EditingSequences : public tvtest::ChartTest, public ::testing::WithParamInterface<unsigned> {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    navigate.width = 1000;
    navigate.height = 800;
  }

  // The window pixel of a place, through the view as a drag the navigate
  // view took may have left it, and the place the view reads there.
  mgui_event event(mgui_event_type type, float lon, float lat, mgui_button button = mgui_LEFT) {
    float x = 0, y = 0;
    project_world2image(hMP, &x, &y, 1, lon, lat);
    mgui_event e(type);
    e.wx = static_cast<int>(std::lround(x * navigate.scale + navigate.offsetX));
    e.wy = static_cast<int>(std::lround(y * navigate.scale + navigate.offsetY));
    e.wy_float = static_cast<float>(e.wy);
    e.button = type == MOTION ? mgui_BUTTON_NULL : button;
    return e;
  }
  // Offers the event as the widget does; returns where the view read it.
  std::pair<float, float> send(mgui_event_type type, float lon, float lat, mgui_button button = mgui_LEFT) {
    const mgui_event e = event(type, lon, lat, button);
    if (!view.handle(e)) navigate.handle(e);
    float lo = lon, la = lat;
    read = view.pointer_to_world(e.wx, e.wy, &lo, &la);
    return {lo, la};
  }
  std::pair<float, float> click(float lon, float lat, mgui_button button = mgui_LEFT) {
    send(BUTTON_DOWN, lon, lat, button);
    return send(BUTTON_UP, lon, lat, button);
  }

  // The model's number of each open chart, new charts numbered as found.
  int number_of(mGraphicLayer* layer) {
    for (const auto& [n, l] : charts)
      if (l.first == layer && l.second == layer->serial) return n;
    const int n = next_chart++;
    charts[n] = {layer, layer->serial};
    models[n] = chart_model();
    return n;
  }
  std::vector<std::pair<int, mGraphicSynopticChart*>> open_charts() {
    std::vector<std::pair<int, mGraphicSynopticChart*>> v;
    for (const tag_graphics_layer& e : list.layers)
      if (auto* c = dynamic_cast<mGraphicSynopticChart*>(e.layer)) v.push_back({number_of(c), c});
    return v;
  }
  mGraphicSynopticChart* drawing() { return dynamic_cast<mGraphicSynopticChart*>(list.get_drawing_graphics()); }
  bool is_open(int n) {
    for (const auto& [k, c] : open_charts())
      if (k == n) return true;
    return false;
  }

  // Every open chart against the model; the history's place against it.
  void check(const std::string& step) {
    for (const auto& [n, c] : open_charts()) {
      const std::string d = compare(models[n], model_of(c), true, 1e-4f);
      ASSERT_EQ(d, "") << "chart " << n << " after " << step;
      // What is not yet on disk is due for the next automatic save.
      if (on_disk.count(n) && !compare(models[n], on_disk[n], false, 1e-4f).empty()) {
        ASSERT_TRUE(c->modified_since_autosave) << "chart " << n << " after " << step;
      }
    }
    ASSERT_EQ(history.size(), entries.size() + 1) << step;
    ASSERT_EQ(history.position(), position) << step;
    ASSERT_FALSE(navigate.panning) << step << ": no button is held";
  }

  // A command was expected of the step on the drawing chart: it is recorded
  // with that chart before and the model's after.
  void expect_command(int n, const chart_model& before, const chart_model& after) {
    entries.resize(position);
    entries.push_back({n, before, after});
    position = entries.size();
    models[n] = after;
  }

  void undo(const std::string& step) {
    const bool can = position > 0 && entries[position - 1].chart >= 0;
    EXPECT_EQ(history.canUndo(), can) << step;
    history.undoCommand();
    if (!can) return;
    const entry& e = entries[--position];
    if (is_open(e.chart)) models[e.chart] = e.before;
  }
  void redo(const std::string& step) {
    const bool can = position < entries.size() && entries[position].chart >= 0;
    EXPECT_EQ(history.canRedo(), can) << step;
    history.redoCommand();
    if (!can) return;
    const entry& e = entries[position++];
    if (is_open(e.chart)) models[e.chart] = e.after;
  }

  commandManager history;
  std::shared_ptr<queued_adaptor> adaptor = std::make_shared<queued_adaptor>();
  bool read = false;  // the view read a place at the last event sent
  mguiNavigateView navigate{1, adaptor, nullptr};
  mguiRubberbandView view{1, adaptor, std::make_unique<mguiRubberbandClient>(&list, nullptr, &history),
                          &navigate};

  std::map<int, std::pair<const mGraphicLayer*, unsigned long long>> charts;
  std::map<int, chart_model> models;
  int next_chart = 0;
  std::vector<entry> entries;  // entries[k] is history.at(k + 1)
  std::size_t position = 0;
  std::string label_buffer;  // what the label prompt keeps
  std::map<int, chart_model> on_disk;  // what each chart's last save wrote
};

const int kSymbols[] = {101, 112, 118, 124, 131, 136, 140};
const int kWinds[] = {102, 105, 111, 139};
const int kLines[] = {141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 156};

bool is_isoline_code(int code) {
  return code == 147 || code == 150 || code == 156;
}

TEST_P(EditingSequences, TheChartsHoldWhatTheHistorySays) {
  {
    const unsigned seed = GetParam();
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto place = [&] {
      // Away from the map's edge (70 W) and the poles; across 180 too.
      return std::make_pair(static_cast<float>(40 + pick(220)) + 0.25f, static_cast<float>(pick(100) - 40));
    };
    int saves = 0;
    for (int stepno = 0; stepno < 300; ++stepno) {
      const int what = pick(100);
      std::ostringstream step;
      step << "seed " << seed << " step " << stepno << ": ";
      mGraphicSynopticChart* chart = drawing();
      const int n = chart ? number_of(chart) : -1;
      const chart_model before = chart ? models[n] : chart_model();

      // What the element of a tool gesture looks like once made: taken from
      // the drawing chart after the gesture (a new chart when there was none).
      // A command recorded moves the history's place on by one (and drops
      // what was undone).
      const std::size_t was = history.position();
      auto made = [&]() -> std::optional<shape> {
        mGraphicSynopticChart* now = drawing();
        if (!now || history.position() == was) return std::nullopt;
        const chart_model m = model_of(now);
        if (m.empty()) return std::nullopt;
        return m.rbegin()->second;
      };
      // An element of the drawing chart to work on, and a place on it.
      auto target = [&](bool lines_only, float* lon, float* lat) -> bool {
        std::vector<const shape*> v;
        for (const auto& [id, s] : before)
          if (!lines_only || s.lon.size() > 1) v.push_back(&s);
        if (v.empty()) return false;
        const shape& s = *v[pick(static_cast<int>(v.size()))];
        const int k = pick(static_cast<int>(s.lon.size()));
        *lon = turn(s.lon[k]), *lat = s.lat[k];
        return true;
      };

      auto run = [&] {
      if (what < 14) {  // a weather symbol
        const int code = kSymbols[pick(7)];
        view.changeDrawState(code);
        auto [lon, lat] = place();
        send(BUTTON_DOWN, lon - 2, lat);
        const auto at = send(BUTTON_UP, lon, lat);
        step << "symbol " << code;
        const std::optional<shape> s = made();
        ASSERT_TRUE(s) << step.str();
        EXPECT_EQ(s->code, code) << step.str();
        EXPECT_NEAR(s->lon[0], at.first, 1e-4) << step.str();
        EXPECT_NEAR(s->lat[0], at.second, 1e-4) << step.str();
        const int m = number_of(drawing());
        chart_model after = m == n ? before : chart_model();
        after[s->id] = *s;
        expect_command(m, m == n ? before : chart_model(), after);
      } else if (what < 20) {  // a wind
        const int code = kWinds[pick(4)];
        view.changeDrawState(code);
        auto [lon, lat] = place();
        const auto at = click(lon, lat);
        send(MOTION, lon + 3, lat + 1);
        click(lon + 4, lat + 2);
        step << "wind " << code;
        const std::optional<shape> s = made();
        ASSERT_TRUE(s) << step.str();
        EXPECT_EQ(s->kind, "wind") << step.str();
        EXPECT_NEAR(s->lon[0], at.first, 1e-4) << step.str();
        const int m = number_of(drawing());
        chart_model after = m == n ? before : chart_model();
        after[s->id] = *s;
        expect_command(m, m == n ? before : chart_model(), after);
      } else if (what < 26) {  // a centre, or a note
        const bool note = pick(3) == 0;
        const int code = note ? 152 : 153 + pick(2);
        view.changeDrawState(code);
        auto [lon, lat] = place();
        const mgui_button b = pick(2) ? mgui_LEFT : mgui_RIGHT;
        std::string want;
        if (note) {
          want = "note " + std::to_string(stepno);
          if (pick(2)) {
            adaptor->answers.push_back({0, ""});  // cancelled: the click stays open
            click(lon, lat);
          }
          adaptor->answers.push_back({1, want});
        } else {
          want = code == 153 ? (b == mgui_RIGHT ? "D" : "G") : (b == mgui_RIGHT ? "L" : "N");
        }
        const auto at = note ? click(lon, lat) : click(lon, lat, b);
        step << "text " << code << " '" << want << "'";
        const std::optional<shape> s = made();
        ASSERT_TRUE(s) << step.str();
        EXPECT_EQ(s->text, want) << step.str();
        EXPECT_NEAR(s->lon[0], at.first, 1e-4) << step.str();
        const int m = number_of(drawing());
        chart_model after = m == n ? before : chart_model();
        after[s->id] = *s;
        expect_command(m, m == n ? before : chart_model(), after);
      } else if (what < 38) {  // a front or an isoline
        const int code = kLines[pick(12)];
        view.changeDrawState(code);
        auto [lon, lat] = place();
        const int points = 1 + pick(6);
        std::vector<std::pair<float, float>> at;
        for (int k = 0; k < points; ++k) {
          send(MOTION, lon + 3 * k, lat + (k % 2));
          at.push_back(click(lon + 3 * k, lat + (k % 2)));
        }
        send(MOTION, lon + 40, lat - 5);
        click(lon + 40, lat - 5, mgui_RIGHT);
        step << "line " << code << " of " << points;
        const std::optional<shape> s = made();
        if (points < 2) {
          EXPECT_FALSE(s) << step.str() << ": a one-point line is none";
        } else {
          ASSERT_TRUE(s) << step.str();
          EXPECT_EQ(s->code, code) << step.str();
          EXPECT_EQ(s->kind, is_isoline_code(code) ? (code == 147 ? "isolinex" : code == 150 ? "closed_isoline"
                                                                                            : "isoline")
                                                   : "linestrip")
              << step.str();
          EXPECT_NEAR(turn(s->lon.front() - at.front().first), 0, 0.01) << step.str();
          EXPECT_NEAR(turn(s->lon.back() - at.back().first), 0, 0.01) << step.str();
          const int m = number_of(drawing());
          chart_model after = m == n ? before : chart_model();
          after[s->id] = *s;
          expect_command(m, m == n ? before : chart_model(), after);
        }
      } else if (what < 44) {  // a label on an isoline
        view.changeDrawState(158);
        float lon, lat;
        step << "label";
        if (!chart || !target(true, &lon, &lat)) return;
        send(MOTION, lon, lat);
        mGraphicComponent* h = list.highlighted;
        const bool isoline = h && dynamic_cast<mGraphicIsoline*>(h);
        const bool repeat = pick(2) && !label_buffer.empty();
        std::string text = label_buffer;
        if (isoline && !repeat) {
          text = std::to_string(5000 + stepno);
          adaptor->answers.push_back({1, text});
          label_buffer = text;
        }
        const auto at = click(lon, lat, repeat ? mgui_RIGHT : mgui_LEFT);
        if (!isoline) {
          EXPECT_EQ(history.position(), was) << step.str() << ": no isoline under the pointer";
          return;
        }
        chart_model after = before;
        shape label;
        const chart_model now = model_of(chart);
        ASSERT_TRUE(now.count(h->id)) << step.str();
        ASSERT_EQ(now.at(h->id).labels.size(), before.at(h->id).labels.size() + 1) << step.str();
        label = now.at(h->id).labels.back();
        EXPECT_EQ(label.text, text) << step.str();
        EXPECT_NEAR(label.lon[0], at.first, 1e-4) << step.str();
        after[h->id].labels.push_back(label);
        expect_command(n, before, after);
      } else if (what < 56) {  // cut or move
        view.changeDrawState(159);
        float lon, lat;
        step << "cut/move";
        if (!chart || !target(false, &lon, &lat)) return;
        send(MOTION, lon, lat);
        mGraphicComponent* h = list.highlighted;
        if (!h) return;
        const unsigned long id = h->id;
        if (pick(4) == 0) {
          click(lon, lat, mgui_RIGHT);
          step << " remove " << id;
          chart_model after = before;
          after.erase(id);
          expect_command(n, before, after);
        } else {
          const auto from = send(BUTTON_DOWN, lon, lat);
          const bool pressed_on_map = read;
          std::pair<float, float> to = from;
          const float dlon = static_cast<float>(pick(21) - 10), dlat = static_cast<float>(pick(11) - 5);
          // A pixel just past an end of the map is off it: a press there
          // starts no move, the copy stays where the last motion on the map
          // left it, and a release there moves nothing.
          for (int k = 1; k <= 3; ++k) {
            const auto p = send(MOTION, lon + dlon * k / 3, lat + dlat * k / 3);
            if (read) to = p;
          }
          send(BUTTON_UP, lon + 50, lat);
          if (!pressed_on_map || !read) {
            step << (pressed_on_map ? " dropped off the map" : " pressed off the map");
            return;
          }
          const float mlon = to.first - from.first, mlat = to.second - from.second;
          step << " move " << id << " by " << mlon << ", " << mlat;
          chart_model after = before;
          shape& s = after[id];
          float low = *std::min_element(s.lat.begin(), s.lat.end());
          float high = *std::max_element(s.lat.begin(), s.lat.end());
          for (const shape& l : s.labels) low = std::min(low, l.lat[0]), high = std::max(high, l.lat[0]);
          // Towards a pole it goes as far as the pole.
          const float dlat_kept = high + mlat > 90 ? 90 - high : low + mlat < -90 ? -90 - low : mlat;
          for (float& v : s.lon) v += mlon;
          for (float& v : s.lat) v += dlat_kept;
          for (shape& l : s.labels) l.lon[0] += mlon, l.lat[0] += dlat_kept;
          // A drag back to where it began moves nothing and records nothing.
          if (mlon != 0 || mlat != 0) expect_command(n, before, after);
        }
      } else if (what < 62) {  // a line redrawn in part
        view.changeDrawState(157);
        float lon, lat;
        step << "reshape";
        if (!chart || !target(true, &lon, &lat)) return;
        send(MOTION, lon, lat);
        mGraphicComponent* h = list.highlighted;
        click(lon, lat);
        for (int k = 1; k <= 3; ++k) click(lon + 1.5f * k, lat + 2 - (k % 2));
        click(lon, lat, mgui_RIGHT);
        if (!h || history.position() == was) return;
        const chart_model now = model_of(chart);
        ASSERT_TRUE(now.count(h->id)) << step.str() << ": reshaped in place";
        chart_model after = before;
        after[h->id] = now.at(h->id);
        EXPECT_EQ(after[h->id].code, before.at(h->id).code) << step.str();
        expect_command(n, before, after);
      } else if (what < 72) {  // undo
        step << "undo";
        undo(step.str());
      } else if (what < 78) {  // redo
        step << "redo";
        redo(step.str());
      } else if (what < 80) {  // undo or redo while a gesture runs
        auto [lon, lat] = place();
        const bool back = pick(2);
        auto step_history = [&] {
          const std::size_t at = history.position();
          back ? undo(step.str()) : redo(step.str());
          return history.position() != at;
        };
        float tlon = lon, tlat = lat;
        const bool on_element = chart && target(false, &tlon, &tlat);
        const int how = pick(3);
        step << (back ? "undo" : "redo") << " during a ";
        if (how == 0) {  // a line goes on and is made
          const int code = kLines[pick(12)];
          step << "line " << code;
          view.changeDrawState(code);
          click(lon, lat);
          click(lon + 3, lat + 1);
          step_history();
          const std::size_t mid = history.position();
          click(lon + 6, lat);
          click(lon + 6, lat, mgui_RIGHT);
          ASSERT_EQ(history.position(), mid + 1) << step.str();
          ASSERT_NE(drawing(), nullptr) << step.str();
          const chart_model now = model_of(drawing());
          ASSERT_FALSE(now.empty()) << step.str();
          const std::optional<shape> s = now.rbegin()->second;
          EXPECT_EQ(s->code, code) << step.str();
          EXPECT_EQ(s->lon.size() > 2, true) << step.str();
          const int m = number_of(drawing());
          chart_model after = models[m];
          after[s->id] = *s;
          expect_command(m, models[m], after);
        } else if (how == 1 && on_element) {  // a move: dropped when the history moved
          step << "move";
          view.changeDrawState(159);
          send(MOTION, tlon, tlat);
          if (!list.highlighted) return;
          const unsigned long id = list.highlighted->id;
          const auto from = send(BUTTON_DOWN, tlon, tlat);
          send(MOTION, tlon + 2, tlat + 1);
          const bool moved = step_history();
          const auto to = send(MOTION, tlon + 3, tlat + 1);
          send(BUTTON_UP, tlon + 3, tlat + 1);
          if (moved) {
            EXPECT_EQ(history.position(), position) << step.str() << ": the move was dropped";
            return;
          }
          chart_model after = models[n];
          for (float& v : after[id].lon) v += to.first - from.first;
          for (float& v : after[id].lat) v += to.second - from.second;
          for (shape& l : after[id].labels) l.lon[0] += to.first - from.first, l.lat[0] += to.second - from.second;
          expect_command(n, models[n], after);
        } else if (on_element) {  // a label's click: dropped when the history moved
          step << "label";
          view.changeDrawState(158);
          send(MOTION, tlon, tlat);
          if (!dynamic_cast<mGraphicIsoline*>(list.highlighted)) return;
          send(BUTTON_DOWN, tlon, tlat);
          const bool moved = step_history();
          if (!moved) {
            // The label is made; the model takes it as made.
            adaptor->answers.push_back({1, "9999"});
            label_buffer = "9999";
            const unsigned long id = list.highlighted->id;
            send(BUTTON_UP, tlon, tlat);
            chart_model after = models[n];
            after[id] = model_of(chart).at(id);
            expect_command(n, models[n], after);
          } else {
            // The click still asks; what is entered has no isoline to go into.
            adaptor->answers.push_back({1, "9998"});
            label_buffer = "9998";
            send(BUTTON_UP, tlon, tlat);
            EXPECT_EQ(history.position(), position) << step.str() << ": no label without its isoline";
          }
        }
      } else if (what < 86) {  // a gesture left half-way
        step << "left half-way";
        auto [lon, lat] = place();
        const int how = pick(3);
        if (how == 0) {  // a line, then another tool
          view.changeDrawState(145);
          click(lon, lat);
          click(lon + 3, lat);
          view.changeDrawState(kSymbols[pick(7)]);
        } else if (how == 1) {  // a symbol's press, then a right press and release off it
          view.changeDrawState(112);
          send(BUTTON_DOWN, lon, lat);
          send(BUTTON_DOWN, lon + 5, lat, mgui_RIGHT);
          send(BUTTON_UP, lon + 5, lat, mgui_RIGHT);
          // The left release of the first press no longer belongs to a click.
          send(BUTTON_UP, lon + 6, lat);
        } else {  // a move's drag, then another tool
          view.changeDrawState(159);
          float tlon = lon, tlat = lat;
          if (chart && target(false, &tlon, &tlat)) {
            send(MOTION, tlon, tlat);
            send(BUTTON_DOWN, tlon, tlat);
            send(MOTION, tlon + 4, tlat + 1);
          }
          view.changeDrawState(160);
          send(BUTTON_UP, tlon + 4, tlat + 1);
        }
        EXPECT_FALSE(view.gesture_active) << step.str();
      } else if (what < 89) {  // a new chart
        step << "new chart";
        history.addCommand(std::make_unique<mNewGraphicsCommand>(&list));
        entries.resize(position);
        entries.push_back({-1, {}, {}});
        position = entries.size();
      } else if (what < 92) {  // a chart closed
        step << "close";
        auto open = open_charts();
        if (open.empty()) return;
        const auto [k, c] = open[pick(static_cast<int>(open.size()))];
        for (std::size_t i = 0; i < list.layers.size(); ++i)
          if (list.layers[i].layer == c) {
            list.remove_layer(static_cast<int>(i), false);
            break;
          }
        step << " " << k;
      } else {  // saved, automatically or to a file, and read back
        if (!chart) return;
        const bool automatic = pick(2);
        std::string path = home + "/chart" + std::to_string(saves++) + ".txt";
        step << (automatic ? "automatic save" : "save");
        if (automatic) {
          if (chart->synchronize_data(nullptr) != 1) {
            // Nothing new to save: the last save holds the chart.
            ASSERT_TRUE(on_disk.count(n)) << step.str() << ": a chart never saved is not written";
            ASSERT_EQ(compare(before, on_disk[n], false, 1e-4f), "") << step.str() << ": not written";
            return;
          }
          path = chart->tmp_filename;
        } else {
          ASSERT_EQ(chart->synchronize_data(path.c_str()), 1) << step.str();
        }
        tavrix_data14 record;
        ASSERT_EQ(read_datatype14(path.c_str(), record), 0) << step.str();
        auto* reopened = new mGraphicSynopticChart(path.c_str(), record);
        const std::string d = compare(before, model_of(reopened), false, 2e-3f);
        on_disk[n] = before;
        if (!automatic && pick(2)) {
          // Opened again beside it: it becomes the chart drawn on.
          list.add_graphic_layer(LAYER_SYNOPTIC_CHART, true, reopened);
          const int m = number_of(reopened);
          models[m] = on_disk[m] = model_of(reopened);
        } else {
          delete reopened;
        }
        ASSERT_EQ(d, "") << step.str() << " " << path;
      }
      };
      run();
      if (HasFailure()) return;
      check(step.str());
      if (HasFatalFailure() || HasFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, EditingSequences, ::testing::Range(1u, 13u));

// The history has no limit: thousands of edits are undone back to the empty
// chart, past its start, and redone to the last, past its end.
TEST_F(EditingSequences, AVeryLongHistoryGoesBackToItsStartAndForwardToItsEnd) {
  mguiRubberbandClient& client = *view.rubber_client();
  std::mt19937 rng(7);
  std::vector<chart_model> states(1);
  for (int k = 0; k < 3000; ++k) {
    const std::size_t was = history.position();
    if (drawing() && !drawing()->getChildren().empty() && rng() % 3 == 0) {
      const auto& c = drawing()->getChildren();
      client.set_highlighted(c[rng() % c.size()]);
      if (rng() % 2)
        client.move_highlighted(1.0f, -0.5f);
      else
        client.remove_highlighted();
    } else {
      client.add_weather_symbol(112 + static_cast<int>(rng() % 20), 60.0f + rng() % 100, rng() % 60);
    }
    ASSERT_EQ(history.position(), was + 1) << k;
    states.push_back(model_of(drawing()));
  }
  ASSERT_EQ(history.size(), states.size());
  mGraphicSynopticChart* chart = drawing();
  for (std::size_t k = states.size() - 1; k > 0; --k) {
    history.undoCommand();
    ASSERT_EQ(compare(states[k - 1], model_of(chart), true, 1e-4f), "") << "undone to " << k - 1;
  }
  EXPECT_FALSE(history.canUndo());
  history.undoCommand();
  EXPECT_TRUE(chart->getChildren().empty());
  EXPECT_EQ(history.position(), 0u);
  for (std::size_t k = 1; k < states.size(); ++k) history.redoCommand();
  EXPECT_FALSE(history.canRedo());
  history.redoCommand();
  EXPECT_EQ(compare(states.back(), model_of(chart), true, 1e-4f), "");
  EXPECT_EQ(history.position(), states.size() - 1);
}

}  // namespace
