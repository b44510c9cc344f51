#pragma once
// The form of the typhoon options dialog, built in code as uic would build
// it from a form file: eight show boxes in five rows, the five colour
// buttons each right of its box, then OK, Cancel and Apply.
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>

class Ui_typhoonOptionDialog {
 public:
  QGridLayout* gridLayout;
  QCheckBox* checkBox_showTyphoonName;
  QCheckBox* checkBox_showTyphoonNumber;
  QCheckBox* checkBox_showForecastCenter;
  QCheckBox* checkBox_showPosition;
  QPushButton* pushButton_positionColor;
  QCheckBox* checkBox_showTrack;
  QPushButton* pushButton_trackColor;
  QCheckBox* checkBox_showForecastTrack;
  QPushButton* pushButton_forecastTrackColor;
  QCheckBox* checkBox_showWindScale7Circle;
  QPushButton* pushButton_windScale7CircleColor;
  QCheckBox* checkBox_showWindScale10Circle;
  QPushButton* pushButton_windScale10CircleColor;
  QDialogButtonBox* buttonBox;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

namespace Ui {
class typhoonOptionDialog : public Ui_typhoonOptionDialog {};
}  // namespace Ui
