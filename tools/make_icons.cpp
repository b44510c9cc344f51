// Writes the main window's tool images as PNG files into a directory.
// Usage: make_icons OUTPUT_DIR
#include <cstdio>
#include <string>

#include "tools/app_icons.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icons OUTPUT_DIR\n");
    return 2;
  }
  for (const app_icons::Icon& icon : app_icons::icons()) {
    const std::string path = std::string(argv[1]) + "/" + icon.name;
    if (!app_icons::render(icon).save(QString::fromLocal8Bit(path.c_str()), "PNG")) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
