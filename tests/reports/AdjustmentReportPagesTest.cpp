/*
 * Checks the adjustment report's printed form. It tests the text lines for page headings, column
 * heads, one entry and a section's totals, then how DrawAdjustmentReport and AdjustmentReportPages
 * lay them on pages. Names and Entry supply fixed inputs, bill 145 with tax going from $894.60 to
 * $845.80, and ManyAdjustments repeats that entry under new bill numbers. Page tests draw on a
 * RecordingSurface, which keeps each text with its page and position. That lets the tests check
 * page breaks, headings and totals, and compare a paper run with a preview.
 */
#include <gtest/gtest.h>

#include "platform/Surface.h"
#include "reports/AdjustmentReportPages.h"

namespace {

Money Cents(qint64 c) { return Money::fromCents(c); }

// Office names as the data reader returns them. today is fixed so the heading date reads
// 06/03/2019 on every run.
AdjustmentReportNames Names() {
  AdjustmentReportNames n;
  n.district = "25";
  n.ward = "0";
  n.mTwpBoroName = "MOUNT PLEASANT TWP";
  n.mTwpBoroType = "TOWNSHIP";
  n.mCountySpecialName = "   CO DEBT";
  n.mSchoolSpecialName = "  SCH DEBT";
  n.mSpecialTaxName = {"", "   HYDRANT", "  ST LIGHT", QString(10, ' '), ""};
  n.startText = "05/01/2019";
  n.endText = "05/31/2019";
  n.mOrderTitle = "Name Order";
  n.today = QDate(2019, 6, 3);
  return n;
}

// Places amounts in cents at each Item's index; items not named stay zero.
std::array<Money, kItemCount> Items(std::initializer_list<std::pair<Item, qint64>> amounts) {
  std::array<Money, kItemCount> a{};
  for (const auto& [item, cents] : amounts) a[size_t(item)] = Cents(cents);
  return a;
}

AdjustmentEntry Entry() {
  AdjustmentEntry e;
  e.control = e.billControl = "000345";
  e.billNo = e.billNo5 = "  145";
  e.map3 = "25-05";
  e.map4 = "011";
  e.map5 = "00030";
  e.mapNumber = "25-05-011-00030";
  e.mapRef = "25-0501100030";
  e.name = e.ownerName = "HOFFMAN GEORGE T";
  e.coOwner = "  ";
  e.addr1 = "63 DIAMOND ST";
  e.city = " MOUNT PLEASANT ";
  e.state = "PA";
  e.zipCode = "15666";
  e.cPayFlag = "D";
  e.tPayFlag = "F";
  e.sPayFlag = "I";
  e.mAdjNo = 2;
  e.mReason = "FIRE DAMAGE - IMPR REDUCED AND MORE TEXT";
  e.mAdjDate = "5/10/2019";
  // The previous items sum to 18,720+1,620+6,300+59,400+3,420 = 89,460 cents, or $894.60. The
  // adjusted ones sum to 84,580, or $845.80, a net change of -$48.80. County debt is 1,620 on both
  // sides.
  e.mPrevious = AdjustmentFigures::Of(11000, 25000,
                                      Items({{Item::County, 18720},
                                             {Item::CountyDebt, 1620},
                                             {Item::Twp, 6300},
                                             {Item::School, 59400},
                                             {Item::SchoolDebt, 3420}}));
  e.mAdjusted = AdjustmentFigures::Of(11000, 23000,
                                      Items({{Item::County, 17680},
                                             {Item::CountyDebt, 1620},
                                             {Item::Twp, 5950},
                                             {Item::School, 56100},
                                             {Item::SchoolDebt, 3230}}));
  return e;
}

TEST(AdjustmentReportLines, HeadingsAreTheSystemsOwnLines) {
  const QStringList heading = AdjustmentPageHeadingLines(Names(), 3);
  ASSERT_EQ(heading.size(), 3);
  // The parts add to 164: 16 for the date, 45 spaces, the 43-character title, 50 spaces, and
  // "Page:" with the number right-aligned in five.
  EXPECT_EQ(heading[0], "Date: 06/03/2019" + QString(45, ' ') + "Tax Collector Real Estate Adjustment Report" +
                            QString(50, ' ') + "Page:    3");
  // District and ward come first, then the name padded to 30. The parts 23 + 39 + 42 + 50 + 10
  // again make 164.
  EXPECT_EQ(heading[1], "25-0 MOUNT PLEASANT TWP" + QString(12 + 27, ' ') +
                            "Transactions From 05/01/2019 To 05/31/2019" + QString(39 + 11, ' ') + "Name Order");
  EXPECT_EQ(heading[2], "");
  const QStringList heads = AdjustmentColumnHeadLines("ADDED BILLS");
  ASSERT_EQ(heads.size(), 4);
  EXPECT_EQ(heads[0], QString(164, '='));
  EXPECT_EQ(heads[1], "ADDED BILLS" + QString(5 + 58, ' ') +
                          "-------- Previous Assessment --------  -------- Adjusted Assessment --------          Net");
  EXPECT_EQ(heads[2].size(), 164);
  for (const QString& line : {heading[0], heading[1], heads[2]}) EXPECT_EQ(line.size(), 164);
  // Every number of an entry ends under the last letter of its caption.
  const QString entry = AdjustmentEntryLines(Entry(), Names())[1];
  // At each caption's end, the character under its last letter must be printed, and the next one
  // blank unless the caption ends the line.
  for (const char* caption : {"Impr           Tax         Land", "Change"}) {
    const int captionEnd = int(heads[2].indexOf(caption) + qstrlen(caption));
    EXPECT_NE(entry[captionEnd - 1], ' ') << caption;
    if (captionEnd < 164) {
      EXPECT_EQ(entry[captionEnd], ' ') << caption;
    }
  }
}

TEST(AdjustmentReportLines, AnEntryPrintsTheChangedItemsOnly) {
  const QStringList lines = AdjustmentEntryLines(Entry(), Names());
  // The blank co-owner prints no line and the city loses its spaces. The reason is cut to 31
  // characters and followed by the date. County debt, unchanged at $16.20, gets no line while the
  // four changed items do. Flag D reads "Paid at Discount" and F "Paid at Face", and the school
  // flag adds no text.
  const QStringList expected = {
      QString(42, ' ') + "25-0501100030",
      " 000345    HOFFMAN GEORGE T" + QString(14, ' ') + " 25-05-011-00030" + QString(5, ' ') + "   145    2" +
          "      11,000      25,000       $894.60       11,000      23,000       $845.80       -$48.80",
      QString(11, ' ') + "63 DIAMOND ST",
      QString(11, ' ') + "MOUNT PLEASANT, PA.  15666",
      " Reason:   FIRE DAMAGE - IMPR REDUCED AND 5/10/2019 ",
      " ***  County Paid at Discount  ***  " + QString(30, ' ') + "COUNTY:" + QString(25, ' ') + "      $187.20" +
          QString(26, ' ') + "      $176.80       -$10.40",
      " ***  Township Paid at Face  ***    " + QString(28, ' ') + "TOWNSHIP:" + QString(25, ' ') + "       $63.00" +
          QString(26, ' ') + "       $59.50        -$3.50",
      QString(66, ' ') + "SCHOOL:" + QString(25, ' ') + "      $594.00" + QString(26, ' ') +
          "      $561.00       -$33.00",
      QString(62, ' ') + "  SCH DEBT:" + QString(25, ' ') + "       $34.20" + QString(26, ' ') +
          "       $32.30        -$1.90",
      "",
      QString(164, '-'),
  };
  EXPECT_EQ(lines.join('\n').toStdString(), expected.join('\n').toStdString());
  EXPECT_EQ(lines[1].size(), 164);
  // Item labels are right-aligned, so each colon falls in column 72, whether "COUNTY:" or "  SCH
  // DEBT:".
  for (const QString& line : lines.mid(5, 4)) EXPECT_EQ(line.indexOf(':'), 72) << line.toStdString();
}

TEST(AdjustmentReportLines, AnAddedBillAndTheTotals) {
  AdjustmentEntry e = Entry();
  // Number 0 and empty previous figures make an added bill.
  e.mAdjNo = 0;
  e.mPrevious = {};
  e.coOwner = "";
  e.addr1 = "";
  e.city = e.state = e.zipCode = "";
  e.cPayFlag = e.tPayFlag = e.sPayFlag = " ";
  const QStringList lines = AdjustmentEntryLines(e, Names());
  // The previous land, improvements and tax print as 0, 0 and $0.00.
  EXPECT_EQ(lines[1].mid(68, 43), QString(16, ' ') + "0" + QString(11, ' ') + "0" + QString(9, ' ') + "$0.00");
  EXPECT_EQ(lines[1].right(13), "      $845.80");
  // With no first address line that line is dropped, but the city line prints even when empty.
  EXPECT_EQ(lines[2], QString(11, ' ') + ", .  ");  // the city line stays
  // Four lines (map reference, main, city, reason), five item lines, then the blank line and rule.
  EXPECT_EQ(lines.size(), 4 + 5 + 2);
  // County debt now prints, since $0.00 before against $16.20 after is a change.
  EXPECT_EQ(lines[5], QString(62, ' ') + "   CO DEBT:" + QString(25, ' ') + "        $0.00" + QString(26, ' ') +
                          "       $16.20        $16.20");

  // Totals take the transaction count and the summed figures; 1234 prints as "1,234".
  const QStringList totals = AdjustmentTotalsLines(1234, e.mPrevious, e.mAdjusted, Names());
  EXPECT_EQ(totals[0], "");
  EXPECT_EQ(totals[1], "           Total Transactions:   1,234" + QString(25, ' ') + "Total Tax: " +
                           "          0           0         $0.00       11,000      23,000       $845.80"
                           "       $845.80");
  EXPECT_EQ(totals[2], "");
  EXPECT_EQ(totals[3].left(73), QString(66, ' ') + "COUNTY:");
  EXPECT_EQ(totals.size(), 3 + 5 + 2);
  EXPECT_EQ(NoAdjustmentsLine(), QString(67, ' ') + "***  NO ADJUSTMENTS FOUND  ***");
}

// Fields widen rather than cut: a three-digit number and an 11-digit land value print whole.
TEST(AdjustmentReportLines, WiderValuesPrintWhole) {
  AdjustmentEntry e = Entry();
  e.mAdjNo = 123;
  e.mAdjusted.Land = 12345678901;
  const QString line = AdjustmentEntryLines(e, Names())[1];
  EXPECT_TRUE(line.contains(" 123 ")) << line.toStdString();
  EXPECT_TRUE(line.contains("12,345,678,901")) << line.toStdString();
}

// ------------------------------------------------------------------ pages

AdjustmentReportData ManyAdjustments(int n) {
  AdjustmentReportData data;
  for (int i = 0; i < n; ++i) {
    AdjustmentEntry e = Entry();
    e.billNo = e.billNo5 = QStringLiteral("%1").arg(i + 1, 5);
    data.sections[size_t(AdjustmentSection::Adjusted)].push_back(e);
  }
  return data;
}

// A landscape recorder with 7-point Courier New, the font the window's printed job uses.
RecordingSurface Landscape(double points) {
  RecordingSurface s;
  s.setOrientation(PageOrientation::Landscape);
  s.setFont({"Courier New", points, true});
  return s;
}

TEST(AdjustmentReportPages, AReportWithoutChangesIsOnePage) {
  // An empty report still prints. The Added and Adjusted sections draw nothing, and the Exonerated
  // heads are followed by the no-adjustments line. Blank lines leave no text, so they are removed
  // from the expectation.
  RecordingSurface s = Landscape(7);
  DrawAdjustmentReport(s, Names(), AdjustmentReportData());
  s.endDoc();
  EXPECT_EQ(s.pages, 1);
  QStringList expected = AdjustmentPageHeadingLines(Names(), 1);
  expected << AdjustmentColumnHeadLines("EXONERATED BILLS") << "" << NoAdjustmentsLine();
  expected.removeAll("");
  EXPECT_EQ(s.allText().split('\n'), expected);
}

TEST(AdjustmentReportPages, EntriesBreakBeforeTheBottomAndTotalsFootTheSection) {
  RecordingSurface s = Landscape(7);
  const AdjustmentReportData data = ManyAdjustments(60);
  DrawAdjustmentReport(s, Names(), data);
  s.endDoc();
  ASSERT_GT(s.pages, 2);
  const double height = s.pageHeight();
  const double line = s.textHeight();
  int page = 0;
  for (const auto& t : s.texts) {
    // Nothing is drawn past the bottom of a sheet, and every page starts with
    // the page heading carrying its number.
    EXPECT_LE(t.y + line, height + 0.01);
    if (t.page != page) {
      page = t.page;
      EXPECT_EQ(t.y, 0);
      EXPECT_EQ(t.text, AdjustmentPageHeadingLines(Names(), page)[0]);
    }
  }
  // The totals: 60 entries, field-by-field sums.
  AdjustmentFigures previous, adjusted;
  for (const auto& e : data.section(AdjustmentSection::Adjusted)) {
    previous += e.mPrevious;
    adjusted += e.mAdjusted;
  }
  // Each entry nets -4,880 cents, so 60 entries make -$2,928.00.
  EXPECT_EQ(adjusted.Tax - previous.Tax, Cents(-4880 * 60));
  const QString totals = AdjustmentTotalsLines(60, previous, adjusted, Names())[1];
  ASSERT_NE(s.find(totals), nullptr);
  EXPECT_TRUE(totals.endsWith("-$2,928.00"));
}

TEST(AdjustmentReportPages, TheTotalsBreakWhenTheirBlockWouldPassTheBottom) {
  // Find a number of entries whose last one ends just above the 2000-twip line.
  for (int n = 1; n < 40; ++n) {
    RecordingSurface s = Landscape(7);
    AdjustmentReportPages pages(s, Names());
    pages.Section(AdjustmentSection::Adjusted, ManyAdjustments(n).section(AdjustmentSection::Adjusted));
    s.endDoc();
    const auto* total = s.find("Total Transactions:", true);
    ASSERT_NE(total, nullptr);
    // The last dashed rule before the totals ends the last entry. Texts are compared by address,
    // being elements of one vector.
    const auto* lastEntry = &s.texts.front();
    for (const auto& t : s.texts)
      if (&t < total && t.text == QString(164, '-')) lastEntry = &t;
    if (total->page != lastEntry->page) {
      // The totals moved to a new page under a full heading.
      EXPECT_EQ(s.pageText(total->page).split('\n').first(), AdjustmentPageHeadingLines(Names(), total->page)[0]);
      return;
    }
  }
  FAIL() << "the totals never moved to a new page";
}

TEST(AdjustmentReportPages, PreviewLinesEqualPapers) {
  const AdjustmentReportData data = ManyAdjustments(25);
  RecordingSurface paper = Landscape(7);
  // The preview page is 1.4 times as wide with an 8-point font, so its pages may break at other
  // points. Only entry and totals lines are compared, with page headings and column heads filtered
  // out.
  RecordingSurface preview(15120 * 1.4, 11520);  // the preview's wider page
  preview.setFont({"Courier New", 8, true});
  DrawAdjustmentReport(paper, Names(), data);
  DrawAdjustmentReport(preview, Names(), data);
  auto body = [](const RecordingSurface& s) {
    QStringList lines;
    const QStringList heading = AdjustmentColumnHeadLines("ADJUSTED BILLS");
    for (const auto& t : s.texts)
      if (!t.text.startsWith("Date: ") && !t.text.startsWith("25-0 ") && !heading.contains(t.text)) lines << t.text;
    return lines;
  };
  EXPECT_EQ(body(paper), body(preview));
}

}  // namespace
