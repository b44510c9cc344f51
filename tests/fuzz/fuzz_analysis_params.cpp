// Parameter blocks come from the layer session file: any text must leave the
// reader with a failed stream or a record, never a crash or a runaway
// allocation.
// fuzz-seeds: contour/params
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "analysis/analysis_param.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    std::istringstream in(text);
    isoline_analysis_param p;
    while (in >> p) {
      std::ostringstream out;
      out << p;
    }
  }
  {
    std::istringstream in(text);
    obj_analysis_param p{};
    while (in >> p) {
      std::ostringstream out;
      out << p;
    }
  }
  return 0;
}
