#pragma once
// What the option dialog tests share: one QApplication on the offscreen
// platform (no display needed), real layers drawn through the recording
// toolkit that count the calls a dialog makes on them, and a way to answer
// the modal windows (colour chooser, warnings, the "More options..."
// dialogs) that a handler opens in a nested event loop.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <clocale>
#include <functional>
#include <string>
#include <vector>

#include "analysis/analysis_param.h"
#include "layers/mgraphic_layer_contour.h"
#include "render/mgraphic_contour.h"
#include "render/map_projection.h"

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

// A real layer that records what a dialog asks of it.
template <typename Layer>
class Counting : public Layer {
 public:
  using Layer::Layer;
  bool ComputeIsoline(int element, obj_analysis_param oa, isoline_analysis_param ia) override {
    computed.push_back(element);
    return Layer::ComputeIsoline(element, oa, ia);
  }
  void set_contour_param(int element, const tagGraphicContourParam& p) override {
    displayed.push_back(element);
    Layer::set_contour_param(element, p);
  }
  void forget() {
    computed.clear();
    displayed.clear();
  }
  std::vector<int> computed;   // elements analysed, in call order
  std::vector<int> displayed;  // elements given display settings
};

// While it lives, every visible window of type W that opens (in the nested
// exec of a handler under test) is handed to `act`, which must close it.
template <typename W>
class OnEachWindow {
 public:
  explicit OnEachWindow(std::function<void(W*)> act) : act_(std::move(act)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        W* target = qobject_cast<W*>(w);
        if (!target || !target->isVisible() || skip(target)) continue;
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

// The offscreen application and a world map projection for the layers'
// converters. No drawing toolkit is selected: contours keep their lines
// without display lists.
class DialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensure_offscreen_application(); }
  void SetUp() override {
    saved = proj_param;
    proj_param = {PROJ_EQUIDISTANT, 110.0f, 0.0f, 120};
    hMP = GetMP(PROJ_EQUIDISTANT, 500, 400, 110.0f, 0.0f, 0.02f);
    ASSERT_GE(hMP, 0);
  }
  void TearDown() override {
    ReleaseMP(hMP);
    hMP = -1;
    proj_param = saved;
  }

 private:
  tavrixproj_param saved{};
};

}  // namespace tvtest
