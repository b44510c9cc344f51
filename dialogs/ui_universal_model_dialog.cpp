/*
 * Builds the universal model form: a field tree with a search line on the left, three lists and
 * two buttons on the right. It makes only the empty views and their captions; the dialog class
 * supplies the models and rows. The object names matter beyond display, because the last step of
 * setupUi connects the dialog's slots by them.
 */
#include "dialogs/ui_universal_model_dialog.h"

#include <QCoreApplication>
#include <QIcon>

#include "dialogs/ui_form_util.h"

void Ui_universalModelDialog::setupUi(QDialog* dialog) {
  if (dialog->objectName().isEmpty()) dialog->setObjectName("universalModelDialog");
  dialog->resize(640, 480);
  horizontalLayout = make_named<QHBoxLayout>(dialog, "horizontalLayout");

  // Nested layouts are made without a parent, as the dialog already has horizontalLayout for its
  // own; addLayout takes ownership of them later.
  verticalLayout_tree = new QVBoxLayout();
  verticalLayout_tree->setObjectName("verticalLayout_tree");
  label = make_named<QLabel>(dialog, "label");
  verticalLayout_tree->addWidget(label);
  horizontalLayout_search = new QHBoxLayout();
  horizontalLayout_search->setObjectName("horizontalLayout_search");
  lineEdit_elementSearchText = make_named<QLineEdit>(dialog, "lineEdit_elementSearchText");
  pushButton_elementSearchButton = make_named<QPushButton>(dialog, "pushButton_elementSearchButton");
  pushButton_elementSearchButton->setFlat(true);
  pushButton_elementSearchButton->setAutoDefault(false);
  // The button gets no text in retranslateUi, so this icon is all that marks it.
  pushButton_elementSearchButton->setIcon(QIcon(":/images/icon-search.png"));
  horizontalLayout_search->addWidget(lineEdit_elementSearchText);
  horizontalLayout_search->addWidget(pushButton_elementSearchButton);
  verticalLayout_tree->addLayout(horizontalLayout_search);
  treeView_gridFields = make_named<QTreeView>(dialog, "treeView_gridFields");
  verticalLayout_tree->addWidget(treeView_gridFields);
  // Stretch 3 here against 2 for the lists shares spare width at three fifths to two fifths.
  horizontalLayout->addLayout(verticalLayout_tree, 3);

  verticalLayout_lists = new QVBoxLayout();
  verticalLayout_lists->setObjectName("verticalLayout_lists");
  label_2 = make_named<QLabel>(dialog, "label_2");
  listWidget_times = make_named<QListWidget>(dialog, "listWidget_times");
  label_3 = make_named<QLabel>(dialog, "label_3");
  listWidget_levels = make_named<QListWidget>(dialog, "listWidget_levels");
  label_4 = make_named<QLabel>(dialog, "label_4");
  listView_graphicsLayers = make_named<QListView>(dialog, "listView_graphicsLayers");
  // The casts give the list one element type, which the loop needs since the widgets are of three
  // classes. The order is the order from top to bottom, each label above its list.
  for (QWidget* w : {static_cast<QWidget*>(label_2), static_cast<QWidget*>(listWidget_times),
                     static_cast<QWidget*>(label_3), static_cast<QWidget*>(listWidget_levels),
                     static_cast<QWidget*>(label_4), static_cast<QWidget*>(listView_graphicsLayers)})
    verticalLayout_lists->addWidget(w);
  horizontalLayout_buttons = new QHBoxLayout();
  horizontalLayout_buttons->setObjectName("horizontalLayout_buttons");
  pushButton_createLayer = make_named<QPushButton>(dialog, "pushButton_createLayer");
  pushButton_exportLayer = make_named<QPushButton>(dialog, "pushButton_exportLayer");
  // Enter in the search line must not press a button.
  pushButton_createLayer->setAutoDefault(false);
  pushButton_exportLayer->setAutoDefault(false);
  horizontalLayout_buttons->addWidget(pushButton_createLayer);
  horizontalLayout_buttons->addWidget(pushButton_exportLayer);
  verticalLayout_lists->addLayout(horizontalLayout_buttons);
  horizontalLayout->addLayout(verticalLayout_lists, 2);

  retranslateUi(dialog);
  // Joins slots named on_<object name>_<signal> to the children of that name, so it must follow
  // the naming of the widgets. Renaming a widget without its slot breaks the connection, with at
  // most a warning at run time.
  QMetaObject::connectSlotsByName(dialog);
}

void Ui_universalModelDialog::retranslateUi(QDialog* dialog) {
  const auto tr = [](const char* text) { return QCoreApplication::translate("universalModelDialog", text); };
  dialog->setWindowTitle(tr("Universal Model Options"));
  label->setText(tr("Grid Fields"));
  label_2->setText(tr("Times"));
  label_3->setText(tr("Levels"));
  label_4->setText(tr("Layers"));
  pushButton_createLayer->setText(tr("Create Graphics"));
  pushButton_exportLayer->setText(tr("Export Layer"));
}
