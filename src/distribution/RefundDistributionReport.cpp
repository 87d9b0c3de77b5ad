/*
 * Reads and draws the distributed refunds report. ReadRefundReport builds the refund key from the
 * tax year and the typed number, takes the office's district, ward and municipality, and reads
 * that key's refunds in order. The line builders turn these into fixed-pitch text.
 * DrawRefundReport prints them through a LineReport, which repeats the heading on each new page
 * and keeps each refund's block on one page, then adds the count and total.
 */
#include "distribution/RefundDistributionReport.h"

#include "db/Office.h"
#include "distribution/Distribution.h"
#include "distribution/DistributionReport.h"
#include "platform/Surface.h"
#include "printing/FixedText.h"
#include "printing/LineReport.h"
#include "core/PublicFunctions.h"

namespace {

// 100 dashes, the width of the heading lines it closes.
const QString kRule = QString(100, '-');
// Passed to LineReport as the bottom margin that decides when a page is full.
constexpr double kBottomMargin = 1000;
}  // namespace

QString RefundReportKey(const QString& taxYear, const QString& typed) {
  const QString twoDigits = TwoDigitNumber(typed);
  // With tax year 2019, "1" gives 201901; "x" is no number, so it stays as typed and gives 2019x,
  // which matches no refund.
  return FourCharacterYear(taxYear) + (twoDigits.isEmpty() ? typed : twoDigits);
}

RefundReportData ReadRefundReport(Db& db, const QString& typed) {
  const OfficeKey office = ReportOfficeKey(db);
  const Row twpboro = ReportTwpboro(db, office);
  RefundReportData data;
  data.district = office.district;
  data.ward = office.ward;
  data.municipality = FixedLeft(twpboro.text(QStringLiteral("TwpBoro")), 30);
  const QString twoDigits = TwoDigitNumber(typed);
  // The number in the heading keeps the same rule: two digits, or the text as typed.
  data.number = twoDigits.isEmpty() ? typed : twoDigits;
  data.key = RefundReportKey(DistributionTaxYear(db), typed);
  // The key is passed as a bound value, so whatever is typed cannot change the query.
  db.forEach(QStringLiteral("SELECT RecNum, RecNumID, Control, BillNo, AdjNo, Map3, Map4, Map5, Name, Addr1, Addr2, "
                            "City, State, ZipCode, ZipCode2, Desc1, Refund, RDate FROM TCRefund WHERE DisbNum = ? "
                            "ORDER BY RecNum, RecNumID"),
             {data.key}, [&](const Row& r) {
               DistributedRefund f;
               f.recnum = r.text(QStringLiteral("RecNum"));
               f.recnumId = r.integer(QStringLiteral("RecNumID"));
               f.control = r.text(QStringLiteral("Control"));
               f.billNo = r.text(QStringLiteral("BillNo"));
               f.adjNo = r.integer(QStringLiteral("AdjNo"));
               f.map3 = r.text(QStringLiteral("Map3"));
               f.map4 = r.text(QStringLiteral("Map4"));
               f.map5 = r.text(QStringLiteral("Map5"));
               f.name = r.text(QStringLiteral("Name"));
               f.addr1 = r.text(QStringLiteral("Addr1"));
               f.addr2 = r.text(QStringLiteral("Addr2"));
               f.city = r.text(QStringLiteral("City"));
               f.state = r.text(QStringLiteral("State"));
               f.zipCode = r.text(QStringLiteral("ZipCode"));
               f.zipCode2 = r.text(QStringLiteral("ZipCode2"));
               f.reason = r.text(QStringLiteral("Desc1"));
               f.refund = r.money(QStringLiteral("Refund"));
               f.refundDate = r.date(QStringLiteral("RDate"));
               data.refunds.push_back(f);
             });
  return data;
}

QStringList RefundHeadingLines(const RefundReportData& data, const QDate& today, int page) {
  return {
      QStringLiteral("Date: ") + ShowDate(today) +
          QStringLiteral("            Tax Collector Real Estate Distributed Refunds                 Page: ") +
          FormatRightAligned(page, QStringLiteral("###0")),
      data.district + '-' + data.ward + ' ' + data.municipality + QStringLiteral("      Distribution # ") + data.number,
      kRule};
}

QString RefundBillText(const QString& billNo, qint64 adjNo) {
  QString bill = FormatRightAligned(billNo, QStringLiteral("####0"));
  // The adjustment is added only when it is positive; a zero or negative number leaves the bill on
  // its own.
  if (adjNo > 0) bill += '-' + FormatMask(Decimal::fromInt(adjNo), QStringLiteral("##0"));
  // Padded or cut so that the "Control #:" caption starts in the same column on every block.
  return FixedLeft(bill, 9);
}

QStringList RefundBlockLines(const DistributedRefund& r) {
  // The parts are joined with single spaces, so an empty state or zip still leaves its spaces.
  const QString place = r.city + ' ' + r.state + ' ' + r.zipCode + ' ' + r.zipCode2;
  // 50 blanks plus the leading space put "Map #:" one place right of the captions on the lines
  // below.
  return {QString(50, ' ') + QStringLiteral(" Map #: ") + r.map3 + '-' + r.map4 + '-' + r.map5,
          FixedLeftClear(r.name, 50) + QStringLiteral("Bill #: ") + RefundBillText(r.billNo, r.adjNo) +
              QStringLiteral("     Control #: ") + r.control,
          FixedLeftClear(r.addr1, 50) + QStringLiteral("Receipt #: ") + r.recnum,
          FixedLeftClear(r.addr2, 50) + QStringLiteral("Refund: ") +
              FormatMask(r.refund, QStringLiteral("$###,###,###.00")),
          FixedLeftClear(place, 50) + QStringLiteral("Reason: ") + r.reason,
          QStringLiteral("Refund Date: ") + ShowDate(r.refundDate),
          kRule};
}

QStringList RefundTotalLines(qint64 count, Money total) {
  return {QString(),
          QStringLiteral("Total Refunds Printed: ") + FormatRightAligned(count, QStringLiteral("###,###,###,##0")),
          QStringLiteral("  Total Refund Amount: ") + FormatRightAligned(total, QStringLiteral("$###,###,###.00"))};
}

void SetUpRefundReportPage(Surface& s) {
  s.setOrientation(PageOrientation::Landscape);
  s.setPaperSize(1);  // letter
}

void DrawRefundReport(Surface& s, const RefundReportData& data, const QDate& today, const RefundDrawn& drawn) {
  s.setCurrentX(0);
  s.setFont(SurfaceFont{QStringLiteral("Courier New"), 9, true});
  // The heading callback is called with each page's number, so every page gets the same three
  // heading lines.
  LineReport report(s, kBottomMargin, [&](int page) { PrintLines(s, RefundHeadingLines(data, today, page)); });
  report.startPage();
  qint64 count = 0;
  Money total;
  for (const DistributedRefund& r : data.refunds) {
    const QStringList block = RefundBlockLines(r);
    // The whole block's height is checked first, so a refund never breaks across two pages; when
    // it does not fit, a new page and heading come first.
    report.keepWhole(BlockHeight(s, block));
    // Called before the block is printed, so the progress boxes show the refund being drawn.
    if (drawn) drawn(r);
    PrintLines(s, block);
    ++count;
    total += r.refund;
  }
  // With no refunds, the page holds the heading and totals of 0 and $.00.
  report.printClosing(RefundTotalLines(count, total));
}
