#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/Dates.h"
#include "core/Money.h"
#include "db/EngineCheck.h"

// What every message says of a file another program holds locked.
inline const char* const kFileInUse = "The tax collector data file is in use by another program.";

// What every message says of a write refused because the file cannot be
// written (DbError::readOnly): the file itself is read-only, or its folder is
// (the folder of the file a link leads to). The file, and the folder, are
// named when known.
//   "The tax collector data file /data/Taxcoll2019.db is read-only."
//   "The tax collector data file /data/Taxcoll2019.db cannot be changed: its folder /data is read-only."
QString FileReadOnlyText(const QString& file = {}, bool folderReadOnly = false);

// The file a symbolic link under the name `file` leads to (a data source that
// names the data file through a link); empty when the name is no link or the
// link leads nowhere.
QString LinkedDataFile(const QString& file);

// The folder that holds the data file and its journal: the folder of the file
// itself, where `file` is a symbolic link to it (a data source that names
// the file through a link), not the link's.
QString DataFileFolder(const QString& file);

// What every message says of a district file whose data another desk restored
// from a back-up after this desk read it (the restore's mark in the file
// changed): the step that found it wrote nothing.
inline const char* const kRestoredAtAnotherDesk =
    "The district's tax collector data was restored from a backup at another desk after this desk read it.";

// What every message says of a file replaced under a running copy.
inline const char* const kFileReplaced =
    "The tax collector data file was replaced by another copy of the program (a restore) after this copy opened it.";

// A database statement the engine refused. what() holds the engine's message.
class DbError : public std::runtime_error {
 public:
  DbError(const QString& message, const QString& sql, bool busy = false, int engineCode = 0, QString file = {})
      : std::runtime_error(message.toStdString()),
        sql_(sql),
        file_(std::move(file)),
        busy_(busy),
        engineCode_(engineCode) {}
  QString message() const { return QString::fromStdString(what()); }
  const QString& sql() const { return sql_; }
  // Another program held the file locked for longer than the connection
  // waits: the same step can succeed a moment later.
  bool busy() const { return busy_; }
  // The file cannot be written: the file itself is read-only (its
  // permissions, a read-only mount, a file marked unchangeable), or its folder
  // is (folderReadOnly), so that no journal can be made beside it.
  bool readOnly() const;
  bool folderReadOnly() const;
  // The engine cannot read the file as a database: it is damaged, or no
  // database at all.
  bool notADatabase() const;
  // The disk (or the user's quota) had no room for what the statement wrote
  // (SQLITE_FULL): the program says so in its own words (SystemReason), not
  // the engine's.
  bool diskFull() const;
  // Another desk restored the district's data from a back-up since this
  // desk read it (kRestoredAtAnotherDesk): the step was stopped before it
  // read or wrote anything.
  bool restoredAtAnotherDesk() const { return engineCode_ == kRestoredCode; }
  static constexpr int kRestoredCode = -1;
  // The district is kept closed (SetDistrictGuard): the file was left
  // damaged beside a journal kept aside at the administrator's word, and
  // no backup has been restored into it since. The step stopped before it
  // read or wrote anything; message() says why, in the start's words.
  bool keptClosed() const { return engineCode_ == kKeptClosedCode; }
  static constexpr int kKeptClosedCode = -2;
  // For a file that cannot be written, the program's words for it
  // (FileReadOnlyText, naming the file); empty for any other error.
  QString readOnlyText() const;
  // What a message box tells the user: for a locked file that the file is in
  // use and to try again, for one that cannot be written that it is
  // read-only and nothing was changed, else the engine's message.
  QString userText() const;

 private:
  QString sql_;
  QString file_;  // of the connection that refused the statement; empty when not known
  bool busy_ = false;
  int engineCode_ = 0;  // the engine's extended result code, 0 when not the engine's
};

// A finding of the engine's check of a file (quick_check, integrity_check),
// as the clerk reads it: without the line naming the database it was found
// in, on one line.
QString CheckFinding(QString verdict);

// Whether the engine's result code (primary or extended) says another
// connection held the file or a table of it (SQLITE_BUSY, SQLITE_LOCKED): the
// same step can succeed a moment later. The one test of it, for every error
// the program builds from the engine's codes.
bool BusyCode(int code);
// Whether the engine's result code says it cannot read the file as a
// database (SQLITE_NOTADB, SQLITE_CORRUPT): it is damaged, or no database.
bool NotADatabaseCode(int code);

class QSqlError;
struct sqlite3;
// Throws the DbError for a statement the engine refused: the engine's own
// words (without the driver's tails), whether the file was locked, and the
// file when given.
[[noreturn]] void ThrowDbError(const QSqlError& error, const QString& sql, const QString& file = {});

// Has the engine call `*progress` now and then while it runs a statement on
// `connection` (every `steps` of its own steps), so that a long one can be
// shown as it goes; nothing is called while `*progress` is empty, and a null
// `progress` stops the calls. `*progress` must outlive the statements run
// meanwhile.
void TellEngineProgress(sqlite3* connection, const std::function<void()>* progress, int steps = 4096);

// Writes a compacted copy of a database file (VACUUM INTO) into `target`, a
// new empty file the caller has made for it, on a connection of its own that
// refuses symbolic links on the copy's side: a link put under the target's
// name meanwhile fails the copy instead of sending it through the link. The
// source is read under its real path, however it was named. Where given,
// `progress` is told now and then how many pages the copy holds so far of
// the pages of data it takes (the file's pages but its free ones), and told
// so once more when it is whole. Throws DbError.
using CopiedPages = std::function<void(qint64 written, qint64 pages)>;
void WriteCompactCopy(const QString& source, const QString& target, int busyTimeout, const CopiedPages& progress = {});

// One row of a result, read by column name (names are not case-sensitive).
// The typed readers treat a null as the empty text or 0.
class Row {
 public:
  Row() = default;
  explicit Row(QSqlRecord r) : rec_(std::move(r)) {}
  bool has(const QString& column) const { return rec_.indexOf(column) >= 0; }
  // The raw value; throws DbError when the column is not in the row.
  QVariant value(const QString& column) const;
  bool isNull(const QString& column) const { return value(column).isNull(); }
  QString text(const QString& column) const;     // null -> ""
  Money money(const QString& column) const;      // null -> 0 (cents in the file)
  qint64 integer(const QString& column) const;   // null -> 0
  double real(const QString& column) const;      // null -> 0
  Decimal decimal(const QString& column) const;  // null -> 0; rates as exact decimals
  QDate date(const QString& column) const;       // null or "" -> invalid date
  QDateTime dateTime(const QString& column) const;
  int count() const { return rec_.count(); }
  QString columnName(int i) const { return rec_.fieldName(i); }
  QVariant valueAt(int i) const { return rec_.value(i); }
  const QSqlRecord& record() const { return rec_; }

 private:
  QSqlRecord rec_;
};

using Rows = std::vector<Row>;

// What the outermost transaction takes at its start. Writing: the right to
// write, while other programs go on reading; its commit waits for their reads
// to end (the connection's busy timeout). WholeFile: the file to itself, once
// the reads under way have ended (the same wait, else it fails as busy, having
// done nothing); no other program reads the file until the transaction ends,
// so a large change (the many pages of an index) is never held up halfway by
// a reader, and its commit waits for nobody.
enum class TransactionLock { Writing, WholeFile };

// The connection to one district's database file. Every value in a statement is
// a bound parameter ("?" placeholders, values in order); every failure throws
// DbError.
class Db {
 public:
  Db();
  explicit Db(QString connectionName);
  ~Db();
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  // How a file is opened: read-write for the program's work, or read-only as
  // an unchanging file for checking a copy without touching it (no lock is
  // taken, and a journal beside it is neither read nor rolled back).
  enum class Access { ReadWrite, ReadOnlyImmutable };
  // Opens an existing database file. Never creates a file. Returns false (with
  // the reason) when the file is missing, not a database, or does not hold the
  // district's tables. Any folder or file name will do ("?", "%", "#" ...).
  bool open(const QString& path, QString* error = nullptr, Access access = Access::ReadWrite);
  // Creates a new file with the schema (tests, the demo and the generator).
  // Throws DbError when the file exists or cannot be written.
  static void create(const QString& path);
  void close();
  bool isOpen() const;
  QString path() const { return path_; }
  QSqlDatabase& handle() { return db_; }

  // Runs a statement that returns no rows; returns the number of rows changed.
  int exec(const QString& sql, const QVariantList& params = {});
  // Runs several statements of a script separated by ";" at line ends.
  void execScript(const QString& script);
  // All rows of a query.
  Rows query(const QString& sql, const QVariantList& params = {});
  // All rows of a query run again and again with other values (the page reads
  // of the inquiry lists): its prepared statement is kept for the next run.
  Rows queryKept(const QString& sql, const QVariantList& params = {});
  // The first row, or nullopt when there is none.
  std::optional<Row> queryOne(const QString& sql, const QVariantList& params = {});
  // The first column of the first row; a null QVariant when there is no row.
  QVariant scalar(const QString& sql, const QVariantList& params = {});
  // Streams the rows of a large query without keeping them.
  void forEach(const QString& sql, const QVariantList& params, const std::function<void(const Row&)>& each);
  // Streams the rows of a large query by column position: `each` reads the
  // query's current row with value(i). Cheaper than forEach, which copies every
  // row into a record with its column names.
  void scan(const QString& sql, const QVariantList& params, const std::function<void(const QSqlQuery&)>& each);
  // Column names of a table in their stored order (empty when no such table).
  QStringList columns(const QString& table);
  bool hasTable(const QString& table);

  // Whether the file under the path is no longer the one opened: another copy
  // of the program restored a back-up over it (or removed it). Writes would go
  // to the old file, so a posting begun then throws DbError (kFileReplaced)
  // before it writes anything; the connection must be opened again.
  bool fileReplaced() const;

  // The file to open again at the next step that reaches the database: it
  // was replaced under this connection by another program and could not be
  // opened again then. Empty when none is owed. Part of the connection's
  // state: every open() and close() forgets it (a file attached again needs
  // no more tries; one a utility lets go is the utility's to attach).
  const QString& reopenOwed() const { return reopenOwed_; }
  // `afterOwnRestore`: this desk let the file go for a restore (done, refused
  // or failed) and could not open it again then (another desk held it); the
  // desk was told so, and it is opened quietly at the next step.
  void oweReopen(const QString& path, bool afterOwnRestore = false) {
    reopenOwed_ = path;
    reopenAfterOwnRestore_ = afterOwnRestore;
  }
  bool reopenOwedAfterOwnRestore() const { return !reopenOwed_.isEmpty() && reopenAfterOwnRestore_; }

  // A restore at another desk: the restore's mark the file holds differs
  // from the one this connection read when it opened the file (or last
  // took notice). Every write checks it once it holds the file's write lock,
  // so that nothing begun on the data before the restore is written into the
  // restored data; and the first statement of a step checks it when the
  // step asked for it (checkRestoreMarkAtNextStatement). Found, it throws
  // DbError (restoredAtAnotherDesk) and takes notice of the new mark: the
  // desk is told once.
  void checkRestoreMarkAtNextStatement(bool check = true) { checkMark_ = check; }
  // The mark read when the file was opened (0 for a file never restored).
  int restoreMark() const { return mark_; }

  // Where the district is kept closed (SetDistrictGuard), throws the DbError
  // (keptClosed) a step's first statement would, before anything is read:
  // for what opens onto the district without a statement yet (a window).
  void throwIfKeptClosed(const QString& sql = {});

  // When the open file cannot be written, the program's words for it
  // (FileReadOnlyText, naming the file, or its folder when that is what is
  // read-only); empty when it can. The engine opened the file read-only (its
  // permissions, a read-only mount, an unchangeable file, a header that marks
  // a newer format), or no journal can be made in its folder.
  QString readOnlyText();
  // The engine's own connection; nullptr when none is open.
  sqlite3* engineHandle();

  int transactionDepth() const { return depth_; }
  // How long a statement waits for another program's lock before it fails
  // (5 seconds unless set). Set before open(), it holds from the first read.
  void setBusyTimeout(int milliseconds);
  int busyTimeout() const { return busyTimeout_; }

 private:
  friend class Transaction;
  void begin(TransactionLock lock);
  void commit();
  void rollback();
  QSqlQuery run(const QString& sql, const QVariantList& params, bool forwardOnly);
  int readRestoreMark();
  void throwIfRestoredElsewhere(const QString& sql);
  void lookAtRestoreMarkIfAsked(const QString& sql);

  QString name_;
  QString path_;
  QString reopenOwed_;
  bool reopenAfterOwnRestore_ = false;
  QSqlDatabase db_;
  int depth_ = 0;
  int busyTimeout_ = 5000;
  int mark_ = 0;
  bool checkMark_ = false;
  std::pair<quint64, quint64> fileId_{};  // device and inode of the file opened
  Access access_ = Access::ReadWrite;
  std::map<QString, QSqlQuery> kept_;  // the statements of queryKept
};

// All of a posting lands or none of it: commit() makes it permanent, and a
// transaction destroyed without commit() (an error, an exception) is rolled
// back. Transactions nest (the inner ones are savepoints).
class Transaction {
 public:
  explicit Transaction(Db& db, TransactionLock lock = TransactionLock::Writing);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Db& db_;
  bool done_ = false;
};

// Sets how long the connection's statements wait for another program's lock
// for as long as it lives, and puts the wait before it back after.
class BusyWait {
 public:
  BusyWait(Db& db, int milliseconds) : db_(db), before_(db.busyTimeout()) { db_.setBusyTimeout(milliseconds); }
  ~BusyWait() {
    try {
      db_.setBusyTimeout(before_);
    } catch (const DbError&) {
      // The connection is gone; the next open sets the wait from before_.
    }
  }
  BusyWait(const BusyWait&) = delete;
  BusyWait& operator=(const BusyWait&) = delete;

 private:
  Db& db_;
  int before_;
};

// Sets the pool the engine's page caches take their pages from (4 MB of its
// own beside the heap). Only an engine not started yet takes it: it is set
// before the first connection opens, and whatever starts the engine before
// then (registering a file layer, looking one up) sets it first. True when
// the pool is in use; called again, it answers as the first call did.
bool UsePageCachePool();

// The program's words for the engine's last failure on this thread that was
// the file layer's refusal (a journal this desk may not write or may not
// remove, something under the journal's name it would not write into,
// platform/JournalAccess, which sets them); empty when the last open or
// removal of an engine's file on this thread was not refused. An error whose
// message is these words is told in them.
QString& EngineFileRefusal();
inline QString JournalRefusalWords() { return EngineFileRefusal(); }

// The words for a data file this desk may not write, which the engine cannot
// read because a journal of a change stands beside it (the change must first
// be taken back), after "<file> could not be read: ": whose journal it is and
// who can take it back. Set by the file layer (platform/JournalAccess), which
// knows the users; empty where it is not set or finds no journal.
using UnfinishedChangeWords = QString (*)(const QString& databasePath);
void SetUnfinishedChangeWords(UnfinishedChangeWords words);
QString UnfinishedChangeWordsFor(const QString& databasePath);

// The file as the engine's URI, with `options` ("mode=ro&immutable=1"):
// every byte of the path but letters, digits, "-._~" and "/" is written as
// %XX, so that "?", "#" and "%" in a folder's name stay part of the path
// instead of starting the URI's options.
QString SqliteUri(const QString& absolutePath, const char* options);

// What keeps a district file closed to every desk though the engine reads
// it, in words (the file left damaged beside a journal kept aside at the
// administrator's word; shell/DamagedFileGuard sets it): asked with the
// path of a connection opened to be written, at the first statement of a
// step that looks at the restore's mark, under the write lock of every
// transaction, and before every write that runs outside one (the
// compaction's VACUUM, a write inside a transaction a caller began with a
// BEGIN statement of its own, a PRAGMA that writes the file's header), on
// whatever connection of the program's, where a refusal throws DbError
// (keptClosed) and nothing is read or written. Only PRAGMA journal_mode,
// which sets how the file is journaled, is not asked; the restore writes on
// connections of the engine's own (db/InPlaceRestore), never refused.
// Empty where the file may be used. Costs a step no more than a look at
// one name beside the file while nothing stands there. Where the guard must
// check the file, it reads it as `read` says (db/EngineCheck): as it stands
// where the connection asking holds a lock on it (no other program can
// commit meanwhile), else under the engine's read locks, each waited for
// `busyWait` milliseconds (the connection's busy timeout); `inUse` where
// the lock was not had in that time, and the step is refused as busy.
struct DistrictGuardAnswer {
  QString words;
  bool inUse = false;
};
using DistrictGuard = DistrictGuardAnswer (*)(const QString& databasePath, CheckRead read, int busyWait);
void SetDistrictGuard(DistrictGuard guard);

// The tables without which a file is not a district's.
QStringList RequiredDistrictTables();

// The schema text compiled into the program.
const char* SchemaSql();

// The statements of a script: separated by ";" at line ends, "--" comments
// dropped, each without its ";".
QStringList ScriptStatements(const QString& script);
