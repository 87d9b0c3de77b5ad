#include "shell/Startup.h"

#include "db/Db.h"
#include "db/Office.h"
#include "platform/DataSource.h"
#include "platform/Printers.h"
#include "utilities/BackupRestore.h"

QString ConnectionString(const QString& commandLineArgument) {
  const QString a = commandLineArgument.trimmed();
  if (a.isEmpty()) return QStringLiteral("DSN=Marr-Taxcoll-2019");
  if (a.startsWith(QStringLiteral("SC"), Qt::CaseSensitive))
    return QStringLiteral("DSN=Marr-Taxcoll-") + a + QStringLiteral("-2019");
  return QStringLiteral("DSN=Marr-Taxcoll") + a + QStringLiteral("-2019");
}

bool OpenDataSource(Db& db, const QString& connectString, QString* error) {
  const QString name = DataSourceNameOf(connectString);
  auto path = LookupDataSource(name);
  if (!path) {
    if (error) *error = QStringLiteral("No data source named %1 in %2.").arg(name, OdbcIniPath());
    return false;
  }
  return db.open(*path, error);
}

void RunUpkeep(Db& db) {
  static const char* const flags[] = {"CPayFlag", "TPayFlag", "SPayFlag", "Pay1Flag", "Pay2Flag", "Pay3Flag"};
  QStringList statements;
  for (const char* f : flags)
    statements << QStringLiteral("UPDATE TCMaster SET %1 = ' ' WHERE %1 IS NULL OR %1 = ''").arg(f);
  statements << QStringLiteral(
      "UPDATE TCMaster SET School = 0, DSchool = 0, PSchool = 0, Payment1 = 0, Payment2 = 0, "
      "Payment3 = 0, PenPayment1 = 0, PenPayment2 = 0, PenPayment3 = 0, ExcFace = 0, "
      "DExcFace = 0, PExcFace = 0 WHERE substr(BillNo, 1, 1) = 'X' COLLATE NOCASE AND School > 0");
  statements << QStringLiteral("ALTER TABLE Millfile ADD COLUMN CertFee MONEY NOT NULL DEFAULT 0");
  // A certification is recorded before it prints and marked as not printed
  // until it has; the certifications of a file made before the mark printed.
  statements << QStringLiteral(
      "ALTER TABLE TCCertification ADD COLUMN NotPrinted TEXT NOT NULL DEFAULT '' COLLATE NOCASE");
  // The taxpayer inquiry walks the address changes in its orders; a file made
  // before these indexes gets them here (once; nothing when they are there).
  statements << QStringLiteral("CREATE INDEX IF NOT EXISTS TCAddress_NameBillNo ON TCAddress (Name, BillNo)")
             << QStringLiteral("CREATE INDEX IF NOT EXISTS TCAddress_Control ON TCAddress (Control)")
             << QStringLiteral(
                    "CREATE INDEX IF NOT EXISTS TCAddress_MapNameBillNo ON TCAddress (Map3, Map4, Map5, Name, BillNo)");
  for (const QString& s : statements) {
    try {
      db.exec(s);
    } catch (const DbError&) {
      // A statement that fails (the column already there, a read-only file) is skipped.
    }
  }
}

void RemoveUnfinishedFiles(const QString& databasePath) {
  RemoveUnfinishedPdfJobs();
  RemovePartialCopies(databasePath);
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
