// The symbol sheet against its control image symbols/sheet.
#include <QImage>

#include <gtest/gtest.h>

#include "tests/support/render/gl_harness.h"
#include "tools/symbol_sheet.h"

namespace {

// QPainter's raster output is the same from run to run on one Qt, but may
// shift by a shade at line edges between Qt builds: a pixel differs only when
// a channel is off by more than 32 of 255, and 15 pixels in a million (16 of
// the sheet's 1080 x 1008) may differ. Shrinking a lone rain dot by one unit
// of radius moves 24.
const tvtest::ControlSuite kControls{"symbols", 32, 15e-6};

TEST(SymbolSheet, MatchesTheControlImage) {
  const QImage got = symbol_sheet::render().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(kControls.Matches(got, "sheet"));
}

}  // namespace
