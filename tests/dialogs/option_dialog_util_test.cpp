// What the option dialogs share: number fields shown and read back, colour
// buttons, the level-list parser and the settings refused because the
// analysis could not run on them.
#include "dialogs/option_dialog_util.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <cmath>
#include <limits>
#include <memory>

#include "dialogs/contour_dialog.h"
#include "tests/dialogs/dialog_test_env.h"

namespace {

// Each test gets a new dialog and field. The dialog is the field's parent and deletes it, so the
// raw pointer needs no delete. It must also stay declared before the field, whose initialiser
// takes its address.
class OptionDialogUtil : public ::testing::Test {
 protected:
  // Qt widgets cannot be built without an application object. The suite set-up runs before the
  // first fixture is constructed, so the application exists by the time the dialog member is made.
  static void SetUpTestSuite() { tvtest::ensure_offscreen_application(); }
  QDialog dialog;
  QLineEdit* edit = new QLineEdit(&dialog);
};

TEST_F(OptionDialogUtil, NumberFieldsShowShortTextAndReadTheLeadingNumber) {
  // The precision limits the digits but does not round a small value away: 0.1234 at 0.001 shows
  // as 0.123, while 0.0005 at the same precision shows as 5e-4 and not as 0. Exponents are written
  // without a plus sign or leading zeros.
  const struct {
    double value, precision;
    const char* shown;
  } shown[] = {
      {70, 1e-6, "70"},         {0.25, 1e-6, "0.25"},
      {0.0001, 1e-6, "1e-4"},   {0.00012, 1e-6, "1.2e-4"},
      {0.1234, 0.001, "0.123"}, {0.0005, 0.001, "5e-4"},
      {-12.5, 1e-9, "-12.5"},   {123456789, 1e-9, "1.23456789e8"},
  };
  for (const auto& c : shown) {
    SCOPED_TRACE(c.shown);
    set_double_field(edit, c.value, c.precision);
    EXPECT_EQ(edit->text().toStdString(), c.shown);
    // No text wider than the 16-character buffer.
    EXPECT_LE(edit->text().size(), 15);
  }
  // A value that would need more digits than the buffer holds keeps fewer.
  set_double_field(edit, 1.0 / 3, 1e-15);
  // Within 15 characters "0." leaves room for 13 digits, so the 1e-15 asked for cannot be reached.
  // The value read back is therefore compared to 1e-12 only.
  EXPECT_LE(edit->text().size(), 15);
  EXPECT_NEAR(read_double_field(edit), 1.0 / 3, 1e-12);

  // Both readers skip leading blanks, stop at the first character that does not fit and give 0
  // when there is no number. They differ on "5e-4": the double is 0.0005, but the integer reader
  // stops at the "e" and gives 5. An integer too large is held at the largest int instead of
  // wrapping.
  const struct {
    const char* text;
    double as_double;
    int as_int;
  } read[] = {
      {"12.5", 12.5, 12}, {"12.5 degrees", 12.5, 12},
      {"letters", 0, 0},  {"", 0, 0},
      {" 3.7", 3.7, 3},   {"-4x", -4, -4},
      {"5e-4", 5e-4, 5},  {"99999999999", 99999999999.0, std::numeric_limits<int>::max()},
  };
  for (const auto& c : read) {
    SCOPED_TRACE(c.text);
    edit->setText(c.text);
    EXPECT_DOUBLE_EQ(read_double_field(edit), c.as_double);
    EXPECT_EQ(read_int_field(edit), c.as_int);
  }
}

TEST_F(OptionDialogUtil, ColourButtonsShowTheirColourAndStoreAPickWithoutAlpha) {
  // The test owns the style, because a Qt widget does not take ownership of a style set on it.
  std::unique_ptr<QStyle> style(new_color_button_style());
  ASSERT_NE(style, nullptr);
  auto* button = new QPushButton(&dialog);
  // The word is read as alpha, red, green, blue from the top byte down, so 0xff00b050 is red 00,
  // green b0, blue 50. The disabled palette group is checked as well, so that a greyed-out button
  // keeps its colour.
  paint_color_button(button, 0xff00b050u, style.get());
  EXPECT_EQ(button->palette().color(QPalette::Active, QPalette::Button), QColor(0x00, 0xb0, 0x50));
  EXPECT_EQ(button->palette().color(QPalette::Disabled, QPalette::Button), QColor(0x00, 0xb0, 0x50));
  EXPECT_EQ(button->style(), style.get());

  // The stored word differs from the button's colour on purpose: the colour the dialog offers then
  // shows that it starts from the button and not from this word.
  unsigned int stored = 0x12345678;
  QColor offered;
  {
    // The watcher has to be in place before the call, which returns only when the colour dialog
    // has closed. The block ends it, so that it cannot accept the second dialog, which is to be
    // cancelled.
    tvtest::OnEachWindow<QColorDialog> pick([&](QColorDialog* d) {
      offered = d->currentColor();
      d->setCurrentColor(Qt::red);
      d->accept();
    });
    EXPECT_TRUE(pick_button_color(button, style.get(), &stored));
  }
  EXPECT_EQ(offered, QColor(0x00, 0xb0, 0x50));
  // Qt's red is opaque, yet the top byte is stored as 0; the 0x12 that stood there is gone too.
  EXPECT_EQ(stored, 0x00ff0000u);
  EXPECT_EQ(button->palette().color(QPalette::Button), QColor(Qt::red));

  tvtest::OnEachWindow<QColorDialog> cancel([](QColorDialog* d) {
    d->setCurrentColor(Qt::blue);
    d->reject();
  });
  // A cancelled choice returns false and leaves both the word and the button as the first pick
  // left them, although blue was selected in the dialog.
  EXPECT_FALSE(pick_button_color(button, style.get(), &stored));
  EXPECT_EQ(stored, 0x00ff0000u);
  EXPECT_EQ(button->palette().color(QPalette::Button), QColor(Qt::red));
}

TEST(IsolineValues, ListsAreParsedAsDoublesAndBadItemsMakeTheListInvalid) {
  // An item counts by its leading number, so "5 apples" is 5. An empty item, one without a number
  // or one that is not finite spoils the whole list, including its good items.
  const struct {
    const char* text;
    bool ok;
    std::vector<double> levels;
  } cases[] = {
      {"0.1", true, {0.1}},
      {"5,10,15", true, {5, 10, 15}},
      {" -2.5, 0 ,2.5", true, {-2.5, 0, 2.5}},
      {"5 apples,10", true, {5, 10}},
      {"1e-4,2e-4", true, {1e-4, 2e-4}},
      {"", false, {}},
      {"5,,10", false, {}},
      {"5,10,", false, {}},
      {",5", false, {}},
      {"apples", false, {}},
      {"5,inf", false, {}},
      {"nan", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The vector starts with a value no case contains. A good list must replace it, not append to
    // it, and a bad list must leave it alone.
    std::vector<double> levels{42};
    EXPECT_EQ(parse_isoline_values(c.text, levels), c.ok);
    EXPECT_EQ(levels, c.ok ? c.levels : std::vector<double>{42});
  }
}

TEST(AnalysisChecks, GridsAndLevelsThatWouldHangOrExhaustTheAnalysisAreRefused) {
  // Comparisons with NaN are false, so a plain test for an interval of zero or less would let it
  // through.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The limit is tried from both sides: 400 / 0.1 + 1 = 4001 points a side are accepted, and a
  // slightly wider area at the same interval is refused. An interval of 1e-6 over 160 degrees
  // would mean 160 million steps.
  const struct {
    const char* name;
    obj_analysis_param oa;
    bool refused;
  } grids[] = {
      {"the surface default", {0, 160, 0, 80, 1.0, 3, 1, true}, false},
      {"a 4001 x 4001 grid", {0, 400, 0, 400, 0.1, 3, 0, false}, false},
      {"zero interval", {70, 140, 15, 55, 0, 5, 0, false}, true},
      {"negative interval", {70, 140, 15, 55, -0.5, 5, 0, false}, true},
      {"interval not a number", {70, 140, 15, 55, nan, 5, 0, false}, true},
      {"longitudes reversed", {140, 70, 15, 55, 0.5, 5, 0, false}, true},
      {"latitudes equal", {70, 140, 55, 55, 0.5, 5, 0, false}, true},
      {"4002 x 4001 points", {0, 400.2, 0, 400, 0.1, 3, 0, false}, true},
      {"a tiny interval", {0, 160, 0, 80, 1e-6, 3, 0, false}, true},
  };
  for (const auto& c : grids) {
    SCOPED_TRACE(c.name);
    // An empty string means no problem, so the test depends on whether there is a message and not
    // on its wording.
    EXPECT_EQ(!analysis_grid_problem(c.oa).isEmpty(), c.refused);
  }

  auto triplet = [](double start, double interval, double end) {
    isoline_analysis_param ia{};
    ia.use_triplet = true;
    ia.value_start = start, ia.value_interval = interval, ia.value_end = end;
    return ia;
  };
  // Both ends count as levels: 0 to 999 by 1 is 1000 levels and accepted, 0 to 1000 is 1001 and
  // refused. The sign of the interval must lead from start to end, but equal ends are allowed,
  // since they ask for levels taken from the data.
  const struct {
    const char* name;
    isoline_analysis_param ia;
    bool refused;
  } levels[] = {
      {"rising", triplet(5000, 40, 6000), false},
      {"falling", triplet(6000, -40, 5000), false},
      {"one level to be filled from the data", triplet(0, 5, 0), false},
      {"1000 levels", triplet(0, 1, 999), false},
      {"zero interval", triplet(0, 0, 100), true},
      {"wrong sign", triplet(0, -5, 100), true},
      {"wrong sign falling", triplet(100, 5, 0), true},
      {"1001 levels", triplet(0, 1, 1000), true},
      {"a tiny interval", triplet(0, 1e-9, 1), true},
      {"bound not a number", triplet(nan, 1, 10), true},
  };
  for (const auto& c : levels) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(!isoline_levels_problem(c.ia).isEmpty(), c.refused);
  }
  // With the triplet switched off its zero interval must not matter.
  isoline_analysis_param list = triplet(0, 0, 0);
  list.use_triplet = false;
  EXPECT_TRUE(isoline_levels_problem(list).isEmpty());
}

}  // namespace
