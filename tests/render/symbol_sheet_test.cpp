// The symbol sheet against its control image. QPainter's raster output is
// the same from run to run on one Qt, but may shift by a shade at line edges
// between Qt builds: a pixel counts as different only when a channel is off by
// more than 32 of 255, and up to 16 pixels (of about a million) may differ.
// Shrinking a lone rain dot by one unit of radius moves 24.
// TVUE_REGENERATE_CONTROL=1 writes the render as the new control image.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include "tests/support/test_env.h"
#include "tools/symbol_sheet.h"

namespace {

constexpr int channel_tolerance = 32;
constexpr long pixel_tolerance = 16;

TEST(SymbolSheet, MatchesTheControlImage) {
  const QImage got = symbol_sheet::render().convertToFormat(QImage::Format_RGB32);
  const std::string control = tvtest::fixture("symbols/sheet.png");

  const char* regen = std::getenv("TVUE_REGENERATE_CONTROL");
  if (regen != nullptr && std::strcmp(regen, "1") == 0) {
    ASSERT_TRUE(got.save(QString::fromStdString(control), "PNG")) << control;
    std::printf("wrote the control image %s\n", control.c_str());
    return;
  }

  const QImage want = QImage(QString::fromStdString(control)).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(want.isNull()) << "no control image " << control << "; TVUE_REGENERATE_CONTROL=1 makes it";
  ASSERT_EQ(got.size(), want.size());

  QImage diff(got.size(), QImage::Format_RGB32);
  diff.fill(Qt::white);
  long differing = 0;
  int worst = 0;
  for (int y = 0; y < got.height(); ++y) {
    const QRgb* a = reinterpret_cast<const QRgb*>(got.constScanLine(y));
    const QRgb* b = reinterpret_cast<const QRgb*>(want.constScanLine(y));
    for (int x = 0; x < got.width(); ++x) {
      const int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                              std::abs(qBlue(a[x]) - qBlue(b[x]))});
      worst = std::max(worst, d);
      if (d > channel_tolerance) {
        ++differing;
        diff.setPixel(x, y, qRgb(255, 0, 0));
      }
    }
  }
  const long allowed = pixel_tolerance;
  if (differing > allowed) {
    const std::string out = std::string(TVUE_BINARY_DIR) + "/symbol_sheet";
    got.save(QString::fromStdString(out + "_render.png"), "PNG");
    diff.save(QString::fromStdString(out + "_diff.png"), "PNG");
    ADD_FAILURE() << differing << " pixels differ by more than " << channel_tolerance << " (allowed "
                  << allowed << "; largest difference " << worst << "); render and diff written to " << out
                  << "_render.png and _diff.png";
  }
}

}  // namespace
