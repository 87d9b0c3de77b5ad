#include "adjustments/BillHistory.h"

#include "db/PayFlags.h"

const char* const kIncompleteAdjustmentText =
    "The system has detected an incomplete adjustment transaction. Please got to the UTILITIES menu and run the "
    "VERIFY DATA INTEGRITY option to correct this issue.";
const char* const kIncompleteAddressChangeText =
    "The system has detected an incomplete address change transaction. Please got to the UTILITIES menu and run "
    "the VERIFY DATA INTEGRITY option to correct this issue.";

BillVersion BillHistory::version() const {
  return BillVersionOf(master, adjustments.empty() ? nullptr : &adjustments.back(),
                       addresses.empty() ? nullptr : &addresses.back());
}

BillLookUp ReadBillHistory(Db& db, const QString& billNo) {
  BillLookUp r;
  // Looked up bill after bill (a run of bills, the look-up windows): the
  // statements are kept prepared.
  Rows master = db.queryKept(QStringLiteral("SELECT * FROM TCMaster WHERE BillNo = ?"), {billNo});
  if (master.empty()) return r;
  r.bill.master = std::move(master.front());
  // Both histories are read, so that a caller can tell which of them is
  // incomplete when both are.
  if (r.bill.adjusted())
    r.bill.adjustments =
        db.queryKept(QStringLiteral("SELECT * FROM TCAdjust WHERE BillNo = ? ORDER BY AdjNo"), {billNo});
  if (r.bill.addressChanged())
    r.bill.addresses =
        db.queryKept(QStringLiteral("SELECT * FROM TCAddress WHERE BillNo = ? ORDER BY AddrID"), {billNo});
  r.status = r.bill.adjustmentRowsMissing() ? BillLookUpStatus::AdjustmentRowsMissing
             : r.bill.addressRowsMissing()  ? BillLookUpStatus::AddressChangeRowsMissing
                                            : BillLookUpStatus::Found;
  return r;
}

bool BillPaidInFull(const Row& m, const std::array<bool, 3>& collected) {
  return ReadBillPayFlags(m).paidInFull(collected);
}
