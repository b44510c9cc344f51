#pragma once
// The layer manager window "Graphics  Layer": a tree of every layer of the
// layer list and of every sub-layer of a model layer, and seven buttons that
// show, hide, make editable, view, delete, reload and open the options of
// the selected rows; its context menu makes a layer the source of the page
// title or legend. It is the only way into the option dialogs.
//
// The main window makes it once, hidden, with itself as parent. The window
// follows the layer list: whenever the list says it changed, the tree is
// rebuilt, shown or not. The tree holds no state of its own: every row
// carries only the packed index of its layer (position x 65536 + sub-layer
// number), and the tree is rebuilt from the list after every action, so no
// row ever points into a layer. The window's own actions are one change of
// the list each, after which the tree is rebuilt once (a click on a row's
// check box only restyles the rows). The window owns its services, through
// which it reaches the main window. GUI thread only.
#include <QDialog>
#include <QIcon>
#include <memory>
#include <optional>

#include "dialogs/layer_manager_services.h"
#include "dialogs/ui_graphlayer_dialog.h"
#include "layers/graphics_layer_manager.h"

class QAction;
class QMenu;
class QModelIndex;
class QPoint;
class QStandardItem;
class QStandardItemModel;
class mGraphicLayer;
struct tag_graphics_layer;

class GraphlayerDialog : public QDialog, public Ui_GraphlayerDialog, public graphicsLayerObserver {
  Q_OBJECT

 public:
  // The operation codes of manageLayers and manageCommon, one per button.
  enum { kShow = 0, kHide = 1, kModify = 2, kView = 3, kDelete = 4, kReload = 5, kProperties = 6 };

  GraphlayerDialog(QWidget* parent, std::unique_ptr<layerManagerServices> services);
  ~GraphlayerDialog() override;

  // Rebuilds the tree from the layer list; model layers come expanded.
  void updateGraphicsLayers();
  // The list changed: the tree is rebuilt, unless one of the window's own
  // actions is under way (it brings the tree up to date when it ends).
  void graphics_layers_changed(graphicsLayerManager& list) override;
  // One row for the entry, appended under `parent` (a top-level row when
  // null): its name, its colour (grey when hidden), its check box and its
  // icon (the edit icon when `drawing` is set).
  QStandardItem* addItemToTree(const tag_graphics_layer& entry, int packed, int drawing,
                               QStandardItem* parent);
  // The layer position and sub-layer number of a row; false when the index
  // has no item or its item carries no packed index.
  bool getLayerIndicesFromModelIndex(const QModelIndex& index, int& layer, int& sub);

  // One button pass over the selected rows, then manageCommon.
  void manageLayers(int code);
  // What follows every pass: the sweep after Delete, then the tree, the
  // chart being edited, the repaint and the crash-recovery log.
  void manageCommon(int code);

  void showOneGraphicsLayer(int layer, int sub);
  void hideOneGraphicsLayer(int layer, int sub);
  void deleteOneGraphicsLayer(int layer, int sub);
  void reloadOneGraphicsLayer(int layer, int sub);
  // Opens the option dialog of the row's kind modally, when there is one.
  void setupOneGraphicsLayer(int layer, int sub);

  layerManagerServices& services() { return *services_; }
  // How often the tree has been rebuilt.
  int refreshes() const { return refreshCount; }

  using QDialog::setWindowTitle;

 public slots:
  void on_pushButton_Graphlayer_Show_clicked();
  void on_pushButton_Graphlayer_Hide_clicked();
  void on_pushButton_Graphlayer_Modify_clicked();
  void on_pushButton_Graphlayer_View_clicked();
  void on_pushButton_Graphlayer_Delete_clicked();
  void on_pushButton_Graphlayer_Reload_clicked();
  void on_pushButton_Graphlayer_Properties_clicked();
  // Both run for every click on a row, the selection mirror first (the
  // order they are declared in): the selection flags of the layer list
  // follow the tree's selection, then the row's check box is applied.
  void on_treeView_graphicsLayers_clicked();
  void on_treeView_graphicsLayers_clicked(const QModelIndex& index);
  void on_treeView_graphicsLayers_doubleClicked(const QModelIndex& index);
  void showContextMenu(const QPoint& pos);
  // "Use layer title as window &title": the current row's layer titles the page.
  void setWindowTitle();
  // "Use layer colorbar as window &legend": the current row's contours give
  // the page legend.
  void setWindowLegend();

 private:
  void createContextMenu();
  // Makes the layer the one being drawn on; a layer that cannot be (not a
  // chart or cross section, or a sub-layer) is named in the status bar.
  void modifyOneGraphicsLayer(int layer, int sub);
  // Opens the layer's data file in the text viewer; a binary file, or no
  // viewer, is named in the status bar instead.
  void viewOneGraphicsLayer(int layer);
  // Whether the sounding window exists and shows this layer's diagram.
  bool soundingWindowShows(mGraphicLayer* layer);
  // Before a sounding layer is deleted or replaced: the sounding window
  // showing its diagram is pointed at none and hidden.
  void releaseSoundingWindow(mGraphicLayer* layer);
  // The rows' colours, check boxes and icons again from the list, in place,
  // keeping the selection; the rows stand for the same entries.
  void restyleRows();
  // The row's check box changed: when it no longer says what the list
  // holds, its layer is shown or hidden as by a click on the box.
  void followCheckBox(const QModelIndex& index);
  void styleItem(QStandardItem* item, const tag_graphics_layer& entry, bool drawing) const;
  // The entry of a row: entry `layer` of the list, or entry sub - 1 of its
  // own list; null when there is none.
  tag_graphics_layer* entryOf(int layer, int sub);

  // One of the window's own actions on the list, for as long as it lives:
  // the list tells of it once, when it ends, and the tree is left to the
  // action meanwhile.
  class own_change {
   public:
    explicit own_change(GraphlayerDialog& window);
    ~own_change();
    own_change(const own_change&) = delete;
    own_change& operator=(const own_change&) = delete;

   private:
    GraphlayerDialog& window;
    std::optional<graphicsLayerManager::change_batch> batch;
  };

  QStandardItemModel* model = nullptr;
  QMenu* contextMenu = nullptr;
  QAction* titleAction = nullptr;
  QAction* legendAction = nullptr;
  std::unique_ptr<layerManagerServices> services_;
  QIcon editIcon, shownIcon, hiddenIcon;
  int refreshCount = 0;
  int ownChanges = 0;  // own actions under way
};
