/*
 * Decides which parts of a walked bill are returned unpaid (county, municipal, full-payment school
 * or open installments) and adds up their face and penalty. Each body's test pairs Unpaid on its
 * pay flag with a face above zero summed over the kTaxItems of that body. AddBillToTotals builds
 * running counts and sums from those same tests, and ReturnLine fills one bill's line from the
 * same pay flags, so totals and lines agree on which parts count.
 */
#include "returns/ReturnedBills.h"

#include "core/PublicFunctions.h"

namespace {

// Adds the face of every kTaxItems entry whose body matches; a body with no matching items gives
// zero.
Money faces(const BillAmountsRow& a, Body body) {
  Money m;
  for (const auto& t : kTaxItems)
    if (t.body == body) m += a.face(t.item);
  return m;
}

bool anyInstallmentOpen(const WalkedBill& b) {
  return InstallmentOpen(b, 0) || InstallmentOpen(b, 1) || InstallmentOpen(b, 2);
}

}  // namespace

bool CountyReturned(const WalkedBill& b) { return Unpaid(b.cPayFlag) && faces(b.current(), Body::County) > Money(); }
bool MunicipalReturned(const WalkedBill& b) {
  return Unpaid(b.tPayFlag) && faces(b.current(), Body::Municipal) > Money();
}
bool SchoolFullReturned(const WalkedBill& b) {
  return Unpaid(b.sPayFlag) && faces(b.current(), Body::School) > Money();
}
// Needs all three: paid by installments, at least one of the three installments open, and the
// three payments summing above zero.
bool InstallmentsReturned(const WalkedBill& b) {
  const BillAmountsRow& a = b.current();
  return PaidByInstallments(b) && anyInstallmentOpen(b) && a.payment[0] + a.payment[1] + a.payment[2] > Money();
}
bool IsReturnedBill(const WalkedBill& b) {
  return CountyReturned(b) || MunicipalReturned(b) || SchoolFullReturned(b) || InstallmentsReturned(b);
}

// When the first payment is nonzero but its penalty is zero, the second slot's penalty is used.
// For example, payment[0]=100, penPayment[0]=0 and penPayment[1]=5 give 5.
Money FirstInstallmentPenalty(const BillAmountsRow& a) {
  return !a.payment[0].isZero() && a.penPayment[0].isZero() ? a.penPayment[1] : a.penPayment[0];
}

Money InstallmentPenalty(const BillAmountsRow& a, int n) {
  return n == 0 ? FirstInstallmentPenalty(a) : a.penPayment[size_t(n)];
}

Money ReturnTotals::faceGrandTotal() const {
  Money m;
  for (Money f : face) m += f;
  return m;
}

Money ReturnTotals::penaltyGrandTotal() const {
  Money m;
  for (Money p : penalty) m += p;
  return m;
}

void AddBillToTotals(ReturnTotals& t, const WalkedBill& b) {
  const BillAmountsRow& a = b.current();
  // billCount rises for every bill passed in; each returned body adds its own count and its items.
  ++t.billCount;
  auto addBody = [&](Body body) {
    for (const auto& item : kTaxItems) {
      if (item.body != body) continue;
      t.face[size_t(item.item)] += a.face(item.item);
      t.penalty[size_t(item.item)] += a.penalty(item.item);
    }
  };
  if (CountyReturned(b)) {
    ++t.countyBillCount;
    addBody(Body::County);
  }
  if (MunicipalReturned(b)) {
    ++t.muniBillCount;
    addBody(Body::Municipal);
  }
  if (SchoolFullReturned(b)) {
    ++t.schoolFullBillCount;
    addBody(Body::School);
    t.schoolFullFace += a.face(Item::School);
    t.schoolFullPenalty += a.penalty(Item::School);
  }
  // Runs apart from SchoolFullReturned: each open installment's payment and penalty go into the
  // School item and into that installment's own slot.
  if (!PaidByInstallments(b)) return;
  ++t.installBillCount;
  for (int n = 0; n < 3; ++n) {
    if (!InstallmentOpen(b, n)) continue;
    const Money face = a.payment[size_t(n)];
    const Money penalty = InstallmentPenalty(a, n);
    t.face[size_t(Item::School)] += face;
    t.penalty[size_t(Item::School)] += penalty;
    t.installmentFace[size_t(n)] += face;
    t.installmentPenalty[size_t(n)] += penalty;
  }
}

Money ReturnLineValues::total() const {
  Money m;
  for (Money f : face) m += f;
  return m;
}

ReturnLineValues ReturnLine(const WalkedBill& b) {
  const BillAmountsRow& a = b.current();
  ReturnLineValues v;
  // Only an adjusted bill that is its last adjustment gets "-" and its adjNo formatted with the
  // mask "00".
  v.billNo = b.adjusted() && b.lastAdjustment
                 ? b.billNo + QLatin1Char('-') + FormatRightAligned(qint64(a.adjNo), QStringLiteral("00"))
                 : b.billNo;
  v.installments = PaidByInstallments(b);
  v.control = a.control;
  v.map = b.mapText();
  v.name = b.name;
  const std::array<std::pair<Body, const QString*>, 3> parts = {
      {{Body::County, &b.cPayFlag}, {Body::Municipal, &b.tPayFlag}, {Body::School, &b.sPayFlag}}};
  for (const auto& [body, flag] : parts)
    if (Unpaid(*flag))
      for (const auto& item : kTaxItems)
        if (item.body == body) v.face[size_t(item.item)] = a.face(item.item);
  // Open installment payments are added on top of any school face already set by the loop above.
  if (v.installments && a.face(Item::School) > Money())
    for (int n = 0; n < 3; ++n)
      if (InstallmentOpen(b, n)) v.face[size_t(Item::School)] += a.payment[size_t(n)];
  return v;
}
