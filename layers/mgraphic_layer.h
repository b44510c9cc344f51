#pragma once
// The base of every data layer: a composite component that remembers the
// data file it was read from. Layers take element id 0.
#include <istream>
#include <ostream>
#include <string>

#include "layers/layer_kinds.h"
#include "render/mgraphic_composite_component.h"

class mGraphicLayer : public mGraphicCompositeComponent {
 public:
  explicit mGraphicLayer(std::string path = std::string());
  ~mGraphicLayer() override = default;

  std::string filename() override { return path; }

  std::string path;  // empty for layers not read from a file
  // Tells this layer apart from every other made in this run, also from
  // one made later where this one was freed.
  const unsigned long long serial;
};

// The data-file path, or the component id when there is none; nothing
// before or after it.
std::ostream& operator<<(std::ostream& os, const mGraphicLayer& layer);
// Reads nothing: a layer's own session data is read by its kind's reader.
std::istream& operator>>(std::istream& is, mGraphicLayer& layer);

// Reads a line of a session file that is a text in its own right (a path,
// blanks and all): the rest of the current line, which may hold blanks
// only, is passed over, then the next line is taken whole into `line`, a
// carriage return at its end dropped. False, with the stream failed, when
// the rest holds anything else or no line follows.
bool read_session_line(std::istream& is, std::string& line);
