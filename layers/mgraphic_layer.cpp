#include "layers/mgraphic_layer.h"

#include <string>
#include <utility>

// Layers are not chart elements: they take no number of the element counter.
mGraphicLayer::mGraphicLayer(std::string p) : mGraphicCompositeComponent(no_id), path(std::move(p)) {}

std::ostream& operator<<(std::ostream& os, const mGraphicLayer& layer) {
  if (layer.path.empty())
    os << layer.id;
  else
    os << layer.path;
  return os;
}

std::istream& operator>>(std::istream& is, mGraphicLayer&) {
  return is;
}

bool read_session_line(std::istream& is, std::string& line) {
  std::string rest;
  if (!std::getline(is, rest) || rest.find_first_not_of(" \t\r") != std::string::npos ||
      !std::getline(is, line)) {
    is.setstate(std::ios::failbit);
    return false;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}
