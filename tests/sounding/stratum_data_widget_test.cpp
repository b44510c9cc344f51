// The strata table of the sounding window: one row per level of the current
// station of a real sounding, an empty row and the eight special levels;
// each column shows its own field at the precision of its quantity, a
// missing value (and a computed one of a missing input) as an empty cell, in
// columns wide enough for their values and the words of their headers.
#include "sounding/stratum_data_widget.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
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
  const char* first[8] = {"0", "1000.0", "", "", "", "40", "", ""};
  const char* second[8] = {"1", "966.0", "22.0", "21.0", "1.0", "340", "180", "4.0"};
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(cell(w, 0, c), first[c]) << header(w, c).toStdString();
    EXPECT_EQ(cell(w, 1, c), second[c]) << header(w, c).toStdString();
  }
  // A convective morning sounding has its condensation levels, at a tenth
  // of a hectopascal and of a degree.
  EXPECT_EQ(cell(w, n + 1, 1), "951.8") << "LCL";
  EXPECT_EQ(cell(w, n + 1, 2), "20.8") << "LCL";
  EXPECT_EQ(cell(w, n + 2, 1), "929.0") << "CCL";
  EXPECT_EQ(cell(w, n + 1, 3), "") << "no dew point of the LCL";
  for (int r = 0; r < w.model()->rowCount(); ++r)
    for (int c = 1; c < 22; ++c) EXPECT_FALSE(cell(w, r, c).contains("9999")) << r << " " << c;

  EXPECT_EQ(header(w, 0), "Number");
  EXPECT_EQ(header(w, 4), "T-Td");
  EXPECT_EQ(header(w, 5), "H (Height)");
  EXPECT_EQ(header(w, 11), "E (Watervapor Pressure)");
  EXPECT_EQ(header(w, 21), "Theta_v (Virtual Potential Temperature)");
  // Every column at least as wide as it starts, wide enough for each of its
  // values and for the longest word of its header, whose words wrap.
  const QFontMetrics values(w.view()->font()), headers(w.view()->horizontalHeader()->font());
  for (int c = 0; c < 22; ++c) {
    const int width = w.view()->columnWidth(c);
    EXPECT_GE(width, 50) << c;
    for (int r = 0; r < w.model()->rowCount(); ++r)
      EXPECT_LE(w.view()->sizeHintForIndex(w.model()->index(r, c)).width(), width) << r << " " << c;
    for (const QString& word : header(w, c).split(' '))
      EXPECT_LT(headers.horizontalAdvance(word), width) << word.toStdString();
    const int align = w.model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
    EXPECT_EQ(align & Qt::AlignHorizontal_Mask, int(Qt::AlignLeft));
    EXPECT_TRUE(align & Qt::TextWordWrap);
  }
  EXPECT_EQ(w.model()->data(w.model()->index(3, 7), Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft));
  // The header is tall enough for the wrapped words of its longest text.
  const QString longest = header(w, 15);
  const int lines = headers
                        .boundingRect(QRect(0, 0, w.view()->columnWidth(15), 4096),
                                      int(Qt::AlignLeft) | int(Qt::TextWordWrap), longest)
                        .height();
  EXPECT_GE(w.view()->horizontalHeader()->sizeHint().height(), lines);
  // The rows are numbered once, by the "Number" column.
  EXPECT_TRUE(w.view()->verticalHeader()->isHidden());

  w.update();
  EXPECT_EQ(w.model()->rowCount(), n + 9) << "a second update gives the same rows";
  EXPECT_EQ(cell(w, 1, 1), "966.0");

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
  // Columns 1 to 21 by the field each shows (T - Td and 10 h computed), each
  // at its quantity's precision.
  const char* want[22] = {"label",     "100.0",     "102.0",  "103.0",  "-1.0",  "1010",  "104",   "105.0",
                          "107.00000", "108.00000", "109.00", "106.00", "110",   "111.0", "112.0", "113.0",
                          "114.0",     "115.0",     "116.0",  "117.0",  "118.0", "119.0"};
  ASSERT_EQ(w.model()->rowCount(), 1);
  for (int c = 0; c < 22; ++c) EXPECT_EQ(w.model()->item(0, c)->text(), want[c]) << "column " << c;
}

TEST_F(StrataTable, MissingValuesAndTheirComputedColumnsAreEmpty) {
  struct row {
    const char* name;
    double T, Td, h;
    const char* t_td;
    const char* height;
  } rows[] = {
      {"both known", 20.5, 15.5, 58.8, "5.0", "588"},
      {"T missing", 9999, 15.5, 58.8, "", "588"},
      {"Td missing", 20.5, 9999, 58.8, "", "588"},
      {"h missing", 20.5, 15.5, 9999, "5.0", ""},
      {"a dew point just below the temperature", 20.5, 20.47, 58.8, "0.0", "588"},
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
    EXPECT_EQ(w.model()->item(0, 2)->text(), r.T == 9999 ? "" : "20.5");
  }
}

}  // namespace
