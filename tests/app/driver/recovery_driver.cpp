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
//   done T                  the script has nothing more to do
//
// Usage: recovery_driver MODE [COUNT] with the home directory and the run
// directory as the environment gives them (HOME, TVUE_DRIVER_RUNDIR,
// TVUE_DRIVER_FIXTURES). Modes:
//   draw COUNT   open a grid, then draw a cold front, a rain symbol and a
//                text in turn until COUNT elements are drawn (0: until
//                stopped), opening two sounding files after the second and the
//                fifth element, then wait
//   inspect      answer Yes to the restore, report, and quit as a user does
//                (Discard at the question)
//   exit         open a sounding (its window shows), then File > Exit
//   close        the same, then close the main window
#include <time.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/app_main.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "app/main_window_session.h"
#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "mgui2/mgui_navigate_view.h"
#include "mgui2/synoptic_tool_table.h"
#include "mgui2/synopticscale_toolbox.h"
#include "mgui2/text_entry_dialog.h"
#include "render/map_projection.h"
#include "sounding/sounding_window.h"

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
    if (at >= steps.size()) {
      timer.stop();
      return;
    }
    if (steps[at]()) ++at;
  }

  MainWindow& window;
  std::vector<Step> steps;
  size_t at = 0;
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

bool asked = false;

void inspect_script(MainWindow& w) {
  std::vector<Step> steps;
  // The restore is asked for once the view is up; its answer is Yes.
  steps.push_back([&w] {
    if (perf_man.restore_pending()) return false;
    say("restored " + std::to_string(data_layers()) + " " + std::to_string(chart_elements()) + " " +
        (asked ? "1" : "0"));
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
      else if (mode == "inspect")
        inspect_script(w);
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
