#include "app/layout_preview_widget.h"

#include <QPainter>

#include "render/layout_manager.h"

layoutPreviewWidget::layoutPreviewWidget(layoutManager* l, QWidget* parent) : QWidget(parent), layout(l) {}

void layoutPreviewWidget::paintEvent(QPaintEvent*) {
  if (!layout) return;
  const layoutManager::rect window = layout->GetWindowRect();
  // No window size yet (the view sets it before the dialog can open): there
  // is no page to scale.
  if (window.w <= 0 || window.h <= 0) return;
  const int W = width(), H = height();
  const float Ww = static_cast<float>(window.w), Wh = static_cast<float>(window.h);

  // The page keeps the window's shape and fills the widget in one direction;
  // the arithmetic is single precision and truncates, as the dialog always
  // drew it.
  int page_w, page_h;
  if (static_cast<long long>(window.w) * H > static_cast<long long>(window.h) * W) {
    page_w = W;
    page_h = static_cast<int>(W * (Wh / Ww));
  } else {
    page_h = H;
    page_w = static_cast<int>(H / (Wh / Ww));
  }

  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.fillRect(QRect(0, 0, page_w, page_h), QColor(255, 255, 255));
  p.setPen(Qt::black);
  const layoutManager::rect parts[3] = {layout->GetTitleRect(), layout->GetCanvasRect(),
                                        layout->GetLegendRect()};
  for (int k = 0; k < 3; ++k) {
    const layoutManager::rect& r = parts[k];
    const QRect shown(static_cast<int>((r.x / Ww) * page_w), static_cast<int>((r.y / Wh) * page_h),
                      static_cast<int>(page_w * (r.w / Ww)), static_cast<int>(page_h * (r.h / Wh)));
    p.setBrush(k == highlightedPart ? QBrush(QColor(128, 128, 128)) : QBrush(Qt::NoBrush));
    p.drawRect(shown);
  }
}
