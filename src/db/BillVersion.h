#pragma once
#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "core/Items.h"
#include "core/Money.h"
#include "db/Db.h"

// What a desk read of a bill, of a receipt or of a body's distributions when it
// looked them up, and the check every posting makes, inside its transaction,
// that they still stand so. Another desk (a second copy of the program on the
// same file) may pay, adjust, void, refund, change the address or distribute in
// the meantime; a posting that finds what it relies on changed writes nothing
// and is refused with ChangedAtAnotherDesk, and its window shows the bill as it
// now is.

inline const char* const kBillChangedAtAnotherDesk =
    "This bill was changed at another desk since you looked it up. Look it up again.";
inline const char* const kDistributionChangedAtAnotherDesk =
    "The last distribution was changed at another desk since this window showed it. Look it over again.";
inline const char* const kRefundChangedAtAnotherDesk =
    "This refund was distributed or removed at another desk since this window showed it.";

// Refused inside a posting: what it relies on (a bill, a receipt, a
// distribution, a number it was about to take) is no longer as the desk read
// it. Every posting says it this one way. Thrown as a database error so that
// the posting's transaction rolls back; the window posts through RunPosting
// (shell/CommandGuard), which reports it in these words and tells the window
// to show what changed as it now is.
class ChangedAtAnotherDesk : public DbError {
 public:
  explicit ChangedAtAnotherDesk(const char* text = kBillChangedAtAnotherDesk)
      : DbError(QString::fromLatin1(text), QString()) {}
  explicit ChangedAtAnotherDesk(const QString& text) : DbError(text, QString()) {}
};

// A bill as a desk read it: its pay flags, adjustment and address-change marks
// and the current amounts (those of its last adjustment, or of the TCMaster row
// for a bill never adjusted).
struct BillVersion {
  QString billNo;
  // CPayFlag, TPayFlag, SPayFlag, Pay1Flag .. Pay3Flag without blanks around
  // them (a null, '' and ' ' are all unpaid).
  std::array<QString, 6> payFlags;
  QString adjFlag, addrFlag;            // without blanks around them
  int adjNo = 0;                        // AdjNo of the last TCAdjust row; 0 for a bill never adjusted
  int addrId = 0;                       // AddrID of the last TCAddress row; 0 for an address never changed
  ItemAmounts amounts;                  // the 27 item amounts of the current row
  std::array<Money, 6> installments{};  // Payment1 .. Payment3, PenPayment1 .. PenPayment3 of the current row
  bool operator==(const BillVersion&) const = default;
};

// The version of the rows a look-up read: the TCMaster row, the last TCAdjust
// row (read only for a bill flagged adjusted, AdjFlag "A") and the last
// TCAddress row (read only for CAddrFlag "A"); null where none was read.
BillVersion BillVersionOf(const Row& master, const Row* lastAdjustment, const Row* lastAddress);
// The version of a bill whose TCMaster row was just read: its last adjustment
// and address change are read now, by the same rule.
BillVersion ReadBillVersion(Db& db, const Row& master);
// The bill as it stands in the file; nullopt when it is not on file.
std::optional<BillVersion> ReadBillVersion(Db& db, const QString& billNo);
// Whether the bill is still on file as read. Called inside the posting's
// transaction.
bool BillStillAsRead(Db& db, const BillVersion& seen);
// Throws ChangedAtAnotherDesk unless BillStillAsRead.
void RequireBillAsRead(Db& db, const BillVersion& seen);

// One refund row of a receipt: of an overpayment (TCRefund) or of a paid bill
// lowered since (TCRefundPaid).
struct RefundMark {
  bool paidBill = false;
  qint64 id = 0;  // RecNumID
  Money amount;
  QString disbNum;
  bool operator==(const RefundMark&) const = default;
};

// A receipt as a desk read it: on file or not, its distribution keys, voided
// or not, and its refunds.
struct ReceiptVersion {
  QString recnum;
  bool onFile = false;
  std::array<QString, 3> disbNums;  // CDisbNum, TDisbNum, SDisbNum: distributed to which body, under which key
  bool voided = false;              // it has a TCVoidReceipt row
  std::vector<RefundMark> refunds;  // TCRefund rows then TCRefundPaid rows, each in RecNumID order
  bool operator==(const ReceiptVersion&) const = default;
};

ReceiptVersion ReadReceiptVersion(Db& db, const QString& recnum);
// Throws ChangedAtAnotherDesk unless the receipt still stands as read. Called
// inside the posting's transaction.
void RequireReceiptAsRead(Db& db, const ReceiptVersion& seen);

// A body's last real-estate distribution (its tbl_DisbDates row with the
// highest number) as a window showed it.
struct DistributionVersion {
  bool any = false;  // the body has a distribution
  int number = 0;
  QDate disbDate, depositDate;
  bool operator==(const DistributionVersion&) const = default;
};

DistributionVersion ReadDistributionVersion(Db& db, Body body);
// Throws ChangedAtAnotherDesk (with the distribution's words) unless the body's
// last distribution is still the one shown. Called inside the posting's
// transaction.
void RequireDistributionAsRead(Db& db, Body body, const DistributionVersion& seen);
