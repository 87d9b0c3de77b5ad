#pragma once
#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "db/Db.h"
#include "core/Items.h"
#include "db/BillVersion.h"

// Voiding a posted receipt. The receipt keeps its TCReceipt row (its VDate
// becomes the day of the void) and gains one TCVoidReceipt row holding its
// amounts with the sign turned; the bill gets back the pay flags the receipt
// set, and the receipt's refunds go when none of them was distributed yet.

enum class VoidLookUpStatus {
  Found,
  NotOnFile,              // "Receipt Number Not On File"
  AlreadyVoided,          // "Receipt Has Already Been Voided on mm/dd/yyyy"
  AdjustmentRowsMissing,  // the bill is flagged adjusted without TCAdjust rows
};

// A receipt and its bill as a desk read them for a void: a void is refused
// (ChangedAtAnotherDesk) when either changed at another desk since.
struct VoidVersion {
  ReceiptVersion receipt;
  std::optional<BillVersion> bill;  // nullopt: the receipt's bill was not on file
  bool operator==(const VoidVersion&) const = default;
};
// The receipt and its bill as they stand in the file.
VoidVersion ReadVoidVersion(Db& db, const QString& recnum);

// A receipt looked up for voiding, with what the void window shows and warns of.
struct ReceiptToVoid {
  VoidLookUpStatus status = VoidLookUpStatus::NotOnFile;
  Row receipt;
  Row voidRow;                      // the receipt's TCVoidReceipt row when already voided
  std::optional<Row> bill;          // the TCMaster row of the receipt's bill
  VoidVersion version;              // the receipt and that bill as read
  Rows refunds;                     // the receipt's TCRefund rows in RecNumID order
  bool distributedRefunds = false;  // a refund row carries a distribution key
};

// Looks the receipt number up exactly as typed.
ReceiptToVoid LookUpReceiptToVoid(Db& db, const QString& recnum, const QString& taxYear);

// "Receipt Has Already Been Voided on 04/16/2019".
QString AlreadyVoidedText(const Row& voidRow);
extern const char* const kVoidIncompleteAdjustmentText;
extern const char* const kDistributedRefundsText;
extern const char* const kRefundsRemovedText;

// What a receipt paid per item (face plus the discount and penalty
// differences) and per body, as the correction windows show it.
struct PaidByItem {
  std::array<Money, kItemCount> item{};
  Money county, municipal, school;
  Money total() const { return county + municipal + school; }
};
PaidByItem ReceiptPaidByItem(const Row& receipt);
// The amount of the receipt: its 27 item amounts plus the overage.
Money ReceiptAmount(const Row& receipt);
// "***  Overpayment of .50 tendered  ***", "***  Underpayment of 2.50
// tendered  ***"; empty for no overage.
QString TenderedText(Money overage);

// A refund-only receipt (a refund and no face paid) leaves the bill's flags alone.
bool RefundOnlyReceipt(const Row& receipt);

// The bill's pay-flag columns the void sets back, with their new values, in
// statement order: the bodies the receipt paid go back to blank; a school on
// installments stays "I" while an installment paid by another receipt remains,
// and each installment the receipt paid goes back to blank. Empty for a
// refund-only receipt or when the receipt set no flag.
using FlagResets = std::vector<std::pair<QString, QString>>;
FlagResets BillFlagsAfterVoid(const Row& receipt, const Row& bill);

struct VoidEntry {
  QString recnum;
  QDate voidDate;  // the void date typed
  QString reason;
};

struct VoidResult {
  FlagResets flags;        // what was set back on the bill
  int refundsDeleted = 0;  // undistributed refund rows removed
};

// Voids the receipt in one transaction: the bill's flags, the void row, the
// receipt's VDate (today) and its refunds when none is distributed. `seen` is
// the receipt and its bill as looked up: a receipt voided, refunded or
// distributed, or a bill changed, at another desk since is refused with
// ChangedAtAnotherDesk. A database error rolls everything back and is thrown
// as DbError.
VoidResult VoidReceipt(Db& db, const VoidEntry& entry, const VoidVersion& seen, const QString& taxYear,
                       const QDate& today);
