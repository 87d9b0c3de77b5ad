#include "db/InPlaceRestore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <cerrno>
#include <climits>
#include <cstring>
#include <exception>

#include "core/SystemWords.h"
#include "db/Db.h"
#include "db/EngineCheck.h"

namespace {

// Pages written between two calls of the caller's `between`: 1 MB of the
// district's 4 KB pages.
constexpr int kPagesPerBatch = 256;
// The target's page cache while it is written: the pages beyond it go to the
// file as they come (their earlier contents in the journal first), so the
// memory a restore takes does not grow with the district.
constexpr const char* kTargetCache = "PRAGMA cache_size = -2048";
// The findings of the engine's check kept for the words.
constexpr int kFindingsKept = 3;

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// The engine's own handle on a connection's main file.
sqlite3_file* MainFile(sqlite3* db) {
  sqlite3_file* file = nullptr;
  if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK) return nullptr;
  return file && file->pMethods ? file : nullptr;
}

// The last system error met on the connection's main file (0 when none).
int LastFileError(sqlite3* db) {
  int error = 0;
  if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &error) != SQLITE_OK) return 0;
  return error;
}

QString Lowered(QString words) {
  if (!words.isEmpty()) words[0] = words[0].toLower();
  return words;
}

}  // namespace

QString EngineReason(int code, int systemError) {
  if (systemError == ENOSPC || systemError == EDQUOT) return SystemReason(systemError);
  const QString system = systemError ? Lowered(SystemReason(systemError)) : QString();
  switch (code & 0xFF) {
    case SQLITE_FULL: return QStringLiteral("the disk is full");
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("another desk is using it");
    case SQLITE_READONLY: return QStringLiteral("it cannot be written (read-only)");
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return QStringLiteral("it is damaged (the engine cannot read it as a database)");
    case SQLITE_PERM:
    case SQLITE_AUTH: return QStringLiteral("permission denied");
    case SQLITE_NOMEM: return QStringLiteral("the computer ran out of memory");
    case SQLITE_CANTOPEN:
      if (code == SQLITE_CANTOPEN_SYMLINK) return QStringLiteral("a symbolic link stands in the file's place");
      return system.isEmpty() ? QStringLiteral("it could not be opened") : system;
    case SQLITE_IOERR:
      return system.isEmpty() ? QStringLiteral("the disk could not be read or written (a disk I/O error)")
                              : QStringLiteral("the disk could not be read or written (%1)").arg(system);
    default: return Lowered(QString::fromUtf8(sqlite3_errstr(code)));
  }
}

int ReadRestoreMark(sqlite3* connection, bool* ok) {
  sqlite3_stmt* statement = nullptr;
  int mark = 0;
  const bool read = sqlite3_prepare_v2(connection, "PRAGMA user_version", -1, &statement, nullptr) == SQLITE_OK &&
                    sqlite3_step(statement) == SQLITE_ROW;
  if (read) mark = sqlite3_column_int(statement, 0);
  sqlite3_finalize(statement);
  if (ok) *ok = read;
  return mark;
}

int NewRestoreMark(int old) {
  for (;;) {
    const int mark = int(QRandomGenerator::system()->bounded(1u, unsigned(INT_MAX)));
    if (mark != old) return mark;
  }
}

InPlaceRestore::InPlaceRestore(const QString& source, const QString& target, int busyTimeout)
    : source_(source), target_(target), busyTimeout_(busyTimeout) {}

InPlaceRestore::~InPlaceRestore() { letGo(); }

void InPlaceRestore::letGo() {
  // An unfinished write is rolled back by its end; the close removes the
  // journal and lets go of every lock on the file.
  if (backup_) sqlite3_backup_finish(backup_);
  backup_ = nullptr;
  sqlite3_close_v2(from_);
  sqlite3_close_v2(to_);
  from_ = to_ = nullptr;
}

bool InPlaceRestore::failed(int rc, sqlite3* on) {
  const bool fileFault = (rc & 0xFF) == SQLITE_CANTOPEN || (rc & 0xFF) == SQLITE_IOERR;
  // A journal the file layer would not open or remove is told in its words.
  if (const QString told = JournalRefusalWords(); fileFault && !told.isEmpty()) {
    error_ = told;
    if (error_.endsWith(QLatin1Char('.'))) error_.chop(1);
    return false;
  }
  int system = 0;
  if (on && fileFault) system = sqlite3_system_errno(on);
  if (!system && on == to_) system = LastFileError(to_);
  error_ = EngineReason(rc, system);
  return false;
}

InPlaceRestore::Lock InPlaceRestore::judged(int rc) {
  failed(rc, to_);
  return BusyCode(rc) ? Lock::InUse : Lock::Failed;
}

InPlaceRestore::Lock InPlaceRestore::lock() {
  letGo();
  found_ = Found::Sound;
  findings_.clear();
  markBefore_ = 0;
  UsePageCachePool();
  auto open = [&](const QString& path, int flags, sqlite3** into) {
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), into, flags, nullptr);
    if (rc != SQLITE_OK) return failed(sqlite3_extended_errcode(*into), *into);
    sqlite3_extended_result_codes(*into, 1);
    sqlite3_busy_timeout(*into, busyTimeout_);
    return true;
  };
  if (!open(source_, SQLITE_OPEN_READONLY, &from_)) return Lock::Failed;
  // The caller names the file under its real folder: a link put in the
  // file's own place is refused, never followed.
  if (!open(target_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, &to_)) return Lock::Failed;
  // A first read: a change a killed desk left unfinished is taken back, and
  // a file the engine cannot read is known before anything is asked of it.
  int rc = Exec(to_, "SELECT count(*) FROM sqlite_master");
  const bool readable = rc == SQLITE_OK;
  if (!readable && !NotADatabaseCode(rc)) return judged(sqlite3_extended_errcode(to_));
  if (readable) {
    // The program's journal: a file another tool left in write-ahead mode is
    // turned back (which needs it to itself), so that the write below is
    // journaled beside the file as every posting is.
    rc = Exec(to_, "PRAGMA journal_mode = DELETE");
    if (rc != SQLITE_OK) return judged(sqlite3_extended_errcode(to_));
  }
  Exec(to_, kTargetCache);
  // The source's size: a source without a page would be written as an
  // empty database at once.
  sqlite3_stmt* pages = nullptr;
  rc = sqlite3_prepare_v2(from_, "PRAGMA page_count", -1, &pages, nullptr);
  const bool holdsPages = rc == SQLITE_OK && sqlite3_step(pages) == SQLITE_ROW && sqlite3_column_int64(pages, 0) > 0;
  rc = sqlite3_extended_errcode(from_);
  sqlite3_finalize(pages);
  if (!holdsPages) {
    failed(rc, from_);
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW)
      error_ = QStringLiteral("%1 holds no data").arg(source_);
    return BusyCode(rc) ? Lock::InUse : Lock::Failed;
  }
  if (!readable) return lockUnreadable();
  // The file to this connection alone, once the steps of other desks under
  // way have ended.
  rc = Exec(to_, "BEGIN EXCLUSIVE");
  // Its header turned unreadable since the first read: judged as such.
  if (NotADatabaseCode(rc)) {
    letGo();
    return lock();
  }
  if (rc != SQLITE_OK) return judged(sqlite3_extended_errcode(to_));
  // Then to this connection until it closes: the engine keeps the lock of a
  // transaction past its end in this mode, so that nobody gets in between
  // the check, the write and the end. Not while it waits for the file: in
  // this mode it would keep the read lock it takes on the way, and a desk
  // committing meanwhile would wait for the restore as the restore waits for
  // it, both till their waits ran out.
  Exec(to_, "PRAGMA locking_mode = EXCLUSIVE");
  markBefore_ = ReadRestoreMark(to_);
  const bool checked = checkWhole();
  Exec(to_, "ROLLBACK");
  if (!checked) return Lock::Failed;
  return Lock::Held;
}

bool InPlaceRestore::checkWhole() {
  // The restore holds the file to itself: it is read as it stands.
  const EngineCheckResult checked = CheckOnConnection(to_, EngineCheck::Quick, CheckRead::Unchanging, nullptr, 3);
  if (checked.verdict == EngineCheckResult::Verdict::NotChecked) return failed(checked.code, to_);
  if (checked.code != 0) {
    found_ = Found::Damaged;
    findings_ = checked.said.value(0);
  } else if (checked.damaged()) {
    QStringList found;
    for (const QString& row : checked.said) found << CheckFinding(row);
    found_ = Found::Damaged;
    findings_ = found.mid(0, kFindingsKept).join(QStringLiteral("; "));
  } else {
    sqlite3_int64 size = 0;
    sqlite3_file* file = MainFile(to_);
    if (file && file->pMethods->xFileSize(file, &size) == SQLITE_OK && size == 0) found_ = Found::Empty;
  }
  return true;
}

InPlaceRestore::Lock InPlaceRestore::lockUnreadable() {
  // The engine cannot begin a transaction on a file whose header it cannot
  // read: the locks it takes are taken on its own handle of the file, as
  // its transaction would take them, and its pager, which knows none of
  // them, finds them held when it writes.
  found_ = Found::Unreadable;
  sqlite3_file* file = MainFile(to_);
  if (!file) return judged(SQLITE_CANTOPEN);
  const QString journal = target_ + QStringLiteral("-journal");
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    int rc = file->pMethods->xLock(file, SQLITE_LOCK_SHARED);
    if (rc == SQLITE_OK) rc = file->pMethods->xLock(file, SQLITE_LOCK_RESERVED);
    if (rc == SQLITE_OK) rc = file->pMethods->xLock(file, SQLITE_LOCK_EXCLUSIVE);
    // A journal a desk killed since the first read left is the engine's to
    // take back first: it is looked at again.
    if (rc == SQLITE_OK && JournalHoldsAChange(journal)) rc = SQLITE_BUSY;
    if (rc == SQLITE_OK) break;
    file->pMethods->xUnlock(file, SQLITE_LOCK_NONE);
    if (!BusyCode(rc)) return judged(rc);
    if (waited.elapsed() >= busyTimeout_) return judged(SQLITE_BUSY);
    QThread::msleep(20);
  }
  // The engine keeps them past its first transaction, as it does a
  // transaction's lock in this mode.
  Exec(to_, "PRAGMA locking_mode = EXCLUSIVE");
  return Lock::Held;
}

bool InPlaceRestore::readTarget(const std::function<bool(const QByteArray&)>& take, int chunk) {
  sqlite3_file* file = MainFile(to_);
  if (!file) return failed(SQLITE_MISUSE, nullptr);
  sqlite3_int64 size = 0;
  if (const int rc = file->pMethods->xFileSize(file, &size); rc != SQLITE_OK) return failed(rc, to_);
  QByteArray piece;
  for (sqlite3_int64 at = 0; at < size; at += piece.size()) {
    piece.resize(int(std::min<sqlite3_int64>(chunk, size - at)));
    if (const int rc = file->pMethods->xRead(file, piece.data(), int(piece.size()), at); rc != SQLITE_OK)
      return failed(rc, to_);
    if (!take(piece)) {
      error_.clear();
      return false;
    }
  }
  return true;
}

bool InPlaceRestore::emptyTarget() {
  sqlite3_file* file = MainFile(to_);
  if (!file) return failed(SQLITE_MISUSE, nullptr);
  if (const int rc = file->pMethods->xTruncate(file, 0); rc != SQLITE_OK) return failed(rc, to_);
  if (const int rc = file->pMethods->xSync(file, SQLITE_SYNC_NORMAL); rc != SQLITE_OK) return failed(rc, to_);
  // Whatever of the old bytes the engine read is forgotten.
  sqlite3_db_release_memory(to_);
  return true;
}

namespace {

// Writes every page of `from` into `to` in one transaction of the engine,
// calling `between` before each batch. The engine's result code.
int CopyPages(sqlite3* to, sqlite3* from, const std::function<void()>& between, QString* thrown) {
  sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
  if (!backup) return sqlite3_extended_errcode(to);
  int rc = SQLITE_OK;
  do {
    try {
      if (between) between();
    } catch (const std::exception& e) {
      *thrown = QString::fromLocal8Bit(e.what());
      sqlite3_backup_finish(backup);
      return SQLITE_ABORT;
    }
  } while ((rc = sqlite3_backup_step(backup, kPagesPerBatch)) == SQLITE_OK);
  // The step's own code says why: the connection's last error is not the
  // back-up's.
  const int finished = sqlite3_backup_finish(backup);
  return rc == SQLITE_DONE ? finished : rc;
}

}  // namespace

bool InPlaceRestore::markedCopy(const QString& copy, int mark) {
  if (!to_ || !from_) return failed(SQLITE_MISUSE, nullptr);
  sqlite3* into = nullptr;
  int rc = sqlite3_open_v2(QFile::encodeName(copy).constData(), &into, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                           nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(into, 1);
    // The copy is thrown away however the restore ends: nothing written into
    // it is to be taken back or flushed to the disk.
    for (const char* pragma :
         {"PRAGMA locking_mode = EXCLUSIVE", "PRAGMA journal_mode = OFF", "PRAGMA synchronous = OFF", kTargetCache})
      Exec(into, pragma);
    QString thrown;
    rc = CopyPages(into, from_, {}, &thrown);
  }
  // A back-up a tool left in write-ahead mode gives the copy a head that
  // says so: the copy is turned back before the mark is written (which would
  // otherwise go to a log beside it), and goes into the district file as a
  // file of the program's journal.
  if (rc == SQLITE_OK) rc = Exec(into, "PRAGMA journal_mode = OFF");
  if (rc == SQLITE_OK) {
    const QByteArray sql = QByteArrayLiteral("PRAGMA user_version = ") + QByteArray::number(mark);
    rc = Exec(into, sql.constData());
  }
  const bool done = rc == SQLITE_OK || failed(rc, into);
  sqlite3_close_v2(into);
  return done;
}

bool InPlaceRestore::write(const QString& file, const std::function<void()>& between) {
  if (!to_) return failed(SQLITE_MISUSE, nullptr);
  sqlite3* from = nullptr;
  int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &from, SQLITE_OPEN_READONLY, nullptr);
  // A fault in the writing is the target's, one in the opening the file's.
  sqlite3* at = rc == SQLITE_OK ? to_ : from;
  QString thrown;
  if (rc == SQLITE_OK) rc = CopyPages(to_, from, between, &thrown);
  const bool done = thrown.isEmpty() && (rc == SQLITE_OK || failed(rc, at));
  if (!thrown.isEmpty()) error_ = thrown;
  sqlite3_close_v2(from);
  return done;
}

QString InPlaceRestore::districtRefusal() {
  for (const QString& table : RequiredDistrictTables()) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(to_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
                                -1, &statement, nullptr);
    const QByteArray name = table.toUtf8();
    if (rc == SQLITE_OK) sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (rc == SQLITE_DONE) return QStringLiteral("it holds no table %1").arg(table);
    if (rc != SQLITE_ROW) {
      failed(sqlite3_extended_errcode(to_), to_);
      return error_;
    }
  }
  return {};
}

void InPlaceRestore::finish() {
  // In the locking the restore keeps, the engine only zeroes the journal's
  // head at a commit and keeps the journal open beside the file. The
  // connection's close ends its last transaction as the usual locking does:
  // the journal is removed while the file is still held, then the file is
  // let go.
  letGo();
}
