// fuzz-seeds: grads
// The GrADS reader as the program uses it: the index-only scan of a control
// file, then direct reads of the grids it entered. The data files the seed
// control files name ("^model.dat" and the rest) are made once beside the
// scratch input, so that inputs get past the data-file checks.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "data/grads_reader.h"
#include "tests/fuzz/fuzz_file.h"

namespace {

void make_data_files(const std::string& ctl) {
  const std::string dir = ctl.substr(0, ctl.rfind('/') + 1);
  for (const char* name : {"model.dat", "model_be.dat", "layout.dat", "sequential.dat", "ens.dat", "truncated.dat",
                           "tmpl_2010011500.dat", "tmpl_2010011512.dat", "tmpl_2010011600.dat"}) {
    FILE* f = std::fopen((dir + name).c_str(), "wb");
    if (!f) continue;
    for (int i = 0; i < 2048; ++i) {
      const float v = static_cast<float>(i % 97) * 1.5f - 20.0f;
      std::fwrite(&v, 4, 1, f);
    }
    std::fclose(f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::silence_stderr();
  const char* path = tvfuzz::write_input(data, size, "input.ctl");
  static const bool made = (make_data_files(path), true);
  (void)made;
  UniversalModel model;
  if (read_grads(path, model, true) != 0) return 0;
  int filled = 0;
  for (const auto& e : model.elements)
    for (const auto& t : e.times)
      for (const auto& g : t.grids) {
        if (filled >= 8) return 0;
        tavrix_data4 c = g;
        read_grads_direct(path, static_cast<long>(g.start), static_cast<long long>(g.interval),
                          static_cast<int>(g.end), &c);
        ++filled;
      }
  return 0;
}
