#pragma once
// The modal dialog in which the forecaster sets how a wind-grid layer is
// drawn (streamlines, barbs or arrows with their colour, width, style,
// density, velocity threshold and grid skip) and which of three fields
// derived from the wind are contoured, with which isoline and display
// settings. It works on copies; Apply and OK write them into the layer,
// retracing the streamlines when the density changed and contouring the
// fields whose isoline settings changed, and Apply repaints the main view.
// A grid skip below 1 is refused with a warning, the dialog staying open
// with nothing written. GUI thread only.
#include <QDialog>
#include <memory>

#include "dialogs/mplot_contour_page.h"
#include "dialogs/option_dialog_host.h"
#include "dialogs/ui_stream_option_dialog.h"
#include "layers/mgraphic_layer_stream.h"

class streamOptionDialog : public QDialog, public Ui::streamOptionDialog {
  Q_OBJECT

 public:
  // The defaults are what a field without a contour starts from; they are
  // copied. The layer must outlive the dialog.
  streamOptionDialog(mGraphicLayerStream* layer, obj_analysis_param* default_oa,
                     isoline_analysis_param* default_ia, QWidget* parent);
  ~streamOptionDialog() override;

  // The repaint after Apply and the GL context while the layer changes.
  void setHost(const tagOptionDialogHost& h) { host = h; }

  void streamlineDataExchange(bool to_widgets);
  void derivedElementDataExchange(bool to_widgets);
  void updateDerivedParameters();
  // False, with a warning and nothing written, when a setting is refused.
  bool applyChanges();

  const tagGraphicLayerStreamParam& working_param() const { return param; }
  const mContourWorkingList& working_list() const { return page.work; }

 public slots:
  void accept() override;
  void apply();

  void on_pushButton_streamlineColor_clicked();
  void on_comboBox_derivedElement_currentIndexChanged(int index);
  void on_checkBox_showContour_clicked();
  void on_pushButton_lineColor_clicked();
  void on_pushButton_moreContourOptions_clicked();

 private:
  // Declared first: the colour buttons use it until the form is gone.
  std::unique_ptr<QStyle> buttonStyle;
  mGraphicLayerStream* layer;
  tagGraphicLayerStreamParam param;
  mPlotContourPage page;
  tagOptionDialogHost host;
};
