/*
 * Implements the chart edits as undoable commands. A constructor performs its edit at once and
 * keeps clones of the affected element; undo and redo later remove elements by id or put back
 * fresh clones of those snapshots. Execute and UnExecute first drop the highlight, then run the
 * subclass step through on_target, so the step works on the chart the command was made for,
 * whichever is being drawn on now. Elements put back also pick up chart options that changed in
 * the meantime.
 */
#include "mgui2/mdraw_command.h"

#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_layer.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "render/mgraphic_component.h"

namespace {

std::unique_ptr<mGraphicComponent> clone_of(const mGraphicComponent* c) {
  return std::unique_ptr<mGraphicComponent>(c ? c->Clone() : nullptr);
}

// Runs `step` with the command's chart as the list's drawing layer, the
// drawing layer of the moment put back after; nothing when that chart is
// no longer in the list.
template <typename Step>
void on_target(const mDrawCommand& c, Step&& step) {
  graphicsLayerManager& list = *c.manager;
  if (!c.target) return;
  for (std::size_t i = 0; i < list.layers.size(); ++i) {
    // The address is compared before anything is read through it, so a chart that has been deleted
    // is never touched. The serial then tells apart a newer chart that happens to have the same
    // address.
    if (list.layers[i].layer != c.target || list.layers[i].layer->serial != c.target_serial) continue;
    // An index, not a pointer: the step must not add, remove or reorder layers, or the wrong one
    // would be put back.
    const int was = list.drawing_index;
    list.drawing_index = static_cast<int>(i);
    step();
    list.drawing_index = was;
    return;
  }
}

// No element highlighted afterwards, nor any part of the one that was: an
// isoline picked by the pointer carries the highlight in its line and labels.
void clear_highlight(graphicsLayerManager& list) {
  if (list.highlighted) list.highlighted->set_highlight_status(false);
  list.set_highlight(nullptr);
}

bool same_options(const tagSynopticChartParam& a, const tagSynopticChartParam& b) {
  return a.barb_size == b.barb_size && a.symbol_size == b.symbol_size && a.large_text == b.large_text &&
         a.barb_colour == b.barb_colour && a.text_colour == b.text_colour;
}

// What the chart gives its plain isolines: colour, width and style.
tagGraphicContourParam isoline_options_of(const mGraphicSynopticChart& chart) {
  // The first contour entry stands for the whole chart; without entries the defaults are used.
  return chart.contours.empty() ? tagGraphicContourParam() : chart.contours[0].param;
}

// Compares only these four settings; a difference in any other, such as shade, does not count as a
// change of options.
bool same_isoline_options(const tagGraphicContourParam& a, const tagGraphicContourParam& b) {
  return a.color_index == b.color_index && a.color == b.color && a.line_width == b.line_width &&
         a.dash == b.dash;
}

}  // namespace

// Records the chart and its options as they are when the command is built, for take_later_options
// to compare against. The manager must not be null; without a drawing layer the target is null and
// on_target does nothing.
mDrawCommand::mDrawCommand(graphicsLayerManager* manager)
    : mCommand(true),
      manager(manager),
      target(manager->get_drawing_graphics()),
      target_serial(target ? target->serial : 0) {
  if (const auto* chart = dynamic_cast<const mGraphicSynopticChart*>(target)) {
    options = chart->param;
    isoline_options = isoline_options_of(*chart);
  }
}

void mDrawCommand::take_later_options(mGraphicComponent* put_back) const {
  // Runs within on_target: the drawing layer is the command's own chart.
  const auto* chart = dynamic_cast<const mGraphicSynopticChart*>(manager->get_drawing_graphics());
  if (!chart || !put_back) return;
  // Options that are still the same leave the clone with the look it had in the snapshot. If the
  // barb size was 10 at the edit and is 12 now, the clone is passed on for updating, together with
  // the recorded options.
  if (!same_options(chart->param, options)) chart->take_chart_param(put_back, options);
  if (!same_isoline_options(isoline_options_of(*chart), isoline_options)) chart->take_isoline_param(put_back);
}

void mDrawCommand::Execute() {
  // Must come before the step, which may remove or replace the very element the highlight points
  // to. It happens even when the chart has gone.
  clear_highlight(*manager);
  on_target(*this, [this] { redo(); });
}

void mDrawCommand::UnExecute() {
  clear_highlight(*manager);
  on_target(*this, [this] { undo(); });
}

// The derived constructors add the element while evaluating the argument `made`, so it is already
// in the chart when the base class records target and options. A null `made` leaves no snapshot,
// and undo and redo then do nothing.
mDrawAddElementCommand::mDrawAddElementCommand(graphicsLayerManager* manager, mGraphicComponent* made,
                                               bool take_options)
    : mDrawCommand(manager), created(made) {
  if (const auto* chart = dynamic_cast<const mGraphicSynopticChart*>(target); chart && made && take_options)
    chart->take_chart_param(made);
  // Taken after the chart's options were applied, so that a redo brings them back as well.
  snapshot = clone_of(made);
}

void mDrawAddElementCommand::redo() {
  // Hands over a new clone each time; the snapshot stays with the command for further rounds. Undo
  // finds the element by the snapshot's id, so a clone has to keep the id of its source.
  if (snapshot) take_later_options(manager->add_graphic_element(snapshot->Clone()));
}

void mDrawAddElementCommand::undo() {
  if (snapshot) manager->remove_graphic_element(snapshot->id);
}

mDrawAddSymbolCommand::mDrawAddSymbolCommand(graphicsLayerManager* manager, int code, float lon, float lat)
    : mDrawAddElementCommand(manager, manager->add_graphic_element(code, lon, lat), true) {}

mDrawAddVectorCommand::mDrawAddVectorCommand(graphicsLayerManager* manager, int code, float lon1, float lat1,
                                             float lon2, float lat2)
    : mDrawAddElementCommand(manager, manager->add_graphic_element(code, lon1, lat1, lon2, lat2), true) {}

mDrawAddVectorCommand::mDrawAddVectorCommand(graphicsLayerManager* manager, int code, float lon1, float lat1,
                                             float lon2, float lat2, float speed)
    : mDrawAddElementCommand(manager, manager->add_graphic_element(code, lon1, lat1, lon2, lat2, speed), true) {}

mDrawAddLinestripCommand::mDrawAddLinestripCommand(graphicsLayerManager* manager, int code, int n,
                                                   const float* lons, const float* lats)
    : mDrawAddElementCommand(manager, manager->add_graphic_element(code, n, lons, lats), false) {}

// Passes false so that the chart's options do not replace the colour, width and style given by the
// caller.
mDrawAddLinestripCommand::mDrawAddLinestripCommand(graphicsLayerManager* manager, int code, int n,
                                                   const float* lons, const float* lats, unsigned colour,
                                                   int width, int style)
    : mDrawAddElementCommand(manager,
                             manager->add_graphic_element(code, n, lons, lats, colour, width, style), false) {}

mDrawAddTextCommand::mDrawAddTextCommand(graphicsLayerManager* manager, mGraphicComponent* container,
                                         int code, float lon, float lat, const char* text)
    : mDrawAddElementCommand(manager, manager->add_graphic_element(code, lon, lat, text), true) {
  keep_container(container);
}

mDrawAddTextCommand::mDrawAddTextCommand(graphicsLayerManager* manager, mGraphicComponent* container,
                                         int code, float lon, float lat, const char* text, unsigned colour,
                                         int size)
    : mDrawAddElementCommand(manager, manager->add_graphic_element(code, lon, lat, text, colour, size), false) {
  // Runs after the base constructor because it needs `created`, the text just added.
  keep_container(container);
}

void mDrawAddTextCommand::keep_container(mGraphicComponent* container) {
  // Only a text that went into the container goes back into it: a chart
  // text made while something was highlighted stays the chart's.
  if (created && container && container != created && graphicsLayerManager::holds(container, created))
    container_snapshot = clone_of(container);
}

void mDrawAddTextCommand::redo() {
  if (!snapshot) return;
  // A text from a container goes back into the container with that id and skips the chart's later
  // options; other texts return to the chart itself and take them.
  if (container_snapshot)
    manager->add_graphic_element(container_snapshot->id, snapshot->Clone());
  else
    take_later_options(manager->add_graphic_element(snapshot->Clone()));
}

mDrawChangeCommand::mDrawChangeCommand(graphicsLayerManager* manager) : mDrawCommand(manager) {}

// Clones the highlighted element before and after `edit`, which returns whether it changed
// anything. With no highlight the edit is not run and both snapshots stay null, which turns undo
// and redo into no-ops.
template <typename Change>
void mDrawChangeCommand::change(Change&& edit) {
  mGraphicComponent* element = manager->highlighted;
  if (!element) return;
  before = clone_of(element);
  if (!edit()) {
    // Nothing changed: nothing to record, undo or redo.
    before.reset();
    return;
  }
  // The edits change the element in place: it is still the highlighted one.
  after = clone_of(element);
}

// Mirrors undo(): each swaps the element for a clone of the other state, found by id. The clone is
// used again after the replacement, so it must still be alive then.
void mDrawChangeCommand::redo() {
  if (!after) return;
  mGraphicComponent* put_back = after->Clone();
  manager->replace_graphic_element(after->id, put_back);
  take_later_options(put_back);
}

void mDrawChangeCommand::undo() {
  if (!before) return;
  mGraphicComponent* put_back = before->Clone();
  manager->replace_graphic_element(before->id, put_back);
  take_later_options(put_back);
}

// Returning true records the step whenever an element is highlighted, without looking at what the
// modification did.
mDrawModifyVectorCommand::mDrawModifyVectorCommand(graphicsLayerManager* manager, float lon1, float lat1,
                                                   float lon2, float lat2)
    : mDrawChangeCommand(manager), modified(manager->highlighted) {
  change([&] {
    manager->modify_graphic_element(lon1, lat1, lon2, lat2);
    return true;
  });
}

mDrawModLinestripCommand::mDrawModLinestripCommand(graphicsLayerManager* manager, int n, const float* lons,
                                                   const float* lats)
    : mDrawChangeCommand(manager) {
  // Here the manager's own result decides whether the step is recorded.
  change([&] { return manager->modify_graphic_element(n, lons, lats); });
}

mDrawMoveCommand::mDrawMoveCommand(graphicsLayerManager* manager, float dlon, float dlat)
    : mDrawChangeCommand(manager) {
  change([&] {
    // A click without motion moves nothing: no step in the history that
    // undoes nothing, and the chart is not marked edited.
    if (dlon == 0 && dlat == 0) return false;
    manager->move_graphic_element(dlon, dlat);
    return true;
  });
}

// The copy has to come first, since the element may not outlive its removal. Removal goes by the
// highlight, so `element` must be the highlighted one for undo to restore what was taken out.
mDrawRemoveCommand::mDrawRemoveCommand(graphicsLayerManager* manager, mGraphicComponent* element)
    : mDrawCommand(manager), snapshot(clone_of(element)) {
  if (snapshot) manager->remove_highlighted_element();
}

void mDrawRemoveCommand::redo() {
  if (snapshot) manager->remove_graphic_element(snapshot->id);
}

void mDrawRemoveCommand::undo() {
  if (snapshot) take_later_options(manager->add_graphic_element(snapshot->Clone()));
}

// Not undoable, so the history neither reverses it nor runs it again, and edits made before it can
// no longer be undone.
mNewGraphicsCommand::mNewGraphicsCommand(graphicsLayerManager* manager) : mCommand(false), manager(manager) {
  add_chart();
}

void mNewGraphicsCommand::Execute() {
  add_chart();
}

// Makes a new chart on every call and points `chart` at the latest. The layout, if there is one,
// is set before the manager receives the layer.
void mNewGraphicsCommand::add_chart() {
  chart = new mGraphicSynopticChart();
  if (manager->layout) chart->SetLayout(manager->layout);
  manager->add_graphic_layer(LAYER_SYNOPTIC_CHART, true, chart);
}
