#pragma once
// Driving the layer manager window's tree as a user does: finding the row
// of a layer by its packed index and clicking it, on its check box or on its
// text, with real mouse events (the window must be shown).
#include <QModelIndex>

class QTreeView;

namespace tvtest {

// The row whose item carries that packed index (layer x 65536 + sub), top
// level or child; invalid when there is none.
QModelIndex layer_row(const QTreeView* tree, int packed);

// A left click (press and release) on the row's check box, or near the
// right end of its text.
void click_layer_row(QTreeView* tree, const QModelIndex& row, bool on_check_box);

}  // namespace tvtest
