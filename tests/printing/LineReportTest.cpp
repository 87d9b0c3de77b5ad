#include "printing/LineReport.h"

#include <gtest/gtest.h>

#include "platform/Surface.h"
#include "printing/PrintState.h"

namespace {

// The lines of each page, with the page's number as its heading printed.
struct Drawn {
  RecordingSurface s;
  std::vector<QStringList> pages;

  QStringList lines(int page) const {
    QStringList out;
    for (const auto& t : s.texts)
      if (t.page == page) out << t.text;
    return out;
  }
};

QStringList Block(const QString& name, int lines) {
  QStringList out;
  for (int i = 1; i <= lines; ++i) out << name + QString::number(i);
  return out;
}

}  // namespace

// A block is never split: it starts a new page, headed, when the print position
// is within the bottom margin or the block would end past the printable height;
// the closing block only has to end on the page.
TEST(LineReportTest, BlocksStayWholeAndEveryPageIsHeaded) {
  Drawn d;
  SetUpLandscapeReport(d.s, {QStringLiteral("Courier New"), 9, true});
  const double line = d.s.textHeight();
  const double margin = 10 * line;
  LineReport report(d.s, margin, [&](int page) { d.s.print(QStringLiteral("Page: %1").arg(page)); });
  EXPECT_EQ(report.startPage(), 1);

  const int perPage = int((d.s.pageHeight() - margin) / line);  // lines printed before the margin is reached
  int printed = 1;
  while (printed + 3 <= perPage) {
    report.printBlock(Block(QStringLiteral("a"), 3));
    printed += 3;
  }
  EXPECT_EQ(report.page(), 1);
  // Past the margin: the next block goes to page 2 after its heading.
  while (d.s.currentY() <= d.s.pageHeight() - margin) report.printBlock({QStringLiteral("b")});
  report.printBlock(Block(QStringLiteral("c"), 2));
  EXPECT_EQ(report.page(), 2);
  EXPECT_EQ(d.lines(2).value(0), QStringLiteral("Page: 2"));
  EXPECT_EQ(d.lines(2).value(1), QStringLiteral("c1"));
  EXPECT_EQ(gPageNumber, 2);

  // Trailing empty lines are not measured: a block whose text fits stays.
  // The closing block uses the page down to its bottom, past the margin.
  while (BlockFits(d.s, 4 * line)) d.s.print(QStringLiteral("filler"));
  const int before = report.page();
  report.printClosing({QStringLiteral("total 1"), QStringLiteral("total 2"), QStringLiteral("total 3")});
  EXPECT_EQ(report.page(), before);
  report.printClosing(Block(QStringLiteral("z"), 5));
  EXPECT_EQ(report.page(), before + 1);
  EXPECT_EQ(d.lines(before + 1).mid(0, 2), (QStringList{QStringLiteral("Page: %1").arg(before + 1), "z1"}));

  // A report that names a closing margin: totals that would still end on the
  // page start a new one once the print position is within it.
  report.setClosingMargin(margin);
  while (d.s.currentY() <= d.s.pageHeight() - margin) d.s.print(QStringLiteral("filler"));
  const int last = report.page();
  report.printClosing({QStringLiteral("total")});
  EXPECT_EQ(report.page(), last + 1);
  EXPECT_EQ(d.lines(last + 1), (QStringList{QStringLiteral("Page: %1").arg(last + 1), "total"}));
}

// Copies in one job: per-copy numbering starts each copy at page 1, run-on
// numbering follows the job's pages.
TEST(LineReportTest, PageNumbersPerCopyOrRunningOnTheJob) {
  for (PageNumbering numbering : {PageNumbering::PerCopy, PageNumbering::RunOn}) {
    Drawn d;
    SetUpLandscapeReport(d.s, {QStringLiteral("Courier New"), 9, true});
    QList<int> headed;
    for (int copy = 0; copy < 2; ++copy) {
      if (copy > 0) d.s.newPage();
      LineReport report(
          d.s, 0,
          [&](int page) {
            headed << page;
            d.s.print(QStringLiteral("Page: %1").arg(page));
          },
          numbering);
      report.startPage();
      report.startPage();
    }
    EXPECT_EQ(headed, numbering == PageNumbering::PerCopy ? (QList<int>{1, 2, 1, 2}) : (QList<int>{1, 2, 3, 4}));
  }
}
