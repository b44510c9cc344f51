#include "layers/mgraphic_layer.h"

#include <atomic>
#include <string>
#include <utility>

namespace {

std::atomic<unsigned long long> layers_made{0};

}  // namespace

// Layers are not chart elements: they take no number of the element
// counter, a serial of their own instead.
mGraphicLayer::mGraphicLayer(std::string p)
    : mGraphicCompositeComponent(no_id), path(std::move(p)), serial(++layers_made) {}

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
