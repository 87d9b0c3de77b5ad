#pragma once
#include <QDateTime>
#include <QString>
#include <functional>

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

// The message of a back-up not made because its copy of the district file
// `databasePath` failed the check Restore Data makes of a back-up, or the
// engine found the file damaged as it copied it (`found`): the data file is
// damaged, with what the engine found in words that hold for the data file
// (never the copy's name nor where in the copy: the copy's pages are
// numbered anew), or the office's row it lacks; no backup was made (nothing
// written under `target`) and earlier back-ups are unchanged; and how the
// data can be put right in the program.
QString UnrestorableBackupMessage(const QString& databasePath, const QString& target, const FileCheckFailure& found);

// Writes the back-up file and, when `desktopCopy` is not empty, the copy on the
// desktop, each through a checked temporary file (PartName). Each copy is
// made only where BackupTargetRefusal lets it, judged before it is written
// and again before it takes its name, and takes its name only once it passes
// the check Restore Data makes of a back-up (CheckedAsABackup): a copy the
// restore would refuse is removed, and the message says so
// (UnrestorableBackupMessage). Returns the empty text on success, else the
// message naming the copy that failed or was refused (a file that stood
// under its name before is unchanged). Where the district is kept closed
// (DbError::keptClosed), nothing is copied and that refusal is thrown, as a
// step's is. Where given, `progress` is told now and then which copy is
// being made (its path) and how far it has come.
using BackupProgressTold = std::function<void(const QString& copy, const CopyProgress& progress)>;
QString BackupDatabase(const QString& databasePath, const QString& backupPath, const QString& desktopCopy,
                       const BackupProgressTold& progress = {});

// "Taxcoll 2019-06-30 02-05-09 PM.tmp": the dated safety copy's name.
QString SafetyCopyName(const QDateTime& when);

struct RestoreResult {
  enum class Kind {
    Restored,             // the back-up is the district's data, open at this desk (message: a note, or empty)
    RestoredNotReopened,  // the back-up is the district's data; another desk holds the file, and this desk
                          // opens it again at its next step (message says so)
    Refused,              // nothing was touched (no such back-up, one that cannot be read, the file in use,
                          // read-only, or too little room on its disk)
    NotValid,             // the back-up is no database of this system; the database holds its data as before
    Failed,               // a step failed; the database holds its data as before (message says why)
    Fatal,                // the database holds neither its data before nor the back-up's (a file the engine could
                          // not read left empty): the message names the safety copy; the connection stays closed
  };
  Kind kind = Kind::Failed;
  QString message;     // what to tell the user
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

// The copy of the back-up a restore at this desk writes in, beside the
// district file `file`: "<file>.restoring-<user id>" under its temporary
// name (PartName). Each user has one, so a copy another user's stopped
// restore left never stands in its way.
QString RestoringCopyName(const QString& file);

// Removes what stopped restores left beside the database file (beside the
// file the data source's link leads to): the copies of the back-up they were
// writing in and their unfinished safety copies, this user's and, where this
// user may remove them from the folder, every other user's whose writer is
// gone (PartOwner::AnyUser). Never a copy a restore under way holds, a
// link, a file with other names, nor a name of any other shape. The number
// removed.
int RemoveRestoreLeftovers(const QString& databasePath);

// Why there is too little room for a restore on the disk of the database
// file's folder: it takes a safety copy of the file, a copy of the back-up
// that it writes in, and the engine's journal of the pages it writes over,
// and the file grows to the back-up's size.
// The program's words, with the room needed and the room there, and each
// copy stopped restores left beside the file that this desk may not remove
// (RemoveRestoreLeftovers removes the others first): what it is, its size
// and who may remove it; empty when there is room.
QString RestoreRoomRefusal(const QString& databasePath, const QString& backupPath);

// Restores the back-up file into the database file (the file itself, where
// the data source names it through a link; under its real folder where a
// folder on the way is a link), in place: refuses a database file that
// cannot be written (RestoreTargetRefusal), a back-up that cannot be read
// (BackupReadRefusal), is the district file itself or has a journal beside
// it (the engine's log and its index that a program reading it in
// write-ahead mode left there, and no program uses, go first:
// RemoveAbandonedLog), and too little room (RestoreRoomRefusal); removes the
// abandoned parts of an earlier restore (RemoveRestoreLeftovers), checks the
// back-up without changing it (one in write-ahead mode is read as an
// unchanging file, so that the engine leaves nothing beside it), takes the
// file to itself (refused as in use when another desk holds it beyond the
// connection's wait) and has the engine check the whole of it, makes the
// dated safety copy of the data before (checked where the file is sound; a
// damaged file's bytes as they are; never replacing an earlier one), and
// writes the back-up's pages into the file with the restore's new mark among
// them in one transaction of the engine (InPlaceRestore; a file the engine
// cannot read at all is emptied first), so that every other desk is told at
// its next step, wherever the restore was stopped. Still holding the file it
// makes sure the restored data is a district's (else puts the data before
// back, with its mark, in one transaction); only then do other desks get
// in. It then reattaches the connection; a reattach another desk
// holds off is owed to the next step (RestoredNotReopened), never taken
// for a failure of the restore.
RestoreResult RestoreDatabase(const QString& databasePath, const QString& backupPath, const QDateTime& now);
