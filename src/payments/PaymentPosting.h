#pragma once
#include <QDate>
#include <QString>
#include <array>
#include <optional>

#include "db/BillVersion.h"
#include "db/Db.h"
#include "core/Items.h"
#include "payments/AmountsDue.h"

// How the difference between the amount tendered and the total due is settled
// against the office's tolerance, tested in this order.
enum class ToleranceCase {
  Refund,    // more over than the tolerance: asked "Do you want to apply a refund of ..."
  Overage,   // over, within the tolerance
  Underage,  // short, within the tolerance
  Exact,     // nothing to ask
  Refused,   // short by more than the tolerance: "Payment must be within ..."
};
// A negative tolerance counts as 0.
ToleranceCase SettleDifference(Money difference, Money tolerance);
QString RefundQuestion(Money difference);    // "Do you want to apply a refund of $5.01 ?"
QString OverageQuestion(Money difference);   // "Do you want to apply an overage of  $5.00 ?"
QString UnderageQuestion(Money difference);  // "Do you want to apply an underage of  -$5.00 ?"
QString ToleranceRefusal(Money tolerance);   // "Payment must be within $5.00 of total due."

// The receipt number: the posting day as yyyymmdd followed by the four-digit
// sequence. nullopt when the sequence does not fit four digits.
std::optional<QString> ReceiptNumber(const QDate& postingDay, qint64 sequence);

// The receipt being posted: the payor block, the pay levels and the amounts
// paid in the receipt's form (face, discount difference, penalty difference).
// After a posting it stays as the last receipt of the window.
struct ReceiptRecord {
  QString recnum;
  qint64 receiptNum = 0;
  int adjNo = 0;
  Money overage;
  Money refund;
  QString payor, pAddr1, pAddr2, pCity, pState, pZipCode, pZipCode2;
  QString checknum;
  QChar cPayFlag = ' ', tPayFlag = ' ', sPayFlag = ' ';
  std::array<QChar, 3> payFlag{QChar(' '), QChar(' '), QChar(' ')};
  ItemAmounts amounts;
  std::array<Money, 3> payment{};
  std::array<Money, 3> penPayment{};
  Money total() const;  // every amount paid: the 27 item columns
};

// The pay levels the receipt records for the ticked choice: the body's level,
// "I" for a school paid by installments with each ticked installment's level.
void SetReceiptFlags(ReceiptRecord& r, const Ticks& ticks, const PayLevels& levels, const ProposedPayment& proposal);
// The amounts paid for the ticked choice. A school paid whole records its own
// level's differences; by installments the installments' faces and penalty
// parts. In refund mode every amount stays 0.
void SetReceiptAmounts(ReceiptRecord& r, const Row& current, const AmountsDue& due, const Ticks& ticks,
                       const ProposedPayment& proposal, bool refundMode);

// The bill and the date a payment is posted for.
struct PostingBill {
  QString billNo;   // as stored ("  123")
  QString control;  // as stored
  QString name;     // the owner's current name
  QString map3, map4, map5;
  QDate received;
};

enum class PostingOutcome { Posted, SequenceFull };

// Posts one payment as one transaction: the ticked bodies' and installments'
// pay flags on the bill (a flag already set, an exoneration or an earlier
// payment, is never overwritten; nothing in refund mode), the receipt counter
// read and moved on, and the receipt row. Fills r.recnum and r.receiptNum.
// `seen` is the bill as it was looked up: a bill paid, voided, adjusted or
// readdressed at another desk since is refused (ChangedAtAnotherDesk). A
// sequence beyond 9999 writes nothing either. Any database error rolls
// everything back and is thrown as DbError.
PostingOutcome PostPayment(Db& db, ReceiptRecord& r, const PostingBill& bill, const BillVersion& seen,
                           const Ticks& ticks, bool refundMode, const QDate& postingDay);
