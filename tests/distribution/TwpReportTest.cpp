// The township/borough/city distribution report: lines, placement on the
// recording surface, the window's print run and batch printing.
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Collections.h"
#include "Windows.h"
#include "core/Items.h"
#include "distribution/Distribution.h"
#include "distribution/RefundDistributionReport.h"
#include "distribution/TwpDistributionReport.h"
#include "distribution/frmREPrintDistributionTwp.h"
#include "platform/Surface.h"
#include "shell/Globals.h"
#include "support/District.h"
#include "support/PrintedJobs.h"
#include "support/ScriptedPrompter.h"
#include "support/SheetCheck.h"

namespace {

// A fixed printing date makes the report headers the same on every run.
const QDate kToday(2019, 4, 15);
Money M(qint64 cents) { return Money::fromCents(cents); }
QString Blanks(int n) { return QString(n, ' '); }

// Pads the name to 30 characters and the municipality word to 8, so "City" prints as "City    " in
// the same width as "Township". Only the first special tax has a short name, which is why the
// summary adds one Fire line to each block.
TwpReportOffice Office(const QString& word = "Township") {
  TwpReportOffice o;
  o.district = "25";
  o.ward = "0";
  o.intNo = 0;
  o.twpBoroName = QString("MOUNT PLEASANT").leftJustified(30);
  o.municipalityWord = word.leftJustified(8);
  o.specialTaxName = {"Fire", SpecialTaxShort() + " 2", SpecialTaxShort() + " 3", SpecialTaxShort() + " 4"};
  o.specTaxShortName = {Blanks(6) + "Fire", Blanks(10), Blanks(10), Blanks(10)};
  return o;
}

// Only item 0, the municipal item, carries amounts: twp as its first figure, dtwp as its second
// and zero as its third.
DistributionReportRow Row(const QString& recnum, Money twp, Money dtwp, const QString& flag) {
  DistributionReportRow r;
  r.recnum = recnum;
  r.billNo = "   12";
  r.control = "000112";
  r.map3 = "25-02";
  r.map4 = "006";
  r.map5 = "00007";
  r.name = "MILLER DAVID W";
  r.items[0] = {twp, dtwp, M(0)};
  r.payFlag = flag;
  return r;
}

TEST(TwpReportLines, WordsTitlesAndBillColumn) {
  // Only "T" and "B" pick Township and Borough. Any other flag, including empty and lowercase "t",
  // gives City; every word is padded to 8 characters.
  for (const auto& [flag, word] : std::vector<std::pair<QString, QString>>{
           {"T", "Township"}, {"B", "Borough "}, {"", "City    "}, {"C", "City    "}, {"t", "City    "}})
    EXPECT_EQ(MunicipalityWord(flag), word) << flag.toStdString();
  TwpReportOffice o = Office();
  EXPECT_EQ(TwpReportTitle(false, o), "Tax Collector Real Estate Distribution Report - Township");
  // An interim number adds " Interim #n". Zero adds nothing, and a null QVariant adds " Interim #"
  // with no number.
  o.intNo = 2;
  EXPECT_EQ(TwpReportTitle(true, o), "Tax Collector Real Estate Voided Distribution Report - Township Interim #2");
  o.intNo = QVariant();
  EXPECT_EQ(TwpReportTitle(false, o), "Tax Collector Real Estate Distribution Report - Township Interim #");
  // A zero suffix pads the bill with four blanks; otherwise a two-digit "-NN" and one blank
  // follow, so each form is 9 characters wide.
  EXPECT_EQ(TwpBillText("   12", 0), "   12    ");
  EXPECT_EQ(TwpBillText("   12", 2), "   12-02 ");
  EXPECT_EQ(TwpBillText("A0001", 1), "A0001-01 ");
}

// Worked case: face 100.00 + 80.00 - 50.00 + 7.00 gives the City face of 137.00, and the D row's
// discount gives -2.00. clearSection after the first row does not reset the summary, which still
// counts 4 transactions.
TEST(TwpReportLines, SummaryByItemAndPayLevel) {
  DistributionTotals t;
  t.accumulate(Body::Municipal, Row("1", M(10000), M(-200), "D"));
  t.clearSection();
  DistributionReportRow fire = Row("2", M(8000), M(0), "F");
  fire.items[1] = {M(1000), M(0), M(0)};
  t.accumulate(Body::Municipal, fire);
  t.accumulate(Body::Municipal, Row("3", M(-5000), M(0), "F"));  // a void taken back
  t.accumulate(Body::Municipal, Row("4", M(700), M(0), "d"));    // no pay level
  const QStringList lines = TwpSummaryLines(Office("City"), t);
  // The list has 41 lines.
  ASSERT_EQ(lines.size(), 41);  // 37 and one line for Fire in each of the four blocks
  EXPECT_EQ(lines[3], "  Summary Totals:      " + Blanks(6) + "4 Transactions");
  EXPECT_EQ(lines[7], Blanks(8) + "City    : " + "       -2.00       137.00          .00       135.00");
  EXPECT_EQ(lines[8], Blanks(12) + "Fire: " + "         .00        10.00          .00        10.00");
  EXPECT_EQ(lines[10], "  Total City    : " + QString("       -2.00       147.00          .00       145.00"));
  EXPECT_EQ(lines[13], "       Face Only:      " + Blanks(6) + "2 Transactions");
  // Face Only counts the two F rows: City is 80.00 - 50.00 = 30.00, and the Fire 10.00 brings the
  // total to 40.00.
  EXPECT_EQ(lines[17], Blanks(8) + "City    : " + Blanks(7) + "30.00");
  EXPECT_EQ(lines[20], "      Total Face: " + Blanks(7) + "40.00");
  EXPECT_EQ(lines[23], "   Discount Only:      " + Blanks(6) + "1 Transactions");
  // Discount Only holds just the D row: 100.00 face, -2.00 discount, 98.00 net.
  EXPECT_EQ(lines[27], Blanks(8) + "City    : " + "      100.00        -2.00        98.00");
  EXPECT_EQ(lines[30], "  Total Discount: " + QString("      100.00        -2.00        98.00"));
  EXPECT_EQ(lines[33], "    Penalty Only:      " + Blanks(6) + "0 Transactions");
  EXPECT_EQ(lines[40], "   Total Penalty: " + Blanks(9) + ".00" + Blanks(10) + ".00" + Blanks(10) + ".00");
  // Every item line's Total is its Discount + Face + Penalty; the total line is the sum of the item lines.
  auto figure = [](const QString& line, int column) { return *Money::parse(line.mid(18 + 13 * column, 12).trimmed()); };
  Money sums[4];
  for (int i : {7, 8}) {
    EXPECT_EQ(figure(lines[i], 3), figure(lines[i], 0) + figure(lines[i], 1) + figure(lines[i], 2));
    for (int c = 0; c < 4; ++c) sums[c] += figure(lines[i], c);
  }
  for (int c = 0; c < 4; ++c) EXPECT_EQ(figure(lines[10], c), sums[c]);
  // The three pay levels count every row whose flag is D, F or P ("d" is none of them).
  auto count = [&](int i) { return lines[i].mid(23, 7).trimmed().toLongLong(); };
  // The "d" row counts as a transaction but falls in no pay level, so the three levels add up to
  // one fewer than the total: 2 + 1 + 0 = 4 - 1.
  EXPECT_EQ(count(13) + count(23) + count(33), count(3) - 1);
  EXPECT_EQ(TwpSummaryLines(Office("Borough"), t)[7].left(18), Blanks(8) + "Borough : ");
  EXPECT_EQ(TwpSummaryLines(Office("Borough"), t)[10].left(18), "  Total Borough : ");
  EXPECT_EQ(TwpSummaryLines(Office("Township"), t)[10].left(18), "  Total Township: ");
  for (const QString& l : lines) EXPECT_LE(l.size(), 69);
}

class TwpReportTest : public ::testing::Test {
 protected:
  // gBatchPrint is global, so it is reset here so that a failed batch test cannot leave later
  // tests in batch mode.
  void TearDown() override {
    gBatchPrint = false;
    CloseWindow("frmREPrintDistributionTwp");
  }
  // Posts a receipt for the bill on the given April day and returns its record number.
  QString Pay(const char* bill, int day) { return PostReceipt(db, {bill, QDate(2019, 4, day), "T"}); }
  // Distributes the municipal body with both dates on the given day, using the stored distribution
  // version.
  void Distribute(int number, int day) {
    DistributeBody(db, {Body::Municipal, number, QDate(2019, 4, day), QDate(2019, 4, day)},
                   ReadDistributionVersion(db, Body::Municipal));
  }
  // Returns the first text run that matches exactly; page 0 accepts any page. It returns null when
  // there is no match, so tests can assert on whether the run exists.
  static const RecordingSurface::Text* Run(const RecordingSurface& s, const QString& text, int page = 0) {
    for (const auto& t : s.texts)
      if (t.text == text && (page == 0 || t.page == page)) return &t;
    return nullptr;
  }
  TestDistrict district;
  Db& db = district.db();
  ScriptedPrompter prompts;
};

TEST_F(TwpReportTest, NumbersPeriodsAndTheSectionRule) {
  // b is voided before distribution 1 and a after it, so distribution 1 shows a as regular and
  // distribution 2 holds a's void.
  const QString a = Pay("    1", 1);
  const QString b = Pay("    2", 1);
  VoidReceiptOn(db, b, QDate(2019, 4, 2));
  Distribute(1, 3);
  VoidReceiptOn(db, a, QDate(2019, 4, 4));
  Distribute(2, 5);
  // Renumbering 2 to 4 and moving its void key to match leaves a gap at 3.
  db.exec("UPDATE tbl_DisbDates SET Disbnum = 4 WHERE Disbnum = 2 AND CTS = 'T'");
  db.exec("UPDATE TCVoidDistribution SET TDisbNum = '201904' WHERE TDisbNum = '201902'");

  EXPECT_EQ(CheckTwpReportNumber(db, "abc").message, "Distribution Number Must Be Numeric");
  EXPECT_EQ(CheckTwpReportNumber(db, "").message, "Distribution Number Must Be Numeric");
  EXPECT_EQ(CheckTwpReportNumber(db, "5").message, "Distribution #05 has not yet been created.");
  // A number too large for an integer still gets an ordinary refusal under the same title.
  EXPECT_EQ(CheckTwpReportNumber(db, "99999999999999999999").title, "Enter Distribution Number");
  EXPECT_TRUE(CheckTwpReportNumber(db, "4").ok());

  const TwpReportData one = ReadTwpDistributionReport(db, 1);
  EXPECT_EQ(one.periodStart, "03/01/2019");
  EXPECT_EQ(one.distributionDate, "04/03/2019");
  // hadRows is true while rows is empty: the voided section had rows, all of which were left out.
  ASSERT_EQ(one.regular.rows.size(), 1u);  // b and its void are in neither section
  EXPECT_EQ(one.regular.rows[0].recnum, a);
  EXPECT_TRUE(one.voided.hadRows);
  EXPECT_TRUE(one.voided.rows.empty());
  const TwpReportData four = ReadTwpDistributionReport(db, 4);
  EXPECT_EQ(four.periodStart, "03/01/2019");  // no distribution 3
  EXPECT_FALSE(four.regular.hadRows);
  ASSERT_EQ(four.voided.rows.size(), 1u);

  RecordingSurface s;
  SetUpTwpReportPage(s);
  DrawTwpDistributionReport(s, one, kToday);
  // All voided rows left out: zero totals, no NOT FOUND line.
  EXPECT_TRUE(Run(s, "Number Of Transactions:  0", 2));
  EXPECT_FALSE(s.find("NO VOIDED RECEIPTS FOUND", true));
  RecordingSurface t;
  SetUpTwpReportPage(t);
  DrawTwpDistributionReport(t, four, kToday);
  // A regular section with no rows prints a centred NOT FOUND line instead of a totals line. The
  // report still runs to three pages.
  const auto* none = Run(t, "***  NO RECEIPTS FOUND  ***", 1);
  ASSERT_TRUE(none);
  EXPECT_NEAR(none->x + t.textWidth(none->text) / 2, t.pageWidth() / 2, 1);
  EXPECT_FALSE(Run(t, "Number Of Transactions:  0", 1));
  EXPECT_EQ(t.pages, 3);
}

TEST_F(TwpReportTest, ColumnsAreRightAlignedAndLongNamesCut) {
  TwpReportData data;
  data.number = 1;
  data.twoDigits = "01";
  data.periodStart = "03/01/2019";
  data.distributionDate = "04/15/2019";
  data.office = Office();
  data.office.specialTaxName[1] = "STREET LIGHTING DISTRICT";  // wider than its column
  data.regular.hadRows = true;
  DistributionReportRow r = Row("201904010001", M(123456), M(-2469), "D");
  r.name = "A VERY LONG OWNER NAME THAT CANNOT FIT THE NAME COLUMN OF THE REPORT";
  r.items[1] = {M(5000), M(0), M(250)};
  data.regular.rows.push_back(r);
  RecordingSurface s;
  SetUpTwpReportPage(s);
  DrawTwpDistributionReport(s, data, kToday);
  // Amount columns end at W - 9000, W - 8100, W - 7200 and W - 6300, 900 twips apart, and the line
  // total ends at the right edge W.
  const double W = s.pageWidth();
  // Each run is measured in its own font on a fresh surface, because s's current font may not be
  // the one the run was drawn in.
  auto endOf = [&](const QString& text, int page = 1) {
    const auto* t = Run(s, text, page);
    if (!t) return -1.0;
    SurfaceFont f = t->font;
    RecordingSurface m;
    m.setFont(f);
    return t->x + m.textWidth(text);
  };
  EXPECT_NEAR(endOf("1,234.56"), W - 9000, 0.01);
  EXPECT_NEAR(endOf("-24.69"), W - 8100, 0.01);
  EXPECT_NEAR(endOf("50.00"), W - 7200, 0.01);
  EXPECT_NEAR(endOf("2.50"), W - 6300, 0.01);
  EXPECT_NEAR(endOf("1,262.37"), W, 0.01);  // the line's total
  EXPECT_NEAR(endOf("Page:    1"), W, 0.01);
  EXPECT_NEAR(endOf("Fire"), W - 7200, 0.01);
  // The caption keeps the characters that fit beside the "Disc/" before it.
  const auto* caption = Run(s, "STREET LI");
  ASSERT_TRUE(caption);
  // The cut caption ends at W - 5400. One more character, shown by the absent "STREET LIG", would
  // not fit.
  EXPECT_NEAR(endOf("STREET LI"), W - 5400, 0.01);
  EXPECT_FALSE(Run(s, "STREET LIG"));
  // The name is cut so that it ends at least 100 twips before the municipal amount.
  const RecordingSurface::Text* name = nullptr;
  for (const auto& t : s.texts)
    if (t.text.startsWith("A VERY LONG")) name = &t;
  ASSERT_TRUE(name);
  // Names start at x = 3300.
  EXPECT_EQ(name->x, 3300);
  EXPECT_LT(name->text.size(), r.name.size());
  RecordingSurface m;
  m.setFont(name->font);
  const double amountStart = W - 9000 - m.textWidth("1,234.56");
  EXPECT_LE(name->x + m.textWidth(name->text), amountStart - 100);
  EXPECT_TRUE(r.name.startsWith(name->text));
  // Adding back one more character of the full name would cross the limit, so the cut is as long
  // as it can be.
  EXPECT_GT(name->x + m.textWidth(r.name.left(name->text.size() + 1)), amountStart - 100);
  EXPECT_EQ(OverlappingTexts(s), QStringList());
  // Fonts: Arial 8 for the lines, the summary in Courier New.
  EXPECT_EQ(name->font.name, "Arial");
  EXPECT_EQ(name->font.size, 8);
  EXPECT_EQ(s.find("Summary Totals:", true)->font.name, "Courier New");
  EXPECT_EQ(Run(s, "Tax Collector Real Estate Distribution Report - Township")->font.size, 12);
}

// The name is fitted by halving its length; the result is the one of cutting a
// character at a time and then dropping the blanks and joining marks ("&",
// ",", "-") left at the end: names that fit exactly, overshoot by one
// character, mix wide and narrow letters, carry blanks and marks, or cannot
// start at all.
TEST(TwpReportLines, NameFittingCutsWhereCuttingOneCharacterAtATimeWould) {
  RecordingSurface s;
  SetUpTwpReportPage(s);
  // Reference cut: trim; the limit is the amount's left edge less 100; a name that fits is kept;
  // otherwise characters are chopped until it fits, and then trailing blanks, "&", "," and "-" are
  // dropped.
  auto oneAtATime = [&](const QString& name, double amountRight, const QString& amount) {
    QString fitted = name.trimmed();
    const double limit = amountRight - s.textWidth(amount) - 100;
    if (3300 + s.textWidth(fitted) <= limit) return fitted;
    while (!fitted.isEmpty() && 3300 + s.textWidth(fitted) > limit) fitted.chop(1);
    while (!fitted.isEmpty() && QStringLiteral(" &,-").contains(fitted.back())) fitted.chop(1);
    return fitted;
  };
  const QString amount = "1,234.56";
  const double right = s.pageWidth() - 9000;
  // The room is the amount's right edge, less its width, less the 100-twip gap, less the name
  // start of 3300.
  const double room = right - s.textWidth(amount) - 100 - 3300;  // the name column's width
  // A name exactly as wide as the column, and one a character longer.
  QString exact;
  while (s.textWidth(exact + 'M') <= room) exact += 'M';
  // Fills the column with "M"s and tops it up with "i"s, so the name is as close to the column
  // width as these letters allow.
  const QString exactly = exact + QString(int((room - s.textWidth(exact)) / s.textWidth("i")), 'i');
  ASSERT_LE(s.textWidth(exactly), room);
  QStringList names = {
      "MILLER DAVID W",
      "A VERY LONG OWNER NAME THAT CANNOT FIT THE NAME COLUMN OF THE REPORT",
      "WESTMORELAND-KOVALCHICK ALEXANDER",
      "THE ESTATE OF MARGARET ELIZABETH WORTHINGTON-SMYTHE",
      "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
      "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii",
      "WiWiWiWiWiWiWiWiWiWiWiWiWiWiWiWiWiWiWiWiWiWiWiWiWiWiWiWiWiWiWiWiWiWiWiWiW",
      "  O'NEIL   MARY  &  JOHN  ESTATE OF THE LATE HUSBAND AND WIFE  ",
      exactly,
      exactly + 'W',
      exactly + "i",
      "",
      "   ",
  };
  // Names whose cut falls just after a joining mark or on the blanks around it.
  for (const QString& tail : {QStringLiteral("&"), QStringLiteral(" &"), QStringLiteral(","), QStringLiteral("-")})
    names << exact.left(exact.size() - 3) + tail + " MARY" << exact.left(exact.size() - 2) + tail + "MARY";
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const QString fitted = FitTwpName(s, name, right, amount);
    EXPECT_EQ(fitted, oneAtATime(name, right, amount));
    if (fitted.size() < name.trimmed().size()) {
      EXPECT_FALSE(fitted.endsWith('&') || fitted.endsWith(',') || fitted.endsWith('-') || fitted.endsWith(' '));
    }
  }
  // A name that fits exactly is kept whole, and one extra "W" is cut back to it.
  EXPECT_EQ(FitTwpName(s, exactly, right, amount), exactly);
  EXPECT_EQ(FitTwpName(s, exactly + 'W', right, amount), exactly);
  // No room at all: the amount reaches into the name column.
  EXPECT_EQ(FitTwpName(s, "MILLER DAVID W", 3300, amount), "");
  // A wider amount leaves less room.
  EXPECT_LT(FitTwpName(s, names[1], right, "1,234,567.89").size(), FitTwpName(s, names[1], right, amount).size());
  // A different font measures differently, and the cut follows it.
  s.setFont({"Courier New", 8});
  EXPECT_EQ(FitTwpName(s, names[1], right, amount), oneAtATime(names[1], right, amount));
}

// A page breaks only when a line would start past the page height less 1000.
TEST_F(TwpReportTest, PagesBreakOnlyBeyondThePageHeightLess1000) {
  TwpReportData data;
  data.twoDigits = "01";
  data.office = Office();
  data.regular.hadRows = true;
  for (int i = 0; i < 12; ++i) {
    DistributionReportRow r = Row(QString::number(i), M(100), M(0), "F");
    r.name = QString("ROW %1").arg(i, 3, 10, QChar('0'));
    data.regular.rows.push_back(r);
  }
  // Where line 6 starts on a tall page.
  RecordingSurface probe(30000, 15120);
  SetUpTwpReportPage(probe);
  DrawTwpDistributionReport(probe, data, kToday);
  const double y6 = Run(probe, "ROW 005")->y;
  for (double slack : {0.0, -1.0}) {
    // Height y6 + 1000 keeps ROW 005 on page 1; one twip less moves it to page 2, while ROW 004
    // stays on page 1 either way.
    RecordingSurface s(y6 + 1000 + slack, 15120);
    SetUpTwpReportPage(s);
    DrawTwpDistributionReport(s, data, kToday);
    EXPECT_EQ(Run(s, "ROW 005")->page, slack == 0 ? 1 : 2);
    EXPECT_EQ(Run(s, "ROW 004")->page, 1);
    EXPECT_TRUE(Run(s, "Page:    2", 2));
  }
}

TEST_F(TwpReportTest, SectionTotalsAreTheSumOfThePrintedLines) {
  // Distribution 2's regular section holds the payment on bill 123, and its voided section holds
  // a's void; the other two payments belong to distribution 1.
  const QString a = Pay("    1", 1);
  Pay("    2", 1);
  Pay("   12", 1);
  Distribute(1, 2);
  VoidReceiptOn(db, a, QDate(2019, 4, 3));
  Pay("  123", 3);
  Distribute(2, 4);
  const TwpReportData data = ReadTwpDistributionReport(db, 2);
  RecordingSurface s;
  SetUpTwpReportPage(s);
  DrawTwpDistributionReport(s, data, kToday);
  const double W = s.pageWidth();
  // The amounts printed on each line, by the right edge of their column.
  std::map<std::pair<int, double>, std::map<int, Money>> byLine;
  for (const auto& t : s.texts) {
    const auto m = Money::parse(t.text);
    if (!m || t.font.name != "Arial") continue;
    RecordingSurface probe;
    probe.setFont(t.font);
    const double edge = W - (t.x + probe.textWidth(t.text));
    if (std::abs(edge - 900 * std::round(edge / 900)) > 0.01) continue;  // not an amount column
    byLine[{t.page, t.y}][int(std::lround(edge))] = *m;
  }
  std::set<std::pair<int, double>> totalsLines;
  for (const auto& t : s.texts)
    if (t.text.startsWith("Number Of Transactions")) totalsLines.insert({t.page, t.y});
  std::map<int, Money> sum, grand;
  int sections = 0;
  for (const auto& [where, amounts] : byLine) {
    if (!totalsLines.count(where)) {
      for (const auto& [edge, m] : amounts) sum[edge] += m;
      continue;
    }
    // The grand totals line is the one on page 3, after the regular section and the voided
    // section.
    if (where.first == 3) {  // the grand totals line: regular plus voided
      EXPECT_EQ(amounts, grand);
      break;
    }
    EXPECT_EQ(amounts, sum) << "page " << where.first;
    for (const auto& [edge, m] : amounts) grand[edge] += m;
    sum.clear();
    ++sections;
  }
  EXPECT_EQ(sections, 2);
  // Grand totals equal regular plus voided.
  const DistributionTotals t = DrawTwpDistributionReport(s, data, kToday);
  // The returned totals count every row of both sections.
  EXPECT_EQ(t.grand.count, qint64(data.regular.rows.size() + data.voided.rows.size()));
}

TEST_F(TwpReportTest, WindowCopiesQuestionAndBatch) {
  Pay("    1", 1);
  Distribute(1, 2);
  PrintedJobs printed;
  struct Case {
    std::vector<QString> answers;  // typed answers; "" cancels
    std::vector<MsgAnswer> replies;
    int jobs;  // -1: nothing printed, window stays open
  } cases[] = {
      {{"2.5"}, {}, 2},
      {{"9.5", "words", "0"}, {}, 0},
      {{"", "1"}, {MsgAnswer::No}, 1},
      {{""}, {MsgAnswer::Yes}, -1},
  };
  for (const Case& k : cases) {
    prompts.clear();
    printed.jobs.clear();
    auto w = OpenWindow<frmREPrintDistributionTwp>("frmREPrintDistributionTwp");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->txtPrintDisbNum->text(), "1");
    for (const QString& a : k.answers) a.isEmpty() ? prompts.cancelInput() : prompts.type(a);
    for (MsgAnswer r : k.replies) prompts.answer(r);
    w->cmdPrint_Click();
    // The number is padded to two digits on each run, whatever answers follow.
    EXPECT_EQ(w->txtPrintDisbNum->text(), "01");
    if (k.jobs < 0) {
      EXPECT_EQ(prompts.texts().last(), "Distribution Report NOT printed.");
      EXPECT_FALSE(Closed(w));
      CloseWindow("frmREPrintDistributionTwp");
      continue;
    }
    EXPECT_EQ(int(printed.jobs.size()), k.jobs);
    for (const auto& job : printed.jobs) EXPECT_TRUE(job.find("Page:    1"));
    // No copies: nothing printed, and no word of completion.
    EXPECT_EQ(prompts.texts().last(),
              k.jobs > 0 ? "Printing Complete." : "Enter the number of distribution reports to print:");
    EXPECT_TRUE(Closed(w));
  }
  // "9.5" and "words" got their messages.
  prompts.clear();
  auto w = OpenWindow<frmREPrintDistributionTwp>("frmREPrintDistributionTwp");
  prompts.type("9.5").type("words").type("1");
  w->cmdPrint_Click();
  // After the first question come the range message for "9.5", the question again, and the numeric
  // message for "words".
  EXPECT_EQ(prompts.texts().mid(1, 3),
            QStringList({"Invalid Number Of Reports. Number must be between 0 and 9.",
                         "Enter the number of distribution reports to print:", "Number Of Reports Must Be Numeric."}));

  // Batch: one copy, no question, "Printing Complete." still shown.
  prompts.clear();
  printed.jobs.clear();
  auto b = OpenWindow<frmREPrintDistributionTwp>("frmREPrintDistributionTwp");
  b->txtPrintDisbNum->setText("1");
  // With gBatchPrint set, one copy prints with no question asked.
  gBatchPrint = true;
  b->cmdPrint_Click();
  gBatchPrint = false;
  EXPECT_EQ(prompts.texts(), QStringList({"Printing Complete."}));
  EXPECT_EQ(printed.jobs.size(), 1u);
  EXPECT_TRUE(Closed(b));

  // A printer that cannot be opened: the first copy fails (and says so), no
  // further copy is tried and the run does not say it printed.
  prompts.clear();
  printed.jobs.clear();
  printed.printerOpens = false;
  auto f = OpenWindow<frmREPrintDistributionTwp>("frmREPrintDistributionTwp");
  f->txtPrintDisbNum->setText("1");
  prompts.type("3");
  f->cmdPrint_Click();
  // Only the question is shown: no failure text goes through the prompter and there is no
  // completion message, yet the window closes.
  EXPECT_EQ(prompts.texts(), QStringList({"Enter the number of distribution reports to print:"}));
  ASSERT_EQ(printed.jobs.size(), 1u);
  EXPECT_FALSE(printed.jobs[0].ok());
  EXPECT_TRUE(Closed(f));
}

TEST_F(TwpReportTest, WindowRefusesAndReportsMissingRows) {
  Pay("    1", 1);
  Distribute(1, 2);
  PrintedJobs printed;
  auto w = OpenWindow<frmREPrintDistributionTwp>("frmREPrintDistributionTwp");
  w->txtPrintDisbNum->clear();
  QTest::keyClicks(w->txtPrintDisbNum, "x");
  // Typed letters are shown in capitals.
  EXPECT_EQ(w->txtPrintDisbNum->text(), "X");
  QApplication::setActiveWindow(w);
  w->txtPrintDisbNum->setFocus();
  // Return in the number box prints, and "X" gets the numeric message.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // Enter prints
  w->txtPrintDisbNum->setText("7");
  w->cmdPrint_Click();
  EXPECT_EQ(w->txtPrintDisbNum->text(), "07");
  db.exec("DELETE FROM Millfile WHERE District = '25'");
  w->txtPrintDisbNum->setText("1");
  w->cmdPrint_Click();
  db.exec("DELETE FROM tbl_Printers WHERE PrinterType = 'Letter'");
  // Millfile is still missing here, yet the printer message is shown, so the LETTER printer check
  // runs before the Millfile read.
  w->cmdPrint_Click();
  EXPECT_EQ(prompts.texts(),
            QStringList({"Distribution Number Must Be Numeric", "Distribution #07 has not yet been created.",
                         "The settings of district 25 ward 0 are missing from Millfile. The report "
                         "cannot be printed.",
                         "There is currently no LETTER size printer assigned."}));
  EXPECT_TRUE(printed.jobs.empty());
  EXPECT_FALSE(Closed(w));

  db.exec("DELETE FROM tbl_DisbDates WHERE CTS = 'T'");
  CloseWindow("frmREPrintDistributionTwp");
  prompts.clear();
  auto none = OpenWindow<frmREPrintDistributionTwp>("frmREPrintDistributionTwp");
  // With no municipal distributions, activating the window says so and closes it.
  none->Form_Activate();
  EXPECT_EQ(prompts.texts(), QStringList({"There are no distributions to print."}));
  EXPECT_TRUE(Closed(none));
}

}  // namespace

// The three distribution reports refuse a file without the office's rows, each
// naming the first one missing.
TEST(DistributionReportOffice, MissingOfficeRowsStopEveryReport) {
  const QString noDistrict =
      "The office's district and ward are missing (tbl_District has no row). The report "
      "cannot be printed.";
  const QString noTwpboro =
      "The municipality of district 25 ward 0 is missing from tbl_Twpboro. The report "
      "cannot be printed.";
  const QString noMillfile =
      "The settings of district 25 ward 0 are missing from Millfile. The report cannot be "
      "printed.";
  struct Case {
    QStringList removals;
    QString county, twp, refunds;  // the message of each report
  } cases[] = {
      {{"DELETE FROM tbl_Twpboro"}, noTwpboro, noTwpboro, noTwpboro},
      {{"DELETE FROM tbl_Twpboro", "DELETE FROM Millfile WHERE District = '25'"}, noTwpboro, noMillfile, noTwpboro},
      {{"DELETE FROM tbl_District"}, noDistrict, noDistrict, noDistrict},
  };
  // Returns the message of a ReportDataError, or an empty string when reading succeeds.
  auto message = [](const std::function<void()>& read) {
    try {
      read();
    } catch (const ReportDataError& e) {
      return e.message();
    }
    return QString();
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh district, so rows removed in one case are present in the next.
    TestDistrict district;
    Db& db = district.db();
    for (const QString& sql : c.removals) db.exec(sql);
    const std::string removed = c.removals.join("; ").toStdString();
    EXPECT_EQ(message([&] { ReadDistributionReport(db, Body::County, 1); }), c.county) << removed;
    EXPECT_EQ(message([&] { ReadTwpReportOffice(db); }), c.twp) << removed;
    EXPECT_EQ(message([&] { ReadRefundReport(db, "01"); }), c.refunds) << removed;
  }
}
