#include "db/CommitLock.h"

#include <sqlite3.h>

#include <QSqlDriver>

#include "db/Db.h"

void TakeFileForCommit(Db& db) {
  const QString what = QStringLiteral("(the file taken for the commit)");
  if (!db.isOpen() || db.transactionDepth() == 0) throw DbError(QStringLiteral("No transaction is open."), what);
  const QVariant handle = db.handle().driver()->handle();
  sqlite3* connection = qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(handle.data())
                                                                     : nullptr;
  if (!connection) throw DbError(QStringLiteral("The database is not open."), what);
  // Writing the changed pages into the file needs the exclusive lock a commit
  // needs; the engine asks for it through the connection's busy handler.
  const int rc = sqlite3_db_cacheflush(connection);
  if (rc == SQLITE_OK) return;
  throw DbError(QString::fromUtf8(sqlite3_errstr(rc)), what, (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED);
}
