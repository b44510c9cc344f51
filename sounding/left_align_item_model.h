#pragma once
// A standard item model whose every cell and header answers left alignment.
#include <QStandardItemModel>

class leftAlignItemModel : public QStandardItemModel {
 public:
  leftAlignItemModel(int rows, int columns, QObject* parent = nullptr);
  explicit leftAlignItemModel(QObject* parent = nullptr);

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
