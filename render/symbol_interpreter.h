#pragma once
// Turns a symbol stroke table into polylines.
//
// A stroke table is an array of (op, dx, dy) triples of 32-bit integers in
// symbol units, y upward, with its count of triples kept separately. The pen
// starts at (0, 0):
//   999 move:   ends the current stroke (if it has points) and moves the pen
//               by (dx, dy) without drawing; consecutive moves add up.
//   888 draw:   starts the current stroke at the pen when it is empty, moves
//               the pen by (dx, dy) and adds the new pen position.
//   777 circle: ends the current stroke and adds a separate stroke of 36
//               points on the circle of radius dx around the pen, at 0, 10,
//               ... 350 degrees (dy unused; the pen stays).
//   0   end:    ends the current stroke and stops.
// Any other op stops the table and drops the current stroke's points; so does
// reaching the count without a 0. Every stroke is an open line strip (the
// circle's 350-degree point is not joined back to its first).
#include <vector>

#include "render/mclip.h"

// The ops of a stroke table, by the numbers the tables hold.
enum : int {
  STROKE_END = 0,
  STROKE_CIRCLE = 777,
  STROKE_DRAW = 888,
  STROKE_MOVE = 999,
};

class mgralSymbolInterpreter {
public:
  mgralSymbolInterpreter() = default;
  virtual ~mgralSymbolInterpreter() = default;
  mgralSymbolInterpreter(const mgralSymbolInterpreter&) = delete;
  mgralSymbolInterpreter& operator=(const mgralSymbolInterpreter&) = delete;

  // Discards the strokes of the previous table, runs count triples of table
  // and centres the result with translate(). A null table or a count below 1
  // leaves no strokes.
  void interpret(const int (*table)[3], int count);

  // Moves every point so the centre of the bounding box of all points is at
  // (0, 0); nothing happens when there are no strokes.
  void translate();

  // Adds (dx, dy) to every point.
  void translate(float dx, float dy);

  // Compiles the strokes of the last table into one display list and returns
  // its id (0 when no id could be had).
  virtual unsigned int getBatchList() = 0;

  // The strokes of the last table, in the order they ended.
  const std::vector<tag_mline>& strokes() const { return lines; }

protected:
  std::vector<tag_mline> lines;
};
