#include "payments/PaymentPosting.h"

#include "shell/PublicFunctions.h"

ToleranceCase SettleDifference(Money d, Money tolerance) {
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
  if (sequence < 0 || sequence > 9999 || !postingDay.isValid()) return std::nullopt;
  return postingDay.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("%1").arg(sequence, 4, 10, QChar('0'));
}

Money ReceiptRecord::total() const {
  Money sum;
  for (const auto& a : amounts.items) sum += a.face + a.discount + a.penalty;
  return sum;
}

void SetReceiptFlags(ReceiptRecord& r, const Ticks& ticks, const PayLevels& levels,
                     const ProposedPayment& proposal) {
  const QChar unpaid = PayFlag::letterOf(PayFlag::None);
  r.cPayFlag = r.tPayFlag = r.sPayFlag = unpaid;
  r.payFlag = {unpaid, unpaid, unpaid};
  if (ticks.county) r.cPayFlag = levels.county;
  if (ticks.twp) r.tPayFlag = levels.municipal;
  if (ticks.school) r.sPayFlag = levels.school;
  for (size_t i = 0; i < 3; ++i) {
    if (!ticks.pay[i]) continue;
    r.sPayFlag = PayFlag::letterOf(PayFlag::Installments);
    r.payFlag[i] = proposal.level[i];
  }
}

void SetReceiptAmounts(ReceiptRecord& r, const Row& current, const AmountsDue& due, const Ticks& ticks,
                       const ProposedPayment& proposal, bool refundMode) {
  r.amounts = ItemAmounts();
  r.payment = {};
  r.penPayment = {};
  if (refundMode) return;
  for (size_t i = 0; i < kTaxItems.size(); ++i) {
    const TaxItem& item = kTaxItems[i];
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
    r.amounts[Item::School] = {school, Money(), proposal.penaltyPartSum()};
  }
}

namespace {

// Sets a pay flag only where it is still blank.
QString KeepSetFlag(const QString& column) {
  return QStringLiteral("%1 = CASE WHEN trim(ifnull(%1, '')) = '' THEN ? ELSE %1 END").arg(column);
}

}  // namespace

PostingOutcome PostPayment(Db& db, ReceiptRecord& r, const PostingBill& bill, const Ticks& ticks, bool refundMode,
                           const QDate& postingDay) {
  Transaction tx(db);
  if (!BillUnchanged(db, bill.billNo, bill.seen)) return PostingOutcome::ChangedElsewhere;
  const qint64 sequence = db.scalar(QStringLiteral("SELECT ReceiptNum FROM TCReceiptNum LIMIT 1")).toLongLong();
  const auto recnum = ReceiptNumber(postingDay, sequence);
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
    flag(ticks.school || ticks.anyInstallment(), QStringLiteral("SPayFlag"), r.sPayFlag);
    for (size_t i = 0; i < 3; ++i) flag(ticks.pay[i], QStringLiteral("Pay%1Flag").arg(i + 1), r.payFlag[i]);
    if (!sets.isEmpty()) {
      values << bill.billNo;
      db.exec(QStringLiteral("UPDATE TCMaster SET ") + sets.join(QStringLiteral(", ")) +
                  QStringLiteral(" WHERE BillNo = ?"),
              values);
    }
  }

  if (db.exec(QStringLiteral("UPDATE TCReceiptNum SET ReceiptNum = ?"), {sequence + 1}) == 0)
    db.exec(QStringLiteral("INSERT INTO TCReceiptNum (ReceiptNum) VALUES (?)"), {sequence + 1});

  static const QString insert =
      QStringLiteral(
          "INSERT INTO TCReceipt (Control, BillNo, AdjNo, Recnum, Name, Map3, Map4, Map5, RDate, %1, Overage, "
          "Refund, Payor, PAddr1, PAddr2, PCity, PState, PZipCode, PZipCode2, Checknum, CPayFlag, TPayFlag, "
          "SPayFlag, CDisbNum, TDisbNum, SDisbNum, Payment1, Payment2, Payment3, PenPayment1, PenPayment2, "
          "PenPayment3, Pay1Flag, Pay2Flag, Pay3Flag) VALUES (%2)")
          .arg(ItemColumnList(), QStringList(9 + 27 + 25, QStringLiteral("?")).join(QStringLiteral(", ")));
  const QString notDistributed(6, ' ');
  // Text columns take the empty text, never a null.
  auto text = [](const QString& t) { return QVariant(t.isNull() ? QStringLiteral("") : t); };
  QVariantList v{text(bill.control), text(bill.billNo), r.adjNo,          *recnum, text(bill.name),
                 text(bill.map3),    text(bill.map4),   text(bill.map5), DateValue(bill.received)};
  v << r.amounts.values();
  v << r.overage.toVariant() << r.refund.toVariant();
  for (const QString* t : {&r.payor, &r.pAddr1, &r.pAddr2, &r.pCity, &r.pState, &r.pZipCode, &r.pZipCode2,
                           &r.checknum})
    v << text(*t);
  v << QString(r.cPayFlag) << QString(r.tPayFlag) << QString(r.sPayFlag) << notDistributed << notDistributed
    << notDistributed;
  for (const Money& m : r.payment) v << m.toVariant();
  for (const Money& m : r.penPayment) v << m.toVariant();
  for (QChar f : r.payFlag) v << QString(f);
  db.exec(insert, v);
  tx.commit();
  r.recnum = *recnum;
  r.receiptNum = sequence;
  return PostingOutcome::Posted;
}
