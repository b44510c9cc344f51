#pragma once
// The synoptic-scale tool box: a small non-modal window with a grid of 60
// picture buttons, one per tool code 101 to 160, and a property panel that
// names the tool picked and offers the colour, line width and line style of
// the tools that have them. Picking a tool hands its code to the drawing
// view, which installs that tool's drawing state; the colour, width and
// style of a line tool are handed to the same view as its drawing
// attributes. One property record per tool lives as long as the tool box;
// nothing is saved. GUI thread only.
#include <QDialog>
#include <cstdint>
#include <memory>

#include "mgui2/synoptic_tool_table.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSlider;
class QStyle;
class mguiRubberbandView;

// The tool's current colour, width and style.
struct tagSynopticToolProperty {
  char name[32];    // the tool's name, NUL-terminated
  uint32_t colour;  // 0xAARRGGBB; one picked in the colour dialog is 0x00RRGGBB
  int32_t size;     // line width in pixels, 1 to 4
  int32_t style;    // 0 solid, 1 dashed, 2 dotted
};

namespace Ui {

// The form: the buttons and controls by their object names, placed as the
// tool box lays them out.
class SynopticscaleToolBox {
 public:
  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);

  QPushButton* toolButtons[kSynopticToolCount] = {};  // by code - 101
  QFrame* line1 = nullptr;
  QLabel* label = nullptr;
  QLabel* label_currentSelection = nullptr;
  QLabel* label_color = nullptr;
  QPushButton* pushButton_symbolColor = nullptr;
  QLabel* label_size = nullptr;
  QSlider* horizontalSlider_symbolSize = nullptr;
  QLabel* label_style = nullptr;
  QComboBox* comboBox_symbolStyle = nullptr;
};

}  // namespace Ui

class SynopticscaleToolbox : public QDialog, public Ui::SynopticscaleToolBox {
  Q_OBJECT

 public:
  // The view is the drawing view the tools are handed to (not owned); the
  // constructor does not touch it. No tool is picked at first.
  SynopticscaleToolbox(QWidget* parent, mguiRubberbandView* view);
  ~SynopticscaleToolbox() override;

  // Shows a tool in the panel: its name (empty for null) and those of the
  // colour, size and style controls that are shown, set to the values given.
  void setupPropertyControls(const char* name, bool colour_shown, unsigned colour, bool size_shown, int size,
                             bool style_shown, int style);

  // The record of a tool code 101 to 160.
  const tagSynopticToolProperty& property(int code) const { return tools[code - kSynopticToolFirst]; }

 public slots:
  void on_pushButton_windCalm_clicked();
  void on_pushButton_windScale3_clicked();
  void on_pushButton_windScale4_clicked();
  void on_pushButton_windScale5_clicked();
  void on_pushButton_windScale6_clicked();
  void on_pushButton_windScale7_clicked();
  void on_pushButton_windScale8_clicked();
  void on_pushButton_windScale9_clicked();
  void on_pushButton_windScale10_clicked();
  void on_pushButton_windScale11_clicked();
  void on_pushButton_windScale12_clicked();
  void on_pushButton_rainLight_clicked();
  void on_pushButton_rainMod_clicked();
  void on_pushButton_rainHeavy_clicked();
  void on_pushButton_rainStorm_clicked();
  void on_pushButton_rainDownpour_clicked();
  void on_pushButton_rainExtraDownpour_clicked();
  void on_pushButton_rainShower_clicked();
  void on_pushButton_rainLightFreeze_clicked();
  void on_pushButton_rainFreeze_clicked();
  void on_pushButton_rainSnow_clicked();
  void on_pushButton_snowLight_clicked();
  void on_pushButton_snowMod_clicked();
  void on_pushButton_snowHeavy_clicked();
  void on_pushButton_snowBlizzard_clicked();
  void on_pushButton_snowShower_clicked();
  void on_pushButton_dust_clicked();
  void on_pushButton_sand_clicked();
  void on_pushButton_sandStorm_clicked();
  void on_pushButton_sandLightStorm_clicked();
  void on_pushButton_clear_clicked();
  void on_pushButton_cloudy_clicked();
  void on_pushButton_overcast_clicked();
  void on_pushButton_fogLight_clicked();
  void on_pushButton_fog_clicked();
  void on_pushButton_thunderstorm_clicked();
  void on_pushButton_hail_clicked();
  void on_pushButton_frost_clicked();
  void on_pushButton_cyclostrophicWind_clicked();
  void on_pushButton_typhoon_clicked();
  void on_pushButton_trough_clicked();
  void on_pushButton_frontWarm_clicked();
  void on_pushButton_frontOccluded_clicked();
  void on_pushButton_frontStationary_clicked();
  void on_pushButton_frontCold_clicked();
  void on_pushButton_arrow_clicked();
  void on_pushButton_doubleLine_clicked();
  void on_pushButton_temp35C_clicked();
  void on_pushButton_frostLine_clicked();
  void on_pushButton_closedLine_clicked();
  void on_pushButton_filledArea_clicked();
  void on_pushButton_annotation_clicked();
  void on_pushButton_highlowCenter_clicked();
  void on_pushButton_warmcoldCenter_clicked();
  void on_pushButton_surfaceSymbol_clicked();
  void on_pushButton_contourAdd_clicked();
  void on_pushButton_contourMod_clicked();
  void on_pushButton_contourLabel_clicked();
  void on_pushButton_cut_clicked();
  void on_pushButton_roam_clicked();
  void on_pushButton_symbolColor_clicked();
  void on_horizontalSlider_symbolSize_valueChanged(int value);
  void on_comboBox_symbolStyle_currentIndexChanged(int index);

 private:
  // The slot of the button of a tool code.
  void pick(int code);
  // The current record's colour, size and style to the drawing view.
  void hand_over();

  tagSynopticToolProperty tools[kSynopticToolCount];
  // Into the current record; null until a tool with properties is picked.
  char* curName = nullptr;
  uint32_t* curColour = nullptr;
  int32_t* curSize = nullptr;
  int32_t* curStyle = nullptr;
  const char* toolNames[kSynopticToolCount];
  // The style the colour button is drawn in, so it shows its Button colour.
  std::unique_ptr<QStyle> windowsStyle;
  mguiRubberbandView* view;
};
