#pragma once
// What the layer manager window and the option dialogs need of the main
// window, which lives above this library: the layer list and page layout it
// works on, the repaint, the status bar, the sounding window, the chart
// auto-save timer, the reload of a file, the crash-recovery log and the
// text viewer setting. The application implements it; tests give their own.
// GUI thread only.
#include <QString>
#include <string>

#include "analysis/analysis_param.h"

class graphicsLayerManager;
class layoutManager;
class mGraphicTlogp;

// The records a newly contoured element of a plot layer starts from; the
// dialogs copy them and never write them back.
struct tagAnalysisDefaults {
  obj_analysis_param oa;
  isoline_analysis_param ia;
};

class layerManagerServices {
 public:
  virtual ~layerManagerServices() = default;

  // The layer list the window shows and the page layout whose title and
  // legend it sets.
  virtual graphicsLayerManager& layers() = 0;
  virtual layoutManager& page() = 0;

  // Repaints the main view at once.
  virtual void repaint() = 0;
  // Makes the main view's GL context current (when it has one yet) and
  // releases it again: layers hold display lists of that context, so they
  // are deleted and replaced between the two.
  virtual void make_view_current() = 0;
  virtual void done_view_current() = 0;
  // A line in the main window's status bar.
  virtual void show_status(const QString& text) = 0;
  // A yes-or-no question to the forecaster; true for yes.
  virtual bool confirm(const QString& question) = 0;

  // Reads the file again into the current entry of the layer list (the
  // loader with add false); false, with the loader's line on standard
  // error and its reason in `reason` (empty when it gave none), when the
  // layer could not be replaced.
  virtual bool reload(const std::string& path, std::string* reason) = 0;
  // Writes the crash-recovery session file from the layer list.
  virtual void log_session() = 0;
  // The program that opens data files as text.
  virtual std::string text_viewer() = 0;
  // The file of the chart being edited; empty when none is.
  virtual void set_edit_filename(const std::string& path) = 0;
  // Stops the chart auto-save timer: no editable chart is left.
  virtual void stop_chart_autosave() = 0;

  // The one sounding window, made when the first sounding file opens:
  // whether it exists, whether it is shown, the diagram it shows (null for
  // none), pointing it at another diagram or none, showing and hiding it.
  // Without a window the others do nothing.
  virtual bool has_sounding_window() = 0;
  virtual bool sounding_window_visible() = 0;
  virtual const mGraphicTlogp* sounding_diagram() = 0;
  virtual void set_sounding_diagram(mGraphicTlogp* diagram) = 0;
  virtual void show_sounding_window() = 0;
  virtual void hide_sounding_window() = 0;

  // The defaults the plot dialogs of a layer kind start from: surface (1),
  // upper air and wind grids (2, 11), station values (3); the upper-air
  // ones for any other kind.
  virtual tagAnalysisDefaults analysis_defaults(int kind) = 0;

  // How many option dialogs are running (their nested event loops let the
  // timers fire). The animation skips its tick while this is above 0, so no
  // step replaces a layer a dialog is editing.
  int option_dialogs_running() const { return running; }

  // Counts one option dialog for as long as it lives.
  class running_dialog {
   public:
    explicit running_dialog(layerManagerServices& s) : services(s) { ++services.running; }
    ~running_dialog() { --services.running; }
    running_dialog(const running_dialog&) = delete;
    running_dialog& operator=(const running_dialog&) = delete;

   private:
    layerManagerServices& services;
  };

 private:
  int running = 0;
};
