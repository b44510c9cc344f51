#pragma once
// The sinks through which the contour and shading tracers emit their results.
// Tracers never build the result record themselves; the driver creates a
// builder, hands it to the tracers (which do not own it), reads getContour()
// and calls releaseContour() before the builder goes away.
#include <cstddef>
#include <cstdint>

#include "data/isoline_record.h"

class contourBuilder {
 public:
  virtual void newLine(double value, bool closed);
  virtual void addLine();
  virtual void addPoint(double x, double y, bool flag);
  // The current isoline will have n points: a hint that lets a builder keep
  // them without spare room. Does nothing here.
  virtual void reservePoints(std::size_t n);
  virtual void addLabel(const char* text, double x, double y, double angle);
  virtual void newShadedLine(double value, int colour, int kind);
  virtual void addShadedLine();
  virtual void addShadedPoint(double x, double y, bool flag);
  // The collected record, or null when nothing has been begun. The builder keeps it.
  virtual tag_isoline_layer* getContour();
  virtual void releaseContour();
  virtual ~contourBuilder();
};

// Collects lines and polygons into a record allocated on the first
// newLine/newShadedLine. Each kind has its own current item, copied into the
// record when added; the current item stays current until the next new one.
// Points and labels without a current item are ignored.
class isolineContourBuilder : public contourBuilder {
 public:
  isolineContourBuilder() = default;
  isolineContourBuilder(const isolineContourBuilder&) = delete;
  isolineContourBuilder& operator=(const isolineContourBuilder&) = delete;
  // Frees the current items, not the collected record (releaseContour does).
  ~isolineContourBuilder() override;

  void newLine(double value, bool closed) override;
  void addLine() override;
  void addPoint(double x, double y, bool flag) override;
  void reservePoints(std::size_t n) override;
  // Texts beyond 15 characters are cut to 15.
  void addLabel(const char* text, double x, double y, double angle) override;
  void newShadedLine(double value, int colour, int kind) override;
  void addShadedLine() override;
  void addShadedPoint(double x, double y, bool flag) override;
  tag_isoline_layer* getContour() override;
  void releaseContour() override;

 private:
  void restore_line();

  tag_isoline_layer* contour_ = nullptr;
  tag_isoline* line_ = nullptr;
  tag_shade_isoline* shade_ = nullptr;
  // Index in the record of the current line once it was moved there by
  // addLine (its points live there until it changes), else -1.
  int64_t line_added_ = -1;
};
