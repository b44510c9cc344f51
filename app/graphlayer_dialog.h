#pragma once
// The layer manager window, as far as the main window uses it so far: a
// modeless window, hidden at first, told to refresh after every change of
// the layer list. Its layer tree and actions come with the layer option
// dialogs.
#include <QDialog>

class GraphlayerDialog : public QDialog {
  Q_OBJECT

 public:
  explicit GraphlayerDialog(QWidget* parent);
  // Rebuilds the layer tree from gl_man.
  void updateGraphicsLayers();
  int refreshes() const { return refreshCount; }

 private:
  int refreshCount = 0;
};
