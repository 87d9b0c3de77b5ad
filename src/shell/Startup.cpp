#include "shell/Startup.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <vector>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "db/Db.h"
#include "db/DistrictFile.h"
#include "db/Office.h"
#include "db/PayFlags.h"
#include "platform/DataSource.h"
#include "platform/Desktop.h"
#include "platform/Printers.h"
#include "platform/JournalView.h"
#include "platform/KeptJournals.h"
#include "platform/PartFiles.h"
#include "shell/DamagedFileGuard.h"

QString ConnectionString(const QString& commandLineArgument) {
  const QString a = commandLineArgument.trimmed();
  if (a.isEmpty()) return QStringLiteral("DSN=Marr-Taxcoll-2019");
  if (a.startsWith(QStringLiteral("SC"), Qt::CaseSensitive))
    return QStringLiteral("DSN=Marr-Taxcoll-") + a + QStringLiteral("-2019");
  return QStringLiteral("DSN=Marr-Taxcoll") + a + QStringLiteral("-2019");
}

namespace {

// Whether the engine can read a file it would not attach, asked on a
// read-only connection of its own through its check of the file's pages
// (quick_check, up to the first fault): Unreadable for a file it cannot read
// as a database or finds faults in, Sound for one it reads whole, NotJudged
// when it could not look (the file held by another program, a journal of an
// unfinished change that must first be taken back, ...). Nothing is written.
enum class EngineReading { Sound, Unreadable, NotJudged };

EngineReading ReadingOf(const QString& path) {
  const EngineCheckResult checked =
      CheckFileWhole(path, EngineCheck::Quick, CheckRead::UnderReadLocks, kStartupBusyWait);
  if (checked.whole()) return EngineReading::Sound;
  return checked.damaged() ? EngineReading::Unreadable : EngineReading::NotJudged;
}

// Whether the file begins as every database file of the engine does.
bool BeginsAsADatabase(const QString& path) {
  static const QByteArray kMagic("SQLite format 3", 16);  // with its closing zero
  QFile file(path);
  return file.open(QIODevice::ReadOnly) && file.read(kMagic.size()) == kMagic;
}

// Why a backup cannot be restored into the file at the start: it or its
// folder cannot be written by this user. Empty when it can.
QString NotRestorableText(const QString& path) {
  // Who can: a desk that may write both, the system administrator's (root's)
  // among them.
  const QString who = QStringLiteral(
      " A backup can be restored into it at a desk that may write the data file and its folder, such as the "
      "system administrator's (root's).");
  if (!QFileInfo(path).isWritable())
    return QStringLiteral("It is read-only: no backup can be restored into it at this desk.") + who;
  const QString folder = DataFileFolder(path);
  if (!QFileInfo(folder).isWritable())
    return QStringLiteral("Its folder %1 is read-only: no backup can be restored into it at this desk.").arg(folder) +
           who;
  return {};
}

// The reason for a file that holds nothing the program could use (`what`),
// with why no backup can be restored into it where none can; else its path
// goes in `*fileToRestore`, offered for a restore at the start.
void ToldForRestore(const QString& path, QString what, QString* error, QString* fileToRestore) {
  if (const QString notRestorable = NotRestorableText(path); !notRestorable.isEmpty())
    what += QLatin1Char(' ') + notRestorable;
  else if (fileToRestore)
    *fileToRestore = path;
  if (error) *error = what;
}

}  // namespace

bool OpenDataSource(Db& db, const QString& connectString, QString* error, QString* fileToRestore) {
  const QString name = DataSourceNameOf(connectString);
  auto path = LookupDataSource(name);
  if (!path) {
    if (error) *error = QStringLiteral("No data source named %1 in %2.").arg(name, OdbcIniPath());
    return false;
  }
  // A file left damaged beside a journal kept aside at the administrator's
  // word is not opened as a district until a backup is restored into it
  // (or it is found whole). A journal of a change beside it is the file
  // layer's to judge first: the file is opened only as far as that (nothing
  // of it read as a district, nothing written), and looked at again.
  DistrictGuardVerdict guard = LookAtDistrictGuard(*path);
  if (guard.state == DistrictGuardVerdict::State::NotJudged &&
      QFileInfo::exists(QFileInfo(*path).canonicalFilePath() + QStringLiteral("-journal"))) {
    Db first;
    BusyWait wait(first, kStartupBusyWait);
    (void)first.open(*path);
    first.close();
    guard = LookAtDistrictGuard(*path);
  }
  if (guard.state == DistrictGuardVerdict::State::Damaged) {
    ToldForRestore(*path, guard.words, error, fileToRestore);
    return false;
  }
  BusyWait wait(db, kStartupBusyWait);
  if (AttachDistrictFile(db, *path, error)) return true;
  // A sound database of another kind is not one to write a backup over; an
  // empty file or one the engine cannot read holds nothing the program could
  // use, and the restore keeps a safety copy of it.
  const QFileInfo file(*path);
  if (!file.isFile()) return false;
  QString what;
  if (file.size() == 0)
    what = EmptyFileText(*path);
  else if (ReadingOf(*path) == EngineReading::Unreadable)
    what = UnreadableFileText(*path);
  else
    return false;
  ToldForRestore(*path, what, error, fileToRestore);
  return false;
}

QString EmptyFileText(const QString& path) {
  // What it held is in the newest of the copies beside it: a restore's safety
  // copy, made by the restore that was stopped, or the copy of what it held
  // before a change begun on an empty file was taken back and emptied it.
  const QString safety = NewestSafetyCopy(path);
  const QString file = QFileInfo(path).canonicalFilePath();
  const QString emptied = file.isEmpty() ? QString() : NewestEmptiedFileCopy(file);
  const bool emptiedIsNewer =
      !emptied.isEmpty() && (safety.isEmpty() || QFileInfo(emptied).lastModified() >= QFileInfo(safety).lastModified());
  if (emptiedIsNewer)
    return QStringLiteral(
               "%1 is empty: a change begun on an empty file was taken back from its journal, and emptied it. What "
               "it held before is kept in the copy %2.%3 Please restore a backup into it.")
        .arg(path, QDir::toNativeSeparators(emptied),
             safety.isEmpty() ? QString()
                              : QStringLiteral(" An older safety copy a restore made beside it is %1.").arg(safety));
  if (safety.isEmpty()) return QStringLiteral("%1 is empty: it holds no tax collector data.").arg(path);
  return QStringLiteral(
             "%1 is empty: a restore into it was stopped before it was done. What it held before is kept in the "
             "safety copy %2.%3 Please restore the backup into it again.")
      .arg(path, safety,
           emptied.isEmpty() ? QString()
                             : QStringLiteral(" An older copy of what it held before it was emptied is %1.")
                                   .arg(QDir::toNativeSeparators(emptied)));
}

QString UnreadableFileText(const QString& path) {
  const QString text =
      BeginsAsADatabase(path)
          ? QStringLiteral("%1 is damaged: the program cannot read it as a database.").arg(path)
          : QStringLiteral(
                "%1 is not a database file, or its beginning is damaged: the program cannot read it as a "
                "database.")
                .arg(path);
  return text + NewestSafetyCopySentence(path);
}

void KeepAsideBesideDamage(Db& db, const QString& path, const QString& finding, QString* error,
                           QString* fileToRestore) {
  QString refused;
  const bool opened = db.open(path, &refused);
  db.close();
  // The open that keeps the journal aside may fail after it (a file the
  // engine cannot read as a database at all): the journal gone, the file is
  // told as the start tells such a file, the restore offered at once.
  const QString file = QFileInfo(path).canonicalFilePath();
  const bool journalStands = QFileInfo::exists(file + QStringLiteral("-journal"));
  if (!opened && journalStands) {
    if (error) *error = refused;
    return;
  }
  QString what;
  if (opened) {
    const QStringList kept = KeptBesideDamage(file);
    const QString closing = kept.isEmpty() ? QString() : KeptAsItsChangeWrote(file, kept.front());
    NoteTheKeptChangeWhereItCanBeTakenBack(path);
    what = DamagedBesideKeptText(path, finding, closing);
  } else {
    NoteTheKeptChangeWhereItCanBeTakenBack(path);
    what = QFileInfo(path).size() == 0 ? EmptyFileText(path) : UnreadableFileText(path);
  }
  ToldForRestore(path, what, error, fileToRestore);
}

namespace {

// The rows each upkeep statement rewrites, in the order of the question's
// answers: the empty pay flags, then the school amounts of non-taxable bills.
// Each is the condition of a partial index of schema.sql.
QStringList UpkeepConditions() {
  QStringList conditions;
  for (const char* f : kPayFlagColumns) conditions << QStringLiteral("%1 IS NULL OR %1 = ''").arg(f);
  conditions << QStringLiteral("substr(BillNo, 1, 1) = 'X' COLLATE NOCASE AND School > 0");
  return conditions;
}

}  // namespace

QString UpkeepQuestion() {
  QStringList asked;
  for (const QString& condition : UpkeepConditions())
    asked << QStringLiteral("EXISTS (SELECT 1 FROM TCMaster WHERE %1)").arg(condition);
  return QStringLiteral("SELECT ") + asked.join(QStringLiteral(", "));
}

bool RunUpkeep(Db& db) {
  const auto& flags = kPayFlagColumns;
  const QStringList conditions = UpkeepConditions();
  // The certification-fee column, and the other columns and indexes added
  // since the first files, are added when the file is attached
  // (AttachDistrictFile), before any window reads it.
  BusyWait wait(db, kStartupBusyWait);
  try {
    const std::optional<Row> todo = db.queryOne(UpkeepQuestion());
    QStringList statements;
    for (int i = 0; i < int(std::size(flags)); ++i)
      if (todo && todo->valueAt(i).toInt() == 1)
        statements << QStringLiteral("UPDATE TCMaster SET %1 = ' ' WHERE %2").arg(flags[i], conditions[i]);
    if (todo && todo->valueAt(int(std::size(flags))).toInt() == 1)
      statements << QStringLiteral(
                        "UPDATE TCMaster SET School = 0, DSchool = 0, PSchool = 0, Payment1 = 0, Payment2 = 0, "
                        "Payment3 = 0, PenPayment1 = 0, PenPayment2 = 0, PenPayment3 = 0, ExcFace = 0, "
                        "DExcFace = 0, PExcFace = 0 WHERE ") +
                        conditions.last();
    if (statements.isEmpty()) return true;
    // The file to itself, or nothing done: a reader at another desk would hold
    // a rewrite of many bills up at every page the cache cannot keep.
    Transaction t(db, TransactionLock::WholeFile);
    for (const QString& s : statements) db.exec(s);
    t.commit();
    return true;
  } catch (const DbError&) {
    // A locked or read-only file: nothing was changed, and the next start
    // tries again.
    return false;
  }
}

void RemoveUnfinishedFiles(const QString& databasePath) {
  RemoveUnfinishedPdfJobs();
  RemoveAbandonedPartsBeside(databasePath);
  // The desktop's: a back-up's copy there, the returns workbook and the
  // distribution file's copy.
  if (const QString desktop = GetDesktopFolder(); !desktop.isEmpty()) RemoveAbandonedParts(desktop, databasePath);
}

namespace {
std::vector<StartupCheck>& startupChecks() {
  static std::vector<StartupCheck> checks;
  return checks;
}
}  // namespace

bool RegisterStartupCheck(StartupCheck check) {
  startupChecks().push_back(check);
  return true;
}

void RunStartupChecks(Db& db) {
  for (StartupCheck check : startupChecks()) check(db);
}

QString VersionCaption() {
  return QStringLiteral("Marrowdale County Tax Collector     Version %1.%2.%3")
      .arg(kVersionMajor)
      .arg(kVersionMinor)
      .arg(kVersionRevision);
}

QString FullCaption(Db& db) {
  try {
    auto twp = OfficeTwpboro(db);
    auto county = CountyMillfile(db);
    if (!twp || !county) return VersionCaption();
    return twp->text(QStringLiteral("TwpBoro")).trimmed() + ' ' + twp->text(QStringLiteral("District")) + '-' +
           twp->text(QStringLiteral("Ward")) + QStringLiteral("     ") + county->text(QStringLiteral("TaxYear")) +
           QStringLiteral(" ") + VersionCaption();
  } catch (const DbError&) {
    return VersionCaption();
  }
}
