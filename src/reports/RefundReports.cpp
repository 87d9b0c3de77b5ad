#include "reports/RefundReports.h"
#include "db/ItemRows.h"

#include <QLocale>
#include <cmath>

#include "db/Office.h"
#include "platform/Surface.h"
#include "printing/FixedText.h"
#include "printing/PlacedText.h"
#include "printing/LineReport.h"
#include "core/PublicFunctions.h"

namespace {

const QString kDollars = QStringLiteral("$###,###,###.00");
const QString kTotalCaption = QStringLiteral("Total: ");
// A refund's block starts a new page once the print position is within this
// distance (twips) of the page's bottom; the refunds applied report keeps a
// smaller one before its totals.
constexpr double kRefundsAppliedBottomMargin = 2000;
constexpr double kRefundsAppliedTotalsMargin = 1000;
constexpr double kPaidRefundsBottomMargin = 1000;

// Text at a horizontal position, the print position staying on the line.
void At(Surface& s, double x, const QString& text) {
  s.setCurrentX(x);
  s.printKeep(text);
}
// Text with its right edge at x (widths in whole twips).
void RightAt(Surface& s, double x, const QString& text) { At(s, x - std::floor(s.textWidth(text)), text); }
// Ends the line: the next one starts at the left edge one line lower.
void EndLine(Surface& s) { s.print(); }

}  // namespace

// ---------------------------------------------------------------------------
// Refunds applied.

int MonthNumber(const QString& monthName) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  for (int m = 1; m <= 12; ++m)
    if (english.monthName(m) == monthName) return m;
  return 0;
}

std::optional<std::pair<QDate, QDate>> MonthRefundPeriod(Db& db, int month, const QString& taxYear) {
  // Every distribution of every body, by deposit date; one deposit date's
  // distributions by their own date.
  const Rows all =
      db.query(QStringLiteral("SELECT DisbDate, DepositDate FROM tbl_DisbDates "
                              "ORDER BY DepositDate, DisbDate"));
  auto depositMonth = [](const Row& r) { return r.date(QStringLiteral("DepositDate")).month(); };
  std::optional<size_t> first, last;
  for (size_t i = 0; i < all.size(); ++i)
    if (depositMonth(all[i]) == month) {
      if (!first) first = i;
      last = i;
    }
  if (!first) return std::nullopt;
  const QDate end = all[*last].date(QStringLiteral("DisbDate"));
  // Before the first distribution the period begins with the tax year.
  const QDate start = *first == 0 ? QDate(taxYear.trimmed().toInt(), 1, 1)
                                  : all[*first - 1].date(QStringLiteral("DisbDate")).addDays(1);
  return std::pair{start, end};
}

std::vector<RefundApplied> ReadRefundsApplied(Db& db, const QDate& start, const QDate& end, RefundOrder order) {
  QString orderBy;
  switch (order) {
    case RefundOrder::ReceiptNumber: orderBy = QStringLiteral("RecNum"); break;
    case RefundOrder::Control: orderBy = QStringLiteral("Control, RecNum"); break;
    case RefundOrder::Map: orderBy = QStringLiteral("Map3, Map4, Map5, RecNum"); break;
    case RefundOrder::Payor: orderBy = QStringLiteral("Name, RecNum"); break;
    case RefundOrder::BillNo: orderBy = QStringLiteral("BillNo, RecNum"); break;
  }
  // The receipts posted from the start day through the end day.
  const QString low = FixedLeft(start.toString(QStringLiteral("yyyyMMdd")), 12);
  const QString high = end.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("9999");
  std::vector<RefundApplied> refunds;
  db.forEach(QStringLiteral("SELECT * FROM TCRefund WHERE RecNum >= ? AND RecNum <= ? ORDER BY ") + orderBy,
             {low, high}, [&refunds](const Row& r) {
               refunds.push_back({r.text(QStringLiteral("RecNum")), r.text(QStringLiteral("Control")),
                                  r.text(QStringLiteral("BillNo")), r.text(QStringLiteral("Map3")),
                                  r.text(QStringLiteral("Map4")), r.text(QStringLiteral("Map5")),
                                  r.text(QStringLiteral("Name")), r.text(QStringLiteral("Addr1")),
                                  r.text(QStringLiteral("Addr2")), r.text(QStringLiteral("City")),
                                  r.text(QStringLiteral("State")), r.text(QStringLiteral("ZipCode")),
                                  r.text(QStringLiteral("Desc1")), r.money(QStringLiteral("Refund"))});
             });
  return refunds;
}

RefundsAppliedHeader ReadRefundsAppliedHeader(Db& db, const QDate& start, const QDate& end) {
  const auto twpboro = OfficeTwpboro(db);
  return {twpboro ? twpboro->text(QStringLiteral("SchoolName")) : QString(), start, end};
}

QString ReceiptPostingDate(const QString& recnum) {
  return recnum.mid(4, 2) + QStringLiteral("/") + recnum.mid(6, 2) + QStringLiteral("/") + recnum.left(4);
}

void SetUpRefundsAppliedSurface(Surface& s) {
  s.setPaperSize(1);
  s.setOrientation(PageOrientation::Portrait);
  s.setCurrentX(0);
  s.setFont({QStringLiteral("Arial"), 8, true, false, false, false});
  s.setFontTransparent(false);
}

namespace {

// Centred between 500 and 11000 twips, cut to `room` (at most that width).
void Centred(Surface& s, const QString& text, double room = 10500) {
  const QString fitted = FitToWidth(s, text, room);
  At(s, (10500 - std::floor(s.textWidth(fitted))) / 2 + 500, fitted);
  EndLine(s);
}

// A row of "-" from 500 while the position is left of 11000.
void DashRule(Surface& s) {
  const double dash = std::floor(s.textWidth(QStringLiteral("-")));
  int n = 0;
  for (double x = 500; x < 11000; x += dash) ++n;
  At(s, 500, QString(n, QChar('-')));
  EndLine(s);
}

void RefundsAppliedHeading(Surface& s, const RefundsAppliedHeader& h, int page) {
  s.setFontSize(10);
  EndLine(s);
  const double top = s.currentY();
  s.setFontSize(8);
  const QString pageText = QStringLiteral("Page: ") + QString::number(page);
  RightAt(s, 11000, pageText);
  // The school's name, centred, keeps a blank clear of the page number.
  const double pageLeft = 11000 - std::floor(s.textWidth(pageText)) - s.textWidth(QStringLiteral(" "));
  EndLine(s);
  s.setFontSize(10);
  s.setCurrentY(top);
  Centred(s, h.schoolName, 2 * (pageLeft - 5750));
  Centred(s, QStringLiteral("REAL ESTATE"));
  Centred(s, QStringLiteral("REFUNDS APPLIED REPORT"));
  Centred(s, ShowDate(h.start) + QStringLiteral(" TO ") + ShowDate(h.end));
  s.setFontSize(8);
  EndLine(s);
  EndLine(s);
  DashRule(s);
  At(s, 500, QStringLiteral("Name and Address/Control #"));
  At(s, 6500, QStringLiteral("Bill #/Receipt #/Date"));
  RightAt(s, 10000, QStringLiteral("Refund"));
  EndLine(s);
  DashRule(s);
}

// The lines of a refund's block: control, name, the address lines that hold
// text, city, an empty line and the rule.
int RefundAppliedBlockLines(const RefundApplied& r) {
  int lines = 5;
  for (const QString& line : {r.addr1, r.addr2})
    if (!line.trimmed().isEmpty()) ++lines;
  return lines;
}

// The payee's lines keep to the "Name and Address" column, a blank clear of
// the column at 6500; the reason, which nothing follows, to the printable edge.
void RefundAppliedBlock(Surface& s, const RefundApplied& r) {
  At(s, 500, r.control);
  At(s, 6500, QStringLiteral("Bill #: ") + r.billNo);
  EndLine(s);
  PrintInColumn(s, 500, 6500, r.name);
  At(s, 6500, r.recnum + QStringLiteral(" - ") + ReceiptPostingDate(r.recnum));
  RightAt(s, 10000, FormatMask(r.refund, kDollars));
  EndLine(s);
  for (const QString& line : {r.addr1, r.addr2})
    if (!line.trimmed().isEmpty()) {
      PrintInColumn(s, 500, 6500, line);
      EndLine(s);
    }
  // The city gives way to the state and ZIP code after it.
  const QString stateZip = QStringLiteral(" ") + r.state + QStringLiteral(" ") + r.zip;
  At(s, 500, FitHeadToWidth(s, r.city.trimmed(), stateZip, ColumnRoom(s, 500, 6500)));
  At(s, 6500, FitToEdge(s, 6500, r.reason));
  EndLine(s);
  EndLine(s);
  DashRule(s);
}

}  // namespace

void DrawRefundsApplied(Surface& s, const RefundsAppliedHeader& h, const std::vector<RefundApplied>& refunds,
                        const std::function<void(const RefundApplied&)>& listing) {
  LineReport report(
      s, kRefundsAppliedBottomMargin, [&](int page) { RefundsAppliedHeading(s, h, page); }, PageNumbering::RunOn);
  report.setClosingMargin(kRefundsAppliedTotalsMargin);
  report.startPage();
  qint64 count = 0;
  Money total;
  for (const RefundApplied& r : refunds) {
    report.keepWhole(LinesHeight(s, RefundAppliedBlockLines(r)));
    if (listing) listing(r);
    RefundAppliedBlock(s, r);
    ++count;
    total += r.refund;
  }
  // The count and the amount, after an empty line.
  report.keepWholeAtEnd(LinesHeight(s, 3));
  EndLine(s);
  At(s, 500, QStringLiteral("Total Refunds:"));
  At(s, 2000, FormatMask(Decimal::fromInt(count), QStringLiteral("###,##0")));
  EndLine(s);
  At(s, 500, QStringLiteral("Total Amount:"));
  At(s, 2000, FormatMask(total, kDollars));
  EndLine(s);
}

// ---------------------------------------------------------------------------
// Paid refunds.

Money RefundOfPaidBill::body(Body b) const {
  Money sum;
  for (const TaxItem& t : kTaxItems)
    if (t.body == b) sum += parts[t.item].face + parts[t.item].discount + parts[t.item].penalty;
  return sum;
}

Money RefundOfPaidBill::partsTotal() const {
  Money sum;
  for (Body b : kBodies) sum += body(b);
  return sum;
}

std::vector<RefundOfPaidBill> ReadPaidRefunds(Db& db, const QDate& start, const QDate& end) {
  std::vector<RefundOfPaidBill> refunds;
  db.forEach(QStringLiteral("SELECT * FROM TCRefundPaid WHERE RDate >= ? AND RDate <= ? ORDER BY BillNo"),
             {IsoDate(start), IsoDate(end)}, [&refunds](const Row& r) {
               RefundOfPaidBill p;
               p.billNo = r.text(QStringLiteral("BillNo"));
               p.control = r.text(QStringLiteral("Control"));
               p.map3 = r.text(QStringLiteral("Map3"));
               p.map4 = r.text(QStringLiteral("Map4"));
               p.map5 = r.text(QStringLiteral("Map5"));
               p.recnum = r.text(QStringLiteral("RecNum"));
               p.name = r.text(QStringLiteral("Name"));
               p.addr1 = r.text(QStringLiteral("Addr1"));
               p.addr2 = r.text(QStringLiteral("Addr2"));
               p.city = r.text(QStringLiteral("City"));
               p.state = r.text(QStringLiteral("State"));
               p.zip = r.text(QStringLiteral("ZipCode"));
               p.zip2 = r.text(QStringLiteral("ZipCode2"));
               p.reason = r.text(QStringLiteral("Desc1"));
               p.adjNo = r.integer(QStringLiteral("AdjNo"));
               p.refundDate = r.date(QStringLiteral("RDate"));
               p.refund = r.money(QStringLiteral("Refund"));
               p.parts = ItemAmountsOf(r);
               refunds.push_back(std::move(p));
             });
  return refunds;
}

QString PaidRefundBillText(const QString& billNo, qint64 adjNo) {
  QString text = FormatRightAligned(billNo, QStringLiteral("#####0"));
  if (adjNo > 0) text += QStringLiteral("-") + FormatMask(Decimal::fromInt(adjNo), QStringLiteral("#0"));
  return FixedLeft(text, 10);
}

PaidRefundsHeader ReadPaidRefundsHeader(Db& db, const QString& startText, const QString& endText,
                                        const QDate& runDate) {
  PaidRefundsHeader h;
  h.runDate = runDate;
  const auto twpboro = OfficeTwpboro(db);
  h.municipalityName = FixedLeft(twpboro ? twpboro->text(QStringLiteral("TwpBoro")) : QString(), 30);
  h.municipalWord = twpboro && twpboro->text(QStringLiteral("BTFlag")) == QLatin1String("B")
                        ? QStringLiteral("Borough")
                        : QStringLiteral("Township");
  h.startText = startText.trimmed();
  h.endText = endText.trimmed();
  return h;
}

void SetUpPaidRefundsSurface(Surface& s) {
  s.setPaperSize(1);
  s.setOrientation(PageOrientation::Portrait);
  s.setDrawWidth(5);
  s.setCurrentX(0);
  s.setFont({QStringLiteral("Arial"), 9, true, false, false, false});
}

namespace {

// A rule across the page at the print position, which stays where it is.
void WideRule(Surface& s) {
  const double y = s.currentY();
  s.line(0, y, s.pageWidth(), y);
  s.moveTo(0, y);
}

void PaidRefundsHeading(Surface& s, const PaidRefundsHeader& h, int page) {
  const double w = s.pageWidth();
  const QStringList titles = {QStringLiteral("Tax Collector Paid Real Estate Refunds"),
                              QStringLiteral("Transactions From ") + h.startText + QStringLiteral(" To ") + h.endText};
  s.setFontSize(9);
  s.setBold(false);
  // The municipality's name, beside the two titles, ends a blank before the
  // wider of them.
  SurfaceFont titleFont = s.font();
  titleFont.size = 11;
  titleFont.bold = true;
  const std::vector<double> titleStarts =
      CentredTitleStarts(s, titleFont, titles, w / 2, [](double width) { return std::floor(width); });
  const double top = s.currentY();
  At(s, 0, QStringLiteral("Date: ") + ShowDate(h.runDate));
  EndLine(s);
  PrintBeforeTitles(s, 0, titleStarts, h.municipalityName);
  EndLine(s);
  s.setCurrentY(top);
  RightAt(s, w, QStringLiteral("Page: ") + FormatRightAligned(page, QStringLiteral("###0")));
  EndLine(s);
  s.setCurrentY(top);
  s.setFontSize(11);
  s.setBold(true);
  for (qsizetype i = 0; i < titles.size(); ++i) {
    At(s, titleStarts[size_t(i)], titles[i]);
    EndLine(s);
  }
  EndLine(s);
  s.setFontSize(8);
  WideRule(s);
  s.setCurrentY(s.currentY() + 25);
}

// A paid refund's block: six lines, the rule 25 below them and 25 more.
constexpr int kPaidRefundBlockLines = 6;

void PaidRefundBlock(Surface& s, const PaidRefundsHeader& h, const RefundOfPaidBill& r) {
  const double w = s.pageWidth();
  const double third = w / 3;
  s.setBold(false);
  const double top = s.currentY();
  At(s, third, QStringLiteral("Map #: ") + r.map3 + QStringLiteral("-") + r.map4 + QStringLiteral("-") + r.map5);
  EndLine(s);
  // The payee's lines end a blank before the middle column, the reason a
  // blank before the "Total: " caption on its line.
  PrintInColumn(s, 100, third, r.name.trimmed());
  At(s, third, QStringLiteral("Bill #: ") + PaidRefundBillText(r.billNo, r.adjNo));
  At(s, third + 1250, QStringLiteral("Control #: ") + r.control);
  EndLine(s);
  PrintInColumn(s, 100, third, r.addr1.trimmed());
  At(s, third, QStringLiteral("Receipt #: ") + r.recnum);
  EndLine(s);
  PrintInColumn(s, 100, third, r.addr2.trimmed());
  At(s, third, QStringLiteral("Refund: ") + FormatMask(r.refund, kDollars));
  EndLine(s);
  PrintInColumn(
      s, 100, third,
      r.city.trimmed() + QStringLiteral(", ") + r.state + QStringLiteral(".  ") + r.zip + QStringLiteral(" ") + r.zip2);
  PrintInColumn(s, third, 2 * w / 3 - s.textWidth(kTotalCaption), QStringLiteral("Reason: ") + r.reason.trimmed());
  EndLine(s);
  At(s, 100, QStringLiteral("Refund Date: ") + ShowDate(r.refundDate));
  EndLine(s);
  s.setCurrentY(s.currentY() + 25);
  WideRule(s);
  const double end = s.currentY() + 25;

  // The refund by taxing body beside the left column.
  s.setCurrentY(top);
  auto amount = [&](const QString& label, Money m) {
    RightAt(s, 2 * w / 3, label);
    RightAt(s, 2 * w / 3 + 1000, FormatMask(m, kDollars));
    EndLine(s);
  };
  amount(QStringLiteral("County: "), r.body(Body::County));
  amount(h.municipalWord + QStringLiteral(": "), r.body(Body::Municipal));
  amount(QStringLiteral("School: "), r.body(Body::School));
  EndLine(s);
  amount(kTotalCaption, r.partsTotal());
  s.moveTo(0, end);
}

}  // namespace

void DrawPaidRefunds(Surface& s, const PaidRefundsHeader& h, const std::vector<RefundOfPaidBill>& refunds,
                     const std::function<void(const RefundOfPaidBill&)>& listing) {
  LineReport report(
      s, kPaidRefundsBottomMargin, [&](int page) { PaidRefundsHeading(s, h, page); }, PageNumbering::RunOn);
  report.startPage();
  qint64 count = 0;
  Money total;
  for (const RefundOfPaidBill& r : refunds) {
    report.keepWhole(LinesHeight(s, kPaidRefundBlockLines) + 50);
    if (listing) listing(r);
    PaidRefundBlock(s, h, r);
    ++count;
    total += r.refund;
  }
  auto totalsFont = [&s] {
    s.setFontSize(8);
    s.setBold(false);
  };
  totalsFont();
  // The two totals with an empty line before each.
  if (report.keepWholeAtEnd(LinesHeight(s, 4))) totalsFont();
  EndLine(s);
  At(s, 100, QStringLiteral("Total Refunds Printed: ") + QString::number(count));
  EndLine(s);
  EndLine(s);
  At(s, 100, QStringLiteral("Total Refund Amount: ") + FormatMask(total, kDollars));
  EndLine(s);
}
