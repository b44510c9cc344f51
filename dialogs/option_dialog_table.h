#pragma once
// The option dialogs' row of a layer kind: the dialog the layer manager
// window opens for a layer of that kind; and the place in the layer list a
// dialog is opened on.
//
// The window keeps no pointer to a layer: an opener finds the layer now in
// the target's place (`find`) when it runs, and while its dialog runs no
// animation step replaces layers (layerManagerServices counts the running
// dialogs). GUI thread only.
#include "layers/kind_table.h"

class QWidget;
class graphicsLayerManager;
class layerManagerServices;
class mGraphicLayer;

struct tagOptionTarget {
  graphicsLayerManager* list = nullptr;  // not owned
  int layer = -1;                        // position in the list
  int sub = 0;   // 0 the layer itself; n its sub-layer n (entry n - 1 of its own list)
  int kind = 0;  // the entry's kind when the dialog was asked for

  // The layer now in that place, when it is still of that kind; else null.
  mGraphicLayer* find() const;
};

// Runs one option dialog modally with `parent` (the layer manager window) as
// its parent, on the target's layer with the defaults of its kind, and
// returns the dialog's result when it is closed; -1 when no dialog opens
// (the layer is gone, or a grid has no contour to set). The dialog repaints
// the main view through `services` on Apply and changes the layer with the
// view's GL context current.
using option_dialog_opener = int (*)(QWidget* parent, layerManagerServices& services,
                                     const tagOptionTarget& target);

struct tagOptionDialogRow {
  int kind;
  option_dialog_opener open;  // never null
};

// The option dialogs' rows.
kind_table<tagOptionDialogRow>& option_dialog_kinds();
// The row of a layer kind; null for the kinds that have no options: the
// window opens no dialog for their layers.
const tagOptionDialogRow* find_option_dialog(int kind);
