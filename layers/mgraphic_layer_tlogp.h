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

class mGraphicLayerTlogp : public mGraphicLayer {
 public:
  // The diagram is made from the record (and computes the physics of its
  // first station).
  mGraphicLayerTlogp(std::string path, tag_tavrix_data5 record);
  ~mGraphicLayerTlogp() override = default;
  mGraphicLayerTlogp(const mGraphicLayerTlogp&) = delete;
  mGraphicLayerTlogp& operator=(const mGraphicLayerTlogp&) = delete;

  // The station marks, orange in every colour theme.
  void Draw() override;
  // The record's description.
  std::string name() override;

  // Takes the display state of src's diagram (elements, colours, skew and
  // fold, the ranges, the show flag and the scales); this layer keeps its
  // own record, physics and current station.
  void update_graph_param(const mGraphicLayerTlogp* src);

  mGraphicTlogp* get_tlogp_graphics() const { return tlogp.get(); }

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
