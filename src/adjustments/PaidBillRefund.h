#pragma once
#include <QString>
#include <array>
#include <optional>

#include "adjustments/BillAmounts.h"
#include "db/BillVersion.h"
#include "db/Db.h"

// The refund of a lowered bill whose portions were already paid, handed from
// the adjustment window to the paid-bill refund window (frmRERefundPaid).

// The nine items in the order of the refund columns (TCRefundPaid and
// gRefundAmounts): County, C1Face, Library, Twp, S1Face-S3Face, School, Sch1Face.
inline constexpr std::array<Item, kItemCount> kRefundItemOrder = {Item::County,   Item::CountyDebt, Item::Library,
                                                                  Item::Twp,      Item::Special1,   Item::Special2,
                                                                  Item::Special3, Item::School,     Item::SchoolDebt};
// The 27 refund columns in that order: County, DCounty, PCounty, C1Face, ...
const QStringList& RefundColumns();

// Who paid, with the pay level of the refunded payment. Kept in gRefundPayor
// as one fixed-width text: DFP 1, Payor 50, PAddr1 50, PAddr2 50, PCity 25,
// PState 2, PZipCode 5, PZipCode2 4.
struct RefundPayor {
  QString dfp, payor, addr1, addr2, city, state, zipCode, zipCode2;
  QString toFixedText() const;
  static RefundPayor fromFixedText(const QString& text);
  bool operator==(const RefundPayor&) const = default;
};

// The refund of one adjusted bill.
struct PaidRefund {
  std::array<Money, 27> amounts{};  // face, discount and penalty parts in refund column order
  RefundPayor payor;                // of the bill's last unvoided receipt, DFP its county pay flag
  QString recNum;                   // that receipt's number; empty when the bill has none
  Money total;                      // the sum of the 27 parts
  bool hasReceipt() const { return !recNum.isEmpty(); }
};

// Which bodies are refunded: a body counts only when its refund was confirmed
// and its box is ticked, in the order county, municipal, school.
using RefundBodies = std::array<bool, 3>;

// The bill's receipts that have not been voided, in receipt-number order.
Rows UnvoidedReceipts(Db& db, const QString& billNo, const QString& control);

// For each item of a refunded body that a receipt paid: the face part is the
// face before less the face after; at discount (the receipt's body flag "D")
// the discount part is the change of the discount taken, with penalty ("P")
// the change of the penalty added. Each receipt overwrites the parts it
// qualifies for, so the last receipt in receipt-number order decides.
// `before` is the bill's current row before the adjustment; `facesAfter` and
// `after` the posted faces and held amounts.
PaidRefund ComputePaidRefundAmounts(const ItemAmounts& before, const std::array<Money, kItemCount>& facesAfter,
                                    const HeldAmounts& after, const RefundBodies& bodies, const Rows& receipts);

// Everything the paid-bill refund window shows of the adjusted bill, so that it
// need not read the adjustment window's boxes.
struct PaidRefundHandOff {
  PaidRefund refund;
  QString control, map3, map4, map5, billNo;
  QString adjNo;        // the adjustment number the window showed (txtAdjNo)
  int postedAdjNo = 0;  // the AdjNo of the TCAdjust row just posted
  // The bill as the adjustment left it and the refunded receipt as read then:
  // the refund is written only while both still stand so.
  BillVersion bill;
  ReceiptVersion receipt;
  QString name, addr1, addr2, city, state, zipCode, zipCode2;
  std::array<bool, kItemCount> itemShown{};  // the face boxes shown, in item order
  std::array<bool, 3> totalShown{};          // county, municipal, school total boxes shown
};

// The hand-off of the last adjustment with a refund. SetPaidRefundHandOff also
// fills the shared refund variables (gRefundAmounts, gRefundPayor,
// gRefundRecNum, gRefundTotal); ClearPaidRefundHandOff empties them all.
const PaidRefundHandOff& CurrentPaidRefundHandOff();
void SetPaidRefundHandOff(const PaidRefundHandOff& handOff);
void ClearPaidRefundHandOff();
