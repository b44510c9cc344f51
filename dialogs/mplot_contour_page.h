#pragma once
// The contour page of a plot option dialog at work: its widgets bound to the
// per-element working list, the element switch, "Show Contour", the two
// "More options..." dialogs on the working records, the write-back into the
// layer and the refresh from it after Apply. The surface, upper-air, station
// and stream dialogs forward their handlers here; each keeps its own display
// record, whose contour-show mask it passes in. GUI thread only.
#include <QCheckBox>
#include <QComboBox>
#include <QStyle>
#include <QWidget>
#include <vector>

#include "dialogs/mcontour_working_list.h"
#include "dialogs/option_dialog_util.h"

struct tagPlotPageWidgets {
  QComboBox* element_selector;  // null: the page has none
  tagAnalysisWidgets analysis;  // all null: the page has no analysis widgets
  tagContourDisplayWidgets display;
  QCheckBox* show_contour;
};

// The contour page of a plot form (surface, upper air, station), whose
// widgets every such form names alike; `selector` is its element selector,
// null in a form without one.
template <typename Form>
tagPlotPageWidgets plot_page_widgets(const Form& form, QComboBox* selector) {
  return {selector,
          {form.comboBox_oaAlgorithm, form.comboBox_backgroundModel, form.checkBox_smoothField},
          {form.pushButton_lineColor, form.lineEdit_lineWidth, form.comboBox_lineStyle,
           form.checkBox_shadeIsoline, form.checkBox_showGridValue},
          form.checkBox_showContour};
}

class mPlotContourPage {
 public:
  mPlotContourPage(std::vector<tagContourElement> table, const obj_analysis_param& default_oa,
                   const isoline_analysis_param& default_ia);
  // Before any other use, once the form is built: `dialog` is the parent of
  // the "More options..." dialogs, `style` paints the line colour button;
  // both outlive the page.
  void bind(QWidget* dialog, QStyle* style, const tagPlotPageWidgets& widgets);

  // The page's analysis widgets and display widgets to (true) or from
  // (false) the working records.
  void oaExchange(bool to_widgets);
  void contourExchange(bool to_widgets);

  // At construction: the layer's list, the current element of its first
  // entry, "Show Contour" from its bit in `mask`, the selector set (its
  // change signal then carries the current index) and the page filled.
  void open(const mGraphicLayerContour& layer, unsigned mask);
  // As open, for the page without a selector: the entry of the element of
  // table entry 0, or the defaults.
  void openElement(const mGraphicLayerContour& layer, unsigned mask);
  // The element switch: the page read, the current element stored, the new
  // one loaded and shown. The current index changes nothing.
  void selectElement(int index, unsigned mask);
  // The mask with the current element's bit as "Show Contour" now says.
  unsigned showContourClicked(unsigned mask) const;
  void lineColorClicked();
  // The page read first, the dialog run on the working records, the page
  // filled from them again (OK there shows its values, Cancel the old ones).
  void moreOaOptions();
  void moreContourOptions();
  // The page read and the current element stored. False, after a warning,
  // when an element the write-back would analyse has settings the analysis
  // cannot run on (checked only where the page has analysis widgets).
  bool readForWriteBack(mGraphicLayerContour& layer);
  // The list written into the layer (analysis compared as well unless
  // isolines_only); after readForWriteBack. Returns the warning to show when
  // the analysis of a contour shown in `mask` (the contour-show mask the
  // layer now has) drew nothing, empty otherwise; the caller shows it once
  // the layer is no longer being changed. A hidden contour that draws
  // nothing is not told of.
  QString writeBack(mGraphicLayerContour& layer, bool isolines_only, unsigned mask);
  // After Apply: the list again from the layer, "Show Contour" from `mask`,
  // the selector and the page set from it.
  void refresh(const mGraphicLayerContour& layer, unsigned mask);

  mContourWorkingList work;

 private:
  void show(bool show_contour);

  QWidget* dialog = nullptr;
  QStyle* style = nullptr;
  tagPlotPageWidgets w{};
};
