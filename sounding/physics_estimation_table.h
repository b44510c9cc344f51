#pragma once
// The index table beside the sounding window's tabs: seven pages of
// (name, value, description) rows showing 65 of the 68 index slots of the
// diagram's current station (76 rows, the "Common" page repeating eleven).
// Refilled by update(); values read as "%g" does, so a missing one is 9999.
#include <QString>
#include <QToolBox>

class QStandardItemModel;
class QTableView;
class mGraphicTlogp;

class PhysicsEstimationTable : public QToolBox {
 public:
  // The diagram is not owned and may be null.
  PhysicsEstimationTable(mGraphicTlogp* tlogp, QWidget* parent);

  void setupUi();
  void addModelItem(QStandardItemModel* model, const QString& name, const QString& value,
                    const QString& description);
  // Empties the seven pages and refills them for the diagram's current
  // station; they stay empty without a diagram or its physics entry.
  void update();

  static constexpr int kPages = 7;
  QStandardItemModel* pageModel(int page) const { return models[page]; }
  QTableView* pageView(int page) const { return views[page]; }

  mGraphicTlogp* tlogp = nullptr;  // not owned; the window sets it directly

 private:
  QWidget* pages[kPages] = {};
  QTableView* views[kPages] = {};
  QStandardItemModel* models[kPages] = {};
};
