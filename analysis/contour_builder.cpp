#include "analysis/contour_builder.h"

#include <cstring>
#include <utility>

void contourBuilder::newLine(double, bool) {}
void contourBuilder::addLine() {}
void contourBuilder::addPoint(double, double, bool) {}
void contourBuilder::reservePoints(std::size_t) {}
void contourBuilder::addLabel(const char*, double, double, double) {}
void contourBuilder::newShadedLine(double, int, int) {}
void contourBuilder::addShadedLine() {}
void contourBuilder::addShadedPoint(double, double, bool) {}
tag_isoline_layer* contourBuilder::getContour() {
  return nullptr;
}
void contourBuilder::releaseContour() {}
contourBuilder::~contourBuilder() = default;

isolineContourBuilder::~isolineContourBuilder() {
  delete line_;
  delete shade_;
}

// An added line is moved into the record, not copied; the current line is
// only copied back from there when it is changed or added again.
void isolineContourBuilder::restore_line() {
  if (line_added_ < 0) return;
  if (contour_ && static_cast<size_t>(line_added_) < contour_->lines.size())
    *line_ = contour_->lines[line_added_];
  line_added_ = -1;
}

void isolineContourBuilder::newLine(double value, bool closed) {
  if (!contour_) contour_ = new tag_isoline_layer;
  if (!line_) line_ = new tag_isoline;
  *line_ = tag_isoline();
  line_added_ = -1;
  line_->value = value;
  line_->closed = closed;
}

void isolineContourBuilder::addLine() {
  if (!line_ || !contour_) return;
  restore_line();
  contour_->lines.push_back(std::move(*line_));
  contour_->nlines = static_cast<int64_t>(contour_->lines.size());
  line_added_ = static_cast<int64_t>(contour_->lines.size()) - 1;
}

void isolineContourBuilder::addPoint(double x, double y, bool flag) {
  if (!line_) return;
  restore_line();
  line_->points.push_back({x, y, flag});
  line_->npoints = static_cast<int64_t>(line_->points.size());
}

void isolineContourBuilder::reservePoints(std::size_t n) {
  if (!line_) return;
  restore_line();
  line_->points.reserve(line_->points.size() + n);
}

void isolineContourBuilder::addLabel(const char* text, double x, double y, double angle) {
  if (!line_) return;
  restore_line();
  tag_isoline_label label;
  label.x = x;
  label.y = y;
  label.angle = angle;
  if (text) std::strncpy(label.text, text, sizeof label.text - 1);
  line_->labels.push_back(label);
  line_->nlabels = static_cast<int64_t>(line_->labels.size());
}

void isolineContourBuilder::newShadedLine(double value, int colour, int kind) {
  if (!contour_) contour_ = new tag_isoline_layer;
  // The current polygon is reused from one to the next: its points keep
  // their room, and the record takes an exact copy of each polygon.
  if (!shade_) shade_ = new tag_shade_isoline;
  shade_->points.clear();
  shade_->npoints = 0;
  shade_->color = colour;
  shade_->value = value;
  shade_->kind = kind;
}

void isolineContourBuilder::addShadedLine() {
  if (!shade_ || !contour_) return;
  contour_->shades.push_back(*shade_);
  contour_->nshades = static_cast<int64_t>(contour_->shades.size());
}

void isolineContourBuilder::addShadedPoint(double x, double y, bool flag) {
  if (!shade_) return;
  shade_->points.push_back({x, y, flag});
  shade_->npoints = static_cast<int64_t>(shade_->points.size());
}

tag_isoline_layer* isolineContourBuilder::getContour() {
  return contour_;
}

void isolineContourBuilder::releaseContour() {
  restore_line();  // the current line keeps what the record held of it
  delete contour_;
  contour_ = nullptr;
}
