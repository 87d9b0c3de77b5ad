// The county and school distribution reports as exact lines and figures.
#include <gtest/gtest.h>

#include "Collections.h"
#include "distribution/DistributionReport.h"

namespace {

// Amounts are written in cents: M(12000) is 120.00.
Money M(qint64 cents) { return Money::fromCents(cents); }
QString Blanks(int n) { return QString(n, ' '); }

// A county receipt at discount with three items, each discount 2% of its face: 120.00 less 2.40,
// 12.00 less .24, and 6.00 less .12 in items[2]. The tests below treat items[2] as the county
// debt.
DistributionReportRow CountyRow() {
  DistributionReportRow r;
  r.recnum = "201904100001";
  r.billNo = "   12";
  r.control = "000112";
  r.map3 = "25-02";
  r.map4 = "006";
  r.map5 = "00007";
  r.name = "MILLER DAVID W";
  r.items[0] = {M(12000), M(-240), M(0)};
  r.items[1] = {M(1200), M(-24), M(0)};
  r.items[2] = {M(600), M(-12), M(0)};
  r.payFlag = "D";
  return r;
}

DistributionReportRow Negated(DistributionReportRow r) {
  // Every amount of every item and installment changes sign, while names, flags and numbers stay
  // as they are. This is how a void of the same receipt is modelled.
  for (ItemAmount& a : r.items) a = {-a.face, -a.discount, -a.penalty};
  for (Money& m : r.installmentFace) m = -m;
  for (Money& m : r.installmentPenalty) m = -m;
  return r;
}

// Every title line is 149 characters long: the date at the start, "Page: " at offset 139, and the
// page number right-justified in the last four characters.
TEST(DistributionReportLines, TitleLinesAre149CharactersWithThePageRightAligned) {
  const QDate today(2019, 4, 15);
  for (Body body : {Body::County, Body::School})
    for (ReportHeading h : {ReportHeading::Distributed, ReportHeading::Voided, ReportHeading::GrandTotals})
      for (int page : {1, 12, 9999}) {
        const QString line = DistributionHeadingTitleLine(body, h, today, page);
        EXPECT_EQ(line.size(), 149) << line.toStdString();
        EXPECT_TRUE(line.startsWith("Date: 04/15/2019")) << line.toStdString();
        EXPECT_EQ(line.mid(139, 6), "Page: ") << line.toStdString();
        EXPECT_EQ(line.right(4), QString::number(page).rightJustified(4, ' '));
      }
  // 16 + 31 + 54 + 38 + 10 = 149, so the county title sits between blank runs of 31 and 38. The
  // longer voided school title shifts the runs to 27 and 35.
  EXPECT_EQ(DistributionHeadingTitleLine(Body::County, ReportHeading::Distributed, today, 1),
            "Date: 04/15/2019" + Blanks(31) + "Tax Collector Real Estate Distribution Report - County" + Blanks(38) +
                "Page:    1");
  EXPECT_EQ(DistributionHeadingTitleLine(Body::School, ReportHeading::Voided, today, 12),
            "Date: 04/15/2019" + Blanks(27) + "Tax Collector Real Estate Voided Distribution Report - School" +
                Blanks(35) + "Page:   12");
  // A page number beyond four digits keeps every digit.
  EXPECT_TRUE(
      DistributionHeadingTitleLine(Body::County, ReportHeading::GrandTotals, today, 12345).endsWith("Page: 12345"));
}

TEST(DistributionReportLines, PeriodLinePadsOrCutsTheNameTo30) {
  // Fields: a two-part district code joined by "-", the municipality name, the distribution
  // number, then the from and to dates.
  DistributionReportHeading h{"25", "0", "MOUNT PLEASANT TOWNSHIP", "05", "03/12/2019", "04/15/2019"};
  const QString county = DistributionHeadingPeriodLine(Body::County, h);
  // The name is padded to 30 characters and followed by 17 blanks, which puts "Distribution #" at
  // offset 52 for the county. For the school it starts one column earlier.
  EXPECT_EQ(county,
            "25-0 MOUNT PLEASANT TOWNSHIP       " + Blanks(17) + "Distribution #05 from 03/12/2019 To 04/15/2019");
  EXPECT_EQ(county.indexOf("Distribution #"), 52);  // column 53
  EXPECT_EQ(county.indexOf("03/12"), 74);
  EXPECT_EQ(county.indexOf("04/15"), 88);
  const QString school = DistributionHeadingPeriodLine(Body::School, h);
  EXPECT_EQ(school.indexOf("Distribution #"), 51);  // column 52
  EXPECT_EQ(school.indexOf("04/15"), 87);
  // A 46-character name keeps its first 30 characters and is still followed by the separating
  // blank.
  h.municipality = "THE VERY LONG NAME OF A TOWNSHIP IN MARROWDALE";
  EXPECT_EQ(DistributionHeadingPeriodLine(Body::County, h).mid(5, 31), "THE VERY LONG NAME OF A TOWNSH ");
}

TEST(DistributionReportLines, ColumnHeadings) {
  // Two heading lines, 149 and 148 characters, whose words line up with the amount columns of the
  // detail lines.
  const QStringList county = DistributionColumnHeadings(Body::County);
  ASSERT_EQ(county.size(), 2);
  EXPECT_EQ(county[0], "Bill" + Blanks(9) + "Control" + Blanks(6) + "Map" + Blanks(10) + "Receipt" + Blanks(45) +
                           "County" + Blanks(8) + "Disc/" + Blanks(6) + "Library" + Blanks(8) + "Disc/" + Blanks(8) +
                           "Total");
  EXPECT_EQ(county[1], "Number" + Blanks(7) + "Number" + Blanks(6) + "Number" + Blanks(9) + "Number" + Blanks(19) +
                           "Name" + Blanks(23) + "Face" + Blanks(10) + "Pen" + Blanks(9) + "Face" + Blanks(10) + "Pen" +
                           Blanks(10) + "Due");
  EXPECT_EQ(county[0].size(), 149);
  EXPECT_EQ(county[1].size(), 148);
  const QStringList school = DistributionColumnHeadings(Body::School);
  EXPECT_EQ(school[0].indexOf("Map"), 25);
  EXPECT_EQ(school[0].indexOf("School"), 91);
  EXPECT_EQ(school[0].lastIndexOf("School"), 117);
  EXPECT_EQ(school[1].indexOf("Number", 20), 24);
  EXPECT_EQ(school[1].indexOf("Name"), 64);
  EXPECT_EQ(school[1].indexOf("Debt"), 118);
  EXPECT_EQ(school[0].size(), 149);
  EXPECT_EQ(school[1].size(), 148);
}

TEST(DistributionReportLines, DetailLines) {
  DistributionReportRow r = CountyRow();
  // Layout: the bill number with room for an adjustment suffix, control, the three map parts
  // joined by "-", the receipt number, the name padded to 30, then five 12-character amounts 13
  // apart from offset 85. The amounts are county face, county discount, library face, library
  // discount and total due.
  const QString line = DistributionDetailLine(r);
  EXPECT_EQ(line, "   12" + Blanks(6) + "  000112  25-02-006-00007 201904100001   MILLER DAVID W" + Blanks(16) +
                      Blanks(3) + "      120.00        -2.40        12.00         -.24       135.24");
  EXPECT_EQ(line.size(), 149);
  // The county debt counts only in the total due: 5.88 more than the four amounts.
  EXPECT_EQ(r.totalDue(), M(12000 - 240 + 1200 - 24) + M(588));
  // The void of the same receipt carries the reversed signs and no mark.
  EXPECT_TRUE(
      DistributionDetailLine(Negated(r)).endsWith("     -120.00         2.40       -12.00          .24      -135.24"));

  // A non-zero adjustment number is appended to the bill number as "-03", and a 35-character name
  // is cut to 30.
  r.adjNo = 3;
  r.name = "A NAME OF THIRTY-FIVE CHARACTERS XY";
  r.items = {};
  // With only items[1] set, the county columns print ".00" without a leading zero. The library's
  // second column shows the 2.50 penalty, and the total is .99 + 2.50 = 3.49.
  r.items[1] = {M(99), M(0), M(250)};  // a small face and a penalty
  const QString adjusted = DistributionDetailLine(r);
  EXPECT_TRUE(adjusted.startsWith("   12-03     000112")) << adjusted.toStdString();
  EXPECT_EQ(adjusted.mid(52, 33), "A NAME OF THIRTY-FIVE CHARACTE   ");
  EXPECT_EQ(adjusted.mid(85),
            Blanks(9) + ".00" + Blanks(10) + ".00" + Blanks(10) + ".99" + Blanks(9) + "2.50" + Blanks(9) + "3.49");
  EXPECT_EQ(adjusted.size(), 149);

  // A wide amount keeps all of its digits (the line grows).
  r.items[0].face = M(123456789);
  // 1,234,567.89 fills exactly the 12-character field; one more digit makes 13 characters, so the
  // line lengthens instead of dropping digits.
  EXPECT_EQ(DistributionDetailLine(r).mid(85, 12), "1,234,567.89");
  r.items[0].face = M(1234567890);
  EXPECT_TRUE(DistributionDetailLine(r).contains("12,345,678.90"));
}

TEST(DistributionReportLines, SectionAndGrandTotalsLines) {
  SectionFigures f;
  // Two identical rows give a count of 2 and every amount doubled: 240.00, -4.80, 24.00, -.48 and
  // 270.48.
  f.add(CountyRow());
  f.add(CountyRow());
  EXPECT_EQ(DistributionSectionTotalsLine(f), Blanks(15) + "***  Totals  ***" + Blanks(6) + "Number Of Transactions" +
                                                  Blanks(5) + "      2" + Blanks(14) +
                                                  "      240.00        -4.80        24.00         -.48       270.48");
  EXPECT_EQ(DistributionGrandTotalsLine(f).left(71),
            Blanks(8) + "***  Grand  Totals  ***      Number Of Transactions" + Blanks(5) + "      2");
  // The grand totals line differs from the section line only in its label; from offset 71 the two
  // lines match.
  EXPECT_EQ(DistributionGrandTotalsLine(f).mid(71), DistributionSectionTotalsLine(f).mid(71));
  // Empty figures print a count of 0 and ".00" in all five amount columns.
  EXPECT_EQ(DistributionSectionTotalsLine(SectionFigures{}).mid(64), "      0" + Blanks(14) + Blanks(9) + ".00" +
                                                                         Blanks(10) + ".00" + Blanks(10) + ".00" +
                                                                         Blanks(10) + ".00" + Blanks(10) + ".00");
  for (const QString& l : {DistributionSectionTotalsLine(f), DistributionGrandTotalsLine(f)}) EXPECT_EQ(l.size(), 149);
  // A count past 32,767 is not wrapped.
  f.count = 40000;
  EXPECT_EQ(DistributionSectionTotalsLine(f).mid(64, 7), " 40,000");
}

TEST(DistributionReportTotals, CountyPayLevels) {
  DistributionTotals t;
  DistributionReportRow atDiscount = CountyRow();
  DistributionReportRow atFace = CountyRow();
  // A face receipt carries no discount, so each discount is zeroed to match its "F" flag.
  atFace.payFlag = "F";
  for (ItemAmount& a : atFace.items) a.discount = M(0);
  DistributionReportRow unflagged = atFace;
  unflagged.payFlag = "f";  // only the exact capital counts
  // Every row counts in the grand and section figures. Only "D" rows count at discount and only
  // "F" rows at face, so the lowercase "f" row counts at no pay level.
  t.accumulate(Body::County, atDiscount);
  t.accumulate(Body::County, atFace);
  t.accumulate(Body::County, Negated(atFace));  // a voided face receipt
  t.accumulate(Body::County, unflagged);
  EXPECT_EQ(t.grand.count, 4);
  EXPECT_EQ(t.section.count, 4);
  EXPECT_EQ(t.discount.count, 1);
  EXPECT_EQ(t.discount.faces[0], M(12000));
  EXPECT_EQ(t.discount.faces[1], M(1200));
  // The face receipt and its void are two face transactions, and their faces cancel to 0.
  EXPECT_EQ(t.face.count, 2);
  EXPECT_EQ(t.face.faces[0], M(0));
  EXPECT_EQ(t.penalty.count, 0);
  // The debt face is 600 + 600 - 600 + 600 = 1200, summed over all four rows.
  EXPECT_EQ(t.grand.items[2].face, M(1200));  // the county debt reaches the totals only
  // clearSection resets the section figures at a section break and leaves the grand figures alone.
  t.clearSection();
  EXPECT_EQ(t.section.count, 0);
  EXPECT_EQ(t.grand.count, 4);
}

TEST(DistributionReportTotals, SchoolInstallments) {
  DistributionTotals t;
  DistributionReportRow r;
  // An "I" row is classified by its installment flags. One "F" and one "P" installment make it one
  // transaction at face and one at penalty, each taking that installment's 100.00 face.
  r.payFlag = "I";
  r.installmentFlags = {"F", "P", " "};
  r.installmentFace = {M(10000), M(10000), M(0)};
  r.installmentPenalty = {M(0), M(1000), M(0)};
  r.items[0] = {M(20000), M(0), M(1000)};
  t.accumulate(Body::School, r);
  EXPECT_EQ(t.face.count, 1);
  EXPECT_EQ(t.penalty.count, 1);
  EXPECT_EQ(t.face.faces[0], M(10000));
  EXPECT_EQ(t.penalty.faces[0], M(10000));
  EXPECT_EQ(t.installmentsAtFace.count, 1);
  EXPECT_EQ(t.installmentsAtPenalty.count, 1);
  EXPECT_EQ(t.installments[0].face, M(10000));
  EXPECT_EQ(t.installments[1].face, M(10000));
  EXPECT_EQ(t.installments[1].penalty, M(1000));

  // Installments 2 and 3 both at penalty: one transaction at that level, two installments.
  DistributionTotals u;
  // Two "P" installments still make one penalty transaction but two penalty installments, with
  // faces summing to 200.00.
  r.installmentFlags = {" ", "P", "P"};
  r.installmentFace = {M(0), M(10000), M(10000)};
  u.accumulate(Body::School, r);
  EXPECT_EQ(u.penalty.count, 1);
  EXPECT_EQ(u.face.count, 0);
  EXPECT_EQ(u.installmentsAtPenalty.count, 2);
  EXPECT_EQ(u.penalty.faces[0], M(20000));
}

TEST(DistributionReportLines, CountyGrandTotalsBlock) {
  DistributionTotals t;
  // The first row is at discount and carries county debt; the second is at penalty with no debt.
  // Both are counted in the county block's figures.
  t.accumulate(Body::County, CountyRow());  // at discount, with county debt
  DistributionReportRow atPenalty = CountyRow();
  atPenalty.payFlag = "P";
  atPenalty.items[0] = {M(10000), M(0), M(1000)};
  atPenalty.items[1] = {M(1000), M(0), M(100)};
  atPenalty.items[2] = {M(0), M(0), M(0)};
  t.accumulate(Body::County, atPenalty);
  const QStringList block = DistributionGrandTotalsBlock(Body::County, t);
  ASSERT_EQ(block.size(), 56);
  EXPECT_EQ(block[1], QString(149, '-'));
  EXPECT_EQ(block[3], DistributionGrandTotalsLine(t.grand));
  EXPECT_EQ(block[8], "  Summary Totals:      " + Blanks(6) + "2 Transactions");
  EXPECT_EQ(block[10], Blanks(22) + "Discount         Face      Penalty        Total");
  // County: the discount -2.40 comes from the first row, the face 120.00 + 100.00 = 220.00, the
  // penalty 10.00 from the second, and the total 227.60.
  EXPECT_EQ(block[12], Blanks(10) + "County: " + "       -2.40       220.00        10.00       227.60");
  EXPECT_EQ(block[13], Blanks(9) + "Library: " + "        -.24        22.00         1.00        22.76");
  EXPECT_EQ(block[14], Blanks(5) + "County Debt: " + "        -.12         6.00          .00         5.88");
  EXPECT_EQ(block[15], Blanks(18) + "------------ ------------ ------------ ------------");
  // Every group adds up: Total County is the grand totals line's Total Due.
  EXPECT_EQ(block[16], Blanks(4) + "Total County: " + "       -2.76       248.00        11.00       256.24");
  EXPECT_TRUE(block[3].endsWith("256.24"));
  // No "F" row was added, so the Face Only group shows zero transactions and a ".00" total.
  EXPECT_EQ(block[21], Blanks(7) + "Face Only:" + Blanks(6) + "      0 Transactions");
  EXPECT_EQ(block[29], Blanks(6) + "Total Face: " + Blanks(9) + ".00");
  EXPECT_EQ(block[34], Blanks(3) + "Discount Only:" + Blanks(6) + "      1 Transactions");
  EXPECT_EQ(block[38], Blanks(10) + "County: " + "      120.00        -2.40       117.60");
  EXPECT_EQ(block[40], Blanks(5) + "County Debt: " + "        6.00         -.12         5.88");
  EXPECT_EQ(block[42], Blanks(2) + "Total Discount: " + "      138.00        -2.76       135.24");
  EXPECT_EQ(block[47], Blanks(4) + "Penalty Only:" + Blanks(6) + "      1 Transactions");
  EXPECT_EQ(block[55], Blanks(3) + "Total Penalty: " + "      110.00        11.00       121.00");
  // From row 6 on, every summary line fits in 69 characters, which leaves room for the installment
  // block beside it.
  for (qsizetype i = 6; i < block.size(); ++i) EXPECT_LE(block[i].size(), 69) << block[i].toStdString();
}

TEST(DistributionReportLines, SchoolGrandTotalsAndInstallmentBlocks) {
  DistributionTotals t;
  DistributionReportRow r;
  r.payFlag = "I";
  r.installmentFlags = {"F", "P", " "};
  r.installmentFace = {M(10000), M(10000), M(0)};
  r.installmentPenalty = {M(0), M(1000), M(0)};
  r.items[0] = {M(20000), M(0), M(1000)};
  r.items[1] = {M(500), M(0), M(50)};
  t.accumulate(Body::School, r);
  const QStringList block = DistributionGrandTotalsBlock(Body::School, t);
  ASSERT_EQ(block.size(), 56);
  // The school's discount is .00 because this "I" row carries no discounts; 200.00 face plus 10.00
  // penalty gives 210.00.
  EXPECT_EQ(block[13], Blanks(10) + "School: " + "         .00       200.00        10.00       210.00");
  EXPECT_EQ(block[14], Blanks(5) + "School Debt: " + "         .00         5.00          .50         5.50");
  EXPECT_EQ(block[16], Blanks(4) + "Total School: " + "         .00       205.00        10.50       215.50");
  EXPECT_EQ(block[29], Blanks(6) + "Total Face: " + "      100.00");

  // Beside the summary, from its second rule (row 5): each installment group
  // on the line of its like.
  const QStringList paper = DistributionInstallmentBlock(t, true);
  ASSERT_EQ(paper.size(), 49);  // rows 0 to 48 beside the left block
  EXPECT_EQ(paper[5], "Payment #1 Distributed " + Blanks(6) + "100.00");
  // Payment #2 prints its face plus its penalty: 100.00 + 10.00 = 110.00.
  EXPECT_EQ(paper[7], "Payment #2 Distributed " + Blanks(6) + "110.00");
  EXPECT_EQ(paper[9], "Payment #3 Distributed " + Blanks(9) + ".00");
  EXPECT_EQ(paper[16], " Inst. Face Only:" + Blanks(6) + "      1 Transactions");
  // Installment row i is printed beside summary row i + 6, so "Inst. Face Only:" sits on the same
  // line as "Face Only:".
  EXPECT_EQ(block[5 + 1 + 16], Blanks(7) + "Face Only:" + Blanks(6) + "      1 Transactions");
  EXPECT_EQ(paper[20], Blanks(10) + "School: " + "      100.00");
  EXPECT_EQ(paper[22], "Inst. Total Face:       100.00");
  EXPECT_EQ(paper[42], " Inst. Pen. Only:" + Blanks(6) + "      1 Transactions");
  EXPECT_EQ(block[5 + 1 + 42], Blanks(4) + "Penalty Only:" + Blanks(6) + "      1 Transactions");
  EXPECT_EQ(paper[48], Blanks(3) + "Total Penalty: " + "      100.00        10.00       110.00");
  for (const QString& l : paper) EXPECT_LE(l.size(), 56) << l.toStdString();
  // The preview leaves out the payment lines: its block starts five lines above "Inst. Face Only:".
  EXPECT_EQ(DistributionInstallmentBlock(t, false), paper.mid(10));
}

}  // namespace
