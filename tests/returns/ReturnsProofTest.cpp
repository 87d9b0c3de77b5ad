// The returns proof: the returned bills, their lines, the totals and the
// recapitulation.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>

#include "adjustments/BillHistory.h"
#include "db/Db.h"
#include "returns/ReturnedBills.h"
#include "returns/ReturnsFixture.h"
#include "returns/ReturnsProofPages.h"
#include "shell/Globals.h"
#include "core/PublicFunctions.h"
#include "shell/TaskWindows.h"

namespace {

// Builds Money from a whole number of cents, so 12500 stands for 125.00.
Money cents(qint64 c) { return Money::fromCents(c); }

class ReturnsProofTest : public ReturnsTest {
 protected:
  // Collects every bill WalkBills hands over for the Returns selection, in the walk's order; the
  // callback keeps each one and returns true.
  std::vector<WalkedBill> walk() {
    std::vector<WalkedBill> bills;
    WalkBills(db(), BillSelection::Returns, false, [&](const WalkedBill& b) {
      bills.push_back(b);
      return true;
    });
    return bills;
  }
  // Adds only the bills IsReturnedBill accepts, so unreturned bills leave the totals untouched.
  ReturnTotals totalsOf() {
    ReturnTotals t;
    for (const auto& b : walk())
      if (IsReturnedBill(b)) AddBillToTotals(t, b);
    return t;
  }
  // A failed read fails the test with the reported missing item and returns a default office, so
  // the drawing can still run.
  ReturnsOffice office() {
    QString missing;
    auto o = ReadReturnsOffice(db(), &missing);
    EXPECT_TRUE(o) << missing.toStdString();
    return o ? *o : ReturnsOffice();
  }
  // The date is fixed so the title lines can be compared; stop and totals are optional
  // out-parameters, filled only when given.
  RecordingSurface draw(bool preview, BillWalkStop* stop = nullptr, ReturnTotals* totals = nullptr) {
    RecordingSurface s;
    s.setOrientation(PageOrientation::Landscape);
    const BillWalkStop end = DrawReturnsProof(db(), s, office(), preview, "04/15/2019", {}, totals);
    if (stop) *stop = end;
    return s;
  }
  // The text runs drawn in Courier New, in order.
  QStringList listing(const RecordingSurface& s, int page = 0) {
    // A page of 0 means every page.
    QStringList l;
    for (const auto& t : s.texts)
      if (t.font.name == "Courier New" && (page == 0 || t.page == page)) l << t.text;
    return l;
  }
};

// Each case is one bill on its own, and it checks both whether the bill is listed and what it adds
// to the totals.
TEST_F(ReturnsProofTest, ListingAndTotalsFollowTheFourClauses) {
  struct Case {
    const char* name;
    QVariantMap columns;
    bool listed;
    int county, muni, schoolFull, install;
    qint64 totSchool, totPSchool;
  } cases[] = {
      {"county sum zero with a blank flag", {{"County", 100}, {"C1Face", -100}}, false, 0, 0, 0, 0, 0, 0},
      {"library alone", {{"Library", 100}, {"PLibrary", 110}}, true, 1, 0, 0, 0, 0, 0},
      {"installment bill listed for its county part only",
       {{"County", 100},
        {"SPayFlag", "I"},
        {"Pay1Flag", "F"},
        {"Pay2Flag", "F"},
        {"Pay3Flag", "F"},
        {"School", 900},
        {"Payment1", 300}},
       true,
       1,
       0,
       0,
       1,
       0,
       0},
      {"only the third installment open, Payment3 zero",
       {{"CPayFlag", "F"},
        {"TPayFlag", "F"},
        {"SPayFlag", "I"},
        {"Pay1Flag", "F"},
        {"Pay2Flag", "F"},
        {"Payment1", 500},
        {"Payment3", 0},
        {"PenPayment3", 25}},
       true,
       0,
       0,
       0,
       1,
       0,
       25},
      {"first installment penalty from the second's column",
       {{"CPayFlag", "F"},
        {"TPayFlag", "F"},
        {"SPayFlag", "I"},
        {"Pay2Flag", "F"},
        {"Pay3Flag", "F"},
        {"Payment1", 500},
        {"PenPayment1", 0},
        {"PenPayment2", 550}},
       true,
       0,
       0,
       0,
       1,
       500,
       550},
      {"first installment penalty of its own",
       {{"CPayFlag", "F"},
        {"TPayFlag", "F"},
        {"SPayFlag", "I"},
        {"Pay2Flag", "F"},
        {"Pay3Flag", "F"},
        {"Payment1", 500},
        {"PenPayment1", 540},
        {"PenPayment2", 550}},
       true,
       0,
       0,
       0,
       1,
       500,
       540},
      {"school in full", {{"School", 1000}, {"PSchool", 1100}, {"Sch1Face", 50}}, true, 0, 0, 1, 0, 1000, 1100},
      {"empty flag is unpaid", {{"Twp", 100}, {"TPayFlag", ""}}, true, 0, 1, 0, 0, 0, 0},
  };
  // The table is emptied each time, so the walk finds just this case's bill.
  for (const auto& c : cases) {
    db().exec("DELETE FROM TCMaster");
    bill("  101", c.columns);
    const auto bills = walk();
    ASSERT_EQ(bills.size(), 1u) << c.name;
    EXPECT_EQ(IsReturnedBill(bills[0]), c.listed) << c.name;
    ReturnTotals t;
    // The bill is added even when it is not listed: the first case, County 100 with C1Face -100,
    // expects every count to stay zero.
    AddBillToTotals(t, bills[0]);
    EXPECT_EQ(t.countyBillCount, c.county) << c.name;
    EXPECT_EQ(t.muniBillCount, c.muni) << c.name;
    EXPECT_EQ(t.schoolFullBillCount, c.schoolFull) << c.name;
    EXPECT_EQ(t.installBillCount, c.install) << c.name;
    EXPECT_EQ(t.tot(Item::School), cents(c.totSchool)) << c.name;
    EXPECT_EQ(t.totP(Item::School), cents(c.totPSchool)) << c.name;
  }
}

// Three rows for one bill: the plain bill and adjustments 1 and 2; only adjustment 2's 300 and 330
// reach the totals.
TEST_F(ReturnsProofTest, AdjustedBillCountsItsLastAdjustment) {
  bill("  101", {{"AdjFlag", "A"}, {"County", 100}, {"Control", "000101"}});
  adjustment("  101", 1, {{"County", 200}, {"Control", "000101"}});
  adjustment("  101", 2, {{"County", 300}, {"PCounty", 330}, {"Control", "000101"}});
  const ReturnTotals t = totalsOf();
  EXPECT_EQ(t.tot(Item::County), cents(300));
  EXPECT_EQ(t.totP(Item::County), cents(330));
  // The proof shows the adjustment number after the bill number, as -02.
  EXPECT_EQ(ReturnLine(walk()[0]).billNo, "  101-02");
}

TEST_F(ReturnsProofTest, DetailLinesShowUnpaidFacesInFixedColumns) {
  // Control 101 comes back as 000101; the map parts joined by dashes, 12-345-6789012345, are cut
  // to 15 characters; the name is cut to 25.
  bill("  101", {{"Control", "101"},
                 {"Map3", "12"},
                 {"Map4", "345"},
                 {"Map5", "6789012345"},
                 {"Name", "A VERY LONG OWNER NAME THAT RUNS ON"},
                 {"County", 12500},
                 {"Library", 50},
                 {"C1Face", 25},
                 {"Twp", 50},
                 {"S1Face", 7},
                 {"S2Face", 3},
                 {"School", 0},
                 {"SPayFlag", "F"}});
  // CPayFlag and TPayFlag D leave the county and municipal columns blank; with Pay1Flag F only
  // installments 2 and 3 are open, 1000 + 1050 = 20.50.
  bill("  102", {{"Control", "000102"},
                 {"Map3", "1"},
                 {"Map4", "2"},
                 {"Map5", "3"},
                 {"Name", "SHORT"},
                 {"CPayFlag", "D"},
                 {"County", 999},
                 {"TPayFlag", "D"},
                 {"SPayFlag", "I"},
                 {"Pay1Flag", "F"},
                 {"School", 3000},
                 {"Payment1", 1000},
                 {"Payment2", 1000},
                 {"Payment3", 1050}});
  // School 0 on an installment bill: no school figure, but the mark still shows.
  bill("  103", {{"Control", "000103"},
                 {"CPayFlag", "D"},
                 {"TPayFlag", "D"},
                 {"SPayFlag", "I"},
                 {"School", 0},
                 {"Payment1", 1000}});
  const auto bills = walk();
  ASSERT_EQ(bills.size(), 3u);
  const QString l1 = ReturnsDetailLine(ReturnLine(bills[0]));
  const QString l2 = ReturnsDetailLine(ReturnLine(bills[1]));
  const QString l3 = ReturnsDetailLine(ReturnLine(bills[2]));
  // All three lines are 134 characters, whatever the name and map lengths.
  for (const QString& l : {l1, l2, l3}) EXPECT_EQ(l.size(), 134);
  // Bill, mark, control, map, name, county, municipal, special 1, school, total.
  auto columns = [](const QString& l) {
    // Start and width of each column, as cut from the 134-character line.
    return QStringList{l.mid(0, 8),   l.mid(9, 1),   l.mid(11, 6),  l.mid(20, 15),  l.mid(36, 25),
                       l.mid(62, 12), l.mid(86, 12), l.mid(98, 12), l.mid(110, 12), l.mid(122, 12)};
  };
  const QString blank12(12, ' ');
  // The total 126.35 is 12500 + 50 + 25 + 50 + 7 + 3 cents, so Library, C1Face and S2Face count in
  // it though no listed column shows them.
  EXPECT_EQ(columns(l1), QStringList({"  101   ", " ", "000101", "12-345-67890123", "A VERY LONG OWNER NAME TH",
                                      "      125.00", "         .50", "         .07", blank12, "      126.35"}));
  // The column between county and municipal stays blank here though Library and C1Face are set.
  EXPECT_EQ(l1.mid(74, 12), blank12);
  // Paid county and municipal parts are blank; the open installments make the school column.
  EXPECT_EQ(columns(l2), QStringList({"  102   ", "*", "000102", "1-2-3          ", "SHORT" + QString(20, ' '), blank12,
                                      blank12, blank12, "       20.50", "       20.50"}));
  // An installment bill whose School is 0 shows no school amount.
  EXPECT_EQ(columns(l3)[8], blank12);
  // The asterisk marks the installment bill.
  EXPECT_EQ(columns(l3)[1], "*");
}

TEST_F(ReturnsProofTest, HeadingAndTotalsLinesKeepTheirColumns) {
  const ReturnsOffice o = office();
  // The office of district 25, ward 0 is named in the title, and the page number is right-aligned
  // in five places.
  const QString title = ReturnsTitleLine(o, "04/15/2019", 1);
  EXPECT_EQ(title.size(), 134);
  EXPECT_TRUE(
      title.startsWith("Date: 04/15/2019             Tax Collector Real Estate Returns Report for 25-0 "
                       "MOUNT PLEASANT TWP"));
  EXPECT_TRUE(title.endsWith("               Page:    1"));
  EXPECT_EQ(ReturnsHeadingLine1(o).size(), 134);
  // The first heading line places Township and HYDRANT side by side at column 90.
  EXPECT_EQ(ReturnsHeadingLine1(o).mid(90, 20), "Township     HYDRANT");
  EXPECT_EQ(ReturnsHeadingLine2(o).mid(106, 4), "Face");
  ReturnTotals t;
  t.billCount = 1234;
  t.face[size_t(Item::County)] = cents(123456789);
  t.face[size_t(Item::Twp)] = cents(50);
  t.face[size_t(Item::School)] = cents(100);
  t.face[size_t(Item::Special1)] = cents(7);
  t.penalty[size_t(Item::County)] = cents(10);
  // Eight lines: a blank one, two lines of counts and column totals, then the summary lines.
  const QStringList lines = ReturnsTotalsLines(t);
  ASSERT_EQ(lines.size(), 8);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1].size(), 122);  // count and totals ending at 74, 98 and 122
  EXPECT_EQ(lines[1].left(45), "                   Number Of Returns:   1,234");
  // County 123456789 cents is right-aligned to end at 74, with thousands separators.
  EXPECT_EQ(lines[1].mid(60, 14), "  1,234,567.89");
  // Amounts under a dollar drop the leading zero: 50 cents shows as .50.
  EXPECT_EQ(lines[1].mid(84, 14), QString(11, ' ') + ".50");
  EXPECT_EQ(lines[1].mid(108, 14), QString(10, ' ') + "1.00");
  EXPECT_EQ(lines[2].size(), 134);  // special tax 1 and the face total ending at 110 and 134
  // The face total 1,234,569.46 is 123456789 + 50 + 100 + 7 cents; the county penalty is not in
  // it.
  EXPECT_EQ(lines[2].mid(96), QString(11, ' ') + ".07" + QString(12, ' ') + "1,234,569.46");
  EXPECT_EQ(lines[6], "              Total Face Amount:   1,234,569.46");
  // The 10-cent penalty is right-aligned in the same field as the face amount.
  EXPECT_EQ(lines[7], "           Total Penalty Amount: " + QString(11, ' ') + ".10");
  // Zero totals: blanks where ".##" masks show nothing, .00 on the two amounts.
  const QStringList zero = ReturnsTotalsLines(ReturnTotals());
  // Zero number of returns still prints as 0, and the rest of the 122 characters are blank.
  EXPECT_EQ(zero[1], "                   Number Of Returns:       0" + QString(77, ' '));
  EXPECT_EQ(zero[6], "              Total Face Amount: " + QString(11, ' ') + ".00");
}

TEST_F(ReturnsProofTest, ReportWithoutBillsHasTwoPagesAndTheFourBoxes) {
  // With no bills there are still two pages: the listing heading alone, then the totals page with
  // its boxes.
  const RecordingSurface s = draw(false);
  EXPECT_EQ(s.pages, 2);
  const QStringList page1 = listing(s, 1);
  // Page 1 holds only the heading runs: the title line and the four lines under it.
  ASSERT_EQ(page1.size(), 5);
  EXPECT_TRUE(page1[0].endsWith("Page:    1"));
  EXPECT_TRUE(listing(s, 2)[0].endsWith("Page:    2"));
  for (const char* title : {"County", "Township", "School - Full Payments", "School - Installments"}) {
    const auto* t = s.find(title);
    ASSERT_TRUE(t) << title;
    EXPECT_EQ(t->font.size, 12);
    EXPECT_TRUE(t->font.bold);
  }
  // Four boxes and four title boxes, the municipal and installment boxes at 7472.
  ASSERT_EQ(s.rects.size(), 8u);
  // Rectangles 2 and 3 are the box and title box that start at 7472; each box is 7000 wide and
  // 2500 high.
  EXPECT_EQ(s.rects[2].x1, 7472);
  EXPECT_EQ(s.rects[2].x2 - s.rects[2].x1, 7000);
  EXPECT_EQ(s.rects[2].y2 - s.rects[2].y1, 2500);
  // The school debt column, headed by its name.
  EXPECT_TRUE(s.find("SCH DEBT"));
  EXPECT_TRUE(s.find("HYDRANT"));
  // Face and penalty of each box: column 1 and Total, column 2 where it is headed.
  int zeroFigures = 0;
  for (const auto& t : s.texts) zeroFigures += t.text == ".00";
  // Each box shows its face and penalty in column 1 and in Total; the two boxes with a headed
  // second column add one pair each, 4 + 6 + 6 + 4 = 20.
  EXPECT_EQ(zeroFigures, 4 + 6 + 6 + 4);
}

TEST_F(ReturnsProofTest, PagesBreakStrictlyBelowTheMarginAndThePreviewStopsAtItsNinthPage) {
  // Bills 1001 to 1600, right-aligned to five characters, so every detail line starts with a blank
  // and a 1.
  for (int n = 1; n <= 600; ++n)
    bill(QString::number(1000 + n).rightJustified(5), {{"County", 1000 + n}, {"PCounty", 1100 + n}});
  ReturnTotals totals;
  const RecordingSurface paper = draw(false, nullptr, &totals);
  EXPECT_EQ(totals.billCount, 600);
  // The height of a line of the listing: from the title line to the rule below it.
  const double limit = paper.pageHeight() - 1000, h = paper.texts[1].y - paper.texts[0].y;
  std::map<int, double> lastY;
  int detailLines = 0;
  for (const auto& t : paper.texts) {
    // Only the Courier detail lines count; the headings start with other text.
    if (t.font.name != "Courier New" || !t.text.startsWith(" 1")) continue;
    ++detailLines;
    EXPECT_LE(t.y, limit);  // drawn where the test found room
    lastY[t.page] = t.y;
  }
  EXPECT_EQ(detailLines, 600);
  ASSERT_GE(lastY.size(), 9u);
  // A page is left only when the position below its last line passes the limit.
  for (auto [page, y] : lastY)
    if (page < int(lastY.size())) {
      EXPECT_GT(y + h, limit) << page;
    }
  EXPECT_EQ(paper.pages, int(lastY.size()) + 1);  // the totals on a page of their own

  // The preview draws at most kReturnsPreviewPageCap pages, so 600 bills never reach the totals
  // page.
  const RecordingSurface preview = draw(true);
  EXPECT_EQ(preview.pages, kReturnsPreviewPageCap);
  EXPECT_FALSE(preview.allText().contains("Total Face Amount"));
  EXPECT_TRUE(listing(preview, kReturnsPreviewPageCap)[0].endsWith("Page:    9"));
  // The ninth preview page gets its heading, but no detail line.
  EXPECT_EQ(listing(preview, kReturnsPreviewPageCap).size(), 5);  // the heading only
  // The preview leaves an empty line after the headings, paper does not.
  auto firstDetail = [](const RecordingSurface& s) {
    return std::find_if(s.texts.begin(), s.texts.end(), [](const auto& t) { return t.text.startsWith(" 1001"); })->y;
  };
  // On paper the first bill sits five line heights down, in the preview six.
  EXPECT_NEAR(firstDetail(preview), 6 * h, 1);
  EXPECT_NEAR(firstDetail(paper), 5 * h, 1);
}

TEST_F(ReturnsProofTest, IdentitiesOfTheTotals) {
  // Thirty bills with mixed flags: every third pays by installment, odd ones with the first
  // installment paid; every fourth has County paid, every fifth the municipal part.
  for (int n = 1; n <= 30; ++n) {
    QVariantMap c = {{"County", 1000 + n}, {"PCounty", 1100 + n}, {"Library", 50},   {"PLibrary", 55},
                     {"C1Face", 20},       {"PC1Face", 22},       {"Twp", 300 + n},  {"PTwp", 330 + n},
                     {"S1Face", 10},       {"PS1Face", 11},       {"S2Face", 5},     {"PS2Face", 6},
                     {"School", 2000 + n}, {"PSchool", 2200 + n}, {"Sch1Face", 100}, {"PSch1Face", 110},
                     {"Payment1", 700},    {"Payment2", 700},     {"Payment3", 700}, {"PenPayment2", 770},
                     {"PenPayment3", 770}};
    if (n % 3 == 0) c.insert({{"SPayFlag", "I"}, {"Pay1Flag", n % 2 ? "F" : " "}});
    if (n % 4 == 0) c.insert({{"CPayFlag", "F"}});
    if (n % 5 == 0) c.insert({{"TPayFlag", "D"}});
    bill(QString::number(100 + n).rightJustified(5), c);
  }
  ReturnTotals t;
  const RecordingSurface s = draw(false, nullptr, &t);
  Money nine;
  for (const auto& item : kTaxItems) nine += t.tot(item.item);
  // The grand face total equals the sum of every tax item's total.
  EXPECT_EQ(t.faceGrandTotal(), nine);
  // The school face and penalty split exactly into the full-payment part and the three
  // installments.
  EXPECT_EQ(t.tot(Item::School), t.schoolFullFace + t.installmentFace[0] + t.installmentFace[1] + t.installmentFace[2]);
  EXPECT_EQ(t.totP(Item::School),
            t.schoolFullPenalty + t.installmentPenalty[0] + t.installmentPenalty[1] + t.installmentPenalty[2]);
  // The detail lines' totals add up to the face total.
  Money lines;
  for (const QString& l : listing(s))
    if (l.size() == 134 && l.startsWith("  1")) lines += *Money::parse(l.right(12).trimmed());
  EXPECT_EQ(lines, t.faceGrandTotal());
  // The totals block and the boxes show the same figures.
  EXPECT_TRUE(s.find("              Total Face Amount: " + FormatRightAligned(t.faceGrandTotal(), "###,###,###.00")));
  // Each box's total is its items added together: county with library, township with special 1,
  // school full with school debt, and the three installments.
  for (Money boxTotal :
       {t.tot(Item::County) + t.tot(Item::Library), t.tot(Item::Twp) + t.tot(Item::Special1),
        t.schoolFullFace + t.tot(Item::SchoolDebt), t.installmentFace[0] + t.installmentFace[1] + t.installmentFace[2]})
    EXPECT_TRUE(s.find(FormatMask(boxTotal, "#,###,###.00"))) << boxTotal.toPlain().toStdString();
}

TEST_F(ReturnsProofTest, AdjustedBillWithoutItsRowsStopsTheRun) {
  // Bill 101 is listed before the walk reaches the bill whose adjustment rows are missing.
  bill("  101", {{"County", 100}});
  bill("  102", {{"AdjFlag", "A"}});  // selected, not even returned: the stop comes all the same
  BillWalkStop stop;
  const RecordingSurface s = draw(false, &stop);
  EXPECT_EQ(stop, BillWalkStop::AdjustmentRowsMissing);
  // The stop comes before the totals, so no totals page is drawn.
  EXPECT_FALSE(s.allText().contains("Number Of Returns"));
}

}  // namespace

// The Print Returns - Proof window, driven by its buttons.
namespace {

class ReturnsProofWindowTest : public ReturnsTest {
 protected:
  // Deletes the windows a test left, so the next test opens them fresh.
  void TearDown() override {
    for (const char* name : {"frmREPrintReturnsProof", "frmPrintPreview"})
      if (QWidget* w = ExistingTaskWindow(QString::fromLatin1(name))) delete w;
  }
  // Opens the window, clicks the button, then runs the pending deferred deletes, so a window that
  // closed itself is gone and the QPointer reads null.
  QPointer<QWidget> press(const char* button) {
    ShowTaskWindow("frmREPrintReturnsProof");
    QPointer<QWidget> w = ExistingTaskWindow("frmREPrintReturnsProof");
    w->findChild<QPushButton*>(button)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return w;
  }
  // A deleted or hidden window counts as closed.
  static bool open(const QPointer<QWidget>& w) { return w && w->isVisible(); }
  RecordedJobs printed;
};

TEST_F(ReturnsProofWindowTest, PrintsOnLandscapeLetterAndCloses) {
  // One returned bill fills one listing page; the totals take the second page.
  bill("  101", {{"County", 100}, {"Name", "SMITH JOHN"}});
  auto w = press("cmdPrint");
  ASSERT_EQ(printed.jobs.size(), 1u);
  EXPECT_TRUE(printed.jobs[0].finished);
  EXPECT_EQ(printed.jobs[0].orientation(), PageOrientation::Landscape);
  EXPECT_EQ(printed.jobs[0].pages, 2);
  EXPECT_EQ(prompter.texts(), QStringList({"Printing Complete."}));
  EXPECT_EQ(prompter.titles(), QStringList({"Print Receipt Report"}));
  // Printing closes the window.
  EXPECT_FALSE(open(w));
}

TEST_F(ReturnsProofWindowTest, PreviewKeepsTheWindowOpen) {
  bill("  101", {{"County", 100}});
  // The preview opens no print job, shows no message and keeps the window.
  auto w = press("cmdPrintPreview");
  EXPECT_TRUE(open(w));
  EXPECT_TRUE(printed.jobs.empty());
  EXPECT_TRUE(prompter.log.empty());
  // gPreviewCaller points back at the proof window.
  EXPECT_EQ(gPreviewCaller, w.data());
  EXPECT_EQ(w->windowTitle(), "Print Returns - Proof");
}

TEST_F(ReturnsProofWindowTest, IntegrityStopAbandonsTheJob) {
  bill("  101", {{"County", 100}});
  bill("  102", {{"AdjFlag", "A"}});
  auto w = press("cmdPrint");
  ASSERT_EQ(printed.jobs.size(), 1u);
  // The run is stopped by the bill with the missing adjustment rows: the job is aborted, not
  // finished, and the window closes.
  EXPECT_TRUE(printed.jobs[0].aborted);
  EXPECT_EQ(prompter.texts(), QStringList({kIncompleteAdjustmentText}));
  EXPECT_FALSE(open(w));
}

TEST_F(ReturnsProofWindowTest, MissingSettingsRowPrintsNothing) {
  // Without the settings row of district 25, ward 0, no job is started; the one message names
  // Millfile.
  db().exec("DELETE FROM Millfile WHERE District = '25' AND Ward = '0'");
  auto w = press("cmdPrint");
  EXPECT_TRUE(printed.jobs.empty());
  ASSERT_EQ(prompter.texts().size(), 1);
  EXPECT_TRUE(prompter.texts()[0].contains("Millfile"));
  EXPECT_FALSE(open(w));
}

}  // namespace
