/*
 * Selects the unpaid bills of one kind of tax, reads each row into a NoticeBill and groups runs of
 * consecutive bills of one current owner into letters of at most 26 rows. SecondNoticeSelectionSql
 * builds the statement and NoticeColumns finds its column positions once. ReadNoticeBill turns
 * each row into a bill, and NoticeStream then applies the start control, the letter limit, the
 * district lookup, the history check and NoticeQualifies before it opens, fills and closes
 * letters. NormaliseNoticeFlags must run before the selection, because both the SQL and Blank test
 * for a single blank. A stop message from any step ends the pass and zeroes the letter and control
 * counts.
 */
#include "notices/SecondNotices.h"

#include <QHash>
#include <QSqlRecord>
#include <cmath>

#include "core/PayFlag.h"
#include "db/Calendar.h"
#include "core/Dates.h"
#include "db/Office.h"
#include "core/PublicFunctions.h"

// Stop messages NoticeStream sets when a bill's address change flag or adjustment flag is set but
// the selection's join found no latest history row for it.
const char* const kNoticeIncompleteAddressText =
    "The system has detected an incomplete address change transaction. Please go to the UTILITIES menu and run the "
    "VERIFY DATA INTEGRITY option to correct this issue.";
const char* const kNoticeIncompleteAdjustmentText =
    "The system has detected an incomplete adjustment transaction. Please go to the UTILITIES menu and run the "
    "VERIFY DATA INTEGRITY option to correct this issue.";

namespace {

// The most rows a letter holds. moved_ counts the bills after the first, so bills 2 to 26 join the
// open letter and the 27th closes it and is examined afresh.
constexpr int kRowsPerLetter = 26;

// The pay flag columns NormaliseNoticeFlags rewrites: four for school and five for municipal,
// including CPayFlag, which the selection does not read.
QStringList NormalisedFlags(NoticeKind kind) {
  if (kind == NoticeKind::School) return {"SPayFlag", "Pay1Flag", "Pay2Flag", "Pay3Flag"};
  return {"CPayFlag", "TPayFlag", "Pay1Flag", "Pay2Flag", "Pay3Flag"};
}

// The face columns a kind reads (each with its penalty column "P" + face); at most four.
std::array<const char*, 4> FaceColumns(NoticeKind kind) {
  if (kind == NoticeKind::School) return {"School", "Sch1Face", nullptr, nullptr};
  return {"Twp", "S1Face", "S2Face", "S3Face"};
}

// The positions of the selection's columns, found once from its first row.
struct NoticeColumns {
  // Each field is a column index in the selection's record, or -1 when the record has no such
  // column (QSqlRecord::indexOf), as for the installment columns of a municipal selection.
  int district, ward, control, billNo, billedName, payFlag, noAdjustment, noAddress;
  std::array<int, 3> payFlags;
  std::array<int, 7> owner;  // Name, Addr1, Addr2, City, State, ZipCode, ZipCode2
  std::array<int, 4> face, penalty;
  std::array<int, 3> installment, penaltyInstallment;

  NoticeColumns(NoticeKind kind, const QSqlRecord& r) {
    auto at = [&](const QString& name) { return r.indexOf(name); };
    district = at("District");
    ward = at("Ward");
    control = at("Control");
    billNo = at("BillNo");
    billedName = at("BilledName");
    payFlag = at("PayFlag");
    noAdjustment = at("NoAdjustment");
    noAddress = at("NoAddress");
    for (int i = 0; i < 3; ++i) {
      payFlags[size_t(i)] = at(QStringLiteral("Pay%1Flag").arg(i + 1));
      installment[size_t(i)] = at(QStringLiteral("APayment%1").arg(i + 1));
      penaltyInstallment[size_t(i)] = at(QStringLiteral("APenPayment%1").arg(i + 1));
    }
    const char* const ownerColumns[7] = {"Name", "Addr1", "Addr2", "City", "State", "ZipCode", "ZipCode2"};
    for (size_t i = 0; i < 7; ++i) owner[i] = at(QStringLiteral("O") + QString::fromLatin1(ownerColumns[i]));
    const auto faces = FaceColumns(kind);
    for (size_t i = 0; i < 4; ++i) {
      // A null face slot (the last two for school) gets -1 for both its face and penalty columns,
      // and ReadNoticeBill reads -1 as a zero Money.
      face[i] = faces[i] ? at(QStringLiteral("A") + QString::fromLatin1(faces[i])) : -1;
      penalty[i] = faces[i] ? at(QStringLiteral("AP") + QString::fromLatin1(faces[i])) : -1;
    }
  }
};

NoticeBill ReadNoticeBill(const NoticeColumns& c, const QSqlQuery& r) {
  auto text = [&](int i) { return r.value(i).toString(); };
  // A negative index gives a zero Money, so absent columns add nothing to the sums or tests.
  auto money = [&](int i) { return i < 0 ? Money() : Money::fromVariant(r.value(i)); };
  NoticeBill b;
  b.district = text(c.district);
  b.ward = text(c.ward);
  b.control = text(c.control);
  b.billNo = text(c.billNo);
  b.billedName = text(c.billedName);
  QString* owner[7] = {&b.name, &b.addr1, &b.addr2, &b.city, &b.state, &b.zipCode, &b.zipCode2};
  for (size_t i = 0; i < 7; ++i) *owner[i] = text(c.owner[i]);
  b.payFlag = text(c.payFlag);
  for (size_t i = 0; i < 3; ++i) {
    b.payFlags[i] = text(c.payFlags[i]);
    b.installment[i] = money(c.installment[i]);
    b.penaltyInstallment[i] = money(c.penaltyInstallment[i]);
  }
  for (size_t i = 0; i < 4; ++i) {
    b.face[i] = money(c.face[i]);
    b.penalty[i] = money(c.penalty[i]);
  }
  // Both flags come from the SQL's boolean expressions; any non-zero value sets them, and a NULL
  // result converts to 0 and leaves them unset.
  b.adjustedWithoutRows = r.value(c.noAdjustment).toLongLong() != 0;
  b.addressChangedWithoutRows = r.value(c.noAddress).toLongLong() != 0;
  // Computed once here so NoticeStream can compare owners without rebuilding the key for every
  // bill.
  b.ownerKey = NoticeOwnerKey(b);
  return b;
}

// Only the single blank that the run writes into empty flags before it reads
// them (NormaliseNoticeFlags) is unpaid here.
bool Blank(const QString& flag) { return flag == QLatin1String(" "); }

// All four slots are added; the slots a kind leaves unused hold zero Money.
Money Sum(const std::array<Money, 4>& a) { return a[0] + a[1] + a[2] + a[3]; }

std::shared_ptr<const NoticeDistrict> ReadNoticeDistrict(Db& db, const QString& district, const QString& ward,
                                                         const QString& taxYear) {
  auto municipality =
      db.queryOne(QStringLiteral("SELECT * FROM tbl_Twpboro WHERE District = ? AND Ward = ?"), {district, ward});
  // Prefers the Millfile row whose TaxYear equals the run's trimmed tax year; without one it takes
  // the row with the latest TaxYear.
  auto settings = db.queryOne(QStringLiteral("SELECT * FROM Millfile WHERE District = ? AND Ward = ? "
                                             "ORDER BY (TaxYear = ?) DESC, TaxYear DESC"),
                              {district, ward, taxYear.trimmed()});
  // If either row is missing the result is null, which NoticeStream turns into a stop for that
  // district and ward.
  if (!municipality || !settings) return nullptr;
  return std::make_shared<const NoticeDistrict>(NoticeDistrict{district, ward, *settings, *municipality});
}

}  // namespace

// Current owner columns get an O prefix and current amount columns an A prefix, the names
// NoticeColumns looks up. Each join takes only the bill's row with the highest AdjNo or AddrID,
// and only when the bill's flag is 'A'. NoAdjustment and NoAddress are true when the flag is 'A'
// but that join found nothing.
QString SecondNoticeSelectionSql(NoticeKind kind) {
  const bool school = kind == NoticeKind::School;
  QStringList columns = {"m.District",
                         "m.Ward",
                         "m.Control",
                         "m.BillNo",
                         "m.Name AS BilledName",
                         school ? QStringLiteral("m.SPayFlag AS PayFlag") : QStringLiteral("m.TPayFlag AS PayFlag"),
                         "m.Pay1Flag",
                         "m.Pay2Flag",
                         "m.Pay3Flag",
                         "(m.AdjFlag = 'A' AND a.BillNo IS NULL) AS NoAdjustment",
                         "(m.CAddrFlag = 'A' AND d.BillNo IS NULL) AS NoAddress"};
  for (const char* c : {"Name", "Addr1", "Addr2", "City", "State", "ZipCode", "ZipCode2"})
    columns << QStringLiteral("CASE WHEN m.CAddrFlag = 'A' THEN d.%1 ELSE m.%1 END AS O%1").arg(c);
  QStringList amounts;
  for (const char* face : FaceColumns(kind))
    if (face) amounts << QString::fromLatin1(face) << QStringLiteral("P") + QString::fromLatin1(face);
  // Installment columns are selected only for school; a municipal selection lacks them, so they
  // read as zero.
  if (school)
    for (int i = 1; i <= 3; ++i) amounts << QStringLiteral("Payment%1").arg(i) << QStringLiteral("PenPayment%1").arg(i);
  for (const QString& c : amounts)
    columns << QStringLiteral("CASE WHEN m.AdjFlag = 'A' THEN a.%1 ELSE m.%1 END AS A%1").arg(c);
  return QStringLiteral(
             "SELECT %1 FROM TCMaster m "
             "LEFT JOIN TCAdjust a ON m.AdjFlag = 'A' AND a.BillNo = m.BillNo "
             "AND a.AdjNo = (SELECT max(x.AdjNo) FROM TCAdjust x WHERE x.BillNo = m.BillNo) "
             "LEFT JOIN TCAddress d ON m.CAddrFlag = 'A' AND d.BillNo = m.BillNo "
             "AND d.AddrID = (SELECT max(y.AddrID) FROM TCAddress y WHERE y.BillNo = m.BillNo) "
             "WHERE %2 ORDER BY m.Name, m.BillNo")
      .arg(columns.join(QStringLiteral(", ")),
           school ? QStringLiteral("m.SPayFlag IN (' ', 'I')") : QStringLiteral("m.TPayFlag = ' '"));
}

// Runs in one transaction. An empty or NULL flag becomes a single blank, so Blank and the
// selection's ' ' tests treat it as unpaid.
void NormaliseNoticeFlags(Db& db, NoticeKind kind) {
  Transaction t(db);
  for (const QString& flag : NormalisedFlags(kind))
    db.exec(QStringLiteral("UPDATE TCMaster SET %1 = ' ' WHERE %1 = '' OR %1 IS NULL").arg(flag));
  t.commit();
}

// Only the ends are trimmed, and case and inner spacing are kept. ZipCode2 is not part of the key,
// so bills that differ only in ZipCode2 share a letter.
QString NoticeOwnerKey(const NoticeBill& b) {
  return b.name.trimmed() + b.addr1.trimmed() + b.addr2.trimmed() + b.city.trimmed() + b.state.trimmed() +
         b.zipCode.trimmed();
}

// Municipal bills qualify only with a blank flag and a positive Twp plus S1Face; S2Face and S3Face
// are not tested. School bills qualify the same way on School plus Sch1Face. Under installments
// they also qualify when the first or second installment has a blank flag and a positive amount;
// the third installment never makes a bill qualify.
bool NoticeQualifies(NoticeKind kind, const NoticeBill& b) {
  if (kind == NoticeKind::Municipal) return Blank(b.payFlag) && b.face[0] + b.face[1] > Money();
  if (Blank(b.payFlag)) return b.face[0] + b.face[1] > Money();
  if (PayFlag::fromText(b.payFlag) == PayFlag::Installments)
    return (Blank(b.payFlags[0]) && b.installment[0] > Money()) || (Blank(b.payFlags[1]) && b.installment[1] > Money());
  return false;
}

// A blank flag shows all four faces and penalties. A school bill on installments shows only its
// unpaid installments: Pay1Flag and Pay2Flag blank with installments 100 and 110 give face 210.
// Any other flag shows zero, as a non-qualifying bill that joins an open letter can.
NoticeAmounts NoticeRowAmounts(NoticeKind kind, const NoticeBill& b) {
  NoticeAmounts a;
  if (Blank(b.payFlag)) {
    a.face = Sum(b.face);
    a.penalty = Sum(b.penalty);
  } else if (kind == NoticeKind::School && PayFlag::fromText(b.payFlag) == PayFlag::Installments) {
    for (size_t i = 0; i < 3; ++i)
      if (Blank(b.payFlags[i])) {
        a.face += b.installment[i];
        a.penalty += b.penaltyInstallment[i];
      }
  }
  return a;
}

namespace {

// The run's pass over its bills, fed one bill at a time in selection order. A
// letter is open from its first bill until a bill of another owner, its 27th
// bill or the end of the selection closes it; it is then handed on whole.
class NoticeStream {
 public:
  // A start control of only blanks means no seeking, so the first bill is examined. The tax year
  // is read once and used for every district lookup.
  NoticeStream(Db& db, const NoticeRunOptions& options, const std::function<void(const NoticeLetter&)>& letter,
               const std::function<void(const NoticeBill&)>& examined)
      : db_(db),
        options_(options),
        letter_(letter),
        examined_(examined),
        taxYear_(ReadTaxYear(db)),
        seeking_(!options.startControl.trimmed().isEmpty()) {}

  // Takes the next bill; false once the run reads no further (a stop, or the
  // limit of letters reached).
  bool take(NoticeBill&& bill) {
    // A bill that reaches an open letter is checked for missing history rows. It is not checked
    // against the start control, the limit or NoticeQualifies, and it is not counted as examined.
    if (open_) {
      if (incomplete(bill)) return false;
      // The bill is added while the letter has fewer than 26 rows and the owner key matches.
      // Otherwise the letter is closed and the bill is examined as the possible start of a new
      // letter.
      if (++moved_ < kRowsPerLetter && bill.ownerKey == open_->owner.ownerKey) {
        addRow(bill);
        return true;
      }
      close();
    }
    return begin(std::move(bill));
  }
  // The end of the selection closes the letter still open.
  void finish() {
    if (open_) close();
  }
  NoticeRun& run() { return run_; }

 private:
  // A bill the run examines on its own: the start control, the limit, the
  // district's rows, the history test, and whether it starts a letter.
  bool begin(NoticeBill&& bill) {
    // Bills before the start control are skipped without being examined or counted; the matching
    // bill itself is examined.
    if (seeking_) {
      // The control number as typed: blanks and letter case count.
      if (bill.control != options_.startControl) return true;
      seeking_ = false;
    }
    // Checked before a new letter opens. With a limit of 2, the bill that closes the second letter
    // returns false here, so no letter is left open. A limit of 0 stops before any bill is
    // examined.
    if (options_.limit && run_.letterCount == *options_.limit) return false;
    ++run_.billsExamined;
    if (examined_) examined_(bill);
    // The district is padded to two characters and the ward to one, so district "5" with ward "1"
    // keys as "5 1".
    const QString key = bill.district.leftJustified(2) + bill.ward.leftJustified(1);
    if (!current_ || key != currentKey_) {
      auto found = districts_.constFind(key);
      // Each district and ward is read from the database once; later bills of a district already
      // seen take the cached pointer.
      current_ = found != districts_.constEnd() ? *found : ReadNoticeDistrict(db_, bill.district, bill.ward, taxYear_);
      if (!current_) {
        run_.stopMessage = QStringLiteral(
                               "District %1-%2 has no municipality or settings row, so its second notices cannot "
                               "be printed. Please check the municipality and millage settings of that district.")
                               .arg(bill.district, bill.ward);
        return false;
      }
      districts_.insert(key, current_);
      currentKey_ = key;
    }
    // Checked after the district lookup, so a missing district row is reported before missing
    // history rows.
    if (incomplete(bill)) return false;
    // A bill that does not qualify is examined and counted but starts no letter, and the next bill
    // is examined afresh.
    if (!NoticeQualifies(options_.kind, bill)) return true;
    open_.emplace();
    open_->district = current_;
    addRow(bill);
    // The qualifying bill becomes the letter's owner, which gives the letter its name and address.
    // It is moved only after addRow has read it.
    open_->owner = std::move(bill);
    // moved_ counts the bills added after this first one.
    moved_ = 0;
    return true;
  }
  // A bill's history rows are checked when the run or a letter comes to it.
  bool incomplete(const NoticeBill& b) {
    // The address message takes precedence when both flags are set. The message stays set, so
    // every later call also reports a stop.
    if (b.addressChangedWithoutRows)
      run_.stopMessage = QString::fromLatin1(kNoticeIncompleteAddressText);
    else if (b.adjustedWithoutRows)
      run_.stopMessage = QString::fromLatin1(kNoticeIncompleteAdjustmentText);
    return run_.stopped();
  }
  void addRow(const NoticeBill& b) {
    const NoticeAmounts amounts = NoticeRowAmounts(options_.kind, b);
    open_->rows.push_back({b.billNo, b.district, b.control, amounts.face, amounts.penalty});
    open_->faceTotal += amounts.face;
    open_->penaltyTotal += amounts.penalty;
    // Counts rows, not letters; StreamSecondNotices zeroes this count after a stop.
    ++run_.controlsPrinted;
  }
  // The letter is counted before the callback sees it and reset afterwards, so only one letter is
  // held at a time.
  void close() {
    ++run_.letterCount;
    if (letter_) letter_(*open_);
    open_.reset();
  }

  Db& db_;
  const NoticeRunOptions& options_;
  const std::function<void(const NoticeLetter&)>& letter_;
  const std::function<void(const NoticeBill&)>& examined_;
  const QString taxYear_;
  bool seeking_;
  NoticeRun run_;
  std::optional<NoticeLetter> open_;
  int moved_ = 0;
  // Cache keyed by the padded district-and-ward key; current_ and currentKey_ spare the lookup
  // while consecutive bills share a district.
  QHash<QString, std::shared_ptr<const NoticeDistrict>> districts_;
  std::shared_ptr<const NoticeDistrict> current_;
  QString currentKey_;
};

}  // namespace

NoticeRun StreamSecondNotices(Db& db, const NoticeRunOptions& options,
                              const std::function<void(const NoticeLetter&)>& letter,
                              const std::function<void(const NoticeBill&)>& examined) {
  // The stream keeps references to the options and both callbacks, which stay valid for the length
  // of this call.
  NoticeStream stream(db, options, letter, examined);
  const QString sql = SecondNoticeSelectionSql(options.kind);
  QSqlQuery q(db.handle());
  // Forward-only reading: each row is consumed once, in the selection's Name, BillNo order.
  q.setForwardOnly(true);
  if (!q.exec(sql)) ThrowDbError(q.lastError(), sql);
  std::optional<NoticeColumns> columns;
  bool reading = true;
  while (reading && q.next()) {
    // Column positions are found from the first row's record. An empty selection never builds them
    // and ends with no letters.
    if (!columns) columns.emplace(options.kind, q.record());
    reading = stream.take(ReadNoticeBill(*columns, q));
  }
  // A read error after the loop is raised instead of being taken as the end of the selection.
  if (q.lastError().isValid()) ThrowDbError(q.lastError(), sql);
  // finish runs only when the selection was read to its end. After the limit no letter is open,
  // and after a stop the open letter is dropped.
  if (reading) stream.finish();
  NoticeRun run = std::move(stream.run());
  // A stop zeroes the letter and control counts, while billsExamined keeps the bills read before
  // the stop.
  if (run.stopped()) {
    run.letterCount = 0;
    run.controlsPrinted = 0;
  }
  return run;
}

NoticeRun GatherSecondNotices(Db& db, const NoticeRunOptions& options,
                              const std::function<void(const NoticeBill&)>& examined) {
  // Letters handed on before a stop are discarded, so run.letters stays empty after a stop.
  std::vector<NoticeLetter> letters;
  NoticeRun run = StreamSecondNotices(
      db, options, [&](const NoticeLetter& l) { letters.push_back(l); }, examined);
  if (!run.stopped()) run.letters = std::move(letters);
  return run;
}

// Multiplies the letter count by fixed per-letter printing and postage rates and converts each
// product to Money. For example, 3 letters give 0.5085 and 1.41 before conversion.
NoticeCharges NoticeChargesFor(qint64 letters) {
  const Decimal count = Decimal::fromInt(letters);
  return {(count * Decimal::parse(QStringLiteral("0.1695")).value()).toMoney(),
          (count * Decimal::parse(QStringLiteral("0.47")).value()).toMoney()};
}

// Uses the mail date from the office's Millfile calendar for the notice's body when that date is
// valid. Otherwise, or without an office row, it falls back to 8/1/ (school) or 3/1/ (municipal)
// followed by the year of today.
QString ProposedNoticeMailDate(Db& db, NoticeKind kind, const QDate& today) {
  const bool school = kind == NoticeKind::School;
  if (const auto settings = OfficeMillfile(db)) {
    const QDate mailed = CalendarOf(*settings, school ? Body::School : Body::Municipal).mailDate;
    if (mailed.isValid()) return ShortDate(mailed);
  }
  return (school ? QStringLiteral("8/1/") : QStringLiteral("3/1/")) + QString::number(today.year());
}
