/*
 * Checks the school real estate tax bill against a recording surface: each test loads one bill
 * from a test district's database with SchoolData, prints the face, the coupon stubs, the address
 * page or the whole sheet, and then reads back the recorded texts, rectangles and lines by their
 * coordinates. Variants are made with With, which replaces named columns in one record, so each
 * case differs from its base bill only in the fields it names. Runs joins the texts found on one Y
 * with '|', which lets a whole printed row be compared as one string. Amounts are checked both as
 * printed text and as Money sums, so the schedule, the tax table, TAX DUE, the full-payment box
 * and the installments must agree with each other.
 */
#include <gtest/gtest.h>

#include "bills/BillLayout.h"
#include "bills/SchoolBill.h"
#include "platform/Code39.h"
#include "core/PublicFunctions.h"
#include "support/Code39Reader.h"
#include "support/District.h"
#include "support/SheetCheck.h"
#include "TaxBillSupport.h"

namespace {

using Text = RecordingSurface::Text;

// Prints only the face on a fresh surface, with 0 as the last argument; the absolute positions the
// tests expect, such as the band at Y 600 and the schedule at Y 2000, are taken with that
// argument.
RecordingSurface Face(const TaxBillData& d) {
  RecordingSurface s;
  PrintSchoolBillFace(s, d, 0);
  return s;
}

// Prints only the stubs from 6400; the first cut line is then expected at Y 6400.
RecordingSurface Stubs(const TaxBillData& d) {
  RecordingSurface s;
  PrintCouponStubs(s, 6400, d);
  return s;
}

// Returns pointers into s.texts, so they are valid only while the surface lives and is not
// changed. Matches are exact and every one is kept, which is what counting copies on the three
// stubs needs.
std::vector<const Text*> FindAll(const RecordingSurface& s, const QString& text) {
  std::vector<const Text*> out;
  for (const auto& t : s.texts)
    if (t.text == text) out.push_back(&t);
  return out;
}

}  // namespace

// Each case pairs a district and a SchoolID with the predicates' expected answers, and then checks
// that the printed face agrees with each predicate.
TEST(SchoolBill, ConditionsOfTheFaceAndStubs) {
  TestDistrict district;
  const TaxBillData base = SchoolData(district.db(), "    1");
  struct Case {
    const char* district;
    int schoolId;
    bool barCode, line1A;
  } cases[] = {{"25", 8, true, true},
               {"55", 8, false, false},
               {"13", 5, true, false},
               {"25", 5, false, false},
               {"13", 8, true, true}};
  for (const Case& c : cases) {
    TaxBillData d = base;
    d.municipality = With(With(d.municipality, "District", c.district), "SchoolID", c.schoolId);
    EXPECT_EQ(BillLayout::PrintsBarCode(d), c.barCode) << c.district << " " << c.schoolId;
    EXPECT_EQ(BillLayout::HoursLineCarriesLine1A(d), c.line1A) << c.district << " " << c.schoolId;
    const RecordingSurface face = Face(d);
    // The black title band is already one filled rectangle, so a bar code shows as more than one.
    EXPECT_EQ(std::count_if(face.rects.begin(), face.rects.end(), [](auto& r) { return r.fill.has_value(); }) > 1,
              c.barCode);
    const auto& hours = Find(face, "Office Hours:");
    // With Line1A, the hours row gets a second run on the same Y; without it, "Office Hours:"
    // stands alone.
    EXPECT_EQ(Runs(face, hours.y), c.line1A ? "Office Hours:|TUE AND THU 9-4" : "Office Hours:");
  }
  // From the table, HFFlag "A" alone decides the EXCLUSION row, and a nonzero ExcFace alone
  // decides the Act 1 lines: " " with 12550 gives lines but no row, and "A" with 0 gives a row but
  // no lines.
  struct Flags {
    const char* hf;
    qint64 excFace;
    bool exclusionRow, act1Lines;
  } flags[] = {{"A", 12550, true, true}, {" ", 12550, false, true}, {"A", 0, true, false}, {"", 0, false, false}};
  for (const Flags& f : flags) {
    TaxBillData d = base;
    d.amounts = With(With(d.amounts, "HFFlag", f.hf), "ExcFace", f.excFace);
    EXPECT_EQ(BillLayout::ExclusionApproved(d), f.exclusionRow);
    EXPECT_EQ(BillLayout::HasAct1Exclusion(d), f.act1Lines);
    const RecordingSurface face = Face(d);
    EXPECT_EQ(face.find("EXCLUSION") != nullptr, f.exclusionRow);
    EXPECT_EQ(face.find("ACT 1 EXCLUSION -") != nullptr, f.act1Lines);
    // Whatever the flags print, the payee block starts at the same Y as on the base bill.
    EXPECT_DOUBLE_EQ(Find(face, "Taxes Are Due And Payable To:").y,
                     Find(Face(base), "Taxes Are Due And Payable To:").y);
  }
  TaxBillData d = base;
  EXPECT_FALSE(BillLayout::WithoutInstallments(d));
  // Only a zero Payment1 counts as a bill without installments; a null Payment1 does not.
  d.amounts = With(d.amounts, "Payment1", 0);
  EXPECT_TRUE(BillLayout::WithoutInstallments(d));
  d.amounts = With(d.amounts, "Payment1", QVariant());
  EXPECT_FALSE(BillLayout::WithoutInstallments(d));
  // A null Payment1 does not show installment one either.
  EXPECT_FALSE(BillLayout::ShowsInstallmentOne(d));
}

// Bill 3 with its school debt zeroed leaves two rows in the table: the school at its millage and
// the exclusion.
TEST(SchoolBill, FaceTaxTableWithTheAct1Exclusion) {
  TestDistrict district;
  TaxBillData d = SchoolData(district.db(), "    3");  // HFFlag A, ExcFace 165.00, School 907.50
  d.amounts = With(With(With(d.amounts, "Sch1Face", 0), "DSch1Face", 0), "PSch1Face", 0);
  const RecordingSurface s = Face(d);
  const double line = Line9();
  // The first table row lies one line plus 25 below the DESC heading.
  const double row1 = Find(s, "DESC").y + line + 25;
  // The school's name and the municipality's are cut where they would run
  // into the MILLS column or the text set in it, after their last whole word.
  const QStringList first = Runs(s, row1).split('|');
  ASSERT_EQ(first.size(), 3);
  EXPECT_TRUE(QStringLiteral("MOUNT PLEASANT AREA SCHOOL DISTRICT").startsWith(first[0]));
  EXPECT_GT(first[0].size(), 10);
  // The character after the cut is a space, so the name ends on a whole word; the appended space
  // covers a name that was not cut at all.
  EXPECT_EQ(QStringLiteral("MOUNT PLEASANT AREA SCHOOL DISTRICT ").at(first[0].size()), ' ') << first[0].toStdString();
  EXPECT_EQ(first.mid(1).join('|'), "16.5|1072.50");
  // The name starts at 500 and must end by 3500, where the MILLS column text begins.
  EXPECT_LE(500 + s.textWidth(first[0]), 3500);
  const QStringList second = Runs(s, row1 + line).split('|');
  ASSERT_EQ(second.size(), 3);
  EXPECT_TRUE(QStringLiteral("25 - MOUNT PLEASANT TWP").startsWith(second[0]));
  EXPECT_EQ(QStringLiteral("25 - MOUNT PLEASANT TWP ").at(second[0].size()), ' ') << second[0].toStdString();
  EXPECT_EQ(second.mid(1).join('|'), "EXCLUSION|-165.00");
  // The municipality's name keeps 100 clear of the EXCLUSION text in the MILLS column.
  EXPECT_LE(500 + s.textWidth(second[0]), Find(s, "EXCLUSION").x - 100);
  // The TAX DUE row is three lines less 175 below row 1, on the PIN line.
  EXPECT_EQ(Runs(s, row1 + 3 * line - 175), "PIN #: 25-02-004-00102|TAX DUE|907.50");
  // Row 1 less the exclusion is the tax due, as printed.
  auto amount = [&s](double y) { return Money::parse(Runs(s, y).section('|', -1)).value(); };
  // Worked: 1072.50 + (-165.00) = 907.50, the amount printed as TAX DUE.
  EXPECT_EQ(amount(row1) + amount(row1 + line), amount(row1 + 3 * line - 175));
  EXPECT_EQ(Find(s, "PIN #: 25-02-004-00102").font.name, "ARIAL BOLD");
  // The rule of underscores is right-aligned with the right edge of the amount above it.
  EXPECT_EQ(Find(s, "________").x, Find(s, "907.50").x + s.textWidth("907.50") - s.textWidth("________"));
  const double assessed = Find(s, "ASSESSED VALUE -").y;
  EXPECT_EQ(Runs(s, assessed + line), "ACT 1 EXCLUSION -|-10000");
  // The adjusted total sits three lines less 150 below the assessed value: 65000 - 10000 = 55000.
  EXPECT_EQ(Runs(s, assessed + 3 * line - 150), "ACT 1 ADJ. TOTAL -|55000");
  // A whole millage keeps its point; a short name is not cut; the title is white on the black band.
  TaxBillData whole = d;
  // An SMR of 15.0 prints as "15.", with its point kept.
  whole.millage = With(whole.millage, "SMR", 15.0);
  whole.municipality = With(With(With(whole.municipality, "District", "13"), "Ward", "0"), "SchoolName", "MT AREA SD");
  const RecordingSurface w = Face(whole);
  EXPECT_EQ(Runs(w, row1), "MT AREA SD|15.|1072.50");
  EXPECT_EQ(Runs(w, row1 + line), "13 - MT AREA SD|EXCLUSION|-165.00");
  const auto& title = Find(s, "School Real Estate Tax Notice For Tax Year 2019 - MOUNT PLEASANT AREA SCHOOL DISTRICT");
  EXPECT_EQ(title.color, QColor(Qt::white));
  EXPECT_TRUE(title.font.bold);
  EXPECT_EQ(title.font.size, 11);
  // Asserting first keeps the dereference of the optional fill from running on an empty value.
  ASSERT_TRUE(s.rects[0].fill);
  EXPECT_EQ(*s.rects[0].fill, QColor(Qt::black));
  EXPECT_DOUBLE_EQ(s.rects[0].y1, 600);
  EXPECT_DOUBLE_EQ(s.rects[0].y2, 950);
}

TEST(SchoolBill, FaceBlocksKeepTheirHeights) {
  TestDistrict district;
  const TaxBillData d = SchoolData(district.db(), "    3");  // two address lines
  TaxBillData bare = d;
  // A null Addr1 and a blank Addr2 both count as absent address lines.
  bare.address = With(With(bare.address, "Addr1", QVariant()), "Addr2", " ");
  const RecordingSurface full = Face(d);
  const RecordingSurface b = Face(bare);
  // The tax table does not move up when the address has fewer lines; the city line takes the first
  // address line's place.
  EXPECT_DOUBLE_EQ(Find(b, "DESC").y, Find(full, "DESC").y);
  EXPECT_DOUBLE_EQ(Find(b, "MOUNT PLEASANT PA  15666 ").y, Find(full, "77 MAIN ST").y);
  // The owner's name is pinned at 1075 plus two lines plus 50.
  EXPECT_DOUBLE_EQ(Find(b, "KOVACH STEPHEN & ANNA").y, 1075 + 2 * Line9() + 50);
  // The payee block, then the delinquency lines for office 250.
  EXPECT_TRUE(full.allText().contains(
      "Taxes Are Due And Payable To:\nJANE Q. COLLECTOR, TAX COLLECTOR\n"
      "Mount Pleasant Twp Tax Coll.\n316 CHURCH STREET\nMOUNT PLEASANT PA 15666  TUE AND THU 9-4\n"));
  // The delinquency lines start 100 below the end of the payee block's last line and follow one
  // line apart.
  const double payeeEnd = Find(full, "MOUNT PLEASANT PA 15666  TUE AND THU 9-4").y + Line9();
  EXPECT_DOUBLE_EQ(Find(full, "Pay Tax Collector before 12/31/2019").y, payeeEnd + 100);
  EXPECT_DOUBLE_EQ(Find(full, "On or after 01/01/2020, taxes are payable to Tax Claim Bureau,").y,
                   payeeEnd + 100 + Line9());
}

TEST(SchoolBill, RightColumnMailDateBillNumberScheduleAndLabel) {
  TestDistrict district;
  TaxBillData d = SchoolData(district.db(), "  123");
  // BillSchool "E" with PenDate 2019-12-01 makes the penalty period "AFTER NOV".
  d.millage = With(With(d.millage, "BillSchool", "E"), "PenDate", "2019-12-01");
  const RecordingSurface s = Face(d);
  const auto& mail = Find(s, "Mail Date: 3/1/2019");
  RecordingSurface b9;
  b9.setFont({"ARIAL", 9, true});
  // The mail date is right-aligned to 11050 when measured in bold 9-point.
  EXPECT_NEAR(mail.x + b9.textWidth(mail.text), 11050, 1e-6);
  EXPECT_DOUBLE_EQ(mail.y, 1025);
  EXPECT_TRUE(mail.font.bold);
  // "BILL #" right at 11050, the trimmed number centred under it, the bars from X 6000.
  const auto& heading = Find(s, "BILL #");
  const auto& number = Find(s, "123");
  RecordingSurface m;
  m.setFont({"ARIAL", 14, true});
  // Equal centres mean the number, "  123" with its spaces trimmed, is centred under "BILL #" in
  // bold 14-point.
  EXPECT_NEAR(heading.x + m.textWidth("BILL #") / 2, number.x + m.textWidth("123") / 2, 1e-6);
  EXPECT_NEAR(heading.x + m.textWidth("BILL #"), 11050, 1e-6);
  EXPECT_NEAR(number.y, heading.y + m.textHeight(), 0.5);
  // The bars between 5990 and 11050, read 60 above the number, give the bill number padded to five
  // digits inside the Code 39 asterisks.
  EXPECT_EQ(DecodeBars(s, 5990, 11050, number.y - 60), "*00123*");
  // The schedule from Y 2000.
  const auto& during = Find(s, "DURING THIS PERIOD");
  EXPECT_DOUBLE_EQ(during.y, 2000);
  const double line = Line9();
  // The whole school body: 739.78 + 42.59, 754.88 + 43.46, 830.37 + 47.81.
  EXPECT_EQ(Runs(s, 2000 + line), "DISCOUNT|MAR-APR|782.37");
  EXPECT_EQ(Runs(s, 2000 + 2 * line), "FACE|MAY-JUN|798.34");
  EXPECT_EQ(Runs(s, 2000 + 3 * line), "PENALTY|AFTER NOV|878.18");
  EXPECT_NE(s.find("DELINQUENT TAXES RETURNED: January 15, 2020"), nullptr);
  // The copy label in its box, the last thing on the face.
  const auto& label = Find(s, "TAXPAYER OR MORTGAGE HOLDER COPY");
  EXPECT_TRUE(label.font.bold);
  EXPECT_EQ(label.font.size, 10);
  // The last rectangle is the label's box, ending at 11050, with the label 25 below its top.
  EXPECT_DOUBLE_EQ(s.rects.back().x2, 11050);
  EXPECT_DOUBLE_EQ(s.rects.back().y1 + 25, label.y);
  // After the face is printed, the pen width is 5 and the font is back at ARIAL 9.
  EXPECT_EQ(s.drawWidth(), 5);
  EXPECT_EQ(s.font(), (SurfaceFont{"ARIAL", 9}));
}

TEST(SchoolBill, OfficeHoursColumnAndParticularOffices) {
  TestDistrict district;
  TaxBillData d = SchoolData(district.db(), "    1");
  d.millage = With(With(d.millage, "PLine1", "P ONE"), "PLine2", "P TWO");
  d.millage = With(With(d.millage, "Line4", "TUE 9-4"), "Line5", "THU 9-4");
  for (const char* line : {"Line2A", "Line3A", "Line4A", "Line5A"}) d.millage = With(d.millage, line, line);
  auto office = [&d](const char* district) {
    TaxBillData o = d;
    o.millage = With(o.millage, "District", district);
    return Face(o);
  };
  // The three faces differ only in District, so differences between them come from the office
  // rules alone.
  const RecordingSurface s250 = office("25"), s130 = office("13"), s290 = office("29");
  EXPECT_DOUBLE_EQ(Find(s250, "Office Hours:").x, 6000);  // short lines: column at 6000
  EXPECT_TRUE(Find(s130, "P ONE").font.bold);
  EXPECT_FALSE(Find(s250, "P TWO").font.bold);
  const auto& hours = Find(s290, "Office Hours:");
  // Line1A once, at the head of the second column beside "Office Hours:"
  // (not a second time at the end of the hours line of school district 8).
  ASSERT_EQ(FindAll(s290, "TUE AND THU 9-4").size(), 1u);
  // In the second column, Line1A is indented 1850 from "Office Hours:" and Line2A onward 2350.
  EXPECT_DOUBLE_EQ(Find(s290, "TUE AND THU 9-4").x, hours.x + 1850);
  EXPECT_DOUBLE_EQ(Find(s290, "TUE AND THU 9-4").y, hours.y);
  EXPECT_DOUBLE_EQ(Find(s290, "Line2A").x, hours.x + 2350);
  EXPECT_DOUBLE_EQ(Find(s290, "Line2A").y, hours.y + Line9());
  // The copy label under the longer of the two columns: P TWO's line.
  EXPECT_GT(Find(s290, "TAXPAYER OR MORTGAGE HOLDER COPY").y, Find(s290, "P TWO").y + Line9());
  // A long hours line leaves the column at 5000.
  d.millage = With(d.millage, "Line5", QString(90, 'W'));
  // Ninety W's are wide enough that the column drops from 6000 to 5000.
  EXPECT_DOUBLE_EQ(Find(Face(d), "Office Hours:").x, 5000);
  // Office 250's last payee line carries Line1A too: short hours keep clear of the two.
  d.millage = With(With(With(d.millage, "Line5", "THU 9-4"), "Line6", "BY MAIL"), "Line3",
                   "1200 NORTH CHURCH STREET EXTENSION, MT PLEASANT PA 15666");
  const RecordingSurface wide = Face(d);
  const auto& payee = Find(wide, "1200 NORTH CHURCH STREET EXTENSION, MT PLEASANT PA 15666  TUE AND THU 9-4");
  // The hours column keeps at least 100 clear of the right edge of the widest payee line,
  // including its Line1A.
  EXPECT_GE(Find(wide, "Office Hours:").x, TextBox(payee).right() + 100);
}

TEST(SchoolBill, StubsWithoutInstallments) {
  TestDistrict district;
  TaxBillData d = SchoolData(district.db(), "    1");
  // A zero Payment1 leaves only the full-payment part: two cut lines and none of the installment
  // texts.
  d.amounts = With(d.amounts, "Payment1", 0);
  const RecordingSurface s = Stubs(d);
  QStringList cuts;
  for (const auto& t : s.texts)
    if (t.text.startsWith("- - -")) cuts << QString::number(t.y);
  EXPECT_EQ(cuts, QStringList({"6400", "9840"}));
  EXPECT_EQ(s.find("Installment Payment # 3"), nullptr);
  EXPECT_EQ(s.find("If you are paying your bill in full please return this portion"), nullptr);
  EXPECT_EQ(s.find("If using payment plan return this stub with Installment Payment # 1"), nullptr);
  EXPECT_NE(s.find("Before"), nullptr);
  // The cut line reaches the right edge by less than one "- ".
  RecordingSurface m;
  m.setFont({"ARIAL", 9});
  // The cut line is measured at 9 points: from X 500 it must cover 10550, up to 11050, but by less
  // than one more "- ".
  const double width = m.textWidth(Find(s, "- ", true).text);
  EXPECT_GE(width, 10550);
  EXPECT_LT(width, 10550 + m.textWidth("- "));
  EXPECT_DOUBLE_EQ(Find(s, "- ", true).x, 500);
}

// Payment2 is zeroed, but the test still expects three stubs, with the second asking $.00.
TEST(SchoolBill, InstallmentStubsAndTheFullPaymentStub) {
  TestDistrict district;
  TaxBillData d = SchoolData(district.db(), "    1");  // installments 293.75, 293.74, 293.74
  d.amounts = With(d.amounts, "Payment2", 0);
  const RecordingSurface s = Stubs(d);
  const double line = Line9();
  EXPECT_EQ(FindAll(s, "TAX COLLECTOR COPY - MUST RETURN WITH PAYMENT FOR PROPER CREDIT").size(), 3u);
  EXPECT_EQ(FindAll(s, "BILL #     1").size(), 3u);
  EXPECT_NE(s.find("Due 12/31/2019 Pay Face Amount of $293.74"), nullptr);
  // The penalty amount is the installment plus 10%: 293.74 × 1.1 = 323.114, printed as 323.11.
  EXPECT_NE(s.find("After 12/31/2019 Pay Penalty Amount of $323.11"), nullptr);
  EXPECT_NE(s.find("Due 10/31/2019 Pay Face Amount of $.00"), nullptr);
  // The stub for installment 3 is printed above the one for installment 2.
  EXPECT_LT(Find(s, "Installment Payment # 3").y, Find(s, "Installment Payment # 2").y);
  // The axis of the right-hand texts, and installment 1 200 twips left of it.
  RecordingSurface bold;
  bold.setFont({"ARIAL", 9, true});
  const auto& three = Find(s, "Installment Payment # 3");
  // The right-hand texts centre on 8287.5; the installment 1 line centres 200 to the left, on
  // 8087.5.
  EXPECT_NEAR(three.x + bold.textWidth(three.text) / 2, 8287.5, 1e-6);
  const auto& one = Find(s, "If using payment plan return this stub with Installment Payment # 1");
  EXPECT_NEAR(one.x + bold.textWidth(one.text) / 2, 8087.5, 1e-6);
  // The last line: no installment penalty but in district 51.
  EXPECT_NE(s.find("After 08/31/2019 no installment payments allowed by resolution"), nullptr);
  TaxBillData d51 = d;
  d51.bill = With(d51.bill, "District", "51");
  // District 51 is read from the bill record; there the last line asks for a penalty amount
  // instead of the resolution sentence.
  EXPECT_NE(Stubs(d51).find("After 08/31/2019 Pay Penalty Amount of $.00"), nullptr);
  // The payee line: 5 lines below the name with both address lines, 4.5 with one.
  std::vector<const Text*> names = FindAll(s, "ANDERSON JOHN R & MARY L");
  std::vector<const Text*> payees = FindAll(s, "Payable to: JANE Q. COLLECTOR, TAX COLLECTOR");
  ASSERT_EQ(names.size(), 3u);
  ASSERT_EQ(payees.size(), 3u);
  RecordingSurface h;
  h.setFont({"ARIAL", 9});
  // Half the height of "H" at 9 points is the gap measured when there is one address line instead
  // of two.
  const double half = h.textHeight("H") / 2;
  TaxBillData two = d;
  two.address = With(two.address, "Addr2", "PO BOX 9");
  const RecordingSurface t = Stubs(two);
  // With both address lines the payee is exactly five lines below the name; the base bill, with
  // one, is half an "H" higher.
  EXPECT_NEAR(
      FindAll(t, "Payable to: JANE Q. COLLECTOR, TAX COLLECTOR")[0]->y - FindAll(t, "ANDERSON JOHN R & MARY L")[0]->y,
      5 * line, 1e-6);
  EXPECT_NEAR(payees[0]->y - names[0]->y, 5 * line - half, 1e-6);
  EXPECT_NE(s.find("MOUNT PLEASANT PA  15666 "), nullptr);  // ZipCode2 never on the stubs
  // The schedule box holds the face's three schedule amounts: the whole school body.
  const RecordingSurface face = Face(d);
  // Each schedule amount is school plus school debt, and it must appear on the face with one mask
  // and on the stubs with the dollar-and-comma mask.
  for (const auto& [school, debt] :
       {std::pair{"DSchool", "DSch1Face"}, {"School", "Sch1Face"}, {"PSchool", "PSch1Face"}}) {
    const Money m = d.amounts.money(school) + d.amounts.money(debt);
    EXPECT_NE(face.find(FormatMask(m, "#########.00")), nullptr) << school;
    EXPECT_NE(s.find(FormatMask(m, "$###,###,###.00")), nullptr) << school;
  }
  // Worked: 816.59 + 47.02 = 863.61, 833.25 + 47.98 = 881.23, 916.58 + 52.78 = 969.36.
  EXPECT_EQ(Runs(s, Find(s, "Before").y), "Before|08/31/2019|2.00%|Discount|$863.61");
  EXPECT_EQ(Runs(s, Find(s, "Between").y), "Between|09/01/2019|And|10/31/2019|$881.23");
  EXPECT_EQ(Runs(s, Find(s, "Beginning").y), "Beginning|11/01/2019|10.00%|Penalty|$969.36");
  EXPECT_EQ(s.drawWidth(), 3);
  // Bar codes: from X 4500 on the installment stubs, 4000 on the full-payment stub.
  std::vector<double> starts;
  double lastX = -1;
  // Bars run left to right, so a filled rectangle starting left of the previous one, or the first
  // filled one, begins a new code.
  for (const auto& r : s.rects)
    if (r.fill && (lastX < 0 || r.x1 < lastX)) {
      starts.push_back(r.x1);
      lastX = r.x1;
    } else if (r.fill) {
      lastX = r.x1;
    }
  // The codes in print order: two from 4500, then one from 4000.
  EXPECT_EQ(starts, (std::vector<double>{4500, 4500, 4000}));
  // The full-payment stub's code, read from 3990 to 8000 just above its district and PIN line,
  // carries the bill number.
  EXPECT_EQ(DecodeBars(s, 3990, 8000, Find(s, "District: 25     PIN #: 25-01-001-00010").y - 40), "*00001*");
}

TEST(SchoolBill, AddressPage) {
  TestDistrict district;
  TaxBillData d = SchoolData(district.db(), "  146");  // address changed
  RecordingSurface s;
  PrintSchoolAddressPage(s, d, 1000);
  // Bill 146's key line sits at X 1250 on the Y passed in, 1000.
  const auto& key = Find(s, "25-0-000346 SC RE   146");
  EXPECT_DOUBLE_EQ(key.x, 1250);
  EXPECT_DOUBLE_EQ(key.y, 1000);
  EXPECT_EQ(s.find("  H/F"), nullptr);
  EXPECT_TRUE(
      s.allText().contains("JANE Q. COLLECTOR, TAX COLLECTOR\nMOUNT PLEASANT TWP TAX COLL.\n316 CHURCH STREET\n"
                           "MOUNT PLEASANT PA 15666\nAddress Service Requested"));
  // The first line drawn is the rule level with "Address Service Requested".
  EXPECT_DOUBLE_EQ(Find(s, "Address Service Requested").y, s.lines[0].y1);
  EXPECT_TRUE(s.allText().contains("GARCIA LUIS A\n65 DIAMOND ST\nMOUNT PLEASANT PA  15666 1805"));
  EXPECT_DOUBLE_EQ(Find(s, "GARCIA LUIS A").y, 4250);
  EXPECT_DOUBLE_EQ(Find(s, "*** OFFICIAL SCHOOL REAL ESTATE TAX BILL  ***").y, 3000);
  // SchoolID 8: the permit box with centred lines.
  EXPECT_DOUBLE_EQ(s.lines[1].x1, 8800);
  EXPECT_DOUBLE_EQ(s.lines[1].x2, 11000);
  RecordingSurface m;
  m.setFont({"ARIAL", 9});
  // The left margin is half the unused width, rounded by WholeTwips.
  EXPECT_DOUBLE_EQ(Find(s, "Permit No. 71").x,
                   8800 + BillLayout::WholeTwips((2200 - m.textWidth("Permit No. 71")) / 2));
  // The box's second line is one 9-point text height below the top.
  EXPECT_DOUBLE_EQ(Find(s, "First Class Mail").y, 1000 + m.textHeight());

  // H/F, empty office lines, an empty Addr1, the stamp box of SchoolID 0.
  d.amounts = With(d.amounts, "HFFlag", "A");
  d.millage = With(With(d.millage, "Line2", " "), "Line3", QVariant());
  d.address = With(With(d.address, "Addr1", ""), "Addr2", "APT 2");
  d.municipality = With(d.municipality, "SchoolID", 0);
  RecordingSurface t;
  PrintSchoolAddressPage(t, d, 1000);
  // With HFFlag "A", "  H/F" becomes a second run on the key line.
  EXPECT_EQ(Runs(t, 1000), "25-0-000346 SC RE   146|  H/F");
  // With Line2 blank and Line3 null, the rule sits four text heights below 1000.
  EXPECT_DOUBLE_EQ(t.lines[0].y1, 1000 + 4 * m.textHeight());
  // The empty Addr1 is skipped, so "APT 2" follows the name directly.
  EXPECT_TRUE(t.allText().contains("GARCIA LUIS A\nAPT 2\nMOUNT PLEASANT PA  15666 1805"));
  // SchoolID 0 draws the stamp box from 9250 instead of the permit box, with "Place" 10 inside it.
  EXPECT_DOUBLE_EQ(t.lines[1].x1, 9250);
  EXPECT_DOUBLE_EQ(Find(t, "     Place").x, 9260);
  EXPECT_EQ(t.drawWidth(), 5);
}

TEST(SchoolBill, SheetsAndMargins) {
  TestDistrict district;
  // Bill 145 is adjusted; the sheet must print the amount of adjustment 2, 561.00, and not 660.00.
  const TaxBillData d = SchoolData(district.db(), "  145");  // adjusted: its current amounts
  for (bool addressPage : {false, true}) {
    RecordingSurface s;
    PrintSchoolBill(s, d, addressPage, 0, 0);
    s.endDoc();
    EXPECT_EQ(s.pages, addressPage ? 2 : 1);
    EXPECT_NE(s.find("561.00"), nullptr);  // School of AdjNo 2
    EXPECT_EQ(s.find("660.00"), nullptr);  // not the first-billed amount
  }
  RecordingSurface plain, moved;
  PrintSchoolBill(plain, d, true, 0, 0);
  // The last two arguments shift everything: here 250 to the right and 100 up.
  PrintSchoolBill(moved, d, true, 250, -100);
  // Equal counts let the two recordings be paired by index, so each element must move by the same
  // amounts.
  ASSERT_EQ(plain.texts.size(), moved.texts.size());
  for (size_t i = 0; i < plain.texts.size(); ++i) {
    EXPECT_DOUBLE_EQ(moved.texts[i].x, plain.texts[i].x + 250) << plain.texts[i].text.toStdString();
    EXPECT_DOUBLE_EQ(moved.texts[i].y, plain.texts[i].y - 100) << plain.texts[i].text.toStdString();
  }
  ASSERT_EQ(plain.rects.size(), moved.rects.size());
  for (size_t i = 0; i < plain.rects.size(); ++i) EXPECT_DOUBLE_EQ(moved.rects[i].x1, plain.rects[i].x1 + 250);
  ASSERT_EQ(plain.lines.size(), moved.lines.size());
  for (size_t i = 0; i < plain.lines.size(); ++i) EXPECT_DOUBLE_EQ(moved.lines[i].y2, plain.lines[i].y2 - 100);
  // The shift is applied to the coordinates, with the surface's scaleLeft left at 0.
  EXPECT_EQ(moved.scaleLeft(), 0);
}

// The whole school body on each calendar: the schedule, TAX DUE and the
// full-payment box ask for school plus school debt, and agree with the three
// installments; a bill without school debt has no debt row.
TEST(SchoolBill, TheSheetAsksForTheWholeSchoolBodyOnItsCalendar) {
  TestDistrict district;
  TaxBillData base = SchoolData(district.db(), "    1");  // School 833.25, school debt 47.98
  // These dates set the installment due dates for flag "E"; "L" and the empty flag use 08/31,
  // 10/31 and 12/31 instead.
  base.millage = With(With(With(base.millage, "Payment1Date", "2019-06-30"), "Payment2Date", "2019-09-30"),
                      "Payment3Date", "2019-11-30");
  struct Case {
    const char* flag;
    bool debt;
    const char* periods;   // the face's three periods
    const char* boxDates;  // the box's dates
    const char* dueDates;  // installments 1, 2, 3
  } cases[] = {
      {"E", true, "MAR-APR|MAY-JUN|AFTER JUN", "04/30/2019|05/01/2019|06/30/2019|07/01/2019",
       "06/30/2019|09/30/2019|11/30/2019"},
      {"L", true, "JUL-AUG|SEP-OCT|AFTER OCT", "08/31/2019|09/01/2019|10/31/2019|11/01/2019",
       "08/31/2019|10/31/2019|12/31/2019"},
      {"E", false, "MAR-APR|MAY-JUN|AFTER JUN", "04/30/2019|05/01/2019|06/30/2019|07/01/2019",
       "06/30/2019|09/30/2019|11/30/2019"},
      {"", false, "JUL-AUG|SEP-OCT|AFTER OCT", "08/31/2019|09/01/2019|10/31/2019|11/01/2019",
       "08/31/2019|10/31/2019|12/31/2019"},
  };
  for (const Case& c : cases) {
    // The trace names the flag and the debt case, so a failure shows which case it is.
    SCOPED_TRACE(std::string("BillSchool '") + c.flag + (c.debt ? "' with" : "' without") + " school debt");
    TaxBillData d = base;
    d.millage = With(d.millage, "BillSchool", c.flag);
    if (!c.debt) {
      // Without debt, the three debt columns are zeroed, and three installments of 277.75 make up
      // the school face: 3 × 277.75 = 833.25.
      d.amounts = With(With(With(d.amounts, "Sch1Face", 0), "DSch1Face", 0), "PSch1Face", 0);
      d.amounts = With(With(With(d.amounts, "Payment1", 27775), "Payment2", 27775), "Payment3", 27775);
    }
    // With debt the face is 833.25 + 47.98 = 881.23.
    const Money face = Money::fromCents(c.debt ? 83325 + 4798 : 83325);
    const Money discount = Money::fromCents(c.debt ? 81659 + 4702 : 81659);
    const Money penalty = Money::fromCents(c.debt ? 91658 + 5278 : 91658);
    RecordingSurface s;
    PrintSchoolBill(s, d, false, 0, 0);
    auto amountAt = [&s](double y) {
      return Money::parse(Runs(s, y).section('|', -1).remove('$').remove(',')).value();
    };
    // The schedule.
    const double line = Line9();
    QStringList periods;
    // The period is the second field of each schedule row.
    for (int i = 1; i <= 3; ++i) periods << Runs(s, 2000 + i * line).section('|', 1, 1);
    EXPECT_EQ(periods.join('|'), c.periods);
    EXPECT_EQ(amountAt(2000 + line), discount);
    EXPECT_EQ(amountAt(2000 + 2 * line), face);
    EXPECT_EQ(amountAt(2000 + 3 * line), penalty);
    // The tax table: its rows add up to TAX DUE, the face of the schedule.
    const double row1 = Find(s, "DESC").y + line + 25;
    const double due = Find(s, "TAX DUE").y;
    // Without debt, the second row holds only the municipality's name, with no amount.
    EXPECT_EQ(Runs(s, row1 + line), c.debt ? "SCH DEBT|.95|47.98" : "25 - MOUNT PLEASANT TWP");
    EXPECT_EQ(s.find("SCH DEBT") != nullptr, c.debt);
    Money rows;
    // The loop stops half a line before TAX DUE so it is not counted, and it adds only rows with
    // an amount field.
    for (double y = row1; y < due - line / 2; y += line)
      if (Runs(s, y).contains('|')) rows += amountAt(y);
    EXPECT_EQ(rows, face);
    EXPECT_EQ(amountAt(due), face);
    // The full-payment box, and the three installments that make up the face.
    EXPECT_EQ(Runs(s, Find(s, "Before").y).section('|', 1, 1) + "|" + Runs(s, Find(s, "Between").y).section('|', 1, 1) +
                  "|" + Runs(s, Find(s, "Between").y).section('|', 3, 3) + "|" +
                  Runs(s, Find(s, "Beginning").y).section('|', 1, 1),
              c.boxDates);
    EXPECT_EQ(amountAt(Find(s, "Before").y), discount);
    EXPECT_EQ(amountAt(Find(s, "Between").y), face);
    EXPECT_EQ(amountAt(Find(s, "Beginning").y), penalty);
    Money installments;
    QStringList dueDates;
    for (const auto& t : s.texts)
      if (t.text.startsWith("Due ")) {
        // The installment texts are recorded 3, 2, 1, so prepending gives the due dates in the
        // order 1, 2, 3.
        dueDates.prepend(t.text.section(' ', 1, 1));
        installments += Money::parse(t.text.section('$', 1).remove(',')).value();
      }
    EXPECT_EQ(dueDates.join('|'), c.dueDates);
    EXPECT_EQ(installments, face);
  }
}
