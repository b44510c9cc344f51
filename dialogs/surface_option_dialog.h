#pragma once
// The modal dialog in which the forecaster sets how a surface-observation
// layer is plotted (seventeen elements and their colours) and which of five
// elements are contoured, with which analysis, isoline and display
// settings. It works on copies; Apply and OK write them into the layer,
// analysing the elements whose settings changed, and Apply repaints the main
// view. GUI thread only.
#include <QDialog>
#include <memory>

#include "dialogs/mplot_contour_page.h"
#include "dialogs/option_dialog_host.h"
#include "dialogs/ui_surface_option_dialog.h"
#include "layers/mgraphic_layer_surface.h"

class surfaceOptionDialog : public QDialog, public Ui::surfaceOptionDialog {
  Q_OBJECT

 public:
  static constexpr int kElements = 17;  // plotted elements, one mask bit each

  // The defaults are what an element without a contour starts from; they
  // are copied. The layer must outlive the dialog.
  surfaceOptionDialog(mGraphicLayerSurface* layer, obj_analysis_param* default_oa,
                      isoline_analysis_param* default_ia, QWidget* parent);
  ~surfaceOptionDialog() override;

  // The repaint after Apply and the GL context while the layer changes.
  void setHost(const tagOptionDialogHost& h) { host = h; }

  void surfaceDataExchange(bool to_widgets);
  void oaDataExchange(bool to_widgets);
  void contourDataExchange(bool to_widgets);
  void updateDerivedParameters();
  // False, with a warning and nothing written, when a setting is refused.
  bool applyChanges();

  const tagGraphicLayerSurfaceParam& working_param() const { return param; }
  const mContourWorkingList& working_list() const { return page.work; }
  // The check box and colour button of element bit `bit`.
  QCheckBox* elementBox(int bit) const;
  QPushButton* elementButton(int bit) const;

 public slots:
  void accept() override;
  void apply();

  void on_pushButton_windColor_clicked();
  void on_pushButton_chfColor_clicked();
  void on_pushButton_temperatureColor_clicked();
  void on_pushButton_cmfColor_clicked();
  void on_pushButton_pressureColor_clicked();
  void on_pushButton_wppColor_clicked();
  void on_pushButton_tcaColor_clicked();
  void on_pushButton_pressureVar3HColor_clicked();
  void on_pushButton_visibilityColor_clicked();
  void on_pushButton_clfColor_clicked();
  void on_pushButton_wpp1Color_clicked();
  void on_pushButton_wpp2Color_clicked();
  void on_pushButton_dewpointColor_clicked();
  void on_pushButton_claColor_clicked();
  void on_pushButton_precipitation6HColor_clicked();
  void on_pushButton_clhColor_clicked();
  void on_pushButton_stationColor_clicked();
  void on_pushButton_lineColor_clicked();
  void on_checkBox_selectAll_clicked();
  void on_checkBox_clearAll_clicked();
  void on_comboBox_oaElement_currentIndexChanged(int index);
  void on_checkBox_showContour_clicked();
  void on_pushButton_moreOaOptions_clicked();
  void on_pushButton_moreContourOptions_clicked();

 private:
  // The colour word of element bit `bit`.
  uint32_t& color_word(int bit);
  void pick_element_color(int bit);

  // Declared first: the colour buttons use it until the form is gone.
  std::unique_ptr<QStyle> buttonStyle;
  mGraphicLayerSurface* layer;
  tagGraphicLayerSurfaceParam param;
  mPlotContourPage page;
  tagOptionDialogHost host;
};
