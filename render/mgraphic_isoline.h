#pragma once
// A hand-drawn isoline of a synoptic chart: its line strip (the first child)
// and the label texts added to it later.
#include <string>

#include "render/mgraphic_composite_component.h"

class mGraphicIsoline : public mGraphicCompositeComponent {
 public:
  // Make the line strip with the same arguments, then take the next element
  // id, so the isoline's id is one more than its line's.
  mGraphicIsoline(int code, int n, const float* lon, const float* lat, unsigned colour, int width, int dash);
  mGraphicIsoline(int code, int n, const float* lon, const float* lat);
  mGraphicIsoline(const mGraphicIsoline& other) = default;
  mGraphicIsoline& operator=(const mGraphicIsoline& other) = default;
  ~mGraphicIsoline() override = default;

  mGraphicComponent* Clone() const override { return new mGraphicIsoline(*this); }
  // The colour of the first child named "linestrip"; 0 when there is none.
  unsigned int color() override;
  // "isoline" (156), "closed_isoline" (150) or "isolinex".
  std::string name() override;
  // Deletes a direct child, the last child taking its place (the order a
  // reshaped isoline leaves its remaining labels in); nothing when it is not
  // a child.
  void remove_swapping_last(mGraphicComponent* child);

  int code;

 private:
  struct line_first {};
  mGraphicIsoline(line_first, int code, mGraphicComponent* line);
};
