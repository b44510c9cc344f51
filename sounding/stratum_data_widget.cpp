#include "sounding/stratum_data_widget.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QList>
#include <QStandardItem>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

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

// The precision of each value column, 1 to 21: decimals, or significant
// digits where the quantity spans decades. Pressures and temperatures to a
// tenth, heights in whole metres, directions in whole degrees; specific
// humidities (kg/kg) to 0.01 g/kg, relative humidity (a fraction) to a
// hundredth, vapour pressure to 0.01 hPa; the condensation function to
// three significant digits.
struct column_precision {
  int decimals;
  int significant;
};
const column_precision kPrecision[21] = {
    {1, 0}, {1, 0}, {1, 0}, {1, 0}, {0, 0}, {0, 0}, {1, 0}, {5, 0}, {5, 0}, {2, 0}, {2, 0},
    {0, 3}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0},
};

// A horizontal header whose texts wrap at their blanks: a section asks for
// the width of its longest word and the height of the wrapped text, so a
// column is as wide as its widest value or word and no header is cut.
class wrappingHeaderView : public QHeaderView {
 public:
  wrappingHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setTextElideMode(Qt::ElideNone);
  }

 protected:
  QSize sectionSizeFromContents(int logical) const override {
    const QSize line = QHeaderView::sectionSizeFromContents(logical);
    if (!model()) return line;
    const QString text = model()->headerData(logical, orientation()).toString();
    const QFontMetrics fm(font());
    int widest = 0;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts))
      widest = std::max(widest, fm.horizontalAdvance(word));
    const int around = std::max(0, line.width() - fm.horizontalAdvance(text));
    // As high as the text wraps in the section's width, once it has one.
    const int wrap_at = std::max(widest, sectionSize(logical) - around);
    const QRect wrapped = fm.boundingRect(QRect(0, 0, std::max(wrap_at, 1), 4096),
                                          int(Qt::AlignLeft) | int(Qt::TextWordWrap), text);
    return {widest + around, line.height() - fm.height() + wrapped.height()};
  }
};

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
  tableView->setHorizontalHeader(new wrappingHeaderView(tableView));
  itemModel = new leftAlignItemModel(0, columnCount, this);
  for (int c = 0; c < columnCount; ++c)
    itemModel->setHeaderData(c, Qt::Horizontal,
                             QCoreApplication::translate("stratumDataWidget", kHeaders[c]));
  tableView->setModel(itemModel);
  tableView->setWordWrap(false);
  // The "Number" column numbers the rows; the view's own row numbers would
  // number them a second time.
  tableView->verticalHeader()->hide();
  tableView->verticalHeader()->setDefaultSectionSize(tableView->fontMetrics().lineSpacing() + 6);
  for (int c = 0; c < columnCount; ++c) {
    tableView->setColumnWidth(c, 50);
    // Left-aligned, the header's words wrapping onto more lines.
    itemModel->setHeaderData(c, Qt::Horizontal,
                             int(Qt::AlignLeft) | int(Qt::AlignTop) | int(Qt::TextWordWrap),
                             Qt::TextAlignmentRole);
  }
  fit_columns();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tableView);
}

void stratumDataWidget::fit_columns() {
  // Each column as wide as its widest value and the longest word of its
  // header, and at least as wide as it starts.
  for (int c = 0; c < columnCount; ++c) {
    tableView->resizeColumnToContents(c);
    if (tableView->columnWidth(c) < 50) tableView->setColumnWidth(c, 50);
  }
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
    for (int c = 0; c < 21; ++c)
      cells.append(
          new QStandardItem(format_value(values[c], kPrecision[c].decimals, kPrecision[c].significant)));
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
  fit_columns();
}
