// The layer session file is read back after a crash, which may have left it
// cut anywhere, or after anything else wrote over it: any text must be read
// into plain entries or refused at the first entry that does not read,
// never crash, hang or allocate without bound.
// fuzz-seeds: layer_session model_block contour_block tlogp_block
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "layers/graphics_layer_manager.h"
#include "layers/layer_session.h"
#include "layers/mgraphic_layer_cross_section.h"
#include "layers/mgraphic_layer_model_base.h"
#include "layers/mgraphic_layer_multichannel_nephogram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text);
  long count = 0;
  if (!read_layer_session_header(in, count)) return 0;
  if (count > kSessionMaxLayers) std::abort();
  for (long i = 0; i < count; ++i) {
    tagLayerSessionEntry e;
    if (!read_layer_session_entry(in, e)) break;
    // Everything read took its lines from the text, within the caps.
    if (e.path.empty() || e.path.size() > size) std::abort();
    if (e.contours.size() > size || e.contours.size() > size_t(mGraphicLayerContour::kMaxBlockContours))
      std::abort();
    for (const mContourData& c : e.contours)
      if (c.contour || c.ia.values.size() > kMaxIsolineLevels) std::abort();
    if (const auto* c = e.block<tagGraphicMultichannelNephogramParam>())
      if (c->channels.size() > size_t(kMaxNephogramChannels)) std::abort();
    if (const auto* s = e.block<std::vector<tagModelSubLayerBlock>>())
      if (s->size() > size) std::abort();
    if (const auto* s = e.block<tagCrossSectionBlock>())
      if (s->sublayers.size() > size) std::abort();
  }
  return 0;
}
