#pragma once
// The form of the universal model options dialog, built in code as uic
// would build it from a form file: the tree of the model's grid fields with
// a search line above it on the left; the times, levels and sub-layer lists
// stacked on the right with "Create Graphics" and "Export Layer" below them.
// No button box: the dialog is closed through its frame or Escape.
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

class Ui_universalModelDialog {
 public:
  QHBoxLayout* horizontalLayout;
  QVBoxLayout* verticalLayout_tree;
  QLabel* label;
  QHBoxLayout* horizontalLayout_search;
  QLineEdit* lineEdit_elementSearchText;
  QPushButton* pushButton_elementSearchButton;
  QTreeView* treeView_gridFields;
  QVBoxLayout* verticalLayout_lists;
  QLabel* label_2;
  QListWidget* listWidget_times;
  QLabel* label_3;
  QListWidget* listWidget_levels;
  QLabel* label_4;
  QListView* listView_graphicsLayers;
  QHBoxLayout* horizontalLayout_buttons;
  QPushButton* pushButton_createLayer;
  QPushButton* pushButton_exportLayer;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

namespace Ui {
class universalModelDialog : public Ui_universalModelDialog {};
}  // namespace Ui
