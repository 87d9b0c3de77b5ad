#include "utilities/DatabaseFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "db/Db.h"
#include "db/DistrictFile.h"
#include "db/Office.h"
#include "platform/PartFiles.h"
#include "shell/Globals.h"
#include "shell/Startup.h"
#include "shell/TaskWindows.h"

namespace {

FileFaultHook& faultHook() {
  static FileFaultHook hook;
  return hook;
}

bool fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

// Copies a file's bytes into an existing (empty) file.
bool CopyBytes(const QString& source, const QString& target) {
  QFile in(source), out(target);
  if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  while (!in.atEnd()) {
    const QByteArray chunk = in.read(1 << 20);
    if (chunk.isEmpty() && in.error() != QFileDevice::NoError) return false;
    if (out.write(chunk) != chunk.size()) return false;
  }
  return out.flush();
}

void setMainWindowCaption(const QString& caption) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("frmTaxCollector")) w->setWindowTitle(caption);
}

}  // namespace

DatabaseLocation LocateDatabaseFile(const QString& path) {
  QFileInfo info(path);
  DatabaseLocation l;
  l.folder = info.absolutePath();
  if (!l.folder.endsWith('/')) l.folder += '/';
  l.fileName = info.fileName();
  l.baseName = info.completeBaseName();
  return l;
}

DatabaseLocation LocateDatabaseFile() { return LocateDatabaseFile(gConnection.path()); }

bool ReleaseDatabase(const QString& utilityWindow, FileHold need) {
  if (need == FileHold::Exclusive) {
    // An exclusive lock is granted only while no other connection reads or writes.
    gConnection.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    gConnection.exec(QStringLiteral("ROLLBACK"));
  } else {
    // Any statement takes a read lock for its run, and that is refused only
    // while another connection holds the file to itself (or is committing).
    gConnection.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
  }
  if (!CloseTaskWindowsExcept(utilityWindow)) return false;
  if (QWidget* w = ExistingTaskWindow(utilityWindow)) w->repaint();
  gConnection.close();
  return true;
}

bool ReattachDatabase(const QString& path, QString* error) {
  if (!AttachDistrictFile(gConnection, path, error)) return false;
  try {
    if (!OfficeTwpboro(gConnection))
      return fail(error, QStringLiteral("The file holds no municipality row of the office."));
    const QString year = ReadTaxYear(gConnection);
    if (year.trimmed().isEmpty())
      return fail(error, QStringLiteral("The file holds no county settings row with a tax year."));
    setMainWindowCaption(FullCaption(gConnection));
    gTaxYear = year;
    return true;
  } catch (const DbError& e) {
    return fail(error, e.message());
  }
}

bool CheckDatabaseFile(const QString& path, FileCheck check, bool requireOffice, QString* error) {
  Db db;
  if (!db.open(path, error, Db::Access::ReadOnlyImmutable)) return false;
  try {
    const QString pragma =
        check == FileCheck::Quick ? QStringLiteral("PRAGMA quick_check") : QStringLiteral("PRAGMA integrity_check");
    const QString verdict = db.scalar(pragma).toString();
    if (verdict != QLatin1String("ok")) return fail(error, QStringLiteral("%1 is damaged: %2").arg(path, verdict));
    if (requireOffice) {
      if (!OfficeTwpboro(db))
        return fail(error, QStringLiteral("%1 holds no municipality row of its office.").arg(path));
      if (ReadTaxYear(db).trimmed().isEmpty())
        return fail(error, QStringLiteral("%1 holds no county settings row with a tax year.").arg(path));
    }
    return true;
  } catch (const DbError& e) {
    return fail(error, QStringLiteral("%1 is damaged: %2").arg(path, e.message()));
  }
}

bool WriteCheckedCopy(const QString& source, const QString& target, CopyKind kind, QString* error) {
  const QString temp = target + QStringLiteral(".part");
  // Held (created empty) while the copy is written, so that another copy of
  // the program starting meanwhile leaves it alone.
  PartFileLock writing(temp);
  if (!writing.locked())
    return fail(error, QStringLiteral("%1 is being written by another copy of the program.").arg(temp));
  auto failed = [&](const QString& why) {
    QFile::remove(temp);
    return fail(error, why);
  };
  try {
    if (kind == CopyKind::Snapshot) {
      Db db;
      QString why;
      if (!db.open(source, &why)) return failed(why);
      db.exec(QStringLiteral("VACUUM INTO ?"), {temp});  // into the empty file
    } else if (!CopyBytes(source, temp)) {
      return failed(QStringLiteral("%1 could not be copied to %2.").arg(source, temp));
    }
    if (!SyncToDisk(temp)) return failed(QStringLiteral("%1 could not be written to the disk.").arg(temp));
    FileFaultPoint(QStringLiteral("written"));
    QString why;
    if (!CheckDatabaseFile(temp, FileCheck::Quick, false, &why)) return failed(why);
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
      return failed(QStringLiteral("%1 could not be put in place of %2.").arg(temp, target));
    SyncToDisk(QFileInfo(target).absolutePath());
    return true;
  } catch (const std::exception& e) {
    return failed(QString::fromLocal8Bit(e.what()));
  }
}

bool HasJournal(const QString& databasePath) {
  return QFileInfo::exists(databasePath + QStringLiteral("-journal")) ||
         QFileInfo::exists(databasePath + QStringLiteral("-wal"));
}

void SetFileFaultHook(FileFaultHook hook) { faultHook() = std::move(hook); }

void FileFaultPoint(const QString& step) {
  if (faultHook()) faultHook()(step);
}
