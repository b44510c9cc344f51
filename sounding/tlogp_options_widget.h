#pragma once
// The options panel at the left of the sounding window. It edits the
// display settings of the window's diagram in place (no working copy):
// page 0, for the "T-LogP Diagram" tab, is a tree of the diagram's elements
// above their property pages; page 1, for the "Physics Analysis" tab, holds
// the check boxes of the physics-analysis curves, one family shown at a
// time through the diagram's show_flag. Every change is written at once and
// the affected tab repainted.
//
// The form is built from tlogp_options_widget.ui; every connection is made
// by setupConnections (the form does not connect by name). The widgets are
// filled from the diagram by updateUi, with their signals blocked, at
// construction, whenever the window points the panel at another diagram and
// when the window changes the diagram itself; without a diagram the controls
// write nothing. A bound or a skew the diagram refuses is shown as refused:
// the field is marked while it is being typed and takes the diagram's value
// again when left, the check box goes back, and the reason stays under the
// fields until the diagram takes a change.
#include <QStackedWidget>

#include "ui_tlogp_options_widget.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QStyle;
class QTreeWidgetItem;
class SoundingsDisplayWidget;
class mGraphicTlogp;

class TlogpOptionsWidget : public QStackedWidget, public Ui::tlogpOptionsWidget {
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
  // nothing is written back, and clears what was shown as refused; nothing
  // without a diagram.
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

  // Why the diagram last refused a change made here; empty when it took it.
  QString refusal() const;
  // The width in pixels at which the element tree and the property pages
  // read whole.
  int readable_width() const;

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
  // A typed bound handed to a range setter: the tabs are repainted when the
  // diagram took it, the field marked with the reason when it did not.
  void take_bound(QLineEdit* field, bool (mGraphicTlogp::*setter)(float), const QString& text);
  // A field left while marked takes the diagram's value again.
  void bound_finished(QLineEdit* field);
  void show_refusal(QLineEdit* field, const QString& why);
  void clear_refusal();
  void set_bound_texts();
  // The families of physics-analysis curves: three groups of boxes and three
  // single boxes, as the handlers of page 1 run them.
  void curve_toggled(QCheckBox* box, int bit, bool checked);
  void group_toggled(int group, bool checked);
  void single_toggled(int single, bool checked);

  SoundingsDisplayWidget* display = nullptr;  // not owned
  QStyle* buttonStyle = nullptr;              // owned; the colour buttons' style

  QGroupBox* groups[3] = {};
  QCheckBox* groupBoxes[3][4] = {};  // the boxes of each group, null past its last
  QCheckBox* singles[3] = {};        // "Relative Humidity", "Condensation function", "Wetbulb temperature"
};
