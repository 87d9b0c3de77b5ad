#include "utilities/BackupRestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "platform/PartFiles.h"
#include "shell/Globals.h"

bool IsAcceptableFileName(const QString& typed, const DatabaseLocation& database) {
  const QString name = typed.trimmed();
  if (name.isEmpty() || name.contains('/') || name.contains(QStringLiteral(".."))) return false;
  return name != database.fileName;
}

QString UnacceptableFileNameMessage() {
  return QStringLiteral(
      "Please enter a file name. It may not hold \"/\" or \"..\" and may not be the name of the database file "
      "itself.");
}

QString BackupDatabase(const QString& databasePath, const QString& backupPath, const QString& desktopCopy) {
  QString why;
  if (!WriteCheckedCopy(databasePath, backupPath, CopyKind::Snapshot, &why))
    return QStringLiteral(
               "The backup file %1 could not be written: %2\n\nNo backup was made; an earlier backup "
               "of that name is unchanged.")
        .arg(backupPath, why);
  if (!desktopCopy.isEmpty() && !WriteCheckedCopy(databasePath, desktopCopy, CopyKind::Snapshot, &why))
    return QStringLiteral(
               "The backup file %1 was written, but the copy on your desktop %2 could not be written: "
               "%3\n\nAn earlier copy of that name on the desktop is unchanged.")
        .arg(backupPath, desktopCopy, why);
  return {};
}

QString SafetyCopyName(const QDateTime& when) {
  return QStringLiteral("Taxcoll ") + QLocale::c().toString(when, QStringLiteral("yyyy-MM-dd hh-mm-ss AP")) +
         QStringLiteral(".tmp");
}

RestoreResult RestoreDatabase(const QString& databasePath, const QString& backupPath, const QDateTime& now) {
  using Kind = RestoreResult::Kind;
  RestoreResult result;
  RemovePartialCopies(databasePath);
  auto fatal = [&](const QString& why) {
    result.kind = Kind::Fatal;
    result.message = QStringLiteral(
                         "The database %1 could not be reopened: %2\n\nPlease close the program and "
                         "call support.")
                         .arg(databasePath, why);
    return result;
  };
  // Ends a restore that left the database file as it was: reopen it and tell.
  auto reopen = [&](Kind kind, const QString& message) {
    QString why;
    if (!ReattachDatabase(databasePath, &why)) return fatal(why);
    result.kind = kind;
    result.message = message;
    return result;
  };

  if (HasJournal(databasePath))
    return reopen(Kind::Refused,
                  QStringLiteral("The database cannot be restored while a journal file (%1-journal or %1-wal) "
                                 "stands beside it: another program may be using it. Nothing was restored.")
                      .arg(databasePath));
  if (!QFileInfo(backupPath).isFile())
    return reopen(Kind::Refused, QStringLiteral("The backup file %1 does not exist.").arg(backupPath));
  // A journal beside the back-up holds changes that were being written into
  // it: the file alone is half of something. It is left as it is.
  if (HasJournal(backupPath))
    return reopen(Kind::Refused,
                  QStringLiteral("The backup file %1 cannot be restored while a journal file (%1-journal or %1-wal) "
                                 "stands beside it: it may be a copy that was still being written. Nothing was "
                                 "restored.")
                      .arg(backupPath));
  QString why;
  if (!CheckDatabaseFile(backupPath, FileCheck::Full, true, &why))
    return reopen(Kind::NotValid, QString::fromLatin1(kNotValidToRestore));

  // The safety copy: the database as it is now, under a dated name that no
  // earlier safety copy bears.
  const QString folder = QFileInfo(databasePath).absolutePath() + '/';
  const QString name = SafetyCopyName(now);
  QString safety = folder + name;
  for (int n = 2; QFileInfo::exists(safety); ++n)
    safety = folder + name.chopped(4) + QStringLiteral(" (%1).tmp").arg(n);
  if (!WriteCheckedCopy(databasePath, safety, CopyKind::Bytes, &why))
    return reopen(Kind::Failed,
                  QStringLiteral("The safety copy %1 could not be made: %2\n\nNothing was restored.").arg(safety, why));
  result.safetyCopy = safety;

  if (!WriteCheckedCopy(backupPath, databasePath, CopyKind::Bytes, &why)) {
    // The database was never replaced: its safety copy is only a second copy of it.
    QFile::remove(safety);
    result.safetyCopy.clear();
    return reopen(Kind::Failed, QStringLiteral("The backup could not be copied over the database: %1\n\nNothing "
                                               "was restored.")
                                    .arg(why));
  }

  // The back-up is in place: it must open as the office's database, else the
  // safety copy goes back.
  Kind failure = Kind::NotValid;
  QString message = QString::fromLatin1(kNotValidToRestore);
  try {
    FileFaultPoint(QStringLiteral("replaced"));
    if (ReattachDatabase(databasePath, &why)) {
      result.kind = Kind::Restored;
      return result;
    }
  } catch (const std::exception& e) {
    failure = Kind::Failed;
    message = QStringLiteral(
                  "The restore did not complete: %1\n\nThe database was put back as it was before "
                  "the restore.")
                  .arg(QString::fromLocal8Bit(e.what()));
  }
  gConnection.close();
  if (!WriteCheckedCopy(safety, databasePath, CopyKind::Bytes, &why))
    return fatal(QStringLiteral("the safety copy %1 could not be put back (%2)").arg(safety, why));
  return reopen(failure, message);
}
