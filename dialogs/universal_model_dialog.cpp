/*
 * Runs the dialog that picks a grid field, times and levels of a model layer and makes sub-layers
 * from them, or writes one sub-layer to a file. A click in the tree fills the times and levels
 * lists; Create Graphics turns each selected pair into a common index and passes it to the layer.
 * The tree items store such indexes too. The layer may be replaced or removed while the dialog is
 * open, so slots call relocate() before they use it.
 */
#include "dialogs/universal_model_dialog.h"

#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QStandardItem>
#include <QStandardItemModel>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/diamond_grid.h"
#include "data/time_util.h"
#include "layers/mgraphic_layer_grid.h"
#include "layers/mgraphic_layer_preprojected_grid.h"
#include "layers/mgraphic_layer_stream.h"
#include "render/mgral_toolkit.h"

namespace {

// Group items ("2D grid", "Derived", ...) carry this flag beside their
// stored index 0, which a real element may have as well.
constexpr int kGroupRole = Qt::UserRole + 1;
// Fields no sub-layer can show carry why in this role; they are shown, but
// disabled, so that they are never offered for Create Graphics.
constexpr int kNotDrawableRole = Qt::UserRole + 2;
// Rows of the levels list carry the level value they show beside its place.
constexpr int kLevelValueRole = Qt::UserRole + 3;
// Places 0 to 2 in elementIcons belong to the 2D, 3D and 4D grids; this one follows them.
constexpr int kDerivedIcon = 3;
// Text colour of a hidden sub-layer in the layers list, in place of its own colour.
constexpr unsigned kHiddenColor = 0xff808080;

// Names from the model pass through here first, because a QString made straight from the bytes
// would read them as UTF-8.
QString decoded(const char* gbk) {
  return QString::fromStdWString(mgral_decode_text(gbk));
}

// The level type is part of the label, so the same field on two level types gives two distinct
// rows.
QString element_text(const tagUniversalModelElement& e) {
  return decoded(e.longname) + " @ " + decoded(e.levelTypeName);
}

// The result is more than a label: time_index_of finds a time again by comparing this text, so
// whatever the format leaves out cannot tell two times apart.
QString time_text(int year, int month, int day, int hour, int minute) {
  char buf[TIME_PRINT_SIZE];
  return QString::fromLatin1(mGetPrintTime(buf, year, month, day, hour, minute, 0, 1));
}

// A level of 850 with the unit "hPa" reads "850 hPa". The buffer is ample for an int and a space.
QString level_text(int level, const tagUniversalModelElement& e) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d ", level);
  return QString::fromLatin1(buf) + decoded(e.levelUnit);
}

// Missing data also reads as 0, which is a valid index, so the result alone does not prove that
// the item stands for a field.
int stored_index(const QModelIndex& index) {
  return index.data(Qt::UserRole).toInt();
}

// The place of a level value among the levels of time t of the element; -1
// when that time has no such level. Each valid time has its own levels, so a
// level keeps its value, not its place, from one time to another.
int level_index_at(const tagUniversalModelElement& e, int t, int level) {
  // A time of -1, as time_index_of returns for no match, ends here too, so callers need not test
  // it themselves.
  if (t < 0 || t >= static_cast<int>(e.times.size())) return -1;
  const std::vector<int>& levels = e.times[static_cast<std::size_t>(t)].levels;
  // With levels 1000, 850 and 500, the value 500 gives place 2. If a value occurs twice, the first
  // place counts.
  for (std::size_t k = 0; k < levels.size(); ++k)
    if (levels[k] == level) return static_cast<int>(k);
  return -1;
}

// The valid time of the element that a row of the times list shows; -1 when
// the element has no such time.
int time_index_of(const tagUniversalModelElement& e, const QString& shown) {
  for (std::size_t t = 0; t < e.times.size(); ++t) {
    const tagUniversalModelTemporalData& d = e.times[t];
    if (time_text(d.year, d.month, d.day, d.hour, d.minute) == shown) return static_cast<int>(t);
  }
  return -1;
}

// The level value at place k of time t; false when there is none.
bool level_at(const tagUniversalModelElement& e, int t, int k, int* level) {
  // On failure *level is left as it was, so the caller must test the result before using it.
  if (t < 0 || t >= static_cast<int>(e.times.size())) return false;
  const std::vector<int>& levels = e.times[static_cast<std::size_t>(t)].levels;
  if (k < 0 || k >= static_cast<int>(levels.size())) return false;
  *level = levels[static_cast<std::size_t>(k)];
  return true;
}

void mark_not_drawable(QStandardItem* item, const QString& reason) {
  // The two-argument arg() replaces both markers in one pass, so a percent sign in a field name is
  // not taken for a marker. The tool tip is set afterwards and therefore holds the full text with
  // the reason.
  item->setText(QObject::tr("%1 (not drawable: %2)").arg(item->text(), reason));
  item->setToolTip(item->text());
  item->setData(reason, kNotDrawableRole);
  item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
}

}  // namespace

// The layer must not be null, as its model is read while the tree is built. setupUi has to come
// first because it makes the views used below.
universalModelDialog::universalModelDialog(mGraphicLayerUniversalModel* layer, QWidget* parent)
    : QDialog(parent), modelLayer(layer), iaParam(unset_isoline_param()) {
  setupUi(this);
  elementIcons[0] = QIcon(":/images/stock-object2d.png");
  elementIcons[1] = QIcon(":/images/stock-object3d.png");
  elementIcons[2] = QIcon(":/images/stock-object4d.png");
  elementIcons[3] = QIcon(":/images/stock-function.png");
  // setModel does not take ownership, so both models are made children of the dialog and go with
  // it.
  treeModel = new QStandardItemModel(this);
  layersModel = new QStandardItemModel(this);
  treeView_gridFields->setModel(treeModel);
  listView_graphicsLayers->setModel(layersModel);
  treeView_gridFields->setSelectionMode(QAbstractItemView::SingleSelection);
  // Several times and several levels may be selected together; Create Graphics then works on each
  // combination of them.
  listWidget_times->setSelectionMode(QAbstractItemView::ExtendedSelection);
  listWidget_levels->setSelectionMode(QAbstractItemView::ExtendedSelection);
  listView_graphicsLayers->setSelectionMode(QAbstractItemView::ExtendedSelection);
  listView_graphicsLayers->setEditTriggers(QAbstractItemView::NoEditTriggers);
  treeView_gridFields->setEditTriggers(QAbstractItemView::NoEditTriggers);
  treeView_gridFields->header()->hide();
  treeView_gridFields->header()->setStretchLastSection(true);
  treeView_gridFields->setUniformRowHeights(true);
  // The order counts: the selection searches the finished tree and fills the two lists from what
  // it finds. If there is no sub-layer yet, nothing is selected, and the last call leaves Create
  // Graphics disabled.
  updateTreeViewContent();
  setTreeViewSelection();
  updateLayersList();
  updateCreateButton();
}

universalModelDialog::~universalModelDialog() = default;

// Appends without clearing the tree, so a second call would list the fields again.
void universalModelDialog::updateTreeViewContent() {
  const UniversalModel& model = modelLayer->model;
  static const char* const kGroups[] = {"2D grid", "3D grid", "4D grid"};
  // The kind is the extent of an element; kind - 2 gives both its caption and its icon, so 4 leads
  // to "4D grid" and icon 2.
  for (int kind = 2; kind <= 4; ++kind) {
    bool any = false, derived = false;
    // A first pass finds out whether the group and its "Derived" branch are needed, so that
    // neither appears empty.
    for (const tagUniversalModelElement& e : model.elements) {
      if (e.extent != kind) continue;
      any = true;
      derived = derived || e.derived;
    }
    if (!any) continue;
    const QModelIndex group = AddItemToTreeView(0, kGroups[kind - 2], kind - 2, -1);
    if (derived) {
      // This call records the branch as pPrevLev1Item, the parent under which the level 2 items
      // that follow are placed.
      AddItemToTreeView(1, "Derived", kDerivedIcon, -1);
      for (const tagUniversalModelElement& e : model.elements)
        if (e.extent == kind && e.derived)
          AddItemToTreeView(2, nullptr, kDerivedIcon, model.MakeCommonIndex(e.id, e.levelType, 0, 0));
    }
    // The index is made with time 0 and level place 0: a tree item stands for the whole element,
    // and updateLevelsList later reads that time 0 back.
    for (const tagUniversalModelElement& e : model.elements)
      if (e.extent == kind && !e.derived)
        AddItemToTreeView(1, nullptr, kind - 2, model.MakeCommonIndex(e.id, e.levelType, 0, 0));
    treeView_gridFields->expand(group);
  }
  // The fields the reader left out: listed so that the forecaster sees they
  // are there, never offered.
  if (model.omitted.empty()) return;
  const QModelIndex group = AddItemToTreeView(0, "Not drawable", 0, -1);
  for (const tagUniversalModelOmission& o : model.omitted) {
    // Omitted fields have no element in the model to look up, so their items are built by hand.
    // The group flag and the reason each make elementOf turn them down.
    auto* item = new QStandardItem(elementIcons[0],
                                   decoded(o.name.c_str()) + " @ " + decoded(o.levelTypeName.c_str()));
    item->setEditable(false);
    item->setData(0, Qt::UserRole);
    item->setData(true, kGroupRole);
    mark_not_drawable(item, QString::fromStdString(o.reason));
    pPrevRootItem->appendRow(item);
  }
  treeView_gridFields->expand(group);
}

// A negative commonIndex marks a group; a null text means that the label comes from the element
// the index names. The level picks the parent: 0 the root, 1 the last group, 2 the last level 1
// item. Children must therefore be added directly after their parent.
QModelIndex universalModelDialog::AddItemToTreeView(int level, const char* text, int icon, int commonIndex) {
  QString shown;
  if (text) {
    shown = tr(text);
  } else if (const tagUniversalModelElement* e = modelLayer->model.FindModelElement(commonIndex)) {
    shown = element_text(*e);
  }
  QStandardItem* parent = level == 0   ? treeModel->invisibleRootItem()
                          : level == 1 ? pPrevRootItem
                                       : pPrevLev1Item;
  if (!parent) return {};
  auto* item = new QStandardItem(elementIcons[icon], shown);
  item->setToolTip(shown);
  item->setEditable(false);
  item->setData(commonIndex < 0 ? 0 : commonIndex, Qt::UserRole);
  item->setData(commonIndex < 0, kGroupRole);
  if (!text)
    if (const tagUniversalModelElement* e = modelLayer->model.FindModelElement(commonIndex)) {
      // An empty reason means that the element can be drawn.
      const std::string reason = undrawable_grid(*e);
      if (!reason.empty()) mark_not_drawable(item, QString::fromStdString(reason));
    }
  // The model owns the item from here on. item->index() is valid only after this step, so the uses
  // of it below cannot move up.
  parent->appendRow(item);
  if (level == 0) pPrevRootItem = item;
  if (level == 1) pPrevLev1Item = item;
  if (level == 2) pPrevLev2Item = item;
  if (!firstItemIndex.isValid()) firstItemIndex = item->index();
  return item->index();
}

// Gives null for groups, for fields that cannot be drawn and for an invalid index. The element
// belongs to the current modelLayer, so fetch it after relocate() and do not keep it across a
// change of layer.
const tagUniversalModelElement* universalModelDialog::elementOf(const QModelIndex& index) {
  // A field that cannot be drawn is chosen by no click: the view reports
  // clicks on disabled rows too.
  if (!index.isValid() || index.data(kGroupRole).toBool() || index.data(kNotDrawableRole).isValid())
    return nullptr;
  return modelLayer->model.FindModelElement(stored_index(index));
}

// Opens the dialog on the element of the first sub-layer. Entries without a layer are passed over,
// and with no sub-layer at all the tree stays unselected.
void universalModelDialog::setTreeViewSelection() {
  const UniversalModel& model = modelLayer->model;
  const mGraphicLayer* first = nullptr;
  for (const tag_graphics_layer& e : subLayers())
    if ((first = e.layer)) break;
  if (!first) return;
  int id = 0, lt = 0, t = 0, k = 0;
  // The id of a sub-layer is itself a common index, which splits into element, level type, time
  // place and level place.
  model.InterpretCommonIndex(static_cast<int>(first->id), id, lt, t, k);
  // Only the direct children of the groups: a derived element is not looked for.
  for (int g = 0; g < treeModel->rowCount(); ++g) {
    const QStandardItem* group = treeModel->item(g);
    for (int r = 0; r < group->rowCount(); ++r) {
      const QModelIndex child = group->child(r)->index();
      if (child.data(kGroupRole).toBool()) continue;
      int cid = 0, clt = 0, ct = 0, ck = 0;
      model.InterpretCommonIndex(stored_index(child), cid, clt, ct, ck);
      // Time and level place are left out of the comparison, since the tree item carries 0 for
      // both whatever the sub-layer shows.
      if (cid != id || clt != lt) continue;
      // Setting the current index raises no clicked signal, so the work of the click slot is done
      // here by hand: remember the item and fill both lists.
      currentElementIndex = child;
      treeView_gridFields->setCurrentIndex(child);
      treeView_gridFields->scrollTo(child);
      updateTimesList(child);
      updateLevelsList(child);
      return;
    }
  }
}

// Selects the row that an existing sub-layer of the element shows, in the times list if part is
// true, otherwise in the levels list. Where several match, the last one wins; where none does, row
// 0 is taken. The list must already have rows.
void universalModelDialog::selectShownRows(QListWidget* list, const tagUniversalModelElement& element,
                                           bool part, int shown_time) {
  int row = 0;
  for (const tag_graphics_layer& e : subLayers()) {
    if (!e.layer) continue;
    int id = 0, lt = 0, t = 0, k = 0;
    modelLayer->model.InterpretCommonIndex(static_cast<int>(e.layer->id), id, lt, t, k);
    if (id != element.id || lt != element.levelType) continue;
    if (part) {
      row = t;
      continue;
    }
    // The row of the level the sub-layer shows among the levels listed.
    int level = 0;
    if (!level_at(element, t, k, &level)) continue;
    // Places are translated by value. A sub-layer showing 500 at place 2 of its own time selects
    // row 1 if the listed time has the levels 850 and 500.
    const int listed = level_index_at(element, shown_time, level);
    if (listed >= 0) row = listed;
  }
  // A place beyond the end of the list falls back to the first row.
  if (row >= list->count()) row = 0;
  list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void universalModelDialog::updateTimesList(const QModelIndex& index) {
  {
    // Clearing and selecting would call the selection slot several times on a half-filled list.
    // The signals stay blocked until the block ends, and the button is then updated once.
    const QSignalBlocker quiet(listWidget_times);
    listWidget_times->clear();
    const tagUniversalModelElement* e = elementOf(index);
    // A single time leaves no choice, so the list is disabled, yet its row is still selected below
    // and counts for Create Graphics.
    listWidget_times->setEnabled(e && e->times.size() > 1);
    if (e && !e->times.empty()) {
      for (std::size_t t = 0; t < e->times.size(); ++t) {
        const tagUniversalModelTemporalData& d = e->times[t];
        auto* row =
            new QListWidgetItem(time_text(d.year, d.month, d.day, d.hour, d.minute), listWidget_times);
        row->setData(Qt::UserRole, static_cast<int>(t));
      }
      selectShownRows(listWidget_times, *e, true, 0);
    }
  }
  updateCreateButton();
}

void universalModelDialog::updateLevelsList(const QModelIndex& index) {
  {
    const QSignalBlocker quiet(listWidget_levels);
    listWidget_levels->clear();
    const tagUniversalModelElement* e = elementOf(index);
    int id = 0, lt = 0, t = 0, k = 0;
    // The time comes from the index in the tree item, which was made with time 0, so the levels of
    // the first time are listed. Create Graphics looks up each level value again at the times
    // chosen.
    modelLayer->model.InterpretCommonIndex(stored_index(index), id, lt, t, k);
    const tagUniversalModelTemporalData* d = e && t >= 0 && t < static_cast<int>(e->times.size())
                                                 ? &e->times[static_cast<std::size_t>(t)]
                                                 : nullptr;
    listWidget_levels->setEnabled(d && d->levels.size() > 1);
    if (d && !d->levels.empty()) {
      for (std::size_t level = 0; level < d->levels.size(); ++level) {
        auto* row = new QListWidgetItem(level_text(d->levels[level], *e), listWidget_levels);
        row->setData(Qt::UserRole, static_cast<int>(level));
        row->setData(kLevelValueRole, d->levels[level]);
      }
      selectShownRows(listWidget_levels, *e, false, t);
    }
  }
  updateCreateButton();
}

// Rows follow the order of subLayers() without the entries that have no layer. The export slot
// counts in the same way to get from a row back to its sub-layer, so the two must skip alike.
void universalModelDialog::updateLayersList() {
  layersModel->clear();
  for (const tag_graphics_layer& e : subLayers()) {
    if (!e.layer) continue;
    const QString name = decoded(e.layer->name().c_str());
    auto* row =
        new QStandardItem(QIcon(e.visible ? ":/images/stock-dnd.png" : ":/images/stock-dnd-empty.png"), name);
    row->setEditable(false);
    // QColor(QRgb) ignores the alpha byte, which picked colours leave 0.
    row->setForeground(QColor(QRgb(e.visible ? e.layer->color() : kHiddenColor)));
    layersModel->appendRow(row);
  }
}

// Groups and fields that cannot be drawn leave both lists empty, so this test covers them as well.
void universalModelDialog::updateCreateButton() {
  pushButton_createLayer->setEnabled(!listWidget_times->selectedItems().isEmpty() &&
                                     !listWidget_levels->selectedItems().isEmpty());
}

void universalModelDialog::on_treeView_gridFields_clicked(const QModelIndex& index) {
  // The lists are filled from the layer in its place now.
  if (!relocate()) return;
  currentElementIndex = index;
  updateTimesList(index);
  updateLevelsList(index);
}

void universalModelDialog::on_listWidget_times_itemSelectionChanged() {
  updateCreateButton();
}

void universalModelDialog::on_listWidget_levels_itemSelectionChanged() {
  updateCreateButton();
}

// Looks up the layer again through the link and renews modelLayer. A null result means that the
// user has been told and the dialog rejected, so the caller must return at once. If another layer
// has taken its place, only the layers list is refilled; the tree, times and levels keep the rows
// they had.
mGraphicLayerUniversalModel* universalModelDialog::relocate() {
  mGraphicLayerUniversalModel* now = link.find(modelLayer);
  if (!now) {
    mOptionDialogLink::warn_layer_gone(this);
    reject();
    return nullptr;
  }
  if (now != modelLayer) {
    modelLayer = now;
    updateLayersList();
  }
  return now;
}

void universalModelDialog::on_pushButton_createLayer_clicked() {
  mGraphicLayerUniversalModel* layer = relocate();
  if (!layer) return;
  // Fetched after relocate(), so the element comes from the model now in place.
  const tagUniversalModelElement* e = elementOf(currentElementIndex);
  if (!e) return;
  const UniversalModel& model = layer->model;
  // The time and the level of a row are found again by what the row shows:
  // a model put in the layer's place meanwhile may hold other times and
  // levels, or the same in other places.
  std::vector<int> requests;
  QStringList failed, missing;
  // Two times and three levels give up to six requests. A time that is no longer found yields -1,
  // and each level chosen for it then goes to the missing list.
  for (const QListWidgetItem* time : listWidget_times->selectedItems()) {
    const int t = time_index_of(*e, time->text());
    for (const QListWidgetItem* row : listWidget_levels->selectedItems()) {
      const int level = row->data(kLevelValueRole).toInt();
      const int at = level_index_at(*e, t, level);
      if (at >= 0)
        requests.push_back(model.MakeCommonIndex(e->id, e->levelType, t, at));
      else
        missing << time->text() + ", " + level_text(level, *e);
    }
  }
  {
    // The scope closes before the list is refreshed and before a message box can open, so it is
    // not held while the box waits for an answer.
    const tagOptionDialogHost::change_scope context(link.host());
    setCursor(Qt::WaitCursor);
    for (int index : requests) {
      // A sub-layer that already exists is skipped without a message, so asking twice makes no
      // duplicate and counts as no failure.
      if (layer->find_sublayer(index)) continue;
      if (layer->CreateGraphicsLayer(index, oaParam, iaParam)) continue;
      int id = 0, lt = 0, year = 0, month = 0, day = 0, hour = 0, minute = 0, level = 0;
      // This overload gives the calendar time and the level value instead of their places, which
      // is what the message needs.
      model.InterpretCommonIndex(index, id, lt, year, month, day, hour, minute, level);
      failed << time_text(year, month, day, hour, minute) + ", " + level_text(level, *e);
    }
    setCursor(Qt::ArrowCursor);
  }
  // Done even after failures, because other requests of the same click may have succeeded.
  updateLayersList();
  link.host().repaint();
  QStringList why;
  if (!missing.isEmpty())
    why << tr("%1 has no such level at these times; no layer was made for them:\n%2")
               .arg(element_text(*e), missing.join('\n'));
  if (!failed.isEmpty())
    why << tr("%1 could not be read or contoured at these times and levels; no layer was made for them:\n%2")
               .arg(element_text(*e), failed.join('\n'));
  // Missing levels and failed reads are gathered into one box, with a blank line between the two
  // parts.
  if (!why.isEmpty()) QMessageBox::warning(this, windowTitle(), why.join("\n\n"));
}

void universalModelDialog::on_pushButton_exportLayer_clicked() {
  const QModelIndexList rows = listView_graphicsLayers->selectionModel()->selectedIndexes();
  // Exactly one sub-layer can be exported at a time; no selection or a larger one ends here
  // without a message.
  if (rows.size() != 1) return;
  const int row = rows.front().row();
  const QString path = QFileDialog::getSaveFileName(this, tr("Export selected layer to TAVRIX data file"),
                                                    "./", tr("All Filesi (*.*)"));
  // An empty path means that the file choice was cancelled.
  if (path.isEmpty()) return;
  // A layer put in this one's place meanwhile has a list of its own: the
  // row chosen names nothing in it.
  const mGraphicLayerUniversalModel* before = modelLayer;
  const mGraphicLayerUniversalModel* now = relocate();
  if (!now) return;  // gone: the forecaster was told, the dialog closes
  if (now != before) {
    QMessageBox::warning(this, windowTitle(),
                         tr("The model layer was replaced while the file was chosen, so its sub-layers are "
                            "others now; nothing was written to %1. Choose the sub-layer to export again.")
                             .arg(path));
    return;
  }
  // The row stands for the sub-layer at that position among those shown.
  const tag_graphics_layer* entry = nullptr;
  // The counter moves only past entries that have a layer. With the entries A, none, B, row 1 is
  // B, just as the list shows it.
  int shown = 0;
  for (const tag_graphics_layer& e : subLayers())
    if (e.layer && shown++ == row) entry = &e;
  if (!entry) return;
  // The encoded path is kept in a variable because constData() points into it during the write.
  const QByteArray file = QFile::encodeName(path);
  int result = 0;
  // Successful calls do not reset errno, so an old value would otherwise be reported as the cause
  // of a failed write.
  errno = 0;
  if (entry->kind == LAYER_GRID) {
    // The kind alone does not tell which of two grid classes holds the record, so each is tried.
    // Both are written in the same format, while a stream layer has its own below. A sub-layer of
    // another sort ends the slot without writing.
    if (const auto* grid = dynamic_cast<const mGraphicLayerGrid*>(entry->layer))
      result = write_datatype4(file.constData(), grid->record());
    else if (const auto* pre = dynamic_cast<const mGraphicLayerPreprojectedGrid*>(entry->layer))
      result = write_datatype4(file.constData(), pre->record());
    else
      return;
  } else if (entry->kind == LAYER_STREAM) {
    const auto* wind = dynamic_cast<const mGraphicLayerStream*>(entry->layer);
    if (!wind) return;
    result = write_datatype11(file.constData(), wind->record());
  } else {
    return;
  }
  // Copied at once, since building the message below may itself change errno.
  const int error = errno;
  if (result == 0) return;
  QString why = tr("The layer could not be written to %1.").arg(path);
  // The system's reason is added only if there is one; its text comes in the local 8-bit encoding.
  if (error != 0) why += '\n' + QString::fromLocal8Bit(std::strerror(error));
  QMessageBox::warning(this, windowTitle(), why);
}

// Binds the shared opener to this dialog and its layer class, and passes its result on unchanged.
int open_universal_model_dialog(QWidget* parent, layerManagerServices& services,
                                const tagOptionTarget& target) {
  return open_linked_dialog<universalModelDialog, mGraphicLayerUniversalModel>(parent, services, target);
}
