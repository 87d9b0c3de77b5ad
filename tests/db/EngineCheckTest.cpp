// The engine's check of a whole file: under the engine's read locks where
// other desks may be writing it (never a page from before a commit beside
// one from after it), as it stands where nobody else can; the same findings
// either way.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>

#include "db/Db.h"
#include "db/EngineCheck.h"

namespace {

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

// Runs `sql` on the file `path` on a connection of its own; the engine's
// words where it failed.
QString Exec(const QString& path, const char* sql) {
  sqlite3* db = nullptr;
  QString failed;
  if (sqlite3_open_v2(Encoded(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
          SQLITE_OK ||
      sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    failed = QString::fromUtf8(sqlite3_errmsg(db));
  sqlite3_close(db);
  return failed;
}

// A file of one table of `rows` rows and two indexes, one of them partial
// (as the pay flags' are): a commit that sets every flag moves every row out
// of it.
QString FileOfFlags(const QTemporaryDir& dir, int rows = 20000) {
  const QString path = dir.filePath("flags.db");
  const QByteArray sql =
      "CREATE TABLE Bills (BillNo TEXT, Flag TEXT);"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
      QByteArray::number(rows) +
      ") INSERT INTO Bills SELECT printf('%06d', i), '' FROM n;"
      "CREATE INDEX Bills_BillNo ON Bills (BillNo);"
      "CREATE INDEX Bills_FlagEmpty ON Bills (BillNo) WHERE Flag = '';";
  EXPECT_EQ(Exec(path, sql.constData()), QString());
  return path;
}

// Another desk's commit, from a process of its own (one of this process's
// connections would share its notion of the locks it holds): every flag set,
// or every one cleared, waiting for the file's lock at most `wait`
// milliseconds. Whether it landed.
bool CommitsFromAnotherProcess(const QString& path, int wait = 0) {
  const QByteArray line = "sqlite3 -cmd '.timeout " + QByteArray::number(wait) + "' '" + Encoded(path) +
                          "' \"UPDATE Bills SET Flag = CASE Flag WHEN '' THEN 'P' ELSE '' END\" 2>/dev/null";
  return std::system(line.constData()) == 0;
}

}  // namespace

// While a check under the engine's read locks runs, another process tries
// to commit, again and again: none lands inside a piece of the check, and the
// check finds the file whole. Read as an unchanging file, the commits land
// in the middle of the check, which then reads index pages from after a
// commit beside table pages from before it.
TEST(EngineCheck, NoCommitOfAnotherDeskLandsInsideAPieceOfACheckUnderReadLocks) {
  if (std::system("command -v sqlite3 >/dev/null") != 0) GTEST_SKIP() << "sqlite3 is not installed (scripts/deps)";
  QTemporaryDir dir;
  const QString path = FileOfFlags(dir);
  for (const EngineCheck depth : {EngineCheck::Quick, EngineCheck::Full}) {
    SCOPED_TRACE(depth == EngineCheck::Quick ? "quick" : "full");
    int told = 0, landed = 0, tried = 0;
    // The first call comes before the check takes any lock.
    const std::function<void()> progress = [&] {
      if (++told % 7 != 2) return;
      ++tried;
      if (CommitsFromAnotherProcess(path)) ++landed;
    };
    const EngineCheckResult checked = CheckFileWhole(path, depth, CheckRead::UnderReadLocks, 5000, &progress);
    EXPECT_GT(tried, 2);
    EXPECT_EQ(landed, 0);
    EXPECT_TRUE(checked.whole()) << checked.said.join('\n').toStdString();
    // The other desk commits once the check is done.
    EXPECT_TRUE(CommitsFromAnotherProcess(path));
  }
}

// The same file found the same way whichever way it is read: whole, an
// index that no longer holds its table's rows (found by the full check
// alone), a file that is no database. Nothing is found of a file that
// cannot be opened.
TEST(EngineCheck, EitherWayOfReadingFindsTheSame) {
  const struct Case {
    const char* what;
    std::function<QString(const QTemporaryDir&)> file;
    EngineCheckResult::Verdict quick, full;
    const char* finding;  // the full check's first finding begins so
  } cases[] = {
      {"whole", [](const QTemporaryDir& dir) { return FileOfFlags(dir, 50); }, EngineCheckResult::Verdict::Whole,
       EngineCheckResult::Verdict::Whole, ""},
      {"an index that no longer holds its table's rows",
       [](const QTemporaryDir& dir) {
         const QString path = FileOfFlags(dir, 50);
         EXPECT_EQ(Exec(path,
                        "PRAGMA writable_schema = ON;"
                        "UPDATE sqlite_schema SET sql = 'CREATE INDEX Bills_BillNo ON Bills (Flag)' "
                        "WHERE name = 'Bills_BillNo';"),
                   QString());
         return path;
       },
       EngineCheckResult::Verdict::Whole, EngineCheckResult::Verdict::Damaged, "row 1 missing from index Bills_BillNo"},
      {"no database",
       [](const QTemporaryDir& dir) {
         const QString path = dir.filePath("notes.db");
         QFile f(path);
         EXPECT_TRUE(f.open(QIODevice::WriteOnly));
         f.write(QByteArray(8192, 'x'));
         return path;
       },
       EngineCheckResult::Verdict::Damaged, EngineCheckResult::Verdict::Damaged, "file is not a database"},
      {"no file", [](const QTemporaryDir& dir) { return dir.filePath("gone.db"); },
       EngineCheckResult::Verdict::NotChecked, EngineCheckResult::Verdict::NotChecked, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString path = c.file(dir);
    for (const CheckRead read : {CheckRead::Unchanging, CheckRead::UnderReadLocks}) {
      SCOPED_TRACE(read == CheckRead::Unchanging ? "as it stands" : "under read locks");
      EXPECT_EQ(CheckFileWhole(path, EngineCheck::Quick, read, 100).verdict, c.quick);
      const EngineCheckResult full = CheckFileWhole(path, EngineCheck::Full, read, 100);
      EXPECT_EQ(full.verdict, c.full);
      if (*c.finding)
        EXPECT_TRUE(full.finding().startsWith(QLatin1String(c.finding))) << full.finding().toStdString();
      else
        EXPECT_EQ(full.finding(), QString());
      EXPECT_FALSE(full.busy());
    }
  }
}

// A file another program holds to itself beyond the wait is not checked
// under read locks, and never found damaged: the check says it was busy.
// Read as it stands (where this desk is the one holding it), it is checked.
TEST(EngineCheck, AFileHeldToItselfByAnotherIsToldBusyNotDamaged) {
  QTemporaryDir dir;
  const QString path = FileOfFlags(dir, 50);
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open_v2(Encoded(path).constData(), &holder, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  for (const EngineCheck depth : {EngineCheck::Quick, EngineCheck::Full}) {
    const EngineCheckResult locked = CheckFileWhole(path, depth, CheckRead::UnderReadLocks, 50);
    EXPECT_EQ(locked.verdict, EngineCheckResult::Verdict::NotChecked);
    EXPECT_TRUE(locked.busy());
    EXPECT_TRUE(CheckFileWhole(path, depth, CheckRead::Unchanging, 50).whole());
  }
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
}
