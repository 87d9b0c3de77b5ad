#include "utilities/DatabaseFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "db/Db.h"
#include "db/DistrictFile.h"
#include "db/Office.h"
#include "platform/FileAccess.h"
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

// Copies a file's bytes into the copy's own file.
bool CopyBytes(const QString& source, OwnFile& target) {
  QFile in(source);
  return in.open(QIODevice::ReadOnly | QIODevice::Unbuffered) && target.writeFrom(in.handle());
}

// Whether the system refuses this user's writes in the folder (its
// permissions, a read-only mount); not a folder that is not there.
bool ReadOnlyFolder(const QString& folder) {
  return !FolderWritable(folder) && (errno == EACCES || errno == EPERM || errno == EROFS);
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

DatabaseLocation LocateDatabaseFile() {
  return LocateDatabaseFile(gConnection.isOpen() || gFileToRestore.isEmpty() ? gConnection.path() : gFileToRestore);
}

DatabaseLocation BackupLocation(const QString& databasePath) {
  const DatabaseLocation named = LocateDatabaseFile(databasePath);
  const QString file = LinkedDataFile(databasePath);
  if (file.isEmpty()) return named;
  const DatabaseLocation real = LocateDatabaseFile(file);
  return ReadOnlyFolder(named.folder) && FolderWritable(real.folder) ? real : named;
}

QList<DatabaseLocation> BackupLocations(const QString& databasePath) {
  QList<DatabaseLocation> locations{BackupLocation(databasePath)};
  const QString file = LinkedDataFile(databasePath);
  if (file.isEmpty()) return locations;
  // The folders compared by what they are: a link's folder reached through
  // another link may be the file's own.
  auto same = [](const QString& a, const QString& b) {
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
  };
  for (const DatabaseLocation& other : {LocateDatabaseFile(databasePath), LocateDatabaseFile(file)})
    if (!same(other.folder, locations.front().folder)) locations << other;
  return locations;
}

bool ReleaseDatabase(const QString& utilityWindow, FileHold need) {
  // A start that could not open the file (empty, or one the engine cannot
  // read) holds nothing to let go.
  if (gConnection.isOpen() && need == FileHold::Exclusive) {
    // An exclusive lock is granted only while no other connection reads or
    // writes. A file the engine cannot read as a database is let go all the
    // same: a restore writes it anew.
    try {
      gConnection.exec(QStringLiteral("BEGIN EXCLUSIVE"));
      gConnection.exec(QStringLiteral("ROLLBACK"));
    } catch (const DbError& e) {
      if (!e.notADatabase()) throw;
    }
  } else if (gConnection.isOpen()) {
    // Any statement takes a read lock for its run, and that is refused only
    // while another connection holds the file to itself (or is committing).
    gConnection.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
  }
  if (!CloseTaskWindowsExcept(utilityWindow)) return false;
  if (QWidget* w = ExistingTaskWindow(utilityWindow)) w->repaint();
  gConnection.close();
  return true;
}

bool CheckDatabaseFile(const QString& path, FileCheck check, bool requireOffice, QString* error,
                       FileCheckFailure* found, const std::function<void()>& progress) {
  auto refused = [&](bool damaged, const QString& finding, const QString& why) {
    if (found) *found = {damaged, finding};
    return fail(error, why);
  };
  // The engine's first finding, on one line: a damaged file may hold a
  // hundred, each on its own line after the line naming the database.
  auto damaged = [&](const QString& verdict) {
    QString finding;
    for (const QString& line : verdict.split(QLatin1Char('\n')))
      if (finding = CheckFinding(line); !finding.isEmpty()) break;
    return refused(true, finding, QStringLiteral("%1 is damaged: %2").arg(path, verdict));
  };
  // A file the program checks so is one nobody else writes: a copy it is
  // writing, or a back-up.
  Db db;
  QString why;
  if (!db.open(path, &why, Db::Access::ReadOnlyImmutable)) return refused(true, why, why);
  try {
    const EngineCheckResult checked =
        CheckOnConnection(db.engineHandle(), check, CheckRead::Unchanging, progress ? &progress : nullptr, 100);
    if (!checked.whole()) return damaged(checked.said.value(0));
    if (requireOffice) {
      if (!OfficeTwpboro(db))
        return refused(false, QStringLiteral("holds no municipality row of its office"),
                       QStringLiteral("%1 holds no municipality row of its office.").arg(path));
      if (ReadTaxYear(db).trimmed().isEmpty())
        return refused(false, QStringLiteral("holds no county settings row with a tax year"),
                       QStringLiteral("%1 holds no county settings row with a tax year.").arg(path));
    }
    return true;
  } catch (const DbError& e) {
    return damaged(e.message());
  }
}

bool WriteCheckedCopy(const QString& source, const CopyTarget& target, CopyKind kind, QString* error) {
  // Made new and held while the copy is written, so that another copy of the
  // program starting meanwhile leaves it alone; a link or another's file
  // under its name is left as it is and the copy is not made.
  if (const QString refused = DistrictFileRefusal(target.path); !refused.isEmpty()) return fail(error, refused);
  // The access of the file whose data the copy holds, as it stands before
  // the copy is written: the copy is made as private as that.
  QString unseen;
  const std::optional<FileAccess> access = AccessOf(source, &unseen);
  if (!access) return fail(error, unseen);
  OwnFile temp(target.part.isEmpty() ? PartName(target.path) : target.part, &*access);
  if (!temp.isOpen()) return fail(error, temp.failure());
  auto failed = [&](const QString& why) {
    temp.discard();
    return fail(error, why);
  };
  // How far the copy has come, where someone is told.
  CopiedPages writing;
  std::function<void()> checking;
  if (target.progress) {
    writing = [&](qint64 written, qint64 pages) {
      target.progress(CopyProgress{CopyProgress::Step::Writing, written, pages});
    };
    checking = [&] { target.progress(CopyProgress{CopyProgress::Step::Checking, 0, 0}); };
  }
  try {
    if (kind == CopyKind::Snapshot) {
      QString why;
      if (!ClearSnapshotJournal(temp.path(), &why)) return failed(why);
      try {
        WriteCompactCopy(source, temp.path(), gConnection.busyTimeout(), writing);
      } catch (const DbError& e) {
        // The engine found the file it copies damaged as it read it.
        if (e.notADatabase() && target.refusedByCheck) *target.refusedByCheck = {true, e.message(), true};
        throw;
      }
    } else if (target.bytes) {
      QString why;
      if (!target.bytes(temp, &why)) return failed(why);
    } else if (!CopyBytes(source, temp)) {
      return failed(QStringLiteral("%1 could not be copied to %2.").arg(source, temp.path()));
    }
    if (!temp.sync()) return failed(QStringLiteral("%1 could not be written to the disk.").arg(temp.path()));
    FileFaultPoint(QStringLiteral("written"));
    // Checked by its name while the name is still its own: what is checked
    // is what is put in place.
    QString why;
    if (!temp.stillNamed()) return failed(QStringLiteral("%1 was replaced while it was written.").arg(temp.path()));
    if (target.checked && checking) checking();
    if (target.checked && !(target.asABackup ? CheckedAsABackup(temp.path(), &why, target.refusedByCheck, checking)
                                             : CheckDatabaseFile(temp.path(), FileCheck::Quick, false, &why)))
      return failed(why);
    const QString refused = target.refusal ? target.refusal() : QString();
    if (!refused.isEmpty()) return failed(refused);
    // In place, the copy stays even when its folder cannot be flushed: the
    // file it replaced is gone already.
    if (!temp.replace(target.path, OwnFile::Unflushed::Kept)) return fail(error, temp.failure());
    return true;
  } catch (const DbError& e) {
    return failed(e.message());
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
