#include "app/preference_dialog.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <cstring>

#include "app/app_globals.h"
#include "app/gl_widget.h"
#include "mgui2/mgui_rubberband_view.h"
#include "render/mgraphic_component.h"

preferenceDialog::preferenceDialog(QWidget* parent) : QDialog(parent) {
  setupUi(this);
  checkBox_applyDynamicContent->setChecked(mGraphicComponent::apply_dynamic_content);
  checkBox_smoothLinestrip->setChecked(rubberband.isoline_preview != 0);
  checkBox_showLayerTitle->setChecked(gAppPreferences.DrawLayerTitles);
  // A period outside the five items selects none.
  const int period = gAppPreferences.AnimationPeriod;
  comboBox_animationPeriod->setCurrentIndex(
      period >= 1 && period <= comboBox_animationPeriod->count() ? period - 1 : -1);
  lineEdit_dataDir->setText(QFile::decodeName(gAppPreferences.dataSourceDirectory));
}

void preferenceDialog::on_pushButton_dataDir_clicked() {
  const QString dir = QFileDialog::getExistingDirectory(
      this, tr("Choose Data Directory"), QFile::decodeName(gAppPreferences.dataSourceDirectory),
      QFileDialog::ShowDirsOnly);
  if (!dir.isEmpty()) lineEdit_dataDir->setText(dir);
}

void preferenceDialog::accept() {
  // A field showing the stored directory keeps its bytes: a name not in the
  // file-name encoding is shown with replacement characters, which are no
  // directory.
  const bool dir_untouched =
      lineEdit_dataDir->text() == QFile::decodeName(gAppPreferences.dataSourceDirectory);
  const QByteArray dir = dir_untouched ? QByteArray(gAppPreferences.dataSourceDirectory)
                                       : QFile::encodeName(lineEdit_dataDir->text());
  if (dir.size() >= kAppPathSize) {
    QMessageBox::warning(
        this, windowTitle(),
        tr("The data source directory is too long: at most %1 bytes.").arg(kAppPathSize - 1));
    return;
  }
  mGraphicComponent::apply_dynamic_content = checkBox_applyDynamicContent->isChecked();
  rubberband.isoline_preview = checkBox_smoothLinestrip->isChecked() ? 1 : 0;
  gAppPreferences.DrawLayerTitles = checkBox_showLayerTitle->isChecked();
  // No item chosen (a stored period outside them) keeps the period.
  if (comboBox_animationPeriod->currentIndex() >= 0)
    gAppPreferences.AnimationPeriod = comboBox_animationPeriod->currentIndex() + 1;
  std::memcpy(gAppPreferences.dataSourceDirectory, dir.constData(), static_cast<size_t>(dir.size()) + 1);
  QDialog::accept();
}
