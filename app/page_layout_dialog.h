#pragma once
// The page-layout dialog: where the title, the map canvas and the legend lie
// in the window, the two title lines, the axis captions, whether the title
// comes from a layer and the axes from the map grid, and the legend's style
// and unit. It edits a working copy of the layout, previews the copy's
// rectangles, and writes the copy back only on OK. GUI thread only.
//
// The copy's canvas records a stencil mask in the main view's context, so
// the dialog makes that context current whenever it touches the copy.
#include <QDialog>
#include <memory>

#include "app/ui_page_layout_dialog.h"

class GLWidget;
class layoutManager;
class layoutPreviewWidget;

class layoutDialog : public QDialog, public Ui::layoutDialog {
  Q_OBJECT

 public:
  // Works on a copy of layout; parent is the main window.
  layoutDialog(layoutManager* layout, QWidget* parent);
  ~layoutDialog() override;

  // true: the copy into the controls; false: the controls into the copy.
  void dataExchange(bool to_controls);
  const layoutManager& workingLayout() const { return *working; }
  layoutPreviewWidget* preview() const { return previewWidget; }

 public slots:
  // The controls into the copy, and the preview repainted.
  void previewLayout(int);
  // Writes the copy back and closes the dialog. A title, canvas or legend
  // rectangle without a width or a height is refused with a message and the
  // dialog stays open.
  void accept() override;
  void on_tabWidget_layoutSetup_currentChanged(int index);
  void on_checkBox_useLayerTitle_stateChanged(int state);
  void on_checkBox_useGridLineValues_stateChanged(int state);

 private:
  QWidget* parentWindow;
  layoutManager* edited;
  std::unique_ptr<layoutManager> working;
  layoutPreviewWidget* previewWidget = nullptr;
  GLWidget* view = nullptr;  // whose context holds the canvas masks; may be null
};
