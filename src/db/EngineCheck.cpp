#include "db/EngineCheck.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QFileInfo>
#include <algorithm>

#include "db/Db.h"

bool EngineCheckResult::busy() const { return verdict == Verdict::NotChecked && BusyCode(code); }

QString EngineCheckResult::finding() const {
  if (verdict != Verdict::Damaged) return {};
  // A damaged file may hold a hundred findings, each on its own line after
  // the line naming the database.
  for (const QString& row : said)
    for (const QString& line : row.split(QLatin1Char('\n')))
      if (const QString finding = CheckFinding(line); !finding.isEmpty()) return finding;
  return {};
}

namespace {

using Verdict = EngineCheckResult::Verdict;

// The first column of each row a statement gives, run to its end: one
// piece, for the read lock a statement takes outside a transaction is held
// until it is reset. nullopt where the engine failed, `*failed` then set
// (Damaged where it cannot read the file as a database, else NotChecked).
std::optional<QStringList> RowsOf(sqlite3* connection, const QByteArray& sql, EngineCheckResult* failed) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(connection, sql.constData(), -1, &statement, nullptr);
  QStringList rows;
  if (rc == SQLITE_OK)
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
      rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
  if (rc != SQLITE_DONE && rc != SQLITE_OK) {
    const int code = sqlite3_extended_errcode(connection);
    failed->code = code ? code : rc;
    failed->said = QStringList{QString::fromUtf8(sqlite3_errmsg(connection))};
    failed->verdict = NotADatabaseCode(failed->code) ? Verdict::Damaged : Verdict::NotChecked;
  }
  sqlite3_finalize(statement);
  if (rc != SQLITE_DONE && rc != SQLITE_OK) return std::nullopt;
  return rows;
}

// One piece of the check: what the engine's check statement `sql` found.
EngineCheckResult RunPiece(sqlite3* connection, const QByteArray& sql) {
  EngineCheckResult result;
  const std::optional<QStringList> rows = RowsOf(connection, sql, &result);
  if (!rows) return result;
  if (*rows == QStringList{QStringLiteral("ok")}) {
    result.verdict = Verdict::Whole;
  } else {
    result.verdict = Verdict::Damaged;
    result.said = *rows;
  }
  return result;
}

// The full check of a file others may be writing, a piece at a time: the
// whole file's pages, then each table with its indexes. A table gone
// between the pieces (dropped at another desk) holds nothing to find.
EngineCheckResult FullCheckInPieces(sqlite3* connection, int limit) {
  EngineCheckResult result = RunPiece(connection, "PRAGMA quick_check(" + QByteArray::number(limit) + ')');
  if (!result.whole()) return result;
  // The tables as the schema names them now, read in a piece of their own.
  const std::optional<QStringList> tables =
      RowsOf(connection, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY rootpage", &result);
  if (!tables) return result;
  for (const QString& table : *tables) {
    char* sql = sqlite3_mprintf("PRAGMA integrity_check(%Q)", table.toUtf8().constData());
    const EngineCheckResult piece = RunPiece(connection, QByteArray(sql));
    sqlite3_free(sql);
    if (piece.whole()) continue;
    if (piece.verdict == Verdict::NotChecked && (piece.code & 0xFF) == SQLITE_ERROR &&
        piece.said.value(0).startsWith(QLatin1String("no such table")))
      continue;
    return piece;
  }
  return result;
}

}  // namespace

EngineCheckResult CheckOnConnection(sqlite3* connection, EngineCheck depth, CheckRead read,
                                    const std::function<void()>* progress, int limit) {
  if (!connection) return {};
  if (progress) {
    if (*progress) (*progress)();
    TellEngineProgress(connection, progress);
  }
  const QByteArray number = QByteArray::number(limit);
  EngineCheckResult result;
  if (depth == EngineCheck::Quick)
    result = RunPiece(connection, "PRAGMA quick_check(" + number + ')');
  else if (read == CheckRead::Unchanging)
    result = RunPiece(connection, "PRAGMA integrity_check(" + number + ')');
  else
    result = FullCheckInPieces(connection, limit);
  if (progress) TellEngineProgress(connection, nullptr);
  return result;
}

namespace {

// The file opened read-only on a connection of its own, with the URI's
// `options`; nullptr where this desk could not open it.
sqlite3* OpenReadOnly(const QString& path, const char* options) {
  sqlite3* handle = nullptr;
  const QByteArray uri = SqliteUri(QFileInfo(path).absoluteFilePath(), options).toUtf8();
  if (sqlite3_open_v2(uri.constData(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
    sqlite3_close(handle);
    return nullptr;
  }
  sqlite3_extended_result_codes(handle, 1);
  return handle;
}

// The file opened read-only as a reader: its read locks taken as any
// reader's, a journal beside it looked at as any open looks at one.
sqlite3* OpenToRead(const QString& path) { return OpenReadOnly(path, "mode=ro"); }

}  // namespace

sqlite3* OpenUnchanging(const QString& path) { return OpenReadOnly(path, "mode=ro&immutable=1"); }

EngineCheckResult CheckFileWhole(const QString& path, EngineCheck depth, CheckRead read, int busyWait,
                                 const std::function<void()>* progress) {
  sqlite3* handle = read == CheckRead::Unchanging ? OpenUnchanging(path) : OpenToRead(path);
  if (!handle) {
    EngineCheckResult result;
    result.code = SQLITE_CANTOPEN;
    result.said = QStringList{QStringLiteral("%1 could not be opened.").arg(path)};
    return result;
  }
  if (read == CheckRead::UnderReadLocks) sqlite3_busy_timeout(handle, busyWait);
  // The full check looks every row of a table up in each of its indexes, the
  // rows in their order and the indexes' pages as they fall: read through
  // the cache the program's own connections read through (8 MB, held to the
  // 4 MB of the pool, db/Db) rather than the engine's 2 MB, fewer of those
  // pages are read again from the system's file cache (a district of
  // 100,000 bills checked some 7% sooner, in pieces or whole).
  if (depth == EngineCheck::Full) sqlite3_exec(handle, "PRAGMA cache_size = -8192", nullptr, nullptr, nullptr);
  EngineCheckResult result = CheckOnConnection(handle, depth, read, progress);
  sqlite3_close(handle);
  return result;
}

namespace {

// The engine's own file of a connection OpenUnchanging opened; nullptr
// where there is none.
sqlite3_file* OwnFile(sqlite3* handle) {
  sqlite3_file* own = nullptr;
  if (!handle || sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &own) != SQLITE_OK || !own ||
      !own->pMethods)
    return nullptr;
  return own;
}

}  // namespace

std::optional<QByteArray> FileHeadAsItStands(const QString& path, int size) {
  sqlite3* handle = OpenUnchanging(path);
  std::optional<QByteArray> head;
  if (sqlite3_file* own = OwnFile(handle)) {
    // A file shorter than its head reads short, the rest zeros.
    QByteArray bytes(size, '\0');
    const int rc = own->pMethods->xRead(own, bytes.data(), int(bytes.size()), 0);
    if (rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ) head = bytes;
  }
  sqlite3_close(handle);
  return head;
}

QByteArray FileDigestAsItStands(const QString& path, qint64* size) {
  QByteArray digest;
  sqlite3* handle = OpenUnchanging(path);
  sqlite3_int64 length = 0;
  if (sqlite3_file* own = OwnFile(handle); own && own->pMethods->xFileSize(own, &length) == SQLITE_OK) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk;
    bool read = true;
    for (sqlite3_int64 at = 0; read && at < length; at += chunk.size()) {
      chunk.resize(qsizetype(std::min<sqlite3_int64>(length - at, 1 << 20)));
      read = own->pMethods->xRead(own, chunk.data(), int(chunk.size()), at) == SQLITE_OK;
      if (read) hash.addData(chunk);
    }
    if (read) {
      digest = hash.result();
      *size = qint64(length);
    }
  }
  sqlite3_close(handle);
  return digest;
}
