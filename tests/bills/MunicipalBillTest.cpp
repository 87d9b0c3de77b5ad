#include <gtest/gtest.h>

#include <cmath>

#include "bills/BillLayout.h"
#include "bills/MunicipalBill.h"
#include "core/PublicFunctions.h"
#include "support/District.h"
#include "support/SheetCheck.h"
#include "TaxBillSupport.h"

namespace {

RecordingSurface Copy(const TaxBillData& d, double offset = 50) {
  RecordingSurface s;
  s.setFont({"ARIAL", 9});
  PrintMunicipalBillCopy(s, d, offset);
  return s;
}

}  // namespace

TEST(MunicipalBill, TwoCopiesAroundTheTearLineAfterAnOptionalAddressPage) {
  TestDistrict district;
  const TaxBillData d = MunicipalData(district.db(), "    1");
  for (bool addressPage : {false, true}) {
    RecordingSurface s;
    PrintMunicipalBill(s, d, addressPage);
    s.endDoc();
    const int billPage = addressPage ? 2 : 1;
    EXPECT_EQ(s.pages, billPage) << "no blank sheet at the end";
    EXPECT_EQ(s.pageText(1).contains("*** OFFICIAL REAL ESTATE TAX BILL  ***"), addressPage);
    const auto& upper = Find(s, "TAXPAYER OR MORTGAGE HOLDER COPY");
    const auto& lower = Find(s, "TAX COLLECTOR COPY");
    const auto& tear = Find(s, kTearLineText);
    EXPECT_EQ(upper.page, billPage);
    EXPECT_EQ(lower.page, billPage);
    EXPECT_LT(upper.y, tear.y);
    EXPECT_LT(tear.y, lower.y);
    EXPECT_DOUBLE_EQ(tear.y, 7620);
    EXPECT_TRUE(tear.font.bold);
    EXPECT_EQ(tear.font.size, 10);
    EXPECT_EQ(s.pageText(billPage).count("Real Estate Tax Notice For Tax Year 2019 - MOUNT PLEASANT TWP"), 2);
  }
}

TEST(MunicipalBill, AddressPageCarriesTheCodeLineReturnAddressAndStampBox) {
  TestDistrict district;
  TaxBillData d = MunicipalData(district.db(), "  146");  // address changed: GARCIA
  RecordingSurface s;
  PrintMunicipalAddressPage(s, d);
  const auto& code = Find(s, "25-0 25-05-011-00031 SC RE   146");
  EXPECT_DOUBLE_EQ(code.x, 1250);
  EXPECT_DOUBLE_EQ(code.y, 1000);
  EXPECT_FALSE(code.font.bold);
  EXPECT_TRUE(
      s.allText().contains("JANE Q. COLLECTOR, TAX COLLECTOR\nMount Pleasant Twp Tax Coll.\n316 CHURCH STREET\n"
                           "MOUNT PLEASANT PA 15666\nTUE AND THU 9-4\nReturn Service Requested"));
  EXPECT_TRUE(s.allText().contains("GARCIA LUIS A\n65 DIAMOND ST\nMOUNT PLEASANT PA  15666 1805"));
  EXPECT_DOUBLE_EQ(Find(s, "GARCIA LUIS A").y, 4500);
  EXPECT_EQ(Find(s, "GARCIA LUIS A").font.size, 12);
  const auto& title = Find(s, "*** OFFICIAL REAL ESTATE TAX BILL  ***");
  EXPECT_DOUBLE_EQ(title.x, 2500);
  EXPECT_DOUBLE_EQ(title.y, 3500);
  EXPECT_TRUE(title.font.bold);
  // The rule above "Return Service Requested" and the stamp box's four strokes.
  ASSERT_EQ(s.lines.size(), 5u);
  EXPECT_EQ(s.lines[0].width, 3);
  EXPECT_DOUBLE_EQ(s.lines[0].x2 - s.lines[0].x1, 2250);
  EXPECT_DOUBLE_EQ(Find(s, "Return Service Requested").y, s.lines[0].y1 + 10);
  EXPECT_EQ(s.lines[1].width, 5);
  EXPECT_DOUBLE_EQ(s.lines[4].x2, 9250);
  EXPECT_DOUBLE_EQ(s.lines[4].y2, 1000);
  EXPECT_DOUBLE_EQ(Find(s, "     Place").x, 9260);
  EXPECT_EQ(s.drawWidth(), 5);

  // Another office: no Line1A; a bill without address lines: city under the name.
  d.millage = With(d.millage, "District", "24");
  d.address = With(With(d.address, "Addr1", "  "), "Addr2", QVariant());
  RecordingSurface t;
  PrintMunicipalAddressPage(t, d);
  EXPECT_FALSE(t.allText().contains("TUE AND THU 9-4"));
  EXPECT_TRUE(t.allText().contains("GARCIA LUIS A\nMOUNT PLEASANT PA  15666 1805"));
}

TEST(MunicipalBill, SpecialTaxRowsFollowTheNamedSlots) {
  TestDistrict district;
  TaxBillData d = MunicipalData(district.db(), "   12");
  const double rowOne = Find(Copy(d), "25 - MOUNT PLEASANT TWP").y;
  const double line = [] {
    RecordingSurface m;
    m.setFont({"ARIAL", 9});
    return m.textHeight();
  }();
  {
    const RecordingSurface s = Copy(d);
    EXPECT_EQ(Runs(s, rowOne), "25 - MOUNT PLEASANT TWP|1.75|52.50");
    EXPECT_EQ(Runs(s, rowOne + line), "HYDRANT   |.25|7.50");
    EXPECT_EQ(Runs(s, rowOne + 2 * line), "ST LIGHT  |.5|15.00");
  }
  d.specialTaxName = {"          ", "ST LIGHT  ", "THIRD     "};
  {
    const RecordingSurface s = Copy(d);
    EXPECT_EQ(Runs(s, rowOne + line), "ST LIGHT  |.5|15.00");
    EXPECT_FALSE(s.allText().contains("THIRD"));
  }
  d.specialTaxName = {"          ", "          ", "          "};
  EXPECT_EQ(Runs(Copy(d), rowOne + line), "");
}

TEST(MunicipalBill, ScheduleAmountsAreTheSumsOfTheFourMunicipalItems) {
  TestDistrict district;
  TaxBillData d = MunicipalData(district.db(), "   12");
  d.amounts = With(With(With(d.amounts, "S3Face", 125), "DS3Face", 123), "PS3Face", 131);
  d.specialTaxName = {"HYDRANT   ", "ST LIGHT  ", "THIRD     "};
  const RecordingSurface s = Copy(d);
  Money discount =
      d.amounts.money("DTwp") + d.amounts.money("DS1Face") + d.amounts.money("DS2Face") + d.amounts.money("DS3Face");
  Money face =
      d.amounts.money("Twp") + d.amounts.money("S1Face") + d.amounts.money("S2Face") + d.amounts.money("S3Face");
  Money penalty =
      d.amounts.money("PTwp") + d.amounts.money("PS1Face") + d.amounts.money("PS2Face") + d.amounts.money("PS3Face");
  EXPECT_EQ(discount, Money::fromCents(5145 + 735 + 1470 + 123));
  const double discountY = Find(s, "DISCOUNT").y;
  const double line = Find(s, "FACE").y - discountY;
  EXPECT_EQ(Runs(s, Find(s, "DURING THIS PERIOD").y), "DURING THIS PERIOD|PAY THIS AMOUNT");
  EXPECT_EQ(Runs(s, discountY), "DISCOUNT|MAR 01-APR 30|" + FormatMask(discount, "#########.00"));
  EXPECT_EQ(Runs(s, discountY + line), "FACE|MAY 01-JUN 30|" + FormatMask(face, "#########.00"));
  EXPECT_EQ(Runs(s, discountY + 2 * line), "PENALTY|AFTER JUN 30|" + FormatMask(penalty, "#########.00"));
  EXPECT_EQ(Runs(s, discountY), "DISCOUNT|MAR 01-APR 30|74.73");
  EXPECT_DOUBLE_EQ(Find(s, "PAY THIS AMOUNT").y, 50 + 2530);
}

TEST(MunicipalBill, DatesAroundTheMonthAndYearEnds) {
  TestDistrict district;
  TaxBillData d = MunicipalData(district.db(), "    1");
  d.millage = With(With(d.millage, "PenDate", "2019-11-01"), "LastDate", "2019-12-31");
  const RecordingSurface s = Copy(d);
  EXPECT_NE(s.find("AFTER OCT 31"), nullptr);
  EXPECT_NE(s.find("Pay Tax Collector before 12/31/2019"), nullptr);
  EXPECT_NE(s.find("On or after 01/01/2020, taxes are payable to Tax Claim Bureau,"), nullptr);
  // The county's address would run under the accommodation box: it goes on on the next line.
  EXPECT_EQ(Runs(s, Find(s, "COURTHOUSE SQUARE, 2 N MAIN ST SUITE 101, MARROWDALE,").y + Line9()), "PA.  15601");
  EXPECT_NE(s.find("DELINQUENT TAXES RETURNED: January 15, 2020"), nullptr);
  EXPECT_NE(s.find("Mail Date: 3/1/2019"), nullptr);

  // Null dates print empty and keep the lines in place.
  d.millage = With(With(d.millage, "PenDate", QVariant()), "MailDate", QVariant());
  const RecordingSurface n = Copy(d);
  EXPECT_NE(n.find("AFTER "), nullptr);
  EXPECT_NE(n.find("Mail Date: "), nullptr);
  EXPECT_DOUBLE_EQ(Find(n, "TAXPAYER OR MORTGAGE HOLDER COPY").y, Find(s, "TAXPAYER OR MORTGAGE HOLDER COPY").y);

  // Any agency but "T" (an empty one too) names the collection agency.
  d.municipality = With(d.municipality, "CollectionAgency", "");
  const RecordingSurface a = Copy(d);
  // The sentence naming it would meet the accommodation box's border: it goes on on the next line.
  EXPECT_EQ(Runs(a, Find(a, "On or after 01/01/2020,").y + Line9()), "taxes are payable to NORTHERN REVENUE SERVICES,");
  EXPECT_NE(a.find("500 FREEPORT RD, PITTSBURGH, PA.  15238-1234  (412) 555-0100"), nullptr);

  // Empty parts of the agency's name and address print nothing and take their
  // punctuation along: no ", ,", no "-" without an extension.
  for (const char* column : {"CollectionName", "CollectionAddr1", "CollectionZipCode2", "CollectionPhone"})
    d.county = With(d.county, column, "");
  const RecordingSurface e = Copy(d);
  EXPECT_NE(e.find("On or after 01/01/2020, taxes are payable to"), nullptr);
  EXPECT_NE(e.find("PITTSBURGH, PA.  15238"), nullptr);
  d.county = With(With(d.county, "CollectionCity", ""), "CollectionState", "");
  EXPECT_NE(Copy(d).find("15238"), nullptr);
}

TEST(MunicipalBill, Act1LinesAndTheInstallmentBoxKeepTheBlockHeights) {
  TestDistrict district;
  const TaxBillData act1 = MunicipalData(district.db(), "    3");  // HFFlag A, ExcFace 165.00
  const TaxBillData plain = MunicipalData(district.db(), "    1");
  const RecordingSurface a = Copy(act1);
  const RecordingSurface p = Copy(plain);
  EXPECT_NE(a.find("If you choose the installment option, please use the coupons below."), nullptr);
  EXPECT_NE(a.find("Discount does not apply to installment payments."), nullptr);
  EXPECT_EQ(p.find("Discount does not apply to installment payments."), nullptr);
  EXPECT_EQ(a.rects.size(), p.rects.size() + 1);
  const double assessed = Find(a, "ASSESSED VALUE -").y;
  const double line = Find(a, "ACT 1 EXCLUSION -").y - assessed;
  EXPECT_EQ(Runs(a, assessed), "ASSESSED VALUE -|65000");
  EXPECT_EQ(Runs(a, assessed + line), "ACT 1 EXCLUSION -|-10000");
  EXPECT_EQ(Runs(a, assessed + 3 * line - 150), "ACT 1 ADJ. TOTAL -|55000");
  EXPECT_EQ(p.find("ACT 1 EXCLUSION -"), nullptr);
  // Both start the payee block at the same height; so does an address
  // without its address lines.
  EXPECT_DOUBLE_EQ(Find(a, "Taxes Are Due And Payable To:").y, Find(p, "Taxes Are Due And Payable To:").y);
  TaxBillData bare = plain;
  bare.address = With(With(bare.address, "Addr1", ""), "Addr2", QVariant());
  const RecordingSurface b = Copy(bare);
  EXPECT_DOUBLE_EQ(Find(b, "DESC").y, Find(p, "DESC").y);
  EXPECT_DOUBLE_EQ(Find(b, "MOUNT PLEASANT PA  15666 1021").y, Find(p, "112 BRIDGEPORT ST").y);
  // The bill number centred under "BILL #", the PIN line in bold.
  const auto& heading = Find(p, "BILL #");
  const auto& number = Find(p, "1");
  EXPECT_EQ(number.font.size, 14);
  EXPECT_GT(number.x, heading.x);
  EXPECT_TRUE(Find(p, "PIN #: 25-01-001-00010").font.bold);
  EXPECT_EQ(Find(p, "PIN #: 25-01-001-00010").font.name, "ARIAL BOLD");
  // The title in white on the band.
  const auto& title = Find(p, "Real Estate Tax Notice For Tax Year 2019 - MOUNT PLEASANT TWP");
  EXPECT_EQ(title.color, QColor(Qt::white));
  EXPECT_TRUE(p.rects[0].fill.has_value());
  EXPECT_DOUBLE_EQ(p.rects[0].y1, 650);
}

TEST(MunicipalBill, OfficeLinesOfParticularDistrictWards) {
  TestDistrict district;
  TaxBillData d = MunicipalData(district.db(), "    1");
  d.millage = With(With(d.millage, "PLine1", "P ONE"), "PLine2", "P TWO");
  for (const char* line : {"Line2A", "Line3A", "Line4A", "Line5A"}) d.millage = With(d.millage, line, line);
  auto office = [&d](const char* district, const char* ward) {
    TaxBillData o = d;
    o.millage = With(With(o.millage, "District", district), "Ward", ward);
    return Copy(o);
  };
  const RecordingSurface s250 = office("25", "0");
  const RecordingSurface s130 = office("13", "0");
  const RecordingSurface s290 = office("29", "0");
  // 250: Line1A closes the payee block.
  EXPECT_TRUE(s250.allText().contains("316 CHURCH STREET\nMOUNT PLEASANT PA 15666\nTUE AND THU 9-4"));
  EXPECT_FALSE(s130.allText().contains("TUE AND THU 9-4"));
  // 130: the PLine lines bold.
  EXPECT_TRUE(Find(s130, "P ONE").font.bold);
  EXPECT_FALSE(Find(s250, "P TWO").font.bold);
  // 290: Line1A-Line5A beside the office hours, from the "Office Hours:" line.
  const auto& hours = Find(s290, "Office Hours:");
  const auto& alt = Find(s290, "TUE AND THU 9-4");
  EXPECT_DOUBLE_EQ(alt.y, hours.y);
  EXPECT_DOUBLE_EQ(alt.x, hours.x + 2600);
  EXPECT_DOUBLE_EQ(Find(s290, "Line5A").x, hours.x + 2600);
  EXPECT_EQ(s250.find("Line5A"), nullptr);
  // The delinquency sentence starts on the PLine2 line.
  EXPECT_NEAR(Find(s250, "Pay Tax Collector before 12/31/2019").y, Find(s250, "P TWO").y, 0.5);
}

TEST(MunicipalBill, OfficeHoursColumnFollowsTheWidestPayeeLine) {
  TestDistrict district;
  TaxBillData d = MunicipalData(district.db(), "    1");
  d.millage = With(With(d.millage, "PLine1", "P ONE"), "PLine2", "P TWO");
  RecordingSurface m;
  m.setFont({"ARIAL", 9});
  auto text = [&m](double width) {  // a text at least this wide
    QString t;
    while (m.textWidth(t) < width) t += 'M';
    return t;
  };
  const QString wide = text(4500);
  const QString wider = text(5500);
  const QString longHours = text(6000);
  const QString pastTheEdge = text(4951);  // at 6100 it would end past 11050
  struct Case {
    QString line1, line4;
    double expected;
  } cases[] = {
      {"SHORT", "SHORT", 6000},
      {"SHORT", longHours, 5000},
      {"SHORT", pastTheEdge, 5000},
      {wide, "SHORT", 6000},
      {wider, "SHORT", BillLayout::WholeTwips(m.textWidth(wider)) + 1000},
      // The office hours keep their room: the payee lines give way, down to 5000.
      {wider, pastTheEdge, 11050 - 100 - std::ceil(m.textWidth(pastTheEdge))},
      {wide, longHours, 5000},
  };
  for (const Case& c : cases) {
    TaxBillData o = d;
    o.millage = With(With(With(o.millage, "Line1", c.line1), "Line4", c.line4), "Line5", "SHORT");
    EXPECT_DOUBLE_EQ(BillLayout::OfficeHoursColumn(m, o), c.expected) << c.line1.size() << " " << c.line4.size();
    if (c.line4 == "SHORT") {
      EXPECT_DOUBLE_EQ(Find(Copy(o), "Office Hours:").x, c.expected);
    }
  }
  // Line1A counts for office 250 only.
  d.millage = With(With(With(d.millage, "Line1A", wider), "Line4", "SHORT"), "Line5", "SHORT");
  EXPECT_DOUBLE_EQ(BillLayout::OfficeHoursColumn(m, d), BillLayout::WholeTwips(m.textWidth(wider)) + 1000);
  d.millage = With(d.millage, "Ward", "1");
  EXPECT_DOUBLE_EQ(BillLayout::OfficeHoursColumn(m, d), 6000);
}

// An office with three special taxes: the third is itemised like the others
// when the bill carries it, so the table adds up to the face below it, and the
// bill data moves down under the longer table.
TEST(MunicipalBill, AThirdSpecialTaxIsItemised) {
  TestDistrict district;
  Db& db = district.db();
  db.exec("INSERT INTO Spectax (District, Ward, TaxKey, Desc1, Mill) VALUES ('25', '0', '3', 'FIRE', 0.4)");
  db.exec("UPDATE TCMaster SET S3Face = 1200, DS3Face = 1176, PS3Face = 1260 WHERE BillNo = '   12'");
  const TaxBillData d = MunicipalData(db, "   12");
  RecordingSurface s;
  PrintMunicipalBill(s, d, false);
  s.endDoc();
  const double line = Line9();
  const double rowOne = Find(s, "25 - MOUNT PLEASANT TWP").y;
  EXPECT_EQ(Runs(s, rowOne), "25 - MOUNT PLEASANT TWP|1.75|52.50");
  EXPECT_EQ(Runs(s, rowOne + line), "HYDRANT   |.25|7.50");
  EXPECT_EQ(Runs(s, rowOne + 2 * line), "ST LIGHT  |.5|15.00");
  EXPECT_EQ(Runs(s, rowOne + 3 * line), "FIRE      |.4|12.00");
  EXPECT_EQ(Runs(s, Find(s, "FACE").y), "FACE|MAY 01-JUN 30|87.00");  // 52.50 + 7.50 + 15.00 + 12.00
  EXPECT_DOUBLE_EQ(Find(s, "BILL #: 12").y, BillLayout::WholeTwips(rowOne + 4 * line));
  EXPECT_EQ(Faults(OverlappingTexts(s, UnderscoreRule)), "");
  EXPECT_EQ(Faults(TextsPastPrintableArea(s)), "");
  // Without a third tax on the bill its row is left out.
  db.exec("UPDATE TCMaster SET S3Face = 0, DS3Face = 0, PS3Face = 0 WHERE BillNo = '   12'");
  RecordingSurface t;
  PrintMunicipalBillCopy(t, MunicipalData(db, "   12"), 50);
  EXPECT_EQ(t.find("FIRE      "), nullptr);
}

// An owner's name that reaches the bill number is set smaller to end a blank
// before "BILL #", every word of it, on both copies; on the address page,
// where nothing stands beside it, it prints whole at the page's size.
TEST(MunicipalBill, ALongNameEndsBeforeTheBillNumber) {
  TestDistrict district;
  TaxBillData d = MunicipalData(district.db(), "    2");
  const QString name = "WASHINGTON GEORGE ALBERTSSON & MARTHA D";
  d.address = With(d.address, "Name", name);
  RecordingSurface s;
  PrintMunicipalBill(s, d, true);
  s.endDoc();
  EXPECT_EQ(s.pageText(1).count(name), 1);
  int copies = 0;
  for (const auto& t : s.texts) {
    if (t.page != 2 || !t.text.startsWith("WASHINGTON")) continue;
    ++copies;
    EXPECT_EQ(t.text, name);
    EXPECT_LT(t.font.size, 9);
    EXPECT_GE(t.font.size, 7);
    EXPECT_LT(TextBox(t).right(), Find(s, "BILL #").x);
  }
  EXPECT_EQ(copies, 2);
}

// The delinquency lines in a room of a given height and width: whole at the
// paper's size where they fit, else in the lines and the size they need;
// only where even the smallest size leaves them too long, the street gives
// way before the city, never as a bare house number, and the state, ZIP code
// and telephone stay whole; "..." shows every place a text gave way.
TEST(MunicipalBill, DelinquencyLinesTakeTheRoomTheyNeedBeforeTheStreetGivesWay) {
  TestDistrict district;
  TaxBillData d = MunicipalData(district.db(), "    1");
  d.municipality = With(d.municipality, "CollectionAgency", "A");
  d.county = With(With(With(With(With(d.county, "CollectionName", "FAIRLAWN COLLECTIONS GROUP"), "CollectionAddr1",
                                 "546 LINDEN ROAD, ASHER BUSINESS PARK, SUITE 200"),
                            "CollectionCity", "NORTH MARROWDALE TOWNSHIP"),
                       "CollectionZipCode2", "4417"),
                  "CollectionPhone", "(724) 555-0130 OR TOLL FREE (888) 555-0165");
  const QString address =
      "546 LINDEN ROAD, ASHER BUSINESS PARK, SUITE 200, NORTH MARROWDALE TOWNSHIP, PA.  15238-4417  (724) 555-0130 OR "
      "TOLL FREE (888) 555-0165";
  const QString zipAndPhone = ", PA.  15238-4417  (724) 555-0130 OR TOLL FREE (888) 555-0165";
  const double top = 1000;
  struct Printed {
    QStringList lines;
    double size = 0, end = 0;
  };
  auto print = [&](double lines, double width) {
    RecordingSurface s;
    s.setFont({"ARIAL", 9});
    BillLayout::DelinquencyRoom room;
    room.top = room.highestTop = top;
    room.bottom = top + lines * Line9();
    room.rightEdgeAt = [width](double, double) { return 500 + width; };
    s.setCurrentY(top);
    BillLayout::PrintDelinquencyLines(s, d, QDate(2019, 12, 31), room);
    Printed p;
    for (const auto& t : s.texts) {
      p.lines << t.text;
      p.size = t.font.size;
      EXPECT_LE(TextWidthIn(s, t.font, t.text), width) << t.text.toStdString();
    }
    p.end = s.currentY();
    EXPECT_LE(p.end, room.bottom + 1e-6);
    EXPECT_EQ(s.font(), (SurfaceFont{"ARIAL", 9}));
    return p;
  };
  // Room enough at 9 points: as it always printed.
  Printed p = print(8, 14000);
  EXPECT_EQ(p.size, 9);
  EXPECT_EQ(p.lines.join('|').toStdString(),
            ("Pay Tax Collector before 12/31/2019|On or after 01/01/2020, taxes are payable to FAIRLAWN COLLECTIONS "
             "GROUP,|" +
             address)
                .toStdString());
  // Four lines of 6400 twips: a smaller size, every part whole.
  p = print(4, 6400);
  EXPECT_LT(p.size, 9);
  EXPECT_GE(p.size, 7);
  EXPECT_EQ(p.lines.mid(2).join(' ').simplified().toStdString(), address.simplified().toStdString());
  // Three narrow lines: the agency's name gives up its last word and the
  // street and the city theirs before the whole state, ZIP code and
  // telephone, no house number left bare, each cut shown.
  p = print(3, 5000);
  EXPECT_EQ(p.size, 7);
  ASSERT_EQ(p.lines.size(), 3);
  EXPECT_EQ(p.lines[1].toStdString(), "On or after 01/01/2020, taxes are payable to FAIRLAWN COLLECTIONS...");
  EXPECT_EQ(p.lines[2], "..." + zipAndPhone);
  // Four: the street's first part, its cut shown, before the whole city.
  p = print(4, 5000);
  EXPECT_EQ(p.size, 7);
  EXPECT_TRUE(p.lines.join(' ').simplified().endsWith(
      QString("546 LINDEN ROAD..., NORTH MARROWDALE TOWNSHIP" + zipAndPhone).simplified()))
      << p.lines.join('|').toStdString();
}
