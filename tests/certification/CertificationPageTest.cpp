#include <gtest/gtest.h>

#include "certification/CertificationPrint.h"
#include "platform/Surface.h"
#include "core/PublicFunctions.h"
#include "support/District.h"
#include "support/SheetCheck.h"

namespace {

Money Cents(qint64 c) { return Money::fromCents(c); }

using Line = CertificationTaxLine;

// The runs printed on one line, left to right, joined by "|".
QString Runs(const RecordingSurface& s, double y) {
  std::vector<const RecordingSurface::Text*> runs;
  for (const auto& t : s.texts)
    if (t.page == 1 && std::abs(t.y - y) < 0.5) runs.push_back(&t);
  std::sort(runs.begin(), runs.end(), [](auto* a, auto* b) { return a->x < b->x; });
  QStringList parts;
  for (auto* t : runs) parts << t->text;
  return parts.join('|');
}

TEST(CertificationTaxLines, EachItemPrintsItsDueAmountsAndWhatWasPaid) {
  struct Case {
    CertificationItem item;
    std::optional<Line> line;
  };
  const Case cases[] = {
      // Paid at discount, at face, with penalty: the face paid plus that level's difference.
      {{"2019", "Township", Cents(10290), Cents(10500), Cents(11025), Cents(10500), Cents(-210), Cents(0), "D"},
       Line{"2019 Township", "$102.90", "$105.00", "$110.25", "Discount", "$102.90"}},
      {{"2019", "Hydrant", Cents(735), Cents(750), Cents(788), Cents(750), Cents(0), Cents(0), "F"},
       Line{"2019 Hydrant", "$7.35", "$7.50", "$7.88", "Face", "$7.50"}},
      {{"2019", "School", Cents(97020), Cents(99000), Cents(108900), Cents(99000), Cents(0), Cents(9900), "P"},
       Line{"2019 School", "$970.20", "$990.00", "$1,089.00", "Penalty", "$1,089.00"}},
      // Not paid: "Unpaid" when something is due, whatever the flag says.
      {{"2019", "Co Debt", Cents(1485), Cents(1515), Cents(1667), Cents(0), Cents(0), Cents(0), " "},
       Line{"2019 Co Debt", "$14.85", "$15.15", "$16.67", "", "Unpaid"}},
      {{"2019", "School", Cents(1), Cents(1), Cents(1), Cents(0), Cents(0), Cents(0), "X"},
       Line{"2019 School", "$.01", "$.01", "$.01", "", "Unpaid"}},
      {{"2019", "SCH DEBT", Cents(1), Cents(2), Cents(3), Cents(0), Cents(0), Cents(0), "I"},
       Line{"2019 SCH DEBT", "$.01", "$.02", "$.03", "", "Unpaid"}},
      // Nothing due: the municipal and School lines still print, with an empty paid column ...
      {{"2019", "Township", {}, {}, {}, {}, {}, {}, " "}, Line{"2019 Township", "$.00", "$.00", "$.00", "", ""}},
      {{"2019", "Borough", {}, {}, {}, {}, {}, {}, "X"}, Line{"2019 Borough", "$.00", "$.00", "$.00", "", ""}},
      {{"2019", "City", {}, {}, {}, {}, {}, {}, " "}, Line{"2019 City", "$.00", "$.00", "$.00", "", ""}},
      {{"", "School", {}, {}, {}, {}, {}, {}, " "}, Line{" School", "$.00", "$.00", "$.00", "", ""}},
      // ... and a county special tax that reads "County" keeps its line; the others are left out.
      {{"2019", "County", {}, {}, {}, {}, {}, {}, " "}, Line{"2019 County", "$.00", "$.00", "$.00", "", ""}},
      {{"2019", "Hydrant", {}, {}, {}, {}, {}, {}, " "}, std::nullopt},
      {{"2019", "SCHOOL", {}, {}, {}, {}, {}, {}, " "}, std::nullopt},
      {{"2019", "Sch Payment 2", {}, {}, Cents(5), {}, {}, {}, " "}, std::nullopt},
      // Installments show no discount; the first shows no penalty either.
      {{"2019-2020", "Sch Payment 1", {}, Cents(26612), Cents(0), Cents(26612), {}, Cents(0), "F"},
       Line{"2019-2020 Sch Payment 1", "", "$266.12", "", "Face", "$266.12"}},
      {{"2019-2020", "Sch Payment 2", {}, Cents(26611), Cents(29272), Cents(26611), {}, Cents(2661), "P"},
       Line{"2019-2020 Sch Payment 2", "", "$266.11", "$292.72", "Penalty", "$292.72"}},
      {{"2019-2020", "Sch Payment 3", {}, Cents(26611), Cents(29272), {}, {}, {}, " "},
       Line{"2019-2020 Sch Payment 3", "", "$266.11", "$292.72", "", "Unpaid"}},
  };
  for (const Case& c : cases) {
    const auto line = CertificationTaxLineFor(c.item);
    ASSERT_EQ(line.has_value(), c.line.has_value()) << c.item.label.toStdString();
    if (line) {
      EXPECT_EQ(line->label, c.line->label);
      EXPECT_EQ(line->discount, c.line->discount) << c.item.label.toStdString();
      EXPECT_EQ(line->face, c.line->face);
      EXPECT_EQ(line->penalty, c.line->penalty) << c.item.label.toStdString();
      EXPECT_EQ(line->paidLevel, c.line->paidLevel);
      EXPECT_EQ(line->paidAmount, c.line->paidAmount) << c.item.label.toStdString();
    }
  }
}

TEST(CertificationTaxLines, DateTextsAreShortDatesAfterBy) {
  EXPECT_EQ(CertificationDateText(QDate(2019, 4, 30)), "by 4/30/19");
  EXPECT_EQ(CertificationDateText(QDate(2020, 12, 1)), "by 12/1/20");
  EXPECT_EQ(CertificationDateText(QDate()), "");
}

class CertificationPages : public ::testing::Test {
 protected:
  CertificationPage page(const QString& billNo) {
    const auto office = ReadCertificationOffice(district.db());
    const auto bill = LookUpCertificationBill(district.db(), billNo);
    EXPECT_TRUE(bill.found());
    return MakeCertificationPage(*office, bill,
                                 {42, QDate(2019, 4, 15), Cents(1500), Cents(1500), "1234", "KEYSTONE ABSTRACT CO"});
  }
  static RecordingSurface draw(const CertificationPage& p) {
    RecordingSurface s;
    PrintCertificationPage(s, p);
    s.endDoc();
    return s;
  }
  static double rightEnd(const RecordingSurface&, const RecordingSurface::Text* t) {
    RecordingSurface probe;
    probe.setFont(t->font);
    return t->x + probe.textWidth(t->text);
  }
  TestDistrict district;
};

TEST_F(CertificationPages, ThePageTakesTheOfficeTheBillAndItsCurrentRows) {
  const CertificationPage moved = page("  146");
  EXPECT_EQ(moved.owner, "GARCIA LUIS A");  // the last address change
  EXPECT_EQ(moved.controlLine, "25-0-000346");
  EXPECT_EQ(moved.billNo, "146");
  EXPECT_EQ(moved.twpBoro, "MOUNT PLEASANT TWP");
  EXPECT_EQ(moved.installmentYear, "2019-2020");
  EXPECT_TRUE(moved.countyMunicipal);
  EXPECT_TRUE(moved.school);

  const CertificationPage adjusted = page("  145");
  EXPECT_EQ(adjusted.due[Item::Twp].face, Cents(5950));  // the last adjustment's amounts
  EXPECT_EQ(adjusted.owner, "HOFFMAN GEORGE T");
  EXPECT_EQ(adjusted.taxYear, "2019");
}

TEST_F(CertificationPages, TheTableLeavesOutItemsWithNothingDueAndKeepsItsHeight) {
  struct Case {
    const char* bill;
    int lines, skipped, closing;
    bool installments;
  };
  const Case cases[] = {
      {"    1", 6, 3, 6, false},  // county, library, county debt; no special taxes
      {"   12", 8, 1, 4, false},  // two special taxes
      {"  123", 7, 2, 5, true},   // installments: one empty line fewer than lines left out
  };
  for (const Case& c : cases) {
    const auto table = BuildCertificationTaxTable(page(c.bill));
    int lines = 0;
    for (const auto* part : {&table.countyMunicipal, &table.school})
      for (const auto& l : *part) lines += l ? 1 : 0;
    EXPECT_EQ(lines, c.lines) << c.bill;
    EXPECT_EQ(table.skippedLineCount, c.skipped) << c.bill;
    EXPECT_EQ(table.closingEmptyLines, c.closing) << c.bill;
    EXPECT_EQ(table.installments, c.installments) << c.bill;
  }

  // Installments with nothing left out: the count goes below zero and no line is added.
  CertificationPage p = page("  123");
  p.countyMunicipal = false;
  auto table = BuildCertificationTaxTable(p);
  EXPECT_EQ(table.skippedLineCount, -1);
  EXPECT_EQ(table.closingEmptyLines, 3);

  // Neither tax levied: no line at all.
  p.school = false;
  table = BuildCertificationTaxTable(p);
  EXPECT_TRUE(table.countyMunicipal.empty() && table.school.empty());
  EXPECT_EQ(table.closingEmptyLines, 3);

  // In the whole-bill layout the footer starts at one height whichever lines are left out.
  const auto plain = draw(page("    1"));
  const auto special = draw(page("   12"));
  EXPECT_EQ(plain.find("Requested by: KEYSTONE ABSTRACT CO")->y, special.find("Requested by: KEYSTONE ABSTRACT CO")->y);
}

TEST_F(CertificationPages, PaidAmountsAreTheFaceSumPlusTheDifferenceOfTheLevelPaid) {
  const CertificationPage p = page("   27");
  const auto table = BuildCertificationTaxTable(p);
  ASSERT_EQ(table.countyMunicipal.size(), 7u);
  for (size_t i = 0; i < 4; ++i) ASSERT_TRUE(table.countyMunicipal[i]) << i;
  ASSERT_TRUE(table.school[0]);
  // Every county item certified: the county tax, the library and the county debt tax.
  const Item items[] = {Item::County, Item::Library, Item::CountyDebt, Item::Twp, Item::School};
  const Line* lines[] = {&*table.countyMunicipal[0], &*table.countyMunicipal[1], &*table.countyMunicipal[2],
                         &*table.countyMunicipal[3], &*table.school[0]};
  for (int i = 0; i < 5; ++i) {
    const ItemAmount& paid = p.paid.items[items[i]];
    EXPECT_EQ(lines[i]->paidLevel, "Discount");
    EXPECT_EQ(lines[i]->paidAmount, FormatMask(paid.face + paid.discount, "$###,###,###.00"));
    EXPECT_EQ(lines[i]->paidAmount, lines[i]->discount);  // paid at discount: exactly the discount amount due
  }
  const auto row = [](const Line& l) {
    return QStringList{l.label, l.discount, l.face, l.penalty, l.paidLevel, l.paidAmount}.join('|');
  };
  EXPECT_EQ(row(*table.countyMunicipal[0]), "2019 County|$305.76|$312.00|$343.20|Discount|$305.76");
  EXPECT_EQ(row(*table.countyMunicipal[1]), "2019 Library|$17.64|$18.00|$19.80|Discount|$17.64");
  EXPECT_EQ(row(*table.countyMunicipal[2]), "2019 Co Debt|$26.46|$27.00|$29.70|Discount|$26.46");
  EXPECT_EQ(table.school[1]->label, "2019 SCH DEBT");
  // A bill without library or county debt tax leaves both lines out; the County line stays.
  CertificationPage bare = p;
  bare.due[Item::Library] = {};
  bare.due[Item::CountyDebt] = {};
  const auto without = BuildCertificationTaxTable(bare);
  EXPECT_TRUE(without.countyMunicipal[0]);
  EXPECT_FALSE(without.countyMunicipal[1]);
  EXPECT_FALSE(without.countyMunicipal[2]);
  EXPECT_EQ(without.closingEmptyLines, table.closingEmptyLines + 2);
}

TEST_F(CertificationPages, TheTableIsDrawnInItsColumns) {
  const auto s = draw(page("    1"));
  EXPECT_EQ(s.pages, 1);
  const auto* title = s.find("TAX CERTIFICATION");
  ASSERT_TRUE(title);
  EXPECT_TRUE(title->font.bold && title->font.underline);
  EXPECT_DOUBLE_EQ(title->font.size, 12);
  EXPECT_NEAR(rightEnd(s, s.find("Discount")), 4000, 0.01);
  EXPECT_NEAR(rightEnd(s, s.find("Face")), 6000, 0.01);
  EXPECT_NEAR(rightEnd(s, s.find("Penalty")), 8000, 0.01);
  const auto* tax = s.find("Tax");
  EXPECT_EQ(tax->x, 1000);
  EXPECT_EQ(s.find("by 4/30/19")->y, tax->y);
  EXPECT_NEAR(rightEnd(s, s.find("by 12/31/19")), 8000, 0.01);
  EXPECT_EQ(s.find("Paid @")->x, 8500);
  EXPECT_NEAR(rightEnd(s, s.find("Amt Paid")), 11520 - 1000, 0.01);
  const auto* township = s.find("2019 Township");
  ASSERT_TRUE(township);
  EXPECT_FALSE(township->font.bold);
  EXPECT_DOUBLE_EQ(township->font.size, 10);
  const auto* unpaid = s.find("Unpaid");
  EXPECT_NEAR(rightEnd(s, unpaid), 11520 - 1000, 0.01);
  EXPECT_FALSE(s.find("2019 Hydrant"));

  // A label longer than its column ends a blank before the first figure of its line.
  CertificationPage longName = page("    1");
  longName.specialTaxNames[0] = "County Debt Service Of The Marrowdale County Authority";
  longName.due[Item::CountyDebt] = longName.due[Item::County];
  const auto l = draw(longName);
  const auto* label = l.find("2019 County Debt", true);
  ASSERT_TRUE(label);
  EXPECT_TRUE(("2019 " + longName.specialTaxNames[0]).startsWith(label->text));
  EXPECT_LT(label->text.size(), 5 + longName.specialTaxNames[0].size());
  for (const auto& t : l.texts)
    if (t.y == label->y && t.x > label->x) {
      RecordingSurface probe;
      probe.setFont(label->font);
      EXPECT_LE(rightEnd(l, label) + probe.textWidth(" "), t.x) << t.text.toStdString();
    }
  EXPECT_EQ(OverlappingTexts(l, UnderscoreRule), QStringList());
}

TEST_F(CertificationPages, TheSchoolDatesCompleteTheTaxLineWithoutAMunicipalTax) {
  CertificationPage p = page("  123");
  p.countyMunicipal = false;
  p.payment1Penalty = true;
  const auto s = draw(p);
  const auto* tax = s.find("Tax");
  const auto* firstDue = s.find("by 8/31/19");
  EXPECT_EQ(firstDue->y, tax->y);
  EXPECT_NEAR(rightEnd(s, firstDue), 6000, 0.01);
  // With a penalty date for the first installment its last day follows on the next line.
  const auto* last = s.find("by 12/31/19");
  EXPECT_GT(last->y, tax->y);
  EXPECT_NEAR(rightEnd(s, last), 8000, 0.01);
  EXPECT_FALSE(s.find("Paid @"));
  EXPECT_TRUE(s.find("2019-2020 Sch Payment 1"));
  EXPECT_EQ(s.find("$266.12")->text, "$266.12");

  // Neither tax: bold and underline stay on into the footer.
  p.school = false;
  const auto none = draw(p);
  EXPECT_TRUE(none.find("Requested by: KEYSTONE ABSTRACT CO")->font.underline);
}

TEST_F(CertificationPages, HeaderAndFooterFrameThePage) {
  CertificationPage p = page("  146");
  auto s = draw(p);
  const QString text = s.allText();
  EXPECT_TRUE(
      text.startsWith("JANE Q. COLLECTOR, TAX COLLECTOR\nMount Pleasant Twp Tax Collector\n316 CHURCH STREET\n"
                      "MOUNT PLEASANT PA 15666\nPhone: (724) 555-0123\nOwner:\nGARCIA LUIS A\nMap #:\n"
                      "25-0501100031\nControl #:\n25-0-000346\nCT Bill #:\n146\nTAX CERTIFICATION"))
      << text.toStdString();
  EXPECT_EQ(s.find("GARCIA LUIS A")->x, 2500);
  EXPECT_TRUE(
      text.contains("Requested by: KEYSTONE ABSTRACT CO\nCertification #: 42\n"
                    "Please reference Bill # on payment.\nSearch Fee:  $15.00\n"
                    "Paid - Check #: 1234     Amount: $15.00\n"
                    "Please send a separate check for the search fee and mail to:\n"
                    "JANE Q. COLLECTOR, TAX COLLECTOR\nMount Pleasant Twp Tax Collector\n316 CHURCH STREET\n"
                    "MOUNT PLEASANT PA 15666\nTHANK YOU!\n"))
      << text.toStdString();
  const auto* fee = s.find("Search Fee:  $15.00");
  EXPECT_TRUE(fee->font.underline && fee->font.bold);
  const auto* paidText = s.find("Paid - Check #: 1234     Amount: $15.00");
  EXPECT_FALSE(paidText->font.underline);
  EXPECT_NEAR(paidText->x, rightEnd(s, fee) + 500, 0.01);
  EXPECT_EQ(paidText->y, fee->y);
  // No signature outside the signing districts; the rule, the date and the signer.
  EXPECT_FALSE(s.find("JANE Q. COLLECTOR, TAX COLLECTOR", false)->font.name == "Script MT Bold");
  const auto* date = s.find("04/15/2019");
  const auto* rule = s.find(QString(73, '_'));
  EXPECT_NEAR(rightEnd(s, date), rightEnd(s, rule) - 200, 0.01);
  EXPECT_NEAR(date->y, rule->y - 60, 0.01);
  EXPECT_TRUE(s.find("Certified by: JANE Q. COLLECTOR, TAX COLLECTOR"));
  EXPECT_TRUE(s.find("DATE"));

  // Unpaid fee, no phone, no bill number, a signing district and the named collector.
  p.checkNo.clear();
  p.amountPaid = Money();
  p.phone = "  ";
  p.billNo = " ";
  p.district = "07";
  p.line1 = "Dana Merriwether, Tax Collector";
  s = draw(p);
  EXPECT_FALSE(s.find("Paid - Check #:", true));
  EXPECT_FALSE(s.find("CT Bill #:"));
  EXPECT_FALSE(s.find("Phone:", true));
  int signatures = 0;
  for (const auto& t : s.texts)
    if (t.text == "Dana Merriwether, Tax Collector" && t.font.name == "Script MT Bold") {
      ++signatures;
      EXPECT_TRUE(t.font.size == 20 ? t.x == 1500 : t.x == 1000 && t.font.size == 14);
    }
  EXPECT_EQ(signatures, 2);
  // The identity block starts at the same height with an empty phone line.
  EXPECT_EQ(s.find("Owner:")->y, draw(page("  146")).find("Owner:")->y);
}

// The office bills the county and the township on the early calendar and the
// school on the late one; each heading shows the dates of the calendar its
// lines follow.
TEST_F(CertificationPages, EachHeadingShowsTheDatesOfItsBodysCalendar) {
  auto headings = [](const RecordingSurface& s) {
    QStringList out;
    for (const auto& t : s.texts)
      if (t.text.startsWith("by ")) out << Runs(s, t.y);
    out.removeDuplicates();
    return out;
  };
  CertificationPage p = page("   27");
  EXPECT_EQ(headings(draw(p)), QStringList({"Tax|by 4/30/19|by 6/30/19|by 12/31/19|Paid @|Amt Paid",
                                            "by 8/31/19|by 10/31/19|by 12/31/19"}));
  // A municipality on the other calendar than the county: its own dates head its lines.
  district.db().exec("UPDATE Millfile SET BillTwp = 'L', BillSchool = 'E' WHERE District = '25'");
  p = page("   27");
  const auto s = draw(p);
  EXPECT_EQ(headings(s), QStringList({"Tax|by 4/30/19|by 6/30/19|by 12/31/19|Paid @|Amt Paid",
                                      "by 8/31/19|by 10/31/19|by 12/31/19", "by 4/30/19|by 6/30/19|by 12/31/19"}));
  const double municipalHeading = s.find("by 8/31/19")->y;
  EXPECT_LT(s.find("2019 Co Debt")->y, municipalHeading);
  EXPECT_GT(s.find("2019 Township")->y, municipalHeading);
  EXPECT_EQ(TextsPastPrintableArea(s), QStringList());
  EXPECT_EQ(OverlappingTexts(s, UnderscoreRule), QStringList());
  // The installment headings follow the school's calendar too.
  p = page("  123");
  EXPECT_EQ(p.installmentDates, (std::array<QDate, 3>{QDate(2019, 8, 31), QDate(2019, 10, 31), QDate(2019, 12, 31)}));
  district.db().exec("UPDATE Millfile SET Payment1Date = '2019-06-30', LastDate = '2019-11-30' WHERE District = '25'");
  p = page("  123");
  EXPECT_EQ(p.installmentDates[0], QDate(2019, 6, 30));
  EXPECT_EQ(p.installmentLastDate, QDate(2019, 11, 30));
}

// A check number too long for the fee line and the empty line under it
// (here on a narrower sheet) goes on over a third line, every character in
// order, and the lines below it move down by it.
TEST_F(CertificationPages, ACheckNumberOverMoreLinesMovesTheLinesBelowDown) {
  CertificationPage p = page("   27");
  p.checkNo = "CK0004471882-MARROWBANK-ESCROW-BATCH20190415-LOCKBOX7-REMIT000123456789-LOAN7123";
  RecordingSurface s(8000, 15120);
  PrintCertificationPage(s, p);
  s.endDoc();
  const auto* fee = s.find("Search Fee:  $15.00");
  const auto* send = s.find("Please send a separate check for the search fee and mail to:");
  ASSERT_TRUE(fee && send);
  QStringList lines;
  double foot = 0;  // of the lowest of them
  for (const auto& t : s.texts)
    if (t.y >= fee->y && t.y < send->y && &t != fee) {
      lines << t.text;
      foot = std::max(foot, TextBox(t).bottom());
      EXPECT_LE(TextBox(t).right(), s.pageWidth()) << t.text.toStdString();
    }
  EXPECT_EQ(lines.size(), 3) << lines.join('|').toStdString();
  EXPECT_EQ(lines.join(""), "Paid - Check #: " + p.checkNo + "     Amount: $15.00");
  RecordingSurface probe;
  probe.setFont(fee->font);
  EXPECT_NEAR(send->y, fee->y + 3 * probe.textHeight(), 0.01);
  EXPECT_LE(foot, send->y + 0.01);
}

// The fee line says what was paid, as the certification records it.
TEST_F(CertificationPages, TheFeeLineShowsTheAmountPaid) {
  CertificationPage p = page("   27");
  p.amountPaid = Cents(1000);
  const QString text = draw(p).allText();
  EXPECT_TRUE(text.contains("Search Fee:  $15.00\nPaid - Check #: 1234     Amount: $10.00\n")) << text.toStdString();
}

}  // namespace
