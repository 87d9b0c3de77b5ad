#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

struct sqlite3;
struct sqlite3_backup;

// Writes the data of one database file (a back-up) into another (the
// district file) in place, through the engine: the file keeps what it is
// (its inode, and with it its owner, group, permission bits, access list,
// every other name it has and every link that leads to it), only its data
// changes. Every page is written in one transaction of the engine, so a kill
// at any moment leaves the file whole: the data before, or the back-up's (the
// engine's journal takes an unfinished write back at the next open).
//
//   InPlaceRestore restore(backup, district, busyTimeout);
//   restore.lock();               // the file to itself, nothing written yet
//   restore.readTarget(...);      // its bytes as they are, for a safety copy
//   restore.write(...);           // the back-up's pages, committed at the end
//
// Destroyed before write() ends, it leaves the file as it was.
class InPlaceRestore {
 public:
  InPlaceRestore(const QString& source, const QString& target, int busyTimeout);
  ~InPlaceRestore();
  InPlaceRestore(const InPlaceRestore&) = delete;
  InPlaceRestore& operator=(const InPlaceRestore&) = delete;

  // Takes the target to itself, waiting up to the busy timeout for the other
  // connections' steps under way (other desks read and write it until then;
  // a change left unfinished by a killed desk is taken back first). Nothing
  // is written.
  enum class Lock {
    Held,          // the target is this restore's until it ends
    InUse,         // another connection held it beyond the wait
    NotADatabase,  // the engine cannot read the target (damaged, no database)
    Failed,        // anything else; error() says what
  };
  Lock lock();

  // While held: the target's bytes as they stand, in pieces of at most
  // `chunk` bytes, read through the engine's own handle on the file (a
  // second handle of this process, once closed, would let go of the lock).
  // Stops with false when `take` does, or when the file cannot be read
  // (error()).
  bool readTarget(const std::function<bool(const QByteArray& piece)>& take, int chunk = 1 << 20);

  // Writes every page of the source into the target and commits. `between`
  // is called before each batch of pages (a test may break the write there by
  // throwing: the write is then taken back and error() is what it threw);
  // the write is one transaction however it is batched. False with error()
  // when it could not be done: the target is then as it was.
  bool write(const std::function<void()>& between = {});

  const QString& error() const { return error_; }

 private:
  bool failed(int rc, sqlite3* on);
  QString source_, target_;
  int busyTimeout_;
  sqlite3* from_ = nullptr;
  sqlite3* to_ = nullptr;
  sqlite3_backup* backup_ = nullptr;
  QString error_;
};

// Makes the file under `path` (never through a link) an empty file, the same
// file: what a database the engine cannot read becomes before a back-up is
// written into it. Flushed to the disk. False with the system's reason.
bool EmptyFileInPlace(const QString& path, QString* why);
