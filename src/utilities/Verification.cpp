#include "utilities/Verification.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include "core/Dates.h"
#include "core/Items.h"
#include "core/PayFlag.h"
#include "db/ColumnTypes.h"
#include "db/CommitLock.h"
#include "db/Office.h"
#include "db/Receipts.h"
#include "platform/Clock.h"
#include "platform/PartFiles.h"
#include "platform/Prompter.h"
#include "platform/PrintJobs.h"
#include "platform/Surface.h"
#include "shell/DatabaseErrors.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "shell/Startup.h"
#include "utilities/DatabaseFile.h"

namespace {

const QString kRepaired = QStringLiteral("Status: REPAIRED");
const QString kVerifyDataTitle = QStringLiteral("Verify Data");

// A flag counts as set when, trimmed, it is not empty (a null reads as empty).
bool isSet(const QString& flag) { return !flag.trimmed().isEmpty(); }

// Bill numbers compare without regard to case, as the file compares them.
QString billKey(const QString& billNo) { return billNo.toUpper(); }

QString quoted(const QString& identifier) {
  QString q = identifier;
  q.replace('"', QStringLiteral("\"\""));
  return '"' + q + '"';
}

// Compares one column of two rows; a null on either side is no difference.
bool differs(const Row& a, const Row& b, const QString& column, bool amount) {
  if (a.isNull(column) || b.isNull(column)) return false;
  return amount ? a.money(column) != b.money(column) : a.text(column) != b.text(column);
}

// The face columns of a body's items differ between the two rows.
bool facesDiffer(const Row& a, const Row& b, Body body) {
  for (const TaxItem& item : kTaxItems)
    if (item.body == body && differs(a, b, QString::fromLatin1(item.face), true)) return true;
  return false;
}

void plainMessage(const QString& text) { MsgBox(text, MsgButtons::Ok, MsgIcon::None); }
void verifyDataMessage(const QString& text) { MsgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, kVerifyDataTitle); }

QString orphanMessage(const QString& rows, const QString& billNo) {
  return QStringLiteral("%1 for Bill # %2 have no bill in the duplicate. Call Support.").arg(rows, billNo);
}

// The names a run's note of findings may take beside the database file: the
// first free one of "<file>.findings", "<file>.findings.2", ... A note of a
// stopped run keeps its name until a start has told it, and the next run
// takes another.
constexpr int kNoteNames = 100;
QString NoteName(const QString& databasePath, int n) {
  const QString first = FindingsNotePath(databasePath);
  return n == 1 ? first : first + QStringLiteral(".%1").arg(n);
}

// The note of the findings a run prints, written before the first of them
// and removed once the transaction holding their repairs has ended, whether
// it was committed or rolled back (the screen tells a failed run). It is a
// file the run makes for itself, never one that stood before: the run removes
// only that file, and leaves a stopped run's note for the start to tell.
class NoteOfFindings {
 public:
  explicit NoteOfFindings(const QString& databasePath) : databasePath_(databasePath) {}
  ~NoteOfFindings() { remove(); }
  NoteOfFindings(const NoteOfFindings&) = delete;
  NoteOfFindings& operator=(const NoteOfFindings&) = delete;

  // False, with why(), when the note could not be written.
  bool write(const std::vector<std::pair<QString, QString>>& findings) {
    QStringList lines{IsoDateTime(Clock::now())};
    for (const auto& finding : findings) lines << finding.first;
    const QByteArray content = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    // The findings name bills and taxpayers: the note is as private as the
    // district file (only its owner's where that cannot be looked at).
    const FileAccess district =
        AccessOf(databasePath_).value_or(FileAccess{::geteuid(), ::getegid(), S_IRUSR | S_IWUSR, {}});
    for (int n = 1; n <= kNoteNames; ++n) {
      const QString name = NoteName(databasePath_, n);
      file_ = OwnFile(PartName(name), &district);
      if (!file_.isOpen() || !file_.write(content) || !file_.sync()) break;
      // Named only where no note stands: a stopped run's note is kept.
      if (file_.name(name)) return true;
      if (!file_.taken()) break;
      file_.discard();
    }
    why_ = QStringLiteral("The note of the findings, %1, could not be written.")
               .arg(QDir::toNativeSeparators(FindingsNotePath(databasePath_)));
    if (!file_.failure().isEmpty()) why_ += QLatin1Char(' ') + file_.failure();
    file_.discard();
    return false;
  }
  const QString& why() const { return why_; }
  // Removes the note the run wrote, if it stands still under its name.
  void remove() { file_.discard(); }

 private:
  QString databasePath_;
  OwnFile file_;
  QString why_;
};

enum class ColumnKind { Text, Number, Other };

// A column of a table the schema does not have, by its declared type as
// SQLite reads type names.
ColumnKind kindOfDeclared(const QString& declared) {
  const QString t = declared.toUpper();
  if (t.contains(QStringLiteral("DATE")) || t.contains(QStringLiteral("TIME"))) return ColumnKind::Other;
  for (const char* s : {"CHAR", "TEXT", "CLOB", "MEMO"})
    if (t.contains(QLatin1String(s))) return ColumnKind::Text;
  // Long and double columns get 0 for a null; whole-number (Integer) and
  // money (Currency) columns keep their nulls.
  if (t.contains(QLatin1String("LONG"))) return ColumnKind::Number;
  for (const char* s : {"INT", "MONEY", "CURRENCY"})
    if (t.contains(QLatin1String(s))) return ColumnKind::Other;
  for (const char* s : {"DOUBLE", "REAL", "FLOAT", "NUM", "DEC"})
    if (t.contains(QLatin1String(s))) return ColumnKind::Number;
  return ColumnKind::Other;
}

// Text gets the empty text; Long and Double get 0, and so do the numbers whose
// type came with the county's data (rates, ratios, exclusions). Integer and
// Currency columns keep their nulls, and so do dates.
ColumnKind kindOf(const QString& table, const QString& column, const QString& declared) {
  const auto original = OriginalColumnType(table, column);
  if (!original) return kindOfDeclared(declared);
  switch (*original) {
    case OriginalType::Text: return ColumnKind::Text;
    case OriginalType::Long:
    case OriginalType::Double:
    case OriginalType::Number: return ColumnKind::Number;
    case OriginalType::Integer:
    case OriginalType::Money:
    case OriginalType::Date: break;
  }
  return ColumnKind::Other;
}

}  // namespace

// ---------------------------------------------------------------------------
// The findings print-out

FindingsPrintout::FindingsPrintout() = default;
FindingsPrintout::~FindingsPrintout() = default;

void FindingsPrintout::printLine(const QString& text) {
  if (surface_->currentY() > 0 && surface_->currentY() + surface_->textHeight() > surface_->pageHeight())
    surface_->newPage();
  surface_->setCurrentX(0);
  surface_->print(text);
}

void FindingsPrintout::finding(const QString& line, const QString& action) {
  if (!surface_) {
    surface_ = openPrintJob(PrinterRole::Letter, QString::fromLatin1(kVerifyTitle));
    surface_->setOrientation(PageOrientation::Landscape);
    surface_->setPaperSize(1);
    surface_->moveTo(0, 0);
    surface_->setFont(SurfaceFont{QStringLiteral("Courier New"), 8, true, false, false, false});
  }
  ++findings_;
  for (const QString& text : {line, kRepaired, action, QString()}) printLine(text);
}

bool FindingsPrintout::end() {
  if (!surface_) return true;
  surface_->endDoc();
  const bool printed = surface_->ok();
  surface_.reset();
  return printed;
}

// ---------------------------------------------------------------------------
// The checks

DataVerification::DataVerification(Db& db, VerifyProgress* progress) : db_(db), progress_(progress) {}

void DataVerification::count(int VerifyCounts::*box) {
  ++(counts_.*box);
  if (progress_) progress_->counted(counts_);
}

void DataVerification::found(const QString& line, const QString& action) { found_.emplace_back(line, action); }

void DataVerification::tell(const QString& text) { told_ << text; }

bool DataVerification::repairAndCrossCheck() {
  // What the printer has to say of a failed job waits until the transaction
  // has ended: a box shown inside it would keep every other desk waiting on
  // the clerk.
  PrinterFailuresHeld printerFailures;
  // Removed once the transaction below has ended, however it ends.
  NoteOfFindings note(db_.path());
  // Other desks read on while the passes run, however many bills they repair.
  ChangesKeptInMemory keptInMemory(db_);
  {
    // BEGIN IMMEDIATE: the write lock is taken before the first read.
    Transaction t(db_);
    repairIncompleteTransactions();
    checkReceiptsCrossRef();
    checkAdjustmentsCrossRef();
    // The file to itself before the first finding is printed: once a
    // finding is on paper, no reader can refuse the commit of its repair. A
    // reader that holds on refuses the run here, with nothing printed. While
    // the run waits, no other desk can begin to read: it waits half as long
    // as a desk waits for the file, so that a desk's look-up begun meanwhile
    // gets the file within its own wait, the paper and the commit included.
    if (!found_.empty()) {
      if (progress_) progress_->waitingForTheFile();
      BusyWait forReaders(db_, db_.busyTimeout() / 2);
      TakeFileForCommit(db_);
      // What is about to be printed is noted beside the file first: a run
      // stopped before its commit lands leaves the note, and the next start
      // tells which of these findings were not repaired.
      if (!note.write(found_)) {
        printerFailures_ << note.why();
        return false;
      }
    }
    // The findings reach the printer before their repairs are committed: a
    // job that fails takes the repairs back with it.
    for (const auto& [line, action] : std::exchange(found_, {})) printout_.finding(line, action);
    if (!printout_.end()) {
      printerFailures_ = printerFailures.take();
      return false;
    }
    printedUncommitted_ = printout_.findings() > 0;
    FileFaultPoint(QStringLiteral("repairs-commit"));
    t.commit();
    printedUncommitted_ = false;
  }
  note.remove();
  for (const QString& text : std::exchange(told_, {})) plainMessage(text);
  return true;
}

bool DataVerification::prepare() {
  if (!ChoosePrinter(db_, PrinterRole::Letter, QString::fromLatin1(kNoLetterSizePrinter))) return false;
  if (!readOffice()) {
    MsgBox(QStringLiteral("The office's district or municipality row is missing from the database. The data "
                          "integrity check cannot run. Call Support."),
           MsgButtons::Ok, MsgIcon::Critical, QString::fromLatin1(kVerifyTitle));
    return false;
  }
  return true;
}

bool DataVerification::readOffice() {
  auto twp = OfficeTwpboro(db_);
  if (!twp) return false;
  const QString bt = twp->text(QStringLiteral("BTFlag"));
  municipality_ = bt == QLatin1String("T")   ? QStringLiteral("Township")
                  : bt == QLatin1String("B") ? QStringLiteral("Borough")
                                             : QStringLiteral("City");
  return true;
}

void DataVerification::repairIncompleteTransactions() {
  // The child rows each kind of flag promises, read once.
  QSet<QString> adjusted, addressed;
  for (const Row& r : db_.query(QStringLiteral("SELECT DISTINCT BillNo FROM TCAdjust")))
    adjusted.insert(billKey(r.text(QStringLiteral("BillNo"))));
  for (const Row& r : db_.query(QStringLiteral("SELECT DISTINCT BillNo FROM TCAddress")))
    addressed.insert(billKey(r.text(QStringLiteral("BillNo"))));
  // Per bill, the bodies that at least one of its receipts (voided ones
  // included) pays.
  QHash<QString, std::array<bool, 3>> paidBodies;
  ForEachBillsPaidBodies(db_, [&](const Row& r) {
    paidBodies.insert(billKey(r.text(QStringLiteral("BillNo"))),
                      {r.integer(QStringLiteral("C")) != 0, r.integer(QStringLiteral("T")) != 0,
                       r.integer(QStringLiteral("S")) != 0});
  });

  FileFaultPoint(QStringLiteral("repair-read"));

  // The bills as they stand now (the repairs below change only their flags),
  // read by position: the whole duplicate passes through here.
  struct Bill {
    QString billNo;
    QString flags[5];  // AdjFlag, CAddrFlag, CPayFlag, TPayFlag, SPayFlag
  };
  std::vector<Bill> bills;
  bills.reserve(size_t(db_.scalar(QStringLiteral("SELECT count(*) FROM TCMaster")).toLongLong()));
  {
    const QString sql =
        QStringLiteral("SELECT BillNo, AdjFlag, CAddrFlag, CPayFlag, TPayFlag, SPayFlag FROM TCMaster ORDER BY BillNo");
    QSqlQuery q(db_.handle());
    q.setForwardOnly(true);
    if (!q.exec(sql)) ThrowDbError(q.lastError(), sql);
    while (q.next()) {
      Bill b{q.value(0).toString(), {}};
      for (int i = 0; i < 5; ++i) b.flags[i] = q.value(i + 1).toString();
      bills.push_back(std::move(b));
    }
  }

  struct ChildCheck {
    int flag;  // of Bill::flags
    const char* column;
    const QSet<QString>* rows;
    int VerifyCounts::*seen;
    int VerifyCounts::*corrected;
    QString finding;
    QString action;
  };
  const ChildCheck childChecks[] = {
      {0, "AdjFlag", &adjusted, &VerifyCounts::adjustments, &VerifyCounts::adjCorrected,
       QStringLiteral("Bill # %1 has an incomplete ADJUSTMENT."),
       QStringLiteral("Action required by user: Re-enter the adjustment.")},
      {1, "CAddrFlag", &addressed, &VerifyCounts::addresses, &VerifyCounts::addrCorrected,
       QStringLiteral("Real Estate Bill # %1 has an incomplete ADDRESS CHANGE."),
       QStringLiteral("Action required by user: Re-enter the address change.")},
  };
  const QString bodyWords[3][2] = {
      {QStringLiteral("COUNTY"), QStringLiteral("county")},
      {municipality_.toUpper(), municipality_.toLower()},
      {QStringLiteral("SCHOOL"), QStringLiteral("school")},
  };

  for (const Bill& bill : bills) {
    const QString& b = bill.billNo;
    const QString key = billKey(b);
    count(&VerifyCounts::bills);

    for (const ChildCheck& c : childChecks) {
      if (bill.flags[c.flag] != QLatin1String("A")) continue;
      const QString column = QString::fromLatin1(c.column);
      count(c.seen);
      if (c.rows->contains(key)) continue;
      db_.exec(QStringLiteral("UPDATE TCMaster SET %1 = ' ' WHERE BillNo = ?").arg(column), {b});
      count(c.corrected);
      found(c.finding.arg(b), c.action);
    }

    const QString* flags = bill.flags + 2;
    bool anySet = false;
    for (int i = 0; i < 3; ++i) anySet = anySet || PayFlag::fromText(flags[i]).isSet();
    if (!anySet) continue;
    count(&VerifyCounts::receipts);
    const std::array<bool, 3> paid = paidBodies.value(key, {false, false, false});
    for (int i = 0; i < 3; ++i) {
      // An exonerated body has no receipt by design.
      const PayFlag flag = PayFlag::fromText(flags[i].trimmed());
      if (!flag.isSet() || flag == PayFlag::Exonerated || paid[i]) continue;
      db_.exec(QStringLiteral("UPDATE TCMaster SET %1 = ' ' WHERE BillNo = ?").arg(PayFlagColumn(kBodies[i])), {b});
      count(&VerifyCounts::recCorrected);
      found(QStringLiteral("Real Estate Bill # %1 has an incomplete %2 RECEIPT.").arg(b, bodyWords[i][0]),
            QStringLiteral("Action required by user: Re-enter the %1 receipt.").arg(bodyWords[i][1]));
    }
  }
}

void DataVerification::checkReceiptsCrossRef() {
  // Every county-paying receipt, voided ones included, with its bill's county
  // flag; the receipts of one bill come together in receipt-number order.
  struct CountyReceipt {
    bool live;
  };
  QString current;
  bool hasBill = false;
  bool flagSet = false;
  std::vector<CountyReceipt> group;
  auto judge = [&] {
    if (group.empty()) return;
    if (!hasBill) {
      tell(orphanMessage(QStringLiteral("Receipts"), current));
      return;
    }
    bool mismatch = false;
    for (size_t i = 1; i < group.size(); ++i)
      if (group[i - 1].live) mismatch = true;  // a live receipt followed by another
    const bool lastLive = group.back().live;
    if (lastLive && !flagSet) mismatch = true;
    if (!lastLive && flagSet) mismatch = false;
    // The verdict is the bill's, told once for each of its county receipts.
    if (mismatch)
      for (size_t i = 0; i < group.size(); ++i)
        tell(QStringLiteral("Receipts for Bill # %1 do not match. Call Support.").arg(current));
  };
  ForEachCountyReceiptByBill(db_, [&](const Row& r) {
    const QString b = r.text(QStringLiteral("BillNo"));
    if (billKey(b) != billKey(current) || group.empty()) {
      judge();
      group.clear();
      current = b;
      hasBill = r.integer(QStringLiteral("HasBill")) != 0;
      flagSet = isSet(r.text(QStringLiteral("BillFlag")));
    }
    group.push_back({r.integer(QStringLiteral("Voided")) == 0});
    count(&VerifyCounts::receiptsCrossRef);
  });
  judge();
}

void DataVerification::checkAdjustmentsCrossRef() {
  QStringList faces;
  for (const TaxItem& item : kTaxItems) faces << QString::fromLatin1(item.face);
  // A snapshot: the removals below do not change the rows walked.
  const Rows rows = db_.query(
      QStringLiteral("SELECT a.BillNo AS BillNo, a.AdjNo AS AdjNo, %1, m.BillNo IS NOT NULL AS HasBill, "
                     "ifnull(m.AdjFlag, '') AS BillAdjFlag FROM TCAdjust a LEFT JOIN TCMaster m ON m.BillNo = a.BillNo "
                     "ORDER BY a.BillNo, a.AdjNo")
          .arg(QStringLiteral("a.") + faces.join(QStringLiteral(", a."))));
  // The latest county-paying receipt of every adjusted bill.
  QHash<QString, Row> lastCountyReceipt;
  ForEachLastCountyReceiptOfAdjustedBills(
      db_, faces, [&](const Row& r) { lastCountyReceipt.insert(billKey(r.text(QStringLiteral("BillNo"))), r); });

  for (size_t first = 0; first < rows.size();) {
    const QString b = rows[first].text(QStringLiteral("BillNo"));
    size_t end = first;
    while (end < rows.size() && billKey(rows[end].text(QStringLiteral("BillNo"))) == billKey(b)) ++end;
    const Row& head = rows[first];
    const Row& last = rows[end - 1];  // the bill's current amounts

    if (head.integer(QStringLiteral("HasBill")) == 0) {
      for (size_t i = first; i < end; ++i) count(&VerifyCounts::adjustmentsCrossRef);
      tell(orphanMessage(QStringLiteral("Adjustment rows"), b));
    } else if (!isSet(head.text(QStringLiteral("BillAdjFlag")))) {
      // The bill is not marked as adjusted: its adjustment rows go.
      db_.exec(QStringLiteral("DELETE FROM TCAdjust WHERE BillNo = ?"), {b});
      for (size_t i = first; i < end; ++i) {
        count(&VerifyCounts::adjustmentsCrossRef);
        count(&VerifyCounts::adjCrossRefCorrected);
        found(QStringLiteral("Real Estate Bill # %1 has an incomplete ADJUSTMENT.").arg(b),
              QStringLiteral("Action required by user: Re-enter the adjustment."));
      }
    } else {
      bool mismatch = false;
      auto receipt = lastCountyReceipt.constFind(billKey(b));
      if (receipt != lastCountyReceipt.constEnd())
        for (Body body : kBodies)
          if (isSet(receipt->text(PayFlagColumn(body))) && facesDiffer(*receipt, last, body)) mismatch = true;
      for (size_t i = first; i < end; ++i) {
        count(&VerifyCounts::adjustmentsCrossRef);
        if (mismatch)
          tell(QStringLiteral("RE Receipts for Bill # %1 do not match adjusted amounts. Call Support.").arg(b));
      }
    }
    first = end;
  }
}

void DataVerification::checkDistributions() {
  ForEachReceipt(db_, [&](const Row& receipt) {
    count(&VerifyCounts::distributions);
    bool distributed = false;
    for (Body body : kBodies) distributed = distributed || isSet(receipt.text(DisbNumColumn(body)));
    if (!distributed) return;
    const QString recnum = receipt.text(QStringLiteral("Recnum"));
    auto row =
        db_.queryOne(QStringLiteral("SELECT * FROM TCDistribution WHERE Recnum = ? ORDER BY rowid LIMIT 1"), {recnum});
    if (!row) {
      verifyDataMessage(QStringLiteral("Real Estate Distribution Record for Receipt # %1 can not be found in the "
                                       "Distribution File. Call Support.")
                            .arg(recnum));
      return;
    }
    const QString cts = row->text(QStringLiteral("CTS"));
    for (Body body : kBodies) {
      const QString flag = PayFlagColumn(body);
      if (cts != QString(QChar(BodyLetter(body))) || !isSet(receipt.text(flag))) continue;
      if (facesDiffer(receipt, *row, body) || differs(receipt, *row, flag, false))
        verifyDataMessage(QStringLiteral("RE Receipts for Bill # %1 do not match distribution amounts. Call Support.")
                              .arg(receipt.text(QStringLiteral("BillNo"))));
    }
  });
}

bool DataVerification::fillNullColumns(QString* error) {
  const Rows tables = db_.query(QStringLiteral(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
  for (const Row& t : tables) {
    const QString table = t.text(QStringLiteral("name"));
    if (table.contains(QStringLiteral("msys"), Qt::CaseInsensitive)) continue;
    if (progress_) progress_->working(table, QString());
    count(&VerifyCounts::tables);
    const Rows columns =
        db_.query(QStringLiteral("SELECT name, type, \"notnull\" AS Required FROM pragma_table_info(?)"), {table});
    for (const Row& c : columns) {
      const QString column = c.text(QStringLiteral("name"));
      if (column.contains(QStringLiteral("s_"), Qt::CaseInsensitive) ||
          column.contains(QStringLiteral("gen_"), Qt::CaseInsensitive))
        continue;
      if (progress_) progress_->working(table, column);
      count(&VerifyCounts::columns);
      // A column declared NOT NULL holds no null to fill.
      if (c.integer(QStringLiteral("Required")) != 0) continue;
      const ColumnKind kind = kindOf(table, column, c.text(QStringLiteral("type")));
      if (kind == ColumnKind::Other) continue;
      const QString value = kind == ColumnKind::Text ? QStringLiteral("''") : QStringLiteral("0");
      if (!ExecRetryingWhileBusy(
              db_, QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL").arg(quoted(table), quoted(column), value),
              error))
        return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// The whole run

namespace {
// What a run that met another program's lock says after its failure line; the
// checks and repairs made before it stand.
const QString kInUseTryAgain = QString::fromLatin1(kFileInUse) + QStringLiteral(" Please try again in a moment.");

// Why a step of the run failed: a file another program holds, or one that
// cannot be written, in the program's words; any other text of the engine as
// a sentence of its own.
QString FailureReason(const DbError& e) {
  if (e.busy()) return kInUseTryAgain;
  if (e.readOnly()) return e.userText();
  return AsSentence(e.message());
}
}  // namespace

bool ExecRetryingWhileBusy(Db& db, const QString& sql, QString* error) {
  constexpr int kAttempts = 5;
  for (int attempt = 1;; ++attempt) {
    try {
      db.exec(sql);
      return true;
    } catch (const DbError& e) {
      if (!e.busy() || attempt >= kAttempts) {
        if (error) *error = FailureReason(e);
        return false;
      }
      QThread::msleep(200);
    }
  }
}

bool CompactDatabase(const QString& path, QString* error) {
  Db db;
  if (!db.open(path, error)) return false;
  try {
    FileFaultPoint(QStringLiteral("compact"));
  } catch (const std::exception& e) {
    if (error) *error = QString::fromLocal8Bit(e.what());
    return false;
  }
  return ExecRetryingWhileBusy(db, QStringLiteral("VACUUM"), error);
}

VerifyOutcome RunVerification(VerifyProgress* progress, const QString& utilityWindow) {
  auto failed = [](const QString& reason) {
    QString text = QString::fromLatin1(kVerifyFailed);
    if (!reason.isEmpty()) text += QStringLiteral("\n\n") + AsSentence(reason);
    MsgBox(text, MsgButtons::Ok, MsgIcon::Critical, QString::fromLatin1(kVerifyTitle));
    return VerifyOutcome::Failed;
  };
  DataVerification run(gConnection, progress);
  try {
    if (!run.prepare()) return VerifyOutcome::NotRun;
    if (!run.repairAndCrossCheck()) {
      // Told now that the repairs are taken back: the printer's words, then
      // what became of the run.
      QStringList reason = run.printerFailures();
      reason << QString::fromLatin1(kFindingsNotPrinted);
      return failed(reason.join(QLatin1Char(' ')));
    }
    run.checkDistributions();
    QString why;
    if (!run.fillNullColumns(&why)) return failed(why);
  } catch (const DbError& e) {
    QString reason = FailureReason(e);
    if (run.printedButNotRepaired()) reason += QLatin1Char(' ') + QString::fromLatin1(kFindingsNotRepaired);
    return failed(reason);
  }

  const QString path = gConnection.path();
  try {
    if (!ReleaseDatabase(utilityWindow))
      return failed(QStringLiteral("A window was kept open with its unfinished entry. The file was not compacted."));
  } catch (const DbError& e) {
    // The checks and repairs above stand; only the compacting is left undone.
    return failed(FailureReason(e) + QStringLiteral(" The file was not compacted."));
  }
  QString compactError, reattachError;
  const bool compacted = CompactDatabase(path, &compactError);
  if (!ReattachDatabase(path, &reattachError)) return failed(reattachError);
  if (!compacted) return failed(compactError);
  MsgBox(QString::fromLatin1(kVerifyCompleted), MsgButtons::Ok, MsgIcon::Information,
         QString::fromLatin1(kVerifyTitle));
  return VerifyOutcome::Completed;
}

// ---------------------------------------------------------------------------
// The start after a stopped run

QString FindingsNotePath(const QString& databasePath) { return databasePath + QStringLiteral(".findings"); }

namespace {

// What a start reads of a note, and no more: a note holds a date and time
// and then a finding a line, each in the program's few words. A run writes its
// note whole before it takes the name, so whatever stands under a note's name
// and is not shaped so (a link, a folder, a pipe, an empty file, one larger
// than any run's note or whose first line is not a date and time) is no note
// a run wrote: it is told as what it is and left as it is. A longer line is
// not a finding and is left out. Nothing of a note but its findings the file
// still holds is ever shown.
constexpr qint64 kNoteBytes = qint64(32) << 20;
constexpr int kStampBytes = 32;
constexpr int kFindingBytes = 200;

// A note of a stopped run found at start, held open until it has been told
// so that only that very file is removed; or a thing under a note's name that
// no run wrote (`notANote` says what it is).
struct StoppedRunNote {
  QString path;
  int fd = -1;
  QString notANote;
  QDateTime when;
  QStringList noted;
  QStringList notRepaired;

  StoppedRunNote() = default;
  StoppedRunNote(StoppedRunNote&& other) noexcept
      : path(std::move(other.path)),
        fd(std::exchange(other.fd, -1)),
        notANote(std::move(other.notANote)),
        when(std::move(other.when)),
        noted(std::move(other.noted)),
        notRepaired(std::move(other.notRepaired)) {}
  StoppedRunNote(const StoppedRunNote&) = delete;
  StoppedRunNote& operator=(const StoppedRunNote&) = delete;
  ~StoppedRunNote() {
    if (fd >= 0) ::close(fd);
  }

  bool isNote() const { return notANote.isEmpty(); }
  // Removes a note, if its name still names it. What is no note stays.
  void remove() const {
    if (isNote() && fd >= 0 && NamesOpenFile(fd, path)) ::unlink(QFile::encodeName(path).constData());
  }
};

// The names beside the database file that something stands under (a link
// that leads nowhere included), in the order of the names.
QStringList NotesBeside(const QString& databasePath) {
  QStringList notes;
  for (int n = 1; n <= kNoteNames; ++n) {
    const QString name = NoteName(databasePath, n);
    struct stat st {};
    if (::lstat(QFile::encodeName(name).constData(), &st) == 0) notes << name;
  }
  return notes;
}

// What stands under a note's name when it is no plain file; empty for a plain
// file.
QString WhatIsNoPlainFile(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return QStringLiteral("a link to another file");
  if (S_ISDIR(st.st_mode)) return QStringLiteral("a folder");
  if (S_ISFIFO(st.st_mode)) return QStringLiteral("a pipe");
  if (!S_ISREG(st.st_mode)) return QStringLiteral("a device or other special file");
  return {};
}

// Reads a note within bounds; nullopt for one not to be told now: another
// user's (a desk of that user's tells it), one that cannot be read, or one a
// run under way at another desk holds.
std::optional<StoppedRunNote> ReadNote(const QString& path) {
  StoppedRunNote note;
  note.path = path;
  struct stat named {};
  if (::lstat(QFile::encodeName(path).constData(), &named) != 0) return std::nullopt;
  note.notANote = WhatIsNoPlainFile(named);
  if (!note.isNote()) return note;
  if (named.st_uid != ::geteuid()) return std::nullopt;
  note.fd = OpenPlainFileToRead(path);
  if (note.fd < 0) return std::nullopt;
  if (::flock(note.fd, LOCK_SH | LOCK_NB) != 0) return std::nullopt;
  struct stat st {};
  if (::fstat(note.fd, &st) != 0) return std::nullopt;
  if (st.st_size == 0) {
    note.notANote = QStringLiteral("an empty file");
    return note;
  }
  if (st.st_size > kNoteBytes) {
    note.notANote = QStringLiteral("a file larger than any note the check writes");
    return note;
  }
  QFile file;
  if (!file.open(note.fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return std::nullopt;
  const QByteArray content = file.read(kNoteBytes);
  qsizetype at = 0;
  auto nextLine = [&] {
    qsizetype end = content.indexOf('\n', at);
    if (end < 0) end = content.size();
    const QByteArrayView line = QByteArrayView(content).sliced(at, end - at);
    at = end + 1;
    return line;
  };
  const QByteArrayView stamp = nextLine();
  if (stamp.size() <= kStampBytes)
    note.when = QDateTime::fromString(QString::fromUtf8(stamp), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (!note.when.isValid()) {
    note.notANote = QStringLiteral("a file that does not begin with the date and time a note begins with");
    return note;
  }
  while (at < content.size())
    if (const QByteArrayView line = nextLine(); !line.isEmpty() && line.size() <= kFindingBytes)
      note.noted << QString::fromUtf8(line);
  return note;
}

QString StoppedRunMessage(const StoppedRunNote& note) {
  if (!note.isNote())
    return QStringLiteral(
               "%1 stands beside the tax collector data file under the name of the data integrity check's note of "
               "its findings, but it is %2, not a note the check wrote. It was left as it is.")
        .arg(QDir::toNativeSeparators(note.path), note.notANote);
  constexpr int kListed = 20;
  QString text = QStringLiteral(
                     "The data integrity check of %1 was stopped before its repairs were written. These findings "
                     "it was printing were not repaired:\n\n")
                     .arg(QLocale::c().toString(note.when, QStringLiteral("MM/dd/yyyy h:mm AP")));
  text += note.notRepaired.mid(0, kListed).join(QLatin1Char('\n'));
  if (note.notRepaired.size() > kListed)
    text += QStringLiteral("\nand %1 more.").arg(note.notRepaired.size() - kListed);
  text += QStringLiteral("\n\nRun the data integrity check again.");
  return text;
}

}  // namespace

void TellFindingsNotRepaired(Db& db) {
  const QStringList paths = NotesBeside(db.path());
  if (paths.isEmpty()) return;
  std::vector<StoppedRunNote> notes;
  for (const QString& path : paths)
    if (auto note = ReadNote(path)) notes.push_back(std::move(*note));
  const bool anyFindings = std::any_of(notes.begin(), notes.end(), [](const StoppedRunNote& n) { return n.isNote(); });

  // The passes again on a transaction that is rolled back: the noted
  // findings they still find were not repaired. No box is shown meanwhile.
  if (anyFindings) {
    try {
      BusyWait wait(db, kStartupBusyWait);
      DataVerification dryRun(db);
      if (!dryRun.readOffice()) return;  // the data check cannot run either
      ChangesKeptInMemory keptInMemory(db);
      Transaction t(db);
      dryRun.repairIncompleteTransactions();
      dryRun.checkReceiptsCrossRef();
      dryRun.checkAdjustmentsCrossRef();
      QHash<QString, int> found;
      for (const auto& finding : dryRun.findingsKept()) ++found[finding.first];
      for (StoppedRunNote& note : notes) {
        QHash<QString, int> stillFound = found;
        for (const QString& line : std::as_const(note.noted))
          if (stillFound.value(line) > 0) {
            --stillFound[line];
            note.notRepaired << line;
          }
      }
    } catch (const DbError&) {
      return;  // another desk holds the file, or it cannot be written: left for a later start
    }
  }

  // Once the transaction has ended: each note is told, and goes once the
  // clerk has answered; a note whose findings were all repaired goes
  // without a word. What is no note is told and stays.
  for (const StoppedRunNote& note : notes) {
    if (!note.isNote() || !note.notRepaired.isEmpty())
      MsgBox(StoppedRunMessage(note), MsgButtons::Ok, MsgIcon::Exclamation, QString::fromLatin1(kVerifyTitle));
    note.remove();
  }
}

namespace {
[[maybe_unused]] const bool tellsFindingsNotRepairedAtStart = RegisterStartupCheck(&TellFindingsNotRepaired);
}  // namespace
