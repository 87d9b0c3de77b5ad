#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

#include "db/JournalFormat.h"  // kJournalMagic, JournalHoldsAChange

struct sqlite3;
struct sqlite3_backup;

// Writes the data of one database file (a back-up) into another (the
// district file) in place, through the engine: the file keeps what it is
// (its inode, and with it its owner, group, permission bits, access list,
// every other name it has and every link that leads to it), only its data
// changes. Every page is written in one transaction of the engine, so a kill
// at any moment leaves the file whole: the data before, or the back-up's (the
// engine's journal takes an unfinished write back at the next open). The
// restore's mark (RestoreMark) is among those pages: the back-up's data goes
// in from a copy of it that carries a new mark, so that the file holds the
// data before with its mark, or the back-up's with the new one, and every
// desk that opened it before knows at its next step that its data was
// restored, wherever the restore was stopped.
//
//   InPlaceRestore restore(backup, district, busyTimeout);
//   restore.lock();                  // the file to itself, judged, nothing written
//   restore.readTarget(...);         // its bytes as they are, for a safety copy
//   restore.markedCopy(copy, mark);  // the back-up's data with the new mark, in a copy
//   restore.write(copy);             // the copy's pages, committed: the data and its mark at once
//   restore.finish();                // the journal removed, the file let go
//
// From lock() to finish() no other desk reads or writes the file: not while
// the back-up is written, nor between its commit and the end (while the
// restored data is judged, and put back where it is no district's).
// Destroyed before write() ends, it leaves the file as it was.
class InPlaceRestore {
 public:
  InPlaceRestore(const QString& source, const QString& target, int busyTimeout);
  ~InPlaceRestore();
  InPlaceRestore(const InPlaceRestore&) = delete;
  InPlaceRestore& operator=(const InPlaceRestore&) = delete;

  // Takes the target to itself, waiting up to the busy timeout for the other
  // connections' steps under way (other desks read and write it until then;
  // a change left unfinished by a killed desk is taken back first), and
  // judges it by the engine's check of the whole file. Nothing is written.
  enum class Lock {
    Held,    // the target is this restore's until finish() or the end
    InUse,   // another connection held it beyond the wait
    Failed,  // anything else; error() says why
  };
  Lock lock();

  // What the target holds, as the engine found it under the lock.
  enum class Found {
    Sound,       // a database that passes the engine's check
    Empty,       // no byte (a restore into it was stopped)
    Damaged,     // the engine reads its header, and its check finds faults (findings())
    Unreadable,  // the engine cannot read it as a database at all (its header or first page)
  };
  Found found() const { return found_; }
  // The engine's first findings in a damaged file.
  const QString& findings() const { return findings_; }
  // The restore's mark the target held when it was taken (0 when none, or
  // not readable): the one every desk has read.
  int markBefore() const { return markBefore_; }

  // While held: the target's bytes as they stand, in pieces of at most
  // `chunk` bytes, read through the engine's own handle on the file (a
  // second handle of this process, once closed, would let go of the lock).
  // Stops with false when `take` does, or when the file cannot be read
  // (error()).
  bool readTarget(const std::function<bool(const QByteArray& piece)>& take, int chunk = 1 << 20);

  // While held, before write() for an unreadable target (so that the engine
  // can write a database into it), or after it to leave an empty target
  // empty again: makes it an empty file (the same file), flushed.
  bool emptyTarget();

  // While held, before write(): writes the source's data into `copy` (an
  // empty file of the caller's, that only this restore writes) and the
  // restore's mark `mark` into the copy's header. Read through the engine,
  // the source's data is one state of it. Nothing of the target is written.
  // False with error().
  bool markedCopy(const QString& copy, int mark);

  // While held: writes every page of `file` into the target and commits; the
  // file stays held. `file` is the source's copy that markedCopy() marked
  // (the back-up's data goes in with its mark), or, after that, the safety
  // copy of the data before (which carries the mark it had: the data is put
  // back as every desk had it). `between` is called before each batch of
  // pages (a test may break the write there by throwing: the write is then
  // taken back and error() is what it threw); the write is one transaction
  // however it is batched. False with error() when it could not be done: the
  // target is then as it was.
  bool write(const QString& file, const std::function<void()>& between = {});

  // While held: the first words of why the target's data is not a district's
  // (a table the program cannot do without is missing); empty when it is.
  QString districtRefusal();

  // Ends the hold: the journal, whose head the engine only zeroes at a
  // commit in the locking the restore keeps, is removed as the connection
  // closes, while the file is still held; then the file is let go. (So does
  // the end of the restore.)
  void finish();

  const QString& error() const { return error_; }

 private:
  bool failed(int rc, sqlite3* on);
  Lock judged(int rc);
  Lock lockUnreadable();
  bool checkWhole();
  void letGo();
  QString source_, target_;
  int busyTimeout_;
  sqlite3* from_ = nullptr;
  sqlite3* to_ = nullptr;
  sqlite3_backup* backup_ = nullptr;
  Found found_ = Found::Sound;
  int markBefore_ = 0;
  QString findings_;
  QString error_;
};

// The mark a restore leaves in the district file (a number in the file's
// header, unchanged by every other write): a desk compares it with the one
// it read when it opened the file.
int ReadRestoreMark(sqlite3* connection, bool* ok = nullptr);
// A new mark, never 0 and never `old`.
int NewRestoreMark(int old);

// The engine's result code in words for the clerk ("the disk is full",
// "permission denied", ...), with the system's reason where the engine kept
// one (`systemError`, an errno; 0 when none).
QString EngineReason(int code, int systemError = 0);
