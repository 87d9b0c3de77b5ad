/*
 * Classifies the difference between tender and total due, fills a receipt's flags and amounts from
 * the ticks and the proposal, and posts it. PostPayment expects SetReceiptFlags and
 * SetReceiptAmounts to have filled the record first. Inside one transaction it checks the bill is
 * as read, takes the next receipt number and sets still-blank TCMaster pay flags. It then advances
 * the sequence and inserts the receipt. The receipt number is written back only after the commit.
 */
#include "payments/PaymentPosting.h"

#include "db/Receipts.h"
#include "core/PublicFunctions.h"

ToleranceCase SettleDifference(Money d, Money tolerance) {
  // A negative tolerance counts as 0. With tolerance 5.00: d 7 gives Refund, d 5 or 3 Overage, d
  // -2 or -5 Underage, d 0 Exact, d -6 Refused.
  const Money t = tolerance < Money() ? Money() : tolerance;
  if (d > t) return ToleranceCase::Refund;
  if (d > Money()) return ToleranceCase::Overage;
  if (d < Money() && d >= -t) return ToleranceCase::Underage;
  if (d.isZero()) return ToleranceCase::Exact;
  return ToleranceCase::Refused;
}

namespace {
QString QuestionAmount(Money d) { return FormatMask(d, QStringLiteral("$##,###,##0.00")); }
}  // namespace

QString RefundQuestion(Money d) {
  return QStringLiteral("Do you want to apply a refund of ") + QuestionAmount(d) + QStringLiteral(" ?");
}
QString OverageQuestion(Money d) {
  return QStringLiteral("Do you want to apply an overage of  ") + QuestionAmount(d) + QStringLiteral(" ?");
}
QString UnderageQuestion(Money d) {
  return QStringLiteral("Do you want to apply an underage of  ") + QuestionAmount(d) + QStringLiteral(" ?");
}
QString ToleranceRefusal(Money tolerance) {
  const Money t = tolerance < Money() ? Money() : tolerance;
  return QStringLiteral("Payment must be within ") + FormatMask(t, QStringLiteral("$##.00")) +
         QStringLiteral(" of total due.");
}

std::optional<QString> ReceiptNumber(const QDate& postingDay, qint64 sequence) {
  // The day as yyyyMMdd followed by the sequence padded to four digits (sequence 42 ends in
  // "0042"); a sequence outside 0..9999 or an invalid day gives nullopt.
  if (sequence < 0 || sequence > 9999 || !postingDay.isValid()) return std::nullopt;
  return postingDay.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("%1").arg(sequence, 4, 10, QChar('0'));
}

Money ReceiptRecord::total() const {
  Money sum;
  // Discount differences are zero or less and penalty differences zero or more, so the sum is the
  // amount actually charged.
  for (const auto& a : amounts.items) sum += a.face + a.discount + a.penalty;
  return sum;
}

void SetReceiptFlags(ReceiptRecord& r, const Ticks& ticks, const PayLevels& levels, const ProposedPayment& proposal) {
  const QChar unpaid = PayFlag::letterOf(PayFlag::None);
  // Every flag starts as the unpaid letter, so a box unticked now never keeps a flag from an
  // earlier call.
  r.cPayFlag = r.tPayFlag = r.sPayFlag = unpaid;
  r.payFlag = {unpaid, unpaid, unpaid};
  if (ticks.county) r.cPayFlag = levels.county;
  if (ticks.twp) r.tPayFlag = levels.municipal;
  if (ticks.school) r.sPayFlag = levels.school;
  for (size_t i = 0; i < 3; ++i) {
    if (!ticks.pay[i]) continue;
    // Any ticked installment replaces the school flag with the installments letter; each ticked
    // installment takes its level from the proposal.
    r.sPayFlag = PayFlag::letterOf(PayFlag::Installments);
    r.payFlag[i] = proposal.level[i];
  }
}

void SetReceiptAmounts(ReceiptRecord& r, const Row& current, const AmountsDue& due, const Ticks& ticks,
                       const ProposedPayment& proposal, bool refundMode) {
  // Everything is reset first, so unticked items stay 0 and refund mode leaves a receipt with no
  // amounts.
  r.amounts = ItemAmounts();
  r.payment = {};
  r.penPayment = {};
  if (refundMode) return;
  for (size_t i = 0; i < kTaxItems.size(); ++i) {
    const TaxItem& item = kTaxItems[i];
    // School items count only when the school is ticked without installments; with installments
    // the School item is rebuilt below.
    const bool ticked = item.body == Body::County      ? ticks.county
                        : item.body == Body::Municipal ? ticks.twp
                                                       : ticks.school && !ticks.anyInstallment();
    if (!ticked) continue;
    r.amounts.items[i] = {current.money(item.face), due.items[i].discountDiff, due.items[i].penaltyDiff};
  }
  if (ticks.school && ticks.anyInstallment()) {
    Money school;
    for (size_t i = 0; i < 3; ++i) {
      if (!ticks.pay[i]) continue;
      r.payment[i] = current.money(QStringLiteral("Payment%1").arg(i + 1));
      r.penPayment[i] = proposal.penaltyPart[i];
      school += r.payment[i];
    }
    // Example: Payment1 100 and Payment2 100 ticked, with a penalty part of 10 on the second, give
    // face 200, discount 0, penalty 10.
    r.amounts[Item::School] = {school, Money(), proposal.penaltyPartSum()};
  }
}

namespace {

// Sets a pay flag only where it is still blank.
QString KeepSetFlag(const QString& column) {
  // Uses the bound value only when the column is NULL or blank after trimming, so a flag already
  // set on the row is kept.
  return QStringLiteral("%1 = CASE WHEN trim(ifnull(%1, '')) = '' THEN ? ELSE %1 END").arg(column);
}

}  // namespace

PostingOutcome PostPayment(Db& db, ReceiptRecord& r, const PostingBill& bill, const BillVersion& seen,
                           const Ticks& ticks, bool refundMode, const QDate& postingDay) {
  // The bill check, the sequence read and every write below happen in this one transaction, which
  // is committed only at the end.
  Transaction tx(db);
  RequireBillAsRead(db, seen);
  const qint64 sequence = ReceiptSequence(db);
  const auto recnum = ReceiptNumber(postingDay, sequence);
  // Returns before anything is written when the sequence has no room left in a receipt number.
  if (!recnum) return PostingOutcome::SequenceFull;

  if (!refundMode) {
    QStringList sets;
    QVariantList values;
    auto flag = [&](bool ticked, const QString& column, QChar value) {
      if (!ticked) return;
      sets << KeepSetFlag(column);
      values << QString(value);
    };
    flag(ticks.county, QStringLiteral("CPayFlag"), r.cPayFlag);
    flag(ticks.twp, QStringLiteral("TPayFlag"), r.tPayFlag);
    // SPayFlag is written whenever the school or any installment is ticked.
    flag(ticks.school || ticks.anyInstallment(), QStringLiteral("SPayFlag"), r.sPayFlag);
    for (size_t i = 0; i < 3; ++i) flag(ticks.pay[i], QStringLiteral("Pay%1Flag").arg(i + 1), r.payFlag[i]);
    if (!sets.isEmpty()) {
      // The bill number is bound last to match the WHERE placeholder after the SET values.
      values << bill.billNo;
      db.exec(QStringLiteral("UPDATE TCMaster SET ") + sets.join(QStringLiteral(", ")) +
                  QStringLiteral(" WHERE BillNo = ?"),
              values);
    }
  }

  // The sequence advances in refund mode too, so each posted receipt takes its own number.
  StoreReceiptSequence(db, sequence + 1);

  NewReceipt row;
  row.control = bill.control;
  row.billNo = bill.billNo;
  row.adjNo = r.adjNo;
  row.recnum = *recnum;
  row.name = bill.name;
  row.map3 = bill.map3;
  row.map4 = bill.map4;
  row.map5 = bill.map5;
  row.received = bill.received;
  row.amounts = r.amounts;
  row.overage = r.overage;
  row.refund = r.refund;
  row.payor = r.payor;
  row.pAddr1 = r.pAddr1;
  row.pAddr2 = r.pAddr2;
  row.pCity = r.pCity;
  row.pState = r.pState;
  row.pZipCode = r.pZipCode;
  row.pZipCode2 = r.pZipCode2;
  row.checknum = r.checknum;
  row.cPayFlag = r.cPayFlag;
  row.tPayFlag = r.tPayFlag;
  row.sPayFlag = r.sPayFlag;
  row.payment = r.payment;
  row.penPayment = r.penPayment;
  row.payFlag = r.payFlag;
  InsertReceipt(db, row);
  tx.commit();
  // The record learns its number only after the commit; an earlier exit leaves recnum and
  // receiptNum as they were.
  r.recnum = *recnum;
  r.receiptNum = sequence;
  return PostingOutcome::Posted;
}
