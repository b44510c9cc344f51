#pragma once
// The index table beside the sounding window's tabs: seven pages of
// (name, value, description) rows showing 65 of the 68 index slots of the
// diagram's current station (76 rows, the "Common" page repeating eleven).
// Refilled by update(); each value to a tenth (two slots to a hundredth), a
// missing one as an empty cell.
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

  // The width in pixels at which every name and value reads whole and the
  // descriptions wrap without cutting a word.
  int readable_width() const;

  static constexpr int kPages = 7;
  QStandardItemModel* pageModel(int page) const { return models[page]; }
  QTableView* pageView(int page) const { return views[page]; }

  mGraphicTlogp* tlogp = nullptr;  // not owned; the window sets it directly

 private:
  QWidget* pages[kPages] = {};
  QTableView* views[kPages] = {};
  QStandardItemModel* models[kPages] = {};
};
