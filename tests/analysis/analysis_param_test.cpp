/*
 * Checks the stream text of the two analysis parameter types: what is written, what reading it
 * back restores, and what a failed read leaves alone. The isoline text has two layouts, told apart
 * by its level count: 0 is followed by start, interval and end, a positive count by that many
 * values.
 */
#include "analysis/analysis_param.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string text_of(const isoline_analysis_param& p) {
  std::ostringstream out;
  out << p;
  return out.str();
}

isoline_analysis_param surface_default() {
  isoline_analysis_param p;
  p.is_set = true;
  p.lon_start = 70;
  p.lon_end = 140;
  p.lat_start = 55;
  p.lat_end = 15;
  p.lon_interval = 0.25;
  // Latitude runs from north to south here, so its interval is negative.
  p.lat_interval = -0.25;
  p.use_triplet = true;
  p.value_start = 990;
  p.value_interval = 2.5;
  p.value_end = 1040;
  p.shade = true;
  p.smooth_method = SMOOTH_GAUSSIAN;
  return p;
}

TEST(AnalysisParam, ObjectiveAnalysisText) {
  obj_analysis_param p{70, 140, 15, 55, 0.5, 5, 0, true};
  std::ostringstream out;
  out << p;
  EXPECT_EQ(out.str(), "70 140 15 55 0.5 5 0 1");

  obj_analysis_param q{0, 0, 0, 0, 0, 0, 0, false};
  std::istringstream in(out.str() + "\n");
  in >> q;
  EXPECT_FALSE(in.fail());
  EXPECT_EQ(q.lon_start, 70);
  EXPECT_EQ(q.lat_end, 55);
  EXPECT_EQ(q.interval, 0.5);
  EXPECT_EQ(q.algorithm, 5);
  EXPECT_EQ(q.background_model, 0);
  EXPECT_TRUE(q.smooth_field);

  std::istringstream two("0 160 0 80 1 3 1 2");
  // q still holds true from the first read, so the check below shows that the flag is overwritten.
  two >> q;
  EXPECT_FALSE(q.smooth_field);  // only 1 means true
}

TEST(AnalysisParam, IsolineTextRoundTrip) {
  isoline_analysis_param p = surface_default();
  p.values = {1, 2, 3};  // not written: the triplet is in use
  EXPECT_EQ(text_of(p), "1 70 140 55 15 0.25 -0.25 0 990 2.5 1040 1 1 1 3");

  isoline_analysis_param q;
  std::istringstream in(text_of(p));
  in >> q;
  EXPECT_FALSE(in.fail());
  EXPECT_TRUE(q.use_triplet);
  EXPECT_TRUE(q.values.empty());
  EXPECT_EQ(text_of(q), text_of(p));

  p.use_triplet = false;
  // One third needs far more digits than the six a stream writes by default, so the exact
  // comparison of the vectors below would fail if the text were cut short.
  p.values = {0.1, 1.0 / 3, -2e-7};
  p.shade = false;
  p.spline_lines = false;
  const std::string list = text_of(p);
  // These 31 characters end with the count and the first value; the longer numbers after them are
  // checked by reading them back.
  EXPECT_EQ(list.substr(0, 31), "1 70 140 55 15 0.25 -0.25 3 0.1");
  std::istringstream in2(list);
  isoline_analysis_param r;
  in2 >> r;
  EXPECT_FALSE(r.use_triplet);
  EXPECT_EQ(r.values, p.values);  // shortest round-trip text
  EXPECT_FALSE(r.shade);
  EXPECT_FALSE(r.spline_lines);
  EXPECT_TRUE(r.spline_shades);
  EXPECT_EQ(r.smooth_method, 3);
  EXPECT_EQ(text_of(r), list);
}

TEST(AnalysisParam, SecondTextReplacesValues) {
  isoline_analysis_param p;
  // The two records carry 3 and 2 values, so anything kept from the first read would make the
  // second list too long.
  std::istringstream in("0 0 10 0 10 1 1 3 5 10 15 0 1 1 0\n0 0 10 0 10 1 1 2 7 8 2 1 1 0");
  in >> p;
  EXPECT_EQ(p.values, (std::vector<double>{5, 10, 15}));
  in >> p;
  EXPECT_EQ(p.values, (std::vector<double>{7, 8}));
  EXPECT_FALSE(p.shade);  // flag written as 2
  EXPECT_FALSE(in.fail());
}

TEST(AnalysisParam, ShortOrHugeCountsFailWithoutHarm) {
  struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"huge_count", "1 0 10 0 10 1 1 18446744073709551615 1 2 3"},
      {"negative_count", "1 0 10 0 10 1 1 -5 1 2"},
      {"count_beyond_values", "1 0 10 0 10 1 1 4000000000 1 2"},
      {"cut_in_area", "1 0 10 0"},
      {"not_a_number", "1 0 10 x 10 1 1 0 1 2 3 0 0 0 0"},
  };
  // Each text must fail and leave the preset 42 in place. In count_beyond_values, sizing the
  // vector by the count before reading would ask for 4000000000 * 8 bytes, 32 GB, for two numbers.
  for (const auto& c : cases) {
    isoline_analysis_param p = surface_default();
    p.use_triplet = false;
    p.values = {42};
    std::istringstream in(c.text);
    in >> p;
    EXPECT_TRUE(in.fail()) << c.name;
    EXPECT_EQ(p.values, std::vector<double>{42}) << c.name;
    EXPECT_EQ(p.smooth_method, SMOOTH_GAUSSIAN) << c.name;  // not reached
  }
}

}  // namespace
