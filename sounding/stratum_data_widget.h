#pragma once
// The "Strata Data" tab of the sounding window: every level of the
// diagram's current station with its observed and derived values, an empty
// row, then the eight special levels (LCL, CCL, LFC, EL and the 0, -10, -20
// and -30 degC levels). Read-only; refilled by update(). Each value is shown
// at the precision of its quantity, a missing one as an empty cell, in
// columns as wide as their values and the words of their headers.
#include <QString>
#include <QWidget>

class QTableView;
class leftAlignItemModel;
class mGraphicTlogp;
struct tag_physics_layer;

class stratumDataWidget : public QWidget {
 public:
  // The diagram is not owned and may be null.
  stratumDataWidget(mGraphicTlogp* tlogp, QWidget* parent);

  void setupUi();
  // Another diagram (or none); the table is emptied until the next update().
  void setTlogpGraphics(mGraphicTlogp* tlogp);
  // Refills the table for the diagram's current station; empty without a
  // diagram or when the physics list has no entry of that station.
  void update();
  // One row: the label and the record's 21 values, or empty cells for a
  // null record. "T-Td" and "H (Height)" are empty when an input is missing.
  void addModelItem(const tag_physics_layer* record, QString label);

  QTableView* view() const { return tableView; }
  leftAlignItemModel* model() const { return itemModel; }

 private:
  void fit_columns();

  QTableView* tableView = nullptr;
  leftAlignItemModel* itemModel = nullptr;
  int columnCount = 22;
  mGraphicTlogp* tlogp = nullptr;  // not owned
};
