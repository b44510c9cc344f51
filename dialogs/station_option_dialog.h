#pragma once
// The modal dialog in which the forecaster sets how a station-value layer is
// plotted (value, station number and mark, their colours, single or
// multiple value colours, a threshold, the decimals) and how its one
// contour, element 1, is analysed and drawn. It works on copies; Apply and
// OK write them into the layer, analysing again when the analysis settings
// changed, and Apply repaints the main view. GUI thread only.
#include <QButtonGroup>
#include <QDialog>
#include <memory>

#include "dialogs/mplot_contour_page.h"
#include "dialogs/option_dialog_host.h"
#include "dialogs/ui_station_option_dialog.h"
#include "layers/mgraphic_layer_station.h"

class stationOptionDialog : public QDialog, public Ui::stationOptionDialog {
  Q_OBJECT

 public:
  // Decimals a value may be drawn with.
  static constexpr int kMaxDecimals = 10;

  // The defaults are what the contour starts from when the layer has none;
  // they are copied. The layer must outlive the dialog.
  stationOptionDialog(mGraphicLayerStation* layer, obj_analysis_param* default_oa,
                      isoline_analysis_param* default_ia, QWidget* parent);
  ~stationOptionDialog() override;

  // The repaint after Apply and the GL context while the layer changes.
  void setHost(const tagOptionDialogHost& h) { host = h; }

  // False, with a warning and nothing written, when a setting is refused.
  bool applyChanges();

  const tagGraphicLayerStationParam& working_param() const { return param; }
  const mContourWorkingList& working_list() const { return page.work; }

 public slots:
  void accept() override;
  void apply();

  void on_radioButton_heightSingleColor_clicked();
  void on_radioButton_heightMultiColor_clicked();
  void on_pushButton_heightColor_clicked();
  void on_pushButton_stationIdColor_clicked();
  void on_pushButton_stationColor_clicked();
  void on_checkBox_heightThreshold_clicked();
  void on_pushButton_moreOaOptions_clicked();
  void on_pushButton_lineColor_clicked();
  void on_checkBox_shadeIsoline_clicked();
  void on_pushButton_moreContourOptions_clicked();

 private:
  void enable_threshold();

  // Declared first: the colour buttons use it until the form is gone.
  std::unique_ptr<QStyle> buttonStyle;
  mGraphicLayerStation* layer;
  tagGraphicLayerStationParam param;
  mPlotContourPage page;
  QButtonGroup colorGroup;
  QButtonGroup thresholdGroup;
  tagOptionDialogHost host;
};
