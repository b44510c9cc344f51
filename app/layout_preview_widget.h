#pragma once
// The schematic preview of the page-layout dialog: the window as a white
// page scaled into the widget, with the outlines of the title, canvas and
// legend rectangles; the part being edited is filled grey. Nothing else is
// drawn. It draws the dialog's working copy of the layout and owns nothing.
#include <QWidget>

class layoutManager;

class layoutPreviewWidget : public QWidget {
  Q_OBJECT

 public:
  layoutPreviewWidget(layoutManager* layout, QWidget* parent);

  int highlightedPart = 0;  // 0 title, 1 canvas, 2 legend

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  layoutManager* layout;
};
