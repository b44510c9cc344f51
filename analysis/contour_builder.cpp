#include "analysis/contour_builder.h"

#include <cstring>

void contourBuilder::newLine(double, bool) {}
void contourBuilder::addLine() {}
void contourBuilder::addPoint(double, double, bool) {}
void contourBuilder::addLabel(const char*, double, double, double) {}
void contourBuilder::newShadedLine(double, int, int) {}
void contourBuilder::addShadedLine() {}
void contourBuilder::addShadedPoint(double, double, bool) {}
tag_isoline_layer* contourBuilder::getContour() { return nullptr; }
void contourBuilder::releaseContour() {}
contourBuilder::~contourBuilder() = default;

isolineContourBuilder::~isolineContourBuilder() {
  delete line_;
  delete shade_;
}

void isolineContourBuilder::newLine(double value, bool closed) {
  if (!contour_) contour_ = new tag_isoline_layer;
  delete line_;
  line_ = new tag_isoline;
  line_->value = value;
  line_->closed = closed;
}

void isolineContourBuilder::addLine() {
  if (!line_ || !contour_) return;
  contour_->lines.push_back(*line_);
  contour_->nlines = static_cast<int64_t>(contour_->lines.size());
}

void isolineContourBuilder::addPoint(double x, double y, bool flag) {
  if (!line_) return;
  line_->points.push_back({x, y, flag});
  line_->npoints = static_cast<int64_t>(line_->points.size());
}

void isolineContourBuilder::addLabel(const char* text, double x, double y, double angle) {
  if (!line_) return;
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
  delete shade_;
  shade_ = new tag_shade_isoline;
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

tag_isoline_layer* isolineContourBuilder::getContour() { return contour_; }

void isolineContourBuilder::releaseContour() {
  delete contour_;
  contour_ = nullptr;
}
