// The county and school distribution reports drawn from a district's
// distributions: sections and the void rule, pages, periods, numbers, copies,
// batch printing, the preview, and the identities the figures must satisfy.
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "Collections.h"
#include "Windows.h"
#include "distribution/Distribution.h"
#include "distribution/DistributionReport.h"
#include "distribution/frmREPrintDistributionCounty.h"
#include "distribution/frmREPrintDistributionSchool.h"
#include "platform/Surface.h"
#include "shell/Globals.h"
#include "shell/frmPrintPreview.h"
#include "support/District.h"
#include "support/PrintedJobs.h"
#include "support/ScriptedPrompter.h"

namespace {

// A fixed print date, so the heading lines come out the same on every run.
const QDate kToday(2019, 4, 15);

// The five amounts printed in the amount columns of a detail or totals line.
std::array<Money, 5> AmountsOf(const QString& line) {
  std::array<Money, 5> amounts{};
  // The fields start at offsets 85, 98, 111, 124 and 137, each 12 characters wide. Thousands
  // separators and a leading "-" are left for Money::parse.
  for (int i = 0; i < 5; ++i) amounts[size_t(i)] = *Money::parse(line.mid(85 + 13 * i, 12).trimmed());
  return amounts;
}

// endDoc is called before returning, so the recorded page count and texts are final when the
// caller reads them.
RecordingSurface Drawn(const DistributionReportData& data, bool preview = false) {
  RecordingSurface s;
  SetUpDistributionReportPage(s);
  DrawDistributionReport(s, data, kToday, preview);
  s.endDoc();
  return s;
}

class DistributionReportTest : public ::testing::Test {
 protected:
  // Batch printing is switched off and the report and preview windows are closed, so one test's
  // failure does not carry over into the next.
  void TearDown() override {
    gBatchPrint = false;
    CloseWindow("frmREPrintDistributionCounty");
    CloseWindow("frmREPrintDistributionSchool");
    CloseWindow("frmPrintPreview");
  }
  QString Pay(const char* bill, int day, const QString& bodies = "CS") {
    // By default each receipt pays county and school at discount, dated in April 2019.
    return PostReceipt(db, {bill, QDate(2019, 4, day), bodies});
  }
  void Distribute(int number, int day) {
    // Both bodies get the same distribution number, with a period that starts and ends on the
    // given day. Each body's version is read just before its own distribution.
    for (Body b : {Body::County, Body::School})
      DistributeBody(db, {b, number, QDate(2019, 4, day), QDate(2019, 4, day)}, ReadDistributionVersion(db, b));
  }
  // Receipts of bills 1, 2, 3 in distribution 1, where 2 is voided before it;
  // the void of 3 in distribution 2.
  void TwoDistributions() {
    // All three receipts are dated April 1. The void of b on April 2 comes before distribution 1
    // on April 3, and the void of c on April 4 comes between it and distribution 2 on April 5.
    a = Pay("    1", 1);
    b = Pay("    2", 1);
    c = Pay("    3", 1);
    VoidReceiptOn(db, b, QDate(2019, 4, 2));
    Distribute(1, 3);
    VoidReceiptOn(db, c, QDate(2019, 4, 4));
    Distribute(2, 5);
  }
  static QStringList Recnums(const DistributionReportData::Section& s) {
    QStringList r;
    for (const auto& row : s.rows) r << row.recnum;
    return r;
  }

  // `db` is declared after `district` and is initialised from it, so the two declarations must
  // keep this order.
  TestDistrict district;
  Db& db = district.db();
  ScriptedPrompter prompts;
  QString a, b, c;
};

TEST_F(DistributionReportTest, VoidRuleKeepsAReceiptAndItsVoidOfOneDistributionOutOfBoth) {
  TwoDistributions();
  for (Body body : {Body::County, Body::School}) {
    const auto first = ReadDistributionReport(db, body, 1);
    EXPECT_EQ(first.key, "201901");
    EXPECT_EQ(Recnums(first.distributed), QStringList({a, c}));
    // hadRows records that rows existed before the void rule removed them. The printed section
    // then shows zero totals instead of the no-receipts line.
    EXPECT_TRUE(first.voided.hadRows);  // the void of 2, left out with its receipt
    EXPECT_TRUE(first.voided.rows.empty());
    const auto second = ReadDistributionReport(db, body, 2);
    EXPECT_FALSE(second.distributed.hadRows);
    EXPECT_EQ(Recnums(second.voided), QStringList({c}));  // its receipt went over in distribution 1

    // A section whose rows were all left out prints zero totals, not the NO RECEIPTS line.
    const RecordingSurface one = Drawn(first);
    // The three pages are distributed, voided and grand totals.
    EXPECT_EQ(one.pages, 3);
    EXPECT_FALSE(PrintedTexts(one).contains(kNoVoidedReceiptsLine));
    EXPECT_TRUE(PrintedTexts(one, 2).contains(DistributionSectionTotalsLine(SectionFigures{})));
    const RecordingSurface two = Drawn(second);
    EXPECT_TRUE(PrintedTexts(two, 1).contains(kNoReceiptsLine));
    // A section that never had rows prints the no-receipts line and no totals line.
    EXPECT_FALSE(PrintedTexts(two, 1).join('\n').contains("Totals"));
  }
}

TEST_F(DistributionReportTest, RowsReadAsTheyAreDrawnPrintTheReportOfTheHeldRows) {
  TwoDistributions();
  for (Body body : {Body::County, Body::School})
    for (int number : {1, 2}) {
      // The head carries headings and the hadRows flags but no rows. Drawing it with rows streamed
      // from the key must give the same pages and text as drawing the held rows.
      const DistributionReportData head = ReadDistributionReportHead(db, body, number);
      const DistributionReportData held = ReadDistributionReport(db, body, number);
      EXPECT_TRUE(head.distributed.rows.empty() && head.voided.rows.empty());
      EXPECT_EQ(head.distributed.hadRows, held.distributed.hadRows);
      EXPECT_EQ(head.voided.hadRows, held.voided.hadRows);
      RecordingSurface streamed;
      SetUpDistributionReportPage(streamed);
      DrawDistributionReport(streamed, head, StreamedRows(db, body, head.key), kToday);
      streamed.endDoc();
      const RecordingSurface expected = Drawn(held);
      EXPECT_EQ(streamed.pages, expected.pages);
      EXPECT_EQ(streamed.allText(), expected.allText()) << number;
    }
}

TEST_F(DistributionReportTest, AnEmptyDistributionGivesThreePages) {
  // A school distribution is inserted directly, with no receipts, so both sections are empty from
  // the start.
  db.exec(
      "INSERT INTO tbl_DisbDates (Disbnum, DisbDate, DepositDate, CTS, DisbType) VALUES (1, '2019-04-10', "
      "'2019-04-10', 'S', 'RE')");
  const RecordingSurface s = Drawn(ReadDistributionReport(db, Body::School, 1));
  ASSERT_EQ(s.pages, 3);
  EXPECT_TRUE(PrintedTexts(s, 1).contains(kNoReceiptsLine));
  EXPECT_TRUE(PrintedTexts(s, 1)[0].endsWith("Page:    1"));
  EXPECT_TRUE(PrintedTexts(s, 2).contains(kNoVoidedReceiptsLine));
  EXPECT_TRUE(PrintedTexts(s, 2)[0].contains("Voided Distribution Report - School"));
  EXPECT_TRUE(PrintedTexts(s, 3)[0].endsWith("Page:    3"));
  EXPECT_TRUE(PrintedTexts(s, 3).contains(DistributionGrandTotalsLine(SectionFigures{})));
  EXPECT_TRUE(PrintedTexts(s, 3).contains(QString(10, ' ') + "School: " + QString(9, ' ') + ".00"));
  // Every text on the report is drawn in 8-point bold Courier New, and the page is landscape.
  for (const auto& t : s.texts) {
    EXPECT_EQ(t.font.name, "Courier New");
    EXPECT_EQ(t.font.size, 8);
    EXPECT_TRUE(t.font.bold);
  }
  EXPECT_EQ(s.orientation(), PageOrientation::Landscape);
}

TEST_F(DistributionReportTest, PagesBreakOnlyBeyondThePageHeightLess1500) {
  DistributionReportData data;
  data.body = Body::County;
  data.heading = {"25", "0", "TOWNSHIP", "01", "03/01/2019", "04/15/2019"};
  data.distributed.hadRows = true;
  for (int i = 0; i < 20; ++i) {
    DistributionReportRow r;
    r.recnum = QString("20190401%1").arg(i, 4, 10, QChar('0'));
    r.billNo = QString::number(i).rightJustified(5);
    data.distributed.rows.push_back(r);
  }
  RecordingSurface probe;
  probe.setFont({"Courier New", 8, true});
  // Line 10 of the section starts after the seven heading lines and nine detail lines.
  double y = 0;
  // y is where the tenth detail line starts: below seven heading lines and nine detail lines,
  // measured in the report's font.
  for (int i = 0; i < 7 + 9; ++i) y += probe.textHeight();
  for (double slack : {0.0, -1.0}) {
    RecordingSurface s(y + 1500 + slack, 15120);  // landscape: the page height is the first
    SetUpDistributionReportPage(s);
    DrawDistributionReport(s, data, kToday);
    const auto* line10 = s.find(data.distributed.rows[9].recnum, true);
    const auto* line11 = s.find(data.distributed.rows[10].recnum, true);
    ASSERT_TRUE(line10 && line11);
    if (slack == 0) {
      EXPECT_EQ(line10->page, 1);  // starting exactly at the limit: stays
      EXPECT_EQ(line11->page, 2);
    } else {
      EXPECT_EQ(line10->page, 2);
      EXPECT_EQ(s.find("Distribution Report - County", true)->page, 1);
    }
    // A page begun by the page test carries the section's heading and the next number.
    EXPECT_TRUE(PrintedTexts(s, 2)[0].endsWith("Page:    2"));
    EXPECT_TRUE(PrintedTexts(s, 2)[0].contains("Tax Collector Real Estate Distribution Report - County"));
  }
}

TEST_F(DistributionReportTest, PeriodsAndNumberChecks) {
  for (int n = 1; n <= 5; ++n)
    db.exec("INSERT INTO tbl_DisbDates (Disbnum, DisbDate, DepositDate, CTS, DisbType) VALUES (?, ?, ?, 'C', 'RE')",
            {n, QString("2019-03-1%1").arg(n), QString("2019-03-1%1").arg(n)});
  auto period = [&](int n) {
    const ReportPeriod p = DistributionPeriod(db, Body::County, n);
    return p.start + " " + p.end;
  };
  // A period starts on the date of the distribution before it and ends on its own date.
  // Distribution 1 has none before it and starts on 03/01/2019 here.
  EXPECT_EQ(period(5), "03/14/2019 03/15/2019");
  EXPECT_EQ(period(3), "03/12/2019 03/13/2019");
  EXPECT_EQ(period(1), "03/01/2019 03/11/2019");

  const QString range = "Distribution Number Must Be A Valid Distribution Number between 1 and 5";
  struct Case {
    const char* typed;
    const char* expected;  // two digits, or the message
  } cases[] = {{"5", "05"},
               {"3", "03"},
               {"1.4", "01"},
               {"abc", "Distribution Number Must Be Numeric"},
               {"", "Distribution Number Must Be Numeric"},
               {"0", nullptr},
               {"-1", nullptr},
               {"6", nullptr},
               {"99999999999999999999", nullptr},
               {"40000", nullptr},
               // halves go to the even neighbour
               {".5", nullptr},
               {"1.5", "02"},
               {"2.5", "02"},
               {"4.5", "04"}};
  for (const Case& k : cases) {
    const ReportNumberCheck check = CheckReportNumber(db, Body::County, k.typed, 5);
    const QString shown = check.ok() ? check.twoDigits : check.message;
    EXPECT_EQ(shown, k.expected ? QString(k.expected) : range) << k.typed;
    if (!check.ok()) {
      EXPECT_EQ(check.title, "Enter Distribution Number");
    }
  }
  // A number in range without its own row is refused; the school has none at all.
  db.exec("DELETE FROM tbl_DisbDates WHERE Disbnum = 4");
  EXPECT_EQ(CheckReportNumber(db, Body::County, "4", 5).message, range);
  EXPECT_EQ(period(5), "03/13/2019 03/15/2019");  // the one before it on file
  EXPECT_FALSE(CheckReportNumber(db, Body::School, "1", 5).ok());
}

TEST_F(DistributionReportTest, PrintedFiguresAddUp) {
  TwoDistributions();
  // Three more receipts go into distribution 3 alongside the voids carried over from the first
  // two.
  const QString d = Pay("   12", 6);
  const QString e = Pay("  123", 6);
  const QString f = Pay("  145", 6);
  Distribute(3, 7);
  // One receipt at face and one with penalty, so every pay level has a line.
  db.exec(
      "UPDATE TCDistribution SET CPayFlag = 'F', SPayFlag = 'F', DCounty = 0, DLibrary = 0, DC1Face = 0, "
      "DSchool = 0, DSch1Face = 0 WHERE Recnum = ?",
      {d});
  db.exec(
      "UPDATE TCDistribution SET CPayFlag = 'P', SPayFlag = 'P', DCounty = 0, DLibrary = 0, DC1Face = 0, "
      "DSchool = 0, DSch1Face = 0, PCounty = 312, PC1Face = 17, PSchool = 1250 WHERE Recnum = ?",
      {e});
  for (Body body : {Body::County, Body::School}) {
    for (int n : {1, 2, 3}) {
      const auto data = ReadDistributionReport(db, body, n);
      const RecordingSurface s = Drawn(data);
      const QStringList lines = PrintedTexts(s);
      std::array<Money, 5> sectionSum{};
      std::array<Money, 5> grandSum{};
      qint64 count = 0, grandCount = 0;
      bool voided = false;
      for (const QString& line : lines) {
        voided = voided || line.contains("Voided Distribution Report");
        // A detail line is 149 characters long and has a receipt number starting with "2019" at
        // offset 37; heading and totals lines fail one of these tests.
        const bool detail = line.size() == 149 && (line.mid(37, 12).startsWith("2019"));
        const bool totals = line.contains("***  Totals  ***");
        if (detail) {
          const auto amounts = AmountsOf(line);
          for (size_t i = 0; i < 5; ++i) sectionSum[i] += amounts[i];
          ++count;
          // The total due exceeds the four printed amounts by the debt item of the county
          // (the school's total due is its four amounts).
          const Money four = amounts[0] + amounts[1] + amounts[2] + amounts[3];
          const QString recnum = line.mid(37, 12);
          const QString table = voided ? "TCVoidDistribution" : "TCDistribution";
          // The county debt is looked up in the table of the section being read: voids after the
          // voided heading, distributions before it. The school has no debt, so its total must
          // equal its four amounts.
          const Money debt =
              body == Body::County
                  ? Money::fromVariant(db.scalar(QString("SELECT C1Face + DC1Face + PC1Face FROM %1 "
                                                         "WHERE Recnum = ? AND CTS = 'C' AND CDisbNum = ?")
                                                     .arg(table),
                                                 {recnum, data.key}))
                  : Money();
          EXPECT_EQ(amounts[4] - four, debt) << line.toStdString();
        }
        // Each section's totals must equal the sum of the detail lines above it. The sums then go
        // into the grand figures and restart at zero.
        if (totals) {
          EXPECT_EQ(AmountsOf(line), sectionSum) << line.toStdString();
          EXPECT_EQ(line.mid(64, 7).trimmed().toLongLong(), count);
          for (size_t i = 0; i < 5; ++i) grandSum[i] += sectionSum[i];
          grandCount += count;
          sectionSum = {};
          count = 0;
        }
      }
      const QString grandLine =
          *std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.contains("Grand  Totals"); });
      EXPECT_EQ(AmountsOf(grandLine), grandSum);
      EXPECT_EQ(grandLine.mid(64, 7).trimmed().toLongLong(), grandCount);

      // The grand amounts are the body's columns over both tables of the key.
      const QString key = DisbNumColumn(body);
      QStringList sums;
      // For each of the body's items, its face, discount and penalty columns are summed across
      // both distribution tables under the key. The result must match the grand Total Due.
      for (Item item : BodyItems(body)) {
        const TaxItem& t = ItemInfo(item);
        sums << QString("%1 + %2 + %3").arg(t.face, t.discount, t.penalty);
      }
      const Money onFile =
          Money::fromVariant(db.scalar(QString("SELECT (SELECT ifnull(sum(%1), 0) FROM TCDistribution WHERE %2 = ?) + "
                                               "(SELECT ifnull(sum(%1), 0) FROM TCVoidDistribution WHERE %2 = ?)")
                                           .arg(sums.join(" + "), key),
                                       {data.key, data.key}));
      EXPECT_EQ(AmountsOf(grandLine)[4], onFile) << n;

      // Face, Discount and Penalty Only add up to the whole when every flag is D, F or P.
      auto countOf = [&](const QString& label) {
        const QString l = *std::find_if(lines.begin(), lines.end(), [&](const QString& x) {
          return x.startsWith(QString(17 - label.size(), ' ') + label);
        });
        return l.mid(23, 7).trimmed().remove(',').toLongLong();
      };
      // Returns the amount in the given column of the label's nth line, or -1 cent when there is
      // no such line.
      auto figure = [&](const QString& label, int occurrence, int column) {
        int seen = 0;
        for (const QString& l : lines)
          if (l.startsWith(QString(17 - label.size(), ' ') + label) && seen++ == occurrence)
            return *Money::parse(l.mid(18 + 13 * column, 12).trimmed());
        return Money::fromCents(-1);
      };
      if (body == Body::County) {
        // Every county row is flagged D, F or P here, so the three pay-level counts add up to the
        // summary count. Each item's face column in the three level groups adds up to the
        // summary's Face column.
        EXPECT_EQ(countOf("Face Only:") + countOf("Discount Only:") + countOf("Penalty Only:"),
                  countOf("Summary Totals:"));
        for (const char* item : {"County:", "Library:"})
          EXPECT_EQ(figure(item, 1, 0) + figure(item, 2, 0) + figure(item, 3, 0), figure(item, 0, 1)) << item;
      }
    }
  }
}

}  // namespace
