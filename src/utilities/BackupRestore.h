#pragma once
#include <QDateTime>
#include <QString>

#include "platform/DataSource.h"
#include "platform/PartFiles.h"
#include "utilities/DatabaseFile.h"

class Db;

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

// Why a back-up may not be written under the typed name, in words for the
// clerk; empty when it may. Besides what IsAcceptableFileName refuses, the
// names the program keeps beside the database file are refused: the
// database's journal ("-journal", "-wal", "-shm"), the data integrity check's
// note of its findings (".findings", ".findings.2", ...), a name bearing the
// mark of the program's temporary names (BearsPartMark: the next start would
// take the back-up for an unfinished copy), a restore's safety copy, and the
// file that names the database (`odbcIni`, the one the program read; the
// paths are compared with their folders resolved).
QString BackupNameRefusal(const QString& typed, const DatabaseLocation& database,
                          const QString& odbcIni = OdbcIniPath());

// What stands under a back-up's name and keeps the back-up from taking its
// place, in words for the clerk, ending in that it was left as it is; empty
// when nothing stands there or an earlier back-up of the district's data
// does: a plain file that opens as a tax collector database of the same
// district and ward and the same tax year as `district`. The district file
// itself (by any name, or a link that leads to it) is never replaced. Anything
// else is not replaced unasked: another district's data (named), another tax year of the
// district, a file that is no tax collector database or that has a journal
// beside it, a folder, a symbolic link, a device or a pipe.
QString BackupTargetRefusal(Db& district, const QString& target);
// The message of a back-up refused for what stands under its name.
QString BackupRefusedMessage(const QString& refusal);

// Writes the back-up file and, when `desktopCopy` is not empty, the copy on the
// desktop, each through a checked temporary file (PartName). Each copy is
// made only where BackupTargetRefusal lets it, judged before it is written
// and again before it takes its name. Returns the empty text on success, else
// the message naming the copy that failed or was refused (a file that stood
// under its name before is unchanged).
QString BackupDatabase(const QString& databasePath, const QString& backupPath, const QString& desktopCopy);

// "Taxcoll 2019-06-30 02-05-09 PM.tmp": the dated safety copy's name.
QString SafetyCopyName(const QDateTime& when);

struct RestoreResult {
  enum class Kind {
    Restored,  // the back-up is the database now
    Refused,   // nothing was touched (no such back-up, one that cannot be read, the file in use or read-only)
    NotValid,  // the back-up is no database of this system; the database is unchanged
    Failed,    // a step failed; the database holds the data from before the restore
    Fatal,     // the database could not be reopened at all (a file the engine could not read was
               // left empty: the message names the safety copy that holds it)
  };
  Kind kind = Kind::Failed;
  QString message;     // what to tell the user (empty when restored)
  QString safetyCopy;  // the safety copy's path, once made
};

// Why a restore may not write the database file (the file a data source's
// link leads to): the file cannot be written (its permissions or list, a
// file marked unchangeable, a read-only mount) or its folder cannot be (the
// engine keeps its journal there), judged as the system would judge a write
// by this user, or something that is no journal stands under its journal's
// name. The program's words for it, "Nothing was restored." and who can;
// empty when it may. The restore writes the file in place, so nothing else
// of the file (its owner, group, permissions, list, other names) changes,
// and any user who may write it and its folder may restore it.
QString RestoreTargetRefusal(const QString& databasePath);

// The back-up a restore of the typed name takes: the file of that name where
// a back-up is made now (BackupLocation), else, where the data source names
// the database through a link, the one in the other of the link's and the
// file's folders (a back-up made there before). A folder is not looked in
// for the database's own file name there. When neither holds the file, its
// path where a back-up is made now.
QString BackupToRestore(const QString& databasePath, const QString& typed);

// Why the back-up file cannot be restored by this user: the system refuses
// to open it for reading (its permissions, another user's under umask 077,
// root's). The program's words, with this user's name and the system's
// reason ("... could not be read by you (bob): permission denied. ..."); empty
// when it can be read or is not there (the restore tells).
QString BackupReadRefusal(const QString& backupPath);

// Restores the back-up file into the database file (the file itself, where
// the data source names it through a link), in place: refuses a database file
// that cannot be written (RestoreTargetRefusal) and a back-up that cannot be
// read (BackupReadRefusal), is the district file itself or has a journal
// beside it, removes the abandoned parts of an earlier restore, checks the
// back-up without changing it, takes the file to itself (refused as in use
// when another desk holds it beyond the connection's wait), makes and checks
// the dated safety copy of the data before (never replacing an earlier one),
// and writes the back-up's pages into the file in one transaction of the
// engine (InPlaceRestore); a file the engine cannot read is copied as it is,
// emptied and then written. It reattaches the connection; when the restored
// data does not open as the office's, the safety copy is written back the
// same way. The connection is reopened in every case but Fatal.
RestoreResult RestoreDatabase(const QString& databasePath, const QString& backupPath, const QDateTime& now);
