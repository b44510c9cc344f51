#include "sounding/tlogp_options_widget.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QStyleFactory>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "render/mgraphic_tlogp.h"
#include "sounding/physics_analysis_widget.h"
#include "sounding/soundings_display_widget.h"
#include "sounding/tlogp_diagram_widget.h"

namespace {

constexpr int kTreeItems = 8;
const char* const kTreeTexts[kTreeItems] = {"Coordinate", "Dry Adiabat", "Wet Adiabat", "Specific Humidity",
                                            "Status",     "Stratum",     "Wind",        "Special Height"};
// The element whose show a tree item's check mark sets ("Stratum" also sets
// element 5), and the mark of a panel without a diagram.
const int kTreeElements[kTreeItems] = {TLOGP_GRID,         TLOGP_DRY_ADIABAT,   TLOGP_WET_ADIABAT,
                                       TLOGP_ISO_HUMIDITY, TLOGP_STATUS,        TLOGP_STRAT_TD,
                                       TLOGP_WIND,         TLOGP_SPECIAL_HEIGHT};
const bool kTreeChecked[kTreeItems] = {false, true, true, true, true, true, false, true};

// The texts retranslateUi sets, by object name.
struct ui_text {
  const char* object;
  const char* text;
};
const ui_text kTexts[] = {
    {"label_coordBkgColor", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Bkg Color")},
    {"label_coordForeColor", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Foreground Color")},
    {"label_abscissa", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Abscissa")},
    {"label_colon1", QT_TRANSLATE_NOOP("tlogpOptionsWidget", ":")},
    {"label_ordinate", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Ordinate")},
    {"label_colon2", QT_TRANSLATE_NOOP("tlogpOptionsWidget", ":")},
    {"checkBox_coordSkewAbscissa", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Skew Abscissa")},
    {"checkBox_coordFoldOrdinate", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Fold Ordinate")},
    {"checkBox_coordShowGrid", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Show Grid")},
    {"label_dryAdiabatOptions", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Dry Adiabat Options")},
    {"label_dryAdiabatIncrement", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Increment")},
    {"label_dryadiabatLineColor", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Line Color")},
    {"label_dryadiabatLineWidth", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Line Width")},
    {"label_dryadiabatLineStyle", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Line Style")},
    {"label_wetAdiabatOptions", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Wet Adiabat Options")},
    {"label_wetadiabatIncrement", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Increment")},
    {"label_wetadiabatLineColor", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Line Color")},
    {"label_wetadiabatLineWidth", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Line Width")},
    {"label_wetyadiabatLineStyle", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Line Style")},
    {"label_specificHumidityOptions", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Specific Humidity Options")},
    {"label_isoSpechumidLineColor", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Line Color")},
    {"label_isoSpechumidLineWidth", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Line Width")},
    {"label_isoSpechumidLineStyle", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Line Style")},
    {"label_statusOptions", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Status Options")},
    {"label_statusLineColor", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Line Color")},
    {"label_statusLineWidth", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Line Width")},
    {"label_statusLineStyle", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Line Style")},
    {"label_stratumOptions", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Stratum Options")},
    {"label_stratumLineColor", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Line Color")},
    {"label_stratumLineWidth", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Line Width")},
    {"label_stratumLineStyle", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Line Style")},
    {"label_windOptions", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Wind Options")},
    {"label_windColor", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Wind Color")},
    {"checkBox_showOutsideDiagram", QT_TRANSLATE_NOOP("tlogpOptionsWidget", "Outside Diagram")},
};

// The show-flag bits of page 1: the boxes of the three groups, then the
// three single boxes.
const int kGroupBits[3][4] = {
    {0x10, 0x20, 0x40, 0x80}, {0x100, 0x200, 0x400, 0}, {0x1000, 0x2000, 0x4000, 0}};
const int kSingleBits[3] = {0x10000, 0x20000, 0x40000};

template <class W>
W* named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

QLabel* label(QWidget* parent, const char* name) {
  return named(new QLabel(parent), name);
}

// A property page: a grid of rows of a label and a control, a stretch below.
QGridLayout* page_layout(QWidget* page) {
  auto* outer = new QVBoxLayout(page);
  auto* grid = new QGridLayout;
  outer->addLayout(grid);
  outer->addStretch(1);
  return grid;
}

void add_row(QGridLayout* grid, QWidget* left, QWidget* right) {
  const int row = grid->rowCount();
  if (left && right) {
    grid->addWidget(left, row, 0);
    grid->addWidget(right, row, 1);
  } else {
    grid->addWidget(left ? left : right, row, 0, 1, 2);
  }
}

// The leading number of a field's text, as C's strtod reads it; 0 when it
// starts with none.
float leading_number(const QString& text) {
  const QByteArray ascii = text.toLatin1();
  return static_cast<float>(std::strtod(ascii.constData(), nullptr));
}

}  // namespace

TlogpOptionsWidget::TlogpOptionsWidget(mGraphicTlogp* d, SoundingsDisplayWidget* disp, QWidget* parent)
    : QStackedWidget(parent), tlogp(d), display(disp) {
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

void TlogpOptionsWidget::setTlogpGraphics(mGraphicTlogp* d) {
  tlogp = d;
  updateUi();
}

void TlogpOptionsWidget::setupUi() {
  // Page 0: the element tree above the property pages.
  page0 = new QWidget(this);
  auto* box0 = new QVBoxLayout(page0);
  box0->setContentsMargins(0, 0, 0, 0);
  splitter = new QSplitter(Qt::Vertical, page0);
  box0->addWidget(splitter);
  treeWidget = named(new QTreeWidget(splitter), "treeWidget");
  treeWidget->setColumnCount(1);
  treeWidget->setHeaderHidden(true);
  treeWidget->setEnabled(true);
  for (int i = 0; i < kTreeItems; ++i) {
    auto* item = new QTreeWidgetItem(treeWidget);
    item->setText(0, QString::fromLatin1(kTreeTexts[i]));
    item->setCheckState(0, kTreeChecked[i] ? Qt::Checked : Qt::Unchecked);
  }
  propertyStack = named(new QStackedWidget(splitter), "propertyStack");
  splitter->addWidget(treeWidget);
  splitter->addWidget(propertyStack);

  propertyCoordinate = named(new QWidget(propertyStack), "propertyCoordinate");
  {
    QGridLayout* g = page_layout(propertyCoordinate);
    pushButton_coordBkgColor = named(new QPushButton(propertyCoordinate), "pushButton_coordBkgColor");
    add_row(g, label(propertyCoordinate, "label_coordBkgColor"), pushButton_coordBkgColor);
    pushButton_coordForeColor = named(new QPushButton(propertyCoordinate), "pushButton_coordForeColor");
    add_row(g, label(propertyCoordinate, "label_coordForeColor"), pushButton_coordForeColor);
    // A range on one row: first end, a colon, last end.
    auto range_row = [&](QLineEdit*& from, QLineEdit*& to, const char* from_name, const char* to_name,
                         const char* label_name, const char* colon_name) {
      auto* row = new QWidget(propertyCoordinate);
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(0, 0, 0, 0);
      from = named(new QLineEdit(row), from_name);
      to = named(new QLineEdit(row), to_name);
      h->addWidget(from);
      h->addWidget(label(row, colon_name));
      h->addWidget(to);
      // The label above the fields, which need the panel's width.
      add_row(g, label(propertyCoordinate, label_name), nullptr);
      add_row(g, row, nullptr);
    };
    range_row(lineEdit_coordXMin, lineEdit_coordXMax, "lineEdit_coordXMin", "lineEdit_coordXMax",
              "label_abscissa", "label_colon1");
    range_row(lineEdit_coordYMin, lineEdit_coordYMax, "lineEdit_coordYMin", "lineEdit_coordYMax",
              "label_ordinate", "label_colon2");
    checkBox_coordSkewAbscissa = named(new QCheckBox(propertyCoordinate), "checkBox_coordSkewAbscissa");
    add_row(g, checkBox_coordSkewAbscissa, nullptr);
    checkBox_coordFoldOrdinate = named(new QCheckBox(propertyCoordinate), "checkBox_coordFoldOrdinate");
    add_row(g, checkBox_coordFoldOrdinate, nullptr);
    checkBox_coordShowGrid = named(new QCheckBox(propertyCoordinate), "checkBox_coordShowGrid");
    add_row(g, checkBox_coordShowGrid, nullptr);
  }

  // The pages of one line element: a title, an optional increment field
  // (shown, read by nothing), the colour button and the two lists.
  struct line_page {
    QWidget** page;
    const char* page_name;
    const char* title;
    QLineEdit** increment;
    const char* increment_name;
    const char* increment_label;
    QPushButton** color;
    const char* color_name;
    const char* color_label;
    QComboBox** width;
    const char* width_name;
    const char* width_label;
    QComboBox** style;
    const char* style_name;
    const char* style_label;
  };
  const line_page line_pages[] = {
      {&propertyDryAdiabat, "propertyDryAdiabat", "label_dryAdiabatOptions", &lineEdit_dryadiabatIncrement,
       "lineEdit_dryadiabatIncrement", "label_dryAdiabatIncrement", &pushButton_dryadiabatLineColor,
       "pushButton_dryadiabatLineColor", "label_dryadiabatLineColor", &comboBox_dryadiabatLineWidth,
       "comboBox_dryadiabatLineWidth", "label_dryadiabatLineWidth", &comboBox_dryadiabatLineStyle,
       "comboBox_dryadiabatLineStyle", "label_dryadiabatLineStyle"},
      {&propertyWetAdiabat, "propertyWetAdiabat", "label_wetAdiabatOptions", &lineEdit_wetadiabatIncrement,
       "lineEdit_wetadiabatIncrement", "label_wetadiabatIncrement", &pushButton_wetadiabatLineColor,
       "pushButton_wetadiabatLineColor", "label_wetadiabatLineColor", &comboBox_wetadiabatLineWidth,
       "comboBox_wetadiabatLineWidth", "label_wetadiabatLineWidth", &comboBox_wetadiabatLineStyle,
       "comboBox_wetadiabatLineStyle", "label_wetyadiabatLineStyle"},
      {&propertyIsoSpecHumid, "propertyIsoSpecHumid", "label_specificHumidityOptions", nullptr, nullptr,
       nullptr, &pushButton_isoSpechumidLineColor, "pushButton_isoSpechumidLineColor",
       "label_isoSpechumidLineColor", &comboBox_isoSpechumidLineWidth, "comboBox_isoSpechumidLineWidth",
       "label_isoSpechumidLineWidth", &comboBox_isoSpechumidLineStyle, "comboBox_isoSpechumidLineStyle",
       "label_isoSpechumidLineStyle"},
      {&propertyStatus, "propertyStatus", "label_statusOptions", nullptr, nullptr, nullptr,
       &pushButton_statusLineColor, "pushButton_statusLineColor", "label_statusLineColor",
       &comboBox_statusLineWidth, "comboBox_statusLineWidth", "label_statusLineWidth",
       &comboBox_statusLineStyle, "comboBox_statusLineStyle", "label_statusLineStyle"},
      {&propertyStratum, "propertyStratum", "label_stratumOptions", nullptr, nullptr, nullptr,
       &pushButton_stratumLineColor, "pushButton_stratumLineColor", "label_stratumLineColor",
       &comboBox_stratumLineWidth, "comboBox_stratumLineWidth", "label_stratumLineWidth",
       &comboBox_stratumLineStyle, "comboBox_stratumLineStyle", "label_stratumLineStyle"},
  };
  for (const line_page& p : line_pages) {
    QWidget* page = *p.page = named(new QWidget(propertyStack), p.page_name);
    QGridLayout* g = page_layout(page);
    add_row(g, label(page, p.title), nullptr);
    if (p.increment) {
      *p.increment = named(new QLineEdit(page), p.increment_name);
      add_row(g, label(page, p.increment_label), *p.increment);
    }
    *p.color = named(new QPushButton(page), p.color_name);
    add_row(g, label(page, p.color_label), *p.color);
    *p.width = named(new QComboBox(page), p.width_name);
    add_row(g, label(page, p.width_label), *p.width);
    *p.style = named(new QComboBox(page), p.style_name);
    add_row(g, label(page, p.style_label), *p.style);
  }

  propertyWind = named(new QWidget(propertyStack), "propertyWind");
  {
    QGridLayout* g = page_layout(propertyWind);
    add_row(g, label(propertyWind, "label_windOptions"), nullptr);
    pushButton_windColor = named(new QPushButton(propertyWind), "pushButton_windColor");
    add_row(g, label(propertyWind, "label_windColor"), pushButton_windColor);
    checkBox_showOutsideDiagram = named(new QCheckBox(propertyWind), "checkBox_showOutsideDiagram");
    add_row(g, checkBox_showOutsideDiagram, nullptr);
  }

  // The eighth page's texts are fixed and its widgets have no names.
  propertySpecialHeight = new QWidget(propertyStack);
  {
    QGridLayout* g = page_layout(propertySpecialHeight);
    add_row(g, new QLabel("Special Height Options", propertySpecialHeight), nullptr);
    pushButton_specialHeightColor = new QPushButton(propertySpecialHeight);
    add_row(g, new QLabel("Color", propertySpecialHeight), pushButton_specialHeightColor);
  }

  for (QWidget* page : {propertyCoordinate, propertyDryAdiabat, propertyWetAdiabat, propertyIsoSpecHumid,
                        propertyStatus, propertyStratum, propertyWind, propertySpecialHeight})
    propertyStack->addWidget(page);
  addWidget(page0);

  // Page 1: the physics-analysis curves, one family at a time.
  page1 = new QWidget(this);
  auto* box1 = new QVBoxLayout(page1);
  const char* const group_titles[3] = {QT_TR_NOOP("Amoisture"), QT_TR_NOOP("Potential temperature"),
                                       QT_TR_NOOP("Energy")};
  const char* const group_texts[3][4] = {
      {QT_TR_NOOP("Specific humidity"), QT_TR_NOOP("Saturate specific humidity"),
       QT_TR_NOOP("Vapor pressure"), QT_TR_NOOP("Saturate vapor pressure")},
      {QT_TR_NOOP("Potential temperature"), QT_TR_NOOP("Pseudo-equivalent potential temperature"),
       QT_TR_NOOP("Saturate pseudo-equivalent potential temperature"), nullptr},
      {QT_TR_NOOP("Dry static temperature"), QT_TR_NOOP("Wet static temperature"),
       QT_TR_NOOP("Saturate wet static temperature"), nullptr}};
  for (int g = 0; g < 3; ++g) {
    groups[g] = new QGroupBox(tr(group_titles[g]), page1);
    auto* v = new QVBoxLayout(groups[g]);
    for (int k = 0; k < 4 && group_texts[g][k]; ++k) {
      groupBoxes[g][k] = new QCheckBox(tr(group_texts[g][k]), groups[g]);
      v->addWidget(groupBoxes[g][k]);
    }
    v->addStretch(1);
    groups[g]->setCheckable(true);
    groups[g]->setChecked(false);
    box1->addWidget(groups[g]);
  }
  const char* const single_texts[3] = {QT_TR_NOOP("Relative Humidity"), QT_TR_NOOP("Condensation function"),
                                       QT_TR_NOOP("Wetbulb temperature")};
  for (int s = 0; s < 3; ++s) {
    singles[s] = new QCheckBox(tr(single_texts[s]), page1);
    box1->addWidget(singles[s]);
  }
  addWidget(page1);

  propertyStack->setCurrentIndex(0);
  setCurrentIndex(0);
  treeWidget->setCurrentItem(treeWidget->topLevelItem(0));
  retranslateUi(this);
}

void TlogpOptionsWidget::retranslateUi(QWidget* form) {
  for (const ui_text& t : kTexts) {
    const QString text = QCoreApplication::translate("tlogpOptionsWidget", t.text);
    const QString name = QString::fromLatin1(t.object);
    if (auto* l = form->findChild<QLabel*>(name))
      l->setText(text);
    else if (auto* b = form->findChild<QCheckBox*>(name))
      b->setText(text);
  }
}

void TlogpOptionsWidget::setupConnections() {
  connect(treeWidget, &QTreeWidget::currentItemChanged, this,
          &TlogpOptionsWidget::onTreeWidgetCurrentItemChanged);
  connect(treeWidget, &QTreeWidget::itemClicked, this, &TlogpOptionsWidget::onTreeWidgetItemClicked);

  using W = TlogpOptionsWidget;
  connect(pushButton_coordBkgColor, &QPushButton::clicked, this, &W::on_pushButton_coordBkgColor_clicked);
  connect(pushButton_coordForeColor, &QPushButton::clicked, this, &W::on_pushButton_coordForeColor_clicked);
  connect(lineEdit_coordXMin, &QLineEdit::textEdited, this, &W::on_lineEdit_coordXMin_edited_textEdited);
  connect(lineEdit_coordXMax, &QLineEdit::textEdited, this, &W::on_lineEdit_coordXMax_edited_textEdited);
  connect(lineEdit_coordYMin, &QLineEdit::textEdited, this, &W::on_lineEdit_coordYMin_edited_textEdited);
  connect(lineEdit_coordYMax, &QLineEdit::textEdited, this, &W::on_lineEdit_coordYMax_edited_textEdited);
  connect(checkBox_coordSkewAbscissa, &QCheckBox::toggled, this, &W::on_checkBox_coordSkewAbscissa_toggled);
  connect(checkBox_coordFoldOrdinate, &QCheckBox::toggled, this, &W::on_checkBox_coordFoldOrdinate_toggled);
  connect(checkBox_coordShowGrid, &QCheckBox::toggled, this, &W::on_checkBox_coordShowGrid_toggled);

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
  if (!tlogp) return;
  // Filling must not reach the handlers: they would write the shown values
  // back, and a width or style the lists cannot show would be lost.
  std::vector<QSignalBlocker> blocked;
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
  for (auto& group : groupBoxes)
    for (QCheckBox* b : group)
      if (b) blocked.emplace_back(b);

  fill_color_button(pushButton_coordBkgColor, tlogp->colorBackground, true);
  fill_color_button(pushButton_coordForeColor, tlogp->colorFigure, true);
  char text[64];
  auto set_number = [&](QLineEdit* edit, float value) {
    std::snprintf(text, sizeof text, "%.0f", double(value));
    edit->setText(QString::fromLatin1(text));
  };
  set_number(lineEdit_coordXMin, tlogp->t_min);
  set_number(lineEdit_coordXMax, tlogp->t_max);
  set_number(lineEdit_coordYMin, tlogp->p_min_lower);
  set_number(lineEdit_coordYMax, tlogp->p_max_lower);
  checkBox_coordSkewAbscissa->setChecked(tlogp->skewAbscissa);
  checkBox_coordFoldOrdinate->setChecked(tlogp->foldOrdinate);
  checkBox_coordShowGrid->setChecked(tlogp->param[TLOGP_GRID].show);

  std::snprintf(text, sizeof text, "%d", 20);
  lineEdit_dryadiabatIncrement->setText(QString::fromLatin1(text));
  lineEdit_wetadiabatIncrement->setText(QString::fromLatin1(text));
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
  const int flag = tlogp->show_flag;
  for (int g = 0; g < 3; ++g) {
    bool any = false;
    for (int k = 0; k < 4; ++k) {
      if (!groupBoxes[g][k]) continue;
      groupBoxes[g][k]->setChecked(flag & kGroupBits[g][k]);
      any = any || (flag & kGroupBits[g][k]);
    }
    groups[g]->setChecked(any);
  }
  for (int s = 0; s < 3; ++s) singles[s]->setChecked(flag & kSingleBits[s]);
}

void TlogpOptionsWidget::updateComboBox_lineWidth(QComboBox* list, int width) {
  list->clear();
  for (int w = 1; w <= 4; ++w) list->addItem(QString::number(w), w);
  if (width < 1 || width > 4) list->addItem(QString::number(width), width);
  list->setCurrentIndex(list->findData(width));
}

void TlogpOptionsWidget::updateComboBox_lineStyle(QComboBox* list, int style) {
  list->clear();
  list->addItem("Solid", 1);
  list->addItem("Dashed", 2);
  list->setCurrentIndex(style == 1 ? 0 : 1);
}

void TlogpOptionsWidget::fill_color_button(QPushButton* button, unsigned int colour, bool set_style) {
  QPalette p = palette();
  p.setBrush(QPalette::All, QPalette::Button, QBrush(QColor(QRgb(colour & 0xffffffu) | 0xff000000u)));
  button->setPalette(p);
  if (set_style && buttonStyle) button->setStyle(buttonStyle);
}

void TlogpOptionsWidget::on_pushButtonColor_clicked(QPushButton* button, unsigned int* colour) {
  const QColor picked = QColorDialog::getColor(button->palette().color(QPalette::Current, QPalette::Button));
  if (!picked.isValid()) return;
  const unsigned int value =
      (unsigned(picked.red()) << 16) | (unsigned(picked.green()) << 8) | unsigned(picked.blue());
  fill_color_button(button, value, false);
  *colour = value;
}

void TlogpOptionsWidget::pick_color(QPushButton* button, unsigned int* colour, bool all_tabs) {
  if (!tlogp) return;
  on_pushButtonColor_clicked(button, colour);
  all_tabs ? repaint_all_tabs() : repaint_diagram_tab();
}

void TlogpOptionsWidget::repaint_diagram_tab() {
  if (display) display->tlogpWidget()->update();
}

void TlogpOptionsWidget::repaint_physics_tab() {
  if (display) display->physicsWidget()->update();
}

void TlogpOptionsWidget::repaint_all_tabs() {
  if (display) display->update();
}

void TlogpOptionsWidget::onTreeWidgetCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*) {
  const int index = current ? treeWidget->indexOfTopLevelItem(current) : -1;
  if (index >= 0 && index < kTreeItems) propertyStack->setCurrentIndex(index);
}

void TlogpOptionsWidget::onTreeWidgetItemClicked(QTreeWidgetItem* item, int column) {
  const int index = item ? treeWidget->indexOfTopLevelItem(item) : -1;
  if (!tlogp || index < 0 || index >= kTreeItems) return;
  const bool show = item->checkState(column) == Qt::Checked;
  tlogp->param[kTreeElements[index]].show = show;
  if (index == 5) tlogp->param[TLOGP_STRAT_T].show = show;
  repaint_all_tabs();
}

void TlogpOptionsWidget::on_pushButton_coordBkgColor_clicked() {
  if (tlogp) pick_color(pushButton_coordBkgColor, &tlogp->colorBackground, true);
}

void TlogpOptionsWidget::on_pushButton_coordForeColor_clicked() {
  if (tlogp) pick_color(pushButton_coordForeColor, &tlogp->colorFigure, true);
}

void TlogpOptionsWidget::take_bound(bool (mGraphicTlogp::*setter)(float), const QString& text) {
  if (!tlogp) return;
  // The diagram refuses a bound it cannot draw with (and says so).
  if ((tlogp->*setter)(leading_number(text))) repaint_all_tabs();
}

void TlogpOptionsWidget::on_lineEdit_coordXMin_edited_textEdited(const QString& text) {
  take_bound(&mGraphicTlogp::setMinTemp, text);
}

void TlogpOptionsWidget::on_lineEdit_coordXMax_edited_textEdited(const QString& text) {
  take_bound(&mGraphicTlogp::setMaxTemp, text);
}

void TlogpOptionsWidget::on_lineEdit_coordYMin_edited_textEdited(const QString& text) {
  take_bound(&mGraphicTlogp::setUpperPressure, text);
}

void TlogpOptionsWidget::on_lineEdit_coordYMax_edited_textEdited(const QString& text) {
  take_bound(&mGraphicTlogp::setLowerPressure, text);
}

void TlogpOptionsWidget::on_checkBox_coordSkewAbscissa_toggled(bool checked) {
  if (!tlogp) return;
  // The toggle rescales; it leaves the flag equal to the box.
  tlogp->skewAbscissa = !checked;
  tlogp->toggleSkewAbscissa();
  repaint_diagram_tab();
}

void TlogpOptionsWidget::on_checkBox_coordFoldOrdinate_toggled(bool checked) {
  if (!tlogp) return;
  tlogp->foldOrdinate = checked;
  repaint_diagram_tab();
}

void TlogpOptionsWidget::on_checkBox_coordShowGrid_toggled(bool checked) {
  if (!tlogp) return;
  tlogp->param[TLOGP_GRID].show = checked;
  repaint_diagram_tab();
}

void TlogpOptionsWidget::set_width(int element, QComboBox* list, int index) {
  if (!tlogp || index < 0) return;
  tlogp->param[element].line_width = list->itemData(index).toInt();
  repaint_diagram_tab();
}

void TlogpOptionsWidget::set_style(int element, QComboBox* list, int index) {
  if (!tlogp || index < 0) return;
  tlogp->param[element].line_style = list->itemData(index).toInt();
  repaint_diagram_tab();
}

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
void TlogpOptionsWidget::on_pushButton_stratumLineColor_clicked() {
  if (tlogp) pick_color(pushButton_stratumLineColor, &tlogp->param[TLOGP_STRAT_TD].color, false);
}
void TlogpOptionsWidget::on_comboBox_stratumLineWidth_currentIndexChanged(int index) {
  set_width(TLOGP_STRAT_TD, comboBox_stratumLineWidth, index);
}
void TlogpOptionsWidget::on_comboBox_stratumLineStyle_currentIndexChanged(int index) {
  set_style(TLOGP_STRAT_TD, comboBox_stratumLineStyle, index);
}
void TlogpOptionsWidget::on_pushButton_windColor_clicked() {
  if (tlogp) pick_color(pushButton_windColor, &tlogp->param[TLOGP_WIND].color, false);
}
void TlogpOptionsWidget::on_pushButton_specialHeightColor_clicked() {
  if (tlogp) pick_color(pushButton_specialHeightColor, &tlogp->param[TLOGP_SPECIAL_HEIGHT].color, false);
}

void TlogpOptionsWidget::curve_toggled(QCheckBox* box, int bit, bool checked) {
  box->setChecked(checked);
  if (tlogp) tlogp->setShowFlag(checked ? tlogp->show_flag | bit : tlogp->show_flag & ~bit);
  repaint_physics_tab();
}

// Setting a check state from here emits that widget's toggled signal and
// runs its handler once more with the same state; switching off never
// switches anything on, so the chain ends with the same flags.
void TlogpOptionsWidget::group_toggled(int g, bool checked) {
  groups[g]->setChecked(checked);
  for (int k = 0; k < 4 && groupBoxes[g][k]; ++k) {
    groupBoxes[g][k]->setChecked(checked);
    if (tlogp) {
      const int bit = kGroupBits[g][k];
      tlogp->setShowFlag(checked ? tlogp->show_flag | bit : tlogp->show_flag & ~bit);
    }
    repaint_physics_tab();
  }
  if (!checked) return;
  for (int other = 0; other < 3; ++other)
    if (other != g) group_toggled(other, false);
  for (int s = 0; s < 3; ++s) single_toggled(s, false);
}

void TlogpOptionsWidget::single_toggled(int s, bool checked) {
  singles[s]->setChecked(checked);
  if (checked) {
    for (int g = 0; g < 3; ++g) group_toggled(g, false);
    for (int other = 0; other < 3; ++other)
      if (other != s) single_toggled(other, false);
    if (tlogp) tlogp->setShowFlag(kSingleBits[s]);
  } else if (tlogp) {
    tlogp->setShowFlag(tlogp->show_flag & ~kSingleBits[s]);
  }
  repaint_physics_tab();
}

void TlogpOptionsWidget::onGroupBoxWaterVaporToggled(bool checked) {
  group_toggled(0, checked);
}
void TlogpOptionsWidget::onGroupBoxThetaToggled(bool checked) {
  group_toggled(1, checked);
}
void TlogpOptionsWidget::onGroupBoxEnergyToggled(bool checked) {
  group_toggled(2, checked);
}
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
void TlogpOptionsWidget::onCheckBoxRHToggled(bool checked) {
  single_toggled(0, checked);
}
void TlogpOptionsWidget::onCheckBoxFToggled(bool checked) {
  single_toggled(1, checked);
}
void TlogpOptionsWidget::onCheckBoxTwToggled(bool checked) {
  single_toggled(2, checked);
}
