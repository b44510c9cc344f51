// The real program, driven from inside for the window tests that must kill
// it, stop it or watch it end: tvue_main builds the main window as the
// program does, and a script then works it through the tool box and the
// file commands as a user would, one step per timer tick inside the event
// loop. The parent reads what it did on standard output, one line a step,
// each with the CLOCK_MONOTONIC time in milliseconds:
//   ready T                 the view is up
//   layer N T               N data files are open
//   element N T             N elements are drawn on the chart
//   dialog TITLE T          a message box or a modal dialog was shown
//   restored L E Q T        after the start: L data layers and E chart
//                           elements restored; Q 1 when the restore was offered
//   state N H T             the chart holds N elements and reads as H (a
//                           digest of what a chart file keeps of them)
//   saving K H T, saved K H T
//                           a save of the chart in state H to the chart file
//                           K ("charts/cK.txt" in the home) begins and ends
//   chart N H T             inspect: the chart restored (N -1: none)
//   file K N H T            inspect: the chart file K opened (N -1: it did
//                           not open)
//   done T                  the script has nothing more to do
//
// Usage: recovery_driver MODE [COUNT] with the home directory and the run
// directory as the environment gives them (HOME, TVUE_DRIVER_RUNDIR,
// TVUE_DRIVER_FIXTURES). Modes:
//   draw COUNT   open a grid, then draw a cold front, a rain symbol and a
//                text in turn until COUNT elements are drawn (0: until
//                stopped), opening two sounding files after the second and the
//                fifth element, then wait
//   edit SEED    a new chart, then random steps until stopped: symbols,
//                fronts and texts drawn, elements moved and cut, undo and
//                redo, Save and Save As to one of four chart files, the
//                projection switched, the automatic save
//   inspect [1]  answer Yes to the restore, report, open the chart files the
//                edit mode saves, and quit as a user does (Discard at the
//                question); with 1, stay instead
//   exit         open a sounding (its window shows), then File > Exit
//   close        the same, then close the main window
#include <time.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/app_main.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "app/main_window_session.h"
#include "app/projection_dialog.h"
#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "mgui2/mgui_navigate_view.h"
#include "mgui2/synoptic_tool_table.h"
#include "mgui2/synopticscale_toolbox.h"
#include "mgui2/text_entry_dialog.h"
#include "render/map_projection.h"
#include "render/mgraphic_isoline.h"
#include "render/mgraphic_linestrip.h"
#include "render/mgraphic_text.h"
#include "render/mgraphic_whether_symbol.h"
#include "render/mgraphic_wind.h"
#include "sounding/sounding_window.h"
#include "tests/app/chart_text.h"

namespace {

using Step = std::function<bool()>;

long long now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void say(const std::string& what) {
  std::printf("%s %lld\n", what.c_str(), now_ms());
  std::fflush(stdout);
}

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string fixture(const std::string& relative) {
  return env("TVUE_DRIVER_FIXTURES") + "/" + relative;
}

// Tells the parent of every dialog the program shows.
class DialogWatch : public QObject {
 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show)
      if (auto* d = qobject_cast<QDialog*>(o);
          d && d->isWindow() && (qobject_cast<QMessageBox*>(d) || d->windowModality() != Qt::NonModal))
        say("dialog " + (d->windowTitle().isEmpty() ? std::string("-") : d->windowTitle().toStdString()));
    return false;
  }
};

QPoint map_point(double lon, double lat) {
  float ix = 0, iy = 0;
  project_world2image(hMP, &ix, &iy, 1, static_cast<float>(lon), static_cast<float>(lat));
  return QPoint(static_cast<int>(std::lround(ix * viewer.scale + viewer.offsetX)),
                static_cast<int>(std::lround(iy * viewer.scale + viewer.offsetY)));
}

void send_mouse(QWidget* view, QEvent::Type type, QPoint p, Qt::MouseButton button) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
  QMouseEvent e(type, QPointF(p), QPointF(view->mapToGlobal(p)), button, held, Qt::NoModifier);
  QApplication::sendEvent(view, &e);
}

void click_on_map(QWidget* view, double lon, double lat, Qt::MouseButton button = Qt::LeftButton) {
  const QPoint p = map_point(lon, lat);
  send_mouse(view, QEvent::MouseMove, p, Qt::NoButton);
  send_mouse(view, QEvent::MouseButtonPress, p, button);
  send_mouse(view, QEvent::MouseButtonRelease, p, button);
}

size_t chart_elements() {
  size_t n = 0;
  for (mGraphicLayer* layer : gl_man.get_all_drawn_graphics())
    if (auto* chart = dynamic_cast<mGraphicSynopticChart*>(layer)) n += chart->getChildren().size();
  return n;
}

size_t data_layers() {
  size_t n = 0;
  for (const tag_graphics_layer& e : gl_man.layers)
    if (e.layer && e.kind != LAYER_SYNOPTIC_CHART) ++n;
  return n;
}

QAction* action(MainWindow& w, const char* text) {
  for (QAction* a : w.findChildren<QAction*>())
    if (a->text() == QLatin1String(text)) return a;
  return nullptr;
}

// A step done in one go.
template <typename F>
Step done_after(F f) {
  return [f] {
    f();
    return true;
  };
}

// One step a tick: a step that returns false is tried again at the next.
class Script : public QObject {
 public:
  // Owned by the window, so it goes with it before the leak check of a
  // sanitizer build, however the run ends.
  Script(MainWindow& w, std::vector<Step> steps)
      : QObject(&w), window(w), steps(std::move(steps)) {
    timer.setInterval(60);
    connect(&timer, &QTimer::timeout, this, [this] { next(); });
    timer.start();
  }

 private:
  void next() {
    // A step that shows a modal dialog runs the timer inside it.
    if (busy) return;
    if (at >= steps.size()) {
      timer.stop();
      return;
    }
    busy = true;
    if (steps[at]()) ++at;
    busy = false;
  }

  MainWindow& window;
  std::vector<Step> steps;
  size_t at = 0;
  bool busy = false;
  QTimer timer;
};

// Says the chart's element count the moment an edit enters the history,
// before the journal that writes it can run: a kill can then never find an
// element written that was not yet said.
class ElementWatch : public QObject, public commandHistoryObserver {
 public:
  explicit ElementWatch(MainWindow& w) : QObject(&w) { cmnd_man.add_observer(this); }
  ~ElementWatch() override { cmnd_man.remove_observer(this); }
  void history_index_changed(const commandManager&, std::size_t) override {
    const size_t n = chart_elements();
    if (n != said) say("element " + std::to_string(said = n));
  }

 private:
  size_t said = 0;
};

void pick_tool(MainWindow& w, int code) {
  if (auto* b = w.toolBox()->findChild<QPushButton*>(kSynopticTools[code - 101].button))
    QTest::mouseClick(b, Qt::LeftButton);
}

bool view_ready(MainWindow& w) {
  return w.view()->isValid();
}

// The steps of one element, the n-th (from 0): a front, a symbol or a text.
void add_element_steps(MainWindow& w, std::vector<Step>& steps, int n) {
  const double lon = 98 + (n % 8) * 4.0, lat = 24 + ((n / 8) % 5) * 4.0;
  QWidget* view = w.view();
  switch (n % 3) {
    case 0:
      steps.push_back(done_after([&w] { pick_tool(w, 145); }));  // cold front
      steps.push_back(done_after([view, lon, lat] { click_on_map(view, lon, lat); }));
      steps.push_back(done_after([view, lon, lat] { click_on_map(view, lon + 1.5, lat - 1); }));
      steps.push_back(done_after([view, lon, lat] {
        click_on_map(view, lon + 3, lat - 1.5);
        click_on_map(view, lon + 3, lat - 1.5, Qt::RightButton);
      }));
      break;
    case 1:
      steps.push_back(done_after([&w] { pick_tool(w, 112); }));  // light rain
      steps.push_back(done_after([view, lon, lat] { click_on_map(view, lon + 1, lat + 1); }));
      break;
    default:
      steps.push_back(done_after([&w] { pick_tool(w, 152); }));  // a text, asked for on the click
      steps.push_back(done_after([view, lon, lat, n] {
        QTimer::singleShot(30, [n] {
          if (auto* d = qobject_cast<textEntryDialog*>(QApplication::activeModalWidget())) {
            d->lineEdit()->setText(QString("T%1").arg(n));
            d->accept();
          }
        });
        click_on_map(view, lon + 2, lat + 2);
      }));
      break;
  }
  steps.push_back(done_after([] { say("element " + std::to_string(chart_elements())); }));
}

void open_step(MainWindow& w, std::vector<Step>& steps, const std::string& path) {
  steps.push_back(done_after([&w, path] {
    if (w.fileOpen(path.c_str())) say("layer " + std::to_string(data_layers()));
  }));
}

void draw_script(MainWindow& w, int count) {
  new ElementWatch(w);
  std::vector<Step> steps;
  steps.push_back(done_after([&w] {
    w.view()->setZoomArea(QRectF(93.0, 46.5, 44.0, -27.0));  // East Asia
    w.toolsSynopticscaleToolbox();
  }));
  open_step(w, steps, fixture("grid_layer/bump.txt"));
  const int last = count > 0 ? count : 200;
  for (int n = 0; n < last; ++n) {
    add_element_steps(w, steps, n);
    if (n == 1) open_step(w, steps, fixture("diamond5/oun_2011052212.txt"));
    if (n == 4) open_step(w, steps, fixture("diamond5/two_stations.txt"));
  }
  steps.push_back(done_after([] { say("done"); }));
  new Script(w, std::move(steps));
}

// What a chart file keeps of an element, as text: its kind, code and
// points to a thousandth of a degree (no colour, width or dash).
void describe(mGraphicComponent* c, std::ostringstream& os) {
  tvtest::describe_element(c, os, true);
}

mGraphicSynopticChart* drawing_chart() {
  return dynamic_cast<mGraphicSynopticChart*>(gl_man.get_drawing_graphics());
}

// "N H": the element count and a 48-bit digest of the sorted elements (an
// undone removal, or a reopened file, gives the same elements in another
// order); "-1 0" without a chart.
std::string digest(mGraphicSynopticChart* chart) {
  if (!chart) return "-1 0";
  std::vector<std::string> all;
  for (mGraphicComponent* c : chart->getChildren()) {
    std::ostringstream os;
    describe(c, os);
    all.push_back(os.str());
  }
  std::sort(all.begin(), all.end());
  // TVUE_DRIVER_TRACE: each digest's elements on standard error.
  if (!env("TVUE_DRIVER_TRACE").empty()) {
    std::fprintf(stderr, "--\n");
    for (const std::string& e : all) std::fprintf(stderr, "  %s\n", e.c_str());
  }
  uint64_t h = 14695981039346656037ull;
  for (const std::string& e : all)
    for (char ch : e + "\n") h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
  return std::to_string(all.size()) + " " + std::to_string(h & 0xffffffffffffull);
}

std::string chart_file(int k) {
  return env("HOME") + "/charts/c" + std::to_string(k) + ".txt";
}

// Says the chart's state the moment an edit enters the history, before the
// journal that writes it can run.
class StateWatch : public QObject, public commandHistoryObserver {
 public:
  explicit StateWatch(MainWindow& w) : QObject(&w) { cmnd_man.add_observer(this); }
  ~StateWatch() override { cmnd_man.remove_observer(this); }
  void history_index_changed(const commandManager&, std::size_t) override { note(); }
  void note() {
    const std::string now = digest(drawing_chart());
    if (now != said) say("state " + (said = now));
  }

 private:
  std::string said;
};

// The answers waiting for a dialog of the step under way; a new step drops
// those of the steps before (a dialog that did not come).
int answer_round = 0;

// Answers the next modal dialog of type T with `act` (tried for a second).
template <typename T>
void answer_modal(std::function<void(T*)> act, int tries = 50, int round = -1) {
  if (round < 0) round = answer_round;
  QTimer::singleShot(20, [act, tries, round] {
    if (round != answer_round) return;
    if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
      act(d);
    } else if (tries > 0) {
      answer_modal<T>(act, tries - 1, round);
    }
  });
}

class EditWalk {
 public:
  EditWalk(MainWindow& w, unsigned seed) : w(w), rng(seed), watch(new StateWatch(w)) {}

  bool step() {
    QWidget* view = w.view();
    mGraphicSynopticChart* chart = drawing_chart();
    if (!chart) return false;
    const int op = pick(0, 99);
    ++answer_round;
    if (!env("TVUE_DRIVER_TRACE").empty()) say("op " + std::to_string(op));
    if (op < 24) {
      const int symbols[] = {112, 114, 124, 131, 136};
      pick_tool(w, symbols[pick(0, 4)]);
      const auto [lon, lat] = somewhere();
      click_on_map(view, lon, lat);
    } else if (op < 38) {
      const int lines[] = {141, 143, 145, 146, 147, 149};
      pick_tool(w, lines[pick(0, 5)]);
      auto [lon, lat] = somewhere();
      for (int k = 0; k < 3; ++k) click_on_map(view, lon + 2.0 * k, lat - 0.7 * k);
      click_on_map(view, lon + 6, lat - 2, Qt::RightButton);
    } else if (op < 46) {
      pick_tool(w, 152);
      const QString text = QString::fromUtf8(pick(0, 1) ? "大风" : "Rain 50%");
      answer_modal<textEntryDialog>([text](textEntryDialog* d) {
        d->lineEdit()->setText(text);
        d->accept();
      });
      const auto [lon, lat] = somewhere();
      click_on_map(view, lon, lat);
    } else if (op < 62 && !chart->getChildren().empty()) {
      // Cut/Move: a drag moves what the pointer picked, a right click cuts it.
      const auto& e = chart->getChildren();
      double lon = 0, lat = 0;
      if (!point_of(e[static_cast<size_t>(pick(0, static_cast<int>(e.size()) - 1))], &lon, &lat))
        return false;
      pick_tool(w, 159);
      send_mouse(view, QEvent::MouseMove, QPoint(2, 2), Qt::NoButton);
      send_mouse(view, QEvent::MouseMove, map_point(lon, lat), Qt::NoButton);
      if (!gl_man.highlighted) return false;
      const QPoint p = map_point(lon, lat);
      if (op < 56) {
        const QPoint d(pick(-40, 40), pick(-40, 40));
        send_mouse(view, QEvent::MouseButtonPress, p, Qt::LeftButton);
        QMouseEvent m1(QEvent::MouseMove, QPointF(p + d / 2), QPointF(view->mapToGlobal(p + d / 2)),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &m1);
        QMouseEvent m2(QEvent::MouseMove, QPointF(p + d), QPointF(view->mapToGlobal(p + d)), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &m2);
        send_mouse(view, QEvent::MouseButtonRelease, p + d, Qt::LeftButton);
      } else {
        send_mouse(view, QEvent::MouseButtonPress, p, Qt::RightButton);
        send_mouse(view, QEvent::MouseButtonRelease, p, Qt::RightButton);
      }
    } else if (op < 74) {
      pick_tool(w, 160);
      w.editUndo();
    } else if (op < 82) {
      pick_tool(w, 160);
      w.editRedo();
    } else if (op < 88) {
      // Save As to one of the four files (over an older one too).
      save(pick(0, 3), "&Save As");
    } else if (op < 92) {
      if (!chart->filename().empty()) {
        const std::string f = chart->filename();
        for (int k = 0; k < 4; ++k)
          if (f == chart_file(k)) save(k, "&Save");
      }
    } else if (op < 96) {
      pick_tool(w, 160);
      const bool merc = op % 2;
      answer_modal<mapProjectionDialog>([merc](mapProjectionDialog* d) {
        d->comboBox_projectionType->setCurrentIndex((merc ? PROJ_MERCATOR : PROJ_LAMBERT) - 1);
        d->lineEdit_projectionLongitude->setText("115");
        d->lineEdit_projectionLatitude->setText(merc ? "20" : "35");
        d->buttonBox->button(QDialogButtonBox::Ok)->click();
      });
      if (QAction* a = action(w, "Projection and Map")) a->trigger();
      w.viewHome();
      const bool zoomed = w.view()->setZoomArea(QRectF(93.0, 46.5, 44.0, -27.0));
      say(std::string("projection ") + (zoomed ? "1" : "0"));
    } else {
      w.fileAutoSave();
    }
    watch->note();
    return false;  // the walk goes on until the program is stopped
  }

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  bool shown(double lon, double lat) const {
    return w.view()->rect().adjusted(10, 10, -10, -10).contains(map_point(lon, lat));
  }
  std::pair<double, double> somewhere() {
    for (int tries = 0; tries < 100; ++tries) {
      const double lon = std::uniform_real_distribution<double>(100, 125)(rng);
      const double lat = std::uniform_real_distribution<double>(25, 42)(rng);
      if (shown(lon, lat) && shown(lon + 6, lat - 2)) return {lon, lat};
    }
    return {110, 35};
  }
  bool point_of(mGraphicComponent* c, double* lon, double* lat) const {
    if (auto* i = dynamic_cast<mGraphicIsoline*>(c))
      c = i->getChildren().empty() ? nullptr : i->getChildren()[0];
    if (auto* l = dynamic_cast<mGraphicLinestrip*>(c)) {
      if (l->lon.empty()) return false;
      *lon = l->lon[l->lon.size() / 2];
      *lat = l->lat[l->lon.size() / 2];
    } else if (auto* s = dynamic_cast<mGraphicWhetherSymbol*>(c)) {
      *lon = s->lon;
      *lat = s->lat;
    } else if (auto* t = dynamic_cast<mGraphicText*>(c)) {
      *lon = t->x;
      *lat = t->y;
    } else {
      return false;
    }
    return shown(*lon, *lat);
  }
  void save(int k, const char* command) {
    pick_tool(w, 160);
    const std::string path = chart_file(k);
    const std::string state = digest(drawing_chart());
    answer_modal<QFileDialog>([path](QFileDialog* d) {
      if (auto* edit = d->findChild<QLineEdit*>("fileNameEdit")) edit->setText(QString::fromStdString(path));
      // The dialog asks before it replaces a file: Yes.
      answer_modal<QMessageBox>(
          [](QMessageBox* box) {
            if (box->text().contains("already exists"))
              if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
          },
          10);
      QMetaObject::invokeMethod(d, "accept");
    });
    say("saving " + std::to_string(k) + " " + state);
    QAction* a = action(w, command);
    if (!a) return;
    a->trigger();
    mGraphicSynopticChart* chart = drawing_chart();
    if (chart && chart->filename() == path && !chart->modified)
      say("saved " + std::to_string(k) + " " + state);
  }

  MainWindow& w;
  std::mt19937 rng;
  StateWatch* watch;
};

void edit_script(MainWindow& w, unsigned seed) {
  std::vector<Step> steps;
  steps.push_back(done_after([&w] {
    w.view()->setZoomArea(QRectF(93.0, 46.5, 44.0, -27.0));  // East Asia
    w.toolsSynopticscaleToolbox();
    if (QAction* a = action(w, "&New")) a->trigger();
  }));
  auto walk = std::make_shared<EditWalk>(w, seed);
  steps.push_back([walk] { return walk->step(); });
  new Script(w, std::move(steps));
}

bool asked = false;

void inspect_script(MainWindow& w, bool stay) {
  std::vector<Step> steps;
  // The restore is asked for once the view is up; its answer is Yes.
  steps.push_back([&w, stay] {
    if (perf_man.restore_pending()) return false;
    say("restored " + std::to_string(data_layers()) + " " + std::to_string(chart_elements()) + " " +
        (asked ? "1" : "0"));
    say("chart " + digest(drawing_chart()));
    if (stay) return true;
    // The chart files the edit mode saves, each as it reads now.
    for (int k = 0; k < 4; ++k) {
      const std::string path = chart_file(k);
      if (access(path.c_str(), F_OK) != 0) continue;
      const bool opened = w.fileOpen(path.c_str());
      mGraphicSynopticChart* chart = drawing_chart();
      say("file " + std::to_string(k) + " " +
          (opened && chart && chart->filename() == path ? digest(chart) : std::string("-1 0")));
    }
    // The quit question, if any, is answered Discard.
    QTimer::singleShot(50, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        if (QAbstractButton* discard = box->button(QMessageBox::Discard)) discard->click();
    });
    w.close();
    return true;
  });
  new Script(w, std::move(steps));
}

void exit_script(MainWindow& w, bool by_close) {
  std::vector<Step> steps;
  open_step(w, steps, fixture("diamond5/oun_2011052212.txt"));
  steps.push_back([&w] {
    if (!w.soundingWindow() || !w.soundingWindow()->isVisible()) return false;
    say("sounding");
    return true;
  });
  steps.push_back(done_after([&w, by_close] {
    if (by_close) {
      w.close();
    } else if (QAction* exit = action(w, "E&xit")) {
      exit->trigger();
    }
    say("done");
  }));
  new Script(w, std::move(steps));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const int count = argc > 2 ? std::atoi(argv[2]) : 0;
  if (chdir(env("TVUE_DRIVER_RUNDIR").c_str()) != 0) {
    std::fprintf(stderr, "recovery_driver: no run directory.\n");
    return 90;
  }
  say("pid " + std::to_string(getpid()));
  DialogWatch watch;
  char arg0[] = "tvue";
  char* args[] = {arg0, nullptr};
  const int status = tvue_main(1, args, [&](MainWindow& w) {
    // Set before the event loop runs, which is where the question is asked.
    w.ask_restore_last_session = [](QWidget*) { return asked = true; };
    qApp->installEventFilter(&watch);
    // The script starts once the view is up.
    auto* wait = new QTimer(&w);
    wait->setInterval(20);
    QObject::connect(wait, &QTimer::timeout, [&w, wait, mode, count] {
      if (!view_ready(w)) return;
      wait->stop();
      say("ready");
      if (mode == "draw")
        draw_script(w, count);
      else if (mode == "edit")
        edit_script(w, static_cast<unsigned>(count));
      else if (mode == "inspect")
        inspect_script(w, count == 1);
      else if (mode == "exit" || mode == "close")
        exit_script(w, mode == "close");
    });
    wait->start();
  });
  // The program's own end: what follows is the C library's exit, and in a
  // sanitizer build the leak check of the whole heap.
  say("end");
  return status;
}
