/*
 * Writes refund rows and checks the amount typed on the overpayment window. WriteRefund and
 * WriteRefundPaid build parallel column and value lists, first CommonColumns and then their own,
 * and pass them to Insert. Inside one transaction, Insert checks that the receipt, and for paid
 * refunds the bill, is as the window read it. It then numbers the row with NextRefundNumber,
 * inserts it, and updates the caller's ReceiptVersion. RefundLeft reports what remains to refund,
 * and CheckRefund with the two text functions turns typed input into a refusal, a message and a
 * title.
 */
#include "corrections/RefundPosting.h"

#include "adjustments/PaidBillRefund.h"
#include "db/Receipts.h"
#include "core/PublicFunctions.h"

namespace {

// Text columns take the empty text, never a null.
QVariant Text(const QString& t) { return t.isNull() ? QStringLiteral("") : t; }

// Blank or non-numeric text gives 0, because QString::toInt returns 0 when the text is not a
// number.
int AdjustmentNumber(const QString& shown) { return shown.trimmed().toInt(); }

// The columns and values every refund row starts with.
void CommonColumns(QStringList& columns, QVariantList& values, const RefundBill& bill, const QString& recnum,
                   int number, const RefundPayee& payee, const QString& reason) {
  // Columns and values are appended in the same order. Position 4, RecNumID, holds the placeholder
  // `number`, which Insert replaces.
  columns << "Control"
          << "BillNo"
          << "AdjNo"
          << "RecNum"
          << "RecNumID"
          << "Map3"
          << "Map4"
          << "Map5"
          << "Name"
          << "Addr1"
          << "Addr2"
          << "City"
          << "State"
          << "ZipCode"
          << "ZipCode2"
          << "Desc1";
  values << Text(bill.control) << Text(bill.billNo) << AdjustmentNumber(bill.adjNo) << Text(recnum) << number
         << Text(bill.map3) << Text(bill.map4) << Text(bill.map5) << Text(payee.name) << Text(payee.addr1)
         << Text(payee.addr2) << Text(payee.city) << Text(payee.state) << Text(payee.zipCode) << Text(payee.zipCode2)
         << Text(reason);
}

// Takes the lists by value so it can overwrite values[numberAt] with the real RecNumID.
int Insert(Db& db, const QString& table, const QString& recnum, QStringList columns, QVariantList values, int numberAt,
           ReceiptVersion& seen, const BillVersion* billSeen) {
  // commit is reached only after every check has passed and the insert has run, so numbering and
  // inserting see the same state as the checks.
  Transaction tx(db);
  // The receipt may have been voided or refunded at another desk since the
  // refund was prepared: it would pay out money no longer held.
  RequireReceiptAsRead(db, seen);
  if (ReceiptVoided(db, recnum)) throw ChangedAtAnotherDesk();
  if (billSeen) RequireBillAsRead(db, *billSeen);
  // Numbered after the checks and inside the transaction: one more than the receipt's largest
  // RecNumID in this table.
  const int number = NextRefundNumber(db, table, recnum);
  values[numberAt] = number;
  QStringList marks;
  // One "?" per column, so the values bind by position.
  for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
  db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
          values);
  // Read after the insert and before commit, so it includes this refund. It is assigned to `seen`
  // only after commit succeeds, so a failed commit leaves the caller's copy unchanged.
  ReceiptVersion after = ReadReceiptVersion(db, recnum);
  tx.commit();
  seen = std::move(after);
  return number;
}

}  // namespace

int NextRefundNumber(Db& db, const QString& table, const QString& recnum) {
  const QVariant max = db.scalar(QStringLiteral("SELECT max(RecNumID) FROM %1 WHERE RecNum = ?").arg(table), {recnum});
  // Example: with rows numbered 1 and 2 the next is 3; with no rows max is NULL and the first is
  // 1.
  return max.isNull() ? 1 : max.toInt() + 1;
}

int WriteRefund(Db& db, const RefundBill& bill, const QString& recnum, const RefundPayee& payee, const QString& reason,
                Money amount, const QString& taxYear, const QDate& today, ReceiptVersion& seen) {
  QStringList columns;
  QVariantList values;
  CommonColumns(columns, values, bill, recnum, 0, payee, reason);
  columns << "Refund"
          << "DisbNum"
          << "RDate";
  // DisbNum is the tax year text followed by "00".
  values << amount.toVariant() << taxYear + QStringLiteral("00") << DateValue(today);
  // An overpayment's refund relies on the receipt alone.
  return Insert(db, QStringLiteral("TCRefund"), recnum, columns, values, 4, seen, nullptr);
}

int WriteRefundPaid(Db& db, const RefundBill& bill, const QString& recnum, const RefundPayee& payee,
                    const QString& reason, Money total, const std::array<Money, 27>& amounts, const QString& dfp,
                    const QString& taxYear, const QDate& today, ReceiptVersion& seen, const BillVersion& billSeen) {
  QStringList columns;
  QVariantList values;
  CommonColumns(columns, values, bill, recnum, 0, payee, reason);
  columns << "Refund";
  values << total.toVariant();
  // The refund part columns come next, and the 27 amounts are appended in the same order.
  columns << RefundColumns();
  for (Money m : amounts) values << m.toVariant();
  columns << "DisbNum"
          << "RDate"
          << "DFP";
  values << taxYear + QStringLiteral("00") << DateValue(today) << Text(dfp);
  return Insert(db, QStringLiteral("TCRefundPaid"), recnum, columns, values, 4, seen, &billSeen);
}

Money RefundLeft(Db& db, const QString& recnum) {
  const auto receipt = ReceiptByNumber(db, recnum);
  // A receipt not on file or already voided has nothing left.
  if (!receipt || ReceiptVoided(db, recnum)) return Money();
  const Money refunded =
      Money::fromVariant(db.scalar(QStringLiteral("SELECT sum(Refund) FROM TCRefund WHERE RecNum = ?"), {recnum}));
  // Example: a receipt Refund of 150.00 with TCRefund rows of 100.00 and 20.00 leaves 30.00.
  return receipt->money(QStringLiteral("Refund")) - refunded;
}

RefundCheck CheckRefund(const QString& amountText, Money left, const QString& reason) {
  RefundCheck c;
  // Text that fails IsNumericText or Money::parse ends the checks at once, and `amount` keeps its
  // default.
  const std::optional<Money> amount = IsNumericText(amountText) ? Money::parse(amountText) : std::nullopt;
  if (!amount) {
    c.refusal = RefundRefusal::NotNumeric;
    return c;
  }
  c.amount = *amount;
  // The order of the checks decides which refusal wins. With 30.00 left, 40.00 is MoreThanLeft and
  // 0 is NotPositive. -5.00 is also NotPositive, because 30.00 - (-5.00) is not below zero. A
  // valid amount with a blank reason is NoReason.
  if (left - *amount < Money())
    c.refusal = RefundRefusal::MoreThanLeft;
  else if (*amount <= Money())
    c.refusal = RefundRefusal::NotPositive;
  else if (reason.trimmed().isEmpty())
    c.refusal = RefundRefusal::NoReason;
  return c;
}

QString RefundRefusalText(RefundRefusal r) {
  switch (r) {
    case RefundRefusal::NotNumeric: return QStringLiteral("Invalid Refund Amount");
    case RefundRefusal::MoreThanLeft:
      return QStringLiteral("Refund Amount Cannot Be Greater Than Amount Left To Refund");
    case RefundRefusal::NotPositive: return QStringLiteral("Refund Amount Must Be Greater Than Zero");
    case RefundRefusal::NoReason: return QStringLiteral("Reason for refund must be specified");
    case RefundRefusal::None: break;
  }
  // None has no message and gives the empty text.
  return QString();
}

QString RefundRefusalTitle(RefundRefusal r) {
  // Only a missing reason gets its own title; every amount refusal shares the other one.
  return r == RefundRefusal::NoReason ? QStringLiteral("Enter Reason For Refund")
                                      : QStringLiteral("Enter Refund Amount");
}
