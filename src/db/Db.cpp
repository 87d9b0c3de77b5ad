#include "db/Db.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>

#include "core/PublicFunctions.h"
#include "core/UserNames.h"
#include "db/InPlaceRestore.h"

namespace {

QString nextConnectionName() {
  static QAtomicInt counter;
  return QStringLiteral("taxcoll-%1").arg(counter.fetchAndAddRelaxed(1));
}

// The page caches of the program's connections take their pages from one
// pool of their own, 4 MB set aside once before the first connection opens
// (and counted in the program's memory from then on). From the heap, the pages
// a whole-district run reads in would lie among the run's own blocks, and the
// heap would keep growing around them (a run's peak 11-15 MB higher); in
// the pool they stay apart, and a cache that would outgrow it reuses its oldest
// pages instead. A page of another size than the district files' (or one a
// cache cannot free, the pool being full) still comes from the heap.
constexpr int kPoolPageSize = 4096;
constexpr int kPoolPages = 1024;

}  // namespace

bool UsePageCachePool() {
  static const bool configured = [] {
    int header = 0;
    if (sqlite3_config(SQLITE_CONFIG_PCACHE_HDRSZ, &header) != SQLITE_OK) return false;  // the engine runs already
    const int slot = (kPoolPageSize + header + 7) & ~7;
    const size_t bytes = size_t(slot) * kPoolPages;
    void* pool = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pool == MAP_FAILED) return false;
    if (sqlite3_config(SQLITE_CONFIG_PAGECACHE, pool, slot, kPoolPages) != SQLITE_OK) {
      ::munmap(pool, bytes);
      return false;
    }
    return true;
  }();
  return configured;
}

namespace {

// The connections open now. The process may end by exit() called from
// anywhere (the platform ends it so, from inside the event loop, when its
// display goes away) and never come back to the program's own close: a
// connection left open would be closed by its destructor among the static
// objects, after Qt's list of connections, made later and so gone before it,
// and the end would crash. The connections still open are closed at exit,
// before that list goes: a function given to std::atexit after a static
// object was made runs before that object's destructor, and this one is given
// at the first connection, once the list stands.
QBasicMutex gOpenMutex;  // trivially destroyed: it outlives every destructor
// Each open connection with the thread it belongs to.
std::map<Db*, QThread*>& OpenConnections() {
  static auto* open = new std::map<Db*, QThread*>;  // never destroyed: a static Db closes after every destructor
  return *open;
}

void CloseOpenConnections() {
  std::vector<Db*> own;
  {
    QMutexLocker lock(&gOpenMutex);
    for (const auto& [db, thread] : OpenConnections())
      if (thread == QThread::currentThread()) own.push_back(db);
  }
  // A connection of another thread is that thread's: the end of the process ends it.
  for (Db* db : own) db->close();
}

// Registers a connection just added to Qt's list (whose first one makes the list).
void RegisterOpen(Db* db) {
  static const bool closedAtExit = std::atexit(CloseOpenConnections) == 0;
  (void)closedAtExit;
  QMutexLocker lock(&gOpenMutex);
  OpenConnections()[db] = QThread::currentThread();
}

void UnregisterOpen(Db* db) {
  QMutexLocker lock(&gOpenMutex);
  OpenConnections().erase(db);
}

}  // namespace

bool BusyCode(int code) { return (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED; }

bool NotADatabaseCode(int code) { return (code & 0xFF) == SQLITE_NOTADB || (code & 0xFF) == SQLITE_CORRUPT; }

// The engine's own words, without the driver's "Unable to execute statement"
// or "Unable to fetch row" behind them.
namespace {

DbError MakeDbError(const QSqlError& e, const QString& sql, const QString& file) {
  QString text = e.databaseText().trimmed();
  if (text.isEmpty()) text = e.driverText().trimmed();
  bool ok = false;
  const int code = e.nativeErrorCode().toInt(&ok);
  // A journal the program's file layer refused to open or could not
  // remove: its words say what stands there and who can take it back.
  if (ok && ((code & 0xFF) == SQLITE_CANTOPEN || (code & 0xFF) == SQLITE_IOERR))
    if (const QString told = JournalRefusalWords(); !told.isEmpty()) text = told;
  return DbError(text, sql, ok && BusyCode(code), ok ? code : 0, file);
}

}  // namespace

QString& EngineFileRefusal() {
  thread_local QString words;
  return words;
}

namespace {
std::atomic<UnfinishedChangeWords> gUnfinishedChangeWords{nullptr};
}  // namespace

void SetUnfinishedChangeWords(UnfinishedChangeWords words) { gUnfinishedChangeWords = words; }

QString SqliteUri(const QString& absolutePath, const char* options) {
  const QByteArray path = absolutePath.toUtf8().toPercentEncoding("/");
  return QStringLiteral("file://") + QString::fromLatin1(path) + '?' + QLatin1String(options);
}

namespace {
std::atomic<DistrictGuard> gDistrictGuard{nullptr};
}  // namespace

void SetDistrictGuard(DistrictGuard guard) { gDistrictGuard = guard; }

QString UnfinishedChangeWordsFor(const QString& databasePath) {
  const UnfinishedChangeWords words = gUnfinishedChangeWords;
  return words ? words(databasePath) : QString();
}

namespace {

// The tables without which a file is not one of ours.
const char* const kRequiredTables[] = {"TCMaster", "TCReceipt", "Millfile", "tbl_District", "tbl_Twpboro"};

}  // namespace

void ThrowDbError(const QSqlError& e, const QString& sql, const QString& file) { throw MakeDbError(e, sql, file); }

QStringList RequiredDistrictTables() {
  QStringList tables;
  for (const char* t : kRequiredTables) tables << QString::fromLatin1(t);
  return tables;
}

int Db::readRestoreMark() {
  bool ok = false;
  const int mark = ReadRestoreMark(engineHandle(), &ok);
  // Not read (another desk holds the file): the statement that follows
  // meets the same and says so.
  return ok ? mark : mark_;
}

void Db::throwIfRestoredElsewhere(const QString& sql) {
  const int mark = readRestoreMark();
  if (mark == mark_) return;
  mark_ = mark;
  throw DbError(QString::fromLatin1(kRestoredAtAnotherDesk), sql, false, DbError::kRestoredCode, path_);
}

void Db::lookAtRestoreMarkIfAsked(const QString& sql) {
  if (!checkMark_ || depth_ != 0) return;
  checkMark_ = false;
  throwIfRestoredElsewhere(sql);
  throwIfKeptClosed(sql);
}

void Db::throwIfKeptClosed(const QString& sql) {
  const DistrictGuard guard = gDistrictGuard;
  if (!guard || access_ != Access::ReadWrite) return;
  // While this connection holds a lock on the file (a reader's or a
  // writer's), no other program commits into it: the guard may read it as
  // it stands, and must, for a read lock asked on another connection
  // while this one holds the file to itself would wait for itself.
  sqlite3* connection = engineHandle();
  const bool held = connection && sqlite3_txn_state(connection, "main") != SQLITE_TXN_NONE;
  const DistrictGuardAnswer answer =
      guard(path_, held ? CheckRead::Unchanging : CheckRead::UnderReadLocks, busyTimeout_);
  if (answer.inUse) throw DbError(QString::fromLatin1(kFileInUse), sql, true, SQLITE_BUSY, path_);
  if (!answer.words.isEmpty()) throw DbError(answer.words, sql, false, DbError::kKeptClosedCode, path_);
}

namespace {

// The statement's first word in capitals, after any space and comments.
QString FirstWord(const QString& sql) {
  qsizetype at = 0;
  for (;;) {
    while (at < sql.size() && sql.at(at).isSpace()) ++at;
    qsizetype last = -1;  // the comment's last character
    if (sql.mid(at, 2) == QLatin1String("--"))
      last = sql.indexOf(QLatin1Char('\n'), at);
    else if (sql.mid(at, 2) == QLatin1String("/*"))
      last = sql.indexOf(QLatin1String("*/"), at + 2) + 1;
    else
      break;
    if (last <= 0) return {};  // a comment to the end
    at = last + 1;
  }
  qsizetype end = at;
  while (end < sql.size() && sql.at(end).isLetter()) ++end;
  return sql.mid(at, end - at).toUpper();
}

// Whether the statement is PRAGMA journal_mode, of the main file or another
// (a comment before it makes it some other pragma: asked as a write).
bool SetsJournalMode(const QString& sql) {
  static const QRegularExpression pragma(QStringLiteral("^\\s*PRAGMA\\s+(\\w+\\s*\\.\\s*)?journal_mode\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
  return pragma.match(sql).hasMatch();
}

// How a prepared statement run outside a transaction of the connection's
// own writes. A write by the engine's own judgement of it
// (sqlite3_stmt_readonly, by which COMMIT, ROLLBACK, SAVEPOINT, RELEASE, a
// plain BEGIN, ATTACH and DETACH write nothing; not known, no statement of
// the engine's: judged a write) runs inside a transaction of its own,
// except:
//  - BEGIN IMMEDIATE and BEGIN EXCLUSIVE start a transaction themselves and
//    write nothing (the connection's own are asked at begin(), a caller's
//    at each write inside it): not a write;
//  - PRAGMA journal_mode sets how the file is journaled (the attach sets
//    the program's, and some modes cannot be left inside a transaction):
//    not a write of the district;
//  - VACUUM, and VACUUM INTO, cannot run inside a transaction, and write the
//    file's rows as they stand (anew, or into a copy), nothing a step read;
//    a PRAGMA sets the connection or the file's header, never a row
//    (user_version is the restore's mark itself); a write inside a
//    transaction a caller began with a BEGIN statement of its own (to hold
//    the file a moment) is the caller's: each runs as it is.
enum class WriteKind { None, InATransactionOfItsOwn, AsItIs };

WriteKind HowItWrites(Db& db, const QSqlQuery& q, const QString& sql) {
  const QVariant handle = q.result()->handle();
  if (qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0)
    if (sqlite3_stmt* statement = *static_cast<sqlite3_stmt* const*>(handle.data());
        statement && sqlite3_stmt_readonly(statement) != 0)
      return WriteKind::None;
  const QString word = FirstWord(sql);
  if (word == QLatin1String("BEGIN")) return WriteKind::None;
  if (word == QLatin1String("PRAGMA") && SetsJournalMode(sql)) return WriteKind::None;
  if (sqlite3* connection = db.engineHandle(); connection && sqlite3_get_autocommit(connection) == 0)
    return WriteKind::AsItIs;
  if (word == QLatin1String("VACUUM") || word == QLatin1String("PRAGMA")) return WriteKind::AsItIs;
  return WriteKind::InATransactionOfItsOwn;
}

}  // namespace

QSqlQuery Db::run(const QString& sql, const QVariantList& params, bool forwardOnly) {
  if (!db_.isOpen()) throw DbError(QStringLiteral("The database is not open."), sql);
  lookAtRestoreMarkIfAsked(sql);
  QSqlQuery q(db_);
  q.setForwardOnly(forwardOnly);
  if (!q.prepare(sql)) ThrowDbError(q.lastError(), sql, path_);
  for (const auto& p : params) q.addBindValue(p);
  const WriteKind writes = depth_ == 0 ? HowItWrites(*this, q, sql) : WriteKind::None;
  // A write that runs as it is asks the guard before it writes: the
  // compaction (VACUUM) rewrites every page of the file, on a connection of
  // its own, outside any step.
  if (writes == WriteKind::AsItIs) throwIfKeptClosed(sql);
  if (writes == WriteKind::InATransactionOfItsOwn) {
    // A write outside a transaction runs inside one of its own, so that the
    // restore's mark is looked at under the write lock as every posting's is
    // (begin): a step that writes late, after its first statement (a mark
    // written after a print job), writes nothing into data another desk
    // restored meanwhile. A commit that fails is rolled back and the lock let
    // go. (A write that returns rows, RETURNING, would still be running at
    // the commit, which the engine then refuses: the program has none.)
    Transaction t(*this);
    if (!q.exec()) ThrowDbError(q.lastError(), sql, path_);
    t.commit();
    return q;
  }
  if (!q.exec()) ThrowDbError(q.lastError(), sql, path_);
  return q;
}

QVariant Row::value(const QString& column) const {
  int i = rec_.indexOf(column);
  if (i < 0) throw DbError(QStringLiteral("No column %1 in the row.").arg(column), QString());
  return rec_.value(i);
}

QString Row::text(const QString& column) const {
  QVariant v = value(column);
  return v.isNull() ? QString() : v.toString();
}

Money Row::money(const QString& column) const { return Money::fromVariant(value(column)); }

qint64 Row::integer(const QString& column) const {
  QVariant v = value(column);
  return v.isNull() ? 0 : v.toLongLong();
}

double Row::real(const QString& column) const {
  QVariant v = value(column);
  return v.isNull() ? 0.0 : v.toDouble();
}

Decimal Row::decimal(const QString& column) const { return Decimal::fromVariant(value(column)); }

QDate Row::date(const QString& column) const { return DateFromIso(value(column)); }

QDateTime Row::dateTime(const QString& column) const { return DateTimeFromIso(value(column)); }

// Not a file that was moved or removed under the connection (it is told as
// replaced, ReportReplacedDatabase): only one that cannot be written.
bool DbError::readOnly() const {
  return (engineCode_ & 0xFF) == SQLITE_READONLY && engineCode_ != SQLITE_READONLY_DBMOVED;
}

bool DbError::notADatabase() const { return NotADatabaseCode(engineCode_); }

bool DbError::folderReadOnly() const { return engineCode_ == SQLITE_READONLY_DIRECTORY; }

bool DbError::diskFull() const { return (engineCode_ & 0xFF) == SQLITE_FULL; }

QString LinkedDataFile(const QString& file) {
  const QFileInfo named(file);
  return named.isSymLink() ? named.canonicalFilePath() : QString();
}

QString DataFileFolder(const QString& file) {
  // The engine keeps its journal beside the file a link leads to.
  const QString real = LinkedDataFile(file);
  return QFileInfo(real.isEmpty() ? file : real).absolutePath();
}

QString FileReadOnlyText(const QString& file, bool folderReadOnly) {
  const QString named = file.isEmpty() ? QString() : QLatin1Char(' ') + file;
  if (!folderReadOnly) return QStringLiteral("The tax collector data file%1 is read-only.").arg(named);
  const QString folder = file.isEmpty() ? QString() : QLatin1Char(' ') + DataFileFolder(file);
  return QStringLiteral("The tax collector data file%1 cannot be changed: its folder%2 is read-only.")
      .arg(named, folder);
}

QString DbError::readOnlyText() const { return readOnly() ? FileReadOnlyText(file_, folderReadOnly()) : QString(); }

QString DbError::userText() const {
  if (busy_)
    return QString::fromLatin1(kFileInUse) + QStringLiteral(" Nothing was changed; please try again in a moment.");
  if (readOnly()) return readOnlyText() + QStringLiteral(" Nothing was changed.");
  if (restoredAtAnotherDesk()) return message() + QStringLiteral(" Nothing was changed.");
  return message();
}

namespace {
// The device and inode a path names now; zeros when there is no such file.
std::pair<quint64, quint64> FileId(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return {quint64(st.st_dev), quint64(st.st_ino)};
}
}  // namespace

void TellEngineProgress(sqlite3* connection, const std::function<void()>* progress, int steps) {
  if (!progress) {
    sqlite3_progress_handler(connection, 0, nullptr, nullptr);
    return;
  }
  sqlite3_progress_handler(
      connection, steps,
      [](void* told) {
        if (const auto& progress = *static_cast<const std::function<void()>*>(told)) progress();
        return 0;
      },
      const_cast<std::function<void()>*>(progress));
}

namespace {

// One number the engine answers on `connection` (a pragma's); -1 where it
// does not.
qint64 EngineNumber(sqlite3* connection, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  qint64 number = -1;
  if (sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW)
    number = sqlite3_column_int64(statement, 0);
  sqlite3_finalize(statement);
  return number;
}

}  // namespace

void WriteCompactCopy(const QString& source, const QString& target, int busyTimeout, const CopiedPages& progress) {
  const QString sql = QStringLiteral("VACUUM INTO ?1");
  // Real paths: a link the office set up in the folders' way is followed
  // here, knowingly, and then no link is left in either path for the
  // connection to refuse.
  const QString from = QFileInfo(source).canonicalFilePath();
  const QFileInfo to(target);
  const QString folder = to.absoluteDir().canonicalPath();
  if (from.isEmpty()) throw DbError(QStringLiteral("The database file %1 does not exist.").arg(source), sql);
  if (folder.isEmpty()) throw DbError(QStringLiteral("The folder of %1 does not exist.").arg(target), sql);
  const QByteArray into = QFile::encodeName(folder + '/' + to.fileName());
  UsePageCachePool();
  sqlite3* connection = nullptr;
  auto failed = [&](int rc) {
    const QString why = QString::fromUtf8(connection ? sqlite3_errmsg(connection) : sqlite3_errstr(rc));
    const int code = connection ? sqlite3_extended_errcode(connection) : rc;
    sqlite3_close_v2(connection);
    throw DbError(why, sql, BusyCode(code), code, source);
  };
  int rc = sqlite3_open_v2(QFile::encodeName(from).constData(), &connection,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
  if (rc != SQLITE_OK) failed(rc);
  sqlite3_extended_result_codes(connection, 1);
  sqlite3_busy_timeout(connection, busyTimeout);
  sqlite3_stmt* statement = nullptr;
  rc = sqlite3_prepare_v2(connection, "VACUUM INTO ?1", -1, &statement, nullptr);
  if (rc != SQLITE_OK) failed(rc);
  sqlite3_bind_text(statement, 1, into.constData(), int(into.size()), SQLITE_TRANSIENT);
  // The copy grows as the engine writes out the pages it has filled: its
  // length, looked at now and then, is how far it has come. What the file
  // holds of data is read before the copy begins; the copy holds about as
  // many pages, and is told as whole only at its end.
  const qint64 pageSize = progress ? EngineNumber(connection, "PRAGMA page_size") : -1;
  const qint64 pages = pageSize > 0 ? EngineNumber(connection, "PRAGMA page_count") -
                                          std::max<qint64>(0, EngineNumber(connection, "PRAGMA freelist_count"))
                                    : -1;
  qint64 told = -1;
  const std::function<void()> look = [&] {
    struct stat st {};
    if (::stat(into.constData(), &st) != 0) return;
    const qint64 written = std::min<qint64>(st.st_size / pageSize, pages - 1);
    if (written <= told) return;
    told = written;
    progress(written, pages);
  };
  if (pages > 0) TellEngineProgress(connection, &look);
  rc = sqlite3_step(statement);
  sqlite3_finalize(statement);
  TellEngineProgress(connection, nullptr);
  if (rc != SQLITE_DONE) failed(rc);
  sqlite3_close_v2(connection);
  if (pages > 0) progress(pages, pages);
}

namespace {

// Who can give this desk the right to a file or folder of `owner`.
QString WhoMayGive(uid_t owner) {
  return owner == 0 ? QStringLiteral("The system's administrator (root)")
                    : QStringLiteral("Its owner (%1) or the system's administrator (root)").arg(UserName(owner));
}

// Why this desk cannot open the file under `path` at all, where the system
// keeps it out: a folder on the way it may not open, or the file it may not
// read. The way is walked as the system walks it, name by name, through every
// link (the file's own, a folder's, and any link a link leads to), so that
// the folder or file named is the one that keeps the desk out, and a name
// reached through a link is told with the file it leads to. Judged by the
// desk's own rights, nothing opened. Empty where that is not why (a name on
// the way missing, a link that leads nowhere).
QString KeptOutText(const QString& path) {
  auto keptOut = [](const QString& name, int right) {
    return ::faccessat(AT_FDCWD, QFile::encodeName(name).constData(), right, AT_EACCESS) != 0 && errno == EACCES;
  };
  auto owner = [](const QString& name) -> std::optional<uid_t> {
    struct stat st {};
    if (::lstat(QFile::encodeName(name).constData(), &st) != 0) return std::nullopt;
    return st.st_uid;
  };
  const QString me = UserName(::geteuid());
  const QString shown = QDir::toNativeSeparators(path);
  const QChar slash = QLatin1Char('/');
  auto joined = [&](const QStringList& parts) { return slash + parts.join(slash); };
  // `walked`: the names reached so far, no link among them; `ahead`: the
  // names still to take, a link's target put in front of the rest.
  QStringList walked, ahead = path.split(slash, Qt::SkipEmptyParts);
  bool throughLink = false;
  for (int links = 0; !ahead.isEmpty();) {
    // A name is looked up in its folder only where the desk may open that.
    const QString folder = joined(walked);
    if (!walked.isEmpty() && keptOut(folder, X_OK)) {
      const std::optional<uid_t> by = owner(folder);
      if (!by) return {};
      if (!throughLink)
        return QStringLiteral(
                   "%1 cannot be opened at this desk: you (%2) may not open its folder %3. %4 can give you the "
                   "right to it.")
            .arg(shown, me, QDir::toNativeSeparators(folder), WhoMayGive(*by));
      return QStringLiteral(
                 "%1 cannot be opened at this desk: it leads to %2, and you (%3) may not open its folder %4. %5 "
                 "can give you the right to it.")
          .arg(shown, QDir::toNativeSeparators(joined(walked + ahead)), me, QDir::toNativeSeparators(folder),
               WhoMayGive(*by));
    }
    const QString part = ahead.takeFirst();
    if (part == QLatin1String(".")) continue;
    if (part == QLatin1String("..")) {
      if (!walked.isEmpty()) walked.removeLast();
      continue;
    }
    const QString here = joined(walked + QStringList{part});
    const QByteArray name = QFile::encodeName(here);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) return {};
    if (S_ISLNK(st.st_mode)) {
      if (++links > 40) return {};  // a loop of links, as the system gives up on one
      QByteArray target(st.st_size > 0 ? st.st_size + 1 : PATH_MAX, Qt::Uninitialized);
      const ssize_t length = ::readlink(name.constData(), target.data(), size_t(target.size()));
      if (length <= 0 || length >= target.size()) return {};
      const QString to = QFile::decodeName(target.left(length));
      if (to.startsWith(slash)) walked.clear();
      ahead = to.split(slash, Qt::SkipEmptyParts) + ahead;
      throughLink = true;
      continue;
    }
    if (!ahead.isEmpty() && !S_ISDIR(st.st_mode)) return {};
    walked << part;
  }
  const QString file = joined(walked);
  const std::optional<uid_t> by = owner(file);
  if (!by || !keptOut(file, R_OK)) return {};
  if (!throughLink)
    return QStringLiteral(
               "%1 cannot be opened at this desk: you (%2) may not read it. %3 can give you the right to it.")
        .arg(shown, me, WhoMayGive(*by));
  return QStringLiteral(
             "%1 cannot be opened at this desk: it leads to %2, and you (%3) may not read it. %4 can give you the "
             "right to it.")
      .arg(shown, QDir::toNativeSeparators(file), me, WhoMayGive(*by));
}

}  // namespace

Db::Db() : Db(nextConnectionName()) {}

Db::Db(QString connectionName) : name_(std::move(connectionName)) {}

Db::~Db() { close(); }

bool Db::open(const QString& path, QString* error, Access access) {
  close();
  auto refuse = [&](const QString& why) {
    if (error) *error = why;
    close();
    return false;
  };
  QFileInfo info(path);
  // A file the desk may not reach or read is told so, never as missing nor
  // in the engine's words.
  if (path.isEmpty() || !info.exists() || !info.isFile()) {
    const QString keptOut = path.isEmpty() ? QString() : KeptOutText(info.absoluteFilePath());
    return refuse(keptOut.isEmpty() ? QStringLiteral("The database file %1 does not exist.").arg(path) : keptOut);
  }
  UsePageCachePool();
  db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
  RegisterOpen(this);
  // Never create: a missing file must not turn into an empty one.
  db_.setDatabaseName(
      SqliteUri(info.absoluteFilePath(), access == Access::ReadWrite ? "mode=rw" : "mode=ro&immutable=1"));
  db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeout_));
  if (!db_.open()) {
    const QString keptOut = KeptOutText(info.absoluteFilePath());
    return refuse(keptOut.isEmpty() ? db_.lastError().text() : keptOut);
  }
  path_ = info.absoluteFilePath();
  fileId_ = FileId(path_);
  access_ = access;
  try {
    for (const char* t : kRequiredTables)
      if (!hasTable(QString::fromLatin1(t)))
        return refuse(QStringLiteral("%1 is not a tax collector database.").arg(path));
  } catch (const DbError& e) {
    if (e.busy())  // another program holds it locked for writing
      return refuse(QString::fromLatin1(kFileInUse) + QStringLiteral(" Please try again in a moment."));
    if (e.message().contains(QStringLiteral("not a database"), Qt::CaseInsensitive))
      return refuse(QStringLiteral("%1 is not a tax collector database.").arg(path));
    if (const QString told = JournalRefusalWords(); !told.isEmpty() && e.message() == told) return refuse(told);
    // A change left unfinished in the file (its journal beside it) is taken
    // back before the first read, and a file that cannot be written cannot
    // have it taken back.
    if (e.readOnly()) {
      if (const QString whose = UnfinishedChangeWordsFor(path); !whose.isEmpty())
        return refuse(QStringLiteral("%1 could not be read: %2").arg(path, whose));
      return refuse(QStringLiteral("%1 could not be read: a change left unfinished in it must first be taken back, "
                                   "and the file is read-only.")
                        .arg(path));
    }
    return refuse(QStringLiteral("%1 could not be read. %2").arg(path, AsSentence(e.message())));
  }
  // The file is read into a page cache (of at most 8 MB, held to the 4 MB of
  // the pool above), not mapped: a mapping, or a cache the size of a large
  // district, would hold every page a whole-district run touched in the
  // program's memory, so that it grew with the district. A look-up reads its
  // few pages from the system's file cache as fast through the smaller cache.
  // A sort or grouping stays in memory up to the cache's size (8 MB) and goes
  // on in a temporary file beyond it (grouping a year of 80,000 receipts by
  // their pay flags would hold some 18 MB).
  for (const char* pragma : {"PRAGMA temp_store = FILE", "PRAGMA mmap_size = 0", "PRAGMA cache_size = -8192"})
    query(QString::fromLatin1(pragma));
  mark_ = readRestoreMark();
  return true;
}

void Db::create(const QString& path) {
  if (QFileInfo::exists(path)) throw DbError(QStringLiteral("%1 already exists.").arg(path), QString());
  UsePageCachePool();
  Db db;
  db.db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), db.name_);
  RegisterOpen(&db);
  db.db_.setDatabaseName(path);
  if (!db.db_.open()) throw DbError(db.db_.lastError().text(), QString());
  db.path_ = path;
  db.fileId_ = FileId(path);
  Transaction t(db);
  db.execScript(QString::fromUtf8(SchemaSql()));
  t.commit();
}

void Db::close() {
  kept_.clear();
  mark_ = 0;
  checkMark_ = false;
  reopenOwed_.clear();
  if (db_.isValid()) {
    if (db_.isOpen()) db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
    UnregisterOpen(this);
  }
  path_.clear();
  depth_ = 0;
}

bool Db::isOpen() const { return db_.isValid() && db_.isOpen(); }

int Db::exec(const QString& sql, const QVariantList& params) {
  QSqlQuery q = run(sql, params, true);
  return q.numRowsAffected();
}

void Db::setBusyTimeout(int milliseconds) {
  busyTimeout_ = milliseconds;
  if (isOpen()) query(QStringLiteral("PRAGMA busy_timeout = %1").arg(milliseconds));
}

QStringList ScriptStatements(const QString& script) {
  QStringList statements;
  QString statement;
  for (const QString& line : script.split('\n')) {
    QString l = line;
    qsizetype c = l.indexOf(QStringLiteral("--"));
    if (c >= 0 && l.left(c).count('\'') % 2 == 0) l.truncate(c);
    statement += l + '\n';
    if (l.trimmed().endsWith(';')) {
      QString s = statement.trimmed();
      s.chop(1);
      if (!s.trimmed().isEmpty()) statements << s;
      statement.clear();
    }
  }
  if (!statement.trimmed().isEmpty()) statements << statement.trimmed();
  return statements;
}

void Db::execScript(const QString& script) {
  for (const QString& statement : ScriptStatements(script)) exec(statement);
}

Rows Db::query(const QString& sql, const QVariantList& params) {
  QSqlQuery q = run(sql, params, true);
  Rows rows;
  while (q.next()) rows.emplace_back(q.record());
  if (q.lastError().isValid()) ThrowDbError(q.lastError(), sql, path_);
  return rows;
}

Rows Db::queryKept(const QString& sql, const QVariantList& params) {
  if (!isOpen()) throw DbError(QStringLiteral("The database is not open."), sql);
  lookAtRestoreMarkIfAsked(sql);
  auto it = kept_.find(sql);
  if (it == kept_.end()) {
    if (kept_.size() >= 32) kept_.clear();
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) ThrowDbError(q.lastError(), sql, path_);
    it = kept_.emplace(sql, std::move(q)).first;
  }
  QSqlQuery& q = it->second;
  // Its statements are reads; one that writes is asked as any write is.
  if (depth_ == 0 && HowItWrites(*this, q, sql) != WriteKind::None) throwIfKeptClosed(sql);
  for (int i = 0; i < params.size(); ++i) q.bindValue(i, params[i]);
  Rows rows;
  bool ok = q.exec();
  while (ok && q.next()) rows.emplace_back(q.record());
  const QSqlError error = q.lastError();
  q.finish();
  if (!ok || error.isValid()) {
    kept_.erase(it);
    ThrowDbError(error, sql, path_);
  }
  return rows;
}

std::optional<Row> Db::queryOne(const QString& sql, const QVariantList& params) {
  QSqlQuery q = run(sql, params, true);
  if (!q.next()) {
    if (q.lastError().isValid()) ThrowDbError(q.lastError(), sql, path_);
    return std::nullopt;
  }
  return Row(q.record());
}

QVariant Db::scalar(const QString& sql, const QVariantList& params) {
  QSqlQuery q = run(sql, params, true);
  if (!q.next()) {
    if (q.lastError().isValid()) ThrowDbError(q.lastError(), sql, path_);
    return {};
  }
  return q.value(0);
}

void Db::forEach(const QString& sql, const QVariantList& params, const std::function<void(const Row&)>& each) {
  QSqlQuery q = run(sql, params, true);
  while (q.next()) each(Row(q.record()));
  if (q.lastError().isValid()) ThrowDbError(q.lastError(), sql, path_);
}

void Db::scan(const QString& sql, const QVariantList& params, const std::function<void(const QSqlQuery&)>& each) {
  QSqlQuery q = run(sql, params, true);
  while (q.next()) each(q);
}

QStringList Db::columns(const QString& table) {
  QStringList names;
  for (const Row& r : query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
    names << r.text(QStringLiteral("name"));
  return names;
}

bool Db::hasTable(const QString& table) {
  return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"),
                {table})
             .toInt() > 0;
}

bool Db::fileReplaced() const { return isOpen() && !path_.isEmpty() && FileId(path_) != fileId_; }

sqlite3* Db::engineHandle() {
  if (!isOpen()) return nullptr;
  const QVariant handle = db_.driver()->handle();
  return qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(handle.data()) : nullptr;
}

QString Db::readOnlyText() {
  sqlite3* connection = engineHandle();
  if (!connection) return {};
  if (sqlite3_db_readonly(connection, "main") == 1) return FileReadOnlyText(path_);
  if (!QFileInfo(DataFileFolder(path_)).isWritable()) return FileReadOnlyText(path_, true);
  return {};
}

void Db::begin(TransactionLock lock) {
  if (depth_ == 0 && fileReplaced()) throw DbError(QString::fromLatin1(kFileReplaced), QStringLiteral("BEGIN"));
  if (depth_ == 0) {
    const QString sql =
        lock == TransactionLock::WholeFile ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE");
    exec(sql);
    // Under the write lock no restore can come between this look and the
    // commit: a step begun on the data before a restore writes nothing into
    // the restored data.
    try {
      throwIfRestoredElsewhere(sql);
      throwIfKeptClosed(sql);
    } catch (const DbError&) {
      exec(QStringLiteral("ROLLBACK"));
      throw;
    }
  } else
    exec(QStringLiteral("SAVEPOINT sp%1").arg(depth_));
  ++depth_;
}

void Db::commit() {
  // A COMMIT that fails (another program reading the file keeps it from
  // writing) leaves the transaction open: it stays counted, so that the
  // Transaction's destructor rolls it back and the lock is let go.
  if (depth_ == 1)
    exec(QStringLiteral("COMMIT"));
  else
    exec(QStringLiteral("RELEASE sp%1").arg(depth_ - 1));
  --depth_;
}

void Db::rollback() {
  --depth_;
  if (depth_ == 0)
    exec(QStringLiteral("ROLLBACK"));
  else {
    exec(QStringLiteral("ROLLBACK TO sp%1").arg(depth_));
    exec(QStringLiteral("RELEASE sp%1").arg(depth_));
  }
}

Transaction::Transaction(Db& db, TransactionLock lock) : db_(db) { db_.begin(lock); }

Transaction::~Transaction() {
  if (!done_) {
    try {
      db_.rollback();
    } catch (...) {
      // The connection is gone; SQLite has rolled the transaction back itself.
    }
  }
}

void Transaction::commit() {
  db_.commit();
  done_ = true;
}

QString CheckFinding(QString verdict) {
  return verdict.remove(QStringLiteral("*** in database main ***")).simplified();
}
