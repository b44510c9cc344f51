// The options panel: what it shows of a diagram, which element each list,
// check mark and box writes, the curve families of its second page, typed
// bounds, colour picking, and fills that write nothing back.
#include "sounding/tlogp_options_widget.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <string>

#include "tests/sounding/sounding_test_env.h"

namespace {

// Each test reads its own diagram and builds its own panel over it, then reaches the controls by
// object name or caption. The panel is a local of the test and is given a bare pointer, so it is
// gone before the fixture frees the diagram.
class OptionsPanel : public tvtest::SoundingPanelTest {
 protected:
  void SetUp() override {
    tvtest::SoundingPanelTest::SetUp();
    d = tvtest::fixture_diagram("diamond5/oun_2011052212.txt");
  }
  template <class W>
  W* find(TlogpOptionsWidget& p, const char* name) {
    // An ASSERT can only return from a function without a result, so a missing control is recorded
    // with EXPECT, under its name, and the caller gets null.
    W* w = p.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QString text(TlogpOptionsWidget& p, const char* name) { return find<QLineEdit>(p, name)->text(); }
  QString chosen(TlogpOptionsWidget& p, const char* name) { return find<QComboBox>(p, name)->currentText(); }
  static QTreeWidgetItem* tree_item(TlogpOptionsWidget& p, int i) {
    return p.findChild<QTreeWidget*>("treeWidget")->topLevelItem(i);
  }
  // The boxes of page 1 by their text.
  static QCheckBox* box(TlogpOptionsWidget& p, const char* label) {
    // The search goes through all depths of the page, so a box nested in a group is found as well
    // as a free-standing one. The caption must match in full.
    for (QCheckBox* b : p.widget(1)->findChildren<QCheckBox*>())
      if (b->text() == label) return b;
    ADD_FAILURE() << label;
    return nullptr;
  }
  static QGroupBox* group(TlogpOptionsWidget& p, const char* title) {
    for (QGroupBox* g : p.widget(1)->findChildren<QGroupBox*>())
      if (g->title() == title) return g;
    ADD_FAILURE() << title;
    return nullptr;
  }
  std::unique_ptr<mGraphicTlogp> d;
};

// Only the constructor has run when the values are read, so this pins the first fill. The tests
// below start from these values and choose their changes against them.
TEST_F(OptionsPanel, ShowsADefaultDiagram) {
  TlogpOptionsWidget p(d.get(), nullptr, nullptr);
  EXPECT_EQ(p.count(), 2);
  EXPECT_EQ(p.currentIndex(), 0);
  EXPECT_EQ(text(p, "lineEdit_coordXMin"), "-80");
  EXPECT_EQ(text(p, "lineEdit_coordXMax"), "40");
  EXPECT_EQ(text(p, "lineEdit_coordYMin"), "200");
  EXPECT_EQ(text(p, "lineEdit_coordYMax"), "1060");
  EXPECT_EQ(text(p, "lineEdit_dryadiabatIncrement"), "20");
  EXPECT_EQ(text(p, "lineEdit_wetadiabatIncrement"), "20");
  for (const char* name :
       {"checkBox_coordSkewAbscissa", "checkBox_coordFoldOrdinate", "checkBox_coordShowGrid"})
    EXPECT_FALSE(find<QCheckBox>(p, name)->isChecked()) << name;
  const struct {
    const char* width;
    const char* style;
    const char* w;
    const char* s;
  } lists[] = {
      {"comboBox_dryadiabatLineWidth", "comboBox_dryadiabatLineStyle", "1", "Solid"},
      {"comboBox_wetadiabatLineWidth", "comboBox_wetadiabatLineStyle", "2", "Dashed"},
      {"comboBox_isoSpechumidLineWidth", "comboBox_isoSpechumidLineStyle", "1", "Dashed"},
      {"comboBox_statusLineWidth", "comboBox_statusLineStyle", "2", "Solid"},
      {"comboBox_stratumLineWidth", "comboBox_stratumLineStyle", "2", "Solid"},
  };
  for (const auto& l : lists) {
    EXPECT_EQ(chosen(p, l.width), l.w) << l.width;
    EXPECT_EQ(chosen(p, l.style), l.s) << l.style;
    // The default widths and styles are all among the stock entries, so these counts are the stock
    // lists. FillingWritesNothingBack shows a width that lies outside them.
    EXPECT_EQ(find<QComboBox>(p, l.width)->count(), 4);
    EXPECT_EQ(find<QComboBox>(p, l.style)->count(), 2);
  }
  const char* items[8] = {"Coordinate", "Dry Adiabat", "Wet Adiabat", "Specific Humidity",
                          "Status",     "Stratum",     "Wind",        "Special Height"};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(tree_item(p, i)->text(0), items[i]);
    // The grid and the wind start hidden. Item 0 has to agree with the unchecked
    // checkBox_coordShowGrid above, since both stand for TLOGP_GRID.
    EXPECT_EQ(tree_item(p, i)->checkState(0), (i == 0 || i == 6) ? Qt::Unchecked : Qt::Checked) << items[i];
  }
  auto* stack = find<QStackedWidget>(p, "propertyStack");
  EXPECT_EQ(stack->currentWidget()->objectName(), "propertyCoordinate");
  EXPECT_EQ(stack->count(), 8);
  for (QCheckBox* b : p.widget(1)->findChildren<QCheckBox*>())
    EXPECT_FALSE(b->isChecked()) << b->text().toStdString();
  // Qt disables the children of a checkable group box while it is unchecked, so the boxes inside
  // must be disabled here and not just unchecked.
  for (QGroupBox* g : p.widget(1)->findChildren<QGroupBox*>()) {
    EXPECT_FALSE(g->isChecked());
    for (QCheckBox* b : g->findChildren<QCheckBox*>())
      EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
  }
  EXPECT_EQ(find<QPushButton>(p, "pushButton_coordForeColor")->palette().color(QPalette::Button),
            QColor(0x40, 0x40, 0x40));

  // The tree shows an element's page when it becomes current.
  p.findChild<QTreeWidget*>("treeWidget")->setCurrentItem(tree_item(p, 4));
  EXPECT_EQ(stack->currentWidget()->objectName(), "propertyStatus");
}

TEST_F(OptionsPanel, ListsAndMarksWriteTheirElements) {
  TlogpOptionsWidget p(d.get(), nullptr, nullptr);
  const struct {
    const char* list;
    int index;
    int element;
    bool width;  // else the style
    int value;
  } picks[] = {
      {"comboBox_statusLineWidth", 2, TLOGP_STATUS, true, 3},
      {"comboBox_stratumLineStyle", 1, TLOGP_STRAT_TD, false, 2},
      {"comboBox_dryadiabatLineStyle", 1, TLOGP_DRY_ADIABAT, false, 2},
      {"comboBox_wetadiabatLineWidth", 3, TLOGP_WET_ADIABAT, true, 4},
      {"comboBox_isoSpechumidLineStyle", 0, TLOGP_ISO_HUMIDITY, false, 1},
  };
  for (const auto& c : picks) {
    SCOPED_TRACE(c.list);
    // A copy, not a reference: the property that was not picked is compared with its value from
    // before the pick.
    const tlogpGraphicsElementProperties before = d->param[c.element];
    // A combo box signals only when its index changes, so each row picks an entry other than the
    // default. Entries count from 0 and the stored values from 1: index 2 of the status widths
    // stores 3, index 1 of a style list stores 2.
    find<QComboBox>(p, c.list)->setCurrentIndex(c.index);
    EXPECT_EQ(c.width ? d->param[c.element].line_width : d->param[c.element].line_style, c.value);
    EXPECT_EQ(c.width ? d->param[c.element].line_style : d->param[c.element].line_width,
              c.width ? before.line_style : before.line_width);
  }
  // Checked after the loop, because the stratum style pick above has set TLOGP_STRAT_TD to 2 while
  // the temperature curve must still hold 1. The tree mark below, in contrast, switches both
  // curves.
  EXPECT_EQ(d->param[TLOGP_STRAT_T].line_style, 1) << "the stratum page edits the dew-point curve only";

  QTreeWidget* tree = p.findChild<QTreeWidget*>("treeWidget");
  // A real click toggles the mark and then emits itemClicked. Setting the state from code emits no
  // click, so the signal is sent by hand after it, in that order.
  tree_item(p, 5)->setCheckState(0, Qt::Unchecked);
  emit tree->itemClicked(tree_item(p, 5), 0);
  EXPECT_FALSE(d->param[TLOGP_STRAT_T].show);
  EXPECT_FALSE(d->param[TLOGP_STRAT_TD].show);
  tree_item(p, 6)->setCheckState(0, Qt::Checked);
  emit tree->itemClicked(tree_item(p, 6), 0);
  EXPECT_TRUE(d->param[TLOGP_WIND].show);

  find<QCheckBox>(p, "checkBox_coordSkewAbscissa")->setChecked(true);
  EXPECT_TRUE(d->skewAbscissa);
  // The plain abscissa runs from -80 to 40, which is 120 degrees; the skewed one starts at -20, so
  // the same width is shared by 40 + 20 = 60.
  EXPECT_FLOAT_EQ(d->gridspace_x, d->width / 60.0f) << "rescaled for the skewed range";
  find<QCheckBox>(p, "checkBox_coordFoldOrdinate")->setChecked(true);
  EXPECT_TRUE(d->foldOrdinate);
  find<QCheckBox>(p, "checkBox_coordShowGrid")->setChecked(true);
  EXPECT_TRUE(d->param[TLOGP_GRID].show);
  // "Show Grid" and the "Coordinate" mark are one choice: each shows what
  // the other set, so a click on the item's text keeps the grid.
  EXPECT_EQ(tree_item(p, 0)->checkState(0), Qt::Checked);
  emit tree->itemClicked(tree_item(p, 0), 0);
  EXPECT_TRUE(d->param[TLOGP_GRID].show);
  tree_item(p, 0)->setCheckState(0, Qt::Unchecked);
  emit tree->itemClicked(tree_item(p, 0), 0);
  EXPECT_FALSE(d->param[TLOGP_GRID].show);
  EXPECT_FALSE(find<QCheckBox>(p, "checkBox_coordShowGrid")->isChecked());
}

// A check mark of the tree toggled with the space bar, as a click toggles
// it, shows and hides its elements.
TEST_F(OptionsPanel, MarksToggledFromTheKeyboardWriteTheirElements) {
  TlogpOptionsWidget p(d.get(), nullptr, nullptr);
  QTreeWidget* tree = p.findChild<QTreeWidget*>("treeWidget");
  const struct {
    int item;
    int element, also;  // also: a second element, or -1
  } marks[] = {{6, TLOGP_WIND, -1}, {5, TLOGP_STRAT_T, TLOGP_STRAT_TD}, {0, TLOGP_GRID, -1}};
  for (const auto& m : marks) {
    SCOPED_TRACE(m.item);
    tree->setCurrentItem(tree_item(p, m.item));
    // Two presses take each mark away from its starting state and back, so both showing and hiding
    // are tested whichever way the element starts.
    for (int press = 0; press < 2; ++press) {
      const bool before = d->param[m.element].show;
      QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
      // sendEvent returns after the tree has handled the key, so the mark and the diagram can be
      // read at once. The key acts on the current item, which is why that is set first.
      QApplication::sendEvent(tree, &space);
      const bool marked = tree_item(p, m.item)->checkState(0) == Qt::Checked;
      ASSERT_NE(marked, before) << "the space bar toggles the mark";
      EXPECT_EQ(d->param[m.element].show, marked);
      if (m.also >= 0) EXPECT_EQ(d->param[m.also].show, marked);
    }
  }
  // The last row of the loop left the grid hidden again after its two presses, so this third one
  // shows it.
  tree->setCurrentItem(tree_item(p, 0));
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QApplication::sendEvent(tree, &space);
  EXPECT_TRUE(d->param[TLOGP_GRID].show);
  EXPECT_TRUE(find<QCheckBox>(p, "checkBox_coordShowGrid")->isChecked()) << "the grid's box shows it too";
}

TEST_F(OptionsPanel, CurveFamiliesShowOneAtATime) {
  TlogpOptionsWidget p(d.get(), nullptr, nullptr);
  d->setShowFlag(0);  // the physics-analysis tab
  group(p, "Amoisture")->setChecked(true);
  // Checking a group turns on its whole family, here the four bits 0x10 to 0x80, and sets the
  // abscissa to that family's range, 0 to 30.
  EXPECT_EQ(d->show_flag, 0xf0);
  EXPECT_FLOAT_EQ(d->t_min, 0);
  EXPECT_FLOAT_EQ(d->t_max, 30);
  EXPECT_TRUE(box(p, "Vapor pressure")->isChecked());
  EXPECT_TRUE(d->param[TLOGP_E].show);

  box(p, "Vapor pressure")->setChecked(false);
  // One box clears one bit: 0xf0 without 0x40 is 0xb0. The group stays checked as long as other
  // bits of its family are set.
  EXPECT_EQ(d->show_flag, 0xb0);
  EXPECT_TRUE(group(p, "Amoisture")->isChecked());

  box(p, "Relative Humidity")->setChecked(true);
  // A curve of another family replaces the flag instead of adding to it: 0xb0 becomes 0x10000, not
  // 0x100b0. The old group and its boxes must follow and come off.
  EXPECT_EQ(d->show_flag, 0x10000);
  EXPECT_FLOAT_EQ(d->t_max, 100);
  EXPECT_FALSE(group(p, "Amoisture")->isChecked());
  EXPECT_FALSE(box(p, "Specific humidity")->isChecked());

  group(p, "Energy")->setChecked(true);
  EXPECT_EQ(d->show_flag, 0x7000);
  EXPECT_FALSE(box(p, "Relative Humidity")->isChecked());
  box(p, "Wetbulb temperature")->setChecked(true);
  EXPECT_EQ(d->show_flag, 0x40000);
  EXPECT_FLOAT_EQ(d->t_min, -20);
  EXPECT_FALSE(group(p, "Energy")->isChecked());
  box(p, "Wetbulb temperature")->setChecked(false);
  // Unchecking the only curve shown leaves no bits, and no other family comes back in its place.
  EXPECT_EQ(d->show_flag, 0);
}

TEST_F(OptionsPanel, TypedBoundsReachTheDiagramWhenItTakesThem) {
  TlogpOptionsWidget p(d.get(), nullptr, nullptr);
  QLineEdit* top = find<QLineEdit>(p, "lineEdit_coordYMin");
  // Without this the keys would be added to the 200 already shown. It also comes before the
  // capture, so nothing it might print is counted.
  top->clear();
  std::string said;
  {
    tvtest::StderrCapture err;
    for (char c : std::string("300")) {  // typed key by key
      // The line edit inserts the event's text, not its key code, so both are supplied. The digit
      // keys are consecutive, so '3' gives Qt::Key_3.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (c - '0'), Qt::NoModifier, QString(QChar(c)));
      QApplication::sendEvent(top, &press);
    }
    // The text has to be copied out before the capture ends with this block.
    said = err.text();
  }
  EXPECT_FLOAT_EQ(d->p_min_lower, 300);
  // 3, 30 and 300 in turn, each with the setter's line.
  size_t lines = 0;
  for (size_t at = said.find("p_min_upper = "); at != std::string::npos;
       at = said.find("p_min_upper = ", at + 1))
    ++lines;
  EXPECT_EQ(lines, 3u) << said;

  const struct {
    const char* field;
    const char* typed;
  } refused[] = {{"lineEdit_coordYMin", "0"},
                 {"lineEdit_coordYMin", "abc"},
                 {"lineEdit_coordYMax", "2000"},
                 {"lineEdit_coordXMax", "-90"},
                 {"lineEdit_coordXMin", "nan"}};
  for (const auto& r : refused) {
    SCOPED_TRACE(std::string(r.field) + " " + r.typed);
    // All four bounds are kept, since a refused one must leave the other three alone as well. By
    // now the lower pressure bound is 300, from the keys typed above.
    const float before[4] = {d->t_min, d->t_max, d->p_min_lower, d->p_max_lower};
    QLineEdit* field = find<QLineEdit>(p, r.field);
    tvtest::StderrCapture err;
    field->setText(r.typed);
    // setText emits textChanged but not textEdited, which Qt keeps for the user's own typing, so
    // the edit is announced by hand.
    emit field->textEdited(r.typed);
    EXPECT_NE(err.text().find("refused"), std::string::npos);
    EXPECT_FLOAT_EQ(d->t_min, before[0]);
    EXPECT_FLOAT_EQ(d->t_max, before[1]);
    EXPECT_FLOAT_EQ(d->p_min_lower, before[2]);
    EXPECT_FLOAT_EQ(d->p_max_lower, before[3]);
  }
}

// A bound the diagram refuses is shown as refused: the field is marked with
// the reason while it is typed and takes the diagram's value again when it
// is left, the reason staying in view until the diagram takes a change; a
// refused skew leaves its box as the diagram is. -30 degC is a maximum the
// plain diagram takes (from -80 degC), and the skewed one (from -20) not.
TEST_F(OptionsPanel, RefusedChangesAreShownAsRefused) {
  TlogpOptionsWidget p(d.get(), nullptr, nullptr);
  QLineEdit* xmax = find<QLineEdit>(p, "lineEdit_coordXMax");
  QLineEdit* ymax = find<QLineEdit>(p, "lineEdit_coordYMax");
  QCheckBox* skew = find<QCheckBox>(p, "checkBox_coordSkewAbscissa");
  QLabel* why = find<QLabel>(p, "label_coordRefused");
  // Stands in for typing the whole text at once: setText alone does not emit textEdited.
  auto type = [](QLineEdit* field, const char* text) {
    field->setText(text);
    emit field->textEdited(text);
  };
  const QColor plain = xmax->palette().color(QPalette::Base);
  // Keeps the diagram's messages out of the test log until the test ends; its text is not read.
  tvtest::StderrCapture quiet;

  // Accepted because -30 lies above the plain minimum of -80. It also prepares the refused skew
  // further down, where the minimum would be -20 and so above this maximum.
  type(xmax, "-30");
  EXPECT_FLOAT_EQ(d->t_max, -30);
  EXPECT_TRUE(p.refusal().isEmpty());
  EXPECT_TRUE(why->isHidden());

  type(ymax, "2000");
  EXPECT_FLOAT_EQ(d->p_max_lower, 1060);
  EXPECT_TRUE(p.refusal().contains("2000")) << p.refusal().toStdString();
  EXPECT_TRUE(p.refusal().contains("1100 hPa")) << p.refusal().toStdString();
  EXPECT_FALSE(why->isHidden());
  EXPECT_EQ(ymax->toolTip(), p.refusal());
  EXPECT_NE(ymax->palette().color(QPalette::Base), plain) << "the field is marked";
  // Emitted by hand in place of the field losing the focus or Enter being pressed.
  emit ymax->editingFinished();
  EXPECT_EQ(ymax->text(), "1060") << "left, the field shows what the diagram kept";
  EXPECT_EQ(ymax->palette().color(QPalette::Base), plain);
  EXPECT_TRUE(ymax->toolTip().isEmpty());
  EXPECT_FALSE(p.refusal().isEmpty()) << "the reason stays in view";

  skew->setChecked(true);
  EXPECT_FALSE(d->skewAbscissa);
  EXPECT_FALSE(skew->isChecked()) << "the box shows the diagram's abscissa";
  EXPECT_TRUE(p.refusal().contains("-20")) << p.refusal().toStdString();

  type(xmax, "10");
  EXPECT_FLOAT_EQ(d->t_max, 10);
  EXPECT_TRUE(p.refusal().isEmpty());
  EXPECT_TRUE(why->isHidden());
  // A check box signals only on a change, so this second attempt reaches the diagram only because
  // the refusal put the box back to unchecked. The maximum is now 10, above -20.
  skew->setChecked(true);
  EXPECT_TRUE(d->skewAbscissa);
}

TEST_F(OptionsPanel, FillingWritesNothingBack) {
  // Values outside the lists make a write-back visible: style 3 is shown as "Dashed", so storing
  // the shown entry again would turn it into 2.
  d->param[TLOGP_STATUS].line_width = 7;  // widths and styles the lists do not hold
  d->param[TLOGP_DRY_ADIABAT].line_style = 3;
  d->param[TLOGP_WIND].show = true;
  d->skewAbscissa = true;
  d->p_min_lower = 250;  // not through the setter: no rescale, no line
  std::string said;
  {
    tvtest::StderrCapture err;
    TlogpOptionsWidget p(d.get(), nullptr, nullptr);
    // Read straight after construction, so the final check covers the first fill alone and not the
    // picks made later in this block.
    said = err.text();
    EXPECT_EQ(chosen(p, "comboBox_statusLineWidth"), "7");
    EXPECT_EQ(chosen(p, "comboBox_dryadiabatLineStyle"), "Dashed");
    EXPECT_EQ(text(p, "lineEdit_coordYMin"), "250");
    EXPECT_TRUE(find<QCheckBox>(p, "checkBox_coordSkewAbscissa")->isChecked());
    EXPECT_EQ(tree_item(p, 6)->checkState(0), Qt::Checked) << "the wind is shown";
    EXPECT_EQ(d->param[TLOGP_STATUS].line_width, 7);
    EXPECT_EQ(d->param[TLOGP_DRY_ADIABAT].line_style, 3);
    EXPECT_TRUE(d->skewAbscissa);

    // Another diagram fills the panel the same way; a pick then writes.
    auto other = tvtest::fixture_diagram("diamond5/two_stations.txt");
    // This diagram is declared after the panel and so destroyed before it. The panel is given a
    // null diagram further down, before that happens.
    other->param[TLOGP_STATUS].line_width = 1;
    other->setShowFlag(0x300);
    p.setTlogpGraphics(other.get());
    EXPECT_EQ(chosen(p, "comboBox_statusLineWidth"), "1");
    // The 7 shown for the first diagram must not linger: the list is back to its four stock
    // entries.
    EXPECT_EQ(find<QComboBox>(p, "comboBox_statusLineWidth")->count(), 4);
    EXPECT_TRUE(group(p, "Potential temperature")->isChecked());
    EXPECT_TRUE(box(p, "Pseudo-equivalent potential temperature")->isChecked());
    EXPECT_FALSE(box(p, "Saturate pseudo-equivalent potential temperature")->isChecked());
    // The fill checks a group whose family is only partly shown. Taken for a user's click, that
    // would switch on the whole family, the unchecked box included.
    EXPECT_EQ(other->show_flag, 0x300);
    find<QComboBox>(p, "comboBox_statusLineWidth")->setCurrentIndex(1);
    EXPECT_EQ(other->param[TLOGP_STATUS].line_width, 2);
    EXPECT_EQ(d->param[TLOGP_STATUS].line_width, 7);

    // Without a diagram the controls write nothing.
    p.setTlogpGraphics(nullptr);
    find<QComboBox>(p, "comboBox_statusLineWidth")->setCurrentIndex(3);
    find<QCheckBox>(p, "checkBox_coordShowGrid")->setChecked(true);
    box(p, "Relative Humidity")->setChecked(true);
    EXPECT_EQ(other->param[TLOGP_STATUS].line_width, 2);
    EXPECT_EQ(other->show_flag, 0x300);
  }
  EXPECT_EQ(said.find("p_min_upper"), std::string::npos) << "no setter ran while filling: " << said;
}

TEST_F(OptionsPanel, PickedColourIsStoredWithoutAlphaAndACancelKeepsIt) {
  TlogpOptionsWidget p(d.get(), nullptr, nullptr);
  // The button can be told apart only by its empty object name, and the assertion below stops the
  // test if there is none.
  QPushButton* special = nullptr;
  for (QPushButton* b : p.findChildren<QPushButton*>())
    if (b->objectName().isEmpty()) special = b;  // the special-height page's button has no name
  ASSERT_NE(special, nullptr);
  const struct {
    QPushButton* button;
    unsigned int* colour;
  } buttons[] = {{find<QPushButton>(p, "pushButton_statusLineColor"), &d->param[TLOGP_STATUS].color},
                 {find<QPushButton>(p, "pushButton_coordBkgColor"), &d->colorBackground},
                 {special, &d->param[TLOGP_SPECIAL_HEIGHT].color}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.button->objectName().toStdString());
    // click() does not return while the modal dialog is open, so the answer must be queued first.
    // The timer then fires inside the dialog's own event loop.
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
      dialog->accept();
    });
    b.button->click();
    // Red is the high byte of the three and the alpha byte stays zero; a QRgb of the same opaque
    // colour would be 0xff123456.
    EXPECT_EQ(*b.colour, 0x123456u);
    EXPECT_EQ(b.button->palette().color(QPalette::Button), QColor(0x12, 0x34, 0x56));

    QTimer::singleShot(0, [] {
      if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
        // Another colour is chosen before the cancel, so a panel that stored the dialog's current
        // colour regardless of the result would fail here.
        dialog->setCurrentColor(Qt::red);
        dialog->reject();
      }
    });
    b.button->click();
    EXPECT_EQ(*b.colour, 0x123456u);
  }
}

}  // namespace
