#include <gtest/gtest.h>

#include "support/SheetCheck.h"

// The sheet checks the report tests rely on find what they are for and
// nothing else.
TEST(SheetCheckTest, FindsTextsPastTheSheetAndTextsOverEachOther) {
  RecordingSurface s;
  s.setFont({QStringLiteral("Arial"), 10});
  s.moveTo(0, 0);
  s.printKeep(QStringLiteral("SCHROCK CHARLES G & JENNIFER B"));
  s.moveTo(1000, 0);
  s.print(QStringLiteral("109 SPRING ST"));          // runs into the name
  s.moveTo(6000, 0);
  s.print(QStringLiteral("      4"));                  // padding is not ink
  s.moveTo(5000, 0);
  s.print(QStringLiteral("Count:"));
  s.moveTo(0, s.pageHeight() - 100);
  s.print(QStringLiteral("***  Totals  ***"));       // below the printable area
  s.moveTo(0, 400);
  s.print(QStringLiteral("one line"));
  s.moveTo(0, 400 + s.textHeight() - 20);              // set a little close: passes
  s.print(QStringLiteral("next line"));
  s.endDoc();

  const QStringList past = TextsPastPrintableArea(s);
  ASSERT_EQ(past.size(), 1);
  EXPECT_TRUE(past[0].contains("***  Totals  ***")) << past[0].toStdString();

  const QStringList over = OverlappingTexts(s);
  ASSERT_EQ(over.size(), 1) << over.join('\n').toStdString();
  EXPECT_TRUE(over[0].contains("109 SPRING ST"));
  EXPECT_TRUE(OverlappingTexts(s, [](const auto& a, const auto&) { return a.text.startsWith("SCHROCK"); }).isEmpty());
}
