// The left-for-collection report: which bills it lists, their tax lines, the
// totals, and the printed pages.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <set>

#include "db/Db.h"
#include "platform/PainterSurface.h"
#include "platform/Printers.h"
#include "returns/LeftForCollection.h"
#include "returns/LeftForCollectionPages.h"
#include "returns/ReturnsFixture.h"
#include "core/PublicFunctions.h"
#include "support/District.h"
#include "support/Generator.h"
#include "support/PdfFiles.h"
#include "support/PreviewStepsForTest.h"
#include "support/SheetCheck.h"

namespace {

class LeftForCollectionTest : public ReturnsTest {
 protected:
  // Collects every bill WalkBills passes for the selection, in walk order; the callback returns
  // true so the walk runs to its end.
  std::vector<WalkedBill> walk(BillSelection selection) {
    std::vector<WalkedBill> bills;
    WalkBills(db(), selection, true, [&](const WalkedBill& b) {
      bills.push_back(b);
      return true;
    });
    return bills;
  }
  // Records a failure unless the selection yields exactly one bill, and returns a default
  // WalkedBill when there is none so the test goes on with empty values.
  WalkedBill only(BillSelection selection = BillSelection::FullPayments) {
    auto bills = walk(selection);
    EXPECT_EQ(bills.size(), 1u);
    return bills.empty() ? WalkedBill() : bills.front();
  }
  // ReadLfcOffice fills `missing` when it cannot read the office, and that text becomes the
  // failure message; a default office is returned so the caller can go on.
  LfcOffice office() {
    QString missing;
    auto o = ReadLfcOffice(db(), &missing);
    EXPECT_TRUE(o) << missing.toStdString();
    return o ? *o : LfcOffice();
  }
  // Bills enough for several pages in each section, some paid in part.
  void manyBills(int count) {
    // Bill numbers are 100 + n right-justified to five characters, so n = 1 gives "  101". Every
    // third bill has no township face, every fourth has special tax 1, and every other one has a
    // co-owner line.
    for (int n = 1; n <= count; ++n) {
      QVariantMap c = {{"County", 1000 + n},       {"PCounty", 1100 + n},
                       {"Twp", n % 3 ? 500 : 0},   {"PTwp", 550},
                       {"S1Face", n % 4 ? 0 : 40}, {"PS1Face", 44},
                       {"School", 2000 + n},       {"PSchool", 2200},
                       {"Payment1", 700},          {"Payment2", 700},
                       {"Payment3", 600},          {"PenPayment2", 770},
                       {"PenPayment3", 660},       {"CoOwner", n % 2 ? "CO OWNER" : ""}};
      // Two bills of every five (n % 5 of 0 or 1) put the school on installments with the first
      // one paid, so both sections get pages.
      if (n % 5 == 0 || n % 5 == 1) c.insert({{"SPayFlag", "I"}, {"Pay1Flag", "F"}});
      // Every seventh bill has county and township paid, so it can appear only for its school.
      if (n % 7 == 0) c.insert({{"CPayFlag", "F"}, {"TPayFlag", "F"}});
      bill(QString::number(100 + n).rightJustified(5), c);
    }
  }
  // The whole report on a portrait page (paper) or a landscape one (preview).
  RecordingSurface draw(bool preview, BillWalkStop* stop = nullptr) {
    RecordingSurface s;
    if (preview) s.setOrientation(PageOrientation::Landscape);
    // The office is read again on each draw, and the date string is printed in the heading.
    const BillWalkStop end = DrawLeftForCollectionReport(db(), s, office(), LfcLayout{preview}, "04/15/2019");
    if (stop) *stop = end;
    return s;
  }
};

// Shorthand for writing expected amounts in cents.
Money cents(qint64 c) { return Money::fromCents(c); }

TEST_F(LeftForCollectionTest, ListingTestTakesEachTermWithItsFlagAndAPositiveSum) {
  // Each case is one bill, tested for the full-payment section (false) and the installment section
  // (true). A term is listed only when its flag leaves it unpaid and its face adds up to more than
  // zero: a county face of 100 and county debt of -100 sum to zero. A school on installments with
  // no open payment, as in the School 30 case, is listed in neither section.
  struct Case {
    const char* name;
    QVariantMap columns;
    bool listedFull, listedInstallments;
  } cases[] = {
      {"county face", {{"County", 100}}, true, true},
      {"county debt alone", {{"C1Face", 100}}, true, true},
      {"county paid", {{"County", 100}, {"CPayFlag", "F"}}, false, false},
      {"county sum zero", {{"County", 100}, {"C1Face", -100}}, false, false},
      {"library is not part of the report", {{"Library", 100}}, false, false},
      {"special tax alone", {{"S2Face", 100}}, true, true},
      {"municipal negative", {{"Twp", -100}}, false, false},
      {"school with debt", {{"School", 50}, {"Sch1Face", 50}}, true, true},
      {"school exonerated", {{"School", 50}, {"SPayFlag", "X"}}, false, false},
      {"empty flag is unpaid", {{"County", 100}, {"CPayFlag", ""}}, true, true},
      {"installments only in their section", {{"SPayFlag", "I"}, {"Payment3", 10}}, false, true},
      {"installments of zero", {{"SPayFlag", "I"}, {"School", 30}}, false, false},
      {"nothing owed", {}, false, false},
  };
  for (const auto& c : cases) {
    // Emptying the bill table on each pass lets every case reuse bill "  101" and keeps the walk
    // at exactly one bill.
    db().exec("DELETE FROM TCMaster");
    bill("  101", c.columns);
    // The Returns selection walks bills of both sections, so a single walk tests both listings.
    const auto bills = walk(BillSelection::Returns);
    ASSERT_EQ(bills.size(), 1u) << c.name;
    EXPECT_EQ(IsListedForCollection(bills[0], false), c.listedFull) << c.name;
    EXPECT_EQ(IsListedForCollection(bills[0], true), c.listedInstallments) << c.name;
  }
}

TEST_F(LeftForCollectionTest, SectionsSelectUnpaidBodiesAndOpenInstallments) {
  bill("  101", {{"County", 100}});
  // Bill 102 has county and township paid and a school on installments with only the first one
  // paid, so it belongs to the installment section alone.
  bill("  102", {{"CPayFlag", "F"}, {"TPayFlag", "F"}, {"SPayFlag", "I"}, {"Pay1Flag", "F"}, {"Payment2", 10}});
  bill("  103", {{"CPayFlag", "F"},
                 {"TPayFlag", "F"},
                 {"SPayFlag", "I"},
                 {"Pay1Flag", "F"},
                 {"Pay2Flag", "F"},
                 {"Pay3Flag", "P"}});
  // Bill 104 has a blank county flag with a county face of 5 and a school on installments, so it
  // is walked in both sections. Bill 103, whose three installments all carry a flag, is walked in
  // neither.
  bill("  104", {{"CPayFlag", " "}, {"TPayFlag", "F"}, {"SPayFlag", "I"}, {"Pay3Flag", " "}, {"County", 5}});
  // Joins the trimmed bill numbers in walk order, so the expected values below show both which
  // bills are walked and their order.
  auto numbers = [&](BillSelection s) {
    QStringList n;
    for (const auto& b : walk(s)) n << b.billNo.trimmed();
    return n.join(',');
  };
  EXPECT_EQ(numbers(BillSelection::FullPayments), "101,104");
  EXPECT_EQ(numbers(BillSelection::Installments), "102,104");
  EXPECT_EQ(numbers(BillSelection::Returns), "101,102,104");
}

TEST_F(LeftForCollectionTest, CurrentRowsAreTheLastAdjustmentAndAddressWithFlagsFromTheBill) {
  // With AdjFlag and CAddrFlag both "A", the current row comes from the adjustment rows and the
  // owner from the address rows, while the name and pay flags stay those of the bill itself.
  bill("  101", {{"AdjFlag", "A"}, {"CAddrFlag", "A"}, {"County", 100}, {"Name", "FIRST OWNER"}, {"TPayFlag", "F"}});
  adjustment("  101", 2, {{"County", 300}, {"AssTotal", 3000}, {"Control", "000777"}});
  adjustment("  101", 1, {{"County", 200}, {"AssTotal", 2000}});
  adjustment("  101", 3, {{"County", 400}, {"AssTotal", 4000}});
  address("  101", 1, {{"Name", "SECOND OWNER"}});
  address("  101", 2, {{"Name", "THIRD OWNER"}, {"City", "ALTOONA"}});
  bill("  102", {{"County", 100}, {"AdjFlag", "X"}});  // an other flag: the bill's own row
  adjustment("  102", 1, {{"County", 999}});
  const auto bills = walk(BillSelection::FullPayments);
  ASSERT_EQ(bills.size(), 2u);
  const WalkedBill& b = bills[0];
  // Adjustment 3 supplies the face of 400 and the assessed value of 4000, not the row inserted
  // first.
  EXPECT_EQ(b.current().adjNo, 3);
  EXPECT_EQ(b.current().face(Item::County), cents(400));
  EXPECT_EQ(b.current().assTotal, 4000);
  // The owner is address row 2, the higher of the two.
  EXPECT_EQ(b.owner().name, "THIRD OWNER");
  EXPECT_EQ(b.owner().city, "ALTOONA");
  EXPECT_EQ(b.name, "FIRST OWNER");
  EXPECT_EQ(b.tPayFlag, "F");
  EXPECT_FALSE(b.adjustmentRowsMissing());
  // Bill 102's adjustment row of 999 is ignored: its current row is the bill itself, with adjNo 0.
  EXPECT_EQ(bills[1].current().face(Item::County), cents(100));
  EXPECT_EQ(bills[1].current().adjNo, 0);
}

TEST_F(LeftForCollectionTest, FlaggedBillsWithoutTheirRowsAreNamed) {
  // Bill 101 is flagged for adjustments and bill 102 for address changes, but neither has rows
  // behind its flag. Bill 102 is walked even though it owes nothing.
  bill("  101", {{"AdjFlag", "A"}, {"County", 100}});
  bill("  102", {{"CAddrFlag", "A"}});
  const auto bills = walk(BillSelection::FullPayments);
  ASSERT_EQ(bills.size(), 2u);
  EXPECT_TRUE(bills[0].adjustmentRowsMissing());
  EXPECT_FALSE(bills[0].addressRowsMissing());
  EXPECT_TRUE(bills[1].addressRowsMissing());
}

TEST_F(LeftForCollectionTest, TaxLinesOfTheFullPaymentSection) {
  bill("  101", {{"County", 1000},
                 {"PCounty", 1100},
                 {"C1Face", 100},
                 {"PC1Face", 110},
                 {"Twp", 500},
                 {"PTwp", 550},
                 {"S1Face", 30},
                 {"PS1Face", 33},
                 {"S3Face", 20},
                 {"PS3Face", 22},
                 {"School", 2000},
                 {"PSchool", 2200},
                 {"Sch1Face", 200},
                 {"PSch1Face", 190}});
  LfcOffice o = office();
  const WalkedBill b = only();
  // The arguments are the bill, the installment section (false), the office and the preview merge
  // (false). Terms with no face, such as special tax 2 here, get no line, so the labels skip
  // specialTaxNames[1].
  const auto lines = LfcBillTaxLines(b, false, o, false);
  ASSERT_EQ(lines.size(), 5u);
  const QStringList labels = {"County R/E", "Twp R/E", o.specialTaxNames[0], o.specialTaxNames[2], "School R/E"};
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].label, labels[int(i)]);
  // County and county debt share one line. Face 1000 + 100 = 1100, and penalty (1100 - 1000) +
  // (110 - 100) = 110.
  EXPECT_EQ(lines[0].face(), cents(1100));
  EXPECT_EQ(lines[0].penalty(), cents(110));
  EXPECT_EQ(lines[3].face(), cents(20));
  EXPECT_EQ(lines[4].face(), cents(2200));
  // School face 2000 + 200 = 2200. Penalty (2200 - 2000) + (190 - 200) = 190, so the debt's
  // negative part lowers the total.
  EXPECT_EQ(lines[4].penalty(), cents(190));  // school debt's penalty below face counts as it stands

  // The preview merges the municipal tax and its special taxes.
  const auto merged = LfcBillTaxLines(b, false, o, true);
  ASSERT_EQ(merged.size(), 3u);
  EXPECT_EQ(merged[1].label, "Twp R/E");
  // The township line absorbs specials 1 and 3: face 500 + 30 + 20 = 550, and penalty 50 + 3 + 2 =
  // 55.
  EXPECT_EQ(merged[1].face(), cents(550));
  EXPECT_EQ(merged[1].penalty(), cents(55));
  // Nothing of the full-payment section shows in the installment section.
  EXPECT_TRUE(LfcBillTaxLines(b, true, o, false).empty());
}

TEST_F(LeftForCollectionTest, MunicipalLabelsFollowTheExactFlag) {
  // Only an exact uppercase C or B changes the label. A blank, a lowercase letter or an empty flag
  // all give the township label.
  const std::pair<const char*, const char*> cases[] = {{"C", "City R/E"}, {"B", "Boro R/E"}, {"T", "Twp R/E"},
                                                       {" ", "Twp R/E"},  {"c", "Twp R/E"},  {"", "Twp R/E"}};
  for (const auto& [flag, label] : cases) EXPECT_EQ(LfcMunicipalLabel(flag), label) << flag;
  EXPECT_EQ(LfcMunicipalWord("C"), "City");
  EXPECT_EQ(LfcMunicipalWord("B"), "Borough");
  EXPECT_EQ(LfcMunicipalWord("b"), "Township");
}

TEST_F(LeftForCollectionTest, InstallmentLineTakesTheOpenInstallmentsWithTheSecondPenaltyForTheFirst) {
  // Installments 1 and 3 are open and 2 is paid, so the face is 1000 + 1000 = 2000. Installment
  // 1's penalty is taken from installment 2 (1100 - 1000 = 100) and not from its own 1111;
  // installment 3 adds 1150 - 1000 = 150.
  bill("  101", {{"SPayFlag", "I"},
                 {"School", 3000},
                 {"Payment1", 1000},
                 {"Payment2", 1000},
                 {"Payment3", 1000},
                 {"PenPayment1", 1111},
                 {"PenPayment2", 1100},
                 {"PenPayment3", 1150},
                 {"Pay2Flag", "F"}});
  // A bill with a school of zero and one installment of 1000, with its other bodies paid.
  bill("  102", {{"SPayFlag", "I"}, {"School", 0}, {"Payment1", 1000}, {"CPayFlag", "F"}, {"TPayFlag", "F"}});
  const auto bills = walk(BillSelection::Installments);
  ASSERT_EQ(bills.size(), 2u);
  const auto lines = LfcBillTaxLines(bills[0], true, office(), false);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].label, "School R/E");
  EXPECT_EQ(lines[0].face(), cents(2000));
  EXPECT_EQ(lines[0].penalty(), cents(100 + 150));
  EXPECT_EQ(lines[0].body, kInstallmentReturn);
  // School of zero: listed by its installments, but no tax line.
  EXPECT_TRUE(IsListedForCollection(bills[1], true));
  EXPECT_TRUE(LfcBillTaxLines(bills[1], true, office(), false).empty());
}

TEST_F(LeftForCollectionTest, TotalsAddWhatTheLinesShowAndCountReturnsPerBody) {
  bill("  101", {{"County", 0},
                 {"C1Face", 100},
                 {"PC1Face", 110},
                 {"Twp", 0},
                 {"S1Face", 40},
                 {"PS1Face", 44},
                 {"School", 300},
                 {"PSchool", 330}});
  bill("  102", {{"County", 200}, {"PCounty", 220}, {"TPayFlag", "F"}, {"Twp", 999}, {"SPayFlag", "D"}});
  bill("  103", {});  // listed by nothing: never added
  const LfcOffice o = office();
  LfcRunTotals t;
  for (const auto& b : walk(BillSelection::FullPayments))
    if (IsListedForCollection(b, false)) AddBillToTotals(t, LfcBillTaxLines(b, false, o, false));
  for (const LfcTotals* set : {&t.page, &t.district, &t.grand}) {
    EXPECT_EQ(set->bills, 2);
    EXPECT_EQ(set->amounts[kCountyFace], cents(200));
    EXPECT_EQ(set->amounts[kCountyDebtFace], cents(100));
    // The penalties are county (220 - 200) plus county debt (110 - 100) = 30. They are checked
    // together because only their sum is fixed here.
    EXPECT_EQ(set->amounts[kCountyPenalty] + set->amounts[kCountyDebtPenalty], cents(30));
    EXPECT_EQ(set->amounts[kTwpFace], Money());
    EXPECT_EQ(set->amounts[kSpecial1Face], cents(40));
    EXPECT_EQ(set->amounts[kSpecial1Penalty], cents(4));
    EXPECT_EQ(set->amounts[kSchoolFace], cents(300));
    // The first three entries count bills with a line for county, municipal and school: county 2
    // (101 through its debt, 102 through its face), municipal 1 (101 through special tax 1 alone)
    // and school 1.
    EXPECT_EQ(set->returns, (std::array<int, 4>{2, 1, 1, 0}));
  }
  // resetPage clears only the page totals; the district totals keep running.
  t.resetPage();
  EXPECT_EQ(t.page.bills, 0);
  EXPECT_EQ(t.district.bills, 2);
}

// ---------------------------------------------------------------------------
// The pages

// A line's amounts after its label: face, penalty and total (a bill's tax
// line has the assessed value first).
struct Amounts {
  Money face, penalty, total;
};
// Takes the texts to the right of x 6250, the label column. On a bill's tax line the first of them
// is the assessed value and is dropped. Any count other than three leaves all three amounts zero.
Amounts amountsOf(const PrintedLine& l, bool taxLine) {
  QStringList a = l.after(6250);
  if (taxLine && !a.isEmpty()) a.removeFirst();
  Amounts r;
  if (a.size() == 3) r = {*Money::parse(a[0]), *Money::parse(a[1]), *Money::parse(a[2])};
  return r;
}

TEST_F(LeftForCollectionTest, BillBlockPlacesItsLinesAndExtraTaxLinesStandOnTheirOwn) {
  // Map5 is cut on the map line ("1234567890" prints as 12345678). The district and ward are put
  // before the control number, and the City has its blanks trimmed.
  bill("  101", {{"Map3", "09"},          {"Map4", "A12"},       {"Map5", "1234567890"},
                 {"Control", "000042"},   {"Name", "PENN ANNA"}, {"CoOwner", "PENN JOHN"},
                 {"Addr1", "12 MAIN ST"}, {"Addr2", "APT 2"},    {"City", "  ALTOONA "},
                 {"State", "PA"},         {"ZipCode", "16601"},  {"ZipCode2", "1234"},
                 {"Desc1", "LOT 4"},      {"Desc2", "HOUSE"},    {"AssTotal", 12500},
                 {"County", 1000},        {"PCounty", 1100},     {"Twp", 500},
                 {"PTwp", 550},           {"S1Face", 100},       {"PS1Face", 110},
                 {"S2Face", 75},          {"PS2Face", 75},       {"S3Face", 50},
                 {"PS3Face", 55},         {"School", 2000},      {"PSchool", 2200}});
  const RecordingSurface s = draw(false);
  const auto lines = PrintedLines(s);
  // Finds the first printed line whose first text is exactly `first`, or null.
  auto at = [&](const QString& first) -> const PrintedLine* {
    for (const auto& l : lines)
      if (!l.runs.empty() && l.runs.front()->text == first) return &l;
    return nullptr;
  };
  const PrintedLine* l1 = at("09-A12-12345678");
  ASSERT_TRUE(l1);
  EXPECT_EQ(l1->text(3500), "25-0-000042");
  EXPECT_EQ(l1->text(6250), "County R/E");
  EXPECT_EQ(l1->after(6250), QStringList({"12500", "10.00", "1.00", "11.00"}));
  const PrintedLine* l2 = at("PENN ANNA");
  ASSERT_TRUE(l2);
  EXPECT_EQ(l2->joined(), "PENN ANNA | LOT 4 | Twp R/E | 12500 | 5.00 | .50 | 5.50");
  // The co-owner line carries the third tax line, special tax 1 named HYDRANT: face 1.00, penalty
  // .10.
  EXPECT_EQ(at("PENN JOHN")->joined(), "PENN JOHN | HYDRANT | 12500 | 1.00 | .10 | 1.10");
  const PrintedLine* l4 = at("12 MAIN ST");
  ASSERT_TRUE(l4);
  EXPECT_EQ(l4->text(3500), "HOUSE");
  // The first street line has description 2 beside it, and then special tax 2, ST LIGHT.
  EXPECT_EQ(l4->after(3500).first(), "ST LIGHT");
  // The fifth and sixth tax lines, then the third address line, the Total
  // line (county and municipal lines) and the city line.
  size_t i = size_t(l4 - lines.data());
  EXPECT_EQ(lines[i + 1].joined(), "12500 | .50 | .05 | .55");  // special tax 3 has no name
  EXPECT_EQ(lines[i + 2].joined(), "School R/E | 12500 | 20.00 | 2.00 | 22.00");
  EXPECT_EQ(lines[i + 3].joined(), "APT 2");
  // Total adds the county, municipal and special lines but not school. Face 10.00 + 5.00 + 1.00 +
  // .75 + .50 = 17.25; penalty 1.00 + .50 + .10 + 0 + .05 = 1.65; 17.25 + 1.65 = 18.90.
  EXPECT_EQ(lines[i + 4].joined(), "Total | 17.25 | 1.65 | 18.90");
  EXPECT_EQ(lines[i + 5].joined(), "ALTOONA, PA.  16601 1234");
}

// Long names, street lines and descriptions end before the next column, on
// paper and on the preview, each with as many characters as its column holds.
TEST_F(LeftForCollectionTest, LongTextsKeepToTheirColumns) {
  bill("  101", {{"Name", "KOVALCHICK ELIZABETH D & JOSEPH P"},
                 {"Addr1", "1090 SOUTH MOUNTAIN VIEW ROAD EXTENSION"},
                 {"Addr2", "BUILDING C APARTMENT 4 REAR ENTRANCE"},
                 {"Desc1", "109 SPRING ST AND GARAGE LOT 14 PLAN B"},
                 {"Desc2", "LOTS 15 16 17 OF THE HILLSIDE ADDITION PLAN"},
                 {"AssTotal", 1234500},
                 {"County", 1000},
                 {"PCounty", 1100},
                 {"Twp", 500},
                 {"PTwp", 550},
                 {"School", 2000},
                 {"PSchool", 2200}});
  for (bool preview : {false, true}) {
    SCOPED_TRACE(preview ? "preview" : "paper");
    const RecordingSurface s = draw(preview);
    EXPECT_EQ(OverlappingTexts(s), QStringList());
    // The name stops at its 30th character: "KOVALCHICK ELIZABETH D & JOSEP".
    EXPECT_TRUE(s.find("KOVALCHICK ELIZABETH D & JOSEP")) << "the name as far as its column holds it";
    EXPECT_TRUE(s.find("109 SPRING ST AND GARAGE LOT")) << "no blank left where the cut falls";
    // The street line without a description beside it runs to the label column.
    EXPECT_TRUE(s.find("1090 SOUTH MOUNTAIN VIEW ROAD EXTENSION"));
    // The second street line, at x 500, must come out shorter than the stored text.
    for (const auto& t : s.texts)
      if (t.x == 500 && t.text.startsWith("BUILDING C")) {
        EXPECT_NE(t.text, "BUILDING C APARTMENT 4 REAR ENTRANCE");
      }
  }
}

// Every page's totals are its bills' tax lines, label by label; the sections'
// totals are their pages'; every line's total is its face and penalty.
// The printed page totals stand at `pageTotalsTop`.
void CheckFooting(const RecordingSurface& s, bool preview, double pageTotalsTop = kLfcPageTotalsTop) {
  // Amounts are kept per page and label for bill lines and for printed page totals, and per
  // section and label for district totals. pageSums adds each section's page-total faces so they
  // can be compared with that section's district totals.
  std::map<int, std::map<QString, Money>> billFaces, billPenalties, pageFaces, pagePenalties;
  std::map<QString, Money> sectionFaces[3], sectionPenalties[3], pageSums[3];
  int section = 0, pageTotalsBlocks = 0;
  bool inPageTotals = false, inDistrict = false;
  for (const auto& l : PrintedLines(s)) {
    const QString first = l.runs.front()->text;
    // A section title switches which section the following lines count for. Index 2 is the
    // grand-totals section.
    if (l.joined().contains("FULL PAYMENTS")) section = 0;
    if (l.joined().contains("INSTALLMENT PAYMENTS")) section = 1;
    if (l.joined().contains("ALL PAYMENTS - TOTALS")) section = 2;
    // A page-totals block runs from its "Page Totals: " line to the next "Map Number" heading or
    // "Number Of Returns:" line. On paper, its first line stands one text height below
    // pageTotalsTop, where the rule is drawn.
    if (first.startsWith("Page Totals: ")) {
      inPageTotals = true;
      ++pageTotalsBlocks;
      EXPECT_NE(first, "Page Totals: 0");
      if (!preview) {
        EXPECT_NEAR(l.y, pageTotalsTop + s.textHeight(), 1);
      }
    }
    if (first.startsWith("District Totals: ")) inDistrict = true;
    if (first.startsWith("Map Number") || first == "Number Of Returns:") inPageTotals = inDistrict = false;
    const QString label = l.text(6250);
    if (label.isEmpty()) continue;
    // The assessed value is stripped only from a bill's tax lines, not from total lines.
    const Amounts a = amountsOf(l, !inPageTotals && !inDistrict && label != "Total");
    EXPECT_EQ(a.face + a.penalty, a.total) << l.joined().toStdString();
    if (inDistrict) {
      sectionFaces[section][label] += a.face;
      sectionPenalties[section][label] += a.penalty;
    } else if (inPageTotals) {
      pageFaces[l.page][label] += a.face;
      pagePenalties[l.page][label] += a.penalty;
      if (label != "Total") pageSums[section][label] += a.face;
    } else if (label != "Total") {
      billFaces[l.page][label] += a.face;
      billPenalties[l.page][label] += a.penalty;
      if (!preview) {
        // On paper, every bill line must end above the page totals.
        EXPECT_LT(l.y, pageTotalsTop);
      }
    }
  }
  // At least one page-totals block per section, three in all.
  EXPECT_GE(pageTotalsBlocks, 3);
  for (auto& [page, faces] : pageFaces) {
    Money countyAndMunicipal;
    for (auto& [label, face] : faces) {
      if (label == "Total") continue;
      EXPECT_EQ(face, billFaces[page][label]) << page << " " << label.toStdString();
      EXPECT_EQ(pagePenalties[page][label], billPenalties[page][label]) << page << " " << label.toStdString();
      // The page's Total line is every face except school. It is checked only on paper, since the
      // preview prints no Total line.
      if (label != "School R/E") countyAndMunicipal += face;
    }
    if (!preview) {
      EXPECT_EQ(faces["Total"], countyAndMunicipal) << page;
    }
  }
  // Checks the other direction: each label a page's bills pay must appear in that page's totals
  // with the same face.
  for (auto& [page, faces] : billFaces)
    for (auto& [label, face] : faces)
      if (face > Money()) {
        EXPECT_EQ(pageFaces[page][label], face) << page << " " << label.toStdString();
      }
  // Section totals are the pages' totals; the grand totals both sections'.
  for (int k = 0; k < 2; ++k)
    for (auto& [label, face] : pageSums[k]) EXPECT_EQ(sectionFaces[k][label], face) << k << label.toStdString();
  // The grand section's district totals equal the full-payment and installment sections' totals
  // added together.
  for (auto& [label, face] : sectionFaces[2])
    if (label != "Total") {
      EXPECT_EQ(face, sectionFaces[0][label] + sectionFaces[1][label]) << label.toStdString();
    }
}

TEST_F(LeftForCollectionTest, PageTotalsStandAtTheirHeightAndAddUpToTheSectionTotals) {
  // Sixty bills fill several pages per section on paper, so CheckFooting sees page breaks in both
  // sections.
  manyBills(60);
  BillWalkStop stop;
  const RecordingSurface s = draw(false, &stop);
  EXPECT_EQ(stop, BillWalkStop::None);
  CheckFooting(s, false);
}

TEST_F(LeftForCollectionTest, PageTotalsWithThreeSpecialTaxesEndOnTheSheet) {
  // Three special taxes give the printed page totals eight lines: at their
  // height they would end past the foot of a letter page. They move up as far
  // as they need, and the bills of the page stop above them.
  db().exec("INSERT INTO Spectax (District, Ward, TaxKey, Desc1, Mill) VALUES ('25', '0', '3', 'PARKS', 0.1)");
  for (int n = 1; n <= 40; ++n)
    bill(QString::number(100 + n).rightJustified(5), {{"County", 1000 + n},
                                                      {"PCounty", 1100},
                                                      {"Twp", 500},
                                                      {"PTwp", 550},
                                                      {"S1Face", 40},
                                                      {"PS1Face", 44},
                                                      {"S2Face", 30},
                                                      {"PS2Face", 33},
                                                      {"S3Face", 20},
                                                      {"PS3Face", 22},
                                                      {"School", 2000},
                                                      {"PSchool", 2200},
                                                      {"CoOwner", n % 2 ? "CO OWNER" : ""}});
  const RecordingSurface s = draw(false);
  EXPECT_EQ(TextsPastPrintableArea(s).join("\n").toStdString(), "");
  int pageTotals = 0;
  for (const auto& l : PrintedLines(s)) {
    if (!l.text(500).startsWith("Page Totals: ")) continue;
    ++pageTotals;
    // The rule, one text height above the "Page Totals:" line, now stands above kLfcPageTotalsTop.
    EXPECT_LT(l.y - s.textHeight(), kLfcPageTotalsTop);  // the rule above it moved up
    // The whole block under it on the same page, "Total" last.
    QStringList labels = {l.text(6250)};
    for (const auto& m : PrintedLines(s))
      if (m.page == l.page && m.y > l.y) labels << m.text(6250);
    EXPECT_EQ(labels.join(", ").toStdString(), "County R/E, Twp R/E, HYDRANT, ST LIGHT, PARKS, School R/E, Total");
  }
  // The forty bills need at least two pages of totals in the full-payment section.
  EXPECT_GE(pageTotals, 2);
  // The rule and seven lines ("Page Totals:" on the first) end at the foot of
  // the page, on every page of the section.
  CheckFooting(s, false, s.pageHeight() - 8 * s.textHeight());
}

TEST_F(LeftForCollectionTest, PreviewPagesFootTheSameWay) {
  manyBills(60);
  const RecordingSurface s = draw(true);
  CheckFooting(s, true);
  EXPECT_FALSE(s.find("HYDRANT"));  // special taxes stand in the municipal line
  for (const auto& l : PrintedLines(s)) EXPECT_NE(l.text(6250), "Total") << l.joined().toStdString();
  // Previewing again gives the same pages.
  EXPECT_EQ(draw(true).allText(), s.allText());
}

TEST_F(LeftForCollectionTest, PreviewBreaksAtItsOwnPlacesWithoutAnEmptyPageTotals) {
  // Installment bills, then a trailing installment row that is not listed: at
  // some count the page fills just before it and the break falls on it.
  for (int listed = 8; listed <= 16; ++listed) {
    db().exec("DELETE FROM TCMaster");
    for (int n = 0; n < listed; ++n)
      bill(QString::number(100 + n).rightJustified(5), {{"CPayFlag", "F"},
                                                        {"TPayFlag", "F"},
                                                        {"SPayFlag", "I"},
                                                        {"School", 900},
                                                        {"Payment1", 300},
                                                        {"Payment2", 300},
                                                        {"Payment3", 300},
                                                        {"PenPayment2", 330},
                                                        {"PenPayment3", 330},
                                                        {"CoOwner", "CO OWNER"},
                                                        {"Addr1", "1 MAIN ST"}});
    bill("  999", {{"CPayFlag", "F"}, {"TPayFlag", "F"}, {"SPayFlag", "I"}});
    const RecordingSurface s = draw(true);
    const auto lines = PrintedLines(s);
    for (size_t i = 0; i < lines.size(); ++i) {
      const QString first = lines[i].runs.front()->text;
      // A page break falling on an unlisted bill must not print a page-totals block with no bills.
      EXPECT_NE(first, "Page Totals: 0") << listed;
      if (first.startsWith("District Totals: ")) {
        // Directly under a heading (its column heads and rule end the line before).
        ASSERT_GE(i, 1u);
        // District totals follow the heading's dashed rule directly, with no blank line between
        // them.
        EXPECT_TRUE(lines[i - 1].runs.front()->text.startsWith("---")) << listed;
      }
    }
  }
}

TEST_F(LeftForCollectionTest, PreviewBlockHasOneMunicipalLineAndFiveToSevenLines) {
  db().exec("UPDATE tbl_Twpboro SET BTFlag = 'B' WHERE District = '25' AND Ward = '0'");
  // BTFlag "B" makes the municipal label "Boro R/E". On the preview, bill 101's special tax 1
  // alone prints as a Boro line: face 12.00, penalty 1.20.
  bill("  101", {{"CPayFlag", "F"}, {"SPayFlag", "F"}, {"S1Face", 1200}, {"PS1Face", 1320}, {"Name", "ONLY SPECIAL"}});
  bill("  102", {{"CPayFlag", "F"},
                 {"SPayFlag", "F"},
                 {"Twp", 10000},
                 {"PTwp", 11000},
                 {"S2Face", 2000},
                 {"PS2Face", 2200},
                 {"CoOwner", "CO"},
                 {"Addr1", "STREET 1"},
                 {"Name", "MUNI AND SPECIAL"}});
  bill("  103", {{"County", 500},
                 {"PCounty", 550},
                 {"Twp", 100},
                 {"PTwp", 110},
                 {"School", 900},
                 {"PSchool", 990},
                 {"CoOwner", "CO"},
                 {"Addr1", "STREET 1"},
                 {"Addr2", "STREET 2"},
                 {"Desc2", "DESC TWO"},
                 {"Name", "ALL THREE"}});
  const RecordingSurface s = draw(true);
  const auto lines = PrintedLines(s);
  const QString kMap = "12-3-45" + QString(8, ' ');
  // Finds the name line, steps back one to the map line, then collects lines while each stands
  // exactly one text height (within one unit) below the last, stopping at the first gap.
  auto block = [&](const QString& name) {
    QStringList l;
    size_t i = 0;
    while (i < lines.size() && lines[i].runs.front()->text != name) ++i;
    EXPECT_LT(i, lines.size()) << name.toStdString();
    const double step = s.textHeight();
    // From the map line above the name down to the empty line that closes the block.
    if (i == 0 || i >= lines.size()) return l;
    --i;
    double y = lines[i].y;
    for (; i < lines.size() && std::abs(lines[i].y - y) < 1; ++i, y += step) l << lines[i].joined();
    return l;
  };
  EXPECT_EQ(block("ONLY SPECIAL"),
            QStringList({kMap + " | 25-0-000101 | Boro R/E | 0 | 12.00 | 1.20 | 13.20", "ONLY SPECIAL", ", .   "}));
  // The municipal line merges the township face and special tax 2: 100.00 + 20.00 = 120.00,
  // penalty 10.00 + 2.00 = 12.00.
  EXPECT_EQ(block("MUNI AND SPECIAL"), QStringList({kMap + " | 25-0-000102 | Boro R/E | 0 | 120.00 | 12.00 | 132.00",
                                                    "MUNI AND SPECIAL", "CO", "STREET 1", ", .   "}));
  EXPECT_EQ(block("ALL THREE"),
            QStringList({kMap + " | 25-0-000103 | County R/E | 0 | 5.00 | .50 | 5.50",
                         "ALL THREE | Boro R/E | 0 | 1.00 | .10 | 1.10", "CO | School R/E | 0 | 9.00 | .90 | 9.90",
                         "STREET 1 | DESC TWO", "STREET 2", ", .   "}));
  // Five, six and seven text lines with the closing empty line.
  LfcOffice o = office();
  std::vector<WalkedBill> bills = walk(BillSelection::FullPayments);
  ASSERT_EQ(bills.size(), 3u);
  std::vector<int> counts;
  for (const auto& b : bills)
    counts.push_back(BillDetailLineCount(b, LfcBillTaxLines(b, false, o, true), false, LfcLayout{true}));
  EXPECT_EQ(counts, (std::vector<int>{5, 6, 7}));
}

TEST_F(LeftForCollectionTest, DistrictWithoutUnpaidBillsPrintsThreePagesOfZeroTotals) {
  const RecordingSurface s = draw(false);
  // Even with no bills, each section gets a page: full payments, installments, then the
  // all-payments totals.
  EXPECT_EQ(s.pages, 3);
  EXPECT_TRUE(s.pageText(1).contains("FULL PAYMENTS"));
  EXPECT_TRUE(s.pageText(2).contains("INSTALLMENT PAYMENTS"));
  EXPECT_TRUE(s.pageText(3).contains("ALL PAYMENTS - TOTALS"));
  EXPECT_FALSE(s.allText().contains("Page Totals"));
  const auto lines = PrintedLines(s);
  QStringList recap;
  for (const auto& l : lines)
    if (l.page == 3 && l.y > s.find("District Totals: 0")->y) recap << l.joined();
  EXPECT_EQ(recap,
            QStringList({"County | Township | School | Totals", "Number Of Returns: | 0 | 0 | 0",
                         "Face: | .00 | .00 | .00 | .00", "Penalty: | .00 | .00 | .00 | .00",
                         "-------------------- | -------------------- | -------------------- | --------------------",
                         "Totals: | .00 | .00 | .00 | .00"}));
  // The heading of the totals page.
  EXPECT_EQ(lines[0].joined(), "25-0 MOUNT PLEASANT TWP | MARROWDALE COUNTY | Page: 1");
  EXPECT_TRUE(s.find("LEFT FOR COLLECTION REPORT FOR TAX YEAR 2019"));
  EXPECT_TRUE(s.find("Page: 3"));
  EXPECT_TRUE(s.find("04/15/2019"));
}

TEST_F(LeftForCollectionTest, RecapitulationAndReturnsOfBothSections) {
  db().exec("UPDATE tbl_Twpboro SET BTFlag = 'B' WHERE District = '25' AND Ward = '0'");
  // Bill 101 is entirely in the full-payment section. Bill 102 has its county there and its school
  // on three open installments of 30.00 each, so it counts in both sections.
  bill("  101", {{"County", 10000}, {"PCounty", 11000}, {"School", 20000}, {"PSchool", 22000}});
  bill("  102", {{"County", 5000},
                 {"PCounty", 5500},
                 {"SPayFlag", "I"},
                 {"School", 9000},
                 {"Payment1", 3000},
                 {"Payment2", 3000},
                 {"Payment3", 3000},
                 {"PenPayment2", 3300},
                 {"PenPayment3", 3300}});
  const RecordingSurface s = draw(false);
  QStringList returns;
  for (const auto& l : PrintedLines(s))
    if (l.runs.front()->text == "Number Of Returns:" || l.runs.front()->text.startsWith("District Totals: ") ||
        l.runs.front()->text == "Totals:")
      returns << l.joined();
  // Full section: county 100.00 + 50.00 = 150.00 with 15.00 penalty, and school 200.00 + 20.00 =
  // 220.00, for 385.00. Installments: 90.00 face and 3 x 3.00 = 9.00 penalty, for 99.00. Grand: 3
  // bills, because bill 102 counts once per section; school 220.00 + 99.00 = 319.00, for 484.00.
  EXPECT_EQ(returns, QStringList({"District Totals: 2 | County R/E | 150.00 | 15.00 | 165.00",
                                  "Number Of Returns: | 2 | 0 | 1", "Totals: | 165.00 | .00 | 220.00 | 385.00",
                                  "District Totals: 1 | School R/E | 90.00 | 9.00 | 99.00",
                                  "Number Of Returns: | 0 | 0 | 1", "Totals: | .00 | .00 | 99.00 | 99.00",
                                  "District Totals: 3 | County R/E | 150.00 | 15.00 | 165.00",
                                  "Number Of Returns: | 2 | 0 | 2", "Totals: | 165.00 | .00 | 319.00 | 484.00"}));
  // The B flag also turns the recap word into Borough.
  EXPECT_TRUE(s.find("Borough"));
  // The Total line of the first section leaves the school out.
  EXPECT_TRUE(s.allText().contains("Total"));
}

TEST_F(LeftForCollectionTest, IntegrityStopEndsTheRunAtTheBill) {
  bill("  101", {{"County", 100}});
  // Bill 102's owner lookup happens before the listing test, so its address flag without rows
  // stops the walk even though it owes nothing.
  bill("  102", {{"CAddrFlag", "A"}});  // not even listed: the owner is looked up first
  bill("  103", {{"County", 100}});
  BillWalkStop stop;
  const RecordingSurface s = draw(false, &stop);
  EXPECT_EQ(stop, BillWalkStop::AddressChangeRowsMissing);
  // Nothing of bill 103 is printed, and the run stops before any district totals.
  EXPECT_FALSE(s.allText().contains("OWNER 103"));
  EXPECT_FALSE(s.allText().contains("District Totals"));
}

// One page of a preview as the preview window paints it.
QImage ShownPage(PreviewSurface& s, int page) {
  // Paints one page at a fifteenth of its size. The clip starts one unit below the page top and is
  // two units shorter than the page, so neighbouring pages' edges stay out.
  const double top = s.pageTop(page), height = s.pageHeight();
  QImage image(int(s.surfaceSize().width() / 15) + 1, int(height / 15) + 1, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.scale(1 / 15.0, 1 / 15.0);
  p.translate(0, -top);
  s.paint(p, QRectF(0, top + 1, s.surfaceSize().width(), height - 2));
  return image;
}

// The preview keeps a page index instead of its pages: every page drawn again
// from where it began, in any order, is the page drawn the first time, and only
// the first pages and the few shown last hold their drawing.
TEST_F(LeftForCollectionTest, PreviewDrawsEachPageAgainFromItsStartAsItWasDrawn) {
  // 120 bills give more than twelve preview pages.
  manyBills(120);
  auto preview = [&](bool pageIndex) {
    // The keep-page-index flag is the only setting that differs between the two previews.
    auto s = std::make_unique<PreviewSurface>(1.4);
    s->setKeepsPageIndex(pageIndex);
    s->setOrientation(PageOrientation::Landscape);
    DrawLeftForCollectionReport(db(), *s, office(), LfcLayout{true}, "04/15/2019");
    s->endDoc();
    return s;
  };
  const auto everyPage = preview(false);
  const auto indexed = preview(true);
  ASSERT_EQ(indexed->pageCount(), everyPage->pageCount());
  ASSERT_GT(everyPage->pageCount(), 12);
  EXPECT_EQ(everyPage->keptPageCount(), everyPage->pageCount());
  // Once drawing ends, the indexed preview holds the drawing of just two pages.
  EXPECT_EQ(indexed->keptPageCount(), 2);

  auto shown = ShownPage;
  std::vector<int> order;
  for (int page = indexed->pageCount() - 1; page >= 0; --page) order.push_back(page);
  // Every page is shown from last to first, then a few are revisited out of order. Each one is
  // drawn again from its saved start, and the kept pages must stay at eight or fewer.
  for (int page : {3, 4, 9, 2, 0}) order.push_back(page);
  for (int page : order) {
    EXPECT_EQ(shown(*indexed, page), shown(*everyPage, page)) << "page " << page + 1;
    EXPECT_LE(indexed->keptPageCount(), 2 + 6);
  }
}

// A preview drawn in steps, one page a step (each step goes on from the page
// start where the last ended), is the preview drawn in one run, also when the
// walk meets an integrity stop in a later step; the first step draws the pages
// asked for and returns.
TEST_F(LeftForCollectionTest, PreviewDrawnInStepsIsThePreviewDrawnWhole) {
  manyBills(60);
  // The first step draws three pages. Zero-millisecond steps let the later steps run as soon as
  // events are processed.
  PreviewStepsForTest steps({.firstStepPages = 3, .firstStepMs = 0, .stepMs = 0});
  for (const bool stopLate : {false, true}) {
    SCOPED_TRACE(stopLate ? "integrity stop in the installment section" : "whole report");
    // On the second pass, bill 990 has an adjustment flag but no rows and owes only installments,
    // so the walk stops in the installment section.
    if (stopLate) bill("  990", {{"AdjFlag", "A"}, {"CPayFlag", "F"}, {"TPayFlag", "F"}, {"SPayFlag", "I"}});
    BillWalkStop stop = BillWalkStop::None;
    // Draws from a page start when one is given, or from the report's beginning when it is null,
    // and records the walk's stop for both runs.
    auto draw = [&](Surface& s, const PageStart* from) {
      stop = DrawLeftForCollectionReport(db(), s, office(), LfcLayout{true}, "04/15/2019", {},
                                         static_cast<const LfcPageStart*>(from));
    };
    PreviewSurface whole(1.4);
    draw(whole, nullptr);
    whole.endDoc();
    const BillWalkStop wholeStop = stop;
    EXPECT_EQ(wholeStop, stopLate ? BillWalkStop::AdjustmentRowsMissing : BillWalkStop::None);

    PreviewSurface stepped(1.4);
    int told = 0;
    std::exception_ptr error;
    stop = BillWalkStop::None;
    // drawInSteps returns false once the first three pages are drawn, before the preview has
    // ended. The callback is expected once, with no error.
    EXPECT_FALSE(stepped.drawInSteps(draw, [&](std::exception_ptr e) {
      ++told;
      error = e;
    }));
    EXPECT_EQ(stepped.pageCount(), 3);
    EXPECT_FALSE(stepped.ended());
    // Processes events until the callback fires, up to a thousand rounds, so the remaining steps
    // can run.
    for (int i = 0; i < 1000 && !told; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(error);
    EXPECT_TRUE(stepped.ended());
    EXPECT_FALSE(stepped.drawingInSteps());
    EXPECT_EQ(stop, wholeStop);
    ASSERT_EQ(stepped.pageCount(), whole.pageCount());
    ASSERT_GT(whole.pageCount(), 6);
    for (int page = 0; page < whole.pageCount(); ++page)
      EXPECT_EQ(ShownPage(stepped, page), ShownPage(whole, page)) << "page " << page + 1;
  }
}

}  // namespace

namespace {

// The figures of a printout ("1,234.50", ".75") as amounts.
std::vector<Money> PrintedAmounts(const RecordingSurface& s) {
  // Matches an optional minus, digits with commas, a point and two digits, so ".75" is a figure.
  // Removing the comma and point gives cents: "1,234.50" becomes 123450.
  static const QRegularExpression figure(QStringLiteral(R"(^-?[\d,]*\.\d\d$)"));
  std::vector<Money> amounts;
  for (const auto& t : s.texts)
    for (const QString& word : t.text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
      if (figure.match(word).hasMatch())
        amounts.push_back(Money::fromCents(QString(word).remove(',').remove('.').toLongLong()));
  return amounts;
}

}  // namespace

// A generated district whose amounts are scaled up until its largest printed
// figure is just under a billion dollars: every figure stands whole, a blank
// or more from its neighbours, and each section's page totals stand at one
// height on every page.
TEST(LeftForCollectionSheets, NineDigitTotalsStandApart) {
  TestDistrict district(TestDistrict::Contents::Schema);
  Db& db = district.db();
  GenerateDistrict(db, 400);
  // Every fifth bill (by rowid) that has a blank school flag is moved to installments with the
  // first one paid, so both sections have bills.
  db.exec("UPDATE TCMaster SET SPayFlag = 'I', Pay1Flag = 'F' WHERE SPayFlag = ' ' AND rowid % 5 = 0");
  const LfcOffice office = *ReadLfcOffice(db, nullptr);
  auto draw = [&](bool preview) {
    RecordingSurface s;
    if (preview) s.setOrientation(PageOrientation::Landscape);
    EXPECT_EQ(DrawLeftForCollectionReport(db, s, office, LfcLayout{preview}, "04/15/2019"), BillWalkStop::None);
    return s;
  };
  auto largest = [](const RecordingSurface& s) {
    const auto amounts = PrintedAmounts(s);
    return *std::max_element(amounts.begin(), amounts.end());
  };
  // Every amount of the bills times a whole factor: each printed figure is the
  // same factor times what it was.
  const qint64 factor = 99999999999LL / largest(draw(false)).cents();
  ASSERT_GT(factor, 1);
  // Every column declared MONEY, in every table, is multiplied by the same factor.
  for (const Row& table : db.query("SELECT name FROM sqlite_master WHERE type = 'table'")) {
    QStringList sets;
    for (const Row& column : db.query(QStringLiteral("PRAGMA table_info(%1)").arg(table.text("name"))))
      if (column.text("type").compare("MONEY", Qt::CaseInsensitive) == 0)
        sets << QStringLiteral("%1 = %1 * %2").arg(column.text("name")).arg(factor);
    if (!sets.isEmpty()) db.exec(QStringLiteral("UPDATE %1 SET %2").arg(table.text("name"), sets.join(", ")));
  }

  for (bool preview : {false, true}) {
    const RecordingSurface s = draw(preview);
    const Money top = largest(s);
    // 10000000000 cents is 100,000,000.00: nine digits before the point.
    EXPECT_GE(top, Money::fromCents(10000000000)) << "nine digits before the point";
    EXPECT_LE(top, Money::fromCents(99999999999));
    EXPECT_EQ(WordsCloserThanABlank(s).join("\n").toStdString(), "") << (preview ? "preview" : "paper");
    EXPECT_EQ(TextsPastPrintableArea(s).join("\n").toStdString(), "");
    EXPECT_EQ(OverlappingTexts(s).join("\n").toStdString(), "");
    if (preview) continue;
    // The height of "Page Totals:" on the pages of each section.
    std::map<QString, std::set<double>> heights;
    QString section;
    for (const auto& l : PrintedLines(s)) {
      for (const char* title : {"FULL PAYMENTS", "INSTALLMENT PAYMENTS", "ALL PAYMENTS - TOTALS"})
        if (l.joined().contains(title)) section = title;
      if (l.text(500).startsWith("Page Totals: ")) heights[section].insert(l.y);
    }
    // Page totals print in the full-payment and installment sections, and within each they stand
    // at a single height.
    EXPECT_EQ(heights.size(), 2u);
    for (const auto& [title, ys] : heights) EXPECT_EQ(ys.size(), 1u) << title.toStdString();
  }

  // The printed report read back from the "PDF" printer's file
  // (TAXCOLL_LFC_PDF_DIR keeps it for a look).
  QTemporaryDir temporary;
  // When TAXCOLL_LFC_PDF_DIR is set, the PDF is written there and kept; otherwise it goes to a
  // temporary directory removed at the end of the test.
  const QString dir =
      qEnvironmentVariableIsSet("TAXCOLL_LFC_PDF_DIR") ? qEnvironmentVariable("TAXCOLL_LFC_PDF_DIR") : temporary.path();
  // The printer job writes into TAXCOLL_PRINT_DIR. The variable is set only around the job, and
  // the inner block releases the job before the files are checked.
  qputenv("TAXCOLL_PRINT_DIR", dir.toUtf8());
  {
    auto job = OpenPrinterJob(QString::fromLatin1(kPdfPrinterName), QStringLiteral("Left for collection"));
    DrawLeftForCollectionReport(db, *job, office, LfcLayout{false}, "04/15/2019");
    job->endDoc();
  }
  qunsetenv("TAXCOLL_PRINT_DIR");
  ExpectSoundPdfSheets(dir);
}
