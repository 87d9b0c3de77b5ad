#include "state_reports/Act169LevyPage.h"

#include <algorithm>
#include <cmath>

#include "platform/Surface.h"
#include "printing/FixedText.h"
#include "core/PublicFunctions.h"

namespace {

const QString kFont = QStringLiteral("ARIAL");
const QString kAmountMask = QStringLiteral("$###,###,###,##0.00");
constexpr double kColumnEdge[4] = {8500, 10500, 12500, 14500};
constexpr double kLeft = 420;
constexpr double kRight = 14500;
constexpr double kBandDepth = 850;  // a section's band to its first line
constexpr double kRuleGap = 100;    // a line's rule below it, and the next line below the rule

// Which items make up the columns A and B of a body's page, and how its page
// differs from the others'.
struct BodyColumns {
  std::vector<Item> a, b;  // b empty: no column B cells
  bool fromLine17 = true;  // "(from line 17)" after lines 2B to 2D
};

BodyColumns ColumnsOf(Body body) {
  switch (body) {
    case Body::County: return {{Item::County, Item::Library, Item::CountyDebt}, {}, true};
    case Body::Municipal: return {{Item::Twp}, {Item::Special1, Item::Special2, Item::Special3}, true};
    case Body::School: break;
  }
  return {{Item::School, Item::SchoolDebt}, {}, false};
}

Money Sum(const Act169Stage& stage, const std::vector<Item>& items) {
  Money m;
  for (Item i : items) m += stage[i];
  return m;
}

long Whole(double twips) { return std::lround(twips); }

}  // namespace

std::vector<Act169LevyLine> Act169LevyLines(Body body, const Act169Figures& f, const QString& monthText,
                                            Act169ColumnTotals* totals) {
  const BodyColumns cols = ColumnsOf(body);
  const bool hasB = !cols.b.empty();
  const QString month = monthText.trimmed();  // lines 1 to 7
  const QString boxMonth = monthText;         // lines 8 to 11, as the box holds it
  std::vector<Act169LevyLine> lines;
  // Column C (per capita) has no figures: it always holds zero.
  Act169ColumnTotals balance;
  auto add = [&](const QString& label, const QString& caption, const QString& bold, std::optional<Money> a,
                 std::optional<Money> b, QColor colour = Qt::black) {
    Act169LevyLine l{label, caption, bold, {a, hasB ? b : std::nullopt, Money(), std::nullopt}, colour};
    lines.push_back(l);
  };
  auto stageLine = [&](const QString& label, const QString& caption, const QString& bold, const Act169Stage& st,
                       QColor colour) {
    const Money a = Sum(st, cols.a), b = Sum(st, cols.b);
    balance.A += a;
    balance.B += b;
    add(label, caption, bold, a, b, colour);
  };
  const QString fromLine17 = cols.fromLine17 ? QStringLiteral("(from line 17)") : QString();

  // A. Levy collections.
  balance = {};
  stageLine("1.", "Levy Balance Collectable - Beginning Of " + month, QString(), LevyAtMonthStart(f), Qt::black);
  stageLine("2A.", month + " Additions To Tax Duplicate (*)", QString(), f.AdditionsInMonth, kAct169Green);
  stageLine("2B.", month + " Increases In Assessed Value", fromLine17, f.IncreasesInMonth, kAct169Green);
  stageLine("2C.", month + " Reductions In Assessed Value", fromLine17, f.ReductionsInMonth, kAct169Red);
  stageLine("2D.", month + " Deletions From Tax Duplicate", fromLine17, f.DeletionsInMonth, kAct169Red);
  add("3.", "Adjusted Amount Collectable", QString(), balance.A, balance.B);
  // Lines 4 and 5 take the month's face collections and exonerations off.
  auto lessLine = [&](const QString& label, const QString& caption, const Act169Stage& st) {
    const Money a = -Sum(st, cols.a), b = -Sum(st, cols.b);
    balance.A += a;
    balance.B += b;
    add(label, caption, QString(), a, b, kAct169Red);
  };
  lessLine("4.", "Less " + month + " Face Collections for the Month", f.FaceCollectedInMonth);
  lessLine("5.", "Less " + month + " Exonerations (*)", f.ExonerationsInMonth);
  add("6.", "Less " + month + " Liens/Non-Lienable Installments (*)", QString(), Money(), Money(), kAct169Red);
  add("7.", "Balance Levy Collectable - End Of " + month, QString(), balance.A, balance.B);

  // B. Reconciliation of cash collected: line 8 starts the totals afresh.
  balance = {};
  stageLine("8.", "Face Amount Of " + boxMonth + " Collections ", QString(), f.FaceCollectedInMonth, Qt::black);
  stageLine("9.", "Plus " + boxMonth + " Penalties Collected", QString(), f.PenaltiesInMonth, kAct169Green);
  stageLine("10.", "Less " + boxMonth + " Discounts Allowed", QString(), f.DiscountsInMonth, kAct169Red);
  {
    // The overpayments are the body's and stand in column A; column B shows zero.
    const Money a = f.OverpaymentsInMonth[body];
    balance.A += a;
    add("11.", "Plus " + boxMonth + " Overpayments Received", QString(), a, Money(), kAct169Green);
  }
  add("12.", "Total Cash Collected Per Column", QString(), balance.A, balance.B);
  lines.push_back({"13.",
                   "Total Cash Collected - ",
                   "(12A + 12B + 12C + 12D)",
                   {std::nullopt, std::nullopt, std::nullopt, balance.sum()},
                   Qt::black});
  if (totals) *totals = balance;
  return lines;
}

QString MunicipalityTypeOf(const QString& btFlag) {
  if (btFlag == QLatin1String("T")) return QStringLiteral("Township");
  if (btFlag == QLatin1String("B")) return QStringLiteral("Borough");
  return QStringLiteral("City");
}

Act169Heading Act169OfficeHeading(const Row& twpboro, const Rows& specialTaxes) {
  Act169Heading heading;
  heading.municipalityName = FixedLeft(twpboro.text(QStringLiteral("TwpBoro")), 30);
  heading.municipalityType = FixedLeft(MunicipalityTypeOf(twpboro.text(QStringLiteral("BTFlag"))), 8);
  for (int i = 1; i <= 3; ++i) heading.specialTaxDescriptions[size_t(i)] = QString(10, ' ');
  heading.specialTaxCount = int(specialTaxes.size());
  for (size_t i = 0; i < specialTaxes.size() && i < 4; ++i)
    heading.specialTaxDescriptions[i + 1] =
        FixedLeft(SpecialTaxShortName(specialTaxes[i].text(QStringLiteral("Desc1"))), kSpecialTaxNameLength);
  return heading;
}

QString Act169BodyHeading(Body body, const Act169Heading& heading) {
  switch (body) {
    case Body::County: return QStringLiteral("County Report");
    case Body::Municipal: return heading.municipalityType.trimmed() + QStringLiteral(" Report");
    case Body::School: break;
  }
  return QStringLiteral("School Report");
}

QString Act169ColumnBHeading(const Act169Heading& heading) {
  return heading.specialTaxCount == 1 ? heading.specialTaxDescriptions[1].trimmed() : QStringLiteral("Other");
}

namespace {

void SetSize(Surface& s, double points) { s.setFontSize(points); }

// Centred across the title width (from 500 to 14500).
void PrintCentred(Surface& s, const QString& text) {
  const long w = Whole(s.textWidth(text));
  s.setCurrentX(500 + (kRight - w) / 2.0);
  s.print(text);
}

// Centred in a 2000-twip column with the right edge E; the line ends after it
// when `endLine`.
void PrintInColumn(Surface& s, const QString& text, int column, bool endLine) {
  const double w = s.textWidth(text);
  const double e = kColumnEdge[column];
  s.setCurrentX(double(Whole(e - (2000 - w) / 2 - w)));
  if (endLine)
    s.print(text);
  else
    s.printKeep(text);
}

// The rule under a line: 100 down, the rule, and 100 down again unless the
// line closes its section.
void LineStep(Surface& s, bool lastOfSection) {
  const double y = s.currentY() + kRuleGap;
  s.line(kLeft, y, kRight, y);
  s.moveTo(0, lastOfSection ? y : y + kRuleGap);
}

void DrawLine(Surface& s, const Act169LevyLine& line, bool lastOfSection) {
  s.setCurrentX(550);
  s.printKeep(line.label);
  s.setCurrentX(950);
  s.printKeep(line.caption);
  if (!line.boldPart.isEmpty()) {
    s.setBold(true);
    s.printKeep(line.boldPart);
    s.setBold(false);
  }
  int last = -1;
  for (int c = 0; c < 4; ++c)
    if (line.cells[size_t(c)]) last = c;
  for (int c = 0; c <= last; ++c) {
    if (!line.cells[size_t(c)]) continue;
    const QString text = FormatMask(*line.cells[size_t(c)], kAmountMask);
    s.setCurrentX(double(Whole(kColumnEdge[c] - s.textWidth(text) - 100)));
    // Columns A and B carry the line's colour; C and D never do.
    const bool coloured = c < 2 && line.colour != QColor(Qt::black);
    if (coloured) s.setForeColor(line.colour);
    if (c == last)
      s.print(text);
    else
      s.printKeep(text);
    if (coloured) s.setForeColor(Qt::black);
  }
  LineStep(s, lastOfSection);
}

// A section band: a white box with its outline and the caption.
double Band(Surface& s, const QString& caption) {
  SetSize(s, 14);
  const double top = double(Whole(s.currentY()));
  s.fillBox(kLeft, top, kRight, top + 750, Qt::white);
  s.box(kLeft, top, kRight, top + 750);
  s.moveTo(550, top + 225);
  s.print(caption);
  return top;
}

// Where the box and the middle column lines end.
struct LevyBoxEnds {
  double bottom, middleEnd;
};

// The box's bottom and the middle lines' end are fixed for lines that start
// where the County and School pages start them, three 12-point lines and 100
// below the box's top; the municipal page starts them one 12-point line
// higher, and the ends move up with them. The box never reaches the footnote
// and the middle lines stop at line 13's rule. The lines below the band of
// section A take a band's depth under each of the two bands and one 10-point
// line and two rule gaps each, less the gap not stepped after the rule that
// closes each section; the footnote stands two 10-point lines under the last
// rule. `s` is at 12 points.
LevyBoxEnds BoxEnds(Surface& s, Body body, double top, bool preview, size_t lineCount) {
  const double line12 = s.textHeight();
  s.setFontSize(10);
  const double line10 = s.textHeight();
  s.setFontSize(12);
  const double bandA = top + 100 + (body == Body::Municipal ? 2 : 3) * line12;
  const double lastRule = bandA + 2 * kBandDepth + double(lineCount) * (line10 + 2 * kRuleGap) - 2 * kRuleGap;
  const double footnote = lastRule + 2 * line10;
  const double lift = body == Body::Municipal ? line12 : 0;
  return {std::min((preview ? 11275 : 11065) - lift, footnote), std::min((preview ? 10840 : 10640) - lift, lastRule)};
}

}  // namespace

Act169ColumnTotals DrawLevyPage(Surface& s, Body body, const Act169Figures& figures, const Act169Heading& heading,
                                bool preview) {
  Act169ColumnTotals totals;
  const std::vector<Act169LevyLine> lines = Act169LevyLines(body, figures, heading.monthText, &totals);
  s.setForeColor(Qt::black);
  s.setFont({kFont, 6, false, true});

  // Title and identification block.
  s.moveTo(500, 0);
  s.printKeep(QStringLiteral("DCED APPROVED FORMAT FOR ACT 169 TAX COLLECTOR'S REPORT"));
  s.setItalic(false);
  SetSize(s, 12);
  const QString bodyHeading = Act169BodyHeading(body, heading);
  s.setCurrentX(double(kRight - Whole(s.textWidth(bodyHeading))));
  s.printKeep(bodyHeading);
  SetSize(s, 6);
  s.print();
  SetSize(s, 14);
  PrintCentred(s, QStringLiteral("Tax Collector's Monthly Report To Taxing Districts"));
  SetSize(s, 12);
  PrintCentred(
      s, QStringLiteral("For The Month Of ") + heading.monthText.trimmed() + QStringLiteral(", ") + heading.reportYear);
  s.print();
  PrintCentred(s, heading.municipalityName.trimmed() + QStringLiteral(" Taxing District"));
  s.print();

  // The box and its column lines. The box holds the lines down to line 13's
  // rule and ends above the footnote: its bottom follows where the lines start.
  const double top = double(Whole(s.currentY()));
  const LevyBoxEnds ends = BoxEnds(s, body, top, preview, lines.size());
  const double bottom = ends.bottom, middleEnd = ends.middleEnd;
  s.setDrawWidth(preview ? 1 : 10);
  s.box(kLeft, top, kRight, bottom);
  s.line(6500, top, 6500, bottom);
  s.line(12500, top, 12500, bottom);
  s.line(8500, top, 8500, middleEnd);
  s.line(10500, top, 10500, middleEnd);

  // Column heads.
  const double headY = top + s.textHeight(QStringLiteral("Real Estate")) / 2 + 50;
  if (body == Body::Municipal) {
    s.setCurrentY(headY);
    PrintInColumn(s, QStringLiteral("Real Estate"), 0, false);
    PrintInColumn(s, Act169ColumnBHeading(heading), 1, false);
    PrintInColumn(s, QStringLiteral("Per Capita"), 2, false);
    PrintInColumn(s, QStringLiteral("Occupation"), 3, true);
    s.moveTo(0, top + 100);
    s.print();
    s.print();
  } else {
    s.setCurrentY(headY);
    PrintInColumn(s, QStringLiteral("Real Estate"), 0, false);
    s.moveTo(0, top + 100);
    PrintInColumn(s, QStringLiteral("Interim/Other"), 1, false);
    PrintInColumn(s, QStringLiteral("Per Capita/Other"), 2, false);
    PrintInColumn(s, QStringLiteral("Other"), 3, true);
    const QString underline(11, '_');
    for (int c = 1; c < 4; ++c) PrintInColumn(s, underline, c, c == 3);
    s.print();
  }

  // A. Levy collections, with the column letters.
  const double bandA = Band(s, QStringLiteral("A. Levy Collections"));
  SetSize(s, 10);
  s.setCurrentY(bandA + kBandDepth - s.textHeight(QStringLiteral("Other")) - 150);
  for (int c = 0; c < 4; ++c) PrintInColumn(s, QString(QChar(char16_t('A' + c))) + '.', c, c == 3);
  s.setCurrentY(s.currentY() + 150);
  SetSize(s, 10);
  for (size_t i = 0; i < 10; ++i) DrawLine(s, lines[i], i == 9);

  // B. Reconciliation of cash collected.
  const double bandB = Band(s, QStringLiteral("B. Reconciliation of Cash Collected"));
  s.moveTo(0, bandB + kBandDepth);
  SetSize(s, 10);
  for (size_t i = 10; i < lines.size(); ++i) DrawLine(s, lines[i], i + 1 == lines.size());

  // The footnote, then the page ends.
  s.print();
  s.print();
  s.setCurrentX(600);
  s.print(QStringLiteral("(*) ATTACH ANY SUPPORTING DOCUMENTATION REQUIRED BY YOUR TAXING DISTRICT"));
  s.newPage();
  return totals;
}
