// Chart texts longer than the file's fields, in Chinese (GBK) and in
// figures: written cut to the field, never through a double-byte
// character, and read back as the same whole characters.
#include <gtest/gtest.h>

#include <string>

#include "data/diamond_chart.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "render/mgraphic_isoline.h"
#include "render/mgraphic_text.h"
#include "tests/layers/chart_test_env.h"

namespace {

using ChartTexts = tvtest::ChartTest;

// GBK characters, two bytes each.
const std::string kHigh = "\xB8\xDF";   // gao
const std::string kPress = "\xD1\xB9";  // ya

std::string times(const std::string& s, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += s;
  return out;
}

// The chart read back from its file.
std::unique_ptr<mGraphicSynopticChart> reread(const std::string& path) {
  tavrix_data14 record;
  EXPECT_EQ(read_datatype14(path.c_str(), record), 0);
  return std::make_unique<mGraphicSynopticChart>(path.c_str(), record);
}

TEST_F(ChartTexts, LabelsAndNotesAreCutBeforeACharacterThatDoesNotFit) {
  const struct {
    const char* what;
    std::string label;  // an isoline label: 15 bytes in the file
    std::string kept;
  } labels[] = {
      {"seven characters fit", times(kHigh, 7), times(kHigh, 7)},
      {"the eighth is dropped whole", times(kHigh, 8), times(kHigh, 7)},
      {"figures then characters", "5880" + times(kPress, 6), "5880" + times(kPress, 5)},
      {"one figure shifts the cut", "1" + times(kPress, 8), "1" + times(kPress, 7)},
      {"figures alone are cut at 15", "123456789012345678", "123456789012345"},
  };
  mGraphicSynopticChart chart;
  const float lon[] = {100, 104, 108, 112}, lat[] = {30, 31, 30, 31};
  for (const auto& l : labels) {
    auto* iso = new mGraphicIsoline(156, 4, lon, lat);
    iso->Add(new mGraphicText(158, 104, 31, l.label));
    chart.Add(iso);
  }
  // A chart text of 130 bytes: 127 in the file.
  const std::string note = "ab" + times(kHigh, 64);
  chart.Add(new mGraphicText(152, 105, 35, note));

  const std::string path = home + "/labels.txt";
  ASSERT_EQ(chart.synchronize_data(path.c_str()), 1);
  auto back = reread(path);
  const auto& children = back->getChildren();
  ASSERT_EQ(children.size(), std::size(labels) + 1);
  for (size_t i = 0; i < std::size(labels); ++i) {
    SCOPED_TRACE(labels[i].what);
    auto* iso = dynamic_cast<mGraphicIsoline*>(children[i]);
    ASSERT_NE(iso, nullptr);
    ASSERT_EQ(iso->getChildren().size(), 2u);
    auto* label = dynamic_cast<mGraphicText*>(iso->getChildren()[1]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, labels[i].kept);
  }
  auto* text = dynamic_cast<mGraphicText*>(children.back());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "ab" + times(kHigh, 62));
}

}  // namespace
