// The index table: seven pages, 76 rows in all, each showing the value of
// its own slot of the current station's index record at the precision of
// its quantity, a missing value as an empty cell, in columns wide enough for
// their values.
#include "sounding/physics_estimation_table.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "analysis/tlogp_physics.h"
#include "tests/sounding/sounding_test_env.h"

namespace {

class IndexTable : public tvtest::SoundingPanelTest {
 protected:
  void SetUp() override {
    tvtest::SoundingPanelTest::SetUp();
    d = tvtest::fixture_diagram("diamond5/oun_2011052212.txt");
    ASSERT_EQ(d->physics.size(), 1u);
    ASSERT_EQ(d->physics[0].id, 72357);
  }
  tag_physics_index& indices() { return d->physics[0].indices; }
  int row_count(const PhysicsEstimationTable& t) {
    int n = 0;
    for (int p = 0; p < PhysicsEstimationTable::kPages; ++p) n += t.pageModel(p)->rowCount();
    return n;
  }
  static QString at(const PhysicsEstimationTable& t, int page, int row, int column) {
    return t.pageModel(page)->item(row, column)->text();
  }
  std::unique_ptr<mGraphicTlogp> d;
};

TEST_F(IndexTable, SeventySixRowsShowTheirSlotsPageByPage) {
  // Each slot holds 1000 + its position, so a row's value names its slot.
  for (int i = 0; i < PHYSICS_INDEX_COUNT; ++i) indices().value[i] = 1000 + i;
  PhysicsEstimationTable t(d.get(), nullptr);
  EXPECT_EQ(t.count(), 7);
  EXPECT_EQ(row_count(t), 0) << "filled by update() only";
  t.update();

  const struct {
    const char* title;
    std::vector<int> positions;
  } pages[7] = {
      {"Temperature Moisture", {0, 1, 2, 3}},
      {"Stability", {5, 6, 7, 8, 4, 9, 10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28}},
      {"Dynamic", {29, 30, 31, 32, 33}},
      {"Thermodynamic", {35, 36, 37, 34, 38, 39, 40}},
      {"Energy", {42, 43, 44, 45, 41, 46}},
      {"Special Heights", {47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 62, 63, 64, 65, 66, 67}},
      {"Common", {0, 6, 5, 42, 29, 43, 35, 53, 55, 57, 50}},
  };
  std::set<int> shown;
  for (int p = 0; p < 7; ++p) {
    SCOPED_TRACE(pages[p].title);
    EXPECT_EQ(t.itemText(p), pages[p].title);
    const QStandardItemModel* m = t.pageModel(p);
    ASSERT_EQ(m->rowCount(), int(pages[p].positions.size()));
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Value");
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Description");
    for (int r = 0; r < m->rowCount(); ++r) {
      EXPECT_TRUE(at(t, p, r, 1).startsWith(QString::number(1000 + pages[p].positions[r]) + "."))
          << "row " << r << ": " << at(t, p, r, 1).toStdString();
      shown.insert(pages[p].positions[r]);
    }
  }
  EXPECT_EQ(row_count(t), 76);
  EXPECT_EQ(shown.size(), 65u);
  for (int never : {16, 17, 61}) EXPECT_EQ(shown.count(never), 0u) << never;

  // Names and descriptions as written, typos and Chinese texts included.
  EXPECT_EQ(at(t, 0, 0, 0), "A");
  EXPECT_EQ(at(t, 0, 0, 2), "A index");
  EXPECT_EQ(at(t, 1, 5, 0), "SLW");
  EXPECT_EQ(at(t, 1, 5, 2), QString::fromUtf8("斯拉维指数"));
  EXPECT_EQ(at(t, 3, 1, 2), "Swiss strom index 1");
  EXPECT_EQ(at(t, 4, 4, 2), "Bold Richardson number");
  EXPECT_EQ(at(t, 5, 11, 2), "Temprature @ LFC");
  EXPECT_EQ(at(t, 5, 19, 2), QString::fromUtf8("BB增长层（-20度与-40度的位势高度差）"));
  EXPECT_EQ(at(t, 5, 6, 0), "LCL_P");
  EXPECT_EQ(at(t, 5, 10, 2), "Level of free convection");
  // The "Common" page names two rows its own way.
  const char* common[11] = {"A", "K", "SI", "CAPE", "w_cape", "CIN", "SSI", "TCL_P", "ELC_P", "LFC_P", "ZH"};
  for (int r = 0; r < 11; ++r) EXPECT_EQ(at(t, 6, r, 0), common[r]);
  EXPECT_EQ(at(t, 6, 9, 2), "Level of free convective");

  t.update();
  EXPECT_EQ(row_count(t), 76) << "a second update gives the same rows";
}

// Indices to a tenth, the energy-helicity and downburst indices to a
// hundredth; a missing or non-finite value is an empty cell; no "-0.0".
TEST_F(IndexTable, ValuesReadAtThePrecisionOfTheirQuantity) {
  const struct {
    const char* name;
    int slot;
    double value;
    const char* text;
  } cases[] = {
      {"A", 0, -18, "-18.0"},
      {"Tc", 1, 23.6313, "23.6"},
      {"LI", 4, -6.36133, "-6.4"},
      {"CAPE", 42, 2890.15, "2890.2"},
      {"EHI", 45, 0.659093, "0.66"},
      {"MDPI", 32, 4.34224, "4.34"},
      {"SI", 5, -0.04, "0.0"},
      {"SWEAT", 34, 1234567.0, "1234567.0"},
      {"A", 0, 9999, ""},
      {"A", 0, NAN, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    indices().value[c.slot] = c.value;
    PhysicsEstimationTable t(d.get(), nullptr);
    t.update();
    bool found = false;
    for (int p = 0; p < PhysicsEstimationTable::kPages && !found; ++p)
      for (int r = 0; r < t.pageModel(p)->rowCount() && !found; ++r)
        if (at(t, p, r, 0) == c.name) {
          EXPECT_EQ(at(t, p, r, 1), c.text) << c.value;
          found = true;
        }
    EXPECT_TRUE(found);
  }
}

// The name and value columns are as wide as their texts and headers; the
// description takes the rest and wraps; the rows carry no numbers of their
// own.
TEST_F(IndexTable, ColumnsFitTheirValues) {
  PhysicsEstimationTable t(d.get(), nullptr);
  t.resize(180, 400);
  t.update();
  t.show();
  for (int p = 0; p < PhysicsEstimationTable::kPages; ++p) {
    SCOPED_TRACE(p);
    t.setCurrentIndex(p);
    QApplication::processEvents();
    QTableView* v = t.pageView(p);
    EXPECT_TRUE(v->verticalHeader()->isHidden());
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(v->horizontalHeader()->sectionResizeMode(c), QHeaderView::ResizeToContents);
      const int width = v->columnWidth(c);
      EXPECT_GE(width, v->horizontalHeader()->sectionSizeHint(c));
      for (int r = 0; r < t.pageModel(p)->rowCount(); ++r)
        EXPECT_LE(v->sizeHintForIndex(t.pageModel(p)->index(r, c)).width(), width) << r;
    }
    EXPECT_EQ(v->horizontalHeader()->sectionResizeMode(2), QHeaderView::Stretch);
    EXPECT_LE(v->horizontalHeader()->length(), v->viewport()->width()) << "no row wider than the page";
    EXPECT_TRUE(v->wordWrap());
  }
}

// A table shown with short values (or none) widens its value column when a
// later update brings longer ones: no value is cut to "...".
TEST_F(IndexTable, ColumnsWidenForTheValuesOfALaterUpdate) {
  for (double& v : indices().value) v = 9999;
  PhysicsEstimationTable t(d.get(), nullptr);
  t.resize(180, 400);
  t.update();
  t.show();
  QApplication::processEvents();
  for (double& v : indices().value) v = -2036.47;
  t.update();
  for (int p = 0; p < PhysicsEstimationTable::kPages; ++p) {
    SCOPED_TRACE(p);
    t.setCurrentIndex(p);
    QApplication::processEvents();
    QTableView* v = t.pageView(p);
    ASSERT_GT(t.pageModel(p)->rowCount(), 0);
    for (int r = 0; r < t.pageModel(p)->rowCount(); ++r)
      EXPECT_LE(v->sizeHintForIndex(t.pageModel(p)->index(r, 1)).width(), v->columnWidth(1)) << r;
  }
}

TEST_F(IndexTable, EmptyWithoutTheCurrentStationsEntry) {
  for (double& v : indices().value) v = 9999;
  PhysicsEstimationTable t(d.get(), nullptr);
  t.update();
  ASSERT_EQ(row_count(t), 76);
  for (int p = 0; p < 7; ++p)
    for (int r = 0; r < t.pageModel(p)->rowCount(); ++r) EXPECT_EQ(at(t, p, r, 1), "");

  d->current_station = 4;  // no physics entry of that id
  t.update();
  EXPECT_EQ(row_count(t), 0);
  t.tlogp = nullptr;
  t.update();
  EXPECT_EQ(row_count(t), 0);

  // A station whose physics was never computed carries id 0: not found.
  auto two = std::make_unique<mGraphicTlogp>(
      tvtest::made_record({54511, 58362}, {{1000, 10, 15, 10, 180, 5}, {850, 150, 5, 0, 200, 10}}));
  two->current_station = 58362;
  t.tlogp = two.get();
  t.update();
  EXPECT_EQ(row_count(t), 0);
  two->computeTlogpPhysics();
  t.update();
  EXPECT_EQ(row_count(t), 76);
}

// Soundings at the edges of what stations send, their values reckoned apart
// from the program from the index definitions: a winter sounding cold at
// the ground (the textbook K, total totals, A and modified K by hand); a
// plateau station whose ground is at 600 hPa, the standard levels below it
// reported with a height alone; an ascent that ends at 550 hPa. Where the
// air does not give an index (no 850 or 500 hPa record, no level at 0 or
// -20 degC, no free convection) the cell is empty.
TEST_F(IndexTable, EdgeSoundingsReadAsTheirAirGivesThem) {
  using tvtest::level;
  const std::vector<level> winter = {{1000, 10, -5, -20, 350, 10},  {925, 70, -8, -22, 340, 12},
                                     {850, 140, -12, -25, 330, 15}, {700, 290, -20, -35, 320, 20},
                                     {500, 550, -35, -50, 300, 30}, {400, 700, -45, -60, 300, 35},
                                     {300, 900, -55, -70, 290, 40}, {200, 1170, -60, -80, 290, 45}};
  const std::vector<level> plateau = {{1000, 10, 9999, 9999, 9999, 9999}, {850, 150, 9999, 9999, 9999, 9999},
                                      {700, 310, 9999, 9999, 9999, 9999}, {600, 440, 12, -4, 250, 4},
                                      {500, 588, 2, -10, 260, 10},        {400, 757, -10, -25, 270, 15},
                                      {300, 965, -24, -40, 270, 20},      {200, 1240, -48, -60, 270, 25}};
  const std::vector<level> short_ascent = {{1000, 10, 25, 20, 180, 5},  {925, 80, 20, 16, 200, 10},
                                           {850, 150, 16, 12, 220, 15}, {700, 310, 8, -2, 240, 20},
                                           {600, 440, 1, -12, 250, 25}, {550, 510, -3, -16, 250, 25}};
  const struct {
    const char* name;
    const std::vector<level>& levels;
    std::vector<std::pair<const char*, const char*>> cells;  // row name, value text
  } cases[] = {
      {"winter",
       winter,
       {{"A", "-20.0"},
        {"K", "-17.0"},
        {"TT", "33.0"},
        {"mK", "-10.7"},
        {"SI", "12.8"},
        {"LI", "16.8"},
        {"LCL_P", "790.7"},
        {"LCL_T", "-22.4"},
        {"ZH", ""},
        {"Zm20H", "290.0"},
        {"IQ", "0.2"},
        {"SWEAT", "116.6"},
        {"TQG", "905.7"},
        {"CAPE", ""},
        {"LFC_P", ""}}},
      {"plateau",
       plateau,
       {{"A", ""},
        {"K", ""},
        {"TT", ""},
        {"SI", ""},
        {"LI", "4.5"},
        {"LCL_P", "472.8"},
        {"LCL_T", "-6.8"},
        {"ZH", "616.2"},
        {"Zm20H", "905.6"},
        {"IQ", "1.1"},
        {"SWEAT", ""}}},
      {"ends at 550 hPa",
       short_ascent,
       {{"A", ""},
        {"K", ""},
        {"TT", ""},
        {"SI", ""},
        {"LI", ""},
        {"LCL_P", "929.4"},
        {"LCL_T", "18.8"},
        {"ZH", "457.5"},
        {"Zm20H", ""},
        {"IQ", "3.5"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto diagram = std::make_unique<mGraphicTlogp>(tvtest::made_record({54511}, c.levels));
    PhysicsEstimationTable t(diagram.get(), nullptr);
    t.update();
    ASSERT_EQ(row_count(t), 76);
    for (const auto& [name, text] : c.cells) {
      bool found = false;
      // The first page that names the row ("Common" repeats some).
      for (int p = 0; p < PhysicsEstimationTable::kPages && !found; ++p)
        for (int r = 0; r < t.pageModel(p)->rowCount() && !found; ++r)
          if (at(t, p, r, 0) == name) {
            EXPECT_EQ(at(t, p, r, 1), text) << name;
            found = true;
          }
      EXPECT_TRUE(found) << name;
    }
  }
}

}  // namespace
