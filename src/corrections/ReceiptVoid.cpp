/*
 * Looks a receipt up for voiding, works out which bill pay flags the void sets back, and performs
 * the void. LookUpReceiptToVoid gathers the receipt, its void row or bill, its refunds and a
 * VoidVersion snapshot. VoidReceipt later checks that snapshot against a fresh one inside its
 * transaction before changing anything. The bill's flags are updated through BillFlagsAfterVoid,
 * the void is then recorded, and the refunds are deleted only when none is distributed.
 * ReceiptPaidByItem, ReceiptAmount and TenderedText compute the figures and text that the void
 * window shows.
 */
#include "corrections/ReceiptVoid.h"
#include "db/ItemRows.h"

#include "adjustments/BillHistory.h"
#include "db/Receipts.h"
#include "db/PayFlags.h"
#include "core/PublicFunctions.h"

const char* const kVoidIncompleteAdjustmentText =
    "The system has detected an incomplete adjjustment change transaction. Please got to the UTILITIES menu and run "
    "the VERIFY DATA INTEGRITY option to correct this issue.";
const char* const kDistributedRefundsText =
    "There are DISTRIBUTED REFUNDS with this receipt. Refunds will NOT be removed.";
const char* const kRefundsRemovedText = "There are refunds with this receipt. Refunds will be removed.";

namespace {

Rows RefundsOf(Db& db, const QString& recnum) {
  return db.query(QStringLiteral("SELECT * FROM TCRefund WHERE RecNum = ? ORDER BY RecNum, RecNumID"), {recnum});
}

// A refund counts as undistributed only when its DisbNum is the tax year followed by "00" (year
// "2019" gives "201900"). Any other value, blank included, counts as distributed.
bool AnyDistributed(const Rows& refunds, const QString& taxYear) {
  for (const Row& r : refunds)
    if (r.text(QStringLiteral("DisbNum")) != taxYear + QStringLiteral("00")) return true;
  return false;
}

}  // namespace

VoidVersion ReadVoidVersion(Db& db, const QString& recnum) {
  VoidVersion v;
  v.receipt = ReadReceiptVersion(db, recnum);
  const QVariant billNo = db.scalar(QStringLiteral("SELECT BillNo FROM TCReceipt WHERE Recnum = ?"), {recnum});
  // The bill part stays nullopt when the receipt's BillNo reads as null.
  if (!billNo.isNull()) v.bill = ReadBillVersion(db, billNo.toString());
  return v;
}

// The checks run in a set order: a missing receipt keeps NotOnFile, and an already voided receipt
// returns before its bill history is read. Only a fully read receipt gets the refunds, the
// versions and the Found status.
ReceiptToVoid LookUpReceiptToVoid(Db& db, const QString& recnum, const QString& taxYear) {
  ReceiptToVoid r;
  auto receipt = ReceiptByNumber(db, recnum);
  if (!receipt) return r;
  r.receipt = *receipt;
  if (auto v = VoidOfReceipt(db, recnum)) {
    r.voidRow = *v;
    r.status = VoidLookUpStatus::AlreadyVoided;
    return r;
  }
  const BillLookUp bill = ReadBillHistory(db, r.receipt.text(QStringLiteral("BillNo")));
  if (bill.status == BillLookUpStatus::AdjustmentRowsMissing) {
    r.status = VoidLookUpStatus::AdjustmentRowsMissing;
    return r;
  }
  // For a bill that is not on file, r.bill and version.bill stay empty.
  if (bill.status != BillLookUpStatus::NotOnFile) {
    r.bill = bill.bill.master;
    r.version.bill = bill.bill.version();
  }
  r.version.receipt = ReadReceiptVersion(db, r.receipt.text(QStringLiteral("Recnum")));
  r.refunds = RefundsOf(db, r.receipt.text(QStringLiteral("Recnum")));
  r.distributedRefunds = AnyDistributed(r.refunds, taxYear);
  r.status = VoidLookUpStatus::Found;
  return r;
}

QString AlreadyVoidedText(const Row& voidRow) {
  return QStringLiteral("Receipt Has Already Been Voided on ") + ShortDate(voidRow.value(QStringLiteral("VDate")));
}

// Each item's paid amount is its face plus its discount and penalty. That amount is stored under
// the item and added to the running total of the body that kTaxItems assigns it to.
PaidByItem ReceiptPaidByItem(const Row& receipt) {
  PaidByItem p;
  const ItemAmounts a = ItemAmountsOf(receipt);
  for (const TaxItem& t : kTaxItems) {
    const ItemAmount& x = a[t.item];
    const Money paid = x.face + x.discount + x.penalty;
    p.item[size_t(t.item)] = paid;
    (t.body == Body::County ? p.county : t.body == Body::Municipal ? p.municipal : p.school) += paid;
  }
  return p;
}

Money ReceiptAmount(const Row& receipt) {
  return ReceiptPaidByItem(receipt).total() + receipt.money(QStringLiteral("Overage"));
}

// A positive overage reads as an overpayment and a negative one as an underpayment of its absolute
// value. The mask "#.00" shows 0.50 as ".50" and 2.50 as "2.50".
QString TenderedText(Money overage) {
  if (overage.isZero()) return QString();
  return QStringLiteral("***  ") +
         (overage > Money() ? QStringLiteral("Overpayment of ") : QStringLiteral("Underpayment of ")) +
         FormatMask(overage.abs(), QStringLiteral("#.00")) + QStringLiteral(" tendered  ***");
}

// A receipt is refund-only when its Refund is non-zero and its face columns sum to zero.
bool RefundOnlyReceipt(const Row& receipt) {
  if (receipt.money(QStringLiteral("Refund")).isZero()) return false;
  Money faces;
  for (const TaxItem& t : kTaxItems) faces += receipt.money(t.face);
  return faces.isZero();
}

FlagResets BillFlagsAfterVoid(const Row& receipt, const Row& bill) {
  FlagResets set;
  if (RefundOnlyReceipt(receipt)) return set;
  // The blank written back is a single space, because None's text is its letter.
  const QString blank = PayFlag(PayFlag::None).text();
  for (Body b : {Body::County, Body::Municipal})
    if (ReadPayFlag(receipt, PayFlagColumn(b)).isSet()) set.emplace_back(PayFlagColumn(b), blank);
  const QString school = PayFlagColumn(Body::School);
  // When the bill's school is not on installments, the school column is reset only if the receipt
  // set it.
  if (ReadPayFlag(bill, school) != PayFlag::Installments) {
    if (ReadPayFlag(receipt, school).isSet()) set.emplace_back(school, blank);
    return set;
  }
  // Installments: those the receipt paid go back to unpaid; the school stays
  // on installments while another receipt's installment remains paid.
  bool anotherRemains = false;
  FlagResets installments;
  for (int i = 1; i <= 3; ++i) {
    const QString column = QStringLiteral("Pay%1Flag").arg(i);
    if (ReadPayFlag(receipt, column).isSet())
      installments.emplace_back(column, blank);
    else if (ReadPayFlag(bill, column).isSet())
      anotherRemains = true;
  }
  // In the installments branch the school column is always written. Example: the bill has school
  // "I" with Pay1 and Pay2 set, and the receipt set only Pay2. Pay1 remains, so the result is the
  // school set to "I" and Pay2Flag set to blank.
  set.emplace_back(school, anotherRemains ? PayFlag(PayFlag::Installments).text() : blank);
  set.insert(set.end(), installments.begin(), installments.end());
  return set;
}

// Each throw below happens before tx.commit(), so no change from this void is committed. The
// receipt is re-read inside the transaction, so the checks and the writes see the same data.
VoidResult VoidReceipt(Db& db, const VoidEntry& entry, const VoidVersion& seen, const QString& taxYear,
                       const QDate& today) {
  VoidResult result;
  Transaction tx(db);
  auto found = ReceiptByNumber(db, entry.recnum);
  if (!found) throw DbError(QStringLiteral("Receipt Number Not On File"), entry.recnum);
  const Row& receipt = *found;
  const QString recnum = receipt.text(QStringLiteral("Recnum"));
  const QString billNo = receipt.text(QStringLiteral("BillNo"));

  // A receipt voided meanwhile at another desk is refused in words, never by
  // the void row's key.
  if (ReadVoidVersion(db, recnum) != seen || ReceiptVoided(db, recnum)) throw ChangedAtAnotherDesk();
  // The bill's flags, as they stand now.
  auto bill = db.queryOne(QStringLiteral("SELECT * FROM TCMaster WHERE BillNo = ?"), {billNo});
  // With no bill row, no flags are updated, but the void is still recorded.
  if (bill) {
    result.flags = BillFlagsAfterVoid(receipt, *bill);
    if (!result.flags.empty()) {
      QStringList assignments;
      QVariantList values;
      // This builds one UPDATE with a placeholder per column in FlagResets order, such as
      // "Pay2Flag = ?". The bill number is bound last to fill the WHERE placeholder.
      for (const auto& [column, value] : result.flags) {
        assignments << column + QStringLiteral(" = ?");
        values << value;
      }
      values << billNo;
      db.exec(QStringLiteral("UPDATE TCMaster SET ") + assignments.join(QStringLiteral(", ")) +
                  QStringLiteral(" WHERE BillNo = ?"),
              values);
    }
  }

  RecordVoid(db, receipt, entry.voidDate, entry.reason, today);

  // The refunds are read again inside the transaction. All of them are deleted when none is
  // distributed, and all are kept when any one is.
  const Rows refunds = RefundsOf(db, recnum);
  if (!refunds.empty() && !AnyDistributed(refunds, taxYear))
    result.refundsDeleted = db.exec(QStringLiteral("DELETE FROM TCRefund WHERE RecNum = ?"), {recnum});

  tx.commit();
  return result;
}
