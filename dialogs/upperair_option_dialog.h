#pragma once
// The modal dialog in which the forecaster sets how an upper-air layer is
// plotted (six elements and their colours) and which of four elements are
// contoured, with which analysis, isoline and display settings. It works on
// copies; Apply and OK write them into the layer, analysing the elements
// whose settings changed, and Apply repaints the main view. GUI thread only.
#include <QDialog>
#include <memory>

#include "dialogs/mplot_contour_page.h"
#include "dialogs/option_dialog_host.h"
#include "dialogs/ui_upperair_option_dialog.h"
#include "layers/mgraphic_layer_upperair.h"

class upperairOptionDialog : public QDialog, public Ui::upperairOptionDialog {
  Q_OBJECT

 public:
  static constexpr int kElements = 6;  // plotted elements, mask bits 1 << 0 to 1 << 5

  // The defaults are what an element without a contour starts from; they
  // are copied. The layer must outlive the dialog.
  upperairOptionDialog(mGraphicLayerUpperair* layer, obj_analysis_param* default_oa,
                       isoline_analysis_param* default_ia, QWidget* parent);
  ~upperairOptionDialog() override;

  // The repaint after Apply and the GL context while the layer changes.
  void setHost(const tagOptionDialogHost& h) { host = h; }

  void upperairDataExchange(bool to_widgets);
  void oaDataExchange(bool to_widgets);
  void contourDataExchange(bool to_widgets);
  void updateDerivedParameters();
  // False, with a warning and nothing written, when a setting is refused.
  bool applyChanges();

  const tagGraphicLayerUpperairParam& working_param() const { return param; }
  const mContourWorkingList& working_list() const { return page.work; }
  // The check box and colour button of element row `row`.
  QCheckBox* elementBox(int row) const;
  QPushButton* elementButton(int row) const;

 public slots:
  void accept() override;
  void apply();

  void on_pushButton_windColor_clicked();
  void on_pushButton_heightColor_clicked();
  void on_pushButton_temperatureColor_clicked();
  void on_pushButton_dewpointColor_clicked();
  void on_pushButton_stationIdColor_clicked();
  void on_pushButton_stationColor_clicked();
  void on_comboBox_oaElement_currentIndexChanged(int index);
  void on_checkBox_showContour_clicked();
  void on_pushButton_moreOaOptions_clicked();
  void on_pushButton_lineColor_clicked();
  void on_pushButton_moreContourOptions_clicked();

 private:
  // The colour word of element row `row`.
  uint32_t& color_word(int row);
  void pick_element_color(int row);

  // Declared first: the colour buttons use it until the form is gone.
  std::unique_ptr<QStyle> buttonStyle;
  mGraphicLayerUpperair* layer;
  tagGraphicLayerUpperairParam param;
  mPlotContourPage page;
  tagOptionDialogHost host;
};
