#include "db/DistrictFile.h"

#include <QFileInfo>
#include <QStringList>

#include "db/Db.h"

namespace {

// Columns added to the district tables since the first files were made.
struct AddedColumn {
  const char* table;
  const char* column;
  const char* definition;
};
const AddedColumn kAddedColumns[] = {
    // the certification fee of the county settings
    {"Millfile", "CertFee", "MONEY NOT NULL DEFAULT 0"},
    // a certification is recorded before it prints and marked until it has;
    // those recorded before the mark printed
    {"TCCertification", "NotPrinted", "TEXT NOT NULL DEFAULT '' COLLATE NOCASE"},
};

// Indexes added since: the orders the taxpayer inquiry walks the address
// changes in.
struct AddedIndex {
  const char* table;
  const char* name;
  const char* create;
};
const AddedIndex kAddedIndexes[] = {
    {"TCAddress", "TCAddress_NameBillNo", "CREATE INDEX TCAddress_NameBillNo ON TCAddress (Name, BillNo)"},
    {"TCAddress", "TCAddress_Control", "CREATE INDEX TCAddress_Control ON TCAddress (Control)"},
    {"TCAddress", "TCAddress_MapNameBillNo",
     "CREATE INDEX TCAddress_MapNameBillNo ON TCAddress (Map3, Map4, Map5, Name, BillNo)"},
};

}  // namespace

void UpgradeDistrictFile(Db& db) {
  // What is missing is found by reading, so that a file already up to date is
  // attached without a write lock (another program may hold one a while).
  // A table the file lacks altogether gets nothing: the windows built on it
  // refuse to open (RequireTable) and the rest of the program works on.
  QStringList missing;
  for (const AddedColumn& c : kAddedColumns) {
    const QStringList columns = db.columns(QLatin1String(c.table));
    if (!columns.isEmpty() && !columns.contains(QLatin1String(c.column), Qt::CaseInsensitive))
      missing << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(c.table, c.column, c.definition);
  }
  for (const AddedIndex& i : kAddedIndexes)
    if (db.hasTable(QLatin1String(i.table)) &&
        db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE"),
                  {QLatin1String(i.name)})
                .toInt() == 0)
      missing << QLatin1String(i.create);
  if (missing.isEmpty()) return;
  Transaction t(db);
  for (const QString& statement : missing) db.exec(statement);
  t.commit();
}

void SetProgramJournalMode(Db& db) {
  const QString mode = db.scalar(QStringLiteral("PRAGMA journal_mode = DELETE")).toString();
  if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
    throw DbError(QStringLiteral("The file stays in journal mode %1: another program may be using it.").arg(mode),
                  QStringLiteral("PRAGMA journal_mode = DELETE"), true);
}

bool AttachDistrictFile(Db& db, const QString& path, QString* error) {
  if (!db.open(path, error)) return false;
  try {
    SetProgramJournalMode(db);
    UpgradeDistrictFile(db);
    return true;
  } catch (const DbError& e) {
    if (error) {
      if (e.busy())
        *error = QString::fromLatin1(kFileInUse) + QStringLiteral(" Please try again in a moment.");
      else if (e.message().contains(QStringLiteral("readonly"), Qt::CaseInsensitive) || !QFileInfo(path).isWritable())
        *error = QStringLiteral(
                     "%1 is read-only and was made by an earlier version of the program: it cannot be brought "
                     "up to date for this version.")
                     .arg(path);
      else
        *error = e.message();
    }
    db.close();
    return false;
  }
}

void RequireTable(Db& db, const char* table) {
  // The engine's own refusal of a read from a table that is not there.
  db.query(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(QLatin1String(table)));
}

void RequireRefundTables(Db& db) {
  for (const char* table : {"TCRefund", "TCRefundPaid"}) RequireTable(db, table);
}
