#pragma once
#include <QList>
#include <QString>
#include <functional>

#include "db/EngineCheck.h"
#include "shell/DatabaseErrors.h"

class OwnFile;

// The district's database file, the file the data source names, and how the
// back-up, restore and verification take it over from the program's connection
// and hand it back.

struct DatabaseLocation {
  QString folder;    // with its trailing "/"
  QString fileName;  // the file's own name ("MC-Taxcoll-250.db")
  QString baseName;  // the name without its last extension ("MC-Taxcoll-250")
  QString path() const { return folder + fileName; }
  QString defaultBackupName() const { return baseName + QStringLiteral(".bkp"); }
};

// The folder and names of a database file path.
DatabaseLocation LocateDatabaseFile(const QString& path);
// The file gConnection has open (while the start restores into a file it
// could not open, that file: gFileToRestore).
DatabaseLocation LocateDatabaseFile();

// Where a back-up and the zipped data file are written: beside the name the
// data source gives the database file. Where that name is a symbolic link
// whose folder this user may not write while the folder of the file it leads
// to may be written (judged as the system would judge this user's write),
// beside that file instead, where a restore keeps its safety copy: the
// location of that file, whose own name is the database's name there.
DatabaseLocation BackupLocation(const QString& databasePath);
// The folders a back-up of the database may stand in, the one BackupLocation
// gives first; where the name is a symbolic link to a file in another folder,
// the other of the two (the link's and the file's) after it.
QList<DatabaseLocation> BackupLocations(const QString& databasePath);

// Closes every task window but the utility's own, repaints that window and
// closes gConnection. First makes sure no other program holds the file more
// than the utility can bear: when one does, throws the engine's busy error
// with every window and the connection left as they were. A window holding an
// unfinished entry asks before it closes; when the user keeps it, returns
// false with the connection open and the windows not yet closed still open. A
// restore or a compaction needs the file to itself (the other desks' steps
// under way end first); a file the engine cannot read as a database is let go
// all the same (a restore writes it anew, a compaction tells). A back-up, a
// snapshot read through SQLite, needs only to read it, so another program
// reading it or holding a change it has not committed does not stop it.
enum class FileHold { Read, Exclusive };
[[nodiscard]] bool ReleaseDatabase(const QString& utilityWindow, FileHold need = FileHold::Exclusive);

// ReattachDatabase (shell/DatabaseErrors) reopens gConnection on the file once a utility is done.

// Checks a database file without changing it (read-only, as an unchanging
// file: a journal beside it is not rolled back): it opens as one of the district
// databases, passes SQLite's check (quick or full) and, with `requireOffice`,
// holds the office's municipality row and a county settings row with a tax year.
// Where given, `found` is set to what kept it from passing, naming no file:
// the engine's first finding ("damaged": true), or the row it lacks; and
// `progress` is called now and then while the engine checks it (the check
// does not tell how far it has come).
using FileCheck = EngineCheck;
struct FileCheckFailure {
  bool damaged = false;  // the engine could not open it, or its check found it damaged
  QString finding;       // the engine's first finding on one line, or "holds no ..."
  bool copying = false;  // found as the engine read the file to copy it (its words, for `finding`)
};
bool CheckDatabaseFile(const QString& path, FileCheck check, bool requireOffice, QString* error,
                       FileCheckFailure* found = nullptr, const std::function<void()>& progress = {});

// Whether Restore Data would take the file as a back-up: the engine's full
// check and the office's rows (CheckDatabaseFile). The restore checks every
// back-up so before it writes anything, and a back-up is checked so before
// it takes its name.
inline bool CheckedAsABackup(const QString& path, QString* error, FileCheckFailure* found = nullptr,
                             const std::function<void()>& progress = {}) {
  return CheckDatabaseFile(path, FileCheck::Full, true, error, found, progress);
}

// How far a checked copy has come, told now and then while it is written
// and checked: the pages it holds of the pages of data it takes while it is
// written (whole once it is), then 0 of 0 while it is checked (the engine's
// check does not tell how far it has come).
struct CopyProgress {
  enum class Step { Writing, Checking };
  Step step = Step::Writing;
  qint64 done = 0, total = 0;
};
using CopyProgressTold = std::function<void(const CopyProgress&)>;

// A consistent copy of a database file written where it cannot harm anything
// and only then put in place: the copy goes to a temporary file beside the
// target, private as the file it copies, is flushed to the disk, checked and
// renamed over the target, so the file that stood there before survives any
// failure. A snapshot copies through SQLite (VACUUM INTO: the data of the
// file in one consistent state); a byte copy copies the file as it is. The
// copy is refused, before it is written and again before it takes the name,
// where the district file itself stands under its name.
enum class CopyKind { Snapshot, Bytes };
struct CopyTarget {
  QString path;  // the name the finished copy takes
  QString part;  // its temporary name while it is written; PartName(path) when empty
  // Asked once the copy is whole, right before it takes the name: a text
  // (what stands under the name and keeps it) stops the copy, which is then
  // removed, and becomes the error.
  std::function<QString()> refusal;
  // A byte copy's bytes, written by the caller into the copy (a file read
  // through the handle that holds its lock); false with the reason. The
  // source file's own bytes when empty.
  std::function<bool(OwnFile& copy, QString* why)> bytes;
  // Whether the copy must open as a sound database before it takes its name
  // (a copy of a file the engine cannot read is put in place as it is).
  bool checked = true;
  // Checked as Restore Data checks a back-up (CheckedAsABackup) rather than
  // with the engine's quick check alone: a copy the restore would refuse is
  // not put in place.
  bool asABackup = false;
  // Where given, set to what the check found when it refused the copy, or
  // to the engine's words where it found the file it copies damaged as it
  // read it (a snapshot of a file it cannot read through).
  FileCheckFailure* refusedByCheck = nullptr;
  // Told how far a snapshot has come as it is written and checked.
  CopyProgressTold progress = {};
};
bool WriteCheckedCopy(const QString& source, const CopyTarget& target, CopyKind kind, QString* error);
inline bool WriteCheckedCopy(const QString& source, const QString& target, CopyKind kind, QString* error) {
  return WriteCheckedCopy(source, CopyTarget{target, {}, {}, {}, true}, kind, error);
}

// Whether a rollback journal or write-ahead log stands beside the file (a
// session that did not end cleanly, or another program using it).
bool HasJournal(const QString& databasePath);

// Tests break the file work at a named step ("written": a copy, or the
// restore's safety copy, is written but not yet checked; "emptied": the
// restore has emptied a district file the engine could not read and not yet
// written the back-up into it; "restoring": between batches of the back-up's
// pages written into the district file, before they are committed;
// "replaced": the back-up's data is committed into the file, still held by
// the restore; "reopening": the restore has marked the file and let it go,
// and is about to open it again; "compact": the verification is about to compact the file;
// "repairs-commit": the verification has printed its findings and is about
// to commit their repairs) by throwing from the hook (or killing the
// process), or act at it ("repair-read": the verification has read the rows
// its first repairs rest on and not yet the bills). Empty in the program.
using FileFaultHook = std::function<void(const QString& step)>;
void SetFileFaultHook(FileFaultHook hook);
void FileFaultPoint(const QString& step);
