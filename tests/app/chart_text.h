#pragma once
// A chart's elements as text, for tests that compare charts across undo,
// redo, saves, kills and restores.

#include <cstdio>
#include <sstream>

#include "render/mgraphic_component.h"
#include "render/mgraphic_isoline.h"
#include "render/mgraphic_linestrip.h"
#include "render/mgraphic_text.h"
#include "render/mgraphic_whether_symbol.h"
#include "render/mgraphic_wind.h"

namespace tvtest {

// One element as text: its kind, code and every point, rounded to a
// thousandth of a degree as the chart file keeps them.
// With `as_filed`, what a chart file keeps of it: no colour, width or dash
// of a line, and an isoline's labels as places only (the file holds one
// text per line, and one label code).
inline void describe_element(mGraphicComponent* c, std::ostringstream& os, bool as_filed) {
  char t[64];
  auto pt = [&](float x, float y) {
    std::snprintf(t, sizeof t, " %.3f,%.3f", double(x), double(y));
    os << t;
  };
  if (auto* l = dynamic_cast<mGraphicLinestrip*>(c)) {
    os << "line " << l->code;
    if (!as_filed) os << " w" << l->width << " d" << l->dash << " c" << l->colour;
    for (size_t k = 0; k < l->lon.size(); ++k) pt(l->lon[k], l->lat[k]);
  } else if (auto* i = dynamic_cast<mGraphicIsoline*>(c)) {
    os << "isoline " << i->code << " [";
    for (mGraphicComponent* part : i->getChildren()) {
      auto* label = dynamic_cast<mGraphicText*>(part);
      if (as_filed && label)
        pt(label->x, label->y);
      else
        describe_element(part, os, as_filed);
      os << ";";
    }
    os << "]";
  } else if (auto* x = dynamic_cast<mGraphicText*>(c)) {
    os << "text " << x->code << " '" << x->text << "'";
    pt(x->x, x->y);
  } else if (auto* w = dynamic_cast<mGraphicWind*>(c)) {
    os << "wind " << w->code;
    pt(w->lon, w->lat);
    std::snprintf(t, sizeof t, " %.2f %.2f", double(w->direction), double(w->speed));
    os << t;
  } else if (auto* s = dynamic_cast<mGraphicWhetherSymbol*>(c)) {
    os << "symbol " << s->code;
    pt(s->lon, s->lat);
  } else {
    os << "other " << c->name();
  }
}

}  // namespace tvtest
