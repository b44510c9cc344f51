#pragma once
// The form of the nephogram options dialog, built in code as uic would
// build it from a form file: the shown channel, the four palette families
// stacked left of the list of the checked family's palettes, then OK,
// Cancel and Apply.
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

class Ui_nephogramOptionDialog {
 public:
  QVBoxLayout* verticalLayout;
  QHBoxLayout* horizontalLayout_channel;
  QLabel* label;
  QComboBox* comboBox_shownChannel;
  QGroupBox* groupBox;
  QHBoxLayout* horizontalLayout_palette;
  QVBoxLayout* verticalLayout_families;
  QRadioButton* radioButton_palInfrored;
  QRadioButton* radioButton_palRadar;
  QRadioButton* radioButton_palVisibility;
  QRadioButton* radioButton_palWaterVapor;
  QListWidget* listWidget_paletteList;
  QDialogButtonBox* buttonBox;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

namespace Ui {
class nephogramOptionDialog : public Ui_nephogramOptionDialog {};
}  // namespace Ui
