#include "payments/BillLookup.h"

#include "adjustments/BillHistory.h"
#include "db/Receipts.h"
#include "shell/PublicFunctions.h"

QString BillNumberKey(const QString& typed) { return FormatRightAligned(typed, QStringLiteral("####0")); }

bool BlankFlag(const Row& row, const QString& column) { return !PayFlagSet(row.text(column)); }

LookupResult LookUpBill(Db& db, const QString& billNo, BillOnScreen* bill) {
  const BillLookUp found = ReadBillHistory(db, billNo);
  switch (found.status) {
    case BillLookUpStatus::NotOnFile: return LookupResult::NotOnFile;
    case BillLookUpStatus::AdjustmentRowsMissing: return LookupResult::AdjustmentRowsMissing;
    case BillLookUpStatus::AddressChangeRowsMissing: return LookupResult::AddressRowsMissing;
    case BillLookUpStatus::Found: break;
  }
  const BillHistory& h = found.bill;
  BillOnScreen b;
  b.master = h.master;
  b.current = h.current();
  b.adjusted = h.adjusted();
  b.addressChanged = h.addressChanged();
  if (b.adjusted) b.adjNo = int(b.current.integer(QStringLiteral("AdjNo")));
  if (b.addressChanged) b.address = h.addresses.back();
  b.homestead = h.master.text(QStringLiteral("HFFlag")) == QLatin1String("A");
  for (const Row& a : h.adjustments)
    if (a.text(QStringLiteral("HFFlag")) == QLatin1String("A")) b.homestead = true;
  if (bill) *bill = std::move(b);
  return LookupResult::Found;
}

namespace {
Money BodyBilled(const Row& m, Body body) {
  Money sum;
  for (const auto& item : kTaxItems)
    if (item.body == body) sum += m.money(item.face);
  return sum;
}
}  // namespace

bool PaidInFull(const Row& m, const Collected& c) { return BillPaidInFull(m, {c.county, c.municipal, c.school}); }

bool Exonerated(const Row& m, const Collected& c) {
  const QString x = QStringLiteral("X");
  return (!c.county || m.text(QStringLiteral("CPayFlag")) == x) &&
         (!c.municipal || m.text(QStringLiteral("TPayFlag")) == x) &&
         (!c.school || m.text(QStringLiteral("SPayFlag")) == x);
}

bool BodySettled(const Row& m, Body body) {
  if (body == Body::School) {
    if (m.text(QStringLiteral("SPayFlag")) != QStringLiteral("I")) return !BlankFlag(m, QStringLiteral("SPayFlag"));
    return SchoolPaidInFull(m) && BodyBilled(m, body) > Money();
  }
  return !BlankFlag(m, PayFlagColumn(body)) && BodyBilled(m, body) > Money();
}

bool HasPaymentHistory(Db& db, const QString& billNo) {
  return BillHasPaymentHistory(db, billNo);
}
