#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct sqlite3;

// The engine's check of a database file, and the connections of the
// program's own that read a file without opening it as a district: every
// check of a whole file the program makes (the start's and each step's
// look at a district kept closed, the start's reading of a file it could
// not attach, the back-up's and the restore's checks of their copies and of
// the district, and the check of a journal's view) runs here, under one
// rule of locks (CheckRead).

// How far the engine's check goes: its quick check (every page's structure,
// the free pages, every page used once), or its full one, which also holds
// every index against its table (an index row that names no table row, or a
// table row no index names, is found only so).
enum class EngineCheck { Quick, Full };

// How a check reads the file.
//  - Unchanging: as its bytes stand, with no lock taken and no journal
//    beside it looked at. Only where nobody else can be writing it while it
//    is read: a copy the program made and holds (a back-up being written, a
//    restore's copy), a journal's view of a file (platform/JournalView),
//    or a district file one of this desk's own connections holds a lock on
//    (a reader's or a writer's: no other program commits into it until that
//    lock is let go).
//  - UnderReadLocks: a file other desks may be writing. Read as any reader
//    reads it: each piece of the check waits for the engine's read lock (as
//    long as the connection's busy wait) and holds it to the piece's end,
//    so that every piece reads one state the file was in at a commit, never
//    pages from before and after one: a file whole at every commit is never
//    found damaged. The full check goes in pieces short enough that another
//    desk's commit waits for one of them, never for the whole check: the
//    whole file's pages first (the quick check), then each table with its
//    indexes.
enum class CheckRead { Unchanging, UnderReadLocks };

// What the check found.
struct EngineCheckResult {
  enum class Verdict {
    Whole,       // the engine found nothing
    Damaged,     // it found the file damaged, or could not read it as a database
    NotChecked,  // it could not check (the file held by another program longer than the wait, not opened, ...)
  };
  Verdict verdict = Verdict::NotChecked;
  // Damaged: what the engine said, its rows as it gave them ("*** in
  // database main ***" and each finding on a line of its own), or its
  // refusal of the file; NotChecked: its words.
  QStringList said;
  // The engine's extended result code where the check did not run to its
  // end (Damaged: it cannot read the file as a database; NotChecked: why).
  int code = 0;
  bool whole() const { return verdict == Verdict::Whole; }
  bool damaged() const { return verdict == Verdict::Damaged; }
  // Another program held the file for longer than the wait.
  bool busy() const;
  // Damaged: the engine's first finding on one line (CheckFinding, db/Db).
  QString finding() const;
};

// The check on `connection`, open on the file (read as `read` says; on an
// UnderReadLocks one, each piece waits for the lock as long as the
// connection's busy timeout): up to `limit` findings. Where `progress` is
// given, it is called now and then while the engine checks (once as the
// check begins), as TellEngineProgress tells.
EngineCheckResult CheckOnConnection(sqlite3* connection, EngineCheck depth, CheckRead read,
                                    const std::function<void()>* progress = nullptr, int limit = 1);

// The file `path` opened read-only on a connection of its own (Unchanging:
// as an unchanging file, OpenUnchanging; UnderReadLocks: as a reader, its
// read locks waited for `busyWait` milliseconds) and checked so. NotChecked
// where this desk could not open it. Nothing is written.
EngineCheckResult CheckFileWhole(const QString& path, EngineCheck depth, CheckRead read, int busyWait,
                                 const std::function<void()>* progress = nullptr);

// The file opened as an unchanging file (read-only, no lock taken, no
// journal beside it looked at) on a connection of its own, not as a
// district: through the engine, whose Unix layer keeps the descriptor of a
// file this process holds a lock on open past the close, so that no lock of
// the process's other connections is let go, as a descriptor of ours,
// closed, would. nullptr where this desk could not open it.
sqlite3* OpenUnchanging(const QString& path);

// The first `size` bytes of the file as they stand, read through the
// engine's own file (OpenUnchanging; never as a database: the engine
// refuses a file whose schema it cannot read), the rest zeros where the
// file is shorter. nullopt where this desk could not open or read it.
// Taken without a lock: only what no commit of a desk changes (the page
// size, the restore's mark that only a restore writes) is to be read so.
std::optional<QByteArray> FileHeadAsItStands(const QString& path, int size = 100);

// The digest (SHA-256) of the file's bytes as they stand, read through the
// engine's own file as FileHeadAsItStands reads its head, so that no lock
// this desk holds on it is let go; its size in `*size`. Empty where this
// desk could not read it all. Without a lock: for a file nobody writes
// meanwhile (a district kept closed).
QByteArray FileDigestAsItStands(const QString& path, qint64* size);
