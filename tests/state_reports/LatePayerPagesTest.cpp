/*
 * Checks how the late payer report lays out its pages by drawing onto a RecordingSurface, which
 * keeps every drawn text with its page, position and font, along with its rectangles and its page
 * count. The helpers build bills and runs of numbered owners. They measure a text in a font on a
 * scratch surface and pull a page's words or a single text back out of a recording. The tests
 * cover the header, the column heads, the bill lines and the rules of dashes. They also cover the
 * outlined statistics block, page breaks at kLatePayerLineLimit and kLatePayerStatisticsLimit,
 * page numbering, the smaller preview font, and a stopped run that draws no statistics.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "platform/Surface.h"
#include "state_reports/LatePayerPages.h"

namespace {

// The tests read these fields back as "District 25-0", the township line and "2019-2020 Fiscal
// Year".
const LatePayerHeading kHeading = {"25", "0", "MOUNT PLEASANT TWP", "2019"};

// The control is "000" plus the trimmed number, so "  123" gives "000123". The bill and listed
// names are the same, and printed false makes a bill that the report leaves out.
LatePayerBill Bill(const QString& billNo, const QString& name, bool printed = true) {
  LatePayerBill b;
  b.billNo = billNo;
  b.control = "000" + billNo.trimmed();
  b.billName = name;
  b.listedName = name;
  b.printed = printed;
  return b;
}

// Bill i is numbered right-aligned in five characters, so 7 becomes "    7" named "OWNER 7". The
// default figures are 40 eligible, 12 paying by installment and 5 late, which gives 12/40 = 30%
// and 5/12 = 41.67%.
LatePayerRun Listing(int bills, const LatePayerStatistics& figures = MakeLatePayerStatistics(40, 12, 5)) {
  LatePayerRun run;
  for (int i = 1; i <= bills; ++i) run.bills.push_back(Bill(QString("%1").arg(i, 5), QString("OWNER %1").arg(i)));
  run.statistics = figures;
  return run;
}

// Measured in a font: a text's width, and the height of one line.
double Measured(const SurfaceFont& font, const QString& text, bool height = false) {
  // A fresh surface is used only to ask the font's metrics, and nothing drawn on it is checked.
  RecordingSurface m;
  m.setFont(font);
  return height ? m.textHeight() : m.textWidth(text);
}
// The height of one Arial line at this size, the unit for all vertical positions below.
double LineHeight(double size, bool bold) { return Measured({"Arial", size, bold}, QString(), true); }

// A printed run's width to the nearest twip, as the layout takes it.
double Width(const RecordingSurface&, const RecordingSurface::Text& t) {
  // The width is rounded so that expected positions match the layout's whole-twip arithmetic. The
  // surface argument is not used.
  return std::nearbyint(Measured(t.font, t.text));
}

// The runs of a page, without the dashes of the rules.
QStringList Words(const RecordingSurface& s, int page) {
  QStringList words;
  // Single dashes are dropped so that a page's word order is not interrupted by the rules.
  for (const auto& t : s.texts)
    if (t.page == page && t.text != "-") words << t.text;
  return words;
}

// A text that is not found fails the current test, and a static empty Text is returned so the
// caller's later checks run without dereferencing null.
const RecordingSurface::Text& Text(const RecordingSurface& s, const QString& text) {
  const auto* t = s.find(text);
  EXPECT_NE(t, nullptr) << text.toStdString();
  static const RecordingSurface::Text none{};
  return t ? *t : none;
}

}  // namespace

TEST(LatePayerPages, HeaderHeadsAndLinesStandWhereTheyBelong) {
  RecordingSurface s;
  LatePayerRun run = Listing(0);
  // The bills are a short number, a five-digit number, and an unprinted bill that should leave no
  // trace.
  run.bills = {Bill("  123", "JOHNSON MARY E"), Bill("12345", "LONG NUMBER"), Bill("   12", "NOT DUE", false)};
  DrawLatePayerReport(s, kHeading, run, false);
  EXPECT_EQ(s.pages, 1);  // the first header starts no page of its own

  // The header and bill lines are 10-point bold, so positions are counted in these lines.
  const double line = LineHeight(10, true);
  const auto& district = Text(s, "District 25-0");
  EXPECT_EQ(district.x, 500);
  EXPECT_DOUBLE_EQ(district.y, line);  // under one empty line
  EXPECT_EQ(district.font, (SurfaceFont{"Arial", 10, true}));
  const auto& title = Text(s, "School Installment Late Payer Report");
  // The title is centred in the 10500-twip band from 500 to 11000: x = 500 + (10500 - width) / 2.
  EXPECT_DOUBLE_EQ(title.x, 500 + (10500 - Width(s, title)) / 2);
  EXPECT_EQ(title.y, district.y);
  const auto& page = Text(s, "Page: 1");
  // The page number is right-aligned, so its run ends exactly at 11000.
  EXPECT_DOUBLE_EQ(page.x + Width(s, page), 11000);
  EXPECT_EQ(page.y, district.y);
  const auto& twp = Text(s, "MOUNT PLEASANT TWP");
  EXPECT_EQ(twp.x, 500);
  EXPECT_DOUBLE_EQ(twp.y, 2 * line);
  const auto& denial = Text(s, "(Denial Of Priveleges For Next Year)");
  EXPECT_DOUBLE_EQ(denial.x, 500 + (10500 - Width(s, denial)) / 2);
  const auto& year = Text(s, "2019-2020 Fiscal Year");
  EXPECT_DOUBLE_EQ(year.x + Width(s, year), 11000);
  EXPECT_EQ(year.y, twp.y);

  // Two empty lines, the rule; the heads, the rule, an empty line; the lines.
  const auto& bill = Text(s, "Bill #");
  EXPECT_EQ(bill.x, 500);
  EXPECT_DOUBLE_EQ(bill.y, 6 * line);
  EXPECT_EQ(Text(s, "Control #").x, 3500);
  EXPECT_EQ(Text(s, "Name").x, 6500);
  EXPECT_EQ(Words(s, 1).mid(0, 9), QStringList({"District 25-0", "School Installment Late Payer Report", "Page: 1",
                                                "MOUNT PLEASANT TWP", "(Denial Of Priveleges For Next Year)",
                                                "2019-2020 Fiscal Year", "Bill #", "Control #", "Name"}));
  const auto& first = Text(s, "  123");
  // Traced in lines: district at 1, township at 2, empty at 3 and 4, rule at 5, heads at 6, rule
  // at 7, empty at 8, first bill at 9.
  EXPECT_DOUBLE_EQ(first.y, 9 * line);
  // Right-aligned under the end of "Bill #", the leading blanks measured.
  EXPECT_DOUBLE_EQ(first.x, 500 + Width(s, bill) - Width(s, first));
  const auto& second = Text(s, "12345");
  EXPECT_DOUBLE_EQ(second.x, 500 + Width(s, bill) - Width(s, second));
  EXPECT_LT(second.x, first.x);  // wider, further left
  // The control column starts at 3500, on the same baseline as its bill number.
  EXPECT_EQ(Text(s, "000123").x, 3500);
  EXPECT_EQ(Text(s, "000123").y, first.y);
  EXPECT_EQ(Text(s, "JOHNSON MARY E").x, 6500);
  EXPECT_EQ(s.find("NOT DUE"), nullptr);  // a bill of 0.00 is not printed

  // The two rules: dashes from 500, each placed where the last ended, the
  // last one starting left of 11000 and reaching it.
  std::map<double, std::vector<const RecordingSurface::Text*>> rules;
  // Only 10-point dashes are taken, grouped by y so that each rule's dashes stay together.
  for (const auto& t : s.texts)
    if (t.text == "-" && t.font.size == 10) rules[t.y].push_back(&t);
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules.begin()->first, 5 * line);
  for (const auto& [y, dashes] : rules) {
    EXPECT_EQ(dashes.front()->x, 500);
    // Each dash advances by the dash's own width, so consecutive dashes abut without gaps or
    // overlap.
    const double dash = Measured(dashes.front()->font, "-");
    for (size_t i = 1; i < dashes.size(); ++i) EXPECT_DOUBLE_EQ(dashes[i]->x, dashes[i - 1]->x + dash);
    EXPECT_LT(dashes.back()->x, 11000);
    EXPECT_GE(dashes.back()->x + dash, 11000);
  }
}

TEST(LatePayerPages, StatisticsBlockWithBoldFiguresInItsBox) {
  RecordingSurface s;
  LatePayerRun run = Listing(1, MakeLatePayerStatistics(40, 12, 5));
  DrawLatePayerReport(s, kHeading, run, false);
  ASSERT_EQ(s.rects.size(), 1u);
  const auto& box = s.rects[0];
  const double lastLineEnd = Text(s, "OWNER 1").y + LineHeight(10, true);
  EXPECT_EQ(box.x1, 500);
  // The box top is 1000 twips below the end of the last bill line, rounded to a whole twip.
  EXPECT_DOUBLE_EQ(box.y1, std::nearbyint(lastLineEnd + 1000));
  EXPECT_EQ(box.x2 - box.x1, 10550);
  EXPECT_EQ(box.y2 - box.y1, 2500);
  EXPECT_FALSE(box.fill.has_value());  // outline only
  // The surface's draw width is 3 after the box is drawn.
  EXPECT_EQ(s.drawWidth(), 3);

  const auto& title = Text(s, "District 25-0 Act 1 Installment Payment Statistics");
  // The statistics title is 250 twips inside the box, 12-point bold, and centred like the page
  // title.
  EXPECT_DOUBLE_EQ(title.y, box.y1 + 250);
  EXPECT_EQ(title.font, (SurfaceFont{"Arial", 12, true}));
  EXPECT_DOUBLE_EQ(title.x, 500 + (10500 - Width(s, title)) / 2);

  struct Piece {
    const char* label;
    double x;
    const char* figure;
  } pieces[] = {{"Total Eligible Act 1 H/F Properties: ", 600, " 40 "},
                {"Number Paying By Installment: ", 5775, " 12 "},
                {"% Using Installments: ", 600, "30%"},
                {"Total Late Payers: ", 600, " 5 "},
                {"% Late Payers: ", 5775, "41.67%"}};
  // Each label is regular 12 point at column 600 or 5775. Its bold figure starts exactly where the
  // label's width ends, on the same baseline.
  for (const Piece& p : pieces) {
    SCOPED_TRACE(p.label);
    const auto& label = Text(s, p.label);
    EXPECT_EQ(label.x, p.x);
    EXPECT_EQ(label.font, (SurfaceFont{"Arial", 12, false}));
    const auto& figure = Text(s, p.figure);
    EXPECT_DOUBLE_EQ(figure.x, label.x + s.textWidth(p.label));
    EXPECT_EQ(figure.y, label.y);
    EXPECT_EQ(figure.font, (SurfaceFont{"Arial", 12, true}));
  }
  // Seven lines of 12 points: title, empty, figures, empty, percent, empty, late payers.
  const double twelve = LineHeight(12, false);
  // The late payer line is six 12-point lines under the title, and its bottom still falls inside
  // the box.
  EXPECT_DOUBLE_EQ(Text(s, "Total Late Payers: ").y, title.y + 6 * twelve);
  EXPECT_LT(Text(s, "Total Late Payers: ").y + twelve, box.y2);
}

TEST(LatePayerPages, NoInstallmentBillsStillGiveTheHeadsAndStatistics) {
  RecordingSurface s;
  DrawLatePayerReport(s, kHeading, Listing(0, MakeLatePayerStatistics(0, 0, 0)), false);
  EXPECT_EQ(s.pages, 1);
  const QStringList words = Words(s, 1);
  EXPECT_TRUE(words.contains("Bill #"));
  // With all counts zero, the three counts print " 0 " and both percentages print "0%" because a
  // zero whole gives zero.
  EXPECT_EQ(words.filter(" 0 ").size(), 3);
  EXPECT_EQ(words.filter("0%").size(), 2);
  EXPECT_EQ(s.rects.size(), 1u);
}

TEST(LatePayerPages, BreaksBeforeABillAndBeforeTheStatistics) {
  // The page height is chosen so that the position before bill k+1 is exactly
  // at the limit (the bill stays) or one twip past it (a new page first).
  RecordingSurface probe;
  DrawLatePayerReport(probe, kHeading, Listing(3), false);
  // The position before bill 4 is bill 3's y plus one line spacing, measured on a normal page.
  const double before4 = Text(probe, "OWNER 3").y + (Text(probe, "OWNER 3").y - Text(probe, "OWNER 2").y);
  // A page of exactly this height keeps bill 4, and one twip less moves it to a new page.
  const double atLimit = before4 + kLatePayerLineLimit;
  {
    RecordingSurface s(11520, atLimit);
    DrawLatePayerReport(s, kHeading, Listing(4), false);
    EXPECT_EQ(Text(s, "OWNER 4").page, 1);
  }
  {
    RecordingSurface s(11520, atLimit - 1);
    DrawLatePayerReport(s, kHeading, Listing(4), false);
    EXPECT_EQ(Text(s, "OWNER 3").page, 1);
    const auto& fourth = Text(s, "OWNER 4");
    EXPECT_EQ(fourth.page, 2);
    EXPECT_EQ(fourth.y, Text(probe, "OWNER 1").y);  // under a fresh header and heads
    EXPECT_EQ(Words(s, 2).mid(0, 3), QStringList({"District 25-0", "School Installment Late Payer Report", "Page: 2"}));
    // So short a page has no room left for the statistics either.
    EXPECT_EQ(Text(s, "Total Late Payers: ").page, 3);
    EXPECT_EQ(s.pages, 3);
  }
  {
    // A bill that prints nothing still breaks the page.
    LatePayerRun run = Listing(4);
    // Bill 4 is unprinted, yet its position check still starts page 2.
    run.bills[3].printed = false;
    RecordingSurface s(11520, atLimit - 1);
    DrawLatePayerReport(s, kHeading, run, false);
    EXPECT_EQ(Words(s, 2).mid(0, 3), QStringList({"District 25-0", "School Installment Late Payer Report", "Page: 2"}));
    EXPECT_EQ(s.find("OWNER 4"), nullptr);
  }
  // The statistics: 5500 above the bottom.
  const double afterLast = before4;
  {
    // After the last bill, the statistics need kLatePayerStatisticsLimit of room, or they start a
    // fresh page with a header and heads.
    RecordingSurface s(11520, afterLast + kLatePayerStatisticsLimit);
    DrawLatePayerReport(s, kHeading, Listing(3), false);
    EXPECT_EQ(s.pages, 1);
    EXPECT_EQ(Text(s, "Total Late Payers: ").page, 1);
  }
  {
    RecordingSurface s(11520, afterLast + kLatePayerStatisticsLimit - 1);
    DrawLatePayerReport(s, kHeading, Listing(3), false);
    EXPECT_EQ(s.pages, 2);
    EXPECT_EQ(Text(s, "Total Late Payers: ").page, 2);
    EXPECT_TRUE(Words(s, 2).contains("Page: 2"));
    EXPECT_TRUE(Words(s, 2).contains("Bill #"));
  }
}

TEST(LatePayerPages, EveryRunNumbersItsPagesFromOne) {
  // Two runs in sequence, each on its own surface, show that the page counter does not carry over
  // from one DrawLatePayerReport call to the next.
  for (int run = 0; run < 2; ++run) {
    RecordingSurface s;
    DrawLatePayerReport(s, kHeading, Listing(120), false);
    ASSERT_GE(s.pages, 3);
    for (int page = 1; page <= s.pages; ++page)
      EXPECT_TRUE(Words(s, page).contains(QString("Page: %1").arg(page))) << page;
    EXPECT_EQ(s.find("Page: 0"), nullptr);
  }
}

TEST(LatePayerPages, ThePreviewOnlyTakesTheSmallerFont) {
  RecordingSurface paper, preview;
  DrawLatePayerReport(paper, kHeading, Listing(300), false);
  DrawLatePayerReport(preview, kHeading, Listing(300), true);
  EXPECT_EQ(Text(preview, "District 25-0").font, (SurfaceFont{"Arial", 8, true}));
  EXPECT_EQ(Text(preview, "OWNER 1").font, (SurfaceFont{"Arial", 8, true}));
  // The statistics figures keep their 12-point bold in the preview.
  EXPECT_EQ(Text(preview, " 5 ").font, (SurfaceFont{"Arial", 12, true}));
  EXPECT_LT(preview.pages, paper.pages);  // more lines on a page
  auto lines = [](const RecordingSurface& s) {
    QStringList names;
    for (const auto& t : s.texts)
      if (t.text.startsWith("OWNER ")) names << t.text;
    return names;
  };
  // The same names appear in the same order, so only the paging differs.
  EXPECT_EQ(lines(preview), lines(paper));
  EXPECT_EQ(preview.orientation(), PageOrientation::Portrait);
}

TEST(LatePayerPages, AStoppedRunHasNoStatistics) {
  RecordingSurface s;
  LatePayerRun run = Listing(2);
  // A stop message suppresses the statistics box and text, and the unprinted bill is still left
  // out.
  run.bills.back().printed = false;
  run.stopMessage = "stopped";
  DrawLatePayerReport(s, kHeading, run, false);
  EXPECT_NE(s.find("OWNER 1"), nullptr);
  EXPECT_EQ(s.find("OWNER 2"), nullptr);
  EXPECT_TRUE(s.rects.empty());
  EXPECT_EQ(s.find("Total Late Payers: "), nullptr);
}
