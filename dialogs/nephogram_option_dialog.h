#pragma once
// The modal dialog that chooses the palette of an image layer (a palette
// family and one of its ten palettes) and, for a multichannel satellite
// layer, the channel the layer shows, each channel with a palette of its
// own. Its form is fixed by the constructor: single image (diamond image,
// radar mosaic, AWX) or multichannel (GPF, HDF5, HDF4). GUI thread only.
#include <array>

#include "dialogs/linked_option_dialog.h"
#include "dialogs/ui_nephogram_option_dialog.h"
#include "layers/mgraphic_layer_multichannel_nephogram.h"
#include "layers/mgraphic_layer_nephogram.h"

class nephogramOptionDialog : public linkedOptionDialog, public Ui::nephogramOptionDialog {
  Q_OBJECT

 public:
  nephogramOptionDialog(mGraphicLayerNephogram* layer, QWidget* parent);
  nephogramOptionDialog(mGraphicLayerMultichannelNephogram* layer, QWidget* parent);

  // Lists the ten palettes of the checked family (none when no family is
  // checked) and makes the working palette's number current when the
  // family stayed, else the family's first palette.
  void setPaletteList();
  // Single image: a changed palette goes to the layer, which rebuilds its
  // image. Multichannel: the chosen channel becomes the shown one, and its
  // image is rebuilt when its palette changed.
  bool applyChanges() override;

  const tagGraphicNephogramParam& working() const { return paletteParam; }
  int chosenChannel() const { return comboChannel; }

 public slots:
  void on_radioButton_palInfrored_clicked();
  void on_radioButton_palRadar_clicked();
  void on_radioButton_palVisibility_clicked();
  void on_radioButton_palWaterVapor_clicked();
  void on_listWidget_paletteList_itemSelectionChanged();
  // The channel's own stored palette is shown: its family checked and its
  // number current (a palette chosen for the previous channel and not
  // applied is dropped).
  void on_comboBox_shownChannel_currentIndexChanged(int index);

 private:
  // The buttons of the families 0 to 3.
  std::array<QRadioButton*, 4> familyButtons() const;
  // Checks the family's button; none for a family outside 0 to 3.
  void showFamily(int family);

  mGraphicLayerNephogram* nephogramLayer = nullptr;                 // not owned; single image
  mGraphicLayerMultichannelNephogram* multichannelLayer = nullptr;  // not owned; multichannel
  tagGraphicNephogramParam paletteParam;
  tagGraphicMultichannelNephogramParam multichannelParam;
  int comboChannel = -1;
  bool isMultichannel;
};

int open_nephogram_option_dialog(QWidget* parent, layerManagerServices& services,
                                 const tagOptionTarget& target);
int open_multichannel_nephogram_option_dialog(QWidget* parent, layerManagerServices& services,
                                              const tagOptionTarget& target);
