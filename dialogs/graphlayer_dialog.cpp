#include "dialogs/graphlayer_dialog.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QMenu>
#include <QProcess>
#include <QStandardItem>
#include <QStandardItemModel>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "dialogs/option_dialog_table.h"
#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_layer_tlogp.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "render/layout_manager.h"
#include "render/mgral_toolkit.h"

namespace {

constexpr int kPackedSub = 65536;  // packed index = position x 65536 + sub-layer number

// Layer colours are 0xAARRGGBB; colours picked in dialogs carry a zero alpha
// byte, so the row's text is drawn opaque whatever the alpha says.
QColor row_colour(unsigned int c) {
  return QColor((c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff);
}

// Relative luminance of an sRGB colour, and the contrast ratio of two
// colours (1 to 21), as WCAG 2.1 defines them.
double luminance(const QColor& c) {
  const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A row's text keeps its layer's colour; a colour too close to the tree's
// own background (a grid drawn in white, yellow or lime) puts the row on a
// background that it stands out on, dark or light, whichever shows it
// better. 3:1 is the contrast WCAG asks of large text and of controls.
QBrush row_background(const QColor& text, const QColor& base) {
  constexpr double kReadable = 3.0;
  if (contrast(text, base) >= kReadable) return QBrush();
  const QColor dark(0x30, 0x30, 0x30), light(0xf0, 0xf0, 0xf0);
  return QBrush(contrast(text, dark) >= contrast(text, light) ? dark : light);
}

// A layer's name, a C string in the system's GBK encoding.
QString layer_text(mGraphicLayer* layer) {
  return QString::fromStdWString(mgral_decode_text(layer ? layer->name().c_str() : ""));
}

// Whether the file's first 4096 bytes hold a NUL, as the binary formats
// (GRIB, NetCDF, HDF, AWX, radar mosaics) do and no text file does. A file
// that cannot be read is left to the viewer, which says why.
bool holds_binary(const std::string& path) {
  QFile f(QFile::decodeName(path.c_str()));
  if (!QFileInfo(f).isFile() || !f.open(QIODevice::ReadOnly)) return false;
  return f.read(4096).contains('\0');
}

mGraphicTlogp* diagram_of(mGraphicLayer* layer) {
  auto* sounding = dynamic_cast<mGraphicLayerTlogp*>(layer);
  return sounding ? sounding->get_tlogp_graphics() : nullptr;
}

// The main view's context is current for as long as this lives.
class view_context {
 public:
  explicit view_context(layerManagerServices& s) : services(s) { services.make_view_current(); }
  ~view_context() { services.done_view_current(); }
  view_context(const view_context&) = delete;
  view_context& operator=(const view_context&) = delete;

 private:
  layerManagerServices& services;
};

}  // namespace

GraphlayerDialog::GraphlayerDialog(QWidget* parent, std::unique_ptr<layerManagerServices> services)
    : QDialog(parent), services_(std::move(services)) {
  setupUi(this);
  setModal(false);
  setWindowIcon(QIcon(":/images/stock-graphlayer.png"));
  editIcon = QIcon(":/images/stock-edit.png");
  shownIcon = QIcon(":/images/stock-dnd.png");
  hiddenIcon = QIcon(":/images/stock-dnd-empty.png");

  model = new QStandardItemModel(this);
  treeView_graphicsLayers->setModel(model);
  treeView_graphicsLayers->setSelectionMode(QAbstractItemView::MultiSelection);
  treeView_graphicsLayers->setHeaderHidden(true);
  treeView_graphicsLayers->setExpandsOnDoubleClick(false);
  treeView_graphicsLayers->setContextMenuPolicy(Qt::CustomContextMenu);
  createContextMenu();
  // A box toggled without a click (the space key on the current row) is
  // followed as a click on it is: no box may say other than the list does.
  connect(model, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& first, const QModelIndex&, const QList<int>& roles) {
            if (roles.contains(Qt::CheckStateRole)) followCheckBox(first);
          });
  services_->layers().add_observer(this);
}

GraphlayerDialog::~GraphlayerDialog() {
  services_->layers().remove_observer(this);
}

GraphlayerDialog::own_change::own_change(GraphlayerDialog& w) : window(w) {
  ++window.ownChanges;
  batch.emplace(window.services_->layers());
}

GraphlayerDialog::own_change::~own_change() {
  // The list tells of the action while it is still the window's own.
  batch.reset();
  --window.ownChanges;
}

void GraphlayerDialog::graphics_layers_changed(graphicsLayerManager&) {
  if (ownChanges == 0) updateGraphicsLayers();
}

void GraphlayerDialog::createContextMenu() {
  contextMenu = new QMenu(this);
  titleAction = contextMenu->addAction(tr("Use layer title as window &title"));
  legendAction = contextMenu->addAction(tr("Use layer colorbar as window &legend"));
  connect(titleAction, &QAction::triggered, this, qOverload<>(&GraphlayerDialog::setWindowTitle));
  connect(legendAction, &QAction::triggered, this, &GraphlayerDialog::setWindowLegend);
  connect(treeView_graphicsLayers, &QWidget::customContextMenuRequested, this,
          &GraphlayerDialog::showContextMenu);
}

tag_graphics_layer* GraphlayerDialog::entryOf(int layer, int sub) {
  graphicsLayerManager& list = services_->layers();
  if (layer < 0 || layer >= static_cast<int>(list.layers.size())) return nullptr;
  tag_graphics_layer& top = list.layers[layer];
  if (sub <= 0) return &top;
  graphicsLayerManager* own = IsUniversalModelLayer(top.kind) ? list.nested(layer) : nullptr;
  if (!own || sub > static_cast<int>(own->layers.size())) return nullptr;
  return &own->layers[sub - 1];
}

void GraphlayerDialog::styleItem(QStandardItem* item, const tag_graphics_layer& entry, bool drawing) const {
  const QColor hidden(0x80, 0x80, 0x80);
  const QColor text = entry.visible && entry.layer ? row_colour(entry.layer->color()) : hidden;
  item->setForeground(QBrush(text));
  item->setBackground(row_background(text, treeView_graphicsLayers->palette().color(QPalette::Base)));
  item->setCheckState(entry.visible ? Qt::Checked : Qt::Unchecked);
  item->setIcon(drawing ? editIcon : entry.visible ? shownIcon : hiddenIcon);
}

QStandardItem* GraphlayerDialog::addItemToTree(const tag_graphics_layer& entry, int packed, int drawing,
                                               QStandardItem* parent) {
  auto* item = new QStandardItem(layer_text(entry.layer));
  item->setEditable(false);
  item->setCheckable(true);
  item->setData(packed, Qt::UserRole);
  styleItem(item, entry, drawing != 0);
  if (parent)
    parent->appendRow(item);
  else
    model->appendRow(item);
  return item;
}

void GraphlayerDialog::updateGraphicsLayers() {
  ++refreshCount;
  model->clear();
  graphicsLayerManager& list = services_->layers();
  // The rows of the selected entries are selected again, as they were
  // clicked: the flags are what a step or the animation moves. A model
  // selected as a whole has its row selected, not those of its sub-layers,
  // whose flags it set.
  QItemSelection selected;
  auto row = [&](const tag_graphics_layer& e, int packed, int drawing, QStandardItem* parent) {
    QStandardItem* item = addItemToTree(e, packed, drawing, parent);
    const bool whole_model = parent && list.layers[static_cast<size_t>(packed / kPackedSub)].selected;
    if (e.selected && !whole_model) selected.select(item->index(), item->index());
    return item;
  };
  for (int i = 0; i < static_cast<int>(list.layers.size()); ++i) {
    const tag_graphics_layer& e = list.layers[i];
    // A removed entry waiting for the sweep has no row; the others keep
    // their positions.
    if (!e.layer) continue;
    const int packed = i * kPackedSub;
    if (!IsUniversalModelLayer(e.kind)) {
      row(e, packed, i == list.drawing_index, nullptr);
      continue;
    }
    QStandardItem* parent = row(e, packed, 0, nullptr);
    if (const graphicsLayerManager* own = list.nested(i)) {
      const int n = static_cast<int>(own->layers.size());
      for (int k = 0; k < n && k + 1 < kPackedSub; ++k)
        if (own->layers[k].layer) row(own->layers[k], packed + k + 1, 0, parent);
    }
    treeView_graphicsLayers->expand(parent->index());
  }
  treeView_graphicsLayers->selectionModel()->select(selected, QItemSelectionModel::Select);
}

void GraphlayerDialog::restyleRows() {
  graphicsLayerManager& list = services_->layers();
  for (int r = 0; r < model->rowCount(); ++r) {
    QStandardItem* top = model->item(r);
    for (int c = -1; c < top->rowCount(); ++c) {
      QStandardItem* item = c < 0 ? top : top->child(c);
      int layer = 0, sub = 0;
      if (!getLayerIndicesFromModelIndex(item->index(), layer, sub)) continue;
      if (const tag_graphics_layer* e = entryOf(layer, sub))
        styleItem(item, *e, sub == 0 && layer == list.drawing_index && !IsUniversalModelLayer(e->kind));
    }
  }
}

bool GraphlayerDialog::getLayerIndicesFromModelIndex(const QModelIndex& index, int& layer, int& sub) {
  if (index.model() != model) return false;
  const QStandardItem* item = model->itemFromIndex(index);
  if (!item) return false;
  bool ok = false;
  const int packed = item->data(Qt::UserRole).toInt(&ok);
  if (!ok || packed < 0) return false;
  layer = packed / kPackedSub;
  sub = packed % kPackedSub;
  return true;
}

void GraphlayerDialog::manageLayers(int code) {
  const QModelIndexList selected = treeView_graphicsLayers->selectionModel()->selectedIndexes();
  if (selected.isEmpty()) return;
  const own_change own(*this);
  // The rows are read before any of them is acted on: a dialog's event loop
  // may see the tree rebuilt, which would leave these indexes dangling.
  std::vector<std::pair<int, int>> rows;
  std::fputs("Selected Indexes:", stdout);
  for (const QModelIndex& index : selected) {
    int layer = 0, sub = 0;
    if (!getLayerIndicesFromModelIndex(index, layer, sub)) continue;
    std::printf("(%5d, %5d), ", layer, sub);
    rows.emplace_back(layer, sub);
  }
  std::fputc('\n', stdout);
  std::fflush(stdout);

  for (const auto& [layer, sub] : rows) {
    switch (code) {
      case kShow:
        showOneGraphicsLayer(layer, sub);
        break;
      case kHide:
        hideOneGraphicsLayer(layer, sub);
        break;
      case kModify:
        modifyOneGraphicsLayer(layer, sub);
        break;
      case kView:
        if (sub == 0) viewOneGraphicsLayer(layer);
        break;
      case kDelete:
        deleteOneGraphicsLayer(layer, sub);
        break;
      case kReload:
        reloadOneGraphicsLayer(layer, sub);
        break;
      case kProperties:
        setupOneGraphicsLayer(layer, sub);
        break;
      default:
        break;
    }
  }
  manageCommon(code);
}

void GraphlayerDialog::manageCommon(int code) {
  graphicsLayerManager& list = services_->layers();
  layoutManager& page = services_->page();
  if (code == kDelete) {
    // The emptied slots go first, while the page's title and legend still
    // count the old positions (a model left without sub-layers gives them
    // up there); then the page renumbers them from its own queue, sub-layers
    // included. The list must not renumber them a second time as it sweeps.
    layoutManager* attached = list.layout;
    list.layout = nullptr;
    list.remove_zombie_layers();
    list.layout = attached;
    page.RemoveGraphicsLayer(0, 0, true);
    if (list.get_all_drawn_graphics().empty()) services_->stop_chart_autosave();
  }
  // The pass's own end: the rows were read before it, and the selection
  // goes with them.
  updateGraphicsLayers();
  mGraphicLayer* drawing = list.get_drawing_graphics();
  services_->set_edit_filename(drawing ? drawing->filename() : std::string());
  // The option dialogs change how their layers are drawn in place, which
  // the list cannot see: it is told, and tells the view. Every other pass
  // changed the list itself, if anything.
  if (code == kProperties) list.layer_changed();
  services_->log_session();
}

void GraphlayerDialog::showOneGraphicsLayer(int layer, int sub) {
  graphicsLayerManager& list = services_->layers();
  const tag_graphics_layer* e = entryOf(layer, sub);
  if (!e || !e->layer) return;
  if (sub > 0) {
    list.show_layer(layer, sub - 1);
    return;
  }
  list.show_layer(layer);
  // A hidden sounding window opens on this layer's diagram; a shown one
  // keeps what it shows.
  if (e->kind == LAYER_TLOGP && services_->has_sounding_window() && !services_->sounding_window_visible()) {
    services_->set_sounding_diagram(diagram_of(e->layer));
    services_->show_sounding_window();
  }
}

void GraphlayerDialog::hideOneGraphicsLayer(int layer, int sub) {
  graphicsLayerManager& list = services_->layers();
  const tag_graphics_layer* e = entryOf(layer, sub);
  if (!e || !e->layer) return;
  if (sub > 0) {
    list.hide_layer(layer, sub - 1);
    return;
  }
  list.hide_layer(layer);
  // The window keeps the diagram while it is hidden.
  if (e->kind == LAYER_TLOGP && soundingWindowShows(e->layer)) services_->hide_sounding_window();
}

void GraphlayerDialog::deleteOneGraphicsLayer(int layer, int sub) {
  graphicsLayerManager& list = services_->layers();
  layoutManager& page = services_->page();
  const tag_graphics_layer* top = entryOf(layer, 0);
  // A model deleted earlier in the same pass takes its sub-layers with it.
  if (!top || !top->layer) return;
  if (sub > 0) {
    const tag_graphics_layer* e = entryOf(layer, sub);
    if (!e || !e->layer) return;
    page.RemoveGraphicsLayer(layer, sub, false);
    view_context gl(*services_);
    list.remove_layer(layer, sub - 1, true);
    return;
  }
  // A chart with drawn elements that are not saved is deleted only when
  // the forecaster says so.
  if (const auto* chart = dynamic_cast<const mGraphicSynopticChart*>(top->layer);
      chart && chart->modified && !chart->getChildren().empty()) {
    // The question runs an event loop of its own, as an option dialog does.
    layerManagerServices::running_dialog asking(*services_);
    if (!services_->confirm(tr("The synoptic chart \"%1\" has edits that are not saved. Delete it anyway?")
                                .arg(layer_text(top->layer))))
      return;
    top = entryOf(layer, 0);
    if (!top || !top->layer) return;
  }
  if (top->kind == LAYER_TLOGP) releaseSoundingWindow(top->layer);
  page.RemoveGraphicsLayer(layer, 0, false);
  view_context gl(*services_);
  list.remove_layer(layer, true);
}

bool GraphlayerDialog::soundingWindowShows(mGraphicLayer* layer) {
  return services_->has_sounding_window() && services_->sounding_diagram() == diagram_of(layer);
}

void GraphlayerDialog::releaseSoundingWindow(mGraphicLayer* layer) {
  if (!soundingWindowShows(layer)) return;
  services_->set_sounding_diagram(nullptr);
  services_->hide_sounding_window();
}

void GraphlayerDialog::reloadOneGraphicsLayer(int layer, int sub) {
  graphicsLayerManager& list = services_->layers();
  const tag_graphics_layer* e = entryOf(layer, 0);
  if (sub > 0 || !e || !e->layer) return;
  list.current_index = layer;
  const std::string path = e->layer->filename();
  if (path.empty()) return;
  if (e->kind == LAYER_TLOGP) releaseSoundingWindow(e->layer);
  bool reloaded;
  std::string reason;
  {
    view_context gl(*services_);
    reloaded = services_->reload(path, &reason);
  }
  if (!reloaded && reason.empty())
    services_->show_status(
        tr("%1 could not be read again; the layer is left as it was.").arg(QFile::decodeName(path.c_str())));
  else if (!reloaded)
    services_->show_status(
        tr("%1 could not be read again: %2; the layer is left as it was.")
            .arg(QFile::decodeName(path.c_str()), QFile::decodeName(QByteArray::fromStdString(reason))));
}

void GraphlayerDialog::modifyOneGraphicsLayer(int layer, int sub) {
  graphicsLayerManager& list = services_->layers();
  const tag_graphics_layer* e = entryOf(layer, sub);
  if (!e || !e->layer) return;
  // Only charts and cross sections can be edited; the list ignores others.
  if (sub == 0) list.set_drawing_layer(layer);
  if (sub == 0 && list.drawing_index == layer) return;
  services_->show_status(tr("%1 cannot be edited: only synoptic charts and cross sections are drawn on.")
                             .arg(layer_text(e->layer)));
}

void GraphlayerDialog::viewOneGraphicsLayer(int layer) {
  const tag_graphics_layer* e = entryOf(layer, 0);
  if (!e || !e->layer) return;
  const std::string path = e->layer->filename();
  if (path.empty()) return;
  // No shell; the path is made absolute, so it never begins with "-" and
  // can never be taken for an option of the viewer.
  const QString program = QFile::decodeName(services_->text_viewer().c_str());
  const QString file = QFileInfo(QFile::decodeName(path.c_str())).absoluteFilePath();
  if (holds_binary(path)) {
    services_->show_status(tr("%1 is not a text file: the text viewer does not show it.").arg(file));
    return;
  }
  if (program.isEmpty()) {
    services_->show_status(tr("No text viewer is set: %1 cannot be shown.").arg(file));
    return;
  }
  if (QProcess::startDetached(program, {file})) return;
  std::fprintf(stderr, "Could not start the text viewer \"%s\" for %s.\n", services_->text_viewer().c_str(),
               path.c_str());
  services_->show_status(tr("Could not start the text viewer \"%1\" for %2.").arg(program, file));
}

void GraphlayerDialog::setupOneGraphicsLayer(int layer, int sub) {
  const tag_graphics_layer* e = entryOf(layer, sub);
  if (!e || !e->layer) return;
  const tagOptionDialogRow* row = find_option_dialog(e->kind);
  if (!row) return;
  const tagOptionTarget target{&services_->layers(), layer, sub, e->kind};
  layerManagerServices::running_dialog running(*services_);
  row->open(this, *services_, target);
}

void GraphlayerDialog::on_pushButton_Graphlayer_Show_clicked() {
  manageLayers(kShow);
}
void GraphlayerDialog::on_pushButton_Graphlayer_Hide_clicked() {
  manageLayers(kHide);
}
void GraphlayerDialog::on_pushButton_Graphlayer_Modify_clicked() {
  manageLayers(kModify);
}
void GraphlayerDialog::on_pushButton_Graphlayer_View_clicked() {
  manageLayers(kView);
}
void GraphlayerDialog::on_pushButton_Graphlayer_Delete_clicked() {
  manageLayers(kDelete);
}
void GraphlayerDialog::on_pushButton_Graphlayer_Reload_clicked() {
  manageLayers(kReload);
}
void GraphlayerDialog::on_pushButton_Graphlayer_Properties_clicked() {
  manageLayers(kProperties);
}

void GraphlayerDialog::on_treeView_graphicsLayers_clicked() {
  const QModelIndexList selected = treeView_graphicsLayers->selectionModel()->selectedIndexes();
  if (selected.isEmpty()) return;
  graphicsLayerManager& list = services_->layers();
  list.deselect_all_layers();
  std::fputs("Selected Indexes:", stdout);
  for (const QModelIndex& index : selected) {
    int layer = 0, sub = 0;
    if (!getLayerIndicesFromModelIndex(index, layer, sub)) continue;
    list.toggle_layer_selection_state(layer, sub);
    std::printf("(%5d, %5d), ", layer, sub);
  }
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void GraphlayerDialog::on_treeView_graphicsLayers_clicked(const QModelIndex& index) {
  int layer = 0, sub = 0;
  if (!getLayerIndicesFromModelIndex(index, layer, sub)) return;
  bool ok = false;
  const int state = index.data(Qt::CheckStateRole).toInt(&ok);
  {
    const own_change own(*this);
    if (ok && state == Qt::Checked)
      showOneGraphicsLayer(layer, sub);
    else
      hideOneGraphicsLayer(layer, sub);
  }
  // The rows stay, with their selection; their colours and icons follow
  // what the list now shows (hiding a chart may move the edit icon).
  restyleRows();
}

void GraphlayerDialog::followCheckBox(const QModelIndex& index) {
  int layer = 0, sub = 0;
  if (!getLayerIndicesFromModelIndex(index, layer, sub)) return;
  const tag_graphics_layer* e = entryOf(layer, sub);
  if (!e || !e->layer) return;
  // The rows' own restyling sets the boxes to what the list holds.
  if ((index.data(Qt::CheckStateRole).toInt() == Qt::Checked) == e->visible) return;
  on_treeView_graphicsLayers_clicked(index);
}

void GraphlayerDialog::on_treeView_graphicsLayers_doubleClicked(const QModelIndex& index) {
  int layer = 0, sub = 0;
  if (!getLayerIndicesFromModelIndex(index, layer, sub)) return;
  const own_change own(*this);
  setupOneGraphicsLayer(layer, sub);
  manageCommon(kProperties);
}

void GraphlayerDialog::showContextMenu(const QPoint& pos) {
  contextMenu->popup(treeView_graphicsLayers->viewport()->mapToGlobal(pos));
}

void GraphlayerDialog::setWindowTitle() {
  int layer = 0, sub = 0;
  if (getLayerIndicesFromModelIndex(treeView_graphicsLayers->currentIndex(), layer, sub))
    services_->page().SetTitleGraphicsLayerIndex(layer, sub);
  services_->repaint();
}

void GraphlayerDialog::setWindowLegend() {
  int layer = 0, sub = 0;
  if (getLayerIndicesFromModelIndex(treeView_graphicsLayers->currentIndex(), layer, sub)) {
    const int kind = services_->layers().get_layer_type(layer);
    if (IsContourGraphicsLayer(kind) || IsUniversalModelLayer(kind))
      services_->page().LegendLayerIndex = layer * kPackedSub + sub;
  }
  services_->repaint();
}
