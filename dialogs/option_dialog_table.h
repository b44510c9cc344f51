#pragma once
// The one table from a layer kind to the option dialog the layer manager
// window opens for it, and the place in the layer list a dialog edits.
//
// A dialog never keeps a pointer to its layer across its event loop: a time
// step or a reload may put a new object in the layer's place meanwhile. It
// keeps the target below and finds the layer, and by element id the records
// in it, again on each Apply (`find`); null means the layer is gone or is
// no longer of the kind the dialog was opened for. GUI thread only.
class QWidget;
class graphicsLayerManager;
class layerManagerServices;
class mGraphicLayer;

struct tagOptionTarget {
  graphicsLayerManager* list = nullptr;  // not owned
  int layer = -1;                        // position in the list
  int sub = 0;       // 0 the layer itself; n its sub-layer n (entry n - 1 of its own list)
  int kind = 0;      // the entry's kind when the dialog was opened
  int element = -1;  // element id of the layer's first contour; -1 when it has none

  // The layer now in that place, when it is still of that kind; else null.
  mGraphicLayer* find() const;
};

// Runs one option dialog modally with `parent` (the layer manager window) as
// its parent and returns when it is closed; the dialog repaints through
// `services` on Apply.
using option_dialog_opener = void (*)(QWidget* parent, layerManagerServices& services,
                                      const tagOptionTarget& target);

struct tagOptionDialogRow {
  int kind;
  option_dialog_opener open;  // null while the kind's dialog is not built yet
};

// The row of a layer kind; null for the kinds that have no options (the
// window then does nothing at all).
const tagOptionDialogRow* find_option_dialog(int kind);
