#include "dialogs/synoptic_chart_dialog.h"

#include "dialogs/option_dialog_util.h"

namespace {

// The size factors of the barb and symbol size lists, item by item.
constexpr float kSizeFactors[] = {1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 4.0f};
constexpr int kSizeCount = static_cast<int>(sizeof kSizeFactors / sizeof kSizeFactors[0]);

// The item of a factor; a factor the list does not have shows the first.
int size_item(float factor) {
  for (int i = 0; i < kSizeCount; ++i)
    if (kSizeFactors[i] == factor) return i;
  return 0;
}

float size_factor(int item) {
  return item >= 0 && item < kSizeCount ? kSizeFactors[item] : kSizeFactors[0];
}

}  // namespace

synopticChartDialog::synopticChartDialog(mGraphicSynopticChart* chart, QWidget* parent)
    : linkedOptionDialog(parent), chartLayer(chart), chartParam(chart->param) {
  // Every chart has the contour of element 1; one without shows the
  // settings a new contour starts from, and applying them changes nothing.
  const tagGraphicContourParam* own = chart->get_contour_param(1);
  contourParam = own ? *own : default_contour_display();
  setupUi(this);
  connectApply(buttonBox);
  // The colour the isolines are drawn in, as the contour dialogs show it.
  paint_color_button(pushButton_lineColor, drawn_line_color(contourParam.color_index, contourParam.color),
                     buttonStyle());
  paint_color_button(pushButton_windColor, chartParam.barb_colour, buttonStyle());
  paint_color_button(pushButton_textColor, chartParam.text_colour, buttonStyle());
  set_int_field(lineEdit_lineWidth, contourParam.line_width);
  comboBox_lineStyle->setCurrentIndex(contourParam.dash);
  checkBox_showGridValue->setChecked(contourParam.grid_value);
  comboBox_shadeScheme->setCurrentIndex(contourParam.shade);
  comboBox_windSize->setCurrentIndex(size_item(chartParam.barb_size));
  comboBox_symbolSize->setCurrentIndex(size_item(chartParam.symbol_size));
  comboBox_textSize->setCurrentIndex(chartParam.large_text);
  // A text size chosen, even the one shown, is given to every note.
  connect(comboBox_textSize, &QComboBox::activated, this, [this] { textsChosen = true; });
}

bool synopticChartDialog::applyChanges() {
  mGraphicSynopticChart* chart = relocate(chartLayer);
  if (!chart) return false;
  chartLayer = chart;
  contourParam.line_width = read_int_field(lineEdit_lineWidth);
  read_combo_index(comboBox_lineStyle, contourParam.dash);
  contourParam.grid_value = checkBox_showGridValue->isChecked();
  read_combo_index(comboBox_shadeScheme, contourParam.shade);
  chartParam.barb_size = size_factor(comboBox_windSize->currentIndex());
  chartParam.symbol_size = size_factor(comboBox_symbolSize->currentIndex());
  read_combo_index(comboBox_textSize, chartParam.large_text);
  // A new shading scheme rebuilds the shaded polygons' display list.
  const tagOptionDialogHost::change_scope context(link.host());
  chart->set_contour_param(1, contourParam);
  chart->set_chart_param(chartParam, textsChosen);
  return true;
}

void synopticChartDialog::on_pushButton_lineColor_clicked() {
  if (pick_button_color(pushButton_lineColor, buttonStyle(), &contourParam.color))
    contourParam.color_index = -1;
}
void synopticChartDialog::on_pushButton_windColor_clicked() {
  pick_button_color(pushButton_windColor, buttonStyle(), &chartParam.barb_colour);
}
void synopticChartDialog::on_pushButton_textColor_clicked() {
  if (pick_button_color(pushButton_textColor, buttonStyle(), &chartParam.text_colour)) textsChosen = true;
}

int open_synoptic_chart_dialog(QWidget* parent, layerManagerServices& services,
                               const tagOptionTarget& target) {
  return open_linked_dialog<synopticChartDialog, mGraphicSynopticChart>(parent, services, target);
}
