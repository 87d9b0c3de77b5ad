/*
 * Builds a test district's bill the way the payment desk does, and the receipt a ticked choice
 * would produce. LoadDeskBill reads the desk settings, looks the bill up, then derives pay levels
 * and amounts due from the date received. ReceiptFor proposes a payment from those amounts and
 * fills the receipt's flags and amounts from that one proposal.
 */
#include "payments/PaymentTestSupport.h"

#include <stdexcept>

#include "payments/BillLookup.h"

DeskBill LoadDeskBill(Db& db, const QString& billNo, const QDate& received) {
  DeskBill b;
  b.settings = *ReadDeskSettings(db);
  BillOnScreen bill;
  // Any lookup result other than Found throws, so a test never runs on a half-filled bill.
  if (LookUpBill(db, billNo, &bill) != LookupResult::Found) throw std::runtime_error("bill not found");
  b.master = bill.master;
  b.current = bill.current;
  b.received = received;
  // The levels must come first, because the amounts due are computed from them and the same date.
  b.levels = PayLevelsOn(received, b.settings.millfile);
  b.due = ComputeAmountsDue(b.current, b.master, b.settings.millfile, b.levels, received);
  b.version = bill.version;
  return b;
}

PostingBill PostingBillFor(const DeskBill& b) {
  return {b.master.text("BillNo"),
          b.master.text("Control"),
          b.current.text("Name"),
          b.current.text("Map3"),
          b.current.text("Map4"),
          b.current.text("Map5"),
          b.received};
}

ReceiptRecord ReceiptFor(const DeskBill& b, const Ticks& t, bool refundMode, const QString& payor,
                         const QString& checknum) {
  ReceiptRecord r;
  r.payor = payor;
  r.checknum = checknum;
  const ProposedPayment p = ProposePayment(b.current, b.master, b.levels, b.due, t);
  // The flags and the amounts both come from the same proposed payment p, so they describe one
  // choice.
  SetReceiptFlags(r, t, b.levels, p);
  SetReceiptAmounts(r, b.current, b.due, t, p, refundMode);
  return r;
}
