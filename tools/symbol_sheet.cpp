// Writes the sheet of every symbol stroke table to a PNG.
// Usage: symbol_sheet OUTPUT.png
#include <cstdio>

#include "tools/symbol_sheet.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: symbol_sheet OUTPUT.png\n");
    return 2;
  }
  const QImage sheet = symbol_sheet::render();
  if (!sheet.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "symbol_sheet: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
