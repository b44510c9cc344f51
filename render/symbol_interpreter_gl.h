#pragma once
// Compiles the strokes of an interpreted stroke table into one display list.
// The OpenGL context must be current.
#include "render/symbol_interpreter.h"

class mgralSymbolInterpreterGL : public mgralSymbolInterpreter {
public:
  // Each stroke in order as a line strip (a line loop when closed) of its
  // (x, y) points; 0 without output when no list id can be had.
  unsigned int getBatchList() override;
};
