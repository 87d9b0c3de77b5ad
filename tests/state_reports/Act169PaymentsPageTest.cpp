/*
 * Tests the Act 169 "Payment of Taxes" page, which is drawn onto a recording surface. The tests
 * cover how each body's remittances become entries and drawn rows, how the page fills eight row
 * slots or points to an addendum, where the fixed texts and rules sit, and how the addendum
 * spreads a long list over several sheets. The helpers build figures that hold one body's list,
 * then count the recorded texts and lines.
 */
#include <gtest/gtest.h>

#include "platform/Surface.h"
#include "state_reports/Act169PaymentsPage.h"
#include "support/PrintedJobs.h"
#include "support/SheetCheck.h"

namespace {

Money Cents(qint64 c) { return Money::fromCents(c); }

// Line 12 of page one: A 100.00, B 20.00, C 3.00.
const Act169ColumnTotals kTotals{Cents(10000), Cents(2000), Cents(300)};

// The day is number % 28 + 1, so every number gives a valid April date. For example, 3 gives April
// 4, 12 gives April 13 and 104 gives April 21.
Act169Remittance Remit(int number, qint64 cents, qint64 voidCents = 0) {
  return {number, QDate(2019, 4, number % 28 + 1), Cents(cents), Cents(voidCents)};
}

// Only the chosen body's list is filled, and the other two stay default. SchoolVoidCount is set
// whatever the body, so it only matters for School.
Act169Figures WithRemittances(Body body, std::vector<Act169Remittance> list, int schoolVoids = 0) {
  Act169Figures f;
  (body == Body::County      ? f.CountyRemittances
   : body == Body::Municipal ? f.MunicipalRemittances
                             : f.SchoolRemittances) = std::move(list);
  f.SchoolVoidCount = schoolVoids;
  return f;
}

// Every page test draws on a landscape surface, so the x and y values the tests check are
// landscape coordinates.
RecordingSurface Landscape() {
  RecordingSurface s;
  s.setOrientation(PageOrientation::Landscape);
  return s;
}

// The second-column texts of the table (the transaction numbers).
QStringList Transactions(const RecordingSurface& s) {
  QStringList out;
  // The prefix catches both "RE - 03" and "RE VOID - 04" rows. None of the fixed texts checked
  // below begin with "RE ".
  for (const auto& t : s.texts)
    if (t.text.startsWith("RE ")) out << t.text;
  return out;
}

// Row rules: horizontal lines from 420 to 10875.
int RowRules(const RecordingSurface& s, int page) {
  // Counts only horizontal lines on the given page that span exactly the table's first three
  // columns, from 420 to 10875.
  int n = 0;
  for (const auto& l : s.lines)
    if (l.page == page && l.y1 == l.y2 && l.x1 == 420 && l.x2 == 10875) ++n;
  return n;
}

TEST(Act169PaymentRows, EntriesAndRowsOfEachBody) {
  // Zero amounts count as entries but draw no row; school voids follow their
  // remittance, also when the remittance itself is zero.
  const std::vector<Act169Remittance> list = {Remit(3, 500), Remit(4, 0, -250), Remit(12, -75), Remit(13, 0)};
  // The county keeps all four remittances as entries. Only numbers 3 and 12 have non-zero amounts,
  // so only they become rows, and number 4's void amount is ignored.
  const Act169Figures county = WithRemittances(Body::County, list);
  EXPECT_EQ(Act169PaymentEntries(Body::County, county), 4);
  const std::vector<Act169PaymentRow> countyRows = {{QDate(2019, 4, 4), "RE - 03", Cents(500)},
                                                    {QDate(2019, 4, 13), "RE - 12", Cents(-75)}};
  EXPECT_EQ(Act169PaymentRows(Body::County, county), countyRows);

  const Act169Figures school = WithRemittances(Body::School, list, 1);
  // Four remittances plus one school void make five entries. The void row of number 4 is dated
  // April 5 and carries -250 even though its remittance draws no row.
  EXPECT_EQ(Act169PaymentEntries(Body::School, school), 5);
  const std::vector<Act169PaymentRow> schoolRows = {{QDate(2019, 4, 4), "RE - 03", Cents(500)},
                                                    {QDate(2019, 4, 5), "RE VOID - 04", Cents(-250)},
                                                    {QDate(2019, 4, 13), "RE - 12", Cents(-75)}};
  EXPECT_EQ(Act169PaymentRows(Body::School, school), schoolRows);
  // The municipality's voids are in its amounts: no void rows.
  EXPECT_EQ(Act169PaymentRows(Body::Municipal, WithRemittances(Body::Municipal, list)), countyRows);
  // A three-digit number prints whole.
  EXPECT_EQ(Act169PaymentRows(Body::County, WithRemittances(Body::County, {Remit(104, 1)}))[0].transaction, "RE - 104");

  // Line 13 of page one, never the rows.
  EXPECT_EQ(Act169PaymentsTotal(Body::County, kTotals), Cents(10300));
  // With the column totals 100.00, 20.00 and 3.00, County and School both come to 10300 cents,
  // which is A plus C. Municipal comes to 12300, which is all three columns.
  EXPECT_EQ(Act169PaymentsTotal(Body::School, kTotals), Cents(10300));
  EXPECT_EQ(Act169PaymentsTotal(Body::Municipal, kTotals), Cents(12300));
}

TEST(Act169PaymentsPage, EightSlotsOfRowsThenEmptyRows) {
  struct Case {
    const char* name;
    Body body;
    std::vector<Act169Remittance> list;
    int schoolVoids;
    int dataRows;
    bool addendum;
  };
  // The row counts are chosen around the eight slots. Eight entries fit. Nine entries, or school
  // seven plus a void, or school eight plus a void, test where an addendum begins. Zeroed amounts
  // lower the drawn rows but not the entries.
  std::vector<Act169Remittance> eight, nine, eightWithZeros;
  for (int i = 1; i <= 8; ++i) eight.push_back(Remit(i, 100 * i));
  nine = eight;
  nine.push_back(Remit(9, 900));
  eightWithZeros = eight;
  eightWithZeros[2].Amount = Cents(0);
  eightWithZeros[5].Amount = Cents(0);
  std::vector<Act169Remittance> schoolEight = eight;
  schoolEight[0].VoidAmount = Cents(-10);
  std::vector<Act169Remittance> schoolSeven(eight.begin(), eight.begin() + 7);
  schoolSeven[1].VoidAmount = Cents(-10);
  const Case cases[] = {
      {"none", Body::County, {}, 0, 0, false},
      {"eight", Body::County, eight, 0, 8, false},
      {"eight with two zeros", Body::Municipal, eightWithZeros, 0, 6, false},
      {"nine", Body::County, nine, 0, 0, true},
      {"school seven and a void", Body::School, schoolSeven, 1, 8, false},
      {"school eight and a void", Body::School, schoolEight, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Act169Figures f = WithRemittances(c.body, c.list, c.schoolVoids);
    RecordingSurface s = Landscape();
    DrawPaymentsPage(s, c.body, f, kTotals, false);
    // When an addendum is needed, the page draws no data rows at all (dataRows 0), rather than the
    // first eight.
    EXPECT_EQ(Transactions(s).size(), c.dataRows);
    // Eight row slots, each with its rule, and four for line 17 and its total.
    EXPECT_EQ(RowRules(s, 1), 8 + 2 + 4 + 1);
    const QStringList texts = PrintedTexts(s);
    const QString total = c.body == Body::Municipal ? "$123.00" : "$103.00";
    EXPECT_EQ(texts.count(total), 2);  // the "Total" row and line 16
    // Every body with more than eight entries needs an addendum, but only the school page prints
    // the pointer text.
    EXPECT_EQ(texts.contains("SEE ATTACHED ADDENDUM"), c.addendum && c.body == Body::School);
    EXPECT_EQ(Act169NeedsAddendum(c.body, f), c.addendum);
    // The page ends with a new page: nothing is left on a second sheet.
    EXPECT_EQ(s.pages, 1);
    // After drawing, the surface has started page 2 with nothing on it, while only page 1 holds
    // recorded output.
    EXPECT_EQ(s.page(), 2);
    // On paper (preview false) every line is drawn 10 wide. The preview addendum test expects 1
    // instead.
    for (const auto& l : s.lines) EXPECT_EQ(l.width, 10);
  }
}

TEST(Act169PaymentsPage, FixedTextsInPlace) {
  RecordingSurface s = Landscape();
  // The number 4 remittance has a zero amount and a -250 void, so the only trace of it is the
  // school void row "RE VOID - 04" at -$2.50.
  const Act169Figures f = WithRemittances(Body::School, {Remit(3, 123456), Remit(4, 0, -250)}, 1);
  DrawPaymentsPage(s, Body::School, f, kTotals, false);
  auto at = [&](const QString& text) -> const RecordingSurface::Text* {
    for (const auto& t : s.texts)
      if (t.text == text) return &t;
    return nullptr;
  };
  for (const char* text : {"C. Payment of Taxes",
                           "14.",
                           "Amount Remitted During the Month (*)",
                           "Date",
                           "Transaction #",
                           "Amount",
                           "TOTAL ALL TAXES",
                           "Total",
                           "15.",
                           "Amount Paid with this Report Applicable to this Reporting Month",
                           "_______________",
                           "16.",
                           "Total Remitted This Month",
                           "17.",
                           "List Other Credit Adjustments (*)",
                           "Parcel #",
                           "Name",
                           "$",
                           "18.",
                           "Interest Earnings (If Applicable)          $ __________________",
                           "TAXING DISTRICT USE (OPTIONAL)",
                           "Carryover from Previous Month",
                           "Amount Collected This Month",
                           "Less Amount Paid This Month",
                           "Ending Balance",
                           "Tax Collector",
                           "I verify this is a complete and accurate reporting of the balance",
                           "collectable, taxes collected and remitted for the month.",
                           "Received by (taxing district): ____________________________________",
                           "Title: _________________________________  Date: ________________",
                           "I acknowledge the receipt of this report.",
                           "04/04/2019",
                           "RE - 03",
                           "$1,234.56",
                           "04/05/2019",
                           "RE VOID - 04",
                           "-$2.50"})
    EXPECT_NE(at(text), nullptr) << text;
  EXPECT_EQ(at("15.")->x, 550);
  EXPECT_EQ(at("18.")->x, 500);
  EXPECT_EQ(at("Interest Earnings (If Applicable)          $ __________________")->x, 900);
  EXPECT_EQ(at("Carryover from Previous Month")->x, 475);
  EXPECT_TRUE(at("TAXING DISTRICT USE (OPTIONAL)")->font.underline);
  EXPECT_FALSE(at("Carryover from Previous Month")->font.underline);
  // Amounts end 250 before their column's edge.
  const auto* amount = at("$1,234.56");
  // The amount is right-aligned: its right edge lands at 10875 - 250 = 10625, within one unit.
  EXPECT_NEAR(amount->x + s.textWidth("$1,234.56"), 10875 - 250, 1);
  // Frame, column rules and the cyan box.
  bool frame = false, cyan = false;
  for (const auto& r : s.rects) {
    frame |= r.x1 == 420 && r.x2 == 14500 && r.y2 == 8293 && !r.fill;
    // The cyan-filled box is found by its fill colour and its right edge at 7250, the second
    // column rule.
    cyan |= r.fill == QColor(0, 255, 255) && r.x2 == 7250;
  }
  EXPECT_TRUE(frame);
  EXPECT_TRUE(cyan);
  // The three column rules run down to 8293, the same bottom as the frame rectangle.
  for (double x : {3635.0, 7250.0, 10875.0}) {
    bool found = false;
    for (const auto& l : s.lines) found |= l.x1 == x && l.x2 == x && l.y2 == 8293;
    EXPECT_TRUE(found) << x;
  }
}

TEST(Act169PaymentsAddendum, ListsEveryRowWithTheTotal) {
  // Eight or fewer entries: no addendum, nothing drawn.
  {
    RecordingSurface s = Landscape();
    // A single county entry is under the eight-entry limit, so the surface stays on page 1 with no
    // texts.
    DrawPaymentsAddendum(s, Body::County, WithRemittances(Body::County, {Remit(1, 1)}), kTotals, false);
    EXPECT_TRUE(s.texts.empty());
    EXPECT_EQ(s.page(), 1);
  }
  std::vector<Act169Remittance> list;
  // Number 4 has a zero amount with a -5 void and number 7 has a -5 void. With two school voids
  // this gives eight amount rows plus two void rows, ten in all, in the order Act169PaymentRows
  // returns.
  for (int i = 1; i <= 9; ++i) list.push_back(Remit(i, i == 4 ? 0 : 100 * i, i == 4 || i == 7 ? -5 : 0));
  const Act169Figures f = WithRemittances(Body::School, list, 2);
  RecordingSurface s = Landscape();
  DrawPaymentsAddendum(s, Body::School, f, kTotals, false);
  QStringList expected;
  for (const auto& r : Act169PaymentRows(Body::School, f)) expected << r.transaction;
  EXPECT_EQ(expected.size(), 10);
  EXPECT_EQ(Transactions(s), expected);
  const QStringList texts = PrintedTexts(s);
  EXPECT_TRUE(texts.contains("C. Payment of Taxes (ADDENDUM)"));
  // The total appears once here, under the list. The page itself shows it twice.
  EXPECT_EQ(texts.count("$103.00"), 1);
  EXPECT_FALSE(texts.contains("15."));
  EXPECT_EQ(s.pages, 1);
  // The frame reaches the rule under the "Total" row; the first column rule
  // stops at the top of that row.
  double frameBottom = 0, firstRuleBottom = 0;
  for (const auto& r : s.rects)
    if (!r.fill && r.x1 == 420 && r.x2 == 14500) frameBottom = std::max(frameBottom, r.y2);
  for (const auto& l : s.lines)
    if (l.x1 == 3635 && l.x2 == 3635) firstRuleBottom = l.y2;
  double total = 0;
  for (const auto& t : s.texts)
    if (t.text == "Total") total = t.y;
  EXPECT_GT(frameBottom, total);
  EXPECT_LT(firstRuleBottom, total);
  // The first column rule stops 100 units above the y of the "Total" text, while the frame goes on
  // below that row.
  EXPECT_NEAR(firstRuleBottom, total - 100, 1);
}

TEST(Act169PaymentsAddendum, ALongListGoesOnOverSheets) {
  std::vector<Act169Remittance> list;
  // Sixty entries are more than one landscape sheet holds, so the list must continue onto further
  // sheets.
  for (int i = 1; i <= 60; ++i) list.push_back(Remit(i, 1000 + i));
  const Act169Figures f = WithRemittances(Body::County, list);
  RecordingSurface s = Landscape();
  // Drawn as a preview, which is why every line below is expected at width 1 rather than 10.
  DrawPaymentsAddendum(s, Body::County, f, kTotals, true);
  ASSERT_GT(s.pages, 1);
  EXPECT_EQ(Transactions(s).size(), 60);
  for (int p = 1; p <= s.pages; ++p) {
    const QStringList texts = PrintedTexts(s, p);
    // Each sheet repeats the addendum title and the "TOTAL ALL TAXES" heading, but "Total" with
    // its amount comes only on the last sheet.
    EXPECT_TRUE(texts.contains("C. Payment of Taxes (ADDENDUM)")) << p;
    EXPECT_TRUE(texts.contains("TOTAL ALL TAXES")) << p;
  }
  EXPECT_EQ(PrintedTexts(s).count("Total"), 1);
  EXPECT_TRUE(PrintedTexts(s, s.pages).contains("Total"));
  // Nothing passes the bottom of a sheet.
  for (const auto& t : s.texts) EXPECT_LE(t.y + s.textHeight(), s.pageHeight() + 1) << t.text.toStdString();
  for (const auto& l : s.lines) EXPECT_LE(std::max(l.y1, l.y2), s.pageHeight());
  for (const auto& l : s.lines) EXPECT_EQ(l.width, 1);
  EXPECT_EQ(s.page(), s.pages + 1);  // ends with a new page, no sheet begun
}

TEST(Act169PaymentsPage, TheClosingLineEndsOnTheSheet) {
  // The page is drawn down to the foot of a landscape letter sheet: the
  // closing line moves up into the empty line above it, so that every body's
  // page ends whole on paper and in the preview.
  for (bool preview : {false, true})
    for (Body body : {Body::County, Body::Municipal, Body::School}) {
      SCOPED_TRACE(testing::Message() << "body " << int(body) << (preview ? " preview" : " paper"));
      RecordingSurface s = Landscape();
      DrawPaymentsPage(s, body, WithRemittances(body, {Remit(3, 500)}), kTotals, preview);
      EXPECT_EQ(TextsPastPrintableArea(s).join("\n").toStdString(), "");
      EXPECT_EQ(OverlappingTexts(s).join("\n").toStdString(), "");
      const auto* closing = s.find("I acknowledge the receipt of this report.");
      ASSERT_NE(closing, nullptr);
      // The bottom of the closing text's box equals the page height exactly, so the page uses the
      // sheet down to its last unit without passing it.
      EXPECT_EQ(TextBox(*closing).bottom(), s.pageHeight());
      for (const auto& r : s.rects) EXPECT_LE(r.y2, s.pageHeight());
    }
}

}  // namespace
