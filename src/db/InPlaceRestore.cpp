#include "db/InPlaceRestore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>
#include <exception>

#include "db/Db.h"

namespace {

// Pages written between two calls of the caller's `between`: 1 MB of the
// district's 4 KB pages.
constexpr int kPagesPerBatch = 256;
// The target's page cache while it is written: the pages beyond it go to the
// file as they come (their earlier contents in the journal first), so the
// memory a restore takes does not grow with the district.
constexpr const char* kTargetCache = "PRAGMA cache_size = -2048";

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

}  // namespace

InPlaceRestore::InPlaceRestore(const QString& source, const QString& target, int busyTimeout)
    : source_(source), target_(target), busyTimeout_(busyTimeout) {}

InPlaceRestore::~InPlaceRestore() {
  // An unfinished write is rolled back by its end.
  if (backup_) sqlite3_backup_finish(backup_);
  sqlite3_close_v2(from_);
  sqlite3_close_v2(to_);
}

bool InPlaceRestore::failed(int rc, sqlite3* on) {
  error_ = QString::fromUtf8(on ? sqlite3_errmsg(on) : sqlite3_errstr(rc));
  return false;
}

InPlaceRestore::Lock InPlaceRestore::lock() {
  // Each try starts afresh: a file emptied since the last try is read anew.
  if (backup_) sqlite3_backup_finish(backup_);
  backup_ = nullptr;
  sqlite3_close_v2(to_);
  to_ = nullptr;
  UsePageCachePool();
  auto open = [&](const QString& path, int flags, sqlite3** into) {
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), into, flags, nullptr);
    if (rc != SQLITE_OK) return failed(rc, *into);
    sqlite3_extended_result_codes(*into, 1);
    sqlite3_busy_timeout(*into, busyTimeout_);
    return true;
  };
  if (!from_ && !open(source_, SQLITE_OPEN_READONLY, &from_)) return Lock::Failed;
  // The file the data source's link leads to, never a link put in its place.
  if (!open(target_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, &to_)) return Lock::Failed;
  auto judged = [&](int rc) {
    failed(rc, to_);
    if (BusyCode(rc)) return Lock::InUse;
    return NotADatabaseCode(rc) ? Lock::NotADatabase : Lock::Failed;
  };
  // A first read: a change a killed desk left unfinished is taken back, and
  // a file the engine cannot read is known before anything is asked of it.
  if (const int rc = Exec(to_, "SELECT count(*) FROM sqlite_master"); rc != SQLITE_OK) return judged(rc);
  // The program's journal: a file another tool left in write-ahead mode is
  // turned back (which needs it to itself), so that the write below is
  // journaled beside the file as every posting is.
  if (const int rc = Exec(to_, "PRAGMA journal_mode = DELETE"); rc != SQLITE_OK) return judged(rc);
  Exec(to_, kTargetCache);
  // A source without a page would be written as an empty database at once.
  sqlite3_stmt* pages = nullptr;
  int rc = sqlite3_prepare_v2(from_, "PRAGMA page_count", -1, &pages, nullptr);
  const bool holdsPages = rc == SQLITE_OK && sqlite3_step(pages) == SQLITE_ROW && sqlite3_column_int64(pages, 0) > 0;
  rc = sqlite3_errcode(from_);
  sqlite3_finalize(pages);
  if (!holdsPages) {
    failed(rc, from_);
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW)
      error_ = QStringLiteral("%1 holds no data.").arg(source_);
    return BusyCode(rc) ? Lock::InUse : Lock::Failed;
  }
  backup_ = sqlite3_backup_init(to_, "main", from_, "main");
  if (!backup_) return judged(sqlite3_extended_errcode(to_));
  // No page yet: the step only takes the target to itself (an exclusive
  // lock, held until the write ends) and reads the source's size.
  rc = sqlite3_backup_step(backup_, 0);
  if (rc == SQLITE_OK) return Lock::Held;
  return judged(rc);
}

bool InPlaceRestore::readTarget(const std::function<bool(const QByteArray&)>& take, int chunk) {
  sqlite3_file* file = nullptr;
  if (!to_ || sqlite3_file_control(to_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
      !file->pMethods)
    return failed(SQLITE_MISUSE, nullptr);
  sqlite3_int64 size = 0;
  if (const int rc = file->pMethods->xFileSize(file, &size); rc != SQLITE_OK) return failed(rc, nullptr);
  QByteArray piece;
  for (sqlite3_int64 at = 0; at < size; at += piece.size()) {
    piece.resize(int(std::min<sqlite3_int64>(chunk, size - at)));
    if (const int rc = file->pMethods->xRead(file, piece.data(), int(piece.size()), at); rc != SQLITE_OK)
      return failed(rc, nullptr);
    if (!take(piece)) {
      error_.clear();
      return false;
    }
  }
  return true;
}

bool InPlaceRestore::write(const std::function<void()>& between) {
  if (!backup_) return failed(SQLITE_MISUSE, nullptr);
  auto takenBack = [&] {
    sqlite3_backup_finish(backup_);
    backup_ = nullptr;
    return false;
  };
  int rc = SQLITE_OK;
  do {
    try {
      if (between) between();
    } catch (const std::exception& e) {
      error_ = QString::fromLocal8Bit(e.what());
      return takenBack();
    }
  } while ((rc = sqlite3_backup_step(backup_, kPagesPerBatch)) == SQLITE_OK);
  if (rc != SQLITE_DONE) {
    failed(rc, to_);
    return takenBack();
  }
  rc = sqlite3_backup_finish(backup_);
  backup_ = nullptr;
  return rc == SQLITE_OK || failed(rc, to_);
}

bool EmptyFileInPlace(const QString& path, QString* why) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  const bool done = fd >= 0 && ::ftruncate(fd, 0) == 0 && ::fsync(fd) == 0;
  const int error = errno;
  if (fd >= 0) ::close(fd);
  if (!done && why) *why = QString::fromLocal8Bit(std::strerror(error));
  return done;
}
