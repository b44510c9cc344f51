#pragma once
// The window-modal dialog that sets how a synoptic chart draws its
// elements: its isolines (colour, width, style, grid values, shading of the
// chart's contour of element 1) and its wind barbs, weather symbols and
// texts (barb size and colour, symbol size, text size and colour). It edits
// copies of the two records. GUI thread only.
#include "dialogs/linked_option_dialog.h"
#include "dialogs/ui_synoptic_chart_dialog.h"
#include "layers/mgraphic_synoptic_chart.h"

class synopticChartDialog : public linkedOptionDialog, public Ui::synopticChartDialog {
  Q_OBJECT

 public:
  synopticChartDialog(mGraphicSynopticChart* chart, QWidget* parent);

  bool applyChanges() override;
  const tagGraphicContourParam& workingContour() const { return contourParam; }
  const tagSynopticChartParam& workingChart() const { return chartParam; }

 public slots:
  void on_pushButton_lineColor_clicked();
  void on_pushButton_windColor_clicked();
  void on_pushButton_textColor_clicked();

 private:
  mGraphicSynopticChart* chartLayer;  // not owned
  tagGraphicContourParam contourParam;
  tagSynopticChartParam chartParam;
  // A text colour or size was chosen: the notes of a chart file, which keep
  // their own otherwise, take them even when they are the chart's already.
  bool textsChosen = false;
};

int open_synoptic_chart_dialog(QWidget* parent, layerManagerServices& services,
                               const tagOptionTarget& target);
