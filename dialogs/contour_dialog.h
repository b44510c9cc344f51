#pragma once
// The modal dialog that edits how one contour is analysed (area, levels,
// shading, smoothing) and drawn (line colour, width, style, shading scheme,
// grid values).
//
// Layer mode (a layer given): it edits the settings of the layer's first
// contour; Apply and OK write them into the layer, recontouring when the
// isoline settings changed, and Apply repaints the main view. Copy mode (no
// layer): the plot option dialogs open it on their working records, which
// only OK writes; Apply is disabled. Levels that the contouring could not
// draw are refused with a warning, and the dialog stays open with nothing
// written. GUI thread only.
#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

#include "analysis/analysis_param.h"
#include "dialogs/option_dialog_host.h"
#include "dialogs/ui_contour_options_dialog.h"
#include "layers/mgraphic_layer_contour.h"
#include "render/mgraphic_contour.h"

class QStyle;

// The levels of a list typed as numbers separated by commas: a number at
// the start of the text and after each comma (text after a number up to the
// next comma is ignored). False, with `levels` untouched, for an empty text,
// an item without a number (an empty item, a leading or trailing comma,
// letters) or a number that is not finite.
bool parse_isoline_values(const QString& text, std::vector<double>& levels);

class contourDialog : public QDialog, public Ui::contourOptionsDialog {
  Q_OBJECT

 public:
  // Every kind-4 layer (a grid or a pre-projected grid) serves; null selects
  // copy mode. Both records must outlive the dialog; in layer mode they are
  // the layer's settings of its first contour.
  contourDialog(mGraphicLayerContour* layer, isoline_analysis_param* ia, tagGraphicContourParam* display,
                QWidget* parent);
  ~contourDialog() override;

  // The repaint after Apply and the GL context while the layer changes.
  void setHost(const tagOptionDialogHost& h) { host = h; }

  // Reads every widget and writes the records (layer mode: the layer).
  // False, with a warning and nothing written, when the levels are refused.
  bool applyChanges();

  const isoline_analysis_param& working_isolines() const { return work_ia; }
  const tagGraphicContourParam& working_display() const { return work_display; }

 public slots:
  void accept() override;
  void apply();

  void on_radioButton_tripletFormat_clicked();
  void on_radioButton_discreteFormat_clicked();
  void on_checkBox_shadeIsoline_clicked();
  void on_pushButton_lineColor_clicked();
  void on_comboBox_shadeScheme_currentIndexChanged(int index);

 private:
  void enable_level_fields();

  // Declared first: the colour button uses it until the form is gone.
  std::unique_ptr<QStyle> buttonStyle;
  mGraphicLayerContour* layer;
  int element = 1;  // of the layer's first contour
  isoline_analysis_param* target_ia;
  tagGraphicContourParam* target_display;
  isoline_analysis_param work_ia;
  tagGraphicContourParam work_display;
  tagOptionDialogHost host;
};
