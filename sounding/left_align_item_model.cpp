/*
 * A standard item model that answers the text alignment role itself, with left, and leaves every
 * other role to QStandardItemModel.
 */
#include "sounding/left_align_item_model.h"

leftAlignItemModel::leftAlignItemModel(int rows, int columns, QObject* parent)
    : QStandardItemModel(rows, columns, parent) {}

leftAlignItemModel::leftAlignItemModel(QObject* parent) : QStandardItemModel(parent) {}

QVariant leftAlignItemModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::TextAlignmentRole) return QVariant(int(Qt::AlignLeft));
  return QStandardItemModel::data(index, role);
}
