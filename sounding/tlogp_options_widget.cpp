/*
 * Carries the sounding diagram's settings to the panel's widgets and back through a bare pointer
 * to the diagram. updateUi copies from the diagram to the widgets with signals blocked; in the
 * other direction a widget's signal runs a slot, and most slots pass an element or a table index
 * to a shared helper that writes the diagram and schedules a repaint. The tables at the top, the
 * arrays filled in setupUi and the form's tree and pages share their indices, so they must change
 * together. Construction needs the order setupUi, setupConnections, updateUi, because the later
 * two use the arrays and widgets the first one makes.
 */
#include "sounding/tlogp_options_widget.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleFactory>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "render/mgraphic_tlogp.h"
#include "sounding/physics_analysis_widget.h"
#include "sounding/soundings_display_widget.h"
#include "sounding/tlogp_diagram_widget.h"

namespace {

// Also the limit for tree indices in the handlers. updateUi uses topLevelItem(i) for every i below
// it without a null test, so the form's tree must have at least this many top-level items.
constexpr int kTreeItems = 8;
// The element whose show a tree item's check mark sets ("Stratum" also sets
// element 5), in the order of the form's tree.
const int kTreeElements[kTreeItems] = {TLOGP_GRID,         TLOGP_DRY_ADIABAT,   TLOGP_WET_ADIABAT,
                                       TLOGP_ISO_HUMIDITY, TLOGP_STATUS,        TLOGP_STRAT_TD,
                                       TLOGP_WIND,         TLOGP_SPECIAL_HEIGHT};

// The show-flag bits of page 1: the boxes of the three groups, then the
// three single boxes.
const int kGroupBits[3][4] = {
    {0x10, 0x20, 0x40, 0x80}, {0x100, 0x200, 0x400, 0}, {0x1000, 0x2000, 0x4000, 0}};
// Indexed like singles. No bit here overlaps one in kGroupBits, so a family can be cleared from
// the flag without touching another.
const int kSingleBits[3] = {0x10000, 0x20000, 0x40000};

// The leading number of a field's text, as C's strtod reads it; 0 when it
// starts with none.
float leading_number(const QString& text) {
  // The local array owns the bytes that strtod reads, so it has to live until the call is done.
  // "850 hPa" gives 850, while "-" and an empty field give 0.
  const QByteArray ascii = text.toLatin1();
  return static_cast<float>(std::strtod(ascii.constData(), nullptr));
}

}  // namespace

TlogpOptionsWidget::TlogpOptionsWidget(mGraphicTlogp* d, SoundingsDisplayWidget* disp, QWidget* parent)
    : QStackedWidget(parent), tlogp(d), display(disp) {
  // Made before updateUi runs, because the colour buttons receive it there. The factory returns
  // null for a style it does not know, which fill_color_button tests for.
  buttonStyle = QStyleFactory::create("Windows");
  setupUi();
  setupConnections();
  updateUi();
}

TlogpOptionsWidget::~TlogpOptionsWidget() {
  // Widgets hold their style through a guarded pointer, so the buttons
  // that outlive this body fall back to the application's style.
  delete buttonStyle;
}

// With a null diagram updateUi returns at once, so the widgets go on showing the last diagram's
// values; the handlers' own null tests keep them from writing.
void TlogpOptionsWidget::setTlogpGraphics(mGraphicTlogp* d) {
  tlogp = d;
  updateUi();
}

// Hides the generated function of the same name and adds what the form cannot hold: the warning
// colour and the index arrays that the page 1 helpers work on.
void TlogpOptionsWidget::setupUi() {
  // The qualified name is needed to reach the generated function that creates the widgets; nothing
  // below may run before it.
  Ui::tlogpOptionsWidget::setupUi(this);
  // The eighth page and its widgets go by no name.
  for (QObject* o : std::initializer_list<QObject*>{propertySpecialHeight, label_specialHeightOptions,
                                                    label_specialHeightColor, pushButton_specialHeightColor})
    o->setObjectName(QString());
  // No connection exists yet, so this selection does not run onTreeWidgetCurrentItemChanged, and
  // the property stack stays on the page the form gave it.
  treeWidget->setCurrentItem(treeWidget->topLevelItem(0));
  // Why a bound or the skew was refused reads in the colour of a warning.
  QPalette warning = label_coordRefused->palette();
  warning.setColor(QPalette::WindowText, QColor(0xc0, 0, 0));
  label_coordRefused->setPalette(warning);

  // The order must be that of the rows of kGroupBits, since group_toggled uses one index for both.
  groups[0] = groupBox_moisture;
  groups[1] = groupBox_theta;
  groups[2] = groupBox_energy;
  // The columns match kGroupBits, with null where that table has 0. Nulls must come last in a row,
  // because group_toggled stops at the first one.
  QCheckBox* const boxes[3][4] = {{checkBox_Q, checkBox_Qs, checkBox_E, checkBox_Es},
                                  {checkBox_Theta, checkBox_ThetaSe, checkBox_ThetaSes, nullptr},
                                  {checkBox_Td, checkBox_Tsigma, checkBox_Tsigmas, nullptr}};
  for (int g = 0; g < 3; ++g)
    for (int k = 0; k < 4; ++k) groupBoxes[g][k] = boxes[g][k];
  // Same order as kSingleBits; single_toggled looks up box and bit by one index.
  singles[0] = checkBox_RH;
  singles[1] = checkBox_F;
  singles[2] = checkBox_Tw;
}

// The argument is ignored, because the form is this widget itself.
void TlogpOptionsWidget::retranslateUi(QWidget*) {
  Ui::tlogpOptionsWidget::retranslateUi(this);
}

// To be run once per panel: a second run would connect every signal again, and each handler would
// then run twice for one change.
void TlogpOptionsWidget::setupConnections() {
  connect(treeWidget, &QTreeWidget::currentItemChanged, this,
          &TlogpOptionsWidget::onTreeWidgetCurrentItemChanged);
  // Qt sends itemClicked for a click on the item's text as well as on its mark, so the handler may
  // be writing a state that has not changed.
  connect(treeWidget, &QTreeWidget::itemClicked, this, &TlogpOptionsWidget::onTreeWidgetItemClicked);
  // A mark toggled without a click (the space bar) is written as a click
  // writes it; a click on the mark is written here first and then, the
  // same, by the click.
  connect(treeWidget, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    // itemChanged also reports changes that are no toggle, such as a new text. Those are dropped
    // by the index and column tests here and by the comparison with the diagram below.
    const int index = item ? treeWidget->indexOfTopLevelItem(item) : -1;
    if (!tlogp || column != 0 || index < 0 || index >= kTreeItems) return;
    // "Stratum" stands for two elements; its mark is compared with the same one that updateUi
    // fills it from.
    const int element = index == 5 ? TLOGP_STRAT_T : kTreeElements[index];
    if ((item->checkState(0) == Qt::Checked) != tlogp->param[element].show) onTreeWidgetItemClicked(item, 0);
  });

  using W = TlogpOptionsWidget;
  connect(pushButton_coordBkgColor, &QPushButton::clicked, this, &W::on_pushButton_coordBkgColor_clicked);
  connect(pushButton_coordForeColor, &QPushButton::clicked, this, &W::on_pushButton_coordForeColor_clicked);
  // textEdited is sent for the user's typing but not for setText, so each keystroke is offered to
  // the diagram while texts written by the panel are not.
  connect(lineEdit_coordXMin, &QLineEdit::textEdited, this, &W::on_lineEdit_coordXMin_edited_textEdited);
  connect(lineEdit_coordXMax, &QLineEdit::textEdited, this, &W::on_lineEdit_coordXMax_edited_textEdited);
  connect(lineEdit_coordYMin, &QLineEdit::textEdited, this, &W::on_lineEdit_coordYMin_edited_textEdited);
  connect(lineEdit_coordYMax, &QLineEdit::textEdited, this, &W::on_lineEdit_coordYMax_edited_textEdited);
  // editingFinished comes on Return and on loss of focus, which is when a refused text is
  // replaced.
  for (QLineEdit* field : {lineEdit_coordXMin, lineEdit_coordXMax, lineEdit_coordYMin, lineEdit_coordYMax})
    connect(field, &QLineEdit::editingFinished, this, [this, field] { bound_finished(field); });
  connect(checkBox_coordSkewAbscissa, &QCheckBox::toggled, this, &W::on_checkBox_coordSkewAbscissa_toggled);
  connect(checkBox_coordFoldOrdinate, &QCheckBox::toggled, this, &W::on_checkBox_coordFoldOrdinate_toggled);
  connect(checkBox_coordShowGrid, &QCheckBox::toggled, this, &W::on_checkBox_coordShowGrid_toggled);

  // Names the int overload explicitly, because in Qt 5 the signal also exists with a QString
  // argument and its plain address would be ambiguous.
  auto index_changed = qOverload<int>(&QComboBox::currentIndexChanged);
  connect(pushButton_dryadiabatLineColor, &QPushButton::clicked, this,
          &W::on_pushButton_dryadiabatLineColor_clicked);
  connect(comboBox_dryadiabatLineWidth, index_changed, this,
          &W::on_comboBox_dryadiabatLineWidth_currentIndexChanged);
  connect(comboBox_dryadiabatLineStyle, index_changed, this,
          &W::on_comboBox_dryadiabatLineStyle_currentIndexChanged);
  connect(pushButton_wetadiabatLineColor, &QPushButton::clicked, this,
          &W::on_pushButton_wetadiabatLineColor_clicked);
  connect(comboBox_wetadiabatLineWidth, index_changed, this,
          &W::on_comboBox_wetadiabatLineWidth_currentIndexChanged);
  connect(comboBox_wetadiabatLineStyle, index_changed, this,
          &W::on_comboBox_wetadiabatLineStyle_currentIndexChanged);
  connect(pushButton_isoSpechumidLineColor, &QPushButton::clicked, this,
          &W::on_pushButton_isoSpechumidLineColor_clicked);
  connect(comboBox_isoSpechumidLineWidth, index_changed, this,
          &W::on_comboBox_isoSpechumidLineWidth_currentIndexChanged);
  connect(comboBox_isoSpechumidLineStyle, index_changed, this,
          &W::on_comboBox_isoSpechumidLineStyle_currentIndexChanged);
  connect(pushButton_statusLineColor, &QPushButton::clicked, this, &W::on_pushButton_statusLineColor_clicked);
  connect(comboBox_statusLineWidth, index_changed, this, &W::on_comboBox_statusLineWidth_currentIndexChanged);
  connect(comboBox_statusLineStyle, index_changed, this, &W::on_comboBox_statusLineStyle_currentIndexChanged);
  connect(pushButton_stratumLineColor, &QPushButton::clicked, this,
          &W::on_pushButton_stratumLineColor_clicked);
  connect(comboBox_stratumLineWidth, index_changed, this,
          &W::on_comboBox_stratumLineWidth_currentIndexChanged);
  connect(comboBox_stratumLineStyle, index_changed, this,
          &W::on_comboBox_stratumLineStyle_currentIndexChanged);
  connect(pushButton_windColor, &QPushButton::clicked, this, &W::on_pushButton_windColor_clicked);
  connect(pushButton_specialHeightColor, &QPushButton::clicked, this,
          &W::on_pushButton_specialHeightColor_clicked);

  // toggled is sent for changes made by setChecked too, not just for clicks. The handlers below
  // therefore set one another off, which group_toggled and single_toggled are built to stand.
  connect(groups[0], &QGroupBox::toggled, this, &W::onGroupBoxWaterVaporToggled);
  connect(groups[1], &QGroupBox::toggled, this, &W::onGroupBoxThetaToggled);
  connect(groups[2], &QGroupBox::toggled, this, &W::onGroupBoxEnergyToggled);
  connect(groupBoxes[0][0], &QCheckBox::toggled, this, &W::onCheckBoxQToggled);
  connect(groupBoxes[0][1], &QCheckBox::toggled, this, &W::onCheckBoxQsToggled);
  connect(groupBoxes[0][2], &QCheckBox::toggled, this, &W::onCheckBoxEToggled);
  connect(groupBoxes[0][3], &QCheckBox::toggled, this, &W::onCheckBoxEsToggled);
  connect(groupBoxes[1][0], &QCheckBox::toggled, this, &W::onCheckBoxThetaToggled);
  connect(groupBoxes[1][1], &QCheckBox::toggled, this, &W::onCheckBoxThetaSeToggled);
  connect(groupBoxes[1][2], &QCheckBox::toggled, this, &W::onCheckBoxThetaSesToggled);
  connect(groupBoxes[2][0], &QCheckBox::toggled, this, &W::onCheckBoxTdToggled);
  connect(groupBoxes[2][1], &QCheckBox::toggled, this, &W::onCheckBoxTsigmaToggled);
  connect(groupBoxes[2][2], &QCheckBox::toggled, this, &W::onCheckBoxTsigmasToggled);
  connect(singles[0], &QCheckBox::toggled, this, &W::onCheckBoxRHToggled);
  connect(singles[1], &QCheckBox::toggled, this, &W::onCheckBoxFToggled);
  connect(singles[2], &QCheckBox::toggled, this, &W::onCheckBoxTwToggled);
}

void TlogpOptionsWidget::updateUi() {
  // Leaves everything as it was, a shown refusal included.
  if (!tlogp) return;
  // Filling must not reach the handlers: they would write the shown values
  // back, and a width or style the lists cannot show would be lost.
  std::vector<QSignalBlocker> blocked;
  // The blockers are released when the vector goes out of scope at the end of the function, so
  // every fill below is covered. A new control with a connected change signal belongs in this
  // list.
  for (QObject* o : std::initializer_list<QObject*>{treeWidget,
                                                    lineEdit_coordXMin,
                                                    lineEdit_coordXMax,
                                                    lineEdit_coordYMin,
                                                    lineEdit_coordYMax,
                                                    checkBox_coordSkewAbscissa,
                                                    checkBox_coordFoldOrdinate,
                                                    checkBox_coordShowGrid,
                                                    lineEdit_dryadiabatIncrement,
                                                    comboBox_dryadiabatLineWidth,
                                                    comboBox_dryadiabatLineStyle,
                                                    lineEdit_wetadiabatIncrement,
                                                    comboBox_wetadiabatLineWidth,
                                                    comboBox_wetadiabatLineStyle,
                                                    comboBox_isoSpechumidLineWidth,
                                                    comboBox_isoSpechumidLineStyle,
                                                    comboBox_statusLineWidth,
                                                    comboBox_statusLineStyle,
                                                    comboBox_stratumLineWidth,
                                                    comboBox_stratumLineStyle,
                                                    groups[0],
                                                    groups[1],
                                                    groups[2],
                                                    singles[0],
                                                    singles[1],
                                                    singles[2]})
    blocked.emplace_back(o);
  // The arrays have null entries past each group's last box, hence the test.
  for (auto& group : groupBoxes)
    for (QCheckBox* b : group)
      if (b) blocked.emplace_back(b);

  clear_refusal();
  // The last argument installs the button style along with the colour; picks made later pass
  // false, since the style is in place by then.
  fill_color_button(pushButton_coordBkgColor, tlogp->colorBackground, true);
  fill_color_button(pushButton_coordForeColor, tlogp->colorFigure, true);
  set_bound_texts();
  char text[64];
  checkBox_coordSkewAbscissa->setChecked(tlogp->skewAbscissa);
  checkBox_coordFoldOrdinate->setChecked(tlogp->foldOrdinate);
  checkBox_coordShowGrid->setChecked(tlogp->param[TLOGP_GRID].show);

  std::snprintf(text, sizeof text, "%d", 20);
  lineEdit_dryadiabatIncrement->setText(QString::fromLatin1(text));
  lineEdit_wetadiabatIncrement->setText(QString::fromLatin1(text));
  // One row per element that has a colour, a width and a style. Another such element needs a row
  // here, its two lists among the blocked widgets above and its slots in setupConnections.
  const struct {
    int element;
    QPushButton* color;
    QComboBox* width;
    QComboBox* style;
  } lines[] = {
      {TLOGP_DRY_ADIABAT, pushButton_dryadiabatLineColor, comboBox_dryadiabatLineWidth,
       comboBox_dryadiabatLineStyle},
      {TLOGP_WET_ADIABAT, pushButton_wetadiabatLineColor, comboBox_wetadiabatLineWidth,
       comboBox_wetadiabatLineStyle},
      {TLOGP_ISO_HUMIDITY, pushButton_isoSpechumidLineColor, comboBox_isoSpechumidLineWidth,
       comboBox_isoSpechumidLineStyle},
      {TLOGP_STATUS, pushButton_statusLineColor, comboBox_statusLineWidth, comboBox_statusLineStyle},
      {TLOGP_STRAT_TD, pushButton_stratumLineColor, comboBox_stratumLineWidth, comboBox_stratumLineStyle},
  };
  for (const auto& l : lines) {
    fill_color_button(l.color, tlogp->param[l.element].color, true);
    updateComboBox_lineWidth(l.width, tlogp->param[l.element].line_width);
    updateComboBox_lineStyle(l.style, tlogp->param[l.element].line_style);
  }
  fill_color_button(pushButton_windColor, tlogp->param[TLOGP_WIND].color, true);
  fill_color_button(pushButton_specialHeightColor, tlogp->param[TLOGP_SPECIAL_HEIGHT].color, true);

  // The check marks say what the diagram shows ("Stratum" the temperature
  // curve, whose pass draws the dew point too).
  for (int i = 0; i < kTreeItems; ++i) {
    const int element = i == 5 ? TLOGP_STRAT_T : kTreeElements[i];
    treeWidget->topLevelItem(i)->setCheckState(0, tlogp->param[element].show ? Qt::Checked : Qt::Unchecked);
  }
  // The flag is spread over the boxes bit by bit, and a group is ticked when at least one of its
  // bits is set. A flag of 0x30 ticks the first two boxes of group 0 and the group itself, and
  // leaves the other groups and the single boxes clear.
  const int flag = tlogp->show_flag;
  for (int g = 0; g < 3; ++g) {
    bool any = false;
    for (int k = 0; k < 4; ++k) {
      if (!groupBoxes[g][k]) continue;
      groupBoxes[g][k]->setChecked(flag & kGroupBits[g][k]);
      any = any || (flag & kGroupBits[g][k]);
    }
    // Done after the member boxes; a checkable QGroupBox enables its children when ticked and
    // disables them when not.
    groups[g]->setChecked(any);
  }
  for (int s = 0; s < 3; ++s) singles[s]->setChecked(flag & kSingleBits[s]);
}

// Each item carries its width as data, which set_width reads back. A width of 6 gives the items 1,
// 2, 3, 4, 6 and selects index 4. The caller must have blocked the list's signals.
void TlogpOptionsWidget::updateComboBox_lineWidth(QComboBox* list, int width) {
  // Emptying the list and adding the first item both move the current index. Unblocked, the
  // handler would store the first item's width, 1, in the diagram before the real one is selected.
  list->clear();
  for (int w = 1; w <= 4; ++w) list->addItem(QString::number(w), w);
  if (width < 1 || width > 4) list->addItem(QString::number(width), width);
  list->setCurrentIndex(list->findData(width));
}

// Like the width list, to be called with signals blocked. A style of 3 shows as "Dashed" but stays
// 3 in the diagram until the user changes the selection, when the item's 1 or 2 is stored.
void TlogpOptionsWidget::updateComboBox_lineStyle(QComboBox* list, int style) {
  list->clear();
  list->addItem("Solid", 1);
  list->addItem("Dashed", 2);
  list->setCurrentIndex(style == 1 ? 0 : 1);
}

// Starts from the panel's own palette, so a button differs from its surroundings in the Button
// role alone.
void TlogpOptionsWidget::fill_color_button(QPushButton* button, unsigned int colour, bool set_style) {
  QPalette p = palette();
  // The top byte of the stored value is dropped and replaced by full opacity: 0x00C00010 becomes
  // 0xFFC00010. Setting all colour groups keeps the swatch the same when the window is inactive or
  // the button disabled.
  p.setBrush(QPalette::All, QPalette::Button, QBrush(QColor(QRgb(colour & 0xffffffu) | 0xff000000u)));
  button->setPalette(p);
  // QWidget::setStyle does not take ownership, so one style object can serve all the buttons and
  // is deleted by the destructor.
  if (set_style && buttonStyle) button->setStyle(buttonStyle);
}

// The dialog is modal and runs its own event loop, and the target is written after it closes. The
// pointer leads into the diagram, so the diagram must stay alive while the dialog is open.
void TlogpOptionsWidget::on_pushButtonColor_clicked(QPushButton* button, unsigned int* colour) {
  // The starting colour is read from the button, which updateUi and earlier picks keep equal to
  // the stored one.
  const QColor picked = QColorDialog::getColor(button->palette().color(QPalette::Current, QPalette::Button));
  // A cancelled dialog returns an invalid colour.
  if (!picked.isValid()) return;
  // Packs the channels with red highest and the top byte 0: red 192, green 0, blue 16 gives
  // 0x00C00010.
  const unsigned int value =
      (unsigned(picked.red()) << 16) | (unsigned(picked.green()) << 8) | unsigned(picked.blue());
  fill_color_button(button, value, false);
  *colour = value;
}

// The repaint is asked for after a cancel too, which draws the same picture again.
void TlogpOptionsWidget::pick_color(QPushButton* button, unsigned int* colour, bool all_tabs) {
  if (!tlogp) return;
  on_pushButtonColor_clicked(button, colour);
  all_tabs ? repaint_all_tabs() : repaint_diagram_tab();
}

// update() schedules a paint instead of painting at once, and Qt merges requests that arrive
// before the next paint. Handlers that call it several times in one cascade therefore do not paint
// each time.
void TlogpOptionsWidget::repaint_diagram_tab() {
  if (display) display->tlogpWidget()->update();
}

void TlogpOptionsWidget::repaint_physics_tab() {
  if (display) display->physicsWidget()->update();
}

void TlogpOptionsWidget::repaint_all_tabs() {
  if (display) display->update();
}

// Relies on the property pages being in the order of the tree. No item, or one that is not
// top-level, gives -1 and leaves the page as it is.
void TlogpOptionsWidget::onTreeWidgetCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*) {
  const int index = current ? treeWidget->indexOfTopLevelItem(current) : -1;
  if (index >= 0 && index < kTreeItems) propertyStack->setCurrentIndex(index);
}

// Reached from a click and, for a toggle by keyboard, from the itemChanged connection. It copies
// the mark's present state instead of flipping the flag, so running twice for one click does no
// harm.
void TlogpOptionsWidget::onTreeWidgetItemClicked(QTreeWidgetItem* item, int column) {
  const int index = item ? treeWidget->indexOfTopLevelItem(item) : -1;
  if (!tlogp || index < 0 || index >= kTreeItems) return;
  const bool show = item->checkState(column) == Qt::Checked;
  tlogp->param[kTreeElements[index]].show = show;
  // Both elements behind "Stratum" are switched together, since updateUi and the itemChanged
  // connection read the mark from this second one.
  if (index == 5) tlogp->param[TLOGP_STRAT_T].show = show;
  // The grid has a box of its own on the "Coordinate" page.
  if (index == 0) {
    // Without the blocker the box would run its own handler, which writes the flag and the tree
    // mark again and asks for another repaint.
    const QSignalBlocker blocked(checkBox_coordShowGrid);
    checkBox_coordShowGrid->setChecked(show);
  }
  repaint_all_tabs();
}

void TlogpOptionsWidget::on_pushButton_coordBkgColor_clicked() {
  // The null test has to come before the call, because the argument already takes the address of a
  // member of the diagram; the test inside pick_color would be too late for that.
  if (tlogp) pick_color(pushButton_coordBkgColor, &tlogp->colorBackground, true);
}

void TlogpOptionsWidget::on_pushButton_coordForeColor_clicked() {
  if (tlogp) pick_color(pushButton_coordForeColor, &tlogp->colorFigure, true);
}

// Blocks each field itself, since bound_finished calls it outside updateUi. The fields show whole
// numbers while the diagram keeps its fraction: -40.4 reads "-40".
void TlogpOptionsWidget::set_bound_texts() {
  if (!tlogp) return;
  const struct {
    QLineEdit* field;
    float value;
  } bounds[] = {{lineEdit_coordXMin, tlogp->t_min},
                {lineEdit_coordXMax, tlogp->t_max},
                {lineEdit_coordYMin, tlogp->p_min_lower},
                {lineEdit_coordYMax, tlogp->p_max_lower}};
  // Long enough for the largest float, which "%.0f" prints with 39 digits.
  char text[64];
  for (const auto& b : bounds) {
    const QSignalBlocker blocked(b.field);
    std::snprintf(text, sizeof text, "%.0f", double(b.value));
    b.field->setText(QString::fromLatin1(text));
  }
}

// The larger of two needs: the tree with its longest label, and the widest row of the property
// pages.
int TlogpOptionsWidget::readable_width() const {
  const QFontMetrics fm(treeWidget->font());
  int text = 0;
  for (int i = 0; i < treeWidget->topLevelItemCount(); ++i)
    text = std::max(text, fm.horizontalAdvance(treeWidget->topLevelItem(i)->text(0)));
  // The item's check mark and margins, the tree's indentation and frame.
  const int tree = text + style()->pixelMetric(QStyle::PM_IndicatorWidth) + 16 + treeWidget->indentation() +
                   2 * treeWidget->frameWidth();
  // A row of the property pages: a label beside a control of at least 48
  // pixels, in the page's margins.
  int label = 0;
  // The search goes through all pages, hidden ones included, so the width does not depend on the
  // page in view.
  for (const QGridLayout* grid : propertyStack->findChildren<QGridLayout*>())
    for (int r = 0; r < grid->rowCount(); ++r) {
      // A widget that spans both columns is returned for both positions; such a row has no label
      // beside a control and is skipped, as is a left cell that holds a spacer or a nested layout.
      const QLayoutItem* left = grid->itemAtPosition(r, 0);
      const QLayoutItem* right = grid->itemAtPosition(r, 1);
      if (right && right != left && left && left->widget())
        label = std::max(label, left->widget()->sizeHint().width());
    }
  // With a widest label of 100 pixels the pages ask for 100 + 48 + 36 = 184, which is returned
  // unless the tree needs more.
  return std::max(tree, label + 48 + 36);
}

// The label's text is the one place the reason is kept, so whatever clears the label also ends the
// refusal for callers.
QString TlogpOptionsWidget::refusal() const {
  return label_coordRefused->text();
}

// A null field is for a refusal that belongs to no text field, as with the skew box: the reason is
// shown and nothing is marked.
void TlogpOptionsWidget::show_refusal(QLineEdit* field, const QString& why) {
  label_coordRefused->setText(why);
  label_coordRefused->setVisible(!why.isEmpty());
  if (!field) return;
  // Marked until the diagram takes a value from it or it is left.
  QPalette marked = field->palette();
  marked.setColor(QPalette::Base, QColor(0xff, 0xd8, 0xd8));
  field->setPalette(marked);
  field->setToolTip(why);
  // This dynamic property, not the colour, is what clear_refusal and bound_finished test to know
  // that a field is marked.
  field->setProperty("refused", true);
}

// Removes marks and reason but leaves the texts alone, so a field accepted in the middle of typing
// is not rewritten under the cursor.
void TlogpOptionsWidget::clear_refusal() {
  for (QLineEdit* field : {lineEdit_coordXMin, lineEdit_coordXMax, lineEdit_coordYMin, lineEdit_coordYMax}) {
    if (!field->property("refused").toBool()) continue;
    // An empty palette drops the field's own colours and lets it inherit them again.
    field->setPalette(QPalette());
    field->setToolTip(QString());
    field->setProperty("refused", false);
  }
  label_coordRefused->clear();
  label_coordRefused->hide();
}

// Runs for every keystroke, so unfinished numbers are offered too: typing "-40" hands the setter
// 0, then -4, then -40. Each may be taken or refused by itself, and a later one that is taken
// clears the mark of an earlier refusal.
void TlogpOptionsWidget::take_bound(QLineEdit* field, bool (mGraphicTlogp::*setter)(float),
                                    const QString& text) {
  if (!tlogp) return;
  // The setter is a member pointer so that the four fields share this path; true means that the
  // diagram took the value.
  if ((tlogp->*setter)(leading_number(text))) {
    clear_refusal();
    repaint_all_tabs();
    return;
  }
  // The two-argument form of arg replaces both places in one pass, so a "%2" typed by the user is
  // shown as typed and not filled with the reason.
  show_refusal(field, tr("%1 refused: %2.").arg(text, QString::fromStdString(tlogp->refusal())));
}

// A field that is not marked keeps the text the user typed. Return followed by loss of focus sends
// the signal twice; the second time the property is already false and nothing happens.
void TlogpOptionsWidget::bound_finished(QLineEdit* field) {
  if (!field->property("refused").toBool()) return;
  // The field agrees with the diagram again; the reason stays in view.
  const QString why = label_coordRefused->text();
  field->setPalette(QPalette());
  field->setToolTip(QString());
  field->setProperty("refused", false);
  set_bound_texts();
  label_coordRefused->setText(why);
  label_coordRefused->setVisible(!why.isEmpty());
}

void TlogpOptionsWidget::on_lineEdit_coordXMin_edited_textEdited(const QString& text) {
  take_bound(lineEdit_coordXMin, &mGraphicTlogp::setMinTemp, text);
}

void TlogpOptionsWidget::on_lineEdit_coordXMax_edited_textEdited(const QString& text) {
  take_bound(lineEdit_coordXMax, &mGraphicTlogp::setMaxTemp, text);
}

// Pressure falls with height, so the smallest pressure is the upper edge of the diagram and goes
// to the setter for the upper pressure; the largest goes to the one for the lower.
void TlogpOptionsWidget::on_lineEdit_coordYMin_edited_textEdited(const QString& text) {
  take_bound(lineEdit_coordYMin, &mGraphicTlogp::setUpperPressure, text);
}

void TlogpOptionsWidget::on_lineEdit_coordYMax_edited_textEdited(const QString& text) {
  take_bound(lineEdit_coordYMax, &mGraphicTlogp::setLowerPressure, text);
}

void TlogpOptionsWidget::on_checkBox_coordSkewAbscissa_toggled(bool checked) {
  if (!tlogp) return;
  // The toggle rescales; it leaves the flag equal to the box, or, refused,
  // the box equal to the flag.
  tlogp->skewAbscissa = !checked;
  // The call flips the flag from its present value, which is why it was set to the opposite of the
  // box first. Ticking the box sets false, and an accepted toggle turns it to true.
  if (!tlogp->toggleSkewAbscissa()) {
    // Setting the box back would otherwise send toggled, and this handler would try the skew once
    // more.
    const QSignalBlocker blocked(checkBox_coordSkewAbscissa);
    checkBox_coordSkewAbscissa->setChecked(tlogp->skewAbscissa);
    show_refusal(nullptr, tr("Skew Abscissa refused: %1.").arg(QString::fromStdString(tlogp->refusal())));
    return;
  }
  clear_refusal();
  repaint_diagram_tab();
}

// Unlike the skew, this is a plain flag write: nothing is rescaled here, the diagram is not asked,
// and a shown refusal stays in view.
void TlogpOptionsWidget::on_checkBox_coordFoldOrdinate_toggled(bool checked) {
  if (!tlogp) return;
  tlogp->foldOrdinate = checked;
  repaint_diagram_tab();
}

void TlogpOptionsWidget::on_checkBox_coordShowGrid_toggled(bool checked) {
  if (!tlogp) return;
  tlogp->param[TLOGP_GRID].show = checked;
  // The "Coordinate" mark shows the grid too: a later click on its text
  // writes what it shows.
  {
    // Keeps the mark's change from coming back through the itemChanged connection.
    const QSignalBlocker blocked(treeWidget);
    treeWidget->topLevelItem(0)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
  }
  repaint_diagram_tab();
}

// The item's data is stored, not its index: index 0 means width 1. A list without a selection
// reports -1, which must not be stored.
void TlogpOptionsWidget::set_width(int element, QComboBox* list, int index) {
  if (!tlogp || index < 0) return;
  tlogp->param[element].line_width = list->itemData(index).toInt();
  repaint_diagram_tab();
}

// Index 0 stores 1 for solid and index 1 stores 2 for dashed, the data given in
// updateComboBox_lineStyle.
void TlogpOptionsWidget::set_style(int element, QComboBox* list, int index) {
  if (!tlogp || index < 0) return;
  tlogp->param[element].line_style = list->itemData(index).toInt();
  repaint_diagram_tab();
}

// From here on there is one slot per control, each binding its widget to one element. The element
// must be the one that the widget's row in updateUi reads, or the panel would show one setting and
// change another.
void TlogpOptionsWidget::on_pushButton_dryadiabatLineColor_clicked() {
  if (tlogp) pick_color(pushButton_dryadiabatLineColor, &tlogp->param[TLOGP_DRY_ADIABAT].color, false);
}
void TlogpOptionsWidget::on_comboBox_dryadiabatLineWidth_currentIndexChanged(int index) {
  set_width(TLOGP_DRY_ADIABAT, comboBox_dryadiabatLineWidth, index);
}
void TlogpOptionsWidget::on_comboBox_dryadiabatLineStyle_currentIndexChanged(int index) {
  set_style(TLOGP_DRY_ADIABAT, comboBox_dryadiabatLineStyle, index);
}
void TlogpOptionsWidget::on_pushButton_wetadiabatLineColor_clicked() {
  if (tlogp) pick_color(pushButton_wetadiabatLineColor, &tlogp->param[TLOGP_WET_ADIABAT].color, false);
}
void TlogpOptionsWidget::on_comboBox_wetadiabatLineWidth_currentIndexChanged(int index) {
  set_width(TLOGP_WET_ADIABAT, comboBox_wetadiabatLineWidth, index);
}
void TlogpOptionsWidget::on_comboBox_wetadiabatLineStyle_currentIndexChanged(int index) {
  set_style(TLOGP_WET_ADIABAT, comboBox_wetadiabatLineStyle, index);
}
void TlogpOptionsWidget::on_pushButton_isoSpechumidLineColor_clicked() {
  if (tlogp) pick_color(pushButton_isoSpechumidLineColor, &tlogp->param[TLOGP_ISO_HUMIDITY].color, false);
}
void TlogpOptionsWidget::on_comboBox_isoSpechumidLineWidth_currentIndexChanged(int index) {
  set_width(TLOGP_ISO_HUMIDITY, comboBox_isoSpechumidLineWidth, index);
}
void TlogpOptionsWidget::on_comboBox_isoSpechumidLineStyle_currentIndexChanged(int index) {
  set_style(TLOGP_ISO_HUMIDITY, comboBox_isoSpechumidLineStyle, index);
}
void TlogpOptionsWidget::on_pushButton_statusLineColor_clicked() {
  if (tlogp) pick_color(pushButton_statusLineColor, &tlogp->param[TLOGP_STATUS].color, false);
}
void TlogpOptionsWidget::on_comboBox_statusLineWidth_currentIndexChanged(int index) {
  set_width(TLOGP_STATUS, comboBox_statusLineWidth, index);
}
void TlogpOptionsWidget::on_comboBox_statusLineStyle_currentIndexChanged(int index) {
  set_style(TLOGP_STATUS, comboBox_statusLineStyle, index);
}
// Colour, width and style of the "Stratum" page are stored in TLOGP_STRAT_TD, the element updateUi
// fills them from; the show mark is the setting that is written to both elements.
void TlogpOptionsWidget::on_pushButton_stratumLineColor_clicked() {
  if (tlogp) pick_color(pushButton_stratumLineColor, &tlogp->param[TLOGP_STRAT_TD].color, false);
}
void TlogpOptionsWidget::on_comboBox_stratumLineWidth_currentIndexChanged(int index) {
  set_width(TLOGP_STRAT_TD, comboBox_stratumLineWidth, index);
}
void TlogpOptionsWidget::on_comboBox_stratumLineStyle_currentIndexChanged(int index) {
  set_style(TLOGP_STRAT_TD, comboBox_stratumLineStyle, index);
}
// Wind and special heights have a colour but no width or style control in this panel.
void TlogpOptionsWidget::on_pushButton_windColor_clicked() {
  if (tlogp) pick_color(pushButton_windColor, &tlogp->param[TLOGP_WIND].color, false);
}
void TlogpOptionsWidget::on_pushButton_specialHeightColor_clicked() {
  if (tlogp) pick_color(pushButton_specialHeightColor, &tlogp->param[TLOGP_SPECIAL_HEIGHT].color, false);
}

// Changes one bit and leaves the other families alone; keeping to one family at a time is the work
// of group_toggled and single_toggled. When the box itself sent the signal, setChecked finds the
// state already set and sends nothing further.
void TlogpOptionsWidget::curve_toggled(QCheckBox* box, int bit, bool checked) {
  box->setChecked(checked);
  // With a flag of 0x30, unticking the box for 0x10 leaves 0x20, and ticking it again gives 0x30.
  if (tlogp) tlogp->setShowFlag(checked ? tlogp->show_flag | bit : tlogp->show_flag & ~bit);
  repaint_physics_tab();
}

// Setting a check state from here emits that widget's toggled signal and
// runs its handler once more with the same state; switching off never
// switches anything on, so the chain ends with the same flags.
void TlogpOptionsWidget::group_toggled(int g, bool checked) {
  // Has no effect when the user toggled this group; when another family switches it off, this
  // clears the box on screen.
  groups[g]->setChecked(checked);
  // Stops at the first null, so a group of three boxes does not reach the 0 in its row of bits.
  for (int k = 0; k < 4 && groupBoxes[g][k]; ++k) {
    groupBoxes[g][k]->setChecked(checked);
    if (tlogp) {
      const int bit = kGroupBits[g][k];
      // Each step reads show_flag anew, so the result rests on setShowFlag having stored the step
      // before.
      tlogp->setShowFlag(checked ? tlogp->show_flag | bit : tlogp->show_flag & ~bit);
    }
    repaint_physics_tab();
  }
  // Switching off ends here, which bounds the recursion: the calls below all pass false. Ticking
  // group 0 while the flag is 0x700 first gives 0x7F0, and clearing the other families then leaves
  // 0xF0.
  if (!checked) return;
  for (int other = 0; other < 3; ++other)
    if (other != g) group_toggled(other, false);
  for (int s = 0; s < 3; ++s) single_toggled(s, false);
}

// Each single box is a family of its own, so ticking it clears all three groups as well as the
// other two single boxes.
void TlogpOptionsWidget::single_toggled(int s, bool checked) {
  singles[s]->setChecked(checked);
  if (checked) {
    for (int g = 0; g < 3; ++g) group_toggled(g, false);
    for (int other = 0; other < 3; ++other)
      if (other != s) single_toggled(other, false);
    // Assigns the whole flag instead of adding a bit, after the others are cleared: ticking the
    // first single box over 0xF0 ends at exactly 0x10000, and bits outside the tables are dropped
    // as well.
    if (tlogp) tlogp->setShowFlag(kSingleBits[s]);
  } else if (tlogp) {
    // Switching off removes this bit alone and brings no other family back.
    tlogp->setShowFlag(tlogp->show_flag & ~kSingleBits[s]);
  }
  repaint_physics_tab();
}

// The number passed is the family's place in groups, groupBoxes and kGroupBits, and must agree
// with the index used for the same slot in setupConnections.
void TlogpOptionsWidget::onGroupBoxWaterVaporToggled(bool checked) {
  group_toggled(0, checked);
}
void TlogpOptionsWidget::onGroupBoxThetaToggled(bool checked) {
  group_toggled(1, checked);
}
void TlogpOptionsWidget::onGroupBoxEnergyToggled(bool checked) {
  group_toggled(2, checked);
}
// The member slots take box and bit from the same row and column, so a box moved within its group
// must be moved in both tables.
void TlogpOptionsWidget::onCheckBoxQToggled(bool checked) {
  curve_toggled(groupBoxes[0][0], kGroupBits[0][0], checked);
}
void TlogpOptionsWidget::onCheckBoxQsToggled(bool checked) {
  curve_toggled(groupBoxes[0][1], kGroupBits[0][1], checked);
}
void TlogpOptionsWidget::onCheckBoxEToggled(bool checked) {
  curve_toggled(groupBoxes[0][2], kGroupBits[0][2], checked);
}
void TlogpOptionsWidget::onCheckBoxEsToggled(bool checked) {
  curve_toggled(groupBoxes[0][3], kGroupBits[0][3], checked);
}
void TlogpOptionsWidget::onCheckBoxThetaToggled(bool checked) {
  curve_toggled(groupBoxes[1][0], kGroupBits[1][0], checked);
}
void TlogpOptionsWidget::onCheckBoxThetaSeToggled(bool checked) {
  curve_toggled(groupBoxes[1][1], kGroupBits[1][1], checked);
}
void TlogpOptionsWidget::onCheckBoxThetaSesToggled(bool checked) {
  curve_toggled(groupBoxes[1][2], kGroupBits[1][2], checked);
}
void TlogpOptionsWidget::onCheckBoxTdToggled(bool checked) {
  curve_toggled(groupBoxes[2][0], kGroupBits[2][0], checked);
}
void TlogpOptionsWidget::onCheckBoxTsigmaToggled(bool checked) {
  curve_toggled(groupBoxes[2][1], kGroupBits[2][1], checked);
}
void TlogpOptionsWidget::onCheckBoxTsigmasToggled(bool checked) {
  curve_toggled(groupBoxes[2][2], kGroupBits[2][2], checked);
}
// The single boxes go through single_toggled and not curve_toggled, because ticking one has to
// clear the other families.
void TlogpOptionsWidget::onCheckBoxRHToggled(bool checked) {
  single_toggled(0, checked);
}
void TlogpOptionsWidget::onCheckBoxFToggled(bool checked) {
  single_toggled(1, checked);
}
void TlogpOptionsWidget::onCheckBoxTwToggled(bool checked) {
  single_toggled(2, checked);
}
