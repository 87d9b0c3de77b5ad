#pragma once
#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "db/Db.h"
#include "core/Items.h"
#include "core/Money.h"

class Surface;

// The two refund listings, both on letter paper in Arial, printed only:
// the refunds applied report (refunds of overpayments, TCRefund, by the
// receipts of a month's distributions or of a date range) and the paid refunds
// report (refunds of paid bills an adjustment lowered, TCRefundPaid, by refund
// date, split by taxing body).

// ---------------------------------------------------------------------------
// Refunds applied.

enum class RefundOrder { ReceiptNumber, Control, Map, Payor, BillNo };

// The month name of the month list ("January" ... "December") as its number,
// 0 when it is none.
int MonthNumber(const QString& monthName);

// The receipts a month's distributions covered: from the day after the last
// distribution deposited before the month to the last distribution deposited
// in it (deposits of that month in any year; distributions of one deposit date
// in DisbDate order). When the earliest distribution is deposited in the
// month, the period starts on 1 January of the tax year, so that receipts
// posted before the first distribution fall in a month. nullopt when no
// distribution was deposited in the month.
std::optional<std::pair<QDate, QDate>> MonthRefundPeriod(Db& db, int month, const QString& taxYear);

struct RefundApplied {
  QString recnum, control, billNo, map3, map4, map5, name, addr1, addr2, city, state, zip, reason;
  Money refund;
};
// The refunds on the receipts posted from start through end (receipt numbers
// from yyyymmdd and four blanks to yyyymmdd and "9999"), in the order.
std::vector<RefundApplied> ReadRefundsApplied(Db& db, const QDate& start, const QDate& end, RefundOrder order);

struct RefundsAppliedHeader {
  QString schoolName;  // of the office's municipality row
  QDate start, end;
};
RefundsAppliedHeader ReadRefundsAppliedHeader(Db& db, const QDate& start, const QDate& end);

// The posting date a receipt number begins with, as "mm/dd/yyyy".
QString ReceiptPostingDate(const QString& recnum);

// Letter, portrait, Arial 8 bold.
void SetUpRefundsAppliedSurface(Surface& s);
// Header, one block per refund (a new page when the print position has passed
// the page height less 2000 twips before a block, less 1000 before the
// totals), the count and the total.
void DrawRefundsApplied(Surface& s, const RefundsAppliedHeader& h, const std::vector<RefundApplied>& refunds,
                        const std::function<void(const RefundApplied&)>& listing = {});

// ---------------------------------------------------------------------------
// Paid refunds.

struct RefundOfPaidBill {
  QString billNo, control, map3, map4, map5, recnum, name, addr1, addr2, city, state, zip, zip2, reason;
  qint64 adjNo = 0;
  QDate refundDate;
  Money refund;              // the refund as recorded
  ItemAmounts parts;         // its 27 parts by item and level
  Money body(Body b) const;  // the parts of the body's items
  Money partsTotal() const;  // all 27 parts
};
// The refunds recorded from start through end, in bill-number order.
std::vector<RefundOfPaidBill> ReadPaidRefunds(Db& db, const QDate& start, const QDate& end);

// "   123-2  ": the bill number in six characters, "-" and the adjustment
// number when there is one, in ten characters.
QString PaidRefundBillText(const QString& billNo, qint64 adjNo);

struct PaidRefundsHeader {
  QDate runDate;
  QString municipalityName;    // 30 characters
  QString municipalWord;       // "Borough" for a borough, else "Township"
  QString startText, endText;  // the dates as typed, trimmed
};
PaidRefundsHeader ReadPaidRefundsHeader(Db& db, const QString& startText, const QString& endText, const QDate& runDate);

// Letter, portrait, line width 5, Arial 9 bold.
void SetUpPaidRefundsSurface(Surface& s);
// Header, one block per refund (a new page when the page height less 1000
// twips is less than the print position before a block), the count and the
// sum of the refunds.
void DrawPaidRefunds(Surface& s, const PaidRefundsHeader& h, const std::vector<RefundOfPaidBill>& refunds,
                     const std::function<void(const RefundOfPaidBill&)>& listing = {});
