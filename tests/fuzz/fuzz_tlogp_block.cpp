// T-logP text blocks come from the layer session file, which a crash may
// leave cut anywhere or a hand may edit: any text must restore a diagram
// that draws in bounded time, and a restored block must write and read
// again to the same text. Drawing runs without a toolkit (the facade only
// reports), so the passes' own stepping is what is exercised.
// fuzz-seeds: tlogp_block
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "render/mgraphic_tlogp.h"
#include "tests/fuzz/fuzz_file.h"

namespace {

tag_tavrix_data5 sounding() {
  tag_tavrix_data5 d;
  d.year = 2011, d.month = 5, d.day = 22, d.hour = 12;
  tag_tlogp_station s;
  s.id = 72357;
  s.levels = {{966, 34, 22, 21, 180, 4},     {850, 145, 22, 6, 210, 19},    {700, 310, 8, -9, 245, 15},
              {500, 577, -11, -29, 260, 25}, {300, 945, -44, -53, 230, 12}, {200, 1208, -57, -67, 265, 32},
              {100, 1641, -64, -74, 200, 10}};
  s.nlevels = static_cast<int>(s.levels.size());
  d.stations.push_back(s);
  d.count = 1;
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::silence_stderr();
  static const tag_tavrix_data5 record = sounding();
  mGraphicTlogp::widget_width = 540;
  mGraphicTlogp::widget_height = 450;
  mGraphicTlogp d(record);
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  in >> d;
  d.computeTlogpPhysics();
  d.Draw();
  d.setShowFlag(d.show_flag & ~1);
  d.Draw();

  std::ostringstream once;
  once << d;
  mGraphicTlogp again(record);
  std::istringstream back(once.str());
  back >> again;
  std::ostringstream twice;
  twice << again;
  if (back.fail() || once.str() != twice.str()) std::abort();
  return 0;
}
