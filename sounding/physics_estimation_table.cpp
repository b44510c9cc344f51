/*
 * Shows a station's physics indices as a tool box of tables, driven by two constant tables: one
 * gives each slot its name and description, the other lists the slots of each page in row order.
 * The constructor builds the pages with their views and empty models; rows appear only when
 * update() runs, which must be called again after the diagram, its station or its computed values
 * change. A slot number ties everything together: it finds the texts and also indexes the
 * station's value array.
 */
#include "sounding/physics_estimation_table.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "analysis/tlogp_physics.h"
#include "render/mgraphic_tlogp.h"
#include "sounding/sounding_values.h"

namespace {

// Only marks a text for the translation tools and leaves it as it is, since the tables are
// constants; translated() looks it up at run time, so both must name the same context.
#define TR_NOOP(text) QT_TRANSLATE_NOOP("PhysicsEstimationTable", text)

// Found by its slot field, not by its place in the array: after the gap at 16 and 17, the element
// at place 16 is slot 18.
struct index_row {
  int slot;  // position in tag_physics_index
  const char* name;
  const char* description;
};

// Names and descriptions of the slots shown, by slot (16, 17 and 61 are
// never shown).
const index_row kSlots[] = {
    {0, "A", TR_NOOP("A index")},
    {1, "Tc", TR_NOOP("Convective temperature")},
    {2, "IQ", TR_NOOP("Specific humidity integration")},
    {3, "TT", TR_NOOP("Total index")},
    {4, "LI", TR_NOOP("Lifted index")},
    {5, "SI", TR_NOOP("Showalter index")},
    {6, "K", TR_NOOP("K index")},
    {7, "mK", TR_NOOP("Mod K index")},
    {8, "DCI", TR_NOOP("Mod convection index")},
    {9, "SLW", TR_NOOP("斯拉维指数")},
    {10, "Wd_C", TR_NOOP("Stationary energy convective stability")},
    {11, "Wd_D", TR_NOOP("Dry stationary stability")},
    {12, "Wd_L", TR_NOOP("Stationary energy potential stability")},
    {13, "Wd_P", TR_NOOP("Stationary energy geopotential stability")},
    {14, "Wd_S", TR_NOOP("Stationary energy conditional stability")},
    {15, "BLI", TR_NOOP("Best lifted index")},
    {18, "Faust", TR_NOOP("Faust index")},
    {19, "IC", TR_NOOP("Convective stability index")},
    {20, "ICC", TR_NOOP("Barber convective stability index")},
    {21, "ILC", TR_NOOP("Conditional convective stability index")},
    {22, "JI", TR_NOOP("Jefferson index")},
    {23, "TMJ", TR_NOOP("Mod Jefferson index")},
    {24, "Teffer", TR_NOOP("Teffer index")},
    {25, "ChTT", TR_NOOP("Charba total index")},
    {26, "mKO", TR_NOOP("Second K index")},
    {27, "Shr", TR_NOOP("Shear of Richardson number")},
    {28, "Ls", TR_NOOP("Dry warm cover index")},
    {29, "w_cape", TR_NOOP("Maximum rising velocity")},
    {30, "w_cin", TR_NOOP("Maximum inhibitive rising velocity")},
    {31, "Wm", TR_NOOP("Cloud maximum rising velocity")},
    {32, "MDPI", TR_NOOP("潜在下冲气流指数")},
    {33, "VV", TR_NOOP("Gale index")},
    {34, "SWEAT", TR_NOOP("Strong weather threat")},
    {35, "SSI", TR_NOOP("Storm strength index")},
    {36, "SWISS00", TR_NOOP("Swiss strom index 1")},
    {37, "SWISS12", TR_NOOP("Swiss strom index 2")},
    {38, "TQG", TR_NOOP("通气管指数")},
    {39, "SRH", TR_NOOP("Storm relative helicity")},
    {40, "Dm", TR_NOOP("Diameter of maximum hail")},
    {41, "BRN", TR_NOOP("Bold Richardson number")},
    {42, "CAPE", TR_NOOP("Convective available potential energy")},
    {43, "CIN", TR_NOOP("Inhibitive available potential energy")},
    {44, "GCAPE", TR_NOOP("Normalized available potential energy")},
    {45, "EHI", TR_NOOP("Energy helicity index")},
    {46, "WCAPE", TR_NOOP("Pseudo convective available potential energy")},
    {47, "Dc", TR_NOOP("Doswell云的厚度")},
    {48, "aa4", TR_NOOP("参加对流厚度")},
    {49, "aa8", TR_NOOP("参加对流厚度")},
    {50, "ZH", TR_NOOP("Level of zero Celsius degree")},
    {51, "Zm20H", TR_NOOP("Level of -20 Celsius degree")},
    {52, "Zm30H", TR_NOOP("Level of -30 Celsius degree")},
    {53, "LCL_P", TR_NOOP("Lifting condensation level")},
    {54, "LCL_T", TR_NOOP("Temperature @LCL")},
    {55, "ELC_P", TR_NOOP("Equilibrium level")},
    {56, "ELC_T", TR_NOOP("Temperature @EL")},
    {57, "LFC_P", TR_NOOP("Level of free convection")},
    {58, "LFC_T", TR_NOOP("Temprature @ LFC")},
    {59, "CCL_P", TR_NOOP("Convective condensation level")},
    {60, "CCL_T", TR_NOOP("Temprature @CCL")},
    {62, "YDC_P", TR_NOOP("理论云顶高度")},
    {63, "YDC_T", TR_NOOP("理论云顶高度处温度")},
    {64, "Wd_EL", TR_NOOP("不稳定Cape处宽度")},
    {65, "Ld_EL", TR_NOOP("不稳定Cape处长度")},
    {66, "Hd_020", TR_NOOP("混合相层BB增长层（0度与-20度的位势高度差）")},
    {67, "Hd_204", TR_NOOP("BB增长层（-20度与-40度的位势高度差）")},
};

// A linear search; null for a slot without a row, which the caller has to check.
const index_row* slot_row(int slot) {
  for (const index_row& r : kSlots)
    if (r.slot == slot) return &r;
  return nullptr;
}

// The array is as long as the longest page, "Stability" with 23 slots. Shorter pages leave zeros
// behind their own entries, and 0 is a real slot ("A"), so the count must match the list exactly.
struct index_page {
  const char* title;
  int count;
  int positions[23];
};

// The order here is the order of the pages in the tool box, and each list's order is that of its
// rows. A slot may stand on more than one page.
const index_page kPageRows[PhysicsEstimationTable::kPages] = {
    {TR_NOOP("Temperature Moisture"), 4, {0, 1, 2, 3}},
    {TR_NOOP("Stability"), 23, {5,  6,  7,  8,  4,  9,  10, 11, 12, 13, 14, 15,
                                18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28}},
    {TR_NOOP("Dynamic"), 5, {29, 30, 31, 32, 33}},
    {TR_NOOP("Thermodynamic"), 7, {35, 36, 37, 34, 38, 39, 40}},
    {TR_NOOP("Energy"), 6, {42, 43, 44, 45, 41, 46}},
    {TR_NOOP("Special Heights"), 20, {47, 48, 49, 50, 51, 52, 53, 54, 55, 56,
                                      57, 58, 59, 60, 62, 63, 64, 65, 66, 67}},
    {TR_NOOP("Common"), 11, {0, 6, 5, 42, 29, 43, 35, 53, 55, 57, 50}},
};

// The place of "Common" in kPageRows; it has to move with that page, or update() would rename rows
// of another one.
constexpr int kCommonPage = 6;

// Decimals of a slot's value: one, but for the energy-helicity index and the
// downburst index, whose thresholds lie at 1 and which are read to a
// hundredth.
int decimals_of(int slot) {
  // At one decimal 0.96 would read 1.0, as if it had reached the threshold; at two it reads 0.96.
  return slot == 45 || slot == 32 ? 2 : 1;
}

// The context is given by hand because the class has no Q_OBJECT, so tr() would look in its base
// class's context. A text without a translation comes back unchanged.
QString translated(const char* text) {
  return QCoreApplication::translate("PhysicsEstimationTable", text);
}

}  // namespace

PhysicsEstimationTable::PhysicsEstimationTable(mGraphicTlogp* d, QWidget* parent)
    : QToolBox(parent), tlogp(d) {
  setupUi();
}

// Run once, by the constructor: a further call would add another seven pages.
void PhysicsEstimationTable::setupUi() {
  setGeometry(0, 0, 180, 400);
  for (int p = 0; p < kPages; ++p) {
    pages[p] = new QWidget(this);
    addItem(pages[p], QIcon(), translated(kPageRows[p].title));
    views[p] = new QTableView(pages[p]);
    // Page, view and model hang on one another as parent and child, so they are destroyed with the
    // tool box.
    models[p] = new QStandardItemModel(0, 3, views[p]);
    models[p]->setHorizontalHeaderLabels(
        {translated("Name"), translated("Value"), translated("Description")});
    // Set before any column is sized: the header has no sections until the model gives it three.
    views[p]->setModel(models[p]);
    views[p]->setColumnWidth(0, 40);
    views[p]->setColumnWidth(1, 40);
    views[p]->setColumnWidth(2, 120);
    // The name and the value as wide as they are, never cut; the description
    // takes the rest of the row and wraps onto more lines. The name names
    // the row: no row numbers beside it.
    QHeaderView* header = views[p]->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    views[p]->setWordWrap(true);
    views[p]->verticalHeader()->hide();
    views[p]->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A row keeps the height of its wrapped description when the panel's
    // width changes (the view sizes rows to their contents only on a change
    // of the rows).
    QTableView* view = views[p];
    // Only the description wraps, so only its width alters the row heights. With the view as
    // context object the connection ends when the view does.
    connect(header, &QHeaderView::sectionResized, view, [view](int column) {
      if (column == 2) view->resizeRowsToContents();
    });
    auto* layout = new QVBoxLayout(pages[p]);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(views[p]);
  }
  setCurrentIndex(0);
}

// Measures the constant table rather than the models, so the result is the same before the first
// update() and for any station. With a name of 50 pixels, a value of 55, a longest word of 90 and
// a bar of 20, it is 50 + 55 + 90 + 3 * 14 + 20 = 257.
int PhysicsEstimationTable::readable_width() const {
  const QFontMetrics fm(views[0]->font());
  int name = fm.horizontalAdvance(translated("Name")), word = fm.horizontalAdvance(translated("Description"));
  for (const index_row& r : kSlots) {
    name = std::max(name, fm.horizontalAdvance(translated(r.name)));
    // A word of Latin letters cannot be broken; Chinese text wraps between
    // any two characters.
    for (const QString& w : translated(r.description).split(' ', Qt::SkipEmptyParts))
      if (std::all_of(w.begin(), w.end(), [](QChar c) { return c.unicode() < 0x100; }))
        word = std::max(word, fm.horizontalAdvance(w));
  }
  const int value =
      std::max(fm.horizontalAdvance(QStringLiteral("-9999.99")), fm.horizontalAdvance(translated("Value")));
  // Each cell's margins, the page's scroll bar and frame.
  constexpr int kCell = 14;
  // A scroll bar of 14 and a frame of 1 give 14 + 2 + 4 = 20.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * views[0]->frameWidth() + 4;
  return name + value + word + 3 * kCell + bar;
}

void PhysicsEstimationTable::addModelItem(QStandardItemModel* model, const QString& name,
                                          const QString& value, const QString& description) {
  // The model takes ownership of the three items; their order must be that of the header labels.
  model->appendRow({new QStandardItem(name), new QStandardItem(value), new QStandardItem(description)});
}

// Hides QWidget::update(), which is not virtual: called through a QWidget pointer, the name only
// asks for a repaint and refills nothing.
void PhysicsEstimationTable::update() {
  // Emptied before the lookup, so that a station without an entry does not show the former one's
  // values. Removing rows keeps the header labels, which clear() would drop.
  for (QStandardItemModel* m : models) m->removeRows(0, m->rowCount());
  const tag_physics_station* entry = find_physics_entry(tlogp);
  if (!entry) return;
  for (int p = 0; p < kPages; ++p) {
    for (int k = 0; k < kPageRows[p].count; ++k) {
      const int slot = kPageRows[p].positions[k];
      const index_row* row = slot_row(slot);
      if (!row) continue;
      const char* name = row->name;
      const char* description = row->description;
      // The "Common" page names two of its rows in its own way.
      if (p == kCommonPage && slot == 53) name = "TCL_P";
      // The value stays that of the slot: slot 53 reads the same as "LCL_P" under "Special
      // Heights" and as "TCL_P" here.
      if (p == kCommonPage && slot == 57) description = TR_NOOP("Level of free convective");
      // A missing value keeps its row, with an empty cell. Slot 45 at 1.234 reads 1.23, slot 6 at
      // 35.27 reads 35.3.
      addModelItem(models[p], translated(name), format_value(entry->indices.value[slot], decimals_of(slot)),
                   translated(description));
    }
    views[p]->setModel(models[p]);
    // A page in view when its rows change keeps the column widths of its
    // earlier rows unless told: the name and the value are measured again.
    views[p]->resizeColumnToContents(0);
    views[p]->resizeColumnToContents(1);
  }
}
