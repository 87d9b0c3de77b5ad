#include "shell/Startup.h"

#include <vector>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "db/Db.h"
#include "db/DistrictFile.h"
#include "db/Office.h"
#include "db/PayFlags.h"
#include "platform/DataSource.h"
#include "platform/Desktop.h"
#include "platform/Printers.h"
#include "platform/PartFiles.h"

QString ConnectionString(const QString& commandLineArgument) {
  const QString a = commandLineArgument.trimmed();
  if (a.isEmpty()) return QStringLiteral("DSN=Marr-Taxcoll-2019");
  if (a.startsWith(QStringLiteral("SC"), Qt::CaseSensitive))
    return QStringLiteral("DSN=Marr-Taxcoll-") + a + QStringLiteral("-2019");
  return QStringLiteral("DSN=Marr-Taxcoll") + a + QStringLiteral("-2019");
}

bool OpenDataSource(Db& db, const QString& connectString, QString* error, QString* emptiedFile) {
  const QString name = DataSourceNameOf(connectString);
  auto path = LookupDataSource(name);
  if (!path) {
    if (error) *error = QStringLiteral("No data source named %1 in %2.").arg(name, OdbcIniPath());
    return false;
  }
  BusyWait wait(db, kStartupBusyWait);
  if (AttachDistrictFile(db, *path, error)) return true;
  const QFileInfo file(*path);
  if (file.isFile() && file.size() == 0) {
    if (error) *error = EmptyFileText(*path);
    if (emptiedFile) *emptiedFile = *path;
  }
  return false;
}

bool IsSafetyCopyName(const QString& name) {
  static const QRegularExpression safety(
      QStringLiteral("^Taxcoll [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}-[0-9]{2}-[0-9]{2} (AM|PM)( \\([0-9]+\\))?\\.tmp$"));
  return safety.match(name).hasMatch();
}

QString EmptyFileText(const QString& path) {
  // The restore's safety copies stand beside the file itself; the newest is
  // the one made by the restore that was stopped. The folder is read a name
  // at a time.
  const QString real = LinkedDataFile(path);
  const QDir folder = QFileInfo(real.isEmpty() ? path : real).absoluteDir();
  QString newest;
  QDateTime newestTime;
  ForEachName(folder.path(), [&](const QString& name) {
    if (!IsSafetyCopyName(name)) return true;
    const QFileInfo copy(folder.filePath(name));
    if (copy.isFile() && (newest.isEmpty() || copy.lastModified() > newestTime)) {
      newest = copy.filePath();
      newestTime = copy.lastModified();
    }
    return true;
  });
  if (newest.isEmpty()) return QStringLiteral("%1 is empty: it holds no tax collector data.").arg(path);
  return QStringLiteral(
             "%1 is empty: a restore into it was stopped before it was done. What it held before is kept in the "
             "safety copy %2. Please restore the backup into it again.")
      .arg(path, newest);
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
