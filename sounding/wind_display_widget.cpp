/*
 * Builds the wind panel and gives its two children one place to look up the current station.
 */
#include "sounding/wind_display_widget.h"

#include <QSplitter>
#include <QVBoxLayout>

#include "sounding/sounding_values.h"
#include "sounding/wind_bar_widget.h"
#include "sounding/wind_gaugeface_widget.h"

WindDisplayWidget::WindDisplayWidget(mGraphicTlogp* d, QWidget* parent) : QWidget(parent), tlogp(d) {
  setupUi();
}

void WindDisplayWidget::setupUi() {
  dial = new windGaugefaceWidget(this);
  dial->setMinimumSize(160, 160);
  bars = new windBarWidget(this);
  bars->setMinimumSize(160, 200);
  // addWidget makes the splitter the parent of dial and bars, so they reach this widget through
  // their own display pointer; setLayout then gives the splitter its parent.
  auto* splitter = new QSplitter(Qt::Vertical);
  splitter->addWidget(dial);
  splitter->addWidget(bars);
  auto* layout = new QVBoxLayout;
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter);
  setLayout(layout);
}

const tag_physics_station* WindDisplayWidget::station_entry() const {
  return find_physics_entry(tlogp);
}
