#pragma once
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "db/Db.h"
#include "core/Money.h"

// Second notices: reminder letters to owners whose school or municipal tax is
// still unpaid, one letter for each run of consecutive bills (in Name, BillNo
// order) of one current owner, at most 26 bills a letter. The run's data pass,
// without drawing.

enum class NoticeKind { School, Municipal };

// Every blank pay flag the run reads becomes one blank, in one transaction.
void NormaliseNoticeFlags(Db& db, NoticeKind kind);

// One bill of the run's selection as the run reads it: the TCMaster row's
// identity and flags, its current owner (last TCAddress row when CAddrFlag is
// "A", else the bill's) and its current amounts (last TCAdjust row when AdjFlag
// is "A", else the bill's).
struct NoticeBill {
  QString district, ward, control, billNo, billedName;
  QString name, addr1, addr2, city, state, zipCode, zipCode2;
  QString payFlag;                  // SPayFlag or TPayFlag
  std::array<QString, 3> payFlags;  // Pay1Flag-Pay3Flag
  // Current amounts the test and the row read. School: School, Sch1Face, their
  // penalty amounts and the installments; municipal: Twp and S1Face-S3Face.
  std::array<Money, 4> face{}, penalty{};
  std::array<Money, 3> installment{}, penaltyInstallment{};
  bool adjustedWithoutRows = false;
  bool addressChangedWithoutRows = false;
  QString ownerKey;  // NoticeOwnerKey of the bill, kept from the reading
};

// The owner key: the six trimmed columns Name, Addr1, Addr2, City, State and
// ZipCode joined; upper and lower case differ.
QString NoticeOwnerKey(const NoticeBill& bill);
// Whether a bill starts a letter.
bool NoticeQualifies(NoticeKind kind, const NoticeBill& bill);
// The face and penalty amounts a bill's row shows (and adds to the totals).
struct NoticeAmounts {
  Money face, penalty;
};
NoticeAmounts NoticeRowAmounts(NoticeKind kind, const NoticeBill& bill);

// The rows of one district and ward a letter reads: its settings (Millfile)
// and its municipality (tbl_Twpboro).
struct NoticeDistrict {
  QString district, ward;
  Row settings, municipality;
};

struct NoticeRow {
  QString billNo, district, control;
  Money face, penalty;
};
struct NoticeLetter {
  NoticeBill owner;  // the first bill: its current name and address
  std::shared_ptr<const NoticeDistrict> district;
  std::vector<NoticeRow> rows;
  Money faceTotal;     // sum of the rows' face amounts
  Money penaltyTotal;  // sum of the rows' amounts with penalty
};

struct NoticeRunOptions {
  NoticeKind kind = NoticeKind::School;
  QString startControl;         // exact Control to start at; blanks: the first bill
  std::optional<qint64> limit;  // letters at most
};

struct NoticeRun {
  std::vector<NoticeLetter> letters;  // GatherSecondNotices only
  qint64 letterCount = 0;
  qint64 controlsPrinted = 0;
  qint64 billsExamined = 0;
  // A stop: the run prints nothing (an incomplete adjustment or address change,
  // a district without its settings or municipality row).
  QString stopMessage;
  bool stopped() const { return !stopMessage.isEmpty(); }
};

// The messages of a bill flagged as changed without its history rows.
extern const char* const kNoticeIncompleteAddressText;
extern const char* const kNoticeIncompleteAdjustmentText;

// The statement of the run's selection: the bills of the kind's unpaid flags
// in Name, BillNo order with their current owner and amounts (also the bare
// read the benchmarks compare with).
QString SecondNoticeSelectionSql(NoticeKind kind);

// The selection, the start control, the per-bill test and the grouping into
// letters, in one pass over the selection: each letter goes to `letter` as
// soon as its last bill is read, and nothing is kept of it afterwards, so a
// district's run holds one letter at a time. A stop ends the pass; the letters
// already handed on are then not to be printed (the run's counts are 0).
// Without `letter` the pass checks the run and counts its letters. `examined`
// is told of each bill the run examines (the progress line).
NoticeRun StreamSecondNotices(Db& db, const NoticeRunOptions& options,
                              const std::function<void(const NoticeLetter&)>& letter,
                              const std::function<void(const NoticeBill&)>& examined = {});
// The same pass keeping every letter in `letters` (none after a stop).
NoticeRun GatherSecondNotices(Db& db, const NoticeRunOptions& options,
                              const std::function<void(const NoticeBill&)>& examined = {});

// The original mail date the notice window proposes: the mail date of the
// calendar the notice's body follows on the office's settings row (the
// school's for school notices, the municipality's for municipal ones), as the
// system's short date ("7/1/2019"); "8/1/" (municipal "3/1/") and the year of
// `today` when that calendar has no mail date or the row is missing.
QString ProposedNoticeMailDate(Db& db, NoticeKind kind, const QDate& today);

// The charges of the summary page: printing 0.1695 and postage 0.47 a letter,
// each rounded half up to the cent.
struct NoticeCharges {
  Money printing, postage;
  Money total() const { return printing + postage; }
};
NoticeCharges NoticeChargesFor(qint64 letters);
