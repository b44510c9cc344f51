/*
 * Moves a plot dialog's contour settings between its widgets and the records in `work`, and
 * between those records and the layer. The page is read before an action uses the records and
 * filled again after one that may have changed them. Apply runs in three steps: readForWriteBack
 * stores and checks the page, writeBack changes the layer, refresh reloads the list from it. bind
 * must have set the widgets before any of this.
 */
#include "dialogs/mplot_contour_page.h"

#include <QSignalBlocker>
#include <QStringList>
#include <utility>

#include "dialogs/contour_dialog.h"
#include "dialogs/objective_analysis_dialog.h"

mPlotContourPage::mPlotContourPage(std::vector<tagContourElement> table, const obj_analysis_param& default_oa,
                                   const isoline_analysis_param& default_ia)
    : work(std::move(table), default_oa, default_ia) {}

void mPlotContourPage::bind(QWidget* d, QStyle* s, const tagPlotPageWidgets& widgets) {
  dialog = d;
  style = s;
  w = widgets;
}

void mPlotContourPage::oaExchange(bool to_widgets) {
  // A page without analysis widgets leaves these pointers null, so there is nothing to exchange
  // and work.oa stays as loaded.
  if (!w.analysis.algorithm) return;
  const QSignalBlocker b1(w.analysis.algorithm), b2(w.analysis.background_model);
  exchange_analysis(to_widgets, w.analysis, work.oa);
}

void mPlotContourPage::contourExchange(bool to_widgets) {
  const QSignalBlocker b(w.display.line_style);
  exchange_contour_display(to_widgets, w.display, style, work.display, work.ia);
}

void mPlotContourPage::show(bool show_contour) {
  w.show_contour->setChecked(show_contour);
  // Not blocked: a changed index reaches the dialog's handler, which finds
  // it current and changes nothing.
  if (w.element_selector) w.element_selector->setCurrentIndex(work.current);
  oaExchange(true);
  contourExchange(true);
}

void mPlotContourPage::open(const mGraphicLayerContour& layer, unsigned mask) {
  show(work.open(layer, mask));
}

void mPlotContourPage::openElement(const mGraphicLayerContour& layer, unsigned mask) {
  show(work.open_element(layer, 0, mask));
}

void mPlotContourPage::selectElement(int index, unsigned mask) {
  // Besides the current index that show() sends back, this stops the -1 a combo box reports when
  // it has no current item.
  if (index == work.current || index < 0 || index >= work.size()) return;
  // Read first: select stores the working records under the old element and then overwrites them,
  // so edits not read by now would be lost.
  oaExchange(false);
  contourExchange(false);
  // The box still speaks for the old element when it is passed in, and takes the new element's
  // state from the result. Going from 0 to 2 with the box checked and no entry for 0 appends one
  // for 0, then shows whether 2 is contoured.
  w.show_contour->setChecked(work.select(index, w.show_contour->isChecked(), mask));
  oaExchange(true);
  contourExchange(true);
}

unsigned mPlotContourPage::showContourClicked(unsigned mask) const {
  return work.with_current_bit(mask, w.show_contour->isChecked());
}

void mPlotContourPage::lineColorClicked() {
  if (pick_button_color(w.display.line_color, style, &work.display.color)) work.display.color_index = -1;
}

void mPlotContourPage::moreOaOptions() {
  // The dialog copies work.oa when it is built, so without this read it would start from old
  // values and its OK would overwrite what the page shows.
  oaExchange(false);
  {
    objectiveAnalysisDialog d(&work.oa, dialog);
    d.exec();
  }
  oaExchange(true);
}

void mPlotContourPage::moreContourOptions() {
  contourExchange(false);
  {
    contourDialog d(nullptr, &work.ia, &work.display, dialog);
    d.exec();
  }
  contourExchange(true);
}

bool mPlotContourPage::readForWriteBack(mGraphicLayerContour& layer) {
  oaExchange(false);
  contourExchange(false);
  // The entry is stored before the check, so after a refusal the working list still holds the
  // refused settings while the layer is unchanged.
  work.store_current(w.show_contour->isChecked());
  if (!w.analysis.algorithm) return true;
  const QString problem = work.analysis_problem(layer);
  if (problem.isEmpty()) return true;
  show_refusal(dialog, problem);
  return false;
}

QString mPlotContourPage::writeBack(mGraphicLayerContour& layer, bool isolines_only, unsigned mask) {
  std::vector<int> failed;
  // A contour left hidden (one a session brought back unbuilt is analysed
  // at every write-back) shows nothing either way.
  for (int id : work.write_back(layer, !isolines_only))
    for (int i = 0; i < work.size(); ++i)
      if (work.element(i).id == id && (work.element(i).bit & mask)) failed.push_back(id);
  if (failed.empty()) return {};
  // Named as the selector names them; a page without one has one element.
  QStringList names;
  // Item i of the selector is entry i of the table, which is how an element id leads to its name.
  for (int id : failed)
    for (int i = 0; w.element_selector && i < work.size(); ++i)
      if (work.element(i).id == id) names << w.element_selector->itemText(i);
  // Two failed elements A and B give "drawn for A, B with these settings"; without names the
  // placeholder becomes empty.
  const QString which = names.isEmpty() ? QString() : QObject::tr(" for %1").arg(names.join(", "));
  return QObject::tr(
             "No isolines could be drawn%1 with these settings: the analysis area must hold stations "
             "that report a value, and some level must lie among the values analysed. The layer keeps "
             "the isolines it showed before, if any.")
      .arg(which);
}

void mPlotContourPage::refresh(const mGraphicLayerContour& layer, unsigned mask) {
  show(work.refresh(layer, mask));
}
