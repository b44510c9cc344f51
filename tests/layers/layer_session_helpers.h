#pragma once
// What the session tests share: a list's session text, and the entries of
// a list or of a session text as "kind shown|hidden path" lines.
#include <sstream>
#include <string>
#include <vector>

#include "layers/graphics_layer_manager.h"
#include "layers/layer_session.h"

namespace tvtest {

inline std::string session_text(const graphicsLayerManager& list) {
  std::ostringstream os;
  os << list;
  return os.str();
}

inline std::string session_entry(int kind, bool visible, const std::string& path) {
  return std::to_string(kind) + (visible ? " shown " : " hidden ") + path;
}

// The entries of the list from position `from` on.
inline std::vector<std::string> session_entries(const graphicsLayerManager& list, std::size_t from = 0) {
  std::vector<std::string> out;
  for (std::size_t i = from; i < list.layers.size(); ++i)
    out.push_back(session_entry(list.layers[i].kind, list.layers[i].visible, list.layers[i].layer->path));
  return out;
}

// The entries a session text holds, up to the first that does not read.
inline std::vector<std::string> session_entries(const std::string& text) {
  std::istringstream in(text);
  long count = 0;
  std::vector<std::string> out;
  if (!read_layer_session_header(in, count)) return out;
  for (long i = 0; i < count; ++i) {
    tagLayerSessionEntry e;
    if (!read_layer_session_entry(in, e)) break;
    out.push_back(session_entry(e.kind, e.visible, e.path));
  }
  return out;
}

}  // namespace tvtest
