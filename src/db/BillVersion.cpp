/*
 * Reads what a bill, a receipt or a body's last distribution looks like in the file now, and
 * compares it with what a desk read earlier, throwing ChangedAtAnotherDesk on any difference. A
 * bill's version comes from its TCMaster row and, only while the master is flagged "A", from its
 * highest-numbered TCAdjust and TCAddress rows. Amounts and installments come from the adjustment
 * row when one was read, otherwise from the master. Each Require function reads afresh by the same
 * rules and compares whole structures with the defaulted ==, so a change in any field refuses the
 * posting.
 */
#include "db/BillVersion.h"

#include "db/ItemRows.h"
#include "db/PayFlags.h"

namespace {

// The order here is the order of BillVersion::installments: Payment1..3 at indexes 0..2,
// PenPayment1..3 at 3..5. Both the SELECT lists and BillVersionOf go by it.
const std::array<QString, 6> kInstallmentColumns{QStringLiteral("Payment1"),    QStringLiteral("Payment2"),
                                                 QStringLiteral("Payment3"),    QStringLiteral("PenPayment1"),
                                                 QStringLiteral("PenPayment2"), QStringLiteral("PenPayment3")};

// The columns of the current row a version holds.
QString AmountColumns() {
  // The item columns, then the six installment columns. TCAdjust and TCMaster are both selected
  // with this list, so either row can serve as the current row in BillVersionOf.
  return ItemColumnList() + QStringLiteral(", ") +
         QStringList(kInstallmentColumns.begin(), kInstallmentColumns.end()).join(QStringLiteral(", "));
}

QString PayFlagColumnList() {
  QStringList columns;
  // Kept in kPayFlagColumns order, the same index BillVersionOf uses to fill payFlags.
  for (const char* c : kPayFlagColumns) columns << QString::fromLatin1(c);
  return columns.join(QStringLiteral(", "));
}

// The same rule as every look-up of a bill: the adjustment and address-change
// rows count only while the bill is flagged with "A".
bool Flagged(const Row& master, const char* column) {
  // The text is compared untrimmed and exactly. A null column reads as an empty string and counts
  // as not flagged.
  return master.text(QString::fromLatin1(column)) == QLatin1String("A");
}

}  // namespace

BillVersion BillVersionOf(const Row& master, const Row* lastAdjustment, const Row* lastAddress) {
  BillVersion v;
  v.billNo = master.text(QStringLiteral("BillNo"));
  for (size_t i = 0; i < kPayFlagColumns.size(); ++i)
    v.payFlags[i] = master.text(QString::fromLatin1(kPayFlagColumns[i])).trimmed();
  v.adjFlag = master.text(QStringLiteral("AdjFlag")).trimmed();
  v.addrFlag = master.text(QStringLiteral("CAddrFlag")).trimmed();
  // Example: AdjFlag "A" and TCAdjust rows with AdjNo 1 and 3 for the bill give the AdjNo 3 row
  // here, so adjNo is 3 and the amounts are that row's. With no row read, the master's own amounts
  // stand.
  const Row& current = lastAdjustment ? *lastAdjustment : master;
  // Left at 0 without an adjustment row, so a bill's first adjustment already changes its version.
  if (lastAdjustment) v.adjNo = int(lastAdjustment->integer(QStringLiteral("AdjNo")));
  if (lastAddress) v.addrId = int(lastAddress->integer(QStringLiteral("AddrID")));
  v.amounts = ItemAmountsOf(current);
  for (size_t i = 0; i < kInstallmentColumns.size(); ++i) v.installments[i] = current.money(kInstallmentColumns[i]);
  return v;
}

BillVersion ReadBillVersion(Db& db, const Row& master) {
  const QString billNo = master.text(QStringLiteral("BillNo"));
  std::optional<Row> adjustment, address;
  if (Flagged(master, "AdjFlag")) {
    // Built once, on the first flagged bill, from AmountColumns.
    static const QString sql =
        QStringLiteral("SELECT AdjNo, %1 FROM TCAdjust WHERE BillNo = ? ORDER BY AdjNo DESC LIMIT 1")
            .arg(AmountColumns());
    // A bill flagged but with no TCAdjust row gives nullopt here. It then reads like a bill never
    // adjusted: master amounts and adjNo 0.
    adjustment = db.queryOne(sql, {billNo});
  }
  if (Flagged(master, "CAddrFlag"))
    address = db.queryOne(QStringLiteral("SELECT AddrID FROM TCAddress WHERE BillNo = ? ORDER BY AddrID DESC LIMIT 1"),
                          {billNo});
  // The pointers point into the optionals above and are used only during this call.
  return BillVersionOf(master, adjustment ? &*adjustment : nullptr, address ? &*address : nullptr);
}

std::optional<BillVersion> ReadBillVersion(Db& db, const QString& billNo) {
  // Names every master column that BillVersionOf and Flagged read. Row::value throws DbError for a
  // column the row lacks, so a column newly read there must be added here.
  static const QString sql = QStringLiteral("SELECT BillNo, AdjFlag, CAddrFlag, %1, %2 FROM TCMaster WHERE BillNo = ?")
                                 .arg(PayFlagColumnList(), AmountColumns());
  const auto master = db.queryOne(sql, {billNo});
  if (!master) return std::nullopt;
  return ReadBillVersion(db, *master);
}

bool BillStillAsRead(Db& db, const BillVersion& seen) {
  const auto now = ReadBillVersion(db, seen.billNo);
  // A bill no longer on file counts as changed.
  return now && *now == seen;
}

void RequireBillAsRead(Db& db, const BillVersion& seen) {
  if (!BillStillAsRead(db, seen)) throw ChangedAtAnotherDesk();
}

ReceiptVersion ReadReceiptVersion(Db& db, const QString& recnum) {
  ReceiptVersion v;
  v.recnum = recnum;
  static const QString receiptSql = [] {
    QStringList columns;
    // Columns in kBodies order. The loop below reads them back by position with valueAt, so the
    // two orders must match.
    for (Body b : kBodies) columns << DisbNumColumn(b);
    return QStringLiteral("SELECT %1 FROM TCReceipt WHERE Recnum = ?").arg(columns.join(QStringLiteral(", ")));
  }();
  // With no TCReceipt row, onFile stays false and every disbNum stays empty.
  if (const auto receipt = db.queryOne(receiptSql, {recnum})) {
    v.onFile = true;
    for (size_t i = 0; i < kBodies.size(); ++i) v.disbNums[i] = receipt->valueAt(int(i)).toString();
  }
  // Voided means a TCVoidReceipt row exists for the receipt; none of its columns are compared.
  v.voided = db.queryOne(QStringLiteral("SELECT 1 FROM TCVoidReceipt WHERE Recnum = ?"), {recnum}).has_value();
  // TCRefund rows first, then TCRefundPaid rows, each in RecNumID order, so two reads of unchanged
  // rows give equal vectors. A refund added, removed, or given a DisbNum changes the version.
  for (const bool paidBill : {false, true}) {
    const QString table = paidBill ? QStringLiteral("TCRefundPaid") : QStringLiteral("TCRefund");
    db.forEach(QStringLiteral("SELECT RecNumID, Refund, DisbNum FROM %1 WHERE RecNum = ? ORDER BY RecNumID").arg(table),
               {recnum}, [&](const Row& r) {
                 v.refunds.push_back({paidBill, r.integer(QStringLiteral("RecNumID")),
                                      r.money(QStringLiteral("Refund")), r.text(QStringLiteral("DisbNum"))});
               });
  }
  return v;
}

void RequireReceiptAsRead(Db& db, const ReceiptVersion& seen) {
  if (ReadReceiptVersion(db, seen.recnum) != seen) throw ChangedAtAnotherDesk();
}

DistributionVersion ReadDistributionVersion(Db& db, Body body) {
  const auto row = db.queryOne(QStringLiteral("SELECT Disbnum, DisbDate, DepositDate FROM tbl_DisbDates "
                                              "WHERE CTS = ? AND DisbType = 'RE' ORDER BY Disbnum DESC LIMIT 1"),
                               {QString(QChar(BodyLetter(body)))});
  // A body with no distribution gives the default, any false, which equals any other empty read.
  if (!row) return {};
  return {true, int(row->integer(QStringLiteral("Disbnum"))), row->date(QStringLiteral("DisbDate")),
          row->date(QStringLiteral("DepositDate"))};
}

void RequireDistributionAsRead(Db& db, Body body, const DistributionVersion& seen) {
  if (ReadDistributionVersion(db, body) != seen) throw ChangedAtAnotherDesk(kDistributionChangedAtAnotherDesk);
}
