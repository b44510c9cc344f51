// The universal model dialog without a display (offscreen platform), on real
// model layers: the element tree of the GFS run of python-grib-doc, the
// times and levels lists as the sub-layers leave them, Create Graphics over
// chosen times and levels (time-major, nothing made twice, unreadable
// fields reported once and left out), Export Layer of a grid and a wind
// sub-layer read back, and a dialog whose layer has left the list.
#include "dialogs/universal_model_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QStandardItem>
#include <QStandardItemModel>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/diamond_grid.h"
#include "layers/mgraphic_layer_grid.h"
#include "layers/mgraphic_layer_stream.h"
#include "tests/dialogs/dialog_test_env.h"
#include "tests/dialogs/linked_dialog_env.h"
#include "tests/layers/model_fixture.h"
#include "tests/support/test_env.h"

namespace {

const char* kGfs = "/usr/share/doc/python-grib-doc/examples/gfs.t12z.pgrbf120.2p5deg.grib2";
constexpr int kHeight = 1, kWind = 11, kIsobaric = 100;

// A model layer that records the sub-layers asked of it, in order.
struct RecordingModel : mGraphicLayerUniversalModel {
  using mGraphicLayerUniversalModel::mGraphicLayerUniversalModel;
  bool CreateGraphicsLayer(int index, obj_analysis_param oa, isoline_analysis_param ia) override {
    asked.push_back(index);
    return mGraphicLayerUniversalModel::CreateGraphicsLayer(index, oa, ia);
  }
  std::vector<int> asked;
};

std::vector<std::string> child_texts(const QStandardItem* item) {
  std::vector<std::string> out;
  for (int r = 0; r < item->rowCount(); ++r) out.push_back(item->child(r)->text().toStdString());
  return out;
}

std::vector<std::string> selected_texts(const QListWidget* list) {
  std::vector<std::string> out;
  for (int r = 0; r < list->count(); ++r)
    if (list->item(r)->isSelected()) out.push_back(list->item(r)->text().toStdString());
  return out;
}

// The tree row that names the element.
QModelIndex element_row(const universalModelDialog& d, const UniversalModel& m, int id, int level_type) {
  const QStandardItemModel* tree = d.elementTree();
  const QModelIndexList hits =
      tree->match(tree->index(0, 0), Qt::UserRole, m.MakeCommonIndex(id, level_type, 0, 0), -1,
                  Qt::MatchExactly | Qt::MatchRecursive);
  for (const QModelIndex& i : hits)
    if (i.parent().isValid()) return i;
  return {};
}

void select_rows(QListWidget* list, const std::vector<int>& rows) {
  list->clearSelection();
  for (int r : rows) list->item(r)->setSelected(true);
}

class ModelDialog : public tvtest::DialogTest {
 protected:
  // A model file as its loader reads it: an index, with the derived elements.
  static UniversalModel indexed(const std::string& path) {
    UniversalModel m;
    tvtest::StderrCapture quiet;
    EXPECT_EQ(read_model_index(UM_MODEL_GRIB2, path.c_str(), m), 0);
    EXPECT_TRUE(prepare_model(m, path.c_str()));
    return m;
  }
  static void SkipWithoutGfs() {
    if (tvtest::read_file(kGfs).empty()) GTEST_SKIP() << "python-grib-doc is not installed: " << kGfs;
  }
  static int level_index(const UniversalModel& m, int id, int lt, int level) {
    const tagUniversalModelElement* e = m.FindModelElement(id, lt);
    for (std::size_t k = 0; e && k < e->times[0].levels.size(); ++k)
      if (e->times[0].levels[k] == level) return static_cast<int>(k);
    return -1;
  }
};

TEST_F(ModelDialog, TreeGroupsTheGfsFieldsByDimensionWithTheDerivedFirst) {
  SkipWithoutGfs();
  mGraphicLayerUniversalModel layer(kGfs, indexed(kGfs));
  const UniversalModel& m = layer.model;
  universalModelDialog d(&layer, nullptr);
  const QStandardItem* root = d.elementTree()->invisibleRootItem();
  // One valid time in the file: no 4D group at all.
  ASSERT_EQ(child_texts(root), (std::vector<std::string>{"2D grid", "3D grid"}));

  for (int g = 0; g < 2; ++g) {
    const int kind = g + 2;
    const QStandardItem* group = root->child(g);
    SCOPED_TRACE(group->text().toStdString());
    EXPECT_TRUE(d.treeView_gridFields->isExpanded(group->index()));
    EXPECT_EQ(group->data(Qt::UserRole).toInt(), 0);
    // "Derived" first, holding the derived elements of the kind in model
    // order; then the file's own elements in model order.
    std::vector<std::string> derived{}, own{"Derived"};
    for (const tagUniversalModelElement& e : m.elements)
      if (e.extent == kind)
        (e.derived ? derived : own).push_back(std::string(e.longname) + " @ " + e.levelTypeName);
    ASSERT_FALSE(derived.empty());
    EXPECT_EQ(child_texts(group), own);
    EXPECT_EQ(child_texts(group->child(0)), derived);
    EXPECT_EQ(group->child(0)->data(Qt::UserRole).toInt(), 0);
  }
  EXPECT_EQ(root->child(0)->child(1)->text().toStdString(), "Pressure [hPa] @ Surface");
  EXPECT_EQ(root->child(1)->child(0)->child(0)->text().toStdString(),
            "Temperature Difference between 850hPa and 500hPa @ EntireAtmosphere");

  const QModelIndex hgt = element_row(d, m, kHeight, kIsobaric);
  ASSERT_TRUE(hgt.isValid());
  EXPECT_EQ(hgt.data().toString().toStdString(), "Geopotential height [10gpm] @ Isobaric");
  EXPECT_EQ(hgt.data(Qt::ToolTipRole), hgt.data());
  EXPECT_EQ(hgt.parent(), d.elementTree()->index(1, 0));
  // The icons come from the library's resources: 2D, 3D and function.
  for (const QStandardItem* item :
       {root->child(0), root->child(1), root->child(1)->child(0), d.elementTree()->itemFromIndex(hgt)})
    EXPECT_FALSE(item->icon().pixmap(16).isNull()) << item->text().toStdString();
  EXPECT_FALSE(d.pushButton_elementSearchButton->icon().pixmap(16).isNull());
}

// The lists open on the element of the first sub-layer, at the time and
// level the element's last sub-layer shows (row 0 when that is 0 or none).
TEST_F(ModelDialog, ListsOpenAtTheTimeAndLevelOfTheShownSubLayers) {
  const UniversalModel m = tvtest::build_model(tvtest::default_elements());
  const struct {
    const char* name;
    std::vector<std::pair<int, int>> shown;  // (time, level index) of height sub-layers
    std::vector<std::string> time, level;    // selected rows
  } cases[] = {
      {"last shown wins", {{2, 4}, {0, 1}, {1, 6}}, {"2010-01-15_03:00:00"}, {"850 "}},
      {"last at time 0", {{1, 4}, {2, 4}, {0, 0}}, {"2010-01-15_00:00:00"}, {"100 "}},
      {"one shown", {{2, 3}}, {"2010-01-16_00:00:00"}, {"400 "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mGraphicLayerUniversalModel layer("model.grib2", m);
    for (auto [t, k] : c.shown)
      ASSERT_TRUE(
          layer.CreateGraphicsLayer(m.MakeCommonIndex(kHeight, kIsobaric, t, k), {}, unset_isoline_param()));
    universalModelDialog d(&layer, nullptr);
    EXPECT_EQ(d.currentElement(), element_row(d, m, kHeight, kIsobaric));
    ASSERT_EQ(d.listWidget_times->count(), 3);
    EXPECT_EQ(d.listWidget_levels->count(), 9);
    EXPECT_EQ(selected_texts(d.listWidget_times), c.time);
    EXPECT_EQ(selected_texts(d.listWidget_levels), c.level);
    EXPECT_TRUE(d.listWidget_times->isEnabled() && d.listWidget_levels->isEnabled());
    EXPECT_TRUE(d.pushButton_createLayer->isEnabled());
    EXPECT_EQ(d.layerRows()->rowCount(), static_cast<int>(c.shown.size()));
  }

  // A first sub-layer of a derived element: no element chosen, empty lists.
  mGraphicLayerUniversalModel layer("model.grib2", m);
  ASSERT_TRUE(
      layer.CreateGraphicsLayer(m.MakeCommonIndex(kWind, kIsobaric, 0, 4), {}, unset_isoline_param()));
  universalModelDialog d(&layer, nullptr);
  EXPECT_FALSE(d.currentElement().isValid());
  EXPECT_EQ(d.listWidget_times->count(), 0);
  EXPECT_EQ(d.listWidget_levels->count(), 0);
  EXPECT_FALSE(d.pushButton_createLayer->isEnabled());
  EXPECT_EQ(d.layerRows()->item(0)->text().toStdString(), layer.sublayers.layers[0].layer->name());
}

// A run with one valid time: its one row is chosen in a disabled list, so
// the levels alone decide what is made; a group row chooses nothing.
TEST_F(ModelDialog, OneValidTimeIsChosenInADisabledList) {
  SkipWithoutGfs();
  mGraphicLayerUniversalModel layer(kGfs, indexed(kGfs));
  const UniversalModel& m = layer.model;
  universalModelDialog d(&layer, nullptr);
  EXPECT_FALSE(d.currentElement().isValid()) << "no sub-layer yet";
  const QModelIndex hgt = element_row(d, m, kHeight, kIsobaric);
  d.on_treeView_gridFields_clicked(hgt);
  EXPECT_EQ(selected_texts(d.listWidget_times), (std::vector<std::string>{"2011-01-15_12:00:00"}));
  EXPECT_FALSE(d.listWidget_times->isEnabled());
  EXPECT_EQ(d.listWidget_levels->count(), 26);
  EXPECT_EQ(d.listWidget_levels->item(level_index(m, kHeight, kIsobaric, 500))->text().toStdString(),
            "500 hPa");
  EXPECT_TRUE(d.pushButton_createLayer->isEnabled()) << "row 0 of each list";

  d.on_treeView_gridFields_clicked(d.elementTree()->index(1, 0));
  EXPECT_EQ(d.listWidget_times->count(), 0);
  EXPECT_EQ(d.listWidget_levels->count(), 0);
  EXPECT_FALSE(d.pushButton_createLayer->isEnabled());
}

// The test model's layer first in a layer list, and a dialog linked to its
// place with the height chosen in the tree.
class LinkedModelDialog : public ModelDialog {
 protected:
  void SetUp() override {
    ModelDialog::SetUp();
    layer = new RecordingModel("model.grib2", m);
    services.list.add_graphic_layer(LAYER_GRIB2, layer);
    dialog = std::make_unique<universalModelDialog>(layer, nullptr);
    dialog->setLink(services.link_to_first(LAYER_GRIB2));
    dialog->on_treeView_gridFields_clicked(element_row(*dialog, m, kHeight, kIsobaric));
  }
  void TearDown() override {
    dialog.reset();
    ModelDialog::TearDown();
  }

  const UniversalModel m = tvtest::build_model(tvtest::default_elements());
  tvtest::LinkedServices services;
  RecordingModel* layer = nullptr;  // owned by the list
  std::unique_ptr<universalModelDialog> dialog;
};

TEST_F(LinkedModelDialog, CreateGraphicsMakesEachChosenTimeAndLevelTimeMajorAndNothingTwice) {
  universalModelDialog& d = *dialog;
  select_rows(d.listWidget_times, {0, 2});
  select_rows(d.listWidget_levels, {1, 3});
  ASSERT_TRUE(d.pushButton_createLayer->isEnabled());
  d.pushButton_createLayer->click();

  const std::vector<int> expected = {
      m.MakeCommonIndex(kHeight, kIsobaric, 0, 1), m.MakeCommonIndex(kHeight, kIsobaric, 0, 3),
      m.MakeCommonIndex(kHeight, kIsobaric, 2, 1), m.MakeCommonIndex(kHeight, kIsobaric, 2, 3)};
  EXPECT_EQ(layer->asked, expected);
  ASSERT_EQ(layer->sublayers.layers.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(static_cast<int>(layer->sublayers.layers[i].layer->id), expected[i]);
    EXPECT_EQ(layer->sublayers.layers[i].kind, LAYER_GRID);
    EXPECT_EQ(d.layerRows()->item(static_cast<int>(i))->text().toStdString(),
              layer->sublayers.layers[i].layer->name());
  }
  EXPECT_EQ(services.repaints, 1);
  EXPECT_GT(services.context_uses, 0) << "sub-layers are built with the view's context current";
  EXPECT_EQ(services.context_depth, 0);

  // Again, with one more level: only the new level's two are made.
  select_rows(d.listWidget_levels, {1, 3, 5});
  layer->asked.clear();
  d.pushButton_createLayer->click();
  EXPECT_EQ(layer->asked, (std::vector<int>{m.MakeCommonIndex(kHeight, kIsobaric, 0, 5),
                                            m.MakeCommonIndex(kHeight, kIsobaric, 2, 5)}));
  EXPECT_EQ(layer->sublayers.layers.size(), 6u);
  EXPECT_EQ(services.repaints, 2);

  d.listWidget_levels->clearSelection();
  EXPECT_FALSE(d.pushButton_createLayer->isEnabled());
}

// The layer is replaced, while times and levels are chosen, by a run whose
// height holds the first and the last valid time only, the first without
// 100 hPa: each chosen time and level is made where the new run holds it,
// by what its row shows, and the one it lacks is named in the warning.
TEST_F(LinkedModelDialog, ChoicesReachAReplacingRunByTheTimesAndLevelsShown) {
  universalModelDialog& d = *dialog;
  d.show();
  select_rows(d.listWidget_times, {0, 2});
  select_rows(d.listWidget_levels, {0, 1});  // 100 and 200 hPa
  UniversalModel other = m;
  for (tagUniversalModelElement& e : other.elements)
    if (e.id == kHeight && e.levelType == kIsobaric) {
      e.times = {e.times.front(), e.times.back()};
      e.ntimes = 2;
      tagUniversalModelTemporalData& first = e.times.front();
      ASSERT_EQ(first.levels.front(), 100);
      first.levels.erase(first.levels.begin());
      first.grids.erase(first.grids.begin());
      first.nlevels = static_cast<int>(first.levels.size());
    }
  auto* second = new RecordingModel("model.grib2", other);
  services.list.current_index = 0;
  services.list.replace_graphic_layer(second);
  tvtest::WarningCatcher warnings;
  d.pushButton_createLayer->click();
  EXPECT_EQ(second->asked, (std::vector<int>{other.MakeCommonIndex(kHeight, kIsobaric, 0, 0),
                                             other.MakeCommonIndex(kHeight, kIsobaric, 1, 0),
                                             other.MakeCommonIndex(kHeight, kIsobaric, 1, 1)}));
  ASSERT_EQ(second->sublayers.layers.size(), 3u);
  EXPECT_EQ(second->sublayers.layers[0].layer->name(), "2010011500_000_200hPaHGT");
  EXPECT_EQ(second->sublayers.layers[1].layer->name(), "2010011500_024_100hPaHGT");
  ASSERT_EQ(warnings.texts.size(), 1u);
  EXPECT_NE(warnings.texts[0].find("has no such level at these times"), std::string::npos)
      << warnings.texts[0];
  EXPECT_NE(warnings.texts[0].find("2010-01-15_00:00:00, 100 "), std::string::npos) << warnings.texts[0];
}

// A run whose last valid time lacks the 100 hPa height: the level chosen in
// the list is made at each chosen time by its value, not by its place in
// that time's levels; a time without it is named in the warning. A sub-layer
// of that time marks the row of the level it shows.
TEST_F(ModelDialog, LevelsAreChosenByTheirValueAtEveryTime) {
  UniversalModel m = tvtest::build_model(tvtest::default_elements());
  auto height = std::find_if(m.elements.begin(), m.elements.end(),
                             [](const auto& e) { return e.id == kHeight && e.levelType == kIsobaric; });
  ASSERT_NE(height, m.elements.end());
  tagUniversalModelTemporalData& last = height->times[2];
  ASSERT_EQ(last.levels.front(), 100);
  last.levels.erase(last.levels.begin());
  last.grids.erase(last.grids.begin());
  last.nlevels = static_cast<int>(last.levels.size());
  const int k500 = 4, k500_last = 3, k850_last = 5;

  RecordingModel layer("model.grib2", m);
  universalModelDialog d(&layer, nullptr);
  d.on_treeView_gridFields_clicked(element_row(d, m, kHeight, kIsobaric));
  ASSERT_EQ(d.listWidget_levels->count(), 9);
  select_rows(d.listWidget_times, {0, 2});
  select_rows(d.listWidget_levels, {0, k500});
  tvtest::WarningCatcher warnings;
  d.pushButton_createLayer->click();
  EXPECT_EQ(layer.asked, (std::vector<int>{m.MakeCommonIndex(kHeight, kIsobaric, 0, 0),
                                           m.MakeCommonIndex(kHeight, kIsobaric, 0, k500),
                                           m.MakeCommonIndex(kHeight, kIsobaric, 2, k500_last)}));
  ASSERT_EQ(layer.sublayers.layers.size(), 3u);
  EXPECT_EQ(layer.sublayers.layers.back().layer->name(), "2010011500_024_500hPaHGT");
  ASSERT_EQ(warnings.texts.size(), 1u);
  EXPECT_NE(warnings.texts[0].find("has no such level at these times"), std::string::npos)
      << warnings.texts[0];
  EXPECT_NE(warnings.texts[0].find("2010-01-16_00:00:00, 100 "), std::string::npos) << warnings.texts[0];

  // Opened on a sub-layer at the last time, the list marks the level it shows.
  mGraphicLayerUniversalModel shown("model.grib2", m);
  ASSERT_TRUE(shown.CreateGraphicsLayer(m.MakeCommonIndex(kHeight, kIsobaric, 2, k850_last), {},
                                        unset_isoline_param()));
  universalModelDialog opened(&shown, nullptr);
  EXPECT_EQ(selected_texts(opened.listWidget_times), (std::vector<std::string>{"2010-01-16_00:00:00"}));
  EXPECT_EQ(selected_texts(opened.listWidget_levels), (std::vector<std::string>{"850 "}));
}

// A file cut short after it was indexed: the fields that cannot be read are
// named in one warning and make no sub-layer; one already shown is not
// asked for again.
TEST_F(ModelDialog, FieldsThatCannotBeReadAreReportedOnceAndLeftOut) {
  SkipWithoutGfs();
  tvtest::TempDir dir;
  const std::string copy = dir.file("gfs.grib2");
  ASSERT_TRUE(tvtest::write_file(copy, tvtest::read_file(kGfs)));
  auto layer = std::make_unique<RecordingModel>(copy, indexed(copy));
  const UniversalModel& m = layer->model;
  const int k500 = level_index(m, kHeight, kIsobaric, 500);
  ASSERT_TRUE(
      layer->CreateGraphicsLayer(m.MakeCommonIndex(kHeight, kIsobaric, 0, k500), {}, unset_isoline_param()));
  std::filesystem::resize_file(copy, 0);

  universalModelDialog d(layer.get(), nullptr);
  d.on_treeView_gridFields_clicked(element_row(d, m, kHeight, kIsobaric));
  select_rows(d.listWidget_levels, {k500 - 1, k500, k500 + 1});
  layer->asked.clear();
  tvtest::WarningCatcher warnings;
  {
    tvtest::StderrCapture reader_lines;
    d.pushButton_createLayer->click();
  }
  EXPECT_EQ(layer->asked.size(), 2u) << "500 hPa is shown already";
  ASSERT_EQ(warnings.texts.size(), 1u);
  const std::string& text = warnings.texts[0];
  EXPECT_NE(text.find("Geopotential height [10gpm] @ Isobaric"), std::string::npos) << text;
  EXPECT_NE(text.find("2011-01-15_12:00:00, 450 hPa"), std::string::npos) << text;
  EXPECT_NE(text.find("2011-01-15_12:00:00, 550 hPa"), std::string::npos) << text;
  EXPECT_EQ(text.find("500 hPa"), std::string::npos) << text;
  EXPECT_EQ(layer->sublayers.layers.size(), 1u);
  EXPECT_EQ(d.layerRows()->rowCount(), 1);
}

// Fields on grids no sub-layer draws are in the tree, marked with why and
// disabled: a click on one chooses nothing, so Create Graphics stays off.
// The fields a GRIB1 reader left out are listed under "Not drawable".
TEST_F(ModelDialog, FieldsThatCannotBeDrawnAreMarkedNotOffered) {
  const std::string examples = "/usr/share/doc/python-grib-doc/examples/";
  const struct {
    const char* file;
    int kind;
    const char* marked;  // words every marked row ends with
  } rows[] = {
      {"eta.grb", UM_MODEL_GRIB2, "(not drawable: grid of template 30 (Lambert conformal))"},
      {"flux.grb", UM_MODEL_GRIB2, "(not drawable: grid of template 40 (Gaussian latitude-longitude))"},
      {"rotated_ll.grib1", UM_MODEL_GRIB1,
       "(not drawable: grid of representation type 10 (rotated latitude-longitude))"},
      {"gfs.t12z.pgrbf120.2p5deg.grib2", UM_MODEL_GRIB2, nullptr},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.file);
    const std::string path = examples + r.file;
    if (tvtest::read_file(path).empty()) GTEST_SKIP() << "python-grib-doc is not installed: " << path;
    UniversalModel m;
    {
      tvtest::StderrCapture quiet;
      ASSERT_EQ(read_model_index(r.kind, path.c_str(), m), 0);
      ASSERT_TRUE(prepare_model(m, path.c_str()));
    }
    mGraphicLayerUniversalModel layer(path, m);
    universalModelDialog d(&layer, nullptr);
    d.show();
    QApplication::processEvents();
    std::vector<QStandardItem*> marked, offered;
    std::function<void(QStandardItem*)> walk = [&](QStandardItem* item) {
      for (int k = 0; k < item->rowCount(); ++k) {
        QStandardItem* child = item->child(k);
        if (child->rowCount() > 0 || child->text() == "Derived") {
          walk(child);
        } else if (child->parent() && child->parent()->parent() == nullptr &&
                   child->parent()->text() == "Not drawable") {
          marked.push_back(child);
        } else {
          (child->isEnabled() ? offered : marked).push_back(child);
        }
      }
    };
    walk(d.elementTree()->invisibleRootItem());
    if (!r.marked) {
      EXPECT_TRUE(marked.empty());
      continue;
    }
    ASSERT_FALSE(marked.empty());
    EXPECT_TRUE(offered.empty()) << offered.front()->text().toStdString();
    for (const QStandardItem* item : marked) {
      const std::string text = item->text().toStdString();
      EXPECT_EQ(text.substr(text.size() - std::strlen(r.marked)), r.marked) << text;
      EXPECT_FALSE(item->isEnabled()) << text;
      EXPECT_FALSE(item->isSelectable()) << text;
    }
    // As the forecaster would: a click on a marked row offers nothing.
    const QModelIndex first = marked.front()->index();
    d.treeView_gridFields->scrollTo(first);
    QWidget* viewport = d.treeView_gridFields->viewport();
    const QPointF at = d.treeView_gridFields->visualRect(first).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent click(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(viewport, &click);
    }
    EXPECT_EQ(d.listWidget_times->count(), 0);
    EXPECT_EQ(d.listWidget_levels->count(), 0);
    EXPECT_FALSE(d.pushButton_createLayer->isEnabled());
  }
}

// Types `path` into the save dialog's name field, as a forecaster does, and
// accepts it (selectFile leaves the field alone once it has the focus).
void type_and_accept(QFileDialog* f, const std::string& path) {
  if (auto* edit = f->findChild<QLineEdit*>("fileNameEdit")) edit->setText(QString::fromStdString(path));
  QMetaObject::invokeMethod(f, "accept");
}

// Answers the save dialog with `path` (empty: cancels it).
class SaveAs {
 public:
  explicit SaveAs(std::string path)
      : on_([path](QFileDialog* f) {
          if (path.empty()) {
            f->reject();
            return;
          }
          type_and_accept(f, path);
        }) {}
  int asked() const { return on_.count(); }

 private:
  tvtest::OnEachWindow<QFileDialog> on_;
};

TEST_F(ModelDialog, ExportWritesTheChosenSubLayerAsTypedAndWarnsWhenItCannot) {
  const UniversalModel m = tvtest::build_model(tvtest::default_elements());
  mGraphicLayerUniversalModel layer("model.grib2", m);
  ASSERT_TRUE(
      layer.CreateGraphicsLayer(m.MakeCommonIndex(kHeight, kIsobaric, 1, 4), {}, unset_isoline_param()));
  ASSERT_TRUE(
      layer.CreateGraphicsLayer(m.MakeCommonIndex(kWind, kIsobaric, 1, 4), {}, unset_isoline_param()));
  ASSERT_EQ(layer.sublayers.layers[1].kind, LAYER_STREAM);
  universalModelDialog d(&layer, nullptr);
  QItemSelectionModel* rows = d.listView_graphicsLayers->selectionModel();
  const auto choose = [&](std::vector<int> r) {
    rows->clearSelection();
    for (int i : r) rows->select(d.layerRows()->index(i, 0), QItemSelectionModel::Select);
  };
  tvtest::TempDir dir;

  // The name as typed, no extension added, not in the GBK encoding.
  const std::string grid_path = dir.file("高度场 500");
  choose({0});
  {
    SaveAs answer(grid_path);
    d.pushButton_exportLayer->click();
    EXPECT_EQ(answer.asked(), 1);
  }
  tavrix_data4 grid;
  ASSERT_EQ(read_datatype4(grid_path.c_str(), grid), 0);
  const tavrix_data4& shown = dynamic_cast<mGraphicLayerGrid*>(layer.sublayers.layers[0].layer)->record();
  ASSERT_EQ(grid.nx * grid.ny, shown.nx * shown.ny);
  EXPECT_EQ(grid.level, 500);
  EXPECT_EQ(grid.lat1, shown.lat1);
  for (int k = 0; k < grid.nx * grid.ny; ++k)
    EXPECT_NEAR(grid.grid->array[k], shown.grid->array[k], 0.0051) << k;  // 2 decimals

  const std::string wind_path = dir.file("wind500.txt");
  choose({1});
  {
    SaveAs answer(wind_path);
    d.pushButton_exportLayer->click();
  }
  tavrix_data11 wind;
  ASSERT_EQ(read_datatype11(wind_path.c_str(), wind), 0);
  const tavrix_data11& uv = dynamic_cast<mGraphicLayerStream*>(layer.sublayers.layers[1].layer)->record();
  ASSERT_EQ(wind.nx * wind.ny, uv.nx * uv.ny);
  EXPECT_EQ(wind.lat1, uv.lat1);
  for (int k = 0; k < wind.nx * wind.ny; ++k) {
    EXPECT_NEAR(wind.gridU->array[k], uv.gridU->array[k], 0.051) << k;  // 1 decimal
    EXPECT_NEAR(wind.gridV->array[k], uv.gridV->array[k], 0.051) << k;
  }

  // None or two rows chosen: no question at all; a cancelled question or a
  // write that fails writes nothing, the failure with a warning.
  for (const std::vector<int>& r : {std::vector<int>{}, std::vector<int>{0, 1}}) {
    choose(r);
    SaveAs answer(dir.file("never"));
    d.pushButton_exportLayer->click();
    EXPECT_EQ(answer.asked(), 0);
  }
  choose({0});
  {
    SaveAs cancel("");
    tvtest::WarningCatcher warnings;
    d.pushButton_exportLayer->click();
    EXPECT_EQ(cancel.asked(), 1);
    EXPECT_TRUE(warnings.texts.empty());
  }
  const std::string nowhere = dir.file("missing/grid.txt");
  {
    SaveAs answer(nowhere);
    tvtest::WarningCatcher warnings;
    tvtest::StderrCapture writer_line;
    d.pushButton_exportLayer->click();
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_NE(warnings.texts[0].find(nowhere), std::string::npos) << warnings.texts[0];
    EXPECT_NE(warnings.texts[0].find("No such file or directory"), std::string::npos) << warnings.texts[0];
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("never")));
  EXPECT_FALSE(std::filesystem::exists(nowhere));
}

// A model put in the dialog's place while the file to export to is being
// chosen holds other sub-layers: nothing is written, and a warning names
// the file and says why.
TEST_F(LinkedModelDialog, ExportToALayerReplacedMeanwhileWritesNothingAndSaysWhy) {
  universalModelDialog& d = *dialog;
  d.show();
  ASSERT_TRUE(
      layer->CreateGraphicsLayer(m.MakeCommonIndex(kHeight, kIsobaric, 1, 4), {}, unset_isoline_param()));
  d.updateLayersList();
  ASSERT_EQ(d.layerRows()->rowCount(), 1);
  d.listView_graphicsLayers->selectionModel()->select(d.layerRows()->index(0, 0),
                                                      QItemSelectionModel::Select);
  tvtest::TempDir dir;
  const std::string path = dir.file("grid500.txt");
  tvtest::OnEachWindow<QFileDialog> replace_then_answer([&](QFileDialog* f) {
    services.list.current_index = 0;
    services.list.replace_graphic_layer(new RecordingModel("model.grib2", m));
    type_and_accept(f, path);
  });
  tvtest::WarningCatcher warnings;
  d.pushButton_exportLayer->click();
  EXPECT_EQ(replace_then_answer.count(), 1);
  ASSERT_EQ(warnings.texts.size(), 1u);
  EXPECT_NE(warnings.texts[0].find(path), std::string::npos) << warnings.texts[0];
  EXPECT_NE(warnings.texts[0].find("replaced"), std::string::npos) << warnings.texts[0];
  EXPECT_FALSE(std::filesystem::exists(path));
}

// The dialog finds its layer again in the list on each action: a model put
// in its place is taken up, one that left the list closes the dialog after
// a warning, with nothing made.
TEST_F(LinkedModelDialog, ActionsFindTheLayerAgainInItsPlace) {
  universalModelDialog& d = *dialog;
  d.show();

  auto* second = new RecordingModel("model.grib2", m);
  services.list.current_index = 0;
  services.list.replace_graphic_layer(second);
  d.pushButton_createLayer->click();
  EXPECT_EQ(second->asked.size(), 1u);
  EXPECT_EQ(second->sublayers.layers.size(), 1u);
  EXPECT_EQ(d.layerRows()->rowCount(), 1);

  services.list.remove_layer(0, false);
  tvtest::WarningCatcher warnings;
  d.pushButton_createLayer->click();
  ASSERT_EQ(warnings.texts.size(), 1u);
  EXPECT_NE(warnings.texts[0].find("no longer in the layer list"), std::string::npos);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Rejected);
}

// A click in the tree after the layer was replaced lists what the layer now
// in its place holds; after it left the list, the dialog closes after a
// warning, as the buttons do.
TEST_F(LinkedModelDialog, TreeClicksReadTheLayerNowInItsPlace) {
  universalModelDialog& d = *dialog;
  d.show();
  UniversalModel other = m;
  for (tagUniversalModelElement& e : other.elements)
    if (e.id == kHeight && e.levelType == kIsobaric) {
      e.times = {e.times.front(), e.times.back()};
      e.ntimes = 2;
    }
  const QModelIndex height = element_row(d, m, kHeight, kIsobaric);
  services.list.current_index = 0;
  services.list.replace_graphic_layer(new RecordingModel("model.grib2", other));
  // The signal the view sends for a click reaches the dialog by its name.
  auto click = [&](const QModelIndex& row) { emit d.treeView_gridFields->clicked(row); };
  click(height);
  EXPECT_EQ(d.listWidget_times->count(), 2);

  services.list.remove_layer(0, false);
  tvtest::WarningCatcher warnings;
  click(height);
  ASSERT_EQ(warnings.texts.size(), 1u);
  EXPECT_NE(warnings.texts[0].find("no longer in the layer list"), std::string::npos);
  EXPECT_FALSE(d.isVisible());
}

}  // namespace

namespace {

// A run with more valid times and levels than the plain common-index layout
// holds (200 hourly times, 120 levels of height, 40 elements beside it):
// every time and level keeps a row of its own, what Create Graphics makes at
// the last time and level is that field, and a dialog opened afterwards
// chooses its rows.
TEST_F(ModelDialog, ARunOfManyTimesAndLevelsKeepsEachApart) {
  tvtest::model_grid g;
  g.nx = 3, g.ny = 3;
  g.steps.clear();
  for (int s = 0; s < 200; ++s) g.steps.push_back(s);
  g.levels.clear();
  for (int p = 1; p <= 120; ++p) g.levels.push_back(p);
  std::vector<tvtest::model_element> elements = {
      {kHeight,
       "HGT",
       kIsobaric,
       [](double lon, double lat, int p, int s) { return p + s + 100 * lon + 50 * lat; },
       {}}};
  static std::vector<std::string> names;
  names.clear();
  for (int i = 0; i < 40; ++i) names.push_back("E" + std::to_string(100 + i));
  for (int i = 0; i < 40; ++i)
    elements.push_back({100 + i,
                        names[static_cast<std::size_t>(i)].c_str(),
                        1,
                        [](double lon, double, int, int) { return lon; },
                        {0}});
  const UniversalModel m = tvtest::build_model(elements, g);
  ASSERT_EQ(m.dynamicLayout, 1);
  mGraphicLayerUniversalModel layer("many.grib2", m);
  {
    universalModelDialog d(&layer, nullptr);
    const QModelIndex hgt = element_row(d, m, kHeight, kIsobaric);
    ASSERT_TRUE(hgt.isValid());
    d.on_treeView_gridFields_clicked(hgt);
    ASSERT_EQ(d.listWidget_times->count(), 200);
    ASSERT_EQ(d.listWidget_levels->count(), 120);
    EXPECT_EQ(d.listWidget_times->item(199)->text().toStdString(), "2010-01-23_07:00:00");
    EXPECT_EQ(d.listWidget_levels->item(119)->text().toStdString(), "120 ");
    select_rows(d.listWidget_times, {130, 199});
    select_rows(d.listWidget_levels, {99, 119});
    tvtest::WarningCatcher warnings;
    d.pushButton_createLayer->click();
    EXPECT_TRUE(warnings.texts.empty()) << (warnings.texts.empty() ? "" : warnings.texts[0]);
    ASSERT_EQ(layer.sublayers.layers.size(), 4u);
    EXPECT_EQ(layer.sublayers.layers[3].layer->name(), "2010011500_199_120hPaHGT");
    EXPECT_EQ(layer.sublayers.layers[0].layer->name(), "2010011500_130_100hPaHGT");
  }
  universalModelDialog again(&layer, nullptr);
  EXPECT_EQ(selected_texts(again.listWidget_times), (std::vector<std::string>{"2010-01-23_07:00:00"}));
  EXPECT_EQ(selected_texts(again.listWidget_levels), (std::vector<std::string>{"120 "}));
  int rows = 0;
  for (int r = 0; r < again.elementTree()->rowCount(); ++r) rows += again.elementTree()->item(r)->rowCount();
  EXPECT_GE(rows, 41);
}

}  // namespace
