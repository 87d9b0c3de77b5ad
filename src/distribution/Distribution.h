#pragma once
#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "db/BillVersion.h"
#include "db/Db.h"
#include "core/Items.h"

// Paying the collections over to the taxing bodies: numbered, dated
// distributions of the county, the municipality and the school district, their
// reversal, and the numbering of refund distributions.
//
// A distribution of a body takes every receipt posted up to its date and every
// void entered up to that date that pays the body and does not yet carry the
// body's key; it writes one TCDistribution (or TCVoidDistribution) row per
// receipt (or void) with only that body's amounts, stamps the receipt (or void)
// with the key and records the distribution in tbl_DisbDates. All of one body's
// distribution lands in one transaction, and so does a reversal.

// The tax year every distribution key is built from (the county settings row's
// year, which start-up also keeps in gTaxYear).
QString DistributionTaxYear(Db& db);

// Distribution numbers run from 1 to 99 in a tax year: the key holds two digits.
constexpr int kLastDistributionNumber = 99;
// The message for a body or the refunds ("County Distribution", "Refund
// Distribution") when the numbers of the tax year are used up.
QString LastNumberReachedMessage(const QString& what);

// The distribution key: the tax year followed by the number as two digits
// ("2019" and 3 give "201903"). Receipts, voids and refunds all use it.
QString DistributionKey(const QString& taxYear, int number);
// Six blanks: the key of a share not yet distributed.
inline const QString kUndistributedKey = QStringLiteral("      ");

// A number box's text as two digits ("3" gives "03", "1.5" gives "02"); empty
// when the text is not a number.
QString TwoDigitNumber(const QString& text);

// The word naming a body in the messages: "County", "Twp/Boro/City", "School".
QString BodyWord(Body body);

// Which bodies the office collects for, judged from the rates: the county when
// the county row's county or county debt rate or the office's library rate is
// set; the municipality when the office's township rate or one of its first
// three special taxes is set; the school when the office's school rate is set
// or it names a school debt tax. Indexed in the order of kBodies.
using BodySet = std::array<bool, 3>;
BodySet DistributableBodies(Db& db);
inline int BodyIndex(Body body) { return body == Body::County ? 0 : body == Body::Municipal ? 1 : 2; }
inline bool Has(const BodySet& set, Body body) { return set[size_t(BodyIndex(body))]; }

// A body's last real-estate distribution (the tbl_DisbDates row with the
// highest number), if it has any.
struct DistributionDates {
  int number = 0;
  QDate disbDate;
  QDate depositDate;
};
std::optional<DistributionDates> LastDistribution(Db& db, Body body);

// The boxes of one body in the Distribute Receipts window, as typed.
struct DistributionEntry {
  QString date, previousDate, number, previousNumber, depositDate;
};
enum class EntryField { Date, Number, DepositDate };
struct EntryProblem {
  QString message;
  QString title;
  EntryField field;
};
// Checks one body's boxes in the window's order. The date, the number and the
// deposit date are rewritten in their normal form (mm/dd/yyyy, two digits) as
// each check passes, and keep that form when a later check fails.
std::optional<EntryProblem> CheckDistributionEntry(Body body, DistributionEntry& entry);

// One distribution of a body.
struct DistributionOrder {
  Body body = Body::County;
  int number = 1;
  QDate disbDate;
  QDate depositDate;
};
struct DistributionCount {
  int receipts = 0;
  int voids = 0;
  bool empty() const { return receipts == 0 && voids == 0; }
};
// Called with each receipt number as it is distributed (isVoid for voids).
using DistributionProgress = std::function<void(const QString& recnum, bool isVoid)>;

// Distributes one body in one transaction: rows, stamps and the tbl_DisbDates
// row (inserted, or given the new dates when the number is already on file, so
// a second run of the same number adds what became due since). When there is
// nothing to distribute nothing is written and the number stays free. `seen`
// is the body's last distribution as the window showed it: a distribution run
// or reversed at another desk since is refused (ChangedAtAnotherDesk). A
// database failure rolls the whole body back and throws DbError.
DistributionCount DistributeBody(Db& db, const DistributionOrder& order, const DistributionVersion& seen,
                                 const DistributionProgress& progress = {});

// Undoes distribution `number` of a body in one transaction: deletes its
// distribution and void-distribution rows, blanks the body's key on the
// receipts and voids that carry it and deletes its tbl_DisbDates row. Refused
// (ChangedAtAnotherDesk) unless the body's last distribution is still `seen`,
// the one the window showed.
void ReverseDistribution(Db& db, Body body, int number, const DistributionVersion& seen);

// Refund distributions: numbered on their own, stamped into TCRefund.DisbNum.
// The key of the next refund distribution: the highest key on file plus one;
// the tax year followed by 01 when there are no refunds or none is distributed.
// Empty when distribution 99, the last a key holds, is already used.
QString NextRefundDistributionKey(Db& db);
// The refunds not yet distributed (DisbNum = tax year followed by 00) in
// receipt-number order, and within a receipt in RecNumID order.
Rows UndistributedRefunds(Db& db);

// A refund distribution as one desk makes it: the key it files refunds under
// (the next key when its window read it) and how many it has filed there. A
// number belongs to the desk that files the first refund under it; no other
// desk files under it after that.
struct RefundDistributionVersion {
  QString key;  // empty when number 99 is used
  int filed = 0;
  bool operator==(const RefundDistributionVersion&) const = default;
};
// The refund distribution a window opened now makes: the next key, nothing filed.
RefundDistributionVersion ReadRefundDistributionVersion(Db& db);
// "Refund Distribution # 01 was taken at another desk since this window showed
// it. ..."
QString RefundDistributionTakenText(const QString& key);

// Files a refund still waiting under the distribution `seen`, in one
// transaction, and counts it in `seen`. Refused (ChangedAtAnotherDesk), writing
// nothing, when the refund was distributed or removed since it was read
// (kRefundChangedAtAnotherDesk), or when another desk has filed a refund under
// the number since `seen` was read (RefundDistributionTakenText).
void StampRefund(Db& db, const QString& recnum, qint64 recnumId, RefundDistributionVersion& seen);
