// The layer option dialogs worked in the real main window as a forecaster
// works them, opened from the layer manager window with "Properties": every
// control changed, then Cancel, Apply or OK, and the dialog opened again.
// What a layer keeps is read as the layer session file writes it: Cancel
// leaves that text and the drawn view as they were, a dialog opened again
// shows what Apply wrote, OK without a change writes nothing new, and the
// text read back by a restore is written again unchanged. On an X display
// (run under xvfb-run).
//
// The view before and after Cancel: a pixel differs when a channel differs
// by more than 48; at most 0.1 % of the pixels may differ.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "app/app_globals.h"
#include "app/gl_widget.h"
#include "dialogs/cityforecast_option_dialog.h"
#include "dialogs/esri_shape_dialog.h"
#include "dialogs/graphlayer_dialog.h"
#include "dialogs/nephogram_option_dialog.h"
#include "dialogs/stream_option_dialog.h"
#include "dialogs/synoptic_chart_dialog.h"
#include "dialogs/typhoon_option_dialog.h"
#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_layer_universal_model.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/dialogs/dialog_test_env.h"
#include "tests/support/dialogs/layer_tree.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::pump;

const char* kGfs = "/usr/share/doc/python-grib-doc/examples/gfs.t12z.pgrbf120.2p5deg.grib2";

bool own_widget(const QWidget* w) {
  return !w->objectName().isEmpty() && !w->objectName().startsWith("qt_");
}

bool colour_button(const QPushButton* p) {
  return p->text().isEmpty() && p->objectName().contains("olor");
}

// What the widgets of a dialog show, one line per widget by object name.
// Stream Options opens its derived element page on the layer's first
// contour, not on the element last shown, so that page is left out.
std::string shown(QDialog* d) {
  const QWidget* derived = d->findChild<QGroupBox*>("groupBox_derivedElements");
  std::map<std::string, std::string> lines;
  for (QWidget* w : d->findChildren<QWidget*>()) {
    if (!own_widget(w) || (derived && derived->isAncestorOf(w))) continue;
    std::string value;
    if (auto* e = qobject_cast<QLineEdit*>(w))
      value = e->text().toStdString();
    else if (auto* b = qobject_cast<QCheckBox*>(w))
      value = b->isChecked() ? "1" : "0";
    else if (auto* r = qobject_cast<QRadioButton*>(w))
      value = r->isChecked() ? "1" : "0";
    else if (auto* c = qobject_cast<QComboBox*>(w))
      value = std::to_string(c->currentIndex());
    else if (auto* l = qobject_cast<QListWidget*>(w))
      value = std::to_string(l->currentRow());
    else if (auto* p = qobject_cast<QPushButton*>(w); p && colour_button(p))
      value = p->palette().color(QPalette::Button).name().toStdString();
    else
      continue;
    lines[w->objectName().toStdString()] = value;
  }
  std::string all;
  for (const auto& [name, value] : lines) all += name + " " + value + "\n";
  return all;
}

// Every control of the dialog changed: boxes clicked, lists moved on by one
// item, another family chosen, number fields given 3, colours picked as
// #123456.
void change_everything(QDialog* d) {
  for (QCheckBox* b : d->findChildren<QCheckBox*>()) b->click();
  for (QComboBox* c : d->findChildren<QComboBox*>())
    if (c->isEnabled() && c->count() > 1) c->setCurrentIndex((c->currentIndex() + 1) % c->count());
  for (QRadioButton* r : d->findChildren<QRadioButton*>())
    if (!r->isChecked()) {
      r->click();
      break;
    }
  for (QLineEdit* e : d->findChildren<QLineEdit*>())
    if (own_widget(e) && e->isEnabled()) e->setText("3");
  for (QPushButton* p : d->findChildren<QPushButton*>()) {
    if (!colour_button(p)) continue;
    tvtest::OnEachWindow<QColorDialog> pick([](QColorDialog* c) {
      c->setCurrentColor(QColor(0x12, 0x34, 0x56));
      c->accept();
    });
    p->click();
  }
}

void press(QDialog* d, QDialogButtonBox::StandardButton which) {
  d->findChild<QDialogButtonBox*>("buttonBox")->button(which)->click();
  pump(50);
}

int differing_pixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 48 || std::abs(qGreen(p) - qGreen(q)) > 48 ||
          std::abs(qBlue(p) - qBlue(q)) > 48)
        ++n;
    }
  return n;
}

class LayerDialogRounds : public tvtest::MainWindowTest {
 protected:
  // Selects the row of layer `packed` in the layer manager window and
  // presses "Properties"; `use` works the dialog of type D that opens.
  template <typename D>
  bool with_options(int packed, const std::function<void(D*)>& use) {
    QTreeView* tree = window->layerManager()->treeView_graphicsLayers;
    int opened = 0;
    tvtest::OnEachWindow<D> watch([&](D* d) {
      if (opened++ == 0) use(d);
      if (d->isVisible()) d->reject();
    });
    // A click on a selected row takes it out of the selection.
    const QModelIndex row = tvtest::layer_row(tree, packed);
    if (!tree->selectionModel()->isSelected(row)) tvtest::click_layer_row(tree, row, false);
    window->layerManager()->pushButton_Graphlayer_Properties->click();
    return opened == 1;
  }

  // The session text, a chart's journal written first (the window writes
  // it a second after an edit; the text names it).
  std::string session() {
    window->flushJournal();
    std::ostringstream os;
    os << gl_man;
    return os.str();
  }

  template <typename D>
  void rounds(int packed) {
    tvtest::WarningCatcher warnings;
    const std::string before = session();
    const QImage drawn = frame(200);
    std::string first;
    ASSERT_TRUE(with_options<D>(packed, [&](D* d) {
      first = shown(d);
      change_everything(d);
      EXPECT_NE(shown(d), first) << "the controls changed";
      press(d, QDialogButtonBox::Cancel);
    }));
    EXPECT_EQ(session(), before) << "Cancel";
    EXPECT_LE(differing_pixels(frame(200), drawn), drawn.width() * drawn.height() / 1000) << "Cancel";

    std::string applied;
    ASSERT_TRUE(with_options<D>(packed, [&](D* d) {
      EXPECT_EQ(shown(d), first) << "opened again after Cancel";
      change_everything(d);
      press(d, QDialogButtonBox::Apply);
      applied = shown(d);
      press(d, QDialogButtonBox::Cancel);
    }));
    const std::string after = session();
    EXPECT_NE(after, before) << "Apply";
    ASSERT_TRUE(with_options<D>(packed, [&](D* d) {
      EXPECT_EQ(shown(d), applied) << "opened again after Apply";
      press(d, QDialogButtonBox::Ok);
    }));
    EXPECT_EQ(session(), after) << "OK without a change";

    graphicsLayerManager restored;
    {
      std::istringstream is(after);
      window->view()->makeCurrent();
      is >> restored;
    }
    std::ostringstream again;
    again << restored;
    EXPECT_EQ(again.str(), after) << "restored";
    EXPECT_TRUE(warnings.texts.empty()) << warnings.texts.front();
  }

  void open(const char* path, const QRectF& area) {
    // The layers' lists and textures go with the view's context current.
    window->view()->makeCurrent();
    while (!gl_man.layers.empty()) gl_man.remove_layer(0, false);
    {
      tvtest::StderrCapture quiet;  // the readers' notes
      ASSERT_TRUE(window->fileOpen(path));
    }
    ASSERT_EQ(gl_man.layers.size(), 1u);
    if (!area.isNull()) window->view()->setZoomArea(area);
    pump(100);
  }
};

TEST_F(LayerDialogRounds, CancelApplyOkAndRestoreOfEachKind) {
  open_window();
  window->viewGraphslayerManager();
  pump(100);
  const auto fixture = [](const char* name) { return tvtest::fixture(name); };
  const struct {
    std::string path;
    QRectF area;  // the view; null for the layer's own
    std::function<void()> work;
  } cases[] = {
      {fixture("diamond_station/t7_track.txt"), QRectF(114.0, 27.0, 20.0, -15.0),
       [this] { rounds<typhoonOptionDialog>(0); }},
      {fixture("diamond_station/t8_two.txt"), QRectF(106.0, 46.0, 24.0, -20.0),
       [this] { rounds<cityforecastOptionDialog>(0); }},
      {fixture("chart_layer/window_chart.txt"), QRectF(93.0, 46.5, 44.0, -27.0),
       [this] { rounds<synopticChartDialog>(0); }},
      {fixture("shapes/polygons.shp"), QRectF(-15.0, 36.0, 60.0, -42.0),
       [this] { rounds<EsriShapeDialog>(0); }},
      // The 500 hPa wind of the GFS forecast as a sub-layer of its model
      // layer, where every derived field can be contoured.
      {kGfs, QRectF(70.0, 60.0, 80.0, -45.0),
       [this] {
         auto* model = dynamic_cast<mGraphicLayerUniversalModel*>(gl_man.layers[0].layer);
         ASSERT_NE(model, nullptr);
         const tagUniversalModelElement* u = model->model.FindModelElement(11, 100);
         ASSERT_NE(u, nullptr);
         int k500 = -1;
         for (std::size_t k = 0; k < u->times[0].levels.size(); ++k)
           if (u->times[0].levels[k] == 500) k500 = static_cast<int>(k);
         ASSERT_GE(k500, 0);
         window->view()->makeCurrent();
         ASSERT_TRUE(model->CreateGraphicsLayer(model->model.MakeCommonIndex(11, 100, 0, k500),
                                                _upperair_oa_param, unset_isoline_param()));
         window->layerManager()->updateGraphicsLayers();
         pump(100);
         rounds<streamOptionDialog>(2);  // sub-layer 2 of layer 0
       }},
      // Last: the image takes the view to its own projection.
      {fixture("gpf/layer_lambert.gpf"), QRectF(), [this] { rounds<nephogramOptionDialog>(0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    if (tvtest::read_file(c.path).empty()) {
      ADD_FAILURE() << "missing: " << c.path;
      continue;
    }
    open(c.path.c_str(), c.area);
    if (HasFatalFailure()) return;
    c.work();
  }
}

}  // namespace
