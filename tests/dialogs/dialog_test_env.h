#pragma once
// What the option dialog tests share: one QApplication on the offscreen
// platform (no display needed), real layers drawn through the recording
// toolkit that count the calls a dialog makes on them, and a way to answer
// the modal windows (colour chooser, warnings, the "More options..."
// dialogs) that a handler opens in a nested event loop.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <clocale>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis_param.h"
#include "dialogs/objective_analysis_dialog.h"
#include "dialogs/option_dialog_host.h"
#include "layers/graphics_layer_manager.h"
#include "layers/layer_session.h"
#include "layers/mgraphic_layer_contour.h"
#include "render/map_projection.h"
#include "render/mgraphic_contour.h"
#include "tests/support/test_env.h"

namespace tvtest {

inline void ensure_offscreen_application() {
  if (QApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char arg0[] = "test_dialogs";
  static char* argv[] = {arg0, nullptr};
  new QApplication(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
}

// The main window as a dialog's host sees it: repaints counted, and whether
// the view's GL context is current.
struct ViewRecord {
  int repaints = 0;
  bool current = false;
  tagOptionDialogHost host() {
    return {[this] { ++repaints; }, [this] { current = true; }, [this] { current = false; }};
  }
};

// A plot option dialog on the layer with these defaults (copied), hosted by
// `view`.
template <typename Dialog, typename Layer>
std::unique_ptr<Dialog> open_plot_dialog(Layer* layer, obj_analysis_param oa, isoline_analysis_param ia,
                                         ViewRecord* view) {
  auto d = std::make_unique<Dialog>(layer, &oa, &ia, nullptr);
  d->setHost(view->host());
  return d;
}

// `layer` (taken over) written into a session and read back: the first
// layer of `restored`, null when the restore brought none of that type.
template <typename Layer>
Layer* through_session(int kind, Layer* layer, graphicsLayerManager& restored) {
  graphicsLayerManager written;
  written.add_graphic_layer(kind, layer);
  std::stringstream session;
  session << written;
  restore_layer_session(session, restored, nullptr);
  return restored.layers.size() == 1 ? dynamic_cast<Layer*>(restored.layers[0].layer) : nullptr;
}

// Standard output (the dialogs' trace lines) into a file while it lives.
class StdoutCapture {
 public:
  StdoutCapture() : path(dir.file("stdout")) {
    std::fflush(stdout);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
      ADD_FAILURE() << "cannot capture standard output";
      return;
    }
    saved = dup(1);
    dup2(fd, 1);
    close(fd);
  }
  ~StdoutCapture() { text(); }
  // What was written; capturing ends with the first call.
  std::string text() {
    if (saved >= 0) {
      std::fflush(stdout);
      dup2(saved, 1);
      close(saved);
      saved = -1;
      captured = read_file(path);
    }
    return captured;
  }

 private:
  TempDir dir;
  std::string path;
  int saved = -1;
  std::string captured;
};

// A real layer that records what a dialog asks of it, and whether the view
// it draws in had its GL context current then.
template <typename Layer>
class Counting : public Layer {
 public:
  using Layer::Layer;
  bool ComputeIsoline(int element, obj_analysis_param oa, isoline_analysis_param ia) override {
    computed.push_back(element);
    check_current();
    return Layer::ComputeIsoline(element, oa, ia);
  }
  void set_contour_param(int element, const tagGraphicContourParam& p) override {
    displayed.push_back(element);
    check_current();
    Layer::set_contour_param(element, p);
  }
  void check_current() {
    if (view && !view->current) ++changed_without_context;
  }
  const ViewRecord* view = nullptr;
  int changed_without_context = 0;
  void forget() {
    computed.clear();
    displayed.clear();
    changed_without_context = 0;
  }
  std::vector<int> computed;   // elements analysed, in call order
  std::vector<int> displayed;  // elements given display settings
};

// While it lives, every visible window of type W that opens (in the nested
// exec of a handler under test) is handed to `act`, which must close it. A
// window that is still open after it was handed over 200 times in a row is
// closed here, so that the test fails on what it finds instead of waiting
// for ever.
template <typename W>
class OnEachWindow {
 public:
  explicit OnEachWindow(std::function<void(W*)> act) : act_(std::move(act)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        W* target = qobject_cast<W*>(w);
        if (!target || !target->isVisible() || skip(target)) continue;
        if (target == last_ && ++again_ > 200) {
          ADD_FAILURE() << "a " << W::staticMetaObject.className() << " stayed open after it was answered";
          target->close();
          again_ = 0;
          return;
        }
        if (target != last_) last_ = target, again_ = 0;
        ++count_;
        act_(target);
        return;
      }
    });
    timer_.start();
  }
  // Windows already open (the dialog under test) are not the one awaited.
  OnEachWindow& except(QWidget* w) {
    skipped_.push_back(w);
    return *this;
  }
  int count() const { return count_; }

 private:
  bool skip(QWidget* w) const {
    for (QWidget* s : skipped_)
      if (s == w) return true;
    return false;
  }
  std::function<void(W*)> act_;
  QTimer timer_;
  int count_ = 0;
  W* last_ = nullptr;  // the window last handed over, and how often again
  int again_ = 0;
  std::vector<QWidget*> skipped_;
};

// Closes every message box that opens and keeps its text.
class WarningCatcher {
 public:
  WarningCatcher()
      : on_([this](QMessageBox* box) {
          texts.push_back(box->text().toStdString());
          box->done(QMessageBox::Ok);
        }) {}
  std::vector<std::string> texts;

 private:
  OnEachWindow<QMessageBox> on_;
};

// Whether the button of the shown dialog's "buttonBox" is refused: exactly
// one warning, the dialog still open. The first warning's text goes to
// `text` when asked for.
inline ::testing::AssertionResult Refuses(QDialog& d, QDialogButtonBox::StandardButton button,
                                          std::string* text = nullptr) {
  WarningCatcher warnings;
  d.findChild<QDialogButtonBox*>("buttonBox")->button(button)->click();
  if (warnings.texts.size() != 1)
    return ::testing::AssertionFailure() << warnings.texts.size() << " warnings shown";
  if (text) *text = warnings.texts[0];
  if (!d.isVisible()) return ::testing::AssertionFailure() << "the dialog closed";
  return ::testing::AssertionSuccess();
}

// Types an analysis area into the objective analysis dialog that `more` (a
// plot dialog's analysis "More options..." button) opens, and presses OK
// there.
inline void type_analysis_area(QPushButton* more, const char* lon_start, const char* lon_end,
                               const char* lat_start, const char* lat_end) {
  OnEachWindow<objectiveAnalysisDialog> sub([&](objectiveAnalysisDialog* a) {
    const std::pair<QLineEdit*, const char*> fields[] = {{a->lineEdit_lonStart, lon_start},
                                                         {a->lineEdit_lonEnd, lon_end},
                                                         {a->lineEdit_latStart, lat_start},
                                                         {a->lineEdit_latEnd, lat_end}};
    for (const auto& [edit, text] : fields) {
      edit->setText(text);
      emit edit->editingFinished();
    }
    a->buttonBox->button(QDialogButtonBox::Ok)->click();
  });
  more->click();
}

// The offscreen application and a world map projection for the layers'
// converters. No drawing toolkit is selected: contours keep their lines
// without display lists. New contours and dialog defaults start from the
// first isoline colour, as every test starts from the program's own state
// (tests/support/fresh_state.h).
class DialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensure_offscreen_application(); }
  void SetUp() override {
    proj_param = {PROJ_EQUIDISTANT, 110.0f, 0.0f, 120};
    hMP = GetMP(PROJ_EQUIDISTANT, 500, 400, 110.0f, 0.0f, 0.02f);
    ASSERT_GE(hMP, 0);
  }
};

}  // namespace tvtest
