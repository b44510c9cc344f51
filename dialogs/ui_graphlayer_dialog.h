#pragma once
// The form of the layer manager window: the layer tree on the left, the
// seven buttons beside it, top to bottom. Object names are the ones the
// window's handlers are connected by (and the tests find widgets by).
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>

class Ui_GraphlayerDialog {
 public:
  QVBoxLayout* outerLayout = nullptr;  // lets the container follow the window's size
  QWidget* horizontalLayoutWidget = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QTreeView* treeView_graphicsLayers = nullptr;
  QVBoxLayout* verticalLayout_2 = nullptr;
  QPushButton* pushButton_Graphlayer_Show = nullptr;
  QPushButton* pushButton_Graphlayer_Hide = nullptr;
  QPushButton* pushButton_Graphlayer_Modify = nullptr;
  QPushButton* pushButton_Graphlayer_View = nullptr;
  QPushButton* pushButton_Graphlayer_Delete = nullptr;
  QPushButton* pushButton_Graphlayer_Reload = nullptr;
  QPushButton* pushButton_Graphlayer_Properties = nullptr;

  void setupUi(QDialog* GraphlayerDialog) {
    if (GraphlayerDialog->objectName().isEmpty()) GraphlayerDialog->setObjectName("GraphlayerDialog");
    GraphlayerDialog->resize(466, 303);
    outerLayout = new QVBoxLayout(GraphlayerDialog);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayoutWidget = new QWidget(GraphlayerDialog);
    horizontalLayoutWidget->setObjectName("horizontalLayoutWidget");
    outerLayout->addWidget(horizontalLayoutWidget);
    horizontalLayout = new QHBoxLayout(horizontalLayoutWidget);
    horizontalLayout->setObjectName("horizontalLayout");
    treeView_graphicsLayers = new QTreeView(horizontalLayoutWidget);
    treeView_graphicsLayers->setObjectName("treeView_graphicsLayers");
    horizontalLayout->addWidget(treeView_graphicsLayers);
    verticalLayout_2 = new QVBoxLayout();
    verticalLayout_2->setObjectName("verticalLayout_2");
    auto button = [&](const char* name) {
      auto* b = new QPushButton(horizontalLayoutWidget);
      b->setObjectName(name);
      b->setAutoDefault(false);
      verticalLayout_2->addWidget(b);
      return b;
    };
    pushButton_Graphlayer_Show = button("pushButton_Graphlayer_Show");
    pushButton_Graphlayer_Hide = button("pushButton_Graphlayer_Hide");
    pushButton_Graphlayer_Modify = button("pushButton_Graphlayer_Modify");
    pushButton_Graphlayer_View = button("pushButton_Graphlayer_View");
    pushButton_Graphlayer_Delete = button("pushButton_Graphlayer_Delete");
    pushButton_Graphlayer_Reload = button("pushButton_Graphlayer_Reload");
    pushButton_Graphlayer_Properties = button("pushButton_Graphlayer_Properties");
    verticalLayout_2->addStretch(1);
    horizontalLayout->addLayout(verticalLayout_2);
    retranslateUi(GraphlayerDialog);
    QMetaObject::connectSlotsByName(GraphlayerDialog);
  }

  void retranslateUi(QDialog* GraphlayerDialog) {
    GraphlayerDialog->setWindowTitle(tr("Graphics  Layer"));
    pushButton_Graphlayer_Show->setText(tr("Show"));
    pushButton_Graphlayer_Hide->setText(tr("Hide"));
    pushButton_Graphlayer_Modify->setText(tr("Modify"));
    pushButton_Graphlayer_View->setText(tr("View"));
    pushButton_Graphlayer_Delete->setText(tr("Delete"));
    pushButton_Graphlayer_Reload->setText(tr("Reload"));
    pushButton_Graphlayer_Properties->setText(tr("Properties"));
  }

 private:
  static QString tr(const char* text) { return QCoreApplication::translate("GraphlayerDialog", text); }
};

namespace Ui {
class GraphlayerDialog : public Ui_GraphlayerDialog {};
}  // namespace Ui
