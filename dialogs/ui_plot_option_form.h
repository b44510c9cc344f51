#pragma once
// The frame the surface, upper-air and station plot forms share: the tab
// widget with the element page (each form fills its own), the "Show by
// Level" page where the form has one, the contour page, and OK, Cancel and
// Apply below. The forms derive from it so that its widgets are theirs.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

#include "dialogs/ui_plot_contour_page.h"

class Ui_plotOptionForm : public Ui_plotContourPage {
 public:
  QGridLayout* gridLayout;
  QTabWidget* tabWidget_optionCategary;
  QWidget* tab_elementSelection;
  QWidget* tab_levelDisplay = nullptr;  // null in a form without the page
  QGridLayout* gridLayout_level = nullptr;
  QCheckBox* checkBox_showByLevel = nullptr;
  QComboBox* comboBox_levelThreshold = nullptr;
  QWidget* tab_contour;
  QDialogButtonBox* buttonBox;

  // The frame, with an empty element page; `selector`: the contour page
  // starts with the element selector.
  void setupPlotForm(QDialog* dialog, const char* name, bool level_page, bool selector);
  // The frame's texts, with the selector's element names.
  void retranslatePlotForm(const QStringList& elements);
};
