#include "app/loaders.h"

// The grid layer arrives with the layer list; until then a grid file is
// recognised and refused with a clear line.
#include <cstdio>

bool process_tavrix_datatype4(const char*, bool) {
  std::fputs("Files of data type 4 cannot be shown as layers in this version.\n", stderr);
  return false;
}
