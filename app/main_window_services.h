#pragma once
// The main window's services to its layer manager window: gl_man and the
// page layout, the view's repaint and GL context, the status bar, the file
// loader, the text viewer setting, the chart being edited, the chart
// auto-save timer and the sounding window. GUI thread only.
#include "dialogs/layer_manager_services.h"

class MainWindow;

class mainWindowServices : public layerManagerServices {
 public:
  explicit mainWindowServices(MainWindow* window) : window(window) {}

  graphicsLayerManager& layers() override;
  layoutManager& page() override;
  void repaint() override;
  void make_view_current() override;
  void done_view_current() override;
  void show_status(const QString& text) override;
  bool confirm(const QString& question) override;
  bool reload(const std::string& path, std::string* reason) override;
  void log_session() override;
  std::string text_viewer() override;
  void set_edit_filename(const std::string& path) override;
  void stop_chart_autosave() override;
  bool has_sounding_window() override;
  bool sounding_window_visible() override;
  const mGraphicTlogp* sounding_diagram() override;
  void set_sounding_diagram(mGraphicTlogp* diagram) override;
  void show_sounding_window() override;
  void hide_sounding_window() override;
  tagAnalysisDefaults analysis_defaults(int kind) override;

 private:
  MainWindow* window;  // not owned; owns the layer manager window that owns this
};
