// The layer manager window without a display (offscreen platform), on a
// real layer list of several kinds with a model layer and its sub-layers:
// the rows it builds, what each button does to single and multiple
// selections, the check box, the page title and legend commands, the
// sounding window, and the table of option dialogs. The main window's side
// is a recording stand-in.
//
// The recording toolkit comes before any Qt header: Qt's `emit` macro would
// rename one of its members.
#include "tests/support/render/projected_view.h"

#include "dialogs/graphlayer_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QStandardItem>
#include <QStandardItemModel>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/diamond_chart.h"
#include "data/diamond_sounding.h"
#include "data/diamond_station.h"
#include "dialogs/option_dialog_table.h"
#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_layer_grid.h"
#include "layers/mgraphic_layer_surface.h"
#include "layers/mgraphic_layer_tlogp.h"
#include "layers/mgraphic_layer_universal_model.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "render/layout_manager.h"
#include "render/mgraphic_wind.h"
#include "tests/dialogs/dialog_test_env.h"
#include "tests/layers/model_fixture.h"
#include "tests/support/dialogs/layer_tree.h"
#include "tests/support/test_env.h"

namespace {

constexpr int kSub = 65536;
constexpr int k500 = 4;  // level index of 500 hPa in the test model

// Lets the events run for a while.
void pump(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The main window as the layer manager window sees it, recording each call.
struct recording_services : layerManagerServices {
  recording_services(graphicsLayerManager& l, layoutManager& p) : list(l), layout(p) {}
  graphicsLayerManager& layers() override { return list; }
  layoutManager& page() override { return layout; }
  void repaint() override { ++repaints; }
  void make_view_current() override { ++context_depth; }
  void done_view_current() override { --context_depth; }
  void show_status(const QString& text) override { statuses.push_back(text.toStdString()); }
  bool confirm(const QString& question) override {
    questions.push_back(question.toStdString());
    dialogs_during_question = option_dialogs_running();
    return answer;
  }
  bool reload(const std::string& path, std::string*) override {
    reloads.push_back({path, list.current_index});
    reloaded_with_context = context_depth > 0;
    return reload_result;
  }
  void log_session() override { ++logs; }
  std::string text_viewer() override { return viewer; }
  void set_edit_filename(const std::string& path) override { edit_filename = path; }
  void stop_chart_autosave() override { ++autosave_stops; }
  bool has_sounding_window() override { return sounding_window; }
  bool sounding_window_visible() override { return sounding_visible; }
  const mGraphicTlogp* sounding_diagram() override { return sounding_shows; }
  void set_sounding_diagram(mGraphicTlogp* d) override { sounding_shows = d; }
  void show_sounding_window() override { sounding_visible = true; }
  void hide_sounding_window() override { sounding_visible = false; }
  tagAnalysisDefaults analysis_defaults(int) override { return {}; }
  // Forgets every call, as a fresh main window would have seen none.
  void reset() {
    repaints = logs = autosave_stops = context_depth = 0;
    statuses.clear();
    questions.clear();
    reloads.clear();
    edit_filename = "(not set)";
  }

  struct reload_call {
    std::string path;
    int current;
  };
  graphicsLayerManager& list;
  layoutManager& layout;
  int repaints = 0, logs = 0, autosave_stops = 0, context_depth = 0;
  std::vector<std::string> statuses, questions;
  bool answer = true;
  int dialogs_during_question = -1;
  std::vector<reload_call> reloads;
  bool reload_result = true, reloaded_with_context = false;
  std::string viewer = "true";
  std::string edit_filename = "(not set)";
  bool sounding_window = false, sounding_visible = false;
  const mGraphicTlogp* sounding_shows = nullptr;
};

// Counts how often the list says it changed: the view repaints on each.
struct list_changes : graphicsLayerObserver {
  void graphics_layers_changed(graphicsLayerManager&) override { ++told; }
  int told = 0;
};

// Positions in the list the fixture builds.
enum { kGrid, kSurface, kChart, kSounding, kModel, kNewChart, kLayers };

class LayerWindow : public tvtest::ProjectedViewTest {
 public:
  static void SetUpTestSuite() { tvtest::ensure_offscreen_application(); }
  void SetUp() override {
    open_view(tvtest::lambert_view);
    mGraphicLayerContour::_contour_color_index = 0;
    mGraphicLayerContour::_contour_color_in_use = 0;
    list.layout = &page;
    page.layers = &list;
    auto owned = std::make_unique<recording_services>(list, page);
    services = owned.get();
    window = std::make_unique<GraphlayerDialog>(nullptr, std::move(owned));
    build();
    list.add_observer(&changes);
  }
  void TearDown() override {
    list.remove_observer(&changes);
    window.reset();
    clear();
    tvtest::ProjectedViewTest::TearDown();
  }
  void clear() {
    while (!list.layers.empty()) list.remove_layer(0, false);
    page.SetTitleGraphicsLayerIndex(-1);
    page.LegendLayerIndex = -1;
  }
  // A grid, surface reports, a chart read from a file (the drawing layer), a
  // hidden sounding, a model with three sub-layers and a new chart.
  void build() {
    clear();
    tavrix_data4 grid;
    ASSERT_EQ(read_datatype4(tvtest::fixture("app/ramp_grid.txt").c_str(), grid), 0);
    auto* g = new mGraphicLayerGrid(tvtest::fixture("app/ramp_grid.txt"), grid);
    ASSERT_TRUE(g->ComputeIsoline(1, obj_analysis_param{}, unset_isoline_param()));
    // A colour of its own, picked as a dialog does (alpha 0).
    tagGraphicContourParam look = *g->get_contour_param(1);
    look.color_index = -1;
    look.color = 0x00ff8000;
    g->set_contour_param(1, look);
    list.add_graphic_layer(LAYER_GRID, g);

    tavrix_data1 surface;
    const std::string surface_path = tvtest::fixture("diamond_station/t1_three.txt");
    ASSERT_EQ(read_datatype1(surface_path.c_str(), surface), 0);
    list.add_graphic_layer(LAYER_SURFACE, new mGraphicLayerSurface(surface_path, surface));

    {
      // The chart file holds a line code of no symbol, which the reader names.
      tvtest::StderrCapture quiet;
      tavrix_data14 chart;
      ASSERT_EQ(read_datatype14(chart_path.c_str(), chart), 0);
      list.add_graphic_layer(LAYER_SYNOPTIC_CHART, new mGraphicSynopticChart(chart_path.c_str(), chart));
    }

    tag_tavrix_data5 sounding;
    const std::string sounding_path = tvtest::fixture("diamond5/two_stations.txt");
    ASSERT_EQ(read_datatype5(sounding_path.c_str(), sounding), 0);
    list.add_graphic_layer(LAYER_TLOGP, false, new mGraphicLayerTlogp(sounding_path, sounding));

    auto* m = new mGraphicLayerUniversalModel("model.grib2", model);
    m->SetLayout(&page);
    for (int id : {1, 2, 11})
      ASSERT_TRUE(m->CreateGraphicsLayer(m->model.MakeCommonIndex(id, 100, 0, k500), obj_analysis_param{},
                                         unset_isoline_param()));
    list.add_graphic_layer(LAYER_GRIB2, m);

    list.add_graphic_layer(LAYER_SYNOPTIC_CHART, new mGraphicSynopticChart());
    list.set_drawing_layer(kChart);
    ASSERT_EQ(list.layers.size(), std::size_t(kLayers));
    window->updateGraphicsLayers();
  }

  QStandardItemModel* model_of() { return static_cast<QStandardItemModel*>(tree()->model()); }
  QTreeView* tree() { return window->treeView_graphicsLayers; }
  // The row of a packed index, or null.
  QStandardItem* row(int packed) { return model_of()->itemFromIndex(tvtest::layer_row(tree(), packed)); }
  std::vector<int> rows() {
    std::vector<int> out;
    QStandardItemModel* m = model_of();
    for (int r = 0; r < m->rowCount(); ++r) {
      out.push_back(m->item(r)->data(Qt::UserRole).toInt());
      for (int c = 0; c < m->item(r)->rowCount(); ++c)
        out.push_back(m->item(r)->child(c)->data(Qt::UserRole).toInt());
    }
    return out;
  }
  void select(const std::vector<int>& packed) {
    for (int p : packed) {
      QStandardItem* item = row(p);
      ASSERT_NE(item, nullptr) << p;
      tree()->selectionModel()->select(item->index(), QItemSelectionModel::Select);
    }
  }
  std::string name_at(int layer) { return list.layers[layer].layer->name(); }
  static QImage image_of(const QIcon& icon) { return icon.pixmap(32, 32).toImage(); }
  static QImage resource(const char* name) { return image_of(QIcon(QString(":/images/") + name)); }

  const std::string chart_path = tvtest::fixture("diamond14/full.txt");
  const UniversalModel model = tvtest::build_model(tvtest::default_elements());
  graphicsLayerManager list;
  layoutManager page;
  recording_services* services = nullptr;
  std::unique_ptr<GraphlayerDialog> window;
  list_changes changes;
};

TEST_F(LayerWindow, FormHasTheTitleTheTreeAndTheSevenButtonsInOrder) {
  window->show();
  pump(50);
  EXPECT_EQ(window->windowTitle(), "Graphics  Layer");
  EXPECT_FALSE(window->isModal());
  EXPECT_EQ(tree()->selectionMode(), QAbstractItemView::MultiSelection);
  EXPECT_TRUE(tree()->isHeaderHidden());
  EXPECT_FALSE(tree()->expandsOnDoubleClick());
  EXPECT_EQ(tree()->contextMenuPolicy(), Qt::CustomContextMenu);
  const char* texts[] = {"Show", "Hide", "Modify", "View", "Delete", "Reload", "Properties"};
  int last_y = -1;
  for (const char* t : texts) {
    auto* b = window->findChild<QPushButton*>(QString("pushButton_Graphlayer_") + t);
    ASSERT_NE(b, nullptr) << t;
    EXPECT_EQ(b->text(), t);
    EXPECT_GT(b->y(), last_y) << t << " lies below the button before it";
    last_y = b->y();
  }
}

// Every layer and every model sub-layer has a row that carries its packed
// index, its name, its colour (grey while hidden), its check box and its
// icon (the pencil on the drawing layer).
TEST_F(LayerWindow, RowsShowEveryLayerAndSubLayerAsTheListHoldsThem) {
  const QImage edit = resource("stock-edit.png"), shown = resource("stock-dnd.png"),
               hidden = resource("stock-dnd-empty.png");
  ASSERT_FALSE(edit.isNull());
  ASSERT_FALSE(shown.isNull());
  ASSERT_FALSE(hidden.isNull());
  EXPECT_NE(edit, shown);
  EXPECT_NE(shown, hidden);

  EXPECT_EQ(rows(), (std::vector<int>{0, 1 * kSub, 2 * kSub, 3 * kSub, 4 * kSub, 4 * kSub + 1, 4 * kSub + 2,
                                      4 * kSub + 3, 5 * kSub}));
  graphicsLayerManager* subs = list.nested(kModel);
  ASSERT_NE(subs, nullptr);
  ASSERT_EQ(subs->layers.size(), 3u);
  subs->hide_layer(1);
  window->updateGraphicsLayers();

  struct expect {
    int packed;
    mGraphicLayer* layer;
    bool visible;
    const QImage& icon;
  } cases[] = {
      {0, list.layers[kGrid].layer, true, shown},
      {1 * kSub, list.layers[kSurface].layer, true, shown},
      {2 * kSub, list.layers[kChart].layer, true, edit},
      {3 * kSub, list.layers[kSounding].layer, false, hidden},
      {4 * kSub, list.layers[kModel].layer, true, shown},
      {4 * kSub + 1, subs->layers[0].layer, true, shown},
      {4 * kSub + 2, subs->layers[1].layer, false, hidden},
      {4 * kSub + 3, subs->layers[2].layer, true, shown},
      {5 * kSub, list.layers[kNewChart].layer, true, shown},
  };
  for (const expect& c : cases) {
    SCOPED_TRACE(c.packed);
    QStandardItem* item = row(c.packed);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().toStdString(), c.layer->name());
    EXPECT_FALSE(item->text().isEmpty());
    EXPECT_FALSE(item->isEditable());
    EXPECT_TRUE(item->isCheckable());
    EXPECT_EQ(item->checkState(), c.visible ? Qt::Checked : Qt::Unchecked);
    const unsigned int colour = c.visible ? c.layer->color() : 0xff808080u;
    EXPECT_EQ(item->foreground().color().rgb(), QColor(QRgb(colour | 0xff000000u)).rgb());
    EXPECT_EQ(image_of(item->icon()), c.icon);
    int layer = -1, sub = -1;
    ASSERT_TRUE(window->getLayerIndicesFromModelIndex(item->index(), layer, sub));
    EXPECT_EQ(layer * kSub + sub, c.packed);
  }
  EXPECT_EQ(row(0)->foreground().color(), QColor(0xff, 0x80, 0x00)) << "opaque, whatever the alpha byte";
  EXPECT_TRUE(tree()->isExpanded(row(4 * kSub)->index())) << "model rows come expanded";

  // An item without a packed index yields none.
  model_of()->appendRow(new QStandardItem("stray"));
  int layer = 0, sub = 0;
  EXPECT_FALSE(
      window->getLayerIndicesFromModelIndex(model_of()->index(model_of()->rowCount() - 1, 0), layer, sub));
  EXPECT_FALSE(window->getLayerIndicesFromModelIndex(QModelIndex(), layer, sub));
}

// A row's name stays readable whatever colour its layer is drawn in: the
// text keeps the layer's colour, and where that colour is too close to the
// tree's background the row stands on a background of its own. Readable
// means a contrast ratio of at least 3 (WCAG 2.1, relative luminance of
// sRGB), as the row shows it when it is not selected.
struct row_colour {
  const char* name;
  unsigned int color;  // as a dialog picks it (alpha 0)
};
void PrintTo(const row_colour& c, std::ostream* os) {
  *os << c.name;
}

double luminance(const QColor& c) {
  const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class LayerRowColour : public LayerWindow, public testing::WithParamInterface<row_colour> {};

TEST_P(LayerRowColour, NameStandsOutFromTheRowBackground) {
  auto* grid = list.layers[kGrid].layer;
  auto* contour = dynamic_cast<mGraphicLayerContour*>(grid);
  ASSERT_NE(contour, nullptr);
  tagGraphicContourParam look = *contour->get_contour_param(1);
  look.color = GetParam().color;
  contour->set_contour_param(1, look);
  window->updateGraphicsLayers();
  window->show();
  tree()->selectionModel()->clearSelection();
  tree()->setCurrentIndex(QModelIndex());
  pump(50);

  QStandardItem* item = row(0);
  ASSERT_NE(item, nullptr);
  const QColor text = item->foreground().color();
  EXPECT_EQ(text, QColor(QRgb(GetParam().color | 0xff000000u))) << "the layer's own colour";
  const QBrush own = item->background();
  const QColor back = own.style() == Qt::NoBrush ? tree()->palette().color(QPalette::Base) : own.color();
  EXPECT_GE(contrast(text, back), 3.0)
      << "text " << text.name().toStdString() << " on " << back.name().toStdString();
  // The view paints that background: the row's empty right end shows it.
  const QRect r = tree()->visualRect(item->index());
  const QImage shown = tree()->viewport()->grab().toImage();
  EXPECT_EQ(QColor(shown.pixel(tree()->viewport()->width() - 3, r.center().y())).name().toStdString(),
            back.name().toStdString());
}

INSTANTIATE_TEST_SUITE_P(Colours, LayerRowColour,
                         testing::Values(row_colour{"white", 0x00ffffff}, row_colour{"yellow", 0x00ffff00},
                                         row_colour{"lime", 0x0000ff00}, row_colour{"cyan", 0x0000ffff},
                                         row_colour{"orange", 0x00ff8000}, row_colour{"red", 0x00ff0000},
                                         row_colour{"navy", 0x00000080}, row_colour{"black", 0x00000000}),
                         [](const testing::TestParamInfo<row_colour>& p) { return std::string(p.param.name); });

// Each button on one row and on several: what the list then holds, and
// that every pass ends with the tree rebuilt, the chart being edited named,
// the view repainted and the session logged.
TEST_F(LayerWindow, EachButtonActsOnEverySelectedRow) {
  struct button_case {
    const char* name;
    const char* button;
    std::vector<int> selected;
    int told;  // how often the list says it changed: the view repaints on each
    std::function<void(LayerWindow&)> check;
  };
  const button_case cases[] = {
      {"hide one", "Hide", {1 * kSub}, 1, [](LayerWindow& t) { EXPECT_FALSE(t.list.layers[kSurface].visible); }},
      {"hide several, the drawing chart among them",
       "Hide",
       {0, 2 * kSub, 4 * kSub + 2}, 1,
       [](LayerWindow& t) {
         EXPECT_FALSE(t.list.layers[kGrid].visible);
         EXPECT_FALSE(t.list.layers[kChart].visible);
         EXPECT_FALSE(t.list.nested(kModel)->layers[1].visible);
         EXPECT_TRUE(t.list.layers[kModel].visible) << "hiding a sub-layer leaves its model";
         EXPECT_EQ(t.list.drawing_index, kNewChart) << "the other chart is edited now";
         EXPECT_EQ(t.services->edit_filename, "");
         EXPECT_EQ(t.image_of(t.row(5 * kSub)->icon()), t.resource("stock-edit.png"));
       }},
      {"show one", "Show", {3 * kSub}, 1, [](LayerWindow& t) { EXPECT_TRUE(t.list.layers[kSounding].visible); }},
      {"show a sub-layer that is shown",
       "Show",
       {4 * kSub + 2}, 0,
       [](LayerWindow& t) { EXPECT_TRUE(t.list.nested(kModel)->layers[1].visible); }},
      {"modify a grid",
       "Modify",
       {0}, 0,
       [](LayerWindow& t) {
         EXPECT_EQ(t.list.drawing_index, kChart);
         EXPECT_EQ(t.services->edit_filename, t.chart_path);
         ASSERT_EQ(t.services->statuses.size(), 1u) << "the window says why nothing changed";
         EXPECT_NE(t.services->statuses[0].find("cannot be edited"), std::string::npos);
         EXPECT_NE(t.services->statuses[0].find(t.name_at(kGrid)), std::string::npos);
       }},
      {"modify a sub-layer",
       "Modify",
       {4 * kSub + 1}, 0,
       [](LayerWindow& t) {
         EXPECT_EQ(t.list.drawing_index, kChart);
         ASSERT_EQ(t.services->statuses.size(), 1u);
         EXPECT_NE(t.services->statuses[0].find("cannot be edited"), std::string::npos);
       }},
      {"modify the other chart",
       "Modify",
       {5 * kSub}, 1,
       [](LayerWindow& t) {
         EXPECT_TRUE(t.services->statuses.empty());
         EXPECT_EQ(t.list.drawing_index, kNewChart);
         EXPECT_EQ(t.services->edit_filename, "") << "a new chart has no file yet";
         EXPECT_EQ(t.image_of(t.row(5 * kSub)->icon()), t.resource("stock-edit.png"));
         EXPECT_EQ(t.image_of(t.row(2 * kSub)->icon()), t.resource("stock-dnd.png"));
       }},
      {"delete two",
       "Delete",
       {1 * kSub, 3 * kSub}, 1,
       [](LayerWindow& t) {
         ASSERT_EQ(t.list.layers.size(), 4u);
         EXPECT_EQ(t.list.layers[1].kind, LAYER_SYNOPTIC_CHART);
         EXPECT_EQ(t.list.layers[2].kind, LAYER_GRIB2);
         EXPECT_EQ(t.list.drawing_index, 1) << "the drawing chart keeps being drawn on";
         EXPECT_EQ(t.rows(),
                   (std::vector<int>{0, kSub, 2 * kSub, 2 * kSub + 1, 2 * kSub + 2, 2 * kSub + 3, 3 * kSub}));
         EXPECT_EQ(t.services->autosave_stops, 0) << "charts remain";
         EXPECT_EQ(t.services->context_depth, 0);
       }},
      {"delete a sub-layer",
       "Delete",
       {4 * kSub + 1}, 1,
       [](LayerWindow& t) {
         ASSERT_EQ(t.list.nested(kModel)->layers.size(), 2u);
         EXPECT_EQ(t.list.nested(kModel)->layers[0].kind, LAYER_GRID);
         EXPECT_EQ(t.list.nested(kModel)->layers[1].kind, LAYER_STREAM);
         EXPECT_EQ(t.rows().size(), 8u);
       }},
      {"delete both charts",
       "Delete",
       {5 * kSub, 2 * kSub}, 1,
       [](LayerWindow& t) {
         EXPECT_EQ(t.list.layers.size(), 4u);
         EXPECT_EQ(t.list.drawing_index, -1);
         EXPECT_EQ(t.services->autosave_stops, 1) << "no chart is left to save";
         EXPECT_EQ(t.services->edit_filename, "");
       }},
      {"reload two",
       "Reload",
       {3 * kSub, 0}, 0,
       [](LayerWindow& t) {
         ASSERT_EQ(t.services->reloads.size(), 2u);
         EXPECT_EQ(t.services->reloads[0].path, tvtest::fixture("diamond5/two_stations.txt"));
         EXPECT_EQ(t.services->reloads[0].current, kSounding) << "the current layer is the one replaced";
         EXPECT_EQ(t.services->reloads[1].path, tvtest::fixture("app/ramp_grid.txt"));
         EXPECT_EQ(t.services->reloads[1].current, kGrid);
         EXPECT_TRUE(t.services->reloaded_with_context)
             << "the old layer is deleted with its context current";
         EXPECT_TRUE(t.services->statuses.empty());
       }},
      {"reload what has no file",
       "Reload",
       {5 * kSub, 4 * kSub + 1}, 0,
       [](LayerWindow& t) {
         EXPECT_TRUE(t.services->reloads.empty());
         EXPECT_EQ(t.list.current_index, kNewChart) << "the current index still moves to the layer";
       }},
      {"properties of a kind without options",
       "Properties",
       {3 * kSub}, 1,
       [](LayerWindow& t) { EXPECT_TRUE(t.services->statuses.empty()); }},
  };
  for (const button_case& c : cases) {
    SCOPED_TRACE(c.name);
    build();
    services->reset();
    changes.told = 0;
    const int refreshes = window->refreshes();
    select(c.selected);
    window->findChild<QPushButton*>(QString("pushButton_Graphlayer_") + c.button)->click();
    c.check(*this);
    EXPECT_EQ(window->refreshes(), refreshes + 1);
    EXPECT_EQ(changes.told, c.told) << "one pass is one change of the list, if any";
    EXPECT_EQ(services->repaints, 0) << "the view follows the list";
    EXPECT_EQ(services->logs, 1);
    EXPECT_NE(services->edit_filename, "(not set)");
    EXPECT_TRUE(tree()->selectionModel()->selectedIndexes().isEmpty()) << "the rebuilt tree has no selection";
  }

  // No selection: no button does anything at all.
  build();
  services->reset();
  changes.told = 0;
  const int refreshes = window->refreshes();
  for (const char* b : {"Show", "Hide", "Modify", "View", "Delete", "Reload", "Properties"})
    window->findChild<QPushButton*>(QString("pushButton_Graphlayer_") + b)->click();
  EXPECT_EQ(window->refreshes(), refreshes);
  EXPECT_EQ(services->repaints + services->logs + changes.told, 0);
  EXPECT_EQ(list.layers.size(), std::size_t(kLayers));
}

// A model and one of its sub-layers in one Delete pass, in either order;
// the page title and legend follow their layers or are cleared with them (a
// model left without sub-layers gives them up).
TEST_F(LayerWindow, DeletingAModelWithItsSubLayerAndThePageIndices) {
  struct delete_case {
    const char* name;
    std::vector<int> selected;
    int title, legend;              // packed, before
    int title_after, legend_after;  // packed, after; -1 none
    std::vector<int> rows_after;
  } cases[] = {
      {"model first, then its sub-layer",
       {4 * kSub, 4 * kSub + 2},
       5 * kSub,
       4 * kSub + 3,
       4 * kSub,
       -1,
       {0, kSub, 2 * kSub, 3 * kSub, 4 * kSub}},
      {"sub-layer first, then its model",
       {4 * kSub + 2, 4 * kSub},
       4 * kSub + 1,
       5 * kSub,
       -1,
       4 * kSub,
       {0, kSub, 2 * kSub, 3 * kSub, 4 * kSub}},
      {"layers before the title's sub-layer",
       {0, 4 * kSub + 1},
       4 * kSub + 3,
       1 * kSub,
       3 * kSub + 2,
       0,
       {0, kSub, 2 * kSub, 3 * kSub, 3 * kSub + 1, 3 * kSub + 2, 4 * kSub}},
      {"a layer before a model, and every sub-layer of the model",
       {0, 4 * kSub + 1, 4 * kSub + 2, 4 * kSub + 3},
       4 * kSub,
       5 * kSub,
       -1,
       4 * kSub,
       {0, kSub, 2 * kSub, 3 * kSub, 4 * kSub}},
      {"the legend's own layer",
       {1 * kSub},
       0,
       1 * kSub,
       0,
       -1,
       {0, kSub, 2 * kSub, 3 * kSub, 3 * kSub + 1, 3 * kSub + 2, 3 * kSub + 3, 4 * kSub}},
  };
  for (const delete_case& c : cases) {
    SCOPED_TRACE(c.name);
    build();
    page.SetTitleGraphicsLayerIndex(c.title);
    page.LegendLayerIndex = c.legend;
    select(c.selected);
    window->on_pushButton_Graphlayer_Delete_clicked();
    EXPECT_EQ(page.TitleLayerIndex, c.title_after);
    EXPECT_EQ(page.LegendLayerIndex, c.legend_after);
    EXPECT_EQ(rows(), c.rows_after);
    EXPECT_TRUE(page.pending_removals().empty());
  }
}

// A chart with drawn elements that are not saved goes only when the
// forecaster says so; the question counts as a running dialog.
TEST_F(LayerWindow, DeletingAnEditedChartAsksFirst) {
  auto* chart = static_cast<mGraphicSynopticChart*>(list.layers[kNewChart].layer);
  chart->Add(new mGraphicWind(104, 110.0f, 30.0f, 10.0f, 45.0f));
  services->answer = false;
  select({5 * kSub, 0});
  window->on_pushButton_Graphlayer_Delete_clicked();
  ASSERT_EQ(services->questions.size(), 1u);
  EXPECT_NE(services->questions[0].find("untitled"), std::string::npos) << services->questions[0];
  EXPECT_EQ(services->dialogs_during_question, 1);
  EXPECT_EQ(services->option_dialogs_running(), 0);
  ASSERT_EQ(list.layers.size(), std::size_t(kLayers - 1)) << "only the grid went";
  EXPECT_EQ(list.layers.back().layer, chart);

  services->answer = true;
  select({(kLayers - 2) * kSub});
  window->on_pushButton_Graphlayer_Delete_clicked();
  EXPECT_EQ(list.layers.size(), std::size_t(kLayers - 2));

  // A chart read from its file and not edited since goes without a question.
  services->questions.clear();
  select({1 * kSub});
  window->on_pushButton_Graphlayer_Delete_clicked();
  EXPECT_TRUE(services->questions.empty());
  EXPECT_EQ(list.get_all_drawn_graphics().size(), 0u);
}

// View hands the data file to the viewer as one absolute path, without a
// shell: a file named like an option reaches it as a path.
TEST_F(LayerWindow, ViewStartsTheViewerOnTheAbsolutePath) {
  tvtest::TempDir dir;
  const std::string out = dir.file("args");
  const std::string script = dir.file("viewer");
  ASSERT_TRUE(tvtest::write_file(
      script, "#!/bin/sh\nprintf '%s|' \"$@\" > '" + out + ".part'\nmv '" + out + ".part' '" + out + "'\n"));
  ASSERT_EQ(chmod(script.c_str(), 0700), 0);
  services->viewer = script;
  static_cast<mGraphicLayer*>(list.layers[kSurface].layer)->path = "-n; rm x";
  select({1 * kSub, 5 * kSub, 4 * kSub + 1});  // the new chart and the sub-layer have no file
  window->on_pushButton_Graphlayer_View_clicked();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(tvtest::read_file(out), cwd + "/-n; rm x|");
  EXPECT_TRUE(services->statuses.empty());

  // A viewer that cannot be started is said, on standard error and in the
  // status bar.
  services->viewer = dir.file("no-such-viewer");
  select({0});
  tvtest::StderrCapture err;
  window->on_pushButton_Graphlayer_View_clicked();
  EXPECT_NE(err.text().find("Could not start the text viewer"), std::string::npos);
  ASSERT_EQ(services->statuses.size(), 1u);
  EXPECT_NE(services->statuses[0].find("ramp_grid.txt"), std::string::npos);
}

// View on a binary data file, or with no viewer set, starts nothing and
// says why in the status bar.
TEST_F(LayerWindow, ViewSaysWhyItShowsNothing) {
  tvtest::TempDir dir;
  const std::string started = dir.file("started");
  const std::string script = dir.file("viewer");
  ASSERT_TRUE(tvtest::write_file(script, "#!/bin/sh\ntouch '" + started + "'\n"));
  ASSERT_EQ(chmod(script.c_str(), 0700), 0);
  services->viewer = script;
  const std::string grib = tvtest::fixture("model_layer/model.grib2");
  static_cast<mGraphicLayer*>(list.layers[kModel].layer)->path = grib;
  select({4 * kSub});
  window->on_pushButton_Graphlayer_View_clicked();
  ASSERT_EQ(services->statuses.size(), 1u);
  EXPECT_NE(services->statuses[0].find("is not a text file"), std::string::npos) << services->statuses[0];
  EXPECT_NE(services->statuses[0].find("model.grib2"), std::string::npos);

  services->reset();
  services->viewer.clear();
  select({0});
  window->on_pushButton_Graphlayer_View_clicked();
  ASSERT_EQ(services->statuses.size(), 1u);
  EXPECT_NE(services->statuses[0].find("No text viewer is set"), std::string::npos) << services->statuses[0];
  EXPECT_NE(services->statuses[0].find("ramp_grid.txt"), std::string::npos);
  pump(300);
  EXPECT_FALSE(std::filesystem::exists(started)) << "no viewer was started";
}

// The rebuilt tree selects the rows of the selected entries again, as
// they were clicked (a model selected whole by its own row only): a step
// or the animation, which rebuilds it, leaves the rows highlighted.
TEST_F(LayerWindow, RebuildKeepsTheRowsOfSelectedLayersSelected) {
  select({0, 4 * kSub, 2 * kSub});
  window->on_treeView_graphicsLayers_clicked();
  ASSERT_TRUE(list.is_layer_selected(kModel, 2));
  window->updateGraphicsLayers();
  auto selected = [&] {
    std::vector<int> out;
    for (const QModelIndex& i : tree()->selectionModel()->selectedIndexes())
      out.push_back(i.data(Qt::UserRole).toInt());
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(selected(), (std::vector<int>{0, 2 * kSub, 4 * kSub}));
  // A click on another row after the rebuild adds it to what was selected.
  select({1 * kSub});
  window->on_treeView_graphicsLayers_clicked();
  EXPECT_TRUE(list.is_layer_selected(kGrid, 0));
  EXPECT_TRUE(list.is_layer_selected(kSurface, 0));
  EXPECT_TRUE(list.is_layer_selected(kModel, 0));
  for (int s = 1; s <= 3; ++s) EXPECT_TRUE(list.is_layer_selected(kModel, s)) << s;

  // A sub-layer selected on its own is selected on its own again.
  tree()->selectionModel()->clearSelection();
  select({4 * kSub + 3});
  window->on_treeView_graphicsLayers_clicked();
  window->updateGraphicsLayers();
  EXPECT_EQ(selected(), (std::vector<int>{4 * kSub + 3}));
}

TEST_F(LayerWindow, FailedReloadIsSaidAndLeavesTheLayer) {
  services->reload_result = false;
  mGraphicLayer* before = list.layers[kGrid].layer;
  select({0});
  window->on_pushButton_Graphlayer_Reload_clicked();
  ASSERT_EQ(services->statuses.size(), 1u);
  EXPECT_NE(services->statuses[0].find("could not be read again"), std::string::npos);
  EXPECT_EQ(list.layers[kGrid].layer, before);
  EXPECT_EQ(list.current_index, kGrid);
}

// The check box of a row shows or hides its layer at once, which the list
// tells the view; the rows stay (with their selection) and take the new look.
TEST_F(LayerWindow, CheckBoxShowsAndHidesWithoutRebuildingTheTree) {
  window->show();
  pump(50);
  auto click = [&](int packed, bool on_box) {
    tvtest::click_layer_row(tree(), row(packed)->index(), on_box);
  };
  const int refreshes = window->refreshes();
  changes.told = 0;

  click(2 * kSub, true);  // the drawing chart
  EXPECT_FALSE(list.layers[kChart].visible);
  EXPECT_EQ(changes.told, 1) << "the list says it changed: the view repaints";
  EXPECT_EQ(services->logs, 0);
  EXPECT_EQ(window->refreshes(), refreshes) << "the rows stay";
  EXPECT_EQ(row(2 * kSub)->foreground().color(), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(image_of(row(2 * kSub)->icon()), resource("stock-dnd-empty.png"));
  EXPECT_EQ(image_of(row(5 * kSub)->icon()), resource("stock-edit.png")) << "the other chart is edited now";
  EXPECT_FALSE(tree()->selectionModel()->isSelected(row(2 * kSub)->index())) << "the box does not select";

  // A click on the text selects the row, which the list follows, and
  // re-applies the box as it is: nothing to repaint.
  click(2 * kSub, false);
  EXPECT_FALSE(list.layers[kChart].visible);
  EXPECT_EQ(changes.told, 1);
  EXPECT_TRUE(tree()->selectionModel()->isSelected(row(2 * kSub)->index()));
  EXPECT_TRUE(list.layers[kChart].selected);

  click(3 * kSub, true);  // the hidden sounding
  EXPECT_TRUE(list.layers[kSounding].visible);
  EXPECT_EQ(image_of(row(3 * kSub)->icon()), resource("stock-dnd.png"));
  click(4 * kSub + 2, true);  // a sub-layer
  EXPECT_FALSE(list.nested(kModel)->layers[1].visible);
  EXPECT_TRUE(list.layers[kModel].visible);
  EXPECT_EQ(changes.told, 3);
  EXPECT_EQ(services->repaints, 0) << "the view follows the list";
  EXPECT_TRUE(tree()->selectionModel()->isSelected(row(2 * kSub)->index())) << "the selection stays";
  EXPECT_TRUE(list.layers[kChart].selected);
  EXPECT_EQ(window->refreshes(), refreshes);
}

// The keyboard toggles the current row's box too (space): the layer follows
// the box as it does after a click, so no box says a layer is hidden that
// is still drawn, or shown that is not.
TEST_F(LayerWindow, CheckBoxToggledFromTheKeyboardShowsAndHidesTheLayer) {
  window->show();
  window->activateWindow();
  tree()->setFocus();
  pump(50);
  const int refreshes = window->refreshes();
  struct step {
    int packed;
    bool visible_after;
  };
  auto visible = [&](int packed) {
    const int sub = packed % kSub;
    return sub == 0 ? list.layers[packed / kSub].visible
                    : list.nested(packed / kSub)->layers[sub - 1].visible;
  };
  for (const step& s : {step{kSurface * kSub, false}, step{kSurface * kSub, true},
                        step{kSounding * kSub, true}, step{kModel * kSub + 2, false}}) {
    changes.told = 0;
    tree()->setCurrentIndex(row(s.packed)->index());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(tree(), &press);
    QApplication::sendEvent(tree(), &release);
    pump(20);
    EXPECT_EQ(row(s.packed)->checkState() == Qt::Checked, s.visible_after) << s.packed;
    EXPECT_EQ(visible(s.packed), s.visible_after) << s.packed;
    EXPECT_EQ(changes.told, 1) << s.packed << ": the view repaints";
    EXPECT_EQ(row(s.packed)->foreground().color() == QColor(0x80, 0x80, 0x80), !s.visible_after) << s.packed;
  }
  EXPECT_TRUE(list.layers[kModel].visible);
  EXPECT_EQ(services->logs, 0);
  EXPECT_EQ(window->refreshes(), refreshes) << "the rows stay";
}

// Selecting a model row selects its sub-layers in the list; the selection
// flags follow the tree's selection as a whole after each click.
TEST_F(LayerWindow, SelectionMirrorFollowsTheTree) {
  select({4 * kSub, 0});
  window->on_treeView_graphicsLayers_clicked();
  EXPECT_TRUE(list.is_layer_selected(kModel, 0));
  for (int s = 1; s <= 3; ++s) EXPECT_TRUE(list.is_layer_selected(kModel, s)) << s;
  EXPECT_TRUE(list.is_layer_selected(kGrid, 0));
  tree()->selectionModel()->clearSelection();
  select({4 * kSub + 3});
  window->on_treeView_graphicsLayers_clicked();
  EXPECT_FALSE(list.is_layer_selected(kGrid, 0));
  EXPECT_FALSE(list.is_layer_selected(kModel, 1));
  EXPECT_TRUE(list.is_layer_selected(kModel, 3));
  // An empty selection changes nothing.
  tree()->selectionModel()->clearSelection();
  window->on_treeView_graphicsLayers_clicked();
  EXPECT_TRUE(list.is_layer_selected(kModel, 3));
}

// The context menu's two commands on the current row, by packed index.
TEST_F(LayerWindow, TitleAndLegendCommandsStoreThePackedIndex) {
  auto* menu = window->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), 2);
  EXPECT_EQ(actions[0]->text(), "Use layer title as window &title");
  EXPECT_EQ(actions[1]->text(), "Use layer colorbar as window &legend");

  struct menu_case {
    const char* name;
    int current;  // packed; -1 no current row
    int action;
    int title_after, legend_after;
  } cases[] = {
      {"title from a layer", 1 * kSub, 0, 1 * kSub, -1},
      {"title from a sub-layer", 4 * kSub + 2, 0, 4 * kSub + 2, -1},
      {"legend of surface contours", 1 * kSub, 1, -1, 1 * kSub},
      {"legend of a model sub-layer", 4 * kSub + 3, 1, -1, 4 * kSub + 3},
      {"no legend from a sounding", 3 * kSub, 1, -1, -1},
      {"no current row", -1, 0, -1, -1},
  };
  for (const menu_case& c : cases) {
    SCOPED_TRACE(c.name);
    build();
    services->repaints = 0;
    if (c.current >= 0) tree()->setCurrentIndex(row(c.current)->index());
    actions[c.action]->trigger();
    EXPECT_EQ(page.TitleLayerIndex, c.title_after);
    EXPECT_EQ(page.LegendLayerIndex, c.legend_after);
    EXPECT_EQ(services->repaints, 1) << "repainted in any case";
    if (c.title_after >= 0) {
      char title[layoutManager::kTextSize];
      const std::string want =
          c.title_after & 0xffff
              ? list.nested(c.title_after >> 16)->layers[(c.title_after & 0xffff) - 1].layer->name()
              : name_at(c.title_after >> 16);
      EXPECT_EQ(std::string(page.GetPrimaryTitle(title)), want);
      EXPECT_TRUE(page.UseGraphLayerTitle);
    }
  }
}

// The sounding window follows its layer: Show opens a hidden window on the
// layer's diagram, Hide hides the window showing it, Delete and Reload
// leave it pointing at no diagram. Before the window exists only the layer
// changes.
TEST_F(LayerWindow, SoundingWindowFollowsItsLayer) {
  const mGraphicTlogp* diagram =
      static_cast<mGraphicLayerTlogp*>(list.layers[kSounding].layer)->get_tlogp_graphics();
  ASSERT_NE(diagram, nullptr);
  auto press = [&](const char* button) {
    select({3 * kSub});
    window->findChild<QPushButton*>(QString("pushButton_Graphlayer_") + button)->click();
  };

  press("Show");
  EXPECT_TRUE(list.layers[kSounding].visible);
  EXPECT_EQ(services->sounding_shows, nullptr) << "no window yet";
  EXPECT_FALSE(services->sounding_visible);

  services->sounding_window = true;
  press("Show");
  EXPECT_EQ(services->sounding_shows, diagram);
  EXPECT_TRUE(services->sounding_visible);
  press("Hide");
  EXPECT_FALSE(services->sounding_visible);
  EXPECT_EQ(services->sounding_shows, diagram) << "the window keeps its diagram";

  // A shown window keeps what it shows.
  tag_tavrix_data5 record;
  ASSERT_EQ(read_datatype5(tvtest::fixture("diamond5/two_stations.txt").c_str(), record), 0);
  const mGraphicTlogp other(record);
  services->sounding_shows = &other;
  services->sounding_visible = true;
  press("Show");
  EXPECT_EQ(services->sounding_shows, &other);
  press("Hide");
  EXPECT_TRUE(services->sounding_visible) << "it shows another diagram";

  services->sounding_shows = diagram;
  press("Reload");
  EXPECT_EQ(services->sounding_shows, nullptr);
  EXPECT_FALSE(services->sounding_visible);

  services->sounding_shows = diagram;
  services->sounding_visible = true;
  press("Delete");
  EXPECT_EQ(services->sounding_shows, nullptr);
  EXPECT_FALSE(services->sounding_visible);
  EXPECT_EQ(list.layers.size(), std::size_t(kLayers - 1));
}

// Every kind has its row in the one table or none. A row opens its kind's
// dialog on the row's layer (a model's sub-layers on themselves), counted as
// running while it runs; a kind without options opens nothing silently; a
// double-click rebuilds the tree and logs in every case.
TEST_F(LayerWindow, OptionDialogTableOpensTheDialogOfEachKind) {
  for (int kind : {1, 2, 3, 4, 7, 8, 11, 13, 14, 100, 101, 102, 103, 104, 105, 106, 107, 108, 111}) {
    const tagOptionDialogRow* r = find_option_dialog(kind);
    ASSERT_NE(r, nullptr) << kind;
    EXPECT_EQ(r->kind, kind);
  }
  for (int kind : {0, 5, 10, 17, 18, 24, 110, 118}) EXPECT_EQ(find_option_dialog(kind), nullptr) << kind;

  std::vector<std::string> opened;
  int running = -1;
  tvtest::OnEachWindow<QDialog> forecaster([&](QDialog* d) {
    opened.push_back(d->metaObject()->className());
    running = services->option_dialogs_running();
    d->reject();
  });
  forecaster.except(window.get());
  const struct {
    int packed;
    const char* dialog;  // null: none opens
    bool said;
  } cases[] = {
      {0, "contourDialog", false},
      {1 * kSub, "surfaceOptionDialog", false},
      {2 * kSub, "synopticChartDialog", false},
      {3 * kSub, nullptr, false},
      {4 * kSub, "universalModelDialog", false},
      {4 * kSub + 1, "contourDialog", false},
      {4 * kSub + 3, "streamOptionDialog", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.packed);
    opened.clear();
    running = -1;
    services->statuses.clear();
    const int refreshes = window->refreshes(), logs = services->logs;
    window->on_treeView_graphicsLayers_doubleClicked(row(c.packed)->index());
    EXPECT_EQ(opened, c.dialog ? std::vector<std::string>{c.dialog} : std::vector<std::string>{});
    if (c.dialog) {
      EXPECT_EQ(running, 1) << "no animation step while the dialog runs";
    }
    EXPECT_EQ(services->statuses.size(), c.said ? 1u : 0u);
    EXPECT_EQ(window->refreshes(), refreshes + 1);
    EXPECT_EQ(services->logs, logs + 1);
  }
  EXPECT_EQ(services->option_dialogs_running(), 0);

  // A model with two of its sub-layers: the model's dialog first, then each
  // sub-layer's, in selection order.
  opened.clear();
  services->statuses.clear();
  select({4 * kSub, 4 * kSub + 3, 4 * kSub + 1});
  window->on_pushButton_Graphlayer_Properties_clicked();
  EXPECT_TRUE(services->statuses.empty());
  EXPECT_EQ(opened,
            (std::vector<std::string>{"universalModelDialog", "streamOptionDialog", "contourDialog"}));
}

// An opener finds the layer now in its target's place, by place and kind: a
// replaced layer is found anew, one of another kind or a removed one not.
TEST_F(LayerWindow, OptionTargetFindsTheLayerNowInItsPlace) {
  tagOptionTarget grid{&list, kGrid, 0, LAYER_GRID};
  EXPECT_EQ(grid.find(), list.layers[kGrid].layer);
  tagOptionTarget sub{&list, kModel, 3, LAYER_STREAM};
  EXPECT_EQ(sub.find(), list.nested(kModel)->layers[2].layer);
  tagOptionTarget wrong{&list, kModel, 1, LAYER_STREAM};
  EXPECT_EQ(wrong.find(), nullptr) << "sub-layer 1 is a grid";
  tavrix_data4 g;
  ASSERT_EQ(read_datatype4(tvtest::fixture("app/ramp_grid.txt").c_str(), g), 0);
  list.current_index = kGrid;
  list.replace_graphic_layer(new mGraphicLayerGrid("again.txt", g));
  EXPECT_EQ(grid.find(), list.layers[kGrid].layer);
  list.remove_layer(kModel, false);
  EXPECT_EQ(sub.find(), nullptr);
  EXPECT_EQ((tagOptionTarget{&list, 99, 0, LAYER_GRID}.find()), nullptr);
  EXPECT_EQ(tagOptionTarget{}.find(), nullptr);
}

}  // namespace
