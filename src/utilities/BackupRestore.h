#pragma once
#include <QDateTime>
#include <QString>

#include "platform/PartFiles.h"
#include "utilities/DatabaseFile.h"

// Back-up and restore of the district's database file. Both run while the
// program's connection is released (ReleaseDatabase) and leave it for the
// caller to reattach (back-up) or reattach it themselves (restore, whose
// reattach is its validity test).

inline const char* const kBackupTitle = "Backup Tax Collector Database";
inline const char* const kRestoreTitle = "Restore Tax Collector Database";
inline const char* const kNotValidToRestore = "This is not a valid tax collector database to restore!";

// A file name typed into the back-up or restore window is refused when it is
// empty, holds "/" or "..", or names the database file itself.
bool IsAcceptableFileName(const QString& typed, const DatabaseLocation& database);
QString UnacceptableFileNameMessage();

// Writes the back-up file and, when `desktopCopy` is not empty, the copy on the
// desktop, each through a checked temporary file. Returns the empty text on
// success, else the message naming the copy that failed (a back-up file that
// stood there before is unchanged).
QString BackupDatabase(const QString& databasePath, const QString& backupPath, const QString& desktopCopy);

// "Taxcoll 2019-06-30 02-05-09 PM.tmp": the dated safety copy's name.
QString SafetyCopyName(const QDateTime& when);

struct RestoreResult {
  enum class Kind {
    Restored,  // the back-up is the database now
    Refused,   // nothing was touched (no such back-up, a journal beside the database or the back-up)
    NotValid,  // the back-up is no database of this system; the database is unchanged
    Failed,    // a copy failed; the database is the one from before the restore
    Fatal,     // the database could not be reopened at all
  };
  Kind kind = Kind::Failed;
  QString message;     // what to tell the user (empty when restored)
  QString safetyCopy;  // the safety copy's path, once made
};

// Restores the back-up file over the database file: removes the partial copies
// of an earlier restore, checks the back-up without changing it, makes
// and checks the dated safety copy (never replacing an earlier one), puts the
// back-up in place by an atomic rename and reattaches the connection; on any
// later failure puts the safety copy back. The connection is reopened in every
// case but Fatal.
RestoreResult RestoreDatabase(const QString& databasePath, const QString& backupPath, const QDateTime& now);
