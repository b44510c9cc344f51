#pragma once
// The browser of a model layer (NetCDF, GRIB1, GRIB2, GrADS): the model's
// elements in a tree grouped by their dimensionality (2D, 3D, 4D grids, each
// with its derived elements first under "Derived"), the valid times and
// levels of the chosen element, and the layer's sub-layers. "Create
// Graphics" makes a sub-layer for every chosen time and level, time-major;
// "Export Layer" writes one sub-layer as a diamond type-4 or type-11 file.
// There is no OK, Cancel or Apply: each action acts on the layer at once,
// and the dialog is closed through its frame or Escape. GUI thread only.
#include <QDialog>
#include <QIcon>
#include <QPersistentModelIndex>
#include <string>
#include <vector>

#include "analysis/analysis_param.h"
#include "dialogs/option_dialog_link.h"
#include "dialogs/ui_universal_model_dialog.h"
#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_layer_universal_model.h"

class QStandardItem;
class QStandardItemModel;

class universalModelDialog : public QDialog, public Ui::universalModelDialog {
  Q_OBJECT

 public:
  universalModelDialog(mGraphicLayerUniversalModel* layer, QWidget* parent);
  ~universalModelDialog() override;

  void setLink(const mOptionDialogLink& l) { link = l; }

  void updateTreeViewContent();
  // Appends one tree item at level 0 (a group), 1 (under the last group) or
  // 2 (under the last level-1 item) and returns its index; invalid when it
  // has no parent to go under. commonIndex < 0 marks a group item, which
  // stores 0.
  QModelIndex AddItemToTreeView(int level, const char* text, int icon, int commonIndex);
  void setTreeViewSelection();
  void updateTimesList(const QModelIndex& index);
  void updateLevelsList(const QModelIndex& index);
  void updateLayersList();

  // The sub-layer list of the layer.
  std::vector<tag_graphics_layer>& subLayers() { return modelLayer->sublayers.layers; }
  const QPersistentModelIndex& currentElement() const { return currentElementIndex; }
  QStandardItemModel* elementTree() const { return treeModel; }
  QStandardItemModel* layerRows() const { return layersModel; }

 public slots:
  void on_treeView_gridFields_clicked(const QModelIndex& index);
  void on_listWidget_times_itemSelectionChanged();
  void on_listWidget_levels_itemSelectionChanged();
  void on_pushButton_createLayer_clicked();
  void on_pushButton_exportLayer_clicked();

 private:
  // The element an item names; null for group and "Derived" items.
  const tagUniversalModelElement* elementOf(const QModelIndex& index);
  // The layer again in its place, the sub-layer list shown anew when it is
  // another object now; null (after telling the forecaster, the dialog
  // closing) when it is gone.
  mGraphicLayerUniversalModel* relocate();
  void updateCreateButton();
  // Marks the rows of the list (row r carries index r) that the sub-layers
  // of the element show: `part` picks the time (true) or the level of a
  // sub-layer's common index, the level found by its value among those of
  // `shown_time`, the time whose levels the list holds.
  void selectShownRows(QListWidget* list, const tagUniversalModelElement& element, bool part, int shown_time);

  mGraphicLayerUniversalModel* modelLayer;  // not owned
  mOptionDialogLink link;
  const obj_analysis_param oaParam{};
  const isoline_analysis_param iaParam;
  QStandardItemModel* treeModel;    // owned through Qt parenthood
  QStandardItemModel* layersModel;  // likewise
  QIcon elementIcons[4];
  QPersistentModelIndex firstItemIndex;
  QPersistentModelIndex currentElementIndex;
  // The items the next level-1 and level-2 items go under (tree building).
  QStandardItem* pPrevRootItem = nullptr;
  QStandardItem* pPrevLev1Item = nullptr;
  QStandardItem* pPrevLev2Item = nullptr;
};

// The opener of the model layer kinds' rows in the layer manager's table.
int open_universal_model_dialog(QWidget* parent, layerManagerServices& services,
                                const tagOptionTarget& target);
