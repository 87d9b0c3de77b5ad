/*
 * Checks that Code39::Draw draws bars starting at the current position, each one text height tall,
 * that decode back to the text upper-cased and framed by stars. It also checks that drawing leaves
 * the pen at x 0 one text height lower, and that every symbol's pattern has nine elements, three
 * of them wide.
 */
#include <gtest/gtest.h>

#include "platform/Code39.h"
#include "platform/Surface.h"
#include "support/Code39Reader.h"

TEST(Code39, BarsDecodeBackToTheTextAndLeaveTheLineBelow) {
  RecordingSurface s;
  s.setFont({"ARIAL", 12});
  s.moveTo(6000, 2000);
  Code39::Draw(s, "a0012");
  EXPECT_EQ(DecodeBars(s, 0, 20000, 2010), "*A0012*");
  ASSERT_FALSE(s.rects.empty());
  EXPECT_DOUBLE_EQ(s.rects.front().x1, 6000);
  EXPECT_DOUBLE_EQ(s.rects.back().x2, 6000 + Code39::Width("A0012"));
  // 7 characters of 6 narrow and 3 wide (3 narrow each) elements, 6 gaps between them.
  EXPECT_DOUBLE_EQ(Code39::Width("A0012"), (7 * 15 + 6) * 15);
  for (const auto& r : s.rects) {
    EXPECT_DOUBLE_EQ(r.y2 - r.y1, s.textHeight());
    // Narrow elements are 15 wide and wide ones 45, three narrow.
    EXPECT_TRUE(r.x2 - r.x1 == 15 || r.x2 - r.x1 == 45);
  }
  EXPECT_DOUBLE_EQ(s.currentY(), 2000 + s.textHeight());
  EXPECT_DOUBLE_EQ(s.currentX(), 0);
  for (QChar c : QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *$/+%")) {
    const QString p = Code39::Pattern(c);
    EXPECT_EQ(p.size(), 9);
    EXPECT_EQ(p.count('w'), 3) << QString(c).toStdString();
  }
  // A character outside Code 39, such as an apostrophe, has no pattern.
  EXPECT_TRUE(Code39::Pattern('\'').isEmpty());
}
