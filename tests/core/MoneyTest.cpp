/*
 * Checks how Money parses typed amounts into cents and formats plain text, and how Decimal
 * multiplies and divides exactly before rounding to cents. Parsing accepts dollar signs, commas,
 * surrounding spaces, minus signs in several places and parentheses for negatives, and it rounds
 * half up beyond two places. It rejects empty, malformed, non-ASCII-digit and overlong input.
 * Conversions that exceed 64-bit cents throw std::overflow_error instead of wrapping.
 */
#include <gtest/gtest.h>

#include "core/Money.h"
#include "core/PublicFunctions.h"

TEST(Money, ParsesWhatPeopleTypeAndMasksPrint) {
  struct Case {
    const char* text;
    std::optional<qint64> cents;
  } cases[] = {
      {"$1,234.50", 123450},
      {"-5", -500},
      {"1234.5", 123450},
      {".50", 50},
      {"(5.00)", -500},
      {"-$5.00", -500},
      {"$-5.00", -500},
      {"  12  ", 1200},
      {"1.005", 101},
      {"1.004", 100},
      {"0", 0},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"1.2.3", std::nullopt},
      {"$", std::nullopt},
      {"1234567890123456", std::nullopt},
      // Only 0-9 are digits: other scripts' digits are not numeric.
      {"\u0661\u0662.50", std::nullopt},
      {"\uFF11\uFF10", std::nullopt},
      {"1\u0663", std::nullopt},
  };
  for (const auto& c : cases) {
    auto m = Money::parse(QString::fromUtf8(c.text));
    if (!c.cents) {
      EXPECT_FALSE(m.has_value()) << c.text;
    } else {
      ASSERT_TRUE(m.has_value()) << c.text;
      EXPECT_EQ(m->cents(), *c.cents) << c.text;
    }
  }
}

TEST(Money, PlainTextAndArithmetic) {
  EXPECT_EQ(Money::fromCents(123450).toPlain(), "1234.50");
  EXPECT_EQ(Money::fromCents(-5).toPlain(), "-0.05");
  EXPECT_EQ((Money::fromCents(10) - Money::fromCents(25)).cents(), -15);
  // A null variant reads as zero cents.
  EXPECT_EQ(Money::fromVariant(QVariant()).cents(), 0);
  EXPECT_EQ(Money::fromVariant(QVariant(qlonglong(777))).cents(), 777);
}

TEST(Decimal, RatesMultiplyMoneyExactly) {
  // 12.345 mills on an assessment of 10,000: 123.45 exactly, never 123.4499...
  Decimal mills = Decimal::fromDouble(12.345);
  EXPECT_EQ(mills.toString(), "12.345");
  // 10000 times 12.345 is 123450; divided by 1000 that is 123.45, or 12345 cents.
  EXPECT_EQ((Decimal::fromInt(10000) * mills).dividedBy(Decimal::fromInt(1000)).toMoney().cents(), 12345);
  // A face of 100.05 at a 2% discount: 98.049 -> 98.05 half up.
  EXPECT_EQ(Money::fromCents(10005).times(*Decimal::parse("0.98")).cents(), 9805);
  // Half up on the exact value: 1.005 dollars of a product rounds to 1.01.
  EXPECT_EQ(Decimal::parse("1.005")->toMoney().cents(), 101);
  EXPECT_EQ(Decimal::parse("-1.005")->toMoney().cents(), -101);
  EXPECT_EQ(Decimal::fromDouble(0.1).toString(), "0.1");
  EXPECT_EQ(Decimal::fromDouble(1e-5).toString(), "0.00001");
  // The second argument limits the quotient to four decimal places.
  EXPECT_EQ(Decimal::fromInt(1).dividedBy(Decimal::fromInt(3), 4).toString(), "0.3333");
  EXPECT_TRUE(*Decimal::parse("2.50") == *Decimal::parse("2.5"));
}

// An amount that does not fit 64-bit cents is reported, never wrapped.
TEST(Decimal, MoneyOverflowIsReportedNotWrapped) {
  // INT64_MAX cents is 92233720368547758.07 dollars. One cent more fails, as does .075, which
  // rounds up to .08.
  const Decimal largest = *Decimal::parse("92233720368547758.07");
  EXPECT_TRUE(largest.fitsInMoney());
  EXPECT_EQ(largest.toMoney().cents(), INT64_MAX);
  EXPECT_EQ((-largest).toMoney().cents(), -INT64_MAX);
  for (const char* text :
       {"92233720368547758.08", "-92233720368547758.08", "100000000000000000000", "92233720368547758.075"}) {
    const Decimal d = *Decimal::parse(QString::fromLatin1(text));
    EXPECT_FALSE(d.fitsInMoney()) << text;
    EXPECT_THROW(d.toMoney(), std::overflow_error) << text;
  }
  // A rate of 1e20 mills on an ordinary assessment.
  EXPECT_THROW((Decimal::fromDouble(1e20) * Decimal::fromInt(50000)).dividedBy(Decimal::fromInt(1000)).toMoney(),
               std::overflow_error);
  // IsNumericText uses the same digit rule as Money::parse and accepts spaces, a dollar sign and
  // commas.
  EXPECT_FALSE(IsNumericText(QString::fromUtf8("\u0661\u0662")));
  EXPECT_TRUE(IsNumericText(QStringLiteral(" $1,250.25 ")));
}
