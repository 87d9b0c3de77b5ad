/*
 * Checks the number-formatting helpers against a table of values and masks, plus percent and
 * proper-case conversion. Results are padded on the left to the mask's width. A "#" place left
 * empty prints as a blank, "0" forces a digit, and "$" or parentheses are kept in place. Numbers
 * go through Decimal, while bill-number texts use the text overload.
 */
#include <gtest/gtest.h>

#include "core/PublicFunctions.h"

TEST(PublicFunctions, FormatRightAligned) {
  struct Case {
    QString value;  // a number, or a text the bill-number boxes pass
    bool isText;
    const char* mask;
    QString expected;
  } cases[] = {
      {"0", false, "#,###,###.##", QString(12, ' ')},
      {"1234.5", false, "#,###,###.##", "    1,234.50"},
      {"0.5", false, "#,###,###.00", QString(9, ' ') + ".50"},
      {"0", false, "$###,###,##0.00", QString(10, ' ') + "$0.00"},
      {"0", false, "$###,###,###.00", QString(11, ' ') + "$.00"},
      {"123", true, "####0", "  123"},
      {"A0001", true, "####0", "A0001"},
      {"A12", true, "####0", "  A12"},
      {"-5", false, "$#,###,###.##", QString(7, ' ') + "-$5.00"},
      {"1234567", false, "###,##0", "1,234,567"},
      {"7", false, "00", "07"},
      {"42", false, "0000", "0042"},
      {"1234", false, "(###,##0)", "  (1,234)"},
      {"12.3456", false, "###.000", " 12.346"},
  };
  for (const auto& c : cases) {
    // "123" is padded to "  123", while "A0001", already five wide, is left as is.
    QString got = c.isText ? FormatRightAligned(c.value, c.mask) : FormatRightAligned(*Decimal::parse(c.value), c.mask);
    EXPECT_EQ(got, c.expected) << c.value.toStdString() << " with " << c.mask;
  }
  EXPECT_EQ(FormatRightAligned(Money::fromCents(123456), "$###,###,###.00"), "      $1,234.56");
}

TEST(PublicFunctions, FormatPercentText) {
  // Trailing "#" places are dropped, so 0.255 gives "25.5%", whereas "0.00" keeps "50.00%".
  EXPECT_EQ(FormatPercentText(0.25, "##.##%"), "25%");
  EXPECT_EQ(FormatPercentText(0.255, "##.##%"), "25.5%");
  EXPECT_EQ(FormatPercentText(0.5, "##0.00%"), "50.00%");
}

TEST(PublicFunctions, ProperCase) {
  // Runs of inner spaces are kept, outer spaces are trimmed, and letters after an apostrophe or
  // hyphen stay lowercase.
  EXPECT_EQ(ProperCase("MOUNT  PLEASANT TWP"), "Mount  Pleasant Twp");
  EXPECT_EQ(ProperCase("o'neil-smith"), "O'neil-smith");
  EXPECT_EQ(ProperCase(" smith jones "), "Smith Jones");
}
