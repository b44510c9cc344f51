#pragma once
// The undoable edits of a synoptic chart. Each command performs its edit on
// the layer list in its constructor, through the list's chart-element
// editing entry points, and keeps clones (snapshots) of what it touched;
// undo and redo replay the edit from fresh clones of the snapshots, so a
// command can be undone and redone any number of times. Elements are found
// again by their ids, which clones keep; undo and redo act on the chart the
// edit was made on, whichever chart is being drawn on when they run, and do
// nothing once that chart has left the list. Undo and redo clear the
// highlight first: the highlighted element may be the one they replace.
//
// A command whose constructor found or made no element has nothing to
// replay: done() is false, and the rubberband client does not record it.
// GUI thread only.
#include <memory>

#include "layers/mgraphic_synoptic_chart.h"
#include "mgui2/command_manager.h"

class graphicsLayerManager;
class mGraphicComponent;
class mGraphicLayer;
class mGraphicSynopticChart;

class mDrawCommand : public mCommand {
 public:
  // The edit of a command that adds an element is made before this base is
  // built, into a chart made for it if there was none; any other edit is
  // made on the chart being drawn on when the command is made.
  explicit mDrawCommand(graphicsLayerManager* manager);

  void Execute() final;
  void UnExecute() final;
  // The constructor's edit found or made its element.
  virtual bool done() const = 0;

  graphicsLayerManager* const manager;  // not owned
  // The layer drawn on when the command was made (null when none was), by
  // its address and serial: only ever compared with the list's layers, so
  // never followed once freed.
  const mGraphicLayer* const target;
  const unsigned long long target_serial;
  // The options of that chart (barb, symbol and text attributes, and the
  // line of its plain isolines) when the command was made: its snapshots
  // were taken under them.
  tagSynopticChartParam options;
  tagGraphicContourParam isoline_options;

 protected:
  // An element that undo or redo put back into the chart drawn on takes the
  // chart's options when they changed since the command was made, as it
  // would have had it stayed in the chart.
  void take_later_options(mGraphicComponent* put_back) const;
  virtual void redo() = 0;
  virtual void undo() = 0;
};

// What the commands adding an element share: undo removes the element of
// the snapshot's id, redo appends a clone of the snapshot to the chart.
class mDrawAddElementCommand : public mDrawCommand {
 public:
  bool done() const override { return snapshot != nullptr; }

  std::unique_ptr<mGraphicComponent> snapshot;
  mGraphicComponent* created;  // owned by its chart; null when none was made

 protected:
  // With `take_options` the element made takes the options of the chart it
  // was drawn on (it was made with the default attributes of its kind).
  mDrawAddElementCommand(graphicsLayerManager* manager, mGraphicComponent* created, bool take_options);
  void redo() override;
  void undo() override;
};

// A weather symbol.
class mDrawAddSymbolCommand : public mDrawAddElementCommand {
 public:
  mDrawAddSymbolCommand(graphicsLayerManager* manager, int code, float lon, float lat);
};

// A wind barb (and the cross-section line) drawn from point 1 towards point 2.
class mDrawAddVectorCommand : public mDrawAddElementCommand {
 public:
  mDrawAddVectorCommand(graphicsLayerManager* manager, int code, float lon1, float lat1, float lon2,
                        float lat2);
  mDrawAddVectorCommand(graphicsLayerManager* manager, int code, float lon1, float lat1, float lon2,
                        float lat2, float speed);
};

// A line, with the list's default attributes or the given ones.
class mDrawAddLinestripCommand : public mDrawAddElementCommand {
 public:
  mDrawAddLinestripCommand(graphicsLayerManager* manager, int code, int n, const float* lons,
                           const float* lats);
  mDrawAddLinestripCommand(graphicsLayerManager* manager, int code, int n, const float* lons,
                           const float* lats, unsigned colour, int width, int style);
};

// A text. When it went into the container (an isoline label goes into the
// highlighted isoline), the container's snapshot is kept and redo puts the
// text back into the element of that id; otherwise redo appends it to the
// chart.
class mDrawAddTextCommand : public mDrawAddElementCommand {
 public:
  mDrawAddTextCommand(graphicsLayerManager* manager, mGraphicComponent* container, int code, float lon,
                      float lat, const char* text);
  mDrawAddTextCommand(graphicsLayerManager* manager, mGraphicComponent* container, int code, float lon,
                      float lat, const char* text, unsigned colour, int size);

  std::unique_ptr<mGraphicComponent> container_snapshot;  // null when the text is the chart's own

 protected:
  void redo() override;

 private:
  void keep_container(mGraphicComponent* container);
};

// What the commands changing the highlighted element in place share: its
// snapshots before and after the change (same id); undo and redo swap the
// element of that id for a clone of one of them.
class mDrawChangeCommand : public mDrawCommand {
 public:
  bool done() const override { return before && after; }

  std::unique_ptr<mGraphicComponent> before;
  std::unique_ptr<mGraphicComponent> after;

 protected:
  explicit mDrawChangeCommand(graphicsLayerManager* manager);
  // Snapshots the highlighted element, runs the change on it, snapshots it
  // again; nothing without a highlighted element, or when the change says
  // (returning false) that it changed nothing.
  template <typename Change>
  void change(Change&& edit);
  void redo() override;
  void undo() override;
};

// New ends of the highlighted cross-section line.
class mDrawModifyVectorCommand : public mDrawChangeCommand {
 public:
  mDrawModifyVectorCommand(graphicsLayerManager* manager, float lon1, float lat1, float lon2, float lat2);

  mGraphicComponent* modified = nullptr;  // the highlighted element, not owned
};

// The highlighted line reshaped by a redrawn stroke.
class mDrawModLinestripCommand : public mDrawChangeCommand {
 public:
  mDrawModLinestripCommand(graphicsLayerManager* manager, int n, const float* lons, const float* lats);
};

// The highlighted element moved by a geographic offset.
class mDrawMoveCommand : public mDrawChangeCommand {
 public:
  mDrawMoveCommand(graphicsLayerManager* manager, float dlon, float dlat);
};

// The element (the highlighted one) removed; undo appends it to the chart
// again, at the end.
class mDrawRemoveCommand : public mDrawCommand {
 public:
  mDrawRemoveCommand(graphicsLayerManager* manager, mGraphicComponent* element);
  bool done() const override { return snapshot != nullptr; }

  std::unique_ptr<mGraphicComponent> snapshot;

 protected:
  void redo() override;
  void undo() override;
};

// A new empty synoptic chart appended to the list, which makes it the
// current and the drawing layer. Not undoable: a barrier in the history.
class mNewGraphicsCommand : public mCommand {
 public:
  explicit mNewGraphicsCommand(graphicsLayerManager* manager);
  // Adds another new chart (the history never calls it).
  void Execute() override;
  void UnExecute() override {}

  graphicsLayerManager* const manager;     // not owned
  mGraphicSynopticChart* chart = nullptr;  // the chart made last, owned by the list

 private:
  void add_chart();
};
