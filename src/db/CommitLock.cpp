#include "db/CommitLock.h"

#include <sqlite3.h>

#include "db/Db.h"

void TakeFileForCommit(Db& db) {
  const QString what = QStringLiteral("(the file taken for the commit)");
  if (!db.isOpen() || db.transactionDepth() == 0) throw DbError(QStringLiteral("No transaction is open."), what);
  sqlite3* connection = db.engineHandle();
  if (!connection) throw DbError(QStringLiteral("The database is not open."), what);
  // The changed pages go into the file now, those kept in memory
  // (ChangesKeptInMemory) too: that needs the exclusive lock a commit needs,
  // which the engine asks for through the connection's busy handler.
  // (The lock is not looked at from outside the engine: a descriptor of the
  // file opened and closed in this process would let go of every lock the
  // process holds on it.)
  const int rc = sqlite3_db_cacheflush(connection);
  if (rc != SQLITE_OK)
    throw DbError(QString::fromUtf8(sqlite3_errstr(rc)), what, BusyCode(rc), rc);
}

// The cache lets changed pages go only once it holds more pages than the
// spill size: the largest there is keeps them all. (Turning the spill off
// would keep them out of TakeFileForCommit's reach as well, and a number is
// also read as on or off by its lowest byte: this one reads as on.) The
// engine's own spill size, 1, lets them go whenever the cache is full.
ChangesKeptInMemory::ChangesKeptInMemory(Db& db) : db_(db) {
  db_.exec(QStringLiteral("PRAGMA cache_spill = 2147483647"));
}

ChangesKeptInMemory::~ChangesKeptInMemory() {
  try {
    db_.exec(QStringLiteral("PRAGMA cache_spill = 1"));
  } catch (const DbError&) {
    // The connection is gone; the next one lets its pages go as usual.
  }
}
