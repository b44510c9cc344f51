// A long chart session in the real main window on an X display (run under
// xvfb-run): tools picked at random from the tool box draw symbols, fronts,
// lines, winds, annotations in Chinese and isoline labels, move, delete and
// reshape with the mouse; the map is zoomed and its projection switched;
// Undo and Redo walk the history back and forth. After every step the chart
// holds exactly what its place in the history says, and at the end the
// chart's journal reads back as the chart on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "mgui2/command_manager.h"
#include "mgui2/mgui_rubberband_view.h"
#include "mgui2/synopticscale_toolbox.h"
#include "mgui2/text_entry_dialog.h"
#include "render/map_projection.h"
#include "render/mgraphic_isoline.h"
#include "render/mgraphic_linestrip.h"
#include "render/mgraphic_text.h"
#include "render/mgraphic_whether_symbol.h"
#include "render/mgraphic_wind.h"
#include "tests/app/chart_text.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/app/gl/map_mouse.h"

namespace {

using tvtest::pump;

void describe(mGraphicComponent* c, std::ostringstream& os, bool as_filed = false) {
  tvtest::describe_element(c, os, as_filed);
}

// The chart as a sorted list of its elements: an undone removal puts its
// element back at the end of the chart, which draws the same.
std::vector<std::string> contents(mGraphicSynopticChart* chart) {
  std::vector<std::string> out;
  for (mGraphicComponent* c : chart->getChildren()) {
    std::ostringstream os;
    os << "#" << c->id << " ";
    describe(c, os);
    out.push_back(os.str());
  }
  std::sort(out.begin(), out.end());
  return out;
}

class ChartHistoryWalkGL : public tvtest::ChartWindowTest {
 protected:
  void tool(int code) {
    window->toolBox()->findChild<QPushButton*>(kSynopticTools[code - 101].button)->click();
  }
  mGraphicSynopticChart* chart() {
    return dynamic_cast<mGraphicSynopticChart*>(gl_man.get_drawing_graphics());
  }
  bool shown(double lon, double lat) {
    float ix, iy;
    if (project_world2image(hMP, &ix, &iy, 1, float(lon), float(lat)) != 0) return false;
    return window->view()->rect().adjusted(10, 10, -10, -10).contains(tvtest::map_point(lon, lat));
  }
  // A point of the map the view shows, in degrees.
  std::pair<double, double> somewhere() {
    for (int tries = 0; tries < 200; ++tries) {
      const double lon = std::uniform_real_distribution<double>(60, 150)(rng);
      const double lat = std::uniform_real_distribution<double>(10, 55)(rng);
      if (shown(lon, lat)) return {lon, lat};
    }
    return {110, 35};
  }
  // A point of an element of the chart, to pick it with the pointer.
  bool point_of(mGraphicComponent* c, double* lon, double* lat) {
    if (auto* i = dynamic_cast<mGraphicIsoline*>(c))
      c = i->getChildren().empty() ? nullptr : i->getChildren()[0];
    if (auto* l = dynamic_cast<mGraphicLinestrip*>(c)) {
      if (l->lon.empty()) return false;
      const size_t k = l->lon.size() / 2;
      *lon = l->lon[k];
      *lat = l->lat[k];
    } else if (auto* s = dynamic_cast<mGraphicWhetherSymbol*>(c)) {
      *lon = s->lon;
      *lat = s->lat;
    } else if (auto* t = dynamic_cast<mGraphicText*>(c)) {
      *lon = t->x;
      *lat = t->y;
    } else if (auto* w = dynamic_cast<mGraphicWind*>(c)) {
      *lon = w->lon;
      *lat = w->lat;
    } else {
      return false;
    }
    return shown(*lon, *lat);
  }
  // The pointer highlights what lies under it, after a visit to a corner.
  void hover(double lon, double lat) {
    tvtest::send_mouse(window->view(), QEvent::MouseMove, QPoint(2, 2), Qt::NoButton);
    tvtest::move_on_map(window->view(), lon, lat);
  }

  std::mt19937 rng{20270102u};
};

TEST_F(ChartHistoryWalkGL, EveryUndoAndRedoOfALongSessionGivesTheChartOfItsPlaceInTheHistory) {
  open_window();
  action("Synoptic-scale Toolbox")->trigger();
  action("&New")->trigger();
  ASSERT_NE(chart(), nullptr);
  choose(PROJ_LAMBERT, "110", "35", 50);
  QWidget* view = window->view();

  // What the chart holds at each place of the history from the new chart on.
  const size_t base = cmnd_man.position();
  std::vector<std::vector<std::string>> at{contents(chart())};
  auto check = [&](const std::string& step) {
    const size_t p = cmnd_man.position();
    ASSERT_GE(p, base) << step;
    const size_t k = p - base;
    ASSERT_LT(k, at.size()) << step;
    const auto now = contents(chart());
    if (now != at[k]) {
      std::string a, b;
      for (const auto& s : at[k]) a += "  " + s + "\n";
      for (const auto& s : now) b += "  " + s + "\n";
      FAIL() << "after " << step << " at history place " << k << "\nexpected:\n" << a << "found:\n" << b;
    }
  };
  // After an edit: a new command puts the chart at a new place; none leaves
  // it where it was.
  auto edited = [&](size_t before, const std::string& step) {
    const size_t p = cmnd_man.position();
    if (p == before) {
      check(step + " (no command)");
      return;
    }
    ASSERT_EQ(p, before + 1) << step;
    at.resize(p - base);
    at.push_back(contents(chart()));
  };

  const int symbols[] = {112, 114, 124, 131, 136, 137, 140};
  const int lines[] = {141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 156};
  for (int step = 0; step < 400 && !HasFatalFailure(); ++step) {
    const int op = std::uniform_int_distribution<int>(0, 99)(rng);
    const size_t before = cmnd_man.position();
    std::string what;
    if (op < 14) {
      const int code = symbols[std::uniform_int_distribution<int>(0, 6)(rng)];
      tool(code);
      const auto [lon, lat] = somewhere();
      tvtest::click_on_map(view, lon, lat);
      what = "symbol " + std::to_string(code);
      edited(before, what);
    } else if (op < 18) {
      tool(op < 16 ? 153 : 154);
      const auto [lon, lat] = somewhere();
      tvtest::click_on_map(view, lon, lat, op % 2 ? Qt::RightButton : Qt::LeftButton);
      what = "centre";
      edited(before, what);
    } else if (op < 32) {
      const int code = lines[std::uniform_int_distribution<int>(0, 11)(rng)];
      tool(code);
      auto [lon, lat] = somewhere();
      const int n = std::uniform_int_distribution<int>(2, 5)(rng);
      for (int k = 0; k < n; ++k) {
        tvtest::click_on_map(view, lon, lat);
        lon += std::uniform_real_distribution<double>(2, 6)(rng);
        lat += std::uniform_real_distribution<double>(-3, 3)(rng);
        if (!shown(lon, lat)) break;
      }
      tvtest::click_on_map(view, lon, lat, Qt::RightButton);
      what = "line " + std::to_string(code);
      edited(before, what);
    } else if (op < 36) {
      tool(104);
      const auto [lon, lat] = somewhere();
      tvtest::click_on_map(view, lon, lat);
      tvtest::move_on_map(view, lon + 1, lat);
      tvtest::click_on_map(view, lon + 2, lat + 1);
      what = "wind";
      edited(before, what);
    } else if (op < 50 && !chart()->getChildren().empty()) {
      // Cut/Move: a drag moves what the pointer picked, a right click
      // removes it.
      const auto& e = chart()->getChildren();
      mGraphicComponent* c = e[std::uniform_int_distribution<size_t>(0, e.size() - 1)(rng)];
      double lon, lat;
      if (!point_of(c, &lon, &lat)) continue;
      tool(159);
      hover(lon, lat);
      if (!gl_man.highlighted) continue;
      const QPoint p = tvtest::map_point(lon, lat);
      if (op < 44) {
        const QPoint d(std::uniform_int_distribution<int>(-40, 40)(rng),
                       std::uniform_int_distribution<int>(-40, 40)(rng));
        tvtest::send_mouse(view, QEvent::MouseButtonPress, p, Qt::LeftButton);
        tvtest::send_mouse(view, QEvent::MouseMove, p + d / 2, Qt::NoButton, Qt::LeftButton);
        tvtest::send_mouse(view, QEvent::MouseMove, p + d, Qt::NoButton, Qt::LeftButton);
        tvtest::send_mouse(view, QEvent::MouseButtonRelease, p + d, Qt::LeftButton);
        what = "move";
      } else {
        tvtest::send_mouse(view, QEvent::MouseButtonPress, p, Qt::RightButton);
        tvtest::send_mouse(view, QEvent::MouseButtonRelease, p, Qt::RightButton);
        what = "remove";
      }
      edited(before, what);
    } else if (op < 56 && !chart()->getChildren().empty()) {
      // Modify Isoline: a stroke across a line.
      const auto& e = chart()->getChildren();
      mGraphicComponent* c = e[std::uniform_int_distribution<size_t>(0, e.size() - 1)(rng)];
      double lon, lat;
      if (!point_of(c, &lon, &lat)) continue;
      tool(157);
      hover(lon, lat);
      if (!gl_man.highlighted) continue;
      const double dlat = std::uniform_real_distribution<double>(-2, 2)(rng);
      for (double dx : {-3.0, -1.0, 1.0, 3.0})
        if (shown(lon + dx, lat + dlat))
          tvtest::click_on_map(view, lon + dx, lat + dlat * (dx == -3.0 ? 0 : 1));
      tvtest::click_on_map(view, lon + 3, lat, Qt::RightButton);
      what = "reshape";
      edited(before, what);
    } else if (op < 64) {
      // Annotation, or an isoline label on what the pointer picked, typed
      // into the prompt.
      const char* texts[] = {"寒潮", "大风 蓝色预警", "1008", "暴雨 50%", "雪"};
      const QString text = QString::fromUtf8(texts[std::uniform_int_distribution<int>(0, 4)(rng)]);
      QTimer::singleShot(30, [text] {
        if (auto* d = qobject_cast<textEntryDialog*>(QApplication::activeModalWidget())) {
          d->lineEdit()->setText(text);
          d->accept();
        }
      });
      if (op < 58) {
        tool(152);
        const auto [lon, lat] = somewhere();
        tvtest::click_on_map(view, lon, lat);
        what = "annotation";
      } else {
        std::vector<mGraphicComponent*> e;
        for (mGraphicComponent* c : chart()->getChildren())
          if (dynamic_cast<mGraphicIsoline*>(c)) e.push_back(c);
        double lon, lat;
        if (e.empty() ||
            !point_of(e[std::uniform_int_distribution<size_t>(0, e.size() - 1)(rng)], &lon, &lat)) {
          pump(60);
          continue;
        }
        tool(158);
        hover(lon, lat);
        if (!gl_man.highlighted) {
          pump(60);
          continue;
        }
        tvtest::click_on_map(view, lon, lat, op % 2 ? Qt::RightButton : Qt::LeftButton);
        what = "label";
      }
      pump(60);
      edited(before, what);
    } else if (op < 78) {
      tool(160);
      cmnd_man.undoCommand();
      window->updateWindow();
      what = "undo";
      check(what);
    } else if (op < 94) {
      tool(160);
      cmnd_man.redoCommand();
      window->updateWindow();
      what = "redo";
      check(what);
    } else if (op < 97) {
      tool(160);
      const bool merc = op % 2;
      choose(merc ? PROJ_MERCATOR : PROJ_LAMBERT, "110", merc ? "20" : "35", 20);
      what = "projection";
      check(what);
    } else {
      tool(160);
      window->view()->setZoomArea(QRectF(70.0 + op % 3 * 5, 50.0, 60.0, -35.0));
      pump(20);
      what = "zoom";
      check(what);
    }
  }
  // What the journal wrote reads back as the chart on the screen: the
  // points of every element, each where it was drawn, moved or reshaped.
  window->flushJournal();
  mGraphicSynopticChart* drawn = chart();
  const std::string journal = drawn->tmp_filename;
  ASSERT_FALSE(journal.empty());
  auto plain = [](mGraphicSynopticChart* c) {
    std::vector<std::string> out;
    for (mGraphicComponent* e : c->getChildren()) {
      std::ostringstream os;
      describe(e, os, true);
      out.push_back(os.str());
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto before = plain(drawn);
  ASSERT_TRUE(window->fileOpen(journal.c_str()));
  mGraphicSynopticChart* read = chart();
  ASSERT_NE(read, drawn);
  const auto after = plain(read);
  EXPECT_EQ(after.size(), before.size());
  for (size_t k = 0; k < std::min(before.size(), after.size()); ++k) EXPECT_EQ(after[k], before[k]) << k;
}

}  // namespace
