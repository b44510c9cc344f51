// The page-layout block comes from the settings file: any text must leave
// the reader with a failed stream or a layout, never a crash, and a layout
// once read must write and read back to the same block.
// fuzz-seeds: page_layout
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "render/layout_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  layoutManager first;
  if (!(in >> first)) return 0;
  std::ostringstream out1;
  out1 << first;
  std::istringstream again(out1.str());
  layoutManager second;
  if (!(again >> second)) __builtin_trap();
  std::ostringstream out2;
  out2 << second;
  if (out1.str() != out2.str()) __builtin_trap();
  // The renumbering of the indices read.
  second.RemoveGraphicsLayer(0, 0, false);
  second.RemoveGraphicsLayer(second.TitleLayerIndex / 65536, second.TitleLayerIndex % 65536, false);
  second.RemoveGraphicsLayer(0, 0, true);
  return 0;
}
