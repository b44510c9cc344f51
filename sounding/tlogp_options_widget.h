#pragma once
// The options panel at the left of the sounding window. It edits the
// display settings of the window's diagram in place (no working copy):
// page 0, for the "T-LogP Diagram" tab, is a tree of the diagram's elements
// above their property pages; page 1, for the "Physics Analysis" tab, holds
// the check boxes of the physics-analysis curves, one family shown at a
// time through the diagram's show_flag. Every change is written at once and
// the affected tab repainted.
//
// The widgets are filled from the diagram by updateUi, with their signals
// blocked, at construction and whenever the window points the panel at
// another diagram; without a diagram the controls write nothing.
#include <QStackedWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSplitter;
class QStyle;
class QTreeWidget;
class QTreeWidgetItem;
class SoundingsDisplayWidget;
class mGraphicTlogp;

class TlogpOptionsWidget : public QStackedWidget {
  Q_OBJECT

 public:
  // The diagram and the display are not owned; either may be null.
  TlogpOptionsWidget(mGraphicTlogp* tlogp, SoundingsDisplayWidget* display, QWidget* parent);
  ~TlogpOptionsWidget() override;

  // Points the panel at another diagram (or none) and fills it from it.
  void setTlogpGraphics(mGraphicTlogp* tlogp);

  void setupUi();
  void retranslateUi(QWidget* form);
  void setupConnections();
  // Fills every widget from the diagram with its signals blocked, so that
  // nothing is written back; nothing without a diagram.
  void updateUi();

  // Fill a width list ("1" to "4") or a style list ("Solid", "Dashed") and
  // select the value. A width outside 1 to 4 gets an item of its own, shown
  // and selected, so it is kept until the user picks another; any style but
  // 1 is drawn dashed and shows as "Dashed".
  void updateComboBox_lineWidth(QComboBox* list, int width);
  void updateComboBox_lineStyle(QComboBox* list, int style);
  // The colour picker of every colour button: a picked colour is shown on
  // the button and stored as 0x00RRGGBB; a cancel changes nothing.
  void on_pushButtonColor_clicked(QPushButton* button, unsigned int* colour);

  mGraphicTlogp* tlogp = nullptr;  // not owned

 public slots:
  void onTreeWidgetCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
  void onTreeWidgetItemClicked(QTreeWidgetItem* item, int column);

  void on_pushButton_coordBkgColor_clicked();
  void on_pushButton_coordForeColor_clicked();
  void on_lineEdit_coordXMin_edited_textEdited(const QString& text);
  void on_lineEdit_coordXMax_edited_textEdited(const QString& text);
  void on_lineEdit_coordYMin_edited_textEdited(const QString& text);
  void on_lineEdit_coordYMax_edited_textEdited(const QString& text);
  void on_checkBox_coordSkewAbscissa_toggled(bool checked);
  void on_checkBox_coordFoldOrdinate_toggled(bool checked);
  void on_checkBox_coordShowGrid_toggled(bool checked);

  void on_pushButton_dryadiabatLineColor_clicked();
  void on_comboBox_dryadiabatLineWidth_currentIndexChanged(int index);
  void on_comboBox_dryadiabatLineStyle_currentIndexChanged(int index);
  void on_pushButton_wetadiabatLineColor_clicked();
  void on_comboBox_wetadiabatLineWidth_currentIndexChanged(int index);
  void on_comboBox_wetadiabatLineStyle_currentIndexChanged(int index);
  void on_pushButton_isoSpechumidLineColor_clicked();
  void on_comboBox_isoSpechumidLineWidth_currentIndexChanged(int index);
  void on_comboBox_isoSpechumidLineStyle_currentIndexChanged(int index);
  void on_pushButton_statusLineColor_clicked();
  void on_comboBox_statusLineWidth_currentIndexChanged(int index);
  void on_comboBox_statusLineStyle_currentIndexChanged(int index);
  void on_pushButton_stratumLineColor_clicked();
  void on_comboBox_stratumLineWidth_currentIndexChanged(int index);
  void on_comboBox_stratumLineStyle_currentIndexChanged(int index);
  void on_pushButton_windColor_clicked();
  void on_pushButton_specialHeightColor_clicked();

  void onGroupBoxWaterVaporToggled(bool checked);
  void onGroupBoxThetaToggled(bool checked);
  void onGroupBoxEnergyToggled(bool checked);
  void onCheckBoxQToggled(bool checked);
  void onCheckBoxQsToggled(bool checked);
  void onCheckBoxEToggled(bool checked);
  void onCheckBoxEsToggled(bool checked);
  void onCheckBoxThetaToggled(bool checked);
  void onCheckBoxThetaSeToggled(bool checked);
  void onCheckBoxThetaSesToggled(bool checked);
  void onCheckBoxTdToggled(bool checked);
  void onCheckBoxTsigmaToggled(bool checked);
  void onCheckBoxTsigmasToggled(bool checked);
  void onCheckBoxRHToggled(bool checked);
  void onCheckBoxFToggled(bool checked);
  void onCheckBoxTwToggled(bool checked);

 private:
  // The three repaints a handler ends with.
  void repaint_diagram_tab();
  void repaint_physics_tab();
  void repaint_all_tabs();
  void fill_color_button(QPushButton* button, unsigned int colour, bool set_style);
  // Picks the colour of one element (or member) and repaints.
  void pick_color(QPushButton* button, unsigned int* colour, bool all_tabs);
  void set_width(int element, QComboBox* list, int index);
  void set_style(int element, QComboBox* list, int index);
  // A typed bound handed to a range setter; the tabs are repainted when
  // the diagram took it.
  void take_bound(bool (mGraphicTlogp::*setter)(float), const QString& text);
  // The families of physics-analysis curves: three groups of boxes and three
  // single boxes, as the handlers of page 1 run them.
  void curve_toggled(QCheckBox* box, int bit, bool checked);
  void group_toggled(int group, bool checked);
  void single_toggled(int single, bool checked);

  SoundingsDisplayWidget* display = nullptr;  // not owned
  QStyle* buttonStyle = nullptr;              // owned; the colour buttons' style

  QWidget* page0 = nullptr;
  QSplitter* splitter = nullptr;
  QTreeWidget* treeWidget = nullptr;
  QStackedWidget* propertyStack = nullptr;
  QWidget* page1 = nullptr;

  QWidget* propertyCoordinate = nullptr;
  QPushButton* pushButton_coordBkgColor = nullptr;
  QPushButton* pushButton_coordForeColor = nullptr;
  QLineEdit* lineEdit_coordXMin = nullptr;
  QLineEdit* lineEdit_coordXMax = nullptr;
  QLineEdit* lineEdit_coordYMin = nullptr;
  QLineEdit* lineEdit_coordYMax = nullptr;
  QCheckBox* checkBox_coordSkewAbscissa = nullptr;
  QCheckBox* checkBox_coordFoldOrdinate = nullptr;
  QCheckBox* checkBox_coordShowGrid = nullptr;

  QWidget* propertyDryAdiabat = nullptr;
  QLineEdit* lineEdit_dryadiabatIncrement = nullptr;
  QPushButton* pushButton_dryadiabatLineColor = nullptr;
  QComboBox* comboBox_dryadiabatLineWidth = nullptr;
  QComboBox* comboBox_dryadiabatLineStyle = nullptr;

  QWidget* propertyWetAdiabat = nullptr;
  QLineEdit* lineEdit_wetadiabatIncrement = nullptr;
  QPushButton* pushButton_wetadiabatLineColor = nullptr;
  QComboBox* comboBox_wetadiabatLineWidth = nullptr;
  QComboBox* comboBox_wetadiabatLineStyle = nullptr;

  QWidget* propertyIsoSpecHumid = nullptr;
  QPushButton* pushButton_isoSpechumidLineColor = nullptr;
  QComboBox* comboBox_isoSpechumidLineWidth = nullptr;
  QComboBox* comboBox_isoSpechumidLineStyle = nullptr;

  QWidget* propertyStatus = nullptr;
  QPushButton* pushButton_statusLineColor = nullptr;
  QComboBox* comboBox_statusLineWidth = nullptr;
  QComboBox* comboBox_statusLineStyle = nullptr;

  QWidget* propertyStratum = nullptr;
  QPushButton* pushButton_stratumLineColor = nullptr;
  QComboBox* comboBox_stratumLineWidth = nullptr;
  QComboBox* comboBox_stratumLineStyle = nullptr;

  QWidget* propertyWind = nullptr;
  QPushButton* pushButton_windColor = nullptr;
  QCheckBox* checkBox_showOutsideDiagram = nullptr;

  QWidget* propertySpecialHeight = nullptr;
  QPushButton* pushButton_specialHeightColor = nullptr;

  QGroupBox* groups[3] = {};
  QCheckBox* groupBoxes[3][4] = {};  // the boxes of each group, null past its last
  QCheckBox* singles[3] = {};        // "Relative Humidity", "Condensation function", "Wetbulb temperature"
};
