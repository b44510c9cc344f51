#include "sounding/stratum_data_widget.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QList>
#include <QStandardItem>
#include <QTableView>
#include <QVBoxLayout>

#include "analysis/thermo_func.h"
#include "analysis/tlogp_physics.h"
#include "render/mgraphic_tlogp.h"
#include "sounding/left_align_item_model.h"
#include "sounding/sounding_values.h"

namespace {

const char* const kHeaders[22] = {
    QT_TRANSLATE_NOOP("stratumDataWidget", "Number"),
    QT_TRANSLATE_NOOP("stratumDataWidget", "Stratum"),
    QT_TRANSLATE_NOOP("stratumDataWidget", "T (Temperature)"),
    QT_TRANSLATE_NOOP("stratumDataWidget", "Td (Dewpoint Temperature)"),
    QT_TRANSLATE_NOOP("stratumDataWidget", "T-Td"),
    QT_TRANSLATE_NOOP("stratumDataWidget", "H (Height)"),
    QT_TRANSLATE_NOOP("stratumDataWidget", "Wind Direction"),
    QT_TRANSLATE_NOOP("stratumDataWidget", "Wind Velocity"),
    QT_TRANSLATE_NOOP("stratumDataWidget", "q (Specific Humidity)"),
    QT_TRANSLATE_NOOP("stratumDataWidget", "qs (Saturated Specific Humidity)"),
    QT_TRANSLATE_NOOP("stratumDataWidget", "RH (Relative Humidity)"),
    QT_TRANSLATE_NOOP("stratumDataWidget", "E (Watervapor Pressure)"),
    QT_TRANSLATE_NOOP("stratumDataWidget", "Condensation Function"),
    QT_TRANSLATE_NOOP("stratumDataWidget", "Theta (Potential Temperature)"),
    QT_TRANSLATE_NOOP("stratumDataWidget", "Theta_se (Pseudo-equivalent Potential Temperature)"),
    QT_TRANSLATE_NOOP("stratumDataWidget", "Theta_se_s (Saturated Pseudo-equivalent Potential Temperature)"),
    QT_TRANSLATE_NOOP("stratumDataWidget", "Tw (Wetbulb Temperature)"),
    QT_TRANSLATE_NOOP("stratumDataWidget", "Tt (Stationary Temperature)"),
    QT_TRANSLATE_NOOP("stratumDataWidget", "Ts (Wet-stationary Temperature)"),
    QT_TRANSLATE_NOOP("stratumDataWidget", "Tss (Saturated Stationary Temperature)"),
    QT_TRANSLATE_NOOP("stratumDataWidget", "Tv (Virtual Temperature)"),
    QT_TRANSLATE_NOOP("stratumDataWidget", "Theta_v (Virtual Potential Temperature)"),
};

// The special rows in the order of tag_physics_station::special.
const char* const kSpecialLabels[8] = {"LCL", "CCL", "LFC", "EL", "ZH", "-10H", "-20H", "-30H"};

bool missing(double v) {
  return v == THERMO_UNDEF;
}

}  // namespace

stratumDataWidget::stratumDataWidget(mGraphicTlogp* d, QWidget* parent) : QWidget(parent), tlogp(d) {
  columnCount = 22;
  setupUi();
}

void stratumDataWidget::setupUi() {
  tableView = new QTableView(this);
  itemModel = new leftAlignItemModel(0, columnCount, this);
  for (int c = 0; c < columnCount; ++c)
    itemModel->setHeaderData(c, Qt::Horizontal,
                             QCoreApplication::translate("stratumDataWidget", kHeaders[c]));
  tableView->setModel(itemModel);
  // A value cut at its column's edge reads better than one broken at its
  // decimal point.
  tableView->setWordWrap(false);
  for (int c = 0; c < columnCount; ++c) {
    tableView->setColumnWidth(c, 50);
    itemModel->setHeaderData(c, Qt::Horizontal, int(Qt::AlignLeft), Qt::TextAlignmentRole);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tableView);
}

void stratumDataWidget::setTlogpGraphics(mGraphicTlogp* d) {
  tlogp = d;
  if (itemModel->rowCount() > 0) itemModel->removeRows(0, itemModel->rowCount());
}

void stratumDataWidget::addModelItem(const tag_physics_layer* r, QString label) {
  QList<QStandardItem*> cells;
  if (r) {
    // A difference or a scaling of a missing value would read as a number
    // far outside any physical range.
    const double t_td = missing(r->T) || missing(r->Td) ? THERMO_UNDEF : r->T - r->Td;
    const double height = missing(r->h) ? THERMO_UNDEF : 10 * r->h;
    const double values[21] = {r->p,          r->T,        r->Td,         t_td,  height, r->wind_dir,
                               r->wind_speed, r->q,        r->q_s,        r->RH, r->e_s, r->F,
                               r->theta,      r->theta_se, r->theta_se_s, r->Tw, r->Tt,  r->Tsigma,
                               r->Tsigmas,    r->Tv,       r->theta_v};
    cells.append(new QStandardItem(label));
    for (double v : values) cells.append(new QStandardItem(format_general(v)));
  } else {
    for (int c = 0; c < columnCount; ++c) cells.append(new QStandardItem());
  }
  itemModel->appendRow(cells);
}

void stratumDataWidget::update() {
  if (itemModel->rowCount() > 0 && !itemModel->removeRows(0, itemModel->rowCount())) return;
  const tag_physics_station* entry = find_physics_entry(tlogp);
  if (!entry) return;
  for (int i = 0; i < entry->count && entry->levels; ++i) addModelItem(&entry->levels[i], QString::number(i));
  addModelItem(nullptr, QString());
  for (int k = 0; k < 8; ++k) addModelItem(&entry->special[k], QString::fromLatin1(kSpecialLabels[k]));
  tableView->setModel(itemModel);
}
