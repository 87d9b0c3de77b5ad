/*
 * Reads the figures back from a printed balance summary page and checks that its total lines agree
 * with the lines they combine. Figures turns one line into a count and up to three amounts
 * according to where its tokens end. ExpectPageIdentities applies it, line by line, to a 49-line
 * page.
 */
#include "BalanceLines.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

PrintedFigures Figures(const QString& line) {
  PrintedFigures f;
  static const QRegularExpression token(QStringLiteral("\\S+"));
  int amounts = 0;
  // Matching starts at offset 63, past the labels; the non-taxable count in parentheses begins
  // there.
  for (auto it = token.globalMatch(line, 63); it.hasNext();) {
    const auto m = it.next();
    const QString t = m.captured();
    if (!t.contains('$')) {
      QString n = t;
      // A token without '$' is the count: '1,234' reads 1234, '(12)' reads 12, and '-2' keeps its
      // sign.
      f.count = n.remove(',').remove('(').remove(')').toLongLong();
      continue;
    }
    const Money value = *Money::parse(t);
    // The first amount is the face. A second amount ending at offset 112 is the discount. A
    // penalty line's second amount ends at 132, after 25 blanks, and goes to penalty, as does a
    // total line's third.
    if (amounts++ == 0)
      f.face = value;
    else if (m.capturedEnd() == 112 && amounts == 2)
      f.discount = value;
    else
      f.penalty = value;
  }
  return f;
}

void ExpectPageIdentities(const QStringList& lines, bool paidBillsCount) {
  ASSERT_EQ(lines.size(), 49);
  auto at = [&lines](int n) { return Figures(lines[n - 1]); };
  auto sum = [&](int from, int to) {
    PrintedFigures s;
    for (int n = from; n <= to; ++n) {
      const PrintedFigures x = at(n);
      s.count += x.count;
      s.face += x.face;
      s.discount += x.discount;
      s.penalty += x.penalty;
    }
    return s;
  };
  const PrintedFigures duplicate = at(13), receipts = at(26), disbursed = at(44);
  EXPECT_EQ(duplicate.count, at(7).count + at(9).count + at(11).count);
  EXPECT_EQ(duplicate.face, at(7).face + at(9).face + at(10).face + at(11).face);
  for (auto [total, from, to] : {std::tuple{receipts, 19, 24}, std::tuple{disbursed, 37, 42}}) {
    const PrintedFigures s = sum(from, to);
    EXPECT_EQ(total.count, s.count) << "line " << from;
    EXPECT_EQ(total.face, s.face) << "line " << from;
    EXPECT_EQ(total.discount, s.discount) << "line " << from;
    EXPECT_EQ(total.penalty, s.penalty) << "line " << from;
  }
  EXPECT_EQ(at(31).face, duplicate.face - receipts.face);
  if (!paidBillsCount) {
    EXPECT_EQ(at(31).count, duplicate.count - receipts.count + at(29).count);
  }
  EXPECT_EQ(at(49).count, receipts.count - disbursed.count);
  EXPECT_EQ(at(49).face, receipts.face - disbursed.face);
}
