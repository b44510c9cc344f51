/*
 * Chooses an image layer's palette by family and number and, for a multichannel layer, the channel
 * to show. Both forms of the dialog edit one working record, paletteParam. A family button refills
 * the palette list, and the row made current there writes the number into the record; a change of
 * channel reloads the record from multichannelParam, the dialog's own copy of the layer's
 * settings. applyChanges looks the layer up again and rebuilds its image only when the palette
 * differs.
 */
#include "dialogs/nephogram_option_dialog.h"

#include <QSignalBlocker>
#include <cstdio>

#include "render/mgral_toolkit.h"

namespace {

constexpr int kFamilies = 4;   // infrared, radar, visibility, water vapour
constexpr int kPalettes = 10;  // in each family
// Indexed by family number, in the same order as familyButtons, so the two must be changed
// together. The extra element holds the terminating null.
const char kFamilyLetters[kFamilies + 1] = "IRVW";

}  // namespace

nephogramOptionDialog::nephogramOptionDialog(mGraphicLayerNephogram* layer, QWidget* parent)
    : linkedOptionDialog(parent), nephogramLayer(layer), paletteParam(layer->param), isMultichannel(false) {
  setupUi(this);
  connectApply(buttonBox);
  comboBox_shownChannel->setEnabled(false);
  showFamily(paletteParam.palette_family);
  setPaletteList();
}

nephogramOptionDialog::nephogramOptionDialog(mGraphicLayerMultichannelNephogram* layer, QWidget* parent)
    : linkedOptionDialog(parent),
      multichannelLayer(layer),
      multichannelParam(layer->param),
      isMultichannel(true) {
  setupUi(this);
  connectApply(buttonBox);
  // With 5 channels a current of -1 or 7 gives channel 0. With no channels the result is -1, for
  // which applyChanges writes nothing.
  const int channels = static_cast<int>(multichannelParam.channels.size());
  // A layer whose images are not built yet shows channel 0.
  comboChannel = multichannelParam.current >= 0 && multichannelParam.current < channels
                     ? multichannelParam.current
                 : channels > 0 ? 0
                                : -1;
  comboBox_shownChannel->setEnabled(true);
  {
    // Adding the first item to an empty combo box makes it current and signals index 0, which
    // would replace the comboChannel just worked out.
    const QSignalBlocker filling(comboBox_shownChannel);
    for (int c = 0; c < channels; ++c) {
      char name[256];
      const char* text = layer->getChannelName(name, sizeof name, c);
      // A channel without a name is listed by its number.
      comboBox_shownChannel->addItem(text ? QString::fromStdWString(mgral_decode_text(text))
                                          : QString::number(c));
    }
    comboBox_shownChannel->setCurrentIndex(comboChannel);
  }
  if (comboChannel >= 0) paletteParam = multichannelParam.channels[static_cast<std::size_t>(comboChannel)];
  showFamily(paletteParam.palette_family);
  setPaletteList();
}

std::array<QRadioButton*, 4> nephogramOptionDialog::familyButtons() const {
  return {radioButton_palInfrored, radioButton_palRadar, radioButton_palVisibility,
          radioButton_palWaterVapor};
}

void nephogramOptionDialog::showFamily(int family) {
  const auto buttons = familyButtons();
  for (int f = 0; f < kFamilies; ++f) {
    // An exclusive button cannot be unchecked: none is checked for a family
    // the palettes do not have.
    buttons[f]->setAutoExclusive(false);
    // setChecked emits no clicked signal, so the family slots do not run and the caller fills the
    // list itself.
    buttons[f]->setChecked(f == family);
    buttons[f]->setAutoExclusive(true);
  }
}

void nephogramOptionDialog::setPaletteList() {
  // Taken before the family is overwritten below, to tell a change of family from a refill of the
  // same one.
  const int before = paletteParam.palette_family;
  {
    // Emptying the list must not take the old list's palette number.
    const QSignalBlocker quiet(listWidget_paletteList);
    listWidget_paletteList->clear();
  }
  int family = -1;
  const auto buttons = familyButtons();
  for (int f = 0; f < kFamilies; ++f)
    if (buttons[f]->isChecked()) family = f;
  // With no family checked the list stays empty and the working palette keeps its values, so Apply
  // finds no difference unless the user picks a family.
  if (family < 0) return;
  paletteParam.palette_family = family;
  for (int n = 0; n < kPalettes; ++n) {
    char text[8];
    // Palette 7 of family 1 is listed as "R-07".
    std::snprintf(text, sizeof text, "%c-%02d", kFamilyLetters[family], n);
    // Constructing the item with the list as parent appends it and gives the list ownership.
    auto* item = new QListWidgetItem(QString::fromLatin1(text), listWidget_paletteList);
    // The number travels with the item, so the selection slot need not parse the label.
    item->setData(Qt::UserRole, n);
  }
  // Making the row current sets the working palette number.
  listWidget_paletteList->setCurrentRow(family == before ? static_cast<int>(paletteParam.palette_number) : 0);
}

void nephogramOptionDialog::on_radioButton_palInfrored_clicked() {
  setPaletteList();
}
void nephogramOptionDialog::on_radioButton_palRadar_clicked() {
  setPaletteList();
}
void nephogramOptionDialog::on_radioButton_palVisibility_clicked() {
  setPaletteList();
}
void nephogramOptionDialog::on_radioButton_palWaterVapor_clicked() {
  setPaletteList();
}

void nephogramOptionDialog::on_listWidget_paletteList_itemSelectionChanged() {
  // No current item, as in an empty list, leaves the number alone.
  if (const QListWidgetItem* item = listWidget_paletteList->currentItem())
    paletteParam.palette_number = item->data(Qt::UserRole).toUInt();
}

void nephogramOptionDialog::on_comboBox_shownChannel_currentIndexChanged(int index) {
  if (!isMultichannel || index < 0 || index >= static_cast<int>(multichannelParam.channels.size())) return;
  comboChannel = index;
  // Read from the dialog's copy, which applyChanges keeps up to date, so a palette applied to a
  // channel is shown again on returning to it.
  paletteParam = multichannelParam.channels[static_cast<std::size_t>(index)];
  showFamily(paletteParam.palette_family);
  setPaletteList();
}

bool nephogramOptionDialog::applyChanges() {
  if (!isMultichannel) {
    // The object found may not be the one the dialog was built on, so the comparison below uses
    // its present settings, not those read at opening.
    mGraphicLayerNephogram* layer = relocate(nephogramLayer);
    if (!layer) return false;
    nephogramLayer = layer;
    if (layer->param == paletteParam) return true;
    layer->param = paletteParam;
    // Must live until GenBatchList has returned, because the rebuild needs the view's GL context
    // current. An unchanged palette returns before the context is touched.
    const tagOptionDialogHost::change_scope context(link.host());
    layer->GenBatchList();
    return true;
  }
  mGraphicLayerMultichannelNephogram* layer = relocate(multichannelLayer);
  if (!layer) return false;
  multichannelLayer = layer;
  // Checked against the layer as it is now: if the dialog opened on 6 channels and the layer has
  // 4, choosing channel 5 writes nothing and still counts as applied.
  if (comboChannel < 0 || comboChannel >= static_cast<int>(layer->param.channels.size())) return true;
  const auto channel = static_cast<std::size_t>(comboChannel);
  multichannelParam.current = comboChannel;
  // In range here too, since comboChannel is only set to indexes of this list or to -1, which was
  // turned away above.
  multichannelParam.channels[channel] = paletteParam;
  // Only the chosen channel's entry and the shown channel are written: the
  // others are the layer's own.
  layer->param.current = comboChannel;
  // The shown channel has already been switched at this point; only the image rebuild is skipped.
  if (layer->param.channels[channel] == paletteParam) return true;
  layer->param.channels[channel] = paletteParam;
  const tagOptionDialogHost::change_scope context(link.host());
  layer->OnPaletteChanged(comboChannel);
  return true;
}

int open_nephogram_option_dialog(QWidget* parent, layerManagerServices& services,
                                 const tagOptionTarget& target) {
  return open_linked_dialog<nephogramOptionDialog, mGraphicLayerNephogram>(parent, services, target);
}

int open_multichannel_nephogram_option_dialog(QWidget* parent, layerManagerServices& services,
                                              const tagOptionTarget& target) {
  return open_linked_dialog<nephogramOptionDialog, mGraphicLayerMultichannelNephogram>(parent, services,
                                                                                       target);
}
