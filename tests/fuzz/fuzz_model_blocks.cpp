// The session blocks of the model and cross-section layers come from the
// layer session file, which a crash may leave cut anywhere: any text must be
// read into plain records or refused, never crash or allocate without bound.
// fuzz-seeds: model_block
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "layers/mgraphic_layer_cross_section.h"
#include "layers/mgraphic_layer_model_base.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    std::istringstream in(text);
    std::vector<tagModelSubLayerBlock> blocks;
    read_sublayer_list(in, blocks);
    // Every entry read took at least its entry line from the text.
    if (blocks.size() > size) std::abort();
  }
  {
    std::istringstream in(text);
    tagCrossSectionBlock block;
    read_crosssection_block(in, block);
    if (block.sublayers.size() > size) std::abort();
  }
  return 0;
}
