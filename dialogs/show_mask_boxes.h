#pragma once
// Check boxes that stand for the bits of a layer's show mask (the typhoon
// and city forecast dialogs). Reading rebuilds the mask from zero, so bits
// without a box are cleared.
#include <QCheckBox>
#include <cstdint>
#include <vector>

struct tagShowBox {
  QCheckBox* box;
  int bit;
};

inline void set_show_boxes(const std::vector<tagShowBox>& boxes, uint32_t mask) {
  for (const tagShowBox& b : boxes) b.box->setChecked(mask & (1u << b.bit));
}

inline uint32_t read_show_boxes(const std::vector<tagShowBox>& boxes) {
  uint32_t mask = 0;
  for (const tagShowBox& b : boxes)
    if (b.box->isChecked()) mask |= 1u << b.bit;
  return mask;
}
