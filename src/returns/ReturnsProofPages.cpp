/*
 * Draws the returns proof: a fixed-pitch listing with one line per returned bill, then a totals
 * block and a recapitulation in four boxes. ReadReturnsOffice fetches the office texts once, and
 * every heading and box reads them from there. DrawReturnsProof walks the bills, prints each
 * returned bill's detail line and adds it to a ReturnTotals. It then starts a new page, prints the
 * totals lines and draws the recapitulation from the same totals. The line builders are free
 * functions that return strings, so the layout can be checked without a surface; only the
 * recapitulation draws on the surface directly.
 */
#include "returns/ReturnsProofPages.h"

#include <cmath>

#include "db/Db.h"
#include "db/Office.h"
#include "platform/Surface.h"
#include "printing/FixedText.h"
#include "printing/LineReport.h"
#include "printing/PlacedText.h"
#include "core/PublicFunctions.h"

std::optional<ReturnsOffice> ReadReturnsOffice(Db& db, QString* missing) {
  const auto rows = ReadOfficeRows(db, missing);
  // ReadOfficeRows has already written the missing row's name into *missing, so this just passes
  // the failure on.
  if (!rows) return std::nullopt;
  ReturnsOffice o;
  o.district = rows->key.district;
  o.ward = rows->key.ward;
  o.twpBoroName = FixedLeft(rows->twpboro.text(QStringLiteral("TwpBoro")), 30);
  const QString bt = rows->twpboro.text(QStringLiteral("BTFlag"));
  // Any BTFlag other than "T" or "B", including an empty one, is printed as "City".
  o.muniTypeName = FixedRight(bt == QLatin1String("T")   ? QStringLiteral("Township")
                              : bt == QLatin1String("B") ? QStringLiteral("Borough")
                                                         : QStringLiteral("City"),
                              8);
  // Only the first special tax is named; with none, the short name is built from an empty
  // description.
  const Rows specials = OfficeSpecialTaxes(db);
  o.specialTaxName =
      FixedRight(SpecialTaxShortName(specials.empty() ? QString() : specials.front().text(QStringLiteral("Desc1"))),
                 kSpecialTaxNameLength);
  o.schoolDebtName = rows->millfile.text(QStringLiteral("S1TaxName")).trimmed();
  return o;
}

namespace {

// Mask for detail amounts. It is 12 characters wide, so the line's fixed fields (62 characters)
// plus the county field, 12 blanks and four more amounts come to the 134 of the rule, provided
// each amount fills its mask.
const QString kDetailMask = QStringLiteral("#,###,###.##");
// A listing line starts a new page within this distance of the page's bottom.
constexpr double kListingBottomMargin = 1000;
// Wider mask for the totals lines, so sums past ten million still fit.
const QString kTotalMask = QStringLiteral("###,###,###.##");
QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

// A numeric control is shown zero-padded to six digits, e.g. " 42" becomes "000042". Any other
// text is kept as stored. A numeric text that fails to parse prints as the default Decimal.
QString controlText(const QString& control) {
  return IsNumericText(control)
             ? FormatMask(Decimal::parse(control.trimmed()).value_or(Decimal()), QStringLiteral("000000"))
             : control;
}

}  // namespace

// Holds the date, the district-ward and name of the office, and the page number right-aligned in
// "###0".
QString ReturnsTitleLine(const ReturnsOffice& o, const QString& today, int page) {
  return QStringLiteral("Date: ") + today +
         QStringLiteral("             Tax Collector Real Estate Returns Report for ") + o.district + QLatin1Char('-') +
         o.ward + QLatin1Char(' ') + o.twpBoroName + QStringLiteral("               Page: ") +
         FormatRightAligned(page, QStringLiteral("###0"));
}

QString ReturnsRule() { return QString(134, QLatin1Char('-')); }

// The municipal type and special tax names come already padded, to 8 and to kSpecialTaxNameLength,
// so the column headings stay over their amounts.
QString ReturnsHeadingLine1(const ReturnsOffice& o) {
  return QStringLiteral("Bill       Control       Map                                        County                ") +
         o.muniTypeName + QStringLiteral("  ") + o.specialTaxName + QStringLiteral("      School       Total");
}

QString ReturnsHeadingLine2(const ReturnsOffice& o) {
  return QStringLiteral(
             "Number     Number       Number                 Name                   Face                    Face       "
             " ") +
         (o.specialTaxName.trimmed().isEmpty() ? blanks(4) : QStringLiteral("Face")) +
         QStringLiteral("        Face        Face");
}

QString ReturnsDetailLine(const ReturnLineValues& v) {
  auto money = [](Money m) { return FormatRightAligned(m, kDetailMask); };
  // The '*' after the bill number marks a bill paid by school installments. The 12 blanks after
  // the county amount keep a column's width empty between County and the municipal amount.
  return FixedLeft(v.billNo, 8) + QLatin1Char(' ') + (v.installments ? QStringLiteral("*") : QStringLiteral(" ")) +
         QLatin1Char(' ') + FixedLeft(controlText(v.control), 6) + blanks(3) + FixedLeft(v.map, 15) + QLatin1Char(' ') +
         FixedLeft(v.name, 25) + QLatin1Char(' ') + money(v.face[size_t(Item::County)]) + blanks(12) +
         money(v.face[size_t(Item::Twp)]) + money(v.face[size_t(Item::Special1)]) +
         money(v.face[size_t(Item::School)]) + money(v.total());
}

QStringList ReturnsTotalsLines(const ReturnTotals& t) {
  auto total = [](Money m) { return FormatRightAligned(m, kTotalMask); };
  // Two counts-and-totals lines: the first holds County, Twp and School, and the second puts
  // Special1 under the municipal column (96 blanks in) and then the face grand total.
  return {QString(),
          QStringLiteral("                   Number Of Returns: ") +
              FormatRightAligned(t.billCount, QStringLiteral("###,##0")) + blanks(15) + total(t.tot(Item::County)) +
              blanks(10) + total(t.tot(Item::Twp)) + blanks(10) + total(t.tot(Item::School)),
          blanks(96) + total(t.tot(Item::Special1)) + blanks(10) + total(t.faceGrandTotal()),
          QString(),
          QString(),
          QString(),
          QStringLiteral("              Total Face Amount: ") +
              FormatRightAligned(t.faceGrandTotal(), QStringLiteral("###,###,###.00")),
          QStringLiteral("           Total Penalty Amount: ") +
              FormatRightAligned(t.penaltyGrandTotal(), QStringLiteral("###,###,###.00"))};
}

QStringList ReturnsHeadingLines(const ReturnsOffice& office, const QString& today, int page, bool preview) {
  QStringList lines = {ReturnsTitleLine(office, today, page), ReturnsRule(), ReturnsHeadingLine1(office),
                       ReturnsHeadingLine2(office), ReturnsRule()};
  // The extra empty line separates the preview's heading from the listing.
  if (preview) lines << QString();
  return lines;
}

namespace {

// One box of the recapitulation.
struct RecapBox {
  // Each box has a count line and a heading row with up to two amount columns plus Total. Face and
  // penalty rows follow, with the totals supplied separately, so a total may include items that no
  // column shows.
  QString title;
  int count;
  QString column1, column2;  // headings; an empty second heading leaves the column empty
  Money face1, face2, penalty1, penalty2;
  Money faceTotal, penaltyTotal;
};

// Right-aligns text so it ends at x = edge, using the rounded text width. printKeep stays on the
// line so later columns go beside it; endLine moves down after printing.
void printRight(Surface& s, double edge, const QString& text, bool endLine = false) {
  s.setCurrentX(edge - std::nearbyint(s.textWidth(text)));
  if (endLine)
    s.print(text);
  else
    s.printKeep(text);
}

// Draws one 7000 by 2500 box whose top-left corner is at (x0, y0).
void drawBox(Surface& s, double x0, double y0, const RecapBox& b) {
  s.setDrawWidth(3);
  s.fillBox(x0, y0, x0 + 7000, y0 + 2500, Qt::white);
  s.setFontSize(12);
  s.setBold(true);
  const double titleWidth = std::nearbyint(s.textWidth(b.title));
  // A white patch as wide as the title plus 200 sits over the box's top edge, so the title reads
  // on a clear band.
  s.fillBox(x0, y0, x0 + titleWidth + 200, y0 + 350, Qt::white);
  s.moveTo(x0 + 100, y0 + 50);
  s.print(b.title);
  s.setFontSize(9);
  s.setBold(false);
  s.print();
  s.print();
  // All labels end at the widest label's width plus 100. The three amount columns then end 1500
  // apart to the right of it.
  const double labelEdge = x0 + std::nearbyint(s.textWidth(QStringLiteral("Total Penalty Amount:"))) + 100;
  const double col1 = labelEdge + 1500, col2 = col1 + 1500, colTotal = col2 + 1500;
  const QString money = QStringLiteral("#,###,###.00");
  // A blank second heading drops both the heading and its amounts, so the box shows one column
  // plus Total.
  const bool second = !b.column2.trimmed().isEmpty();
  printRight(s, labelEdge, QStringLiteral("Number Of Returns:"));
  printRight(s, col1, FormatMask(double(b.count), QStringLiteral("###,##0")), true);
  s.print();
  s.print();
  s.setBold(true);
  s.setUnderline(true);
  printRight(s, col1, b.column1);
  // A special tax's name ends at its column, a blank clear of the first.
  if (second) printRight(s, col2, FitToWidth(s, b.column2, ColumnRoom(s, col1, col2)));
  printRight(s, colTotal, QStringLiteral("Total"), true);
  s.setBold(false);
  s.setUnderline(false);
  s.print();
  printRight(s, labelEdge, QStringLiteral("Total Face Amount:"));
  printRight(s, col1, FormatMask(b.face1, money));
  if (second) printRight(s, col2, FormatMask(b.face2, money));
  printRight(s, colTotal, FormatMask(b.faceTotal, money), true);
  printRight(s, labelEdge, QStringLiteral("Total Penalty Amount:"));
  printRight(s, col1, FormatMask(b.penalty1, money));
  if (second) printRight(s, col2, FormatMask(b.penalty2, money));
  printRight(s, colTotal, FormatMask(b.penaltyTotal, money), true);
}

}  // namespace

// Lays out the four boxes in a 2 by 2 grid: county and municipal on the first row, school full
// payments and school installments on the second.
void PrintReturnsRecap(Surface& s, const ReturnTotals& t, const ReturnsOffice& o) {
  const QString muni = o.muniTypeName.trimmed();
  const Money installmentFaces = t.installmentFace[0] + t.installmentFace[1] + t.installmentFace[2];
  const Money installmentPenalties = t.installmentPenalty[0] + t.installmentPenalty[1] + t.installmentPenalty[2];
  const RecapBox boxes[4] = {
      {QStringLiteral("County"), t.countyBillCount, QStringLiteral("County"), QString(), t.tot(Item::County), Money(),
       t.totP(Item::County), Money(), t.tot(Item::County) + t.tot(Item::Library),
       t.totP(Item::County) + t.totP(Item::Library)},
      {muni, t.muniBillCount, muni, o.specialTaxName.trimmed(), t.tot(Item::Twp), t.tot(Item::Special1),
       t.totP(Item::Twp), t.totP(Item::Special1), t.tot(Item::Twp) + t.tot(Item::Special1),
       t.totP(Item::Twp) + t.totP(Item::Special1)},
      {QStringLiteral("School - Full Payments"), t.schoolFullBillCount, QStringLiteral("School"), o.schoolDebtName,
       t.schoolFullFace, t.tot(Item::SchoolDebt), t.schoolFullPenalty, t.totP(Item::SchoolDebt),
       t.schoolFullFace + t.tot(Item::SchoolDebt), t.schoolFullPenalty + t.totP(Item::SchoolDebt)},
      {QStringLiteral("School - Installments"), t.installBillCount, QStringLiteral("School"), QString(),
       installmentFaces, Money(), installmentPenalties, Money(), installmentFaces, installmentPenalties},
  };
  // The font switches from the listing's Courier New to Arial for the boxes.
  s.setFontName(QStringLiteral("Arial"));
  s.setFontSize(9);
  for (int row = 0; row < 2; ++row) {
    // Four empty lines come before each row of boxes. The right-hand box resets Y to the same top
    // so the two boxes sit side by side.
    for (int i = 0; i < 4; ++i) s.print();
    const double top = s.currentY();
    drawBox(s, 0, top, boxes[row * 2]);
    s.setCurrentY(top);
    drawBox(s, 7472, top, boxes[row * 2 + 1]);
  }
}

// Counts and totals are collected as bills are listed, so they match the printed lines exactly.
BillWalkStop DrawReturnsProof(Db& db, Surface& s, const ReturnsOffice& office, bool preview, const QString& today,
                              const std::function<void(const WalkedBill&)>& progress, ReturnTotals* totalsOut) {
  s.setCurrentX(0);
  s.setFont(SurfaceFont{QStringLiteral("Courier New"), 9, true, false, false, false});
  // The heading callback prints the heading each time the report starts a page. Run-on numbering
  // keeps counting across the print job.
  LineReport report(
      s, kListingBottomMargin, [&](int page) { PrintLines(s, ReturnsHeadingLines(office, today, page, preview)); },
      PageNumbering::RunOn);
  ReturnTotals totals;
  bool capped = false;
  BillWalkStop stop = BillWalkStop::None;
  report.startPage();
  WalkBills(db, BillSelection::Returns, false, [&](const WalkedBill& bill) {
    if (progress) progress(bill);
    // A bill flagged as adjusted but lacking its adjustment rows ends the walk at once. The stop
    // is returned, and no totals page is printed.
    if (bill.adjustmentRowsMissing()) {
      stop = BillWalkStop::AdjustmentRowsMissing;
      return false;
    }
    if (!IsReturnedBill(bill)) return true;
    // The cap is checked only when keepWhole(0) returns true. In the preview, reaching
    // kReturnsPreviewPageCap ends the walk before this bill is printed.
    if (report.keepWhole(0) && preview && report.page() >= kReturnsPreviewPageCap) {
      capped = true;
      return false;
    }
    s.print(ReturnsDetailLine(ReturnLine(bill)));
    AddBillToTotals(totals, bill);
    return true;
  });
  // Totals are handed out even when the run stopped or was capped, so a caller sees the partial
  // sums.
  if (totalsOut) *totalsOut = totals;
  if (stop != BillWalkStop::None || capped) return stop;
  // The totals start on a page of their own, with its heading, and the recapitulation follows on
  // that page.
  report.startPage();
  PrintLines(s, ReturnsTotalsLines(totals));
  PrintReturnsRecap(s, totals, office);
  return stop;
}
