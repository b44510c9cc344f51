#include "dialogs/ui_plot_option_form.h"

#include "dialogs/ui_form_util.h"

void Ui_plotOptionForm::setupPlotForm(QDialog* dialog, const char* name, bool level_page, bool selector) {
  if (dialog->objectName().isEmpty()) dialog->setObjectName(name);
  dialog->setWindowModality(Qt::WindowModal);
  gridLayout = make_named<QGridLayout>(dialog, "gridLayout");
  tabWidget_optionCategary = make_named<QTabWidget>(dialog, "tabWidget_optionCategary");

  tab_elementSelection = make_named<QWidget>(nullptr, "tab_elementSelection");
  tabWidget_optionCategary->addTab(tab_elementSelection, QString());

  if (level_page) {
    tab_levelDisplay = make_named<QWidget>(nullptr, "tab_levelDisplay");
    gridLayout_level = make_named<QGridLayout>(tab_levelDisplay, "gridLayout_level");
    checkBox_showByLevel = make_named<QCheckBox>(tab_levelDisplay, "checkBox_showByLevel");
    comboBox_levelThreshold = make_named<QComboBox>(tab_levelDisplay, "comboBox_levelThreshold");
    gridLayout_level->addWidget(checkBox_showByLevel, 0, 0);
    gridLayout_level->addWidget(comboBox_levelThreshold, 0, 1);
    gridLayout_level->setRowStretch(1, 1);
    tabWidget_optionCategary->addTab(tab_levelDisplay, QString());
  }

  tab_contour = make_named<QWidget>(nullptr, "tab_contour");
  setupContourPage(tab_contour, selector);
  tabWidget_optionCategary->addTab(tab_contour, QString());

  gridLayout->addWidget(tabWidget_optionCategary, 0, 0);
  buttonBox =
      make_button_box(dialog, QDialogButtonBox::Apply | QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
  gridLayout->addWidget(buttonBox, 1, 0);
}

void Ui_plotOptionForm::retranslatePlotForm(const QStringList& elements) {
  if (checkBox_showByLevel) {
    checkBox_showByLevel->setText(QDialog::tr("Show station above level"));
    comboBox_levelThreshold->clear();
    comboBox_levelThreshold->addItem("1");
  }
  retranslateContourPage(elements);
}
