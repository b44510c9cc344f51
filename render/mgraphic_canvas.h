#pragma once
// The map area of the page layout, in window pixels (origin top-left): its
// outline, and the stencil mask that clips map drawing to it.
#include <string>

#include "render/mclip.h"
#include "render/mgraphic_component.h"

class mGraphicCanvas : public mGraphicComponent {
 public:
  // Element id 0, an empty rectangle, no mask list.
  mGraphicCanvas() : mGraphicComponent(no_id) {}
  // Copies record a mask list of their own.
  mGraphicCanvas(const mGraphicCanvas& other);
  mGraphicCanvas& operator=(const mGraphicCanvas& other);
  ~mGraphicCanvas() override;

  // The outline as a line loop in the current colour, line width 1.
  void Draw() override;
  void OnProjChange() override {}
  std::string name() override { return "canvas"; }

  // Stores the rectangle and records the mask list again.
  void SetCanvasSize(int x, int y, int width, int height);
  // On: the rectangle goes into the stencil and later drawing is clipped to
  // it; off: the stencil test is switched off.
  void ApplyMask(bool on);

  unsigned int mask_list = 0;  // 0 none
  int x = 0, y = 0, width = 0, height = 0;

 private:
  void draw_mask() const;
  void create_mask_list();
  void delete_mask_list();
  void corners(tag_mpoint p[4]) const;
};
