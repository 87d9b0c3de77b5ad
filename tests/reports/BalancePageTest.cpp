#include <gtest/gtest.h>

#include "BalanceLines.h"
#include "BalanceRows.h"
#include "core/Dates.h"
#include "distribution/Distribution.h"
#include "corrections/ReceiptVoid.h"
#include "reports/BalancePage.h"
#include "support/District.h"
#include "support/Generator.h"

namespace {

Money M(qint64 cents) { return Money::fromCents(cents); }
const QDate kToday(2019, 4, 15);

// Only the header fields are set. Every count and sum keeps its default, which the zero-page test
// expects to print as zeros.
BalanceFigures Office() {
  BalanceFigures f;
  f.District = "25";
  f.Ward = "0";
  f.MunicipalityName = QString("MOUNT PLEASANT TWP").leftJustified(30);
  return f;
}

// Every zero form of the page, character for character.
TEST(BalancePageTest, APageWithoutFiguresPrintsEveryZeroForm) {
  // Counts start at offset 65, so a face amount ends at 92, a discount at 112 and a penalty at
  // 132, the width of the rule.
  const QString z = "      0";          // a count of 0
  const QString a = "          $0.00";  // an amount of 0
  const QString g = "     ";            // between two figures
  const QString rule(132, '-');
  const QStringList expected = {
      "25-0  MOUNT PLEASANT TWP               Tax Collector Real Estate Balance Summary Report For COUNTY    "
      "                       Page: 1",
      rule,
      "04/15/2019                                                        Number               Taxes           "
      "Discounts           Penalties",
      "                                                                Of Bills             At Face             "
      "Allowed           Collected",
      rule,
      "",
      "Tax Duplicate As Originally Billed - Taxable                     " + z + g + a,
      "Tax Duplicate As Originally Billed - Non Taxable                     (0)",
      "New Bills Added To Tax Duplicate                                 " + z + g + a,
      "Adjustments Made To Tax Duplicate                                            " + a,
      "Bills Exonerated From Tax Duplicate                              " + z + g + a,
      rule,
      "Current Net Duplicate Total To Be Collected                      " + z + g + a,
      "",
      "",
      "",
      "",
      "",
      "Receipts Taken                           Face                    " + z + g + a,
      "                                         Discount                " + z + g + a,
      "                                         Penalty                 " + z + g + a + QString(25, ' ') + a,
      "Voided Receipts                          Face                    " + z + g + a,
      "                                         Discount                " + z + g + a,
      "                                         Penalty                 " + z + g + a + QString(25, ' ') + a,
      rule,
      "Current Net Receipts Taken                                       " + z + g + a + g + a + g + a,
      "",
      "",
      "Exonerated Bills Marked As Paid (Zero Value)                     " + z,
      "",
      "Current Duplicate Balance Yet To Be Collected                    " + z + g + a,
      "",
      "",
      "",
      "",
      "",
      "Receipts Reported As Distributed         Face                    " + z + g + a,
      "                                         Discount                " + z + g + a,
      "                                         Penalty                 " + z + g + a + QString(25, ' ') + a,
      "Voided Receipts Reported As Distributed  Face                    " + z + g + a,
      "                                         Discount                " + z + g + a,
      "                                         Penalty                 " + z + g + a + QString(25, ' ') + a,
      rule,
      "Current Net Receipts Disbursed                                   " + z + g + a + g + a + g + a,
      "",
      "",
      "",
      "",
      "Receipts Yet To Be Disbursed                                     " + z + g + a,
  };
  const QStringList lines = BalancePageLines(Office(), Item::County, "COUNTY    ", kToday, 1);
  ASSERT_EQ(lines.size(), 49);
  for (int i = 0; i < 49; ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  // The header fixes the report text at offset 39, the title at 92 and 'Page:' at 125.
  EXPECT_EQ(lines[0].indexOf("Tax Collector"), 39);
  EXPECT_EQ(lines[0].indexOf("COUNTY"), 92);
  EXPECT_EQ(lines[0].indexOf("Page:"), 125);
}

// A page with figures: the lines read the item's own sums and the body's counts.
TEST(BalancePageTest, FiguresStandInTheirColumnsWithTheirSigns) {
  BalanceFigures f = Office();
  const size_t twp = size_t(Item::Twp);
  f.TaxableRS.TBills = 1234;
  f.TaxableRS.sums[Item::Twp].face = M(5678900);
  f.NonTaxableRS.TBills = 12;
  f.AddedRS.TBills = 3;
  f.AddedRS.sums[Item::Twp].face = M(30000);
  f.AdjustmentCount = 4;
  f.AdjustmentDelta[twp] = M(-18000);
  f.ExonerationCount[twp] = 2;
  f.ExonerationAmount[twp] = M(15000);
  // Only the municipal body's sets feed a Twp page.
  CollectionFigures& t = f.collection(Body::Municipal);
  t.ReceiptDiscountRS.TBills = 10;
  t.ReceiptDiscountRS.sums[Item::Twp] = {M(100000), M(-2000), M(0)};
  t.ReceiptDiscountRS.sums[Item::Special1] = {M(999900), M(-999), M(0)};  // another item's sums
  t.ReceiptPenaltyRS.TBills = 1;
  t.ReceiptPenaltyRS.sums[Item::Twp] = {M(10000), M(0), M(1000)};
  t.VoidFaceRS.TBills = 2;
  t.VoidFaceRS.sums[Item::Twp].face = M(-10000);
  t.ZeroReceiptRS = 5;
  t.ZeroVoidRS = 1;
  t.DistDiscountRS.TBills = 10;
  t.DistDiscountRS.sums[Item::Twp] = {M(100000), M(-2000), M(0)};
  // The county's figures are not the municipality's.
  f.collection(Body::County).ReceiptFaceRS.TBills = 77;

  const QStringList lines = BalancePageLines(f, Item::Twp, "TOWNSHIP  ", kToday, 3);
  // A count right-aligned in 7 columns, an amount in 15, five blanks between two figures.
  auto c = [](const char* n) { return QString(n).rightJustified(7); };
  auto a = [](const char* x) { return QString(x).rightJustified(15); };
  const QString g(5, ' ');
  // The title is padded to ten characters and then followed by 23 blanks before the page number.
  EXPECT_TRUE(lines[0].endsWith("Report For TOWNSHIP" + QString(2 + 23, ' ') + "Page: 3"));
  // 5678900 cents print as $56,789.00, with thousands commas in both fields.
  EXPECT_EQ(lines[6].mid(65), c("1,234") + g + a("$56,789.00"));
  EXPECT_EQ(lines[7].mid(63), "     (12)");
  EXPECT_EQ(lines[9].mid(77), a("-$30.00"));  // -180.00 + 150.00
  // Exonerations print negated: a count of 2 as -2, and 15000 as -$150.00.
  EXPECT_EQ(lines[10].mid(65), c("-2") + g + a("-$150.00"));
  EXPECT_EQ(lines[12].mid(65), c("1,235") + g + a("$56,909.00"));  // 56,789 + 300 - 180
  // The municipal face set is empty, and the county's 77 does not show.
  EXPECT_EQ(lines[18].mid(65), c("0") + g + a("$0.00"));
  EXPECT_EQ(lines[19].mid(65), c("10") + g + a("$1,000.00") + g + a("-$20.00"));
  // The penalty sits in the last column, and the discount column is blank.
  EXPECT_EQ(lines[20].mid(65), c("1") + g + a("$100.00") + QString(25, ' ') + a("$10.00"));
  // Voided receipts print their count negated; the stored face is already negative.
  EXPECT_EQ(lines[21].mid(65), c("-2") + g + a("-$100.00"));
  // 10 + 1 - 2 bills, with the amounts added column by column.
  EXPECT_EQ(lines[25].mid(65), c("9") + g + a("$1,000.00") + g + a("-$20.00") + g + a("$10.00"));
  // ZeroReceiptRS less ZeroVoidRS: 5 - 1.
  EXPECT_EQ(lines[28].mid(65), c("4"));
  EXPECT_EQ(lines[30].mid(65), c("1,230") + g + a("$55,909.00"));  // 1,235 - 9 + 4 bills
  EXPECT_EQ(lines[36].mid(65), c("0") + g + a("$0.00"));
  EXPECT_EQ(lines[43].mid(65), c("10") + g + a("$1,000.00") + g + a("-$20.00") + g + a("$0.00"));
  // 9 bills received less 10 distributed, and 1,000.00 less 1,000.00.
  EXPECT_EQ(lines[48].mid(65), c("-1") + g + a("$0.00"));
  ExpectPageIdentities(lines);

  // A figure wider than its mask prints whole; counts past 16 bits never wrap.
  f.TaxableRS.TBills = 1234567;
  f.TaxableRS.sums[Item::Twp].face = M(123456789012);
  const QStringList wide = BalancePageLines(f, Item::Twp, "TOWNSHIP  ", kToday, 3);
  // 1,234,567 overflows the 7-column count and 123456789012 cents overflow the 15-column amount;
  // both make the line wider.
  EXPECT_EQ(wide[6].mid(65), "1,234,567" + g + "$1,234,567,890.12");
  EXPECT_EQ(Figures(wide[12]).count, 1234567 + 3 - 2);
}

// Each title prints exactly as passed, at offset 92, and the page number follows 'Page: '
// unpadded.
TEST(BalancePageTest, TheTitleIsTenCharactersAndTheDateIsMonthDayYear) {
  for (const char* title : {"BOROUGH   ", "  HYDRANT ", "CITY      ", "          "}) {
    const QString line = BalancePageLines(Office(), Item::Special1, title, QDate(2020, 1, 5), 12)[0];
    EXPECT_EQ(line.mid(92, 10), title);
    EXPECT_TRUE(line.endsWith("Page: 12"));
  }
  // A shorter title is accepted too. The date prints month/day/year with leading zeros, so 5
  // January 2020 is 01/05/2020.
  EXPECT_TRUE(BalancePageLines(Office(), Item::County, "COUNTY", QDate(2020, 1, 5), 1)[2].startsWith("01/05/2020  "));
}

// The School page folds the three installments into its face and penalty
// lines and counts the bills yet to be collected from the paid bills.
TEST(BalancePageTest, TheSchoolPageFoldsItsInstallments) {
  TestDistrict district;
  Db& db = district.db();
  ClearDuplicate(db);
  const QStringList whole = {" ", " ", "F"};
  // Ten school bills of 300.00: bills 1 to 3 are paid whole at face, bill 4 by all three
  // installments, bill 5 by two, and the rest are unpaid.
  for (int n = 1; n <= 10; ++n) {
    QStringList flags = n <= 3 ? whole : QStringList{" ", " ", " "};
    if (n == 4) flags = {" ", " ", "I", "F", "F", "P"};  // all three installments paid
    if (n == 5) flags = {" ", " ", "I", "F", "F", " "};  // two of three: not yet collected
    AddBill(db, QString::number(n).rightJustified(5), {{"School", 30000}}, flags);
  }
  AddReceiptRow(db, "TCReceipt", whole, {{"School", 30000}});
  AddReceiptRow(db, "TCReceipt", whole, {{"School", 30000}});
  // Two whole receipts at face and one at discount, with 6.00 allowed.
  AddReceiptRow(db, "TCReceipt", {" ", " ", "D"}, {{"School", 30000}, {"DSchool", -600}});
  // Bill 4: installments 1 and 2 on one receipt, 3 at penalty.
  AddReceiptRow(db, "TCReceipt", {" ", " ", "I", "F", "F", " "},
                {{"School", 20000}, {"Payment1", 10000}, {"Payment2", 10000}});
  AddReceiptRow(db, "TCReceipt", {" ", " ", "I", " ", " ", "P"},
                {{"School", 10000}, {"Payment3", 10000}, {"PenPayment3", 1000}});
  // Bill 5: installments 1 and 2 on receipts of their own.
  AddReceiptRow(db, "TCReceipt", {" ", " ", "I", "F", " ", " "}, {{"School", 10000}, {"Payment1", 10000}});
  AddReceiptRow(db, "TCReceipt", {" ", " ", "I", " ", "F", " "}, {{"School", 10000}, {"Payment2", 10000}});
  // Bill 6: installment 3 at penalty, voided.
  const Cents third = {{"School", 10000}, {"Payment3", 10000}, {"PenPayment3", 1000}};
  Cents voided;
  // The void row carries every amount negated.
  for (const auto& [column, cents] : third) voided[column] = -cents;
  AddReceiptRow(db, "TCReceipt", {" ", " ", "I", " ", " ", "P"}, third);
  AddReceiptRow(db, "TCVoidReceipt", {" ", " ", "I", " ", " ", "P"}, voided);

  const BalanceFigures f = ComputeBalanceFigures(db);
  // Folded pulls the installment sets into the School page's face and penalty lines.
  const QStringList lines = BalancePageLines(f, Item::School, "SCHOOL", kToday, 6, InstallmentLines::Folded);
  auto c = [](const char* n) { return QString(n).rightJustified(7); };
  auto a = [](const char* x) { return QString(x).rightJustified(15); };
  const QString g(5, ' '), p(25, ' ');
  // 600.00 from the whole receipts plus four installment payments of 100.00.
  EXPECT_EQ(lines[18].mid(65), c("6") + g + a("$1,000.00"));  // 2 whole, installments 1 and 2 twice each
  EXPECT_EQ(lines[19].mid(65), c("1") + g + a("$300.00") + g + a("-$6.00"));  // no installment at discount
  // Installment 3 at penalty on bills 4 and 6: 200.00 face and 20.00 penalty.
  EXPECT_EQ(lines[20].mid(65), c("2") + g + a("$200.00") + p + a("$20.00"));  // installments only
  EXPECT_EQ(lines[21].mid(65), c("0") + g + a("$0.00"));
  // Bill 6's void sits on the void-at-penalty line.
  EXPECT_EQ(lines[23].mid(65), c("-1") + g + a("-$100.00") + p + a("-$10.00"));
  // 6 + 1 + 2 - 1 bills, and 1,000 + 300 + 200 - 100 at face.
  EXPECT_EQ(lines[25].mid(65), c("8") + g + a("$1,400.00") + g + a("-$6.00") + g + a("$10.00"));
  // Ten bills less the four paid in full (three whole, one by all installments).
  EXPECT_EQ(lines[30].mid(65), c("6") + g + a("$1,600.00"));
  ExpectPageIdentities(lines, true);

  // The same item apart: the installments are on no line, and line 31 counts receipts.
  const QStringList apart = BalancePageLines(f, Item::School, "SCHOOL", kToday, 6);
  EXPECT_EQ(apart[18].mid(65), c("2") + g + a("$600.00"));
  EXPECT_EQ(apart[20].mid(65), c("0") + g + a("$0.00") + p + a("$0.00"));
  ExpectPageIdentities(apart);
  // The school special tax's page never folds.
  EXPECT_EQ(BalancePageLines(f, Item::SchoolDebt, "SCH DEBT", kToday, 7, InstallmentLines::Folded),
            BalancePageLines(f, Item::SchoolDebt, "SCH DEBT", kToday, 7));
}

// The identities of every page on a district with receipts, a void and a
// distribution, and the current duplicate of each item on line 13.
TEST(BalancePageTest, EveryPageOfADistrictFoots) {
  // The schema only, which GenerateDistrict fills with 400 bills.
  TestDistrict district(TestDistrict::Contents::Schema);
  Db& db = district.db();
  GenerateDistrict(db, 400, 11);
  // A receipt at penalty and an installment receipt, then a void and the county's distribution.
  AddReceiptRow(db, "TCReceipt", {"P", "P", "I", "F", "F", " "},
                {{"County", 10000},
                 {"PCounty", 1000},
                 {"Twp", 2000},
                 {"PTwp", 100},
                 {"School", 40000},
                 {"Payment1", 20000},
                 {"Payment2", 20000}});
  // The lowest receipt number is voided, and then the county is distributed.
  const QString voided = db.scalar("SELECT Recnum FROM TCReceipt ORDER BY Recnum LIMIT 1").toString();
  VoidReceipt(db, {voided, QDate(2019, 4, 20), "WRONG BILL"}, ReadVoidVersion(db, voided), "2019", QDate(2019, 4, 20));
  DistributeBody(db, {Body::County, 1, QDate(2019, 4, 30), QDate(2019, 4, 30)},
                 ReadDistributionVersion(db, Body::County));

  const BalanceFigures f = ComputeBalanceFigures(db);
  // These checks make sure the generated data reaches adjustments, county distributions and voids,
  // so the identities are not met by zeros alone.
  ASSERT_GT(f.AdjustmentCount, 0);
  ASSERT_GT(f.collection(Body::County).DistDiscountRS.TBills, 0);
  ASSERT_GT(f.collection(Body::County).VoidDiscountRS.TBills, 0);
  std::map<Body, std::vector<QStringList>> pages;
  // One page per tax item under a placeholder title, grouped by body.
  for (const TaxItem& t : kTaxItems) {
    SCOPED_TRACE(t.face);
    const QStringList lines = BalancePageLines(f, t.item, "TITLE", kToday, 1);
    ExpectPageIdentities(lines);
    pages[t.body].push_back(lines);
    // Line 13 is the current duplicate: taxable and added bills at their last amounts.
    const Money current = Money::fromVariant(db.scalar(
        QString("SELECT sum(coalesce((SELECT a.%1 FROM TCAdjust a WHERE a.BillNo = m.BillNo ORDER BY a.AdjNo DESC "
                "LIMIT 1), m.%1)) FROM TCMaster m WHERE upper(substr(m.BillNo, 1, 1)) <> 'X'")
            .arg(t.face)));
    // Each non-'X' bill counts at the item's amount on its highest-numbered TCAdjust row, or at
    // its TCMaster amount when it has none.
    EXPECT_EQ(Figures(lines[12]).face, current);
    // Taxable and added bills together are every bill that is not non-taxable.
    EXPECT_EQ(Figures(lines[6]).count + Figures(lines[8]).count, 400 - f.NonTaxableRS.TBills);
  }
  // Duplicate counts are the same on every page, collection counts on a body's pages.
  for (const auto& [body, bodyPages] : pages)
    for (const QStringList& page : bodyPages)
      for (int line : {7, 8, 9, 19, 20, 21, 22, 23, 24, 26, 29, 37, 38, 39, 40, 41, 42, 44})
        EXPECT_EQ(Figures(page[line - 1]).count, Figures(bodyPages.front()[line - 1]).count) << line;
}

}  // namespace
