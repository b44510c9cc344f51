#pragma once
// What the page layout reads of the layer list, so that it can title the
// page after a layer and draw a layer's colour bar as the legend without
// depending on the layer classes. The layer list implements it; a model
// layer answers sub_layers with the list of its own sub-layers.
//
// Positions count from 0 within the list asked; the layout checks every
// position against layer_count before it asks anything else.
#include <string>

class layout_layer_source {
 public:
  virtual ~layout_layer_source() = default;

  virtual int layer_count() const = 0;
  virtual bool layer_visible(int i) const = 0;
  // The layer's display name (its name()).
  virtual std::string layer_name(int i) const = 0;
  // The sub-layers of a model layer; null for every other kind.
  virtual layout_layer_source* sub_layers(int /*i*/) const { return nullptr; }

  // The layer's contour entries, in layer order: whether entry k is shown,
  // whether its analysis shades, and drawing its contour's colour bar with a
  // legend style.
  virtual int contour_count(int /*i*/) const { return 0; }
  virtual bool contour_shown(int /*i*/, int /*k*/) const { return false; }
  virtual bool contour_shaded(int /*i*/, int /*k*/) const { return false; }
  virtual void draw_contour_colorbar(int /*i*/, int /*k*/, int /*style*/) {}
};
