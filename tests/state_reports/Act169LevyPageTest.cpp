/*
 * Tests the monthly levy report of each taxing body: how a month name and tax year become a
 * reporting period, how Act169LevyLines builds a body's sixteen lines from an Act169Figures, and
 * how DrawLevyPage lays those lines out. SomeFigures and Heading supply shared inputs. The line
 * tests read the returned vector, where index 0 to 15 maps to labels "1." to "13." and cells 0 to
 * 3 are columns A to D, an empty optional meaning no cell. The drawing tests draw onto a landscape
 * RecordingSurface and then search its recorded texts, lines and rects by content and coordinate.
 */
#include <QComboBox>
#include <map>
#include <gtest/gtest.h>

#include "platform/Surface.h"
#include "core/PublicFunctions.h"
#include "state_reports/Act169LevyPage.h"
#include "state_reports/Act169Period.h"
#include "support/SheetCheck.h"

namespace {

Money Cents(qint64 c) { return Money::fromCents(c); }

// January falls in the calendar year after the tax year, so tax year 2019 gives January 2020,
// while every other month keeps the tax year. February follows leap years: 28 days in 2019, 29 in
// 2020.
TEST(Act169Period, MonthsOfTheTaxYear) {
  struct Case {
    QString text, year;
    std::optional<Act169Period> period;
  };
  // The month name must match exactly, with no other case and no surrounding spaces. The year must
  // be four digits, and so must the year after it: "9998" is accepted, but "9999" is rejected, as
  // are "0", "0999" and non-digits.
  const Case cases[] = {
      {"January", "2019", Act169Period{"01", "2020", QDate(2020, 1, 1), QDate(2020, 1, 31)}},
      {"February", "2019", Act169Period{"02", "2019", QDate(2019, 2, 1), QDate(2019, 2, 28)}},
      {"February", "2020", Act169Period{"02", "2020", QDate(2020, 2, 1), QDate(2020, 2, 29)}},
      {"April", "2019", Act169Period{"04", "2019", QDate(2019, 4, 1), QDate(2019, 4, 30)}},
      {"December", "2019", Act169Period{"12", "2019", QDate(2019, 12, 1), QDate(2019, 12, 31)}},
      {"march", "2019", std::nullopt},
      {" March", "2019", std::nullopt},
      {"March ", "2019", std::nullopt},
      {"", "2019", std::nullopt},
      // The tax year must be a year whose next year has four digits too.
      {"January", "9998", Act169Period{"01", "9999", QDate(9999, 1, 1), QDate(9999, 1, 31)}},
      {"January", "1000", Act169Period{"01", "1001", QDate(1001, 1, 1), QDate(1001, 1, 31)}},
      {"January", "9999", std::nullopt},
      {"January", "0", std::nullopt},
      {"March", "0999", std::nullopt},
      {"March", "20x9", std::nullopt},
      {"March", "", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Act169PeriodFor(c.text, c.year), c.period) << c.text.toStdString();

  // ListPosition returns the index of the entry the edit text names. It returns -1 for text that
  // names no list entry, and for empty text.
  QComboBox box;
  box.setEditable(true);
  box.addItems({"County", "Township", "School"});
  box.setCurrentIndex(2);
  EXPECT_EQ(ListPosition(&box), 2);
  box.setEditText("Borough");
  EXPECT_EQ(ListPosition(&box), -1);
  box.setEditText("");
  EXPECT_EQ(ListPosition(&box), -1);
}

// Figures with something on every stage, per item: cents chosen so that each
// item and stage differ.
Act169Figures SomeFigures() {
  Act169Figures f;
  int n = 1;
  // Each of the thirteen stages gets its own n, starting at 1 in the order listed. A stage's items
  // then differ by 7 cents per step of the item value: stage 3 (AdjustmentsBeforeMonth) for an
  // item whose value is 2 gives 3000 + 14 = 3014 cents.
  for (Act169Stage* s :
       {&f.DuplicateAsBilled, &f.AdditionsBeforeMonth, &f.AdjustmentsBeforeMonth, &f.DistributedBeforeMonth,
        &f.AdditionsInMonth, &f.IncreasesInMonth, &f.ReductionsInMonth, &f.DeletionsInMonth, &f.FaceCollectedInMonth,
        &f.PenaltiesInMonth, &f.DiscountsInMonth, &f.ExonerationsBeforeMonth, &f.ExonerationsInMonth}) {
    for (const auto& t : kTaxItems) (*s)[t.item] = Cents(1000 * n + 7 * int(t.item));
    ++n;
  }
  f.DuplicateAsBilled[Item::County] = Cents(123456789);
  // Only these three items are made negative, so reductions, deletions and discounts show mixed
  // signs in the other items.
  for (Item i : {Item::County, Item::Twp, Item::School}) {
    f.ReductionsInMonth[i] = -f.ReductionsInMonth[i];
    f.DeletionsInMonth[i] = -f.DeletionsInMonth[i];
    f.DiscountsInMonth[i] = -f.DiscountsInMonth[i];
  }
  f.OverpaymentsInMonth = {Cents(150), Cents(275), Cents(390)};
  return f;
}

Act169Heading Heading(int specialTaxes = 2) {
  Act169Heading h;
  h.monthText = "March";
  h.reportYear = "2019";
  // The trailing spaces are trimmed on the page: the drawing tests expect "MOUNT PLEASANT TWP
  // Taxing District".
  h.municipalityName = "MOUNT PLEASANT TWP            ";
  h.municipalityType = "Township";
  // The descriptions are padded and include blanks. With specialTaxCount 1, column B is headed by
  // the trimmed "HYDRANT"; with 2 it is headed "Other".
  h.specialTaxDescriptions = {"", "HYDRANT   ", "ST LIGHT  ", "          ", ""};
  h.specialTaxCount = specialTaxes;
  return h;
}

TEST(Act169LevyLines, EveryPageFootsLineByLine) {
  const Act169Figures f = SomeFigures();
  for (Body body : kBodies) {
    Act169ColumnTotals totals;
    const auto lines = Act169LevyLines(body, f, "March", &totals);
    ASSERT_EQ(lines.size(), 16u);
    QStringList labels;
    for (const auto& l : lines) labels << l.label;
    EXPECT_EQ(labels.join(' '), "1. 2A. 2B. 2C. 2D. 3. 4. 5. 6. 7. 8. 9. 10. 11. 12. 13.");
    // Only the municipal page uses column B. On the other pages, index 1 is skipped here and
    // checked below to be empty.
    const int columns = body == Body::Municipal ? 3 : 2;
    for (int c = 0; c < 3; ++c) {
      if (columns == 2 && c == 1) continue;
      auto at = [&](int line) { return *lines[size_t(line)].cells[size_t(c)]; };
      EXPECT_EQ(at(5), at(0) + at(1) + at(2) + at(3) + at(4)) << "line 3";
      EXPECT_EQ(at(9), at(5) + at(6) + at(7) + at(8)) << "line 7";
      EXPECT_EQ(at(6), -at(10)) << "line 4 = -line 8";
      if (c < 2) {
        EXPECT_LT(at(7), Money()) << "line 5 takes the exonerations off";
      }
      EXPECT_EQ(at(14), at(10) + at(11) + at(12) + at(13)) << "line 12";
    }
    EXPECT_EQ(*lines[15].cells[3], totals.sum());
    EXPECT_EQ(totals.A, *lines[14].cells[0]);
    EXPECT_EQ(totals.C, Money());
    for (const auto& l : lines) {
      // Column C always holds zero; D only on line 13; B only on the municipal page.
      if (l.label != "13.") {
        EXPECT_EQ(l.cells[2], Money());
        EXPECT_FALSE(l.cells[3].has_value());
        EXPECT_EQ(l.cells[1].has_value(), body == Body::Municipal);
      }
    }
  }
  // Column A of the county: the three county items; of the municipality: Twp, B the specials.
  const auto county = Act169LevyLines(Body::County, f, "March");
  // The county page puts all three county items in column A. The municipal page splits them: Twp
  // in A, and the remaining municipal items (the specials) in B.
  EXPECT_EQ(*county[1].cells[0], f.AdditionsInMonth.body(Body::County));
  EXPECT_EQ(*county[13].cells[0], Cents(150));
  const auto municipal = Act169LevyLines(Body::Municipal, f, "March");
  EXPECT_EQ(*municipal[1].cells[0], f.AdditionsInMonth[Item::Twp]);
  EXPECT_EQ(*municipal[1].cells[1], f.AdditionsInMonth.body(Body::Municipal) - f.AdditionsInMonth[Item::Twp]);
  EXPECT_EQ(*municipal[13].cells[0], Cents(275));
  EXPECT_EQ(*municipal[13].cells[1], Money());
  EXPECT_EQ(municipal[13].colour, kAct169Green);
  const auto school = Act169LevyLines(Body::School, f, "March");
  EXPECT_EQ(*school[0].cells[0], f.DuplicateAsBilled.body(Body::School) + f.AdditionsBeforeMonth.body(Body::School) +
                                     f.AdjustmentsBeforeMonth.body(Body::School) -
                                     f.ExonerationsBeforeMonth.body(Body::School) -
                                     f.DistributedBeforeMonth.body(Body::School));
  EXPECT_EQ(*school[7].cells[0], -f.ExonerationsInMonth.body(Body::School));
}

TEST(Act169LevyLines, CaptionsAndColours) {
  const auto county = Act169LevyLines(Body::County, SomeFigures(), " March ");
  struct Expected {
    int index;
    QString caption, bold;
    QColor colour;
  };
  const Expected expected[] = {
      {0, "Levy Balance Collectable - Beginning Of March", "", Qt::black},
      {1, "March Additions To Tax Duplicate (*)", "", kAct169Green},
      {2, "March Increases In Assessed Value", "(from line 17)", kAct169Green},
      {3, "March Reductions In Assessed Value", "(from line 17)", kAct169Red},
      {4, "March Deletions From Tax Duplicate", "(from line 17)", kAct169Red},
      {5, "Adjusted Amount Collectable", "", Qt::black},
      {6, "Less March Face Collections for the Month", "", kAct169Red},
      {7, "Less March Exonerations (*)", "", kAct169Red},
      {8, "Less March Liens/Non-Lienable Installments (*)", "", kAct169Red},
      {9, "Balance Levy Collectable - End Of March", "", Qt::black},
      // Lines 8 to 11 take the month as the box holds it.
      {10, "Face Amount Of  March  Collections ", "", Qt::black},
      {11, "Plus  March  Penalties Collected", "", kAct169Green},
      {12, "Less  March  Discounts Allowed", "", kAct169Red},
      {13, "Plus  March  Overpayments Received", "", kAct169Green},
      {14, "Total Cash Collected Per Column", "", Qt::black},
      {15, "Total Cash Collected - ", "(12A + 12B + 12C + 12D)", Qt::black},
  };
  for (const Expected& e : expected) {
    const auto& l = county[size_t(e.index)];
    EXPECT_EQ(l.caption, e.caption);
    EXPECT_EQ(l.boldPart, e.bold) << e.caption.toStdString();
    EXPECT_EQ(l.colour, e.colour) << e.caption.toStdString();
  }
  EXPECT_EQ(*county[7].cells[0], -SomeFigures().ExonerationsInMonth.body(Body::County));
  EXPECT_EQ(*county[8].cells[0], Money());  // liens: nothing
  const auto school = Act169LevyLines(Body::School, SomeFigures(), "March");
  EXPECT_EQ(school[2].boldPart, "");
}

// ------------------------------------------------------------------ drawing

const RecordingSurface::Text* Find(const RecordingSurface& s, const QString& text) {
  // Records a failure but still returns null when the text is missing, so callers that dereference
  // the result must check it first.
  const auto* t = s.find(text);
  EXPECT_NE(t, nullptr) << text.toStdString();
  return t;
}

TEST(Act169LevyPage, TitleBlockAndColumnHeadsOfEachBody) {
  const Act169Figures f = SomeFigures();
  for (Body body : kBodies) {
    RecordingSurface s;
    s.setOrientation(PageOrientation::Landscape);
    // Passing false draws the paper version, with line width 10. The preview (true) draws width 1,
    // as the municipal test below checks.
    const Act169ColumnTotals totals = DrawLevyPage(s, body, f, Heading(1), false);
    s.endDoc();
    EXPECT_EQ(s.pages, 1);
    const auto* approval = Find(s, "DCED APPROVED FORMAT FOR ACT 169 TAX COLLECTOR'S REPORT");
    EXPECT_EQ(approval->x, 500);
    EXPECT_EQ(approval->y, 0);
    EXPECT_TRUE(approval->font.italic);
    EXPECT_EQ(approval->font.size, 6);
    EXPECT_EQ(approval->font.name, "ARIAL");
    const QString heading = body == Body::County   ? "County Report"
                            : body == Body::School ? "School Report"
                                                   : "Township Report";
    const auto* h = Find(s, heading);
    s.setFont(h->font);
    // The body heading is right-aligned, so its right edge, not its x, lands on 14500, allowing
    // half a unit of rounding.
    EXPECT_NEAR(h->x + s.textWidth(heading), 14500, 0.5);
    EXPECT_EQ(h->y, 0);
    const auto* title = Find(s, "Tax Collector's Monthly Report To Taxing Districts");
    EXPECT_EQ(title->font.size, 14);
    Find(s, "For The Month Of March, 2019");
    Find(s, "MOUNT PLEASANT TWP Taxing District");
    if (body == Body::Municipal) {
      Find(s, "HYDRANT");  // the one special tax heads column B
      Find(s, "Occupation");
      EXPECT_EQ(s.find("Interim/Other"), nullptr);
    } else {
      Find(s, "Interim/Other");
      Find(s, "Per Capita/Other");
      EXPECT_EQ(s.find("HYDRANT"), nullptr);
    }
    // Bold only for the two caption parts.
    for (const auto& t : s.texts)
      EXPECT_EQ(t.font.bold, t.text == "(from line 17)" || t.text == "(12A + 12B + 12C + 12D)") << t.text.toStdString();
    EXPECT_EQ(s.find("(from line 17)") != nullptr, body != Body::School);
    // Line widths: 10 on paper.
    for (const auto& l : s.lines) EXPECT_EQ(l.width, 10);
    // The footnote, and the amount of line 13 ending 100 left of column D's edge.
    Find(s, "(*) ATTACH ANY SUPPORTING DOCUMENTATION REQUIRED BY YOUR TAXING DISTRICT");
    const QString total = FormatMask(totals.sum(), "$###,###,###,##0.00");
    const RecordingSurface::Text* cell = nullptr;  // the last one: line 12 may show the same amount
    for (const auto& t : s.texts)
      if (t.text == total) cell = &t;
    ASSERT_NE(cell, nullptr);
    s.setFont(cell->font);
    EXPECT_NEAR(cell->x + s.textWidth(total), 14400, 0.5);
    EXPECT_EQ(cell->x, std::round(cell->x));
  }
}

TEST(Act169LevyPage, CellsColoursAndColumnsOfTheMunicipalPage) {
  const Act169Figures f = SomeFigures();
  RecordingSurface s;
  s.setOrientation(PageOrientation::Landscape);
  DrawLevyPage(s, Body::Municipal, f, Heading(2), true);
  Find(s, "Other");  // two special taxes: column B is "Other"
  const auto lines = Act169LevyLines(Body::Municipal, f, "March");
  // Every line's cells stand at their column edges, in the line's colour on A
  // and B only.
  for (const auto& line : lines) {
    const auto* label = Find(s, line.label);
    ASSERT_NE(label, nullptr);
    for (int c = 0; c < 4; ++c) {
      if (!line.cells[size_t(c)]) continue;
      const QString text = FormatMask(*line.cells[size_t(c)], "$###,###,###,##0.00");
      const RecordingSurface::Text* cell = nullptr;
      for (const auto& t : s.texts)
        if (t.y == label->y && t.text == text && t.x > 6000 + 2000 * c && t.x < 8500 + 2000 * c) cell = &t;
      ASSERT_NE(cell, nullptr) << line.label.toStdString() << " column " << c;
      // Only columns A and B take the line's colour; C and D always print in black.
      EXPECT_EQ(cell->color, c < 2 ? line.colour : QColor(Qt::black)) << line.label.toStdString();
      EXPECT_FALSE(cell->font.bold);
    }
  }
  // The preview draws thin lines.
  for (const auto& l : s.lines) EXPECT_EQ(l.width, 1);
  // A zero prints as $0.00 and a negative amount with its minus sign first.
  EXPECT_EQ(FormatMask(Money(), "$###,###,###,##0.00"), "$0.00");
  // The minus sign goes before the dollar sign, and cents are always shown.
  EXPECT_EQ(FormatMask(Cents(-123450), "$###,###,###,##0.00"), "-$1,234.50");
}

TEST(Act169LevyPage, TheBoxEndsBetweenTheLastLineAndTheFootnote) {
  // The municipal page starts its lines one 12-point line higher than the
  // others; its box and column lines end that much higher, above the footnote.
  std::map<std::pair<Body, bool>, double> bottoms;
  for (bool preview : {false, true})
    for (Body body : kBodies) {
      SCOPED_TRACE(testing::Message() << "body " << int(body) << (preview ? " preview" : " paper"));
      RecordingSurface s;
      s.setOrientation(PageOrientation::Landscape);
      DrawLevyPage(s, body, SomeFigures(), Heading(), preview);
      // lastRule is the lowest full-width horizontal rule, from x 420 to 14500. box is the lowest
      // bottom edge of an unfilled rectangle with that same span.
      double lastRule = 0, box = 0;
      for (const auto& l : s.lines)
        if (l.y1 == l.y2 && l.x1 == 420 && l.x2 == 14500) lastRule = std::max(lastRule, l.y1);
      for (const auto& r : s.rects)
        if (!r.fill && r.x1 == 420 && r.x2 == 14500) box = std::max(box, r.y2);
      const auto* footnote = Find(s, "(*) ATTACH ANY SUPPORTING DOCUMENTATION REQUIRED BY YOUR TAXING DISTRICT");
      ASSERT_NE(footnote, nullptr);
      EXPECT_GT(box, lastRule);
      EXPECT_LE(box, footnote->y);
      for (const auto& l : s.lines)
        if (l.x1 == l.x2) {
          // The column lines at 8500 and 10500 stop at the last rule, while the other vertical
          // lines run down to the box bottom.
          EXPECT_LE(l.y2, (l.x1 == 8500 || l.x1 == 10500) ? lastRule : box) << l.x1;
        }
      EXPECT_EQ(TextsPastPrintableArea(s).join("\n").toStdString(), "");
      bottoms[{body, preview}] = box;
    }
  // County and School paper pages end their box at 11065. The municipal page's box ends one
  // 12-point Arial line higher, measured on a fresh surface.
  EXPECT_EQ(bottoms[std::pair(Body::County, false)], 11065);
  EXPECT_EQ(bottoms[std::pair(Body::School, false)], 11065);
  RecordingSurface s;
  s.setFont({"ARIAL", 12});
  EXPECT_NEAR(bottoms[std::pair(Body::Municipal, false)], 11065 - s.textHeight(), 0.5);
}

}  // namespace
