#include "state_reports/Act169PaymentsPage.h"

#include <cmath>

#include "platform/Surface.h"
#include "printing/ReportPages.h"
#include "core/PublicFunctions.h"

namespace {

const QString kFont = QStringLiteral("ARIAL");
const QString kAmountMask = QStringLiteral("$###,###,###,##0.00");
constexpr double kLeft = 420;
constexpr double kRight = 14500;
constexpr double kFrameBottom = 8293;
// The columns of the remittance table: left edge and centring width.
constexpr double kColumnLeft[4] = {420, 3625, 7250, 10875};
constexpr double kColumnWidth[4] = {3205, 3625, 3625, 3625};
// The column rules (the first stands a little right of column 2's edge).
constexpr double kColumnRules[3] = {3635, 7250, 10875};
constexpr double kAmountEdge = 10875;  // the row rules stop here
constexpr double kTotalEdge = 14500;

long Whole(double twips) { return std::lround(twips); }

void Keep(Surface& s, const QString& text, bool endLine) {
  if (endLine)
    s.print(text);
  else
    s.printKeep(text);
}

void At(Surface& s, double x, const QString& text, bool endLine) {
  s.setCurrentX(x);
  Keep(s, text, endLine);
}

void Centred(Surface& s, double left, double width, const QString& text, bool endLine) {
  const long w = Whole(s.textWidth(text));
  At(s, left + (width - double(w)) / 2, text, endLine);
}

void InColumn(Surface& s, int column, const QString& text, bool endLine) {
  Centred(s, kColumnLeft[column], kColumnWidth[column], text, endLine);
}

// Right-aligned so that the text ends 250 before the edge.
void RightTo(Surface& s, double edge, const QString& text, bool endLine) {
  At(s, double(Whole(edge - s.textWidth(text) - 250)), text, endLine);
}

void Down(Surface& s, double twips) { s.setCurrentY(s.currentY() + twips); }
void Rule(Surface& s, double from, double to) { s.line(from, s.currentY(), to, s.currentY()); }

void WhiteBand(Surface& s, double x1, double y1, double x2, double y2) {
  s.fillBox(x1, y1, x2, y2, Qt::white);
  s.box(x1, y1, x2, y2);
}

QString MoneyText(Money m) { return FormatMask(m, kAmountMask); }

// A row: one printed line, then its rule, which stops at column 4.
void RowRule(Surface& s) {
  Down(s, 25);
  Rule(s, kLeft, kAmountEdge);
  Down(s, 25);
}

void DataRow(Surface& s, const Act169PaymentRow& row) {
  InColumn(s, 0, row.date.toString(QStringLiteral("MM/dd/yyyy")), false);
  InColumn(s, 1, row.transaction, false);
  RightTo(s, kAmountEdge, MoneyText(row.amount), true);
  RowRule(s);
}

// The top of the page: two empty lines, then the frame's top.
double PageFrameTop(Surface& s) {
  s.moveTo(500, 0);
  s.setFontName(kFont);
  s.setFontSize(6);
  s.print();
  s.setFontSize(14);
  s.print();
  return double(Whole(s.currentY()));
}

// The title band, the line-14 band and the table headings; returns the y of
// the rule under the line-14 caption (the top of the table).
double TableHeading(Surface& s, double y0, const QString& title) {
  s.setFontSize(14);
  s.setCurrentY(y0);
  WhiteBand(s, kLeft, y0, kRight, y0 + 750);
  s.setCurrentY(y0 + 225);
  At(s, 550, title, true);
  s.setCurrentY(y0 + 750);
  s.setFontSize(10);
  const double y1 = double(Whole(s.currentY()));
  WhiteBand(s, kLeft, y1, kRight, y1 + 428);
  s.setCurrentY(y1 + 100);
  At(s, 550, QStringLiteral("14."), false);
  At(s, 950, QStringLiteral("Amount Remitted During the Month (*)"), true);
  Down(s, 100);
  const double tableTop = s.currentY();
  Rule(s, kLeft, kRight);
  Down(s, 100);
  InColumn(s, 0, QStringLiteral("Date"), false);
  InColumn(s, 1, QStringLiteral("Transaction #"), false);
  InColumn(s, 2, QStringLiteral("Amount"), false);
  InColumn(s, 3, QStringLiteral("TOTAL ALL TAXES"), true);
  Down(s, 100);
  Rule(s, kLeft, kRight);
  Down(s, 25);
  return tableTop;
}

// The "Total" row: back onto the last rule, drawn again across column 4; the
// white band over columns 1 and 2; the total; the rule under it. Returns the
// top of the row.
double TotalRow(Surface& s, Money total) {
  Down(s, -25);
  Rule(s, kLeft, kRight);
  const double y2 = double(Whole(s.currentY()));
  WhiteBand(s, kLeft, y2, 7250, y2 + 428);
  s.setCurrentY(y2 + 100);
  RightTo(s, kAmountEdge, QStringLiteral("Total"), false);
  RightTo(s, kTotalEdge, MoneyText(total), true);
  Down(s, 100);
  Rule(s, kLeft, kRight);
  return y2;
}

// The addendum's frame and column rules, drawn over the table once its height
// is known; the first column rule stops at `firstRuleBottom`.
void AddendumFrame(Surface& s, double top, double bottom, double firstRuleBottom) {
  s.box(kLeft, top, kRight, bottom);
  s.line(kColumnRules[0], top, kColumnRules[0], firstRuleBottom);
  for (int i = 1; i < 3; ++i) s.line(kColumnRules[i], top, kColumnRules[i], bottom);
}

// Lines 15 to 18, the district box and the signatures, under the "Total" row.
void LowerPart(Surface& s, Money total) {
  const QString eighteen(18, '_');
  // Line 15.
  double y = double(Whole(s.currentY()));
  WhiteBand(s, kLeft, y, kAmountEdge, y + 678);
  s.setCurrentY(y + 100);
  InColumn(s, 2, QStringLiteral("Transaction #"), true);
  Down(s, -100);
  At(s, 550, QStringLiteral("15."), false);
  At(s, 950, QStringLiteral("Amount Paid with this Report Applicable to this Reporting Month"), true);
  Down(s, -100);
  InColumn(s, 2, QString(15, '_'), true);
  Down(s, 100);
  Rule(s, kLeft, kRight);
  // Line 16.
  y = double(Whole(s.currentY()));
  WhiteBand(s, kLeft, y, kAmountEdge, y + 727);
  s.setCurrentY(y + 250);
  At(s, 550, QStringLiteral("16."), false);
  At(s, 950, QStringLiteral("Total Remitted This Month"), false);
  RightTo(s, kTotalEdge, MoneyText(total), true);
  Down(s, 250);
  Rule(s, kLeft, kRight);
  // Line 17.
  y = double(Whole(s.currentY()));
  WhiteBand(s, kLeft, y, kAmountEdge, y + 428);
  s.setCurrentY(y + 100);
  At(s, 550, QStringLiteral("17."), false);
  At(s, 950, QStringLiteral("List Other Credit Adjustments (*)"), true);
  Down(s, 100);
  Rule(s, kLeft, kAmountEdge);
  Down(s, 100);
  InColumn(s, 0, QStringLiteral("Parcel #"), false);
  InColumn(s, 1, QStringLiteral("Name"), false);
  InColumn(s, 2, QStringLiteral("Amount"), true);
  Down(s, 100);
  Rule(s, kLeft, kAmountEdge);
  for (int i = 0; i < 4; ++i) {
    s.print();
    RowRule(s);
  }
  RightTo(s, 7250, QStringLiteral("Total"), false);
  At(s, 7500, QStringLiteral("$"), true);
  Down(s, 25);
  Rule(s, kLeft, kAmountEdge);
  // Line 18.
  s.print();
  Down(s, 100);
  At(s, 500, QStringLiteral("18."), false);
  At(s, 900, QStringLiteral("Interest Earnings (If Applicable)          $ ") + eighteen, true);
  s.print();
  const double y6 = double(Whole(s.currentY()));
  // The box for the district's own use.
  s.fillBox(kLeft, y6, 7250, y6 + 2500, QColor(0, 255, 255));
  s.box(kLeft, y6, 7250, y6 + 2500);
  s.setCurrentY(y6 + 100);
  s.setUnderline(true);
  Centred(s, kLeft, 6830, QStringLiteral("TAXING DISTRICT USE (OPTIONAL)"), true);
  s.setUnderline(false);
  s.print();
  const QString labels[] = {QStringLiteral("Carryover from Previous Month"),
                            QStringLiteral("Amount Collected This Month"),
                            QStringLiteral("Less Amount Paid This Month"), QStringLiteral("Ending Balance")};
  for (int i = 0; i < 4; ++i) {
    if (i > 0) s.print();
    At(s, 475, labels[i], false);
    At(s, 4250, QStringLiteral("$ ") + eighteen, true);
  }
  // The signatures, right of the box.
  s.setCurrentY(y6);
  Rule(s, 7550, 14200);
  s.setCurrentY(y6 + 100);
  Centred(s, 7250 + 150, 3625, QStringLiteral("Tax Collector"), false);
  Centred(s, 10875 + 150, 3625, QStringLiteral("Date"), true);
  s.print();
  At(s, 7800, QStringLiteral("I verify this is a complete and accurate reporting of the balance"), true);
  At(s, 7800, QStringLiteral("collectable, taxes collected and remitted for the month."), true);
  s.print();
  s.print();
  At(s, 7550, QStringLiteral("Received by (taxing district): ") + QString(36, '_'), true);
  s.print();
  At(s, 7550, QStringLiteral("Title: ") + QString(33, '_') + QStringLiteral("  Date: ") + QString(16, '_'), true);
  s.print();
  // The closing line stands at the foot of the sheet: where it would end past
  // the printable height, it moves up to the last line that holds it.
  s.setCurrentY(FitOnPage(s, s.currentY(), s.textHeight()));
  Centred(s, 7250, 7250, QStringLiteral("I acknowledge the receipt of this report."), true);
}

const QStringList kNote = {QStringLiteral("SEE ATTACHED ADDENDUM"), QStringLiteral("FOR"),
                           QStringLiteral("ITEMIZED DISTRIBUTIONS")};

}  // namespace

int Act169PaymentEntries(Body body, const Act169Figures& f) {
  const int count = int(f.remittances(body).size());
  return body == Body::School ? count + f.SchoolVoidCount : count;
}

std::vector<Act169PaymentRow> Act169PaymentRows(Body body, const Act169Figures& f) {
  std::vector<Act169PaymentRow> rows;
  for (const Act169Remittance& r : f.remittances(body)) {
    const QString disb = QStringLiteral("%1").arg(r.DisbNum, 2, 10, QChar('0'));
    if (!r.Amount.isZero()) rows.push_back({r.DisbDate, QStringLiteral("RE - ") + disb, r.Amount});
    if (body == Body::School && !r.VoidAmount.isZero())
      rows.push_back({r.DisbDate, QStringLiteral("RE VOID - ") + disb, r.VoidAmount});
  }
  return rows;
}

Money Act169PaymentsTotal(Body body, const Act169ColumnTotals& t) {
  return body == Body::Municipal ? t.A + t.B + t.C : t.A + t.C;
}

void DrawPaymentsPage(Surface& s, Body body, const Act169Figures& f, const Act169ColumnTotals& totals, bool preview) {
  const Money total = Act169PaymentsTotal(body, totals);
  s.setForeColor(Qt::black);
  s.setBold(false);
  s.setItalic(false);
  s.setUnderline(false);
  const double y0 = PageFrameTop(s);
  // The frame and its column rules first: the bands cover them where they lie.
  s.setDrawWidth(preview ? 1 : 10);
  s.box(kLeft, y0, kRight, kFrameBottom);
  for (double x : kColumnRules) s.line(x, y0, x, kFrameBottom);
  TableHeading(s, y0, QStringLiteral("C. Payment of Taxes"));

  const bool toAddendum = Act169NeedsAddendum(body, f);
  int printed = 0;
  if (!toAddendum) {
    for (const Act169PaymentRow& row : Act169PaymentRows(body, f)) {
      DataRow(s, row);
      ++printed;
    }
  }
  for (int slot = 1; slot <= kAct169PaymentSlots - printed; ++slot) {
    // The school points to the addendum in the open fourth column.
    if (toAddendum && body == Body::School && slot >= 3 && slot <= 5)
      InColumn(s, 3, kNote[slot - 3], true);
    else
      s.print();
    RowRule(s);
  }
  TotalRow(s, total);
  LowerPart(s, total);
  s.newPage();
}

void DrawPaymentsAddendum(Surface& s, Body body, const Act169Figures& f, const Act169ColumnTotals& totals,
                          bool preview) {
  if (!Act169NeedsAddendum(body, f)) return;
  const Money total = Act169PaymentsTotal(body, totals);
  const QString title = QStringLiteral("C. Payment of Taxes (ADDENDUM)");
  s.setForeColor(Qt::black);
  s.setBold(false);
  s.setItalic(false);
  s.setUnderline(false);
  s.setDrawWidth(preview ? 1 : 10);
  double top = TableHeading(s, PageFrameTop(s), title);
  // A row, or the "Total" row, that would pass the bottom of the sheet goes on
  // the next one: this sheet's table is closed and the headings repeated.
  auto roomFor = [&](double height) {
    if (BlockFits(s, height)) return;
    const double last = s.currentY() - 25;
    AddendumFrame(s, top, last, last);
    s.newPage();
    top = TableHeading(s, PageFrameTop(s), title);
  };
  const double rowHeight = s.textHeight() + 50;
  for (const Act169PaymentRow& row : Act169PaymentRows(body, f)) {
    roomFor(rowHeight);
    DataRow(s, row);
  }
  roomFor(s.textHeight() + 200);
  const double y2 = TotalRow(s, total);
  AddendumFrame(s, top, s.currentY(), y2);
  s.newPage();
}
