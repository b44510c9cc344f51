#pragma once
// A set of soundings as a layer (kind 5): on the map a dot and the number of
// every station; its real content is the T-logP diagram it owns, which the
// sounding window shows while this is the current layer.
#include <iosfwd>
#include <memory>
#include <string>

#include "data/diamond_sounding.h"
#include "layers/mgraphic_layer.h"
#include "render/mgraphic_tlogp.h"

// Told whenever the diagram of a sounding layer is about to go, so that a
// window showing it never keeps a freed pointer. The sounding window
// implements it; layers cannot reach the window themselves. GUI thread.
class tlogpDiagramObserver {
 public:
  virtual ~tlogpDiagramObserver() = default;
  // With a successor: the layer of `gone` is being replaced in the layer
  // list by the layer of `successor`, which has just taken over gone's
  // display state. Without one (null): `gone` is about to be freed with its
  // layer; a replaced layer is told this as well, right after the first.
  virtual void tlogp_diagram_leaving(mGraphicTlogp* gone, mGraphicTlogp* successor) = 0;
};

class mGraphicLayerTlogp : public mGraphicLayer {
 public:
  // The diagram is made from the record (and computes the physics of its
  // first station).
  mGraphicLayerTlogp(std::string path, tag_tavrix_data5 record);
  // Tells the observer that the diagram goes (without a successor).
  ~mGraphicLayerTlogp() override;
  mGraphicLayerTlogp(const mGraphicLayerTlogp&) = delete;
  mGraphicLayerTlogp& operator=(const mGraphicLayerTlogp&) = delete;

  // The station marks, orange in every colour theme.
  void Draw() override;
  // The record's description.
  std::string name() override;

  // Takes the display state of src's diagram (elements, colours, skew and
  // fold, the ranges, the show flag and the scales); this layer keeps its
  // own record, physics and current station. This is how a layer takes the
  // place of src in the layer list (the layer manager deletes src next), so
  // the observer is told that src's diagram has this one as successor.
  void update_graph_param(const mGraphicLayerTlogp* src);

  mGraphicTlogp* get_tlogp_graphics() const { return tlogp.get(); }

  // The one observer of every sounding layer's diagram (null: none); the
  // observer clears it before it goes. Not owned.
  static void set_diagram_observer(tlogpDiagramObserver* observer);
  static tlogpDiagramObserver* diagram_observer();

 private:
  std::unique_ptr<mGraphicTlogp> tlogp;  // null only while the layer is built
};

// The session block: the diagram's 43-line text block, nothing when the
// layer has no diagram. A block can also be read, or skipped, without a
// layer into a tagTlogpTextBlock.
std::ostream& operator<<(std::ostream& os, const mGraphicLayerTlogp& layer);
// Reads the block into the diagram, then computes the physics of the
// station it restored as current.
std::istream& operator>>(std::istream& is, mGraphicLayerTlogp& layer);
