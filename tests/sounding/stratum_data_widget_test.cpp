// The strata table of the sounding window: one row per level of the current
// station of a real sounding, an empty row and the eight special levels;
// each column shows its own field, and the two computed columns read 9999
// when an input is missing.
#include "sounding/stratum_data_widget.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableView>
#include <cstring>

#include "analysis/tlogp_physics.h"
#include "sounding/left_align_item_model.h"
#include "tests/sounding/sounding_test_env.h"

namespace {

class StrataTable : public tvtest::SoundingPanelTest {
 protected:
  static QString cell(const stratumDataWidget& w, int row, int column) {
    return w.model()->item(row, column) ? w.model()->item(row, column)->text() : QString("<none>");
  }
  static QString header(const stratumDataWidget& w, int column) {
    return w.model()->headerData(column, Qt::Horizontal).toString();
  }
};

TEST_F(StrataTable, RealSoundingGivesItsLevelsAnEmptyRowAndTheSpecialLevels) {
  auto d = tvtest::fixture_diagram("diamond5/oun_2011052212.txt");
  stratumDataWidget w(d.get(), nullptr);
  EXPECT_EQ(w.model()->rowCount(), 0) << "filled by update() only";
  w.update();
  const int n = static_cast<int>(d->data.stations[0].levels.size());
  ASSERT_EQ(n, 67);
  ASSERT_EQ(w.model()->rowCount(), n + 9);
  ASSERT_EQ(w.model()->columnCount(), 22);
  for (int i = 0; i < n; ++i) EXPECT_EQ(cell(w, i, 0), QString::number(i));
  for (int c = 0; c < 22; ++c) EXPECT_EQ(cell(w, n, c), "") << "the empty row, column " << c;
  const char* special[8] = {"LCL", "CCL", "LFC", "EL", "ZH", "-10H", "-20H", "-30H"};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(cell(w, n + 1 + k, 0), special[k]);

  // 1000 hPa lies below the ground (height 4 dam, nothing measured); 966 hPa
  // is the first observed level: 22 / 21 degC, 34 dam, wind 180 deg at 4.
  const char* first[8] = {"0", "1000", "9999", "9999", "9999", "40", "9999", "9999"};
  const char* second[8] = {"1", "966", "22", "21", "1", "340", "180", "4"};
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(cell(w, 0, c), first[c]) << header(w, c).toStdString();
    EXPECT_EQ(cell(w, 1, c), second[c]) << header(w, c).toStdString();
  }
  // A convective morning sounding has its condensation levels.
  EXPECT_NE(cell(w, n + 1, 1), "9999") << "LCL";
  EXPECT_NE(cell(w, n + 2, 1), "9999") << "CCL";

  EXPECT_EQ(header(w, 0), "Number");
  EXPECT_EQ(header(w, 4), "T-Td");
  EXPECT_EQ(header(w, 5), "H (Height)");
  EXPECT_EQ(header(w, 11), "E (Watervapor Pressure)");
  EXPECT_EQ(header(w, 21), "Theta_v (Virtual Potential Temperature)");
  for (int c = 0; c < 22; ++c) {
    EXPECT_EQ(w.view()->columnWidth(c), 50);
    EXPECT_EQ(w.model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft));
  }
  EXPECT_EQ(w.model()->data(w.model()->index(3, 7), Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft));

  w.update();
  EXPECT_EQ(w.model()->rowCount(), n + 9) << "a second update gives the same rows";
  EXPECT_EQ(cell(w, 1, 1), "966");

  d->current_station = 12345;  // a station the diagram does not hold
  w.update();
  EXPECT_EQ(w.model()->rowCount(), 0);
  d->current_station = 72357;
  w.update();
  w.setTlogpGraphics(nullptr);
  EXPECT_EQ(w.model()->rowCount(), 0);
  w.update();
  EXPECT_EQ(w.model()->rowCount(), 0);
}

TEST_F(StrataTable, EachColumnShowsItsOwnField) {
  stratumDataWidget w(nullptr, nullptr);
  tag_physics_layer l;
  std::memset(&l, 0, sizeof l);
  double* fields[20] = {&l.p,  &l.h,   &l.T,      &l.Td,      &l.wind_dir, &l.wind_speed, &l.e_s,
                        &l.q,  &l.q_s, &l.RH,     &l.F,       &l.theta,    &l.theta_se,   &l.theta_se_s,
                        &l.Tw, &l.Tt,  &l.Tsigma, &l.Tsigmas, &l.Tv,       &l.theta_v};
  for (int i = 0; i < 20; ++i) *fields[i] = 100 + i;  // p 100, h 101, T 102, Td 103, ...
  w.addModelItem(&l, "label");
  // Columns 1 to 21 by the field each shows (T - Td and 10 h computed).
  const char* want[22] = {"label", "100", "102", "103", "-1",  "1010", "104", "105", "107", "108", "109",
                          "106",   "110", "111", "112", "113", "114",  "115", "116", "117", "118", "119"};
  ASSERT_EQ(w.model()->rowCount(), 1);
  for (int c = 0; c < 22; ++c) EXPECT_EQ(w.model()->item(0, c)->text(), want[c]) << "column " << c;
}

TEST_F(StrataTable, ComputedColumnsRead9999WhenAnInputIsMissing) {
  struct row {
    const char* name;
    double T, Td, h;
    const char* t_td;
    const char* height;
  } rows[] = {
      {"both known", 20.5, 15.5, 58.8, "5", "588"},
      {"T missing", 9999, 15.5, 58.8, "9999", "588"},
      {"Td missing", 20.5, 9999, 58.8, "9999", "588"},
      {"h missing", 20.5, 15.5, 9999, "5", "9999"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    stratumDataWidget w(nullptr, nullptr);
    tag_physics_layer l;
    init_physics_layer(l);
    l.T = r.T, l.Td = r.Td, l.h = r.h;
    w.addModelItem(&l, "0");
    EXPECT_EQ(w.model()->item(0, 4)->text(), r.t_td);
    EXPECT_EQ(w.model()->item(0, 5)->text(), r.height);
    EXPECT_EQ(w.model()->item(0, 2)->text(), r.T == 9999 ? "9999" : "20.5");
  }
}

}  // namespace
