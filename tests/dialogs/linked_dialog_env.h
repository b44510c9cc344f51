#pragma once
// The main window as an option dialog sees it through its link: a layer
// list, the repaints Apply asks for and the GL context it makes current
// around its writes. Everything else the layer manager window needs is
// inert here.
#include <QString>
#include <string>

#include "dialogs/layer_manager_services.h"
#include "dialogs/option_dialog_link.h"
#include "layers/graphics_layer_manager.h"
#include "render/layout_manager.h"

namespace tvtest {

struct LinkedServices : layerManagerServices {
  graphicsLayerManager& layers() override { return list; }
  layoutManager& page() override { return layout; }
  void repaint() override {
    ++repaints;
    repainted_current = context_depth > 0;
  }
  void make_view_current() override {
    ++context_depth;
    ++context_uses;
  }
  void done_view_current() override { --context_depth; }
  void show_status(const QString&) override {}
  bool confirm(const QString&) override { return false; }
  bool reload(const std::string&, std::string*) override { return false; }
  void log_session() override {}
  std::string text_viewer() override { return {}; }
  void set_edit_filename(const std::string&) override {}
  void stop_chart_autosave() override {}
  bool has_sounding_window() override { return false; }
  bool sounding_window_visible() override { return false; }
  const mGraphicTlogp* sounding_diagram() override { return nullptr; }
  void set_sounding_diagram(mGraphicTlogp*) override {}
  void show_sounding_window() override {}
  void hide_sounding_window() override {}
  tagAnalysisDefaults analysis_defaults(int) override { return {}; }

  // A link to entry 0 of the list, opened for a layer of `kind`.
  mOptionDialogLink link_to_first(int kind) { return mOptionDialogLink(*this, {&list, 0, 0, kind}); }

  graphicsLayerManager list;
  layoutManager layout;
  int repaints = 0;
  int context_depth = 0;  // above 0 while the view's context is current
  int context_uses = 0;
  bool repainted_current = false;
};

}  // namespace tvtest
