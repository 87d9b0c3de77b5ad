/*
 * Works out the refund of a lowered bill from its unvoided receipts and keeps it in one hand-off
 * per process, which the adjustment window fills and the paid-bill refund window reads. The payor
 * travels as one fixed-width text. toFixedText and fromFixedText both walk the same layout table,
 * so they always agree on field order and widths. SetPaidRefundHandOff copies the hand-off into
 * the shared refund globals and ClearPaidRefundHandOff empties both, so the two stay in step only
 * while they are changed through these functions.
 */
#include "adjustments/PaidBillRefund.h"

#include "db/Receipts.h"
#include "core/PayFlag.h"

#include "shell/Globals.h"

namespace {

// One slot of the payor text: the member it fills and the number of characters it takes.
struct PayorField {
  QString RefundPayor::*field;
  int width;
};
// The order and widths of gRefundPayor. The widths add up to 187 characters (1+50+50+50+25+2+5+4).
constexpr PayorField kPayorLayout[] = {
    {&RefundPayor::dfp, 1},   {&RefundPayor::payor, 50}, {&RefundPayor::addr1, 50},  {&RefundPayor::addr2, 50},
    {&RefundPayor::city, 25}, {&RefundPayor::state, 2},  {&RefundPayor::zipCode, 5}, {&RefundPayor::zipCode2, 4},
};

// Built on first use and shared by every caller in the process.
PaidRefundHandOff& handOff() {
  static PaidRefundHandOff h;
  return h;
}

}  // namespace

const QStringList& RefundColumns() {
  // Filled once, on the first call: for each of the 9 items in refund order, its face, discount
  // and penalty column names, 27 in all.
  static const QStringList columns = [] {
    QStringList c;
    for (Item i : kRefundItemOrder) c << ItemInfo(i).face << ItemInfo(i).discount << ItemInfo(i).penalty;
    return c;
  }();
  return columns;
}

QString RefundPayor::toFixedText() const {
  QString text;
  // leftJustified with truncation pads a short field with blanks and cuts a long one, so each
  // field takes exactly its width; a three-letter state keeps its first two letters.
  for (const auto& f : kPayorLayout) text += (this->*f.field).leftJustified(f.width, ' ', true);
  return text;
}

RefundPayor RefundPayor::fromFixedText(const QString& text) {
  RefundPayor p;
  int at = 0;
  for (const auto& f : kPayorLayout) {
    // A text shorter than the layout gives blank-padded fields. Fields come back padded to their
    // widths, not trimmed.
    p.*f.field = text.mid(at, f.width).leftJustified(f.width, ' ');
    at += f.width;
  }
  return p;
}

Rows UnvoidedReceipts(Db& db, const QString& billNo, const QString& control) {
  return UnvoidedReceiptsOfBill(db, billNo, control);
}

PaidRefund ComputePaidRefundAmounts(const ItemAmounts& before, const std::array<Money, kItemCount>& facesAfter,
                                    const HeldAmounts& after, const RefundBodies& bodies, const Rows& receipts) {
  PaidRefund r;
  for (const Row& receipt : receipts) {
    for (size_t pos = 0; pos < kRefundItemOrder.size(); ++pos) {
      const Item item = kRefundItemOrder[pos];
      const Body body = ItemInfo(item).body;
      // b is the body's place in bodies: county 0, municipal 1, school 2.
      const size_t b = body == Body::County ? 0 : body == Body::Municipal ? 1 : 2;
      // The letter as read without blanks around it.
      const PayFlag flag = PayFlag::fromText(receipt.text(PayFlagColumn(body)).trimmed());
      // Items of a body not refunded, or not paid by this receipt, keep what an earlier receipt
      // wrote.
      if (!bodies[b] || !flag.isSet()) continue;
      const size_t i = size_t(item);
      const ItemAmount& old = before[item];
      // The face part is the drop in face: 100.00 lowered to 80.00 gives 20.00.
      r.amounts[pos * 3] = old.face - facesAfter[i];
      // A face of 100.00 with a discount amount of 98.00 lowered to 80.00 with 78.40 gives
      // (98.00-100.00)-(78.40-80.00) = -0.40. With penalty, 110.00 to 88.00 gives 10.00-8.00 =
      // 2.00.
      if (flag == PayFlag::Discount)
        r.amounts[pos * 3 + 1] = (old.discount - old.face) - (after.discount[i] - facesAfter[i]);
      else if (flag == PayFlag::Penalty)
        r.amounts[pos * 3 + 2] = (old.penalty - old.face) - (after.penalty[i] - facesAfter[i]);
    }
    // The payor is taken from every receipt in the loop, whether it qualifies or not, so the last
    // receipt in the list supplies it.
    r.payor.payor = receipt.text(QStringLiteral("Payor"));
    r.payor.addr1 = receipt.text(QStringLiteral("PAddr1"));
    r.payor.addr2 = receipt.text(QStringLiteral("PAddr2"));
    r.payor.city = receipt.text(QStringLiteral("PCity"));
    r.payor.state = receipt.text(QStringLiteral("PState"));
    r.payor.zipCode = receipt.text(QStringLiteral("PZipCode"));
    r.payor.zipCode2 = receipt.text(QStringLiteral("PZipCode2"));
    r.payor.dfp = receipt.text(QStringLiteral("CPayFlag"));
    r.recNum = receipt.text(QStringLiteral("Recnum"));
  }
  // The total adds all 27 parts, negative discount parts included.
  for (Money m : r.amounts) r.total += m;
  return r;
}

const PaidRefundHandOff& CurrentPaidRefundHandOff() { return handOff(); }

// The globals take the same refund, with the payor in its fixed-width text form.
void SetPaidRefundHandOff(const PaidRefundHandOff& h) {
  handOff() = h;
  gRefundAmounts = h.refund.amounts;
  gRefundPayor = h.refund.payor.toFixedText();
  gRefundRecNum = h.refund.recNum;
  gRefundTotal = h.refund.total;
}

// The hand-off and every shared refund variable go back to empty, so no earlier bill's refund
// lingers.
void ClearPaidRefundHandOff() {
  handOff() = PaidRefundHandOff{};
  gRefundAmounts = {};
  gRefundPayor.clear();
  gRefundRecNum.clear();
  gRefundTotal = Money();
}
