#include "payments/BillLookup.h"

#include "shell/PublicFunctions.h"

QString BillNumberKey(const QString& typed) { return FormatRightAligned(typed, QStringLiteral("####0")); }

bool BlankFlag(const Row& row, const QString& column) { return row.text(column).trimmed().isEmpty(); }

LookupResult LookUpBill(Db& db, const QString& billNo, BillOnScreen* bill) {
  auto master = db.queryOne(QStringLiteral("SELECT * FROM TCMaster WHERE BillNo = ?"), {billNo});
  if (!master) return LookupResult::NotOnFile;
  BillOnScreen b;
  b.master = *master;
  b.current = *master;
  b.adjusted = master->text(QStringLiteral("AdjFlag")) == QStringLiteral("A");
  b.addressChanged = master->text(QStringLiteral("CAddrFlag")) == QStringLiteral("A");
  b.homestead = master->text(QStringLiteral("HFFlag")) == QStringLiteral("A");
  if (b.adjusted) {
    const Rows adjustments =
        db.query(QStringLiteral("SELECT * FROM TCAdjust WHERE BillNo = ? ORDER BY BillNo, AdjNo"), {billNo});
    if (adjustments.empty()) return LookupResult::AdjustmentRowsMissing;
    for (const Row& a : adjustments)
      if (a.text(QStringLiteral("HFFlag")) == QStringLiteral("A")) b.homestead = true;
    b.current = adjustments.back();
    b.adjNo = int(b.current.integer(QStringLiteral("AdjNo")));
  }
  if (b.addressChanged) {
    auto address = db.queryOne(
        QStringLiteral("SELECT * FROM TCAddress WHERE BillNo = ? ORDER BY AddrID DESC LIMIT 1"), {billNo});
    if (!address) return LookupResult::AddressRowsMissing;
    b.address = *address;
  }
  if (bill) *bill = std::move(b);
  return LookupResult::Found;
}

namespace {
bool SchoolSettledFlags(const Row& m) {
  const QString flag = m.text(QStringLiteral("SPayFlag"));
  if (BlankFlag(m, QStringLiteral("SPayFlag"))) return false;
  if (flag != QStringLiteral("I")) return true;
  return !BlankFlag(m, QStringLiteral("Pay1Flag")) && !BlankFlag(m, QStringLiteral("Pay2Flag")) &&
         !BlankFlag(m, QStringLiteral("Pay3Flag"));
}
Money BodyBilled(const Row& m, Body body) {
  Money sum;
  for (const auto& item : kTaxItems)
    if (item.body == body) sum += m.money(item.face);
  return sum;
}
}  // namespace

bool PaidInFull(const Row& m, const Collected& c) {
  return (!c.county || !BlankFlag(m, QStringLiteral("CPayFlag"))) &&
         (!c.municipal || !BlankFlag(m, QStringLiteral("TPayFlag"))) && (!c.school || SchoolSettledFlags(m));
}

bool Exonerated(const Row& m, const Collected& c) {
  const QString x = QStringLiteral("X");
  return (!c.county || m.text(QStringLiteral("CPayFlag")) == x) &&
         (!c.municipal || m.text(QStringLiteral("TPayFlag")) == x) &&
         (!c.school || m.text(QStringLiteral("SPayFlag")) == x);
}

bool BodySettled(const Row& m, Body body) {
  if (body == Body::School) {
    if (m.text(QStringLiteral("SPayFlag")) != QStringLiteral("I")) return !BlankFlag(m, QStringLiteral("SPayFlag"));
    return SchoolSettledFlags(m) && BodyBilled(m, body) > Money();
  }
  return !BlankFlag(m, PayFlagColumn(body)) && BodyBilled(m, body) > Money();
}

bool HasPaymentHistory(Db& db, const QString& billNo) {
  return db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM TCReceipt WHERE BillNo = ?) OR "
                                  "EXISTS (SELECT 1 FROM TCRefundPaid WHERE BillNo = ?)"),
                   {billNo, billNo})
      .toBool();
}
