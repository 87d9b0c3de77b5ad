/*
 * Builds the desk's picture of a bill from the shared bill history and answers paid, exonerated
 * and settled questions from a master row's pay flags. LookUpBill writes its output only when the
 * bill is found. The settled test also needs the body's billed face amounts, which BodyBilled sums
 * from the tax item table.
 */
#include "payments/BillLookup.h"

#include "adjustments/BillHistory.h"
#include "db/Receipts.h"
#include "db/PayFlags.h"
#include "core/PublicFunctions.h"

QString BillNumberKey(const QString& typed) { return FormatRightAligned(typed, QStringLiteral("####0")); }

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
  // AdjNo is read only for an adjusted bill; a bill never adjusted keeps 0.
  if (b.adjusted) b.adjNo = int(b.current.integer(QStringLiteral("AdjNo")));
  if (b.addressChanged) b.address = h.addresses.back();
  b.homestead = h.master.text(QStringLiteral("HFFlag")) == QLatin1String("A");
  // Homestead is sticky: an "A" on the master or on any adjustment sets it, and a later adjustment
  // without "A" does not clear it.
  for (const Row& a : h.adjustments)
    if (a.text(QStringLiteral("HFFlag")) == QLatin1String("A")) b.homestead = true;
  b.version = h.version();
  // A null pointer lets a caller only ask whether the bill is on file; the output is untouched on
  // every other result.
  if (bill) *bill = std::move(b);
  return LookupResult::Found;
}

namespace {
// Adds the face column of every tax item belonging to the body, so a body billed nothing sums to
// 0.
Money BodyBilled(const Row& m, Body body) {
  Money sum;
  for (const auto& item : kTaxItems)
    if (item.body == body) sum += m.money(item.face);
  return sum;
}
}  // namespace

bool PaidInFull(const Row& m, const Collected& c) {
  return ReadBillPayFlags(m).paidInFull({c.county, c.municipal, c.school});
}

bool Exonerated(const Row& m, const Collected& c) {
  const BillPayFlags f = ReadBillPayFlags(m);
  return (!c.county || f.county == PayFlag::Exonerated) && (!c.municipal || f.municipal == PayFlag::Exonerated) &&
         (!c.school || f.school == PayFlag::Exonerated);
}

bool BodySettled(const Row& m, Body body) {
  if (body == Body::School) {
    const BillPayFlags flags = ReadBillPayFlags(m);
    if (flags.school != PayFlag::Installments) return flags.school.isSet();
    // A school paid by installments is settled only when all installments are paid and its items
    // were billed above 0.
    return flags.schoolPaidInFull() && BodyBilled(m, body) > Money();
  }
  // For county and municipal, a set flag on a body billed 0 does not count as settled.
  return ReadPayFlag(m, PayFlagColumn(body)).isSet() && BodyBilled(m, body) > Money();
}

bool HasPaymentHistory(Db& db, const QString& billNo) { return BillHasPaymentHistory(db, billNo); }
