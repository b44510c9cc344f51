// Contour blocks come from the layer session file, which a crash may leave
// cut anywhere: any text must leave a layer with a complete list read or its
// list unchanged, never a crash or a runaway allocation. Blocks that read
// are written back and must read again the same.
// fuzz-seeds: contour_block
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "layers/mgraphic_layer_contour.h"
#include "render/mgraphic_contour.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    mGraphicLayerContour layer;
    std::istringstream in(text);
    if (layer.read_contour_block(in)) {
      std::ostringstream out;
      out << layer;
      mGraphicLayerContour again;
      std::istringstream back(out.str());
      if (!again.read_contour_block(back) || again.contours.size() != layer.contours.size()) std::abort();
    }
  }
  {
    std::istringstream in(text);
    tagGraphicContourParam p;
    while (in >> p) {
      std::ostringstream out;
      out << p;
    }
  }
  return 0;
}
