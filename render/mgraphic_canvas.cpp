#include "render/mgraphic_canvas.h"

#include "render/mgral.h"

mGraphicCanvas::mGraphicCanvas(const mGraphicCanvas& o)
    : mGraphicComponent(o), x(o.x), y(o.y), width(o.width), height(o.height) {
  create_mask_list();
}

mGraphicCanvas& mGraphicCanvas::operator=(const mGraphicCanvas& o) {
  if (this == &o) return *this;
  mGraphicComponent::operator=(o);
  x = o.x, y = o.y, width = o.width, height = o.height;
  delete_mask_list();
  create_mask_list();
  return *this;
}

mGraphicCanvas::~mGraphicCanvas() {
  delete_mask_list();
}

void mGraphicCanvas::corners(tag_mpoint p[4]) const {
  const int px[4] = {x, x + width, x + width, x};
  const int py[4] = {y, y, y + height, y + height};
  for (int k = 0; k < 4; ++k) {
    p[k].z = 0;
    convertCoordDev2Image(px[k], py[k], &p[k].x, &p[k].y);
  }
}

void mGraphicCanvas::Draw() {
  mgral::setLineWidth(1);
  tag_mpoint p[4];
  corners(p);
  mgral::drawGeometricObject(2, p, 4);  // line loop
}

void mGraphicCanvas::draw_mask() const {
  tag_mpoint p[4];
  corners(p);
  mgral::foregroundColor4f(1, 1, 1, 0);
  mgral::drawGeometricObject(7, p, 4);  // quad
}

void mGraphicCanvas::create_mask_list() {
  // Without a toolkit (a layout read before the view exists) there is
  // nothing to record into; ApplyMask records the list when it is needed.
  if (mgral::_instance == nullptr) return;
  mask_list = mgral::newBatchList();
  if (mask_list == 0) return;
  draw_mask();
  mgral::endBatchList();
}

void mGraphicCanvas::delete_mask_list() {
  // Lists live in the toolkit; once it is gone they went with it.
  if (mask_list != 0 && mgral::_instance != nullptr) mgral::deleteBatchLists(mask_list, 1);
  mask_list = 0;
}

void mGraphicCanvas::SetCanvasSize(int px, int py, int w, int h) {
  x = px, y = py, width = w, height = h;
  delete_mask_list();
  create_mask_list();
}

void mGraphicCanvas::ApplyMask(bool on) {
  if (!on) {
    mgral::enableStencilTest(false);
    return;
  }
  delete_mask_list();
  create_mask_list();
  mgral::enableStencilTest(true);
  if (mask_list != 0)
    mgral::executeBatchList(mask_list);
  else
    draw_mask();
  mgral::applyStencilTest();
}
