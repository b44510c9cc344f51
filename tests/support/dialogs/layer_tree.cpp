/*
 * Finds a row of a tree view by the number stored under Qt::UserRole and clicks it with real mouse
 * events, so that the view and its delegate react as they would to a user.
 */
#include "tests/support/dialogs/layer_tree.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>

namespace tvtest {

// Looks at top rows and their direct children only, each parent before its children; without a
// match the index is invalid.
QModelIndex layer_row(const QTreeView* tree, int packed) {
  const QAbstractItemModel* m = tree->model();
  for (int r = 0; r < m->rowCount(); ++r) {
    const QModelIndex top = m->index(r, 0);
    if (top.data(Qt::UserRole).toInt() == packed) return top;
    for (int c = 0; c < m->rowCount(top); ++c) {
      const QModelIndex child = m->index(c, 0, top);
      if (child.data(Qt::UserRole).toInt() == packed) return child;
    }
  }
  return {};
}

void click_layer_row(QTreeView* tree, const QModelIndex& row, bool on_check_box) {
  // Where the item delegate puts the check box of a row like this one.
  QStyleOptionViewItem opt;
  opt.initFrom(tree);
  opt.rect = tree->visualRect(row);
  opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay |
                 QStyleOptionViewItem::HasDecoration;
  const QRect box = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, tree);
  // Off the box, the click lands 5 pixels inside the row's right edge. Positions are in viewport
  // coordinates, so the events go to the viewport.
  const QPoint at = on_check_box ? box.center() : QPoint(opt.rect.right() - 5, opt.rect.center().y());
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(t, QPointF(at), QPointF(tree->viewport()->mapToGlobal(at)), Qt::LeftButton,
                  t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &e);
  }
}

}  // namespace tvtest
