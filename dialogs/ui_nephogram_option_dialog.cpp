#include "dialogs/ui_nephogram_option_dialog.h"

#include <QCoreApplication>

#include "dialogs/ui_form_util.h"

void Ui_nephogramOptionDialog::setupUi(QDialog* dialog) {
  if (dialog->objectName().isEmpty()) dialog->setObjectName("nephogramOptionDialog");
  dialog->resize(320, 300);
  verticalLayout = make_named<QVBoxLayout>(dialog, "verticalLayout");
  horizontalLayout_channel = new QHBoxLayout();
  horizontalLayout_channel->setObjectName("horizontalLayout_channel");
  label = make_named<QLabel>(dialog, "label");
  comboBox_shownChannel = make_named<QComboBox>(dialog, "comboBox_shownChannel");
  horizontalLayout_channel->addWidget(label);
  horizontalLayout_channel->addWidget(comboBox_shownChannel, 1);
  verticalLayout->addLayout(horizontalLayout_channel);

  groupBox = make_named<QGroupBox>(dialog, "groupBox");
  horizontalLayout_palette = make_named<QHBoxLayout>(groupBox, "horizontalLayout_palette");
  verticalLayout_families = new QVBoxLayout();
  verticalLayout_families->setObjectName("verticalLayout_families");
  radioButton_palInfrored = make_named<QRadioButton>(groupBox, "radioButton_palInfrored");
  radioButton_palRadar = make_named<QRadioButton>(groupBox, "radioButton_palRadar");
  radioButton_palVisibility = make_named<QRadioButton>(groupBox, "radioButton_palVisibility");
  radioButton_palWaterVapor = make_named<QRadioButton>(groupBox, "radioButton_palWaterVapor");
  for (QRadioButton* r :
       {radioButton_palInfrored, radioButton_palRadar, radioButton_palVisibility, radioButton_palWaterVapor})
    verticalLayout_families->addWidget(r);
  verticalLayout_families->addStretch(1);
  horizontalLayout_palette->addLayout(verticalLayout_families);
  listWidget_paletteList = make_named<QListWidget>(groupBox, "listWidget_paletteList");
  listWidget_paletteList->setSelectionMode(QAbstractItemView::SingleSelection);
  horizontalLayout_palette->addWidget(listWidget_paletteList, 1);
  verticalLayout->addWidget(groupBox, 1);

  buttonBox =
      make_button_box(dialog, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
  verticalLayout->addWidget(buttonBox);

  retranslateUi(dialog);
  connect_form(dialog, buttonBox);
}

void Ui_nephogramOptionDialog::retranslateUi(QDialog* dialog) {
  const auto tr = [](const char* text) { return QCoreApplication::translate("nephogramOptionDialog", text); };
  dialog->setWindowTitle(tr("Nephogram Options"));
  label->setText(tr("Shown Channel"));
  groupBox->setTitle(tr("Palette"));
  radioButton_palInfrored->setText(tr("Infrored"));
  radioButton_palRadar->setText(tr("Radar"));
  radioButton_palVisibility->setText(tr("Visibility"));
  radioButton_palWaterVapor->setText(tr("Water-Vapor"));
}
