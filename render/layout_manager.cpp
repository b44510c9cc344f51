#include "render/layout_manager.h"

void layoutManager::SetWindowRect(int x, int y, int w, int h) {
  if (w == 0 || h == 0) return;
  window_rect = {x, y, w, h};
}

layoutManager::rect layoutManager::GetActualCanvasRect() const {
  return LayoutView != 0 ? canvas_rect : window_rect;
}

layoutManager::rect layoutManager::GetActualLegendRect() const {
  if (LayoutView != 0) return legend_rect;
  const rect& w = window_rect;
  return {w.x + 10, w.y + w.h - 10, 4 * w.w / 5, 10};
}

void layoutManager::SetTitleGraphicsLayerIndex(int packed) {
  TitleLayerIndex = packed;
  UseGraphLayerTitle = packed >= 0;
}
