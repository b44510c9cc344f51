#include "analysis/contour_builder.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

TEST(ContourBuilder, NothingBegunGivesNoRecord) {
  isolineContourBuilder b;
  EXPECT_EQ(b.getContour(), nullptr);
  b.releaseContour();
  b.addPoint(1, 2, true);  // no current line: ignored
  b.addLine();
  EXPECT_EQ(b.getContour(), nullptr);
  contourBuilder base;
  base.newLine(1, false);
  EXPECT_EQ(base.getContour(), nullptr);
}

TEST(ContourBuilder, CollectsLinesAndPolygons) {
  isolineContourBuilder b;
  b.newShadedLine(10, 3, 1);
  ASSERT_NE(b.getContour(), nullptr);
  EXPECT_EQ(b.getContour()->nlines, 0);
  b.addShadedPoint(0, 0, false);
  b.addShadedPoint(1, 0, false);
  b.addShadedPoint(1, 1, false);
  b.addShadedLine();

  b.newLine(5, false);
  b.addPoint(0, 0, true);
  b.newLine(6, true);  // the first line was never added
  b.addPoint(2, 2, true);
  b.addPoint(3, 2, false);
  b.addPoint(2, 2, true);
  b.addLabel("a label longer than fifteen", 2, 2, 90);
  b.addLine();
  b.addLine();  // added twice

  const tag_isoline_layer& r = *b.getContour();
  ASSERT_EQ(r.nlines, 2);
  ASSERT_EQ(r.lines.size(), 2u);
  for (const auto& l : r.lines) {
    EXPECT_EQ(l.value, 6);
    EXPECT_TRUE(l.closed);
    EXPECT_EQ(l.npoints, 3);
    ASSERT_EQ(l.nlabels, 1);
    EXPECT_STREQ(l.labels[0].text, "a label longer ");
    EXPECT_EQ(l.labels[0].angle, 90);
  }
  ASSERT_EQ(r.nshades, 1);
  EXPECT_EQ(r.shades[0].color, 3);
  EXPECT_EQ(r.shades[0].value, 10);
  EXPECT_EQ(r.shades[0].kind, 1);
  EXPECT_EQ(r.shades[0].npoints, 3);

  // Copies are deep.
  tag_isoline_layer copy = r;
  b.releaseContour();
  EXPECT_EQ(b.getContour(), nullptr);
  EXPECT_EQ(copy.lines[1].points[1].x, 3);
}

// What follows addLine changes the current line only; the line already in the
// record keeps what it had, and adding again records the changed line.
TEST(ContourBuilder, AddedLineKeepsItsStateWhileTheCurrentLineGrows) {
  isolineContourBuilder b;
  b.newLine(4, false);
  b.addPoint(0, 0, true);
  b.addPoint(1, 0, true);
  b.addLine();
  b.addPoint(2, 0, true);
  b.addLabel("4", 1, 0, 0);
  b.addLine();
  b.newShadedLine(4, 0, 0);  // a polygon between does not disturb the line
  b.addShadedPoint(0, 0, false);
  b.addShadedLine();
  b.addLine();

  const tag_isoline_layer& r = *b.getContour();
  ASSERT_EQ(r.lines.size(), 3u);
  const size_t npoints[] = {2, 3, 3};
  const size_t nlabels[] = {0, 1, 1};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.lines[i].points.size(), npoints[i]);
    EXPECT_EQ(r.lines[i].npoints, static_cast<int64_t>(npoints[i]));
    EXPECT_EQ(r.lines[i].labels.size(), nlabels[i]);
    EXPECT_EQ(r.lines[i].value, 4);
  }
  EXPECT_EQ(r.nshades, 1);

  // After a release the next line starts a new record of its own.
  b.releaseContour();
  b.newLine(8, false);
  b.addPoint(5, 5, true);
  b.addLine();
  ASSERT_NE(b.getContour(), nullptr);
  ASSERT_EQ(b.getContour()->nlines, 1);
  EXPECT_EQ(b.getContour()->lines[0].value, 8);
  EXPECT_EQ(b.getContour()->nshades, 0);
  b.releaseContour();
}

}  // namespace
