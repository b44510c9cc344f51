/*
 * Marks sounding stations on the map and owns the diagram made from the same record. One observer,
 * shared by the layers of this class, hears when a diagram is replaced or freed:
 * update_graph_param names the successor, and the destructor later reports the diagram again
 * without one.
 */
#include "layers/mgraphic_layer_tlogp.h"

#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>
#include <utility>

#include "data/mcolor.h"
#include "render/map_projection.h"
#include "render/mgral.h"

namespace {

tlogpDiagramObserver* observer = nullptr;

}  // namespace

void mGraphicLayerTlogp::set_diagram_observer(tlogpDiagramObserver* o) {
  observer = o;
}

tlogpDiagramObserver* mGraphicLayerTlogp::diagram_observer() {
  return observer;
}

mGraphicLayerTlogp::mGraphicLayerTlogp(std::string p, tag_tavrix_data5 record)
    : mGraphicLayer(std::move(p)), tlogp(std::make_unique<mGraphicTlogp>(std::move(record))) {}

mGraphicLayerTlogp::~mGraphicLayerTlogp() {
  // Members are destroyed after this body, so the observer still gets a living diagram.
  if (observer && tlogp) observer->tlogp_diagram_leaving(tlogp.get(), nullptr);
}

void mGraphicLayerTlogp::Draw() {
  if (!tlogp) return;
  float r = 0, g = 0, b = 0;
  mcolor_get_norm_component(0xFFFF8040, r, g, b);
  char text[16];
  for (const tag_tlogp_station& s : tlogp->data.stations) {
    float x = 0, y = 0;
    // A station that does not project is skipped, mark and number alike.
    if (project_world2image(hMP, &x, &y, 1, s.lon, s.lat) != 0) continue;
    mgral::foregroundColor3f(r, g, b);
    std::snprintf(text, sizeof text, "%d", s.id);
    drawString(text, x, y, 0, 1.2f, 0, 1);
    drawStation(x, y, 0, 0);
  }
}

std::string mGraphicLayerTlogp::name() {
  if (!tlogp) return std::string();
  const char* desc = tlogp->data.desc;
  // The bounded length copes with a description that fills its array without a terminator.
  return std::string(desc, strnlen(desc, sizeof tlogp->data.desc));
}

void mGraphicLayerTlogp::update_graph_param(const mGraphicLayerTlogp* src) {
  if (!src || !src->tlogp || !tlogp || src == this) return;
  // The display state is what the text block holds but the current
  // station (the class-wide widget size is shared anyway).
  tagTlogpTextBlock state = src->tlogp->text_block();
  // The copied block names src's station, so this layer's own must go back in before the block is
  // set.
  state.current_station = tlogp->current_station;
  tlogp->set_text_block(state);
  // Told last, when the successor already has its display state and both diagrams still exist.
  if (observer) observer->tlogp_diagram_leaving(src->tlogp.get(), tlogp.get());
}

std::ostream& operator<<(std::ostream& os, const mGraphicLayerTlogp& layer) {
  if (const mGraphicTlogp* d = layer.get_tlogp_graphics()) os << *d;
  return os;
}

std::istream& operator>>(std::istream& is, mGraphicLayerTlogp& layer) {
  mGraphicTlogp* d = layer.get_tlogp_graphics();
  if (!d) return is;
  is >> *d;
  // The block names the station shown; without its physics the special
  // levels, the CAPE area and the tables would stay empty.
  d->computeTlogpPhysics();
  return is;
}
