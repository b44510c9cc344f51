// Shapefile reader on arbitrary bytes. The input is the .shp file; the .shx
// index that shapelib needs is rebuilt from the record headers the input
// claims, so damaged record contents reach the geometry decoding.
// fuzz-seeds: shapes
// fuzz-seeds-files: /usr/share/magics/110m/*.shp
#include <cstring>
#include <string>

#include "render/tavrix_map.h"
#include "tests/fuzz/fuzz_file.h"

namespace {

uint32_t be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void put_be32(std::string& s, uint32_t v) {
  const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  s.append(b, 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::silence_stderr();
  std::string shx;
  if (size >= 100) {
    shx.assign(reinterpret_cast<const char*>(data), 100);
    size_t at = 100;
    int records = 0;
    while (at + 8 <= size && records < 10000) {
      const uint32_t words = be32(data + at + 4);
      put_be32(shx, uint32_t(at / 2));
      put_be32(shx, words);
      ++records;
      const size_t next = at + 8 + size_t(words) * 2;
      if (next <= at || next > size) break;
      at = next;
    }
    const uint32_t shx_words = uint32_t(shx.size() / 2);
    shx[24] = char(shx_words >> 24);
    shx[25] = char(shx_words >> 16);
    shx[26] = char(shx_words >> 8);
    shx[27] = char(shx_words);
  }
  const char* shp = tvfuzz::write_input(data, size, "input.shp");
  std::string shx_path = shp;
  shx_path.replace(shx_path.size() - 3, 3, "shx");
  if (FILE* f = std::fopen(shx_path.c_str(), "wb")) {
    std::fwrite(shx.data(), 1, shx.size(), f);
    std::fclose(f);
  }
  tavrix_map map;
  int kind = 0;
  read_shape(shp, map, kind);
  return 0;
}
