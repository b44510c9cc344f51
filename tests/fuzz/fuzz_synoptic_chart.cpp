// Any chart file that reads becomes a chart layer without a crash or a
// hang (a wind angle of 1e300 once looped for ever), every wind pointing
// somewhere in 0 to 360 degrees; the chart saves and the saved file makes a
// chart again.
// fuzz-seeds: diamond14 chart_layer
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/diamond_chart.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "render/mgraphic_wind.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::silence_stderr();
  const char* path = tvfuzz::write_input(data, size);
  // The charts' temporary files go beside the input, not into the user's
  // own directories.
  static const std::string dir = [] {
    std::string d = tvfuzz::scratch_path();
    d.resize(d.rfind('/'));
    setenv("XDG_STATE_HOME", d.c_str(), 1);
    return d;
  }();
  tavrix_data14 record;
  if (read_datatype14(path, record) != 0) return 0;
  mGraphicSynopticChart chart(path, record);
  for (mGraphicComponent* c : chart.getChildren())
    if (auto* w = dynamic_cast<mGraphicWind*>(c); w && !(w->direction >= 0 && w->direction <= 360))
      std::abort();
  const std::string saved = dir + "/saved";
  if (chart.synchronize_data(saved.c_str()) != 1) std::abort();
  tavrix_data14 back;
  if (read_datatype14(saved.c_str(), back) != 0) std::abort();
  mGraphicSynopticChart again(saved.c_str(), back);
  return 0;
}
