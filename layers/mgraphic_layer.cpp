#include "layers/mgraphic_layer.h"

#include <string>
#include <utility>

bool IsTavrixGraphicsLayer(int kind) {
  return kind >= 1 && kind <= 103;
}

bool IsUniversalModelLayer(int kind) {
  return kind >= 105 && kind <= 108;
}

bool IsBitmapGraphicsLayer(int kind) {
  return kind == 13 || (kind >= 100 && kind <= 104);
}

bool IsContourGraphicsLayer(int kind) {
  switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 11:
    case 14:
    case 118:
      return true;
    default:
      return false;
  }
}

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
