#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QFile>
#include <functional>

#include "db/Db.h"
#include "db/ItemRows.h"
#include "core/Items.h"
#include "support/District.h"

TEST(Db, BoundValuesKeepApostrophes) {
  TestDistrict district;
  Db& db = district.db();
  auto r = db.queryOne("SELECT Name FROM TCMaster WHERE Name LIKE ?", {"O'NEIL%"});
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->text("name").startsWith("O'NEIL"));  // column names are not case-sensitive
  db.exec("UPDATE TCMaster SET Name = ? WHERE BillNo = ?", {"O'BRIEN, PAT", "    1"});
  EXPECT_EQ(db.scalar("SELECT Name FROM TCMaster WHERE BillNo = '    1'").toString(), "O'BRIEN, PAT");
  // Text compares without regard to case.
  EXPECT_EQ(db.scalar("SELECT count(*) FROM TCMaster WHERE Name = 'o''brien, pat'").toInt(), 1);
  EXPECT_THROW(db.exec("UPDATE NoSuchTable SET x = 1"), DbError);
}

TEST(Db, TransactionRollsBackUnlessCommitted) {
  TestDistrict district;
  Db& db = district.db();
  int before = db.scalar("SELECT count(*) FROM TCComments").toInt();
  try {
    Transaction t(db);
    db.exec("INSERT INTO TCComments (BillNo, Comments) VALUES (?, ?)", {"    1", "first"});
    {
      Transaction inner(db);
      db.exec("INSERT INTO TCComments (BillNo, Comments) VALUES (?, ?)", {"    1", "second"});
      inner.commit();
    }
    throw std::runtime_error("interrupted");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(db.scalar("SELECT count(*) FROM TCComments").toInt(), before);
  {
    Transaction t(db);
    db.exec("INSERT INTO TCComments (BillNo, Comments) VALUES (?, ?)", {"    1", "kept"});
    t.commit();
  }
  EXPECT_EQ(db.scalar("SELECT count(*) FROM TCComments").toInt(), before + 1);
}

// A commit that another program's reading keeps from writing fails as "in
// use", and the transaction is rolled back: nothing written, no lock left held,
// the next transaction begins afresh. So for a posting's transaction, and for
// the one a write outside a transaction runs in.
TEST(Db, ACommitRefusedForAReaderRollsBackAndLetsGo) {
  const QString insert = "INSERT INTO TCComments (BillNo, Comments) VALUES (?, ?)";
  const struct Case {
    const char* what;
    std::function<void(Db&, const QString& comment)> write;
  } cases[] = {
      {"a posting's transaction",
       [&](Db& db, const QString& comment) {
         Transaction t(db);
         db.exec(insert, {"    1", comment});
         t.commit();
       }},
      {"a write outside a transaction",
       [&](Db& db, const QString& comment) {
         db.exec(insert, {"    1", comment});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDistrict district;
    Db& db = district.db();
    db.setBusyTimeout(20);
    const int before = db.scalar("SELECT count(*) FROM TCComments").toInt();
    Db reader;
    ASSERT_TRUE(reader.open(district.path()));
    reader.exec("BEGIN");
    reader.scalar("SELECT count(*) FROM TCComments");
    try {
      c.write(db, "refused");
      ADD_FAILURE() << "the commit went through";
    } catch (const DbError& e) {
      EXPECT_TRUE(e.busy()) << e.what();
    }
    EXPECT_EQ(db.transactionDepth(), 0);
    reader.exec("ROLLBACK");
    Db other;
    ASSERT_TRUE(other.open(district.path()));
    other.setBusyTimeout(0);
    EXPECT_NO_THROW(other.exec("BEGIN IMMEDIATE"));  // no lock left behind
    other.exec("ROLLBACK");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM TCComments").toInt(), before);
    c.write(db, "kept");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM TCComments").toInt(), before + 1);
  }
}

// A restore another desk commits while this desk waits for the write lock
// (its new mark in the file) is caught once the lock is held: the write begun
// on the data before writes nothing into the restored data, and the desk is
// told. The other desk's commit is placed between this desk's first try for
// the lock and its next, from the engine's wait for it. So for a posting's
// transaction, and for the one a write outside a transaction runs in.
TEST(Db, ARestoreCommittedWhileAWriteWaitsForTheLockIsCaughtUnderIt) {
  const QString insert = "INSERT INTO TCComments (BillNo, Comments) VALUES ('    1', 'begun before the restore')";
  const struct Case {
    const char* what;
    std::function<void(Db&)> write;
  } cases[] = {
      {"a posting's transaction",
       [&](Db& db) {
         Transaction t(db);
         db.exec(insert);
         t.commit();
       }},
      {"a write outside a transaction", [&](Db& db) { db.exec(insert); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDistrict district;
    Db& db = district.db();
    const int before = db.scalar("SELECT count(*) FROM TCComments").toInt();
    // The other desk holds the write lock; its restore's mark goes in at
    // this desk's first wait.
    const int mark = db.restoreMark() + 1;
    struct OtherDesk {
      sqlite3* connection = nullptr;
      QByteArray restore;
      int waits = 0;
    } other{nullptr, QStringLiteral("PRAGMA user_version = %1; COMMIT").arg(mark).toUtf8()};
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(district.path()).constData(), &other.connection, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other.connection, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_busy_handler(
        db.engineHandle(),
        [](void* desk, int) {
          auto* o = static_cast<OtherDesk*>(desk);
          if (o->waits++ == 0) {
            const int rc = sqlite3_exec(o->connection, o->restore.constData(), nullptr, nullptr, nullptr);
            EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(o->connection);
          }
          return o->waits < 100 ? 1 : 0;
        },
        &other);
    try {
      c.write(db);
      ADD_FAILURE() << "written into the restored data";
    } catch (const DbError& e) {
      EXPECT_TRUE(e.restoredAtAnotherDesk()) << e.what();
    }
    sqlite3_busy_timeout(db.engineHandle(), 5000);
    sqlite3_close_v2(other.connection);
    EXPECT_EQ(other.waits, 1) << "the write never waited for the other desk's lock";
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM TCComments").toInt(), before);
    EXPECT_EQ(db.restoreMark(), mark);
  }
}

TEST(Db, ItemColumnsInTheFilesOrder) {
  EXPECT_EQ(ItemColumns().size(), 27);
  EXPECT_EQ(ItemColumnList().left(33), "County, DCounty, PCounty, Library");
  EXPECT_EQ(ItemColumns().last(), "PSch1Face");
  TestDistrict district;
  auto bill = district.db().queryOne("SELECT * FROM TCMaster WHERE BillNo = '   27'");
  ASSERT_TRUE(bill);
  ItemAmounts a = ItemAmountsOf(*bill);
  EXPECT_GT(a[Item::County].face.cents(), 0);
  EXPECT_LT(a[Item::County].discount, a[Item::County].face);
  EXPECT_GT(a[Item::County].penalty, a[Item::County].face);
  EXPECT_EQ(a.negated()[Item::County].face, -a[Item::County].face);
}

// A table the connection is still reading cannot be dropped: the engine
// answers "locked" (SQLITE_LOCKED, not SQLITE_BUSY), and the program takes it,
// as every lock, for a step that can succeed a moment later. Nothing is
// dropped.
TEST(Db, ATableLockedByAStatementStillReadingItIsTakenAsBusy) {
  TestDistrict district;
  Db& db = district.db();
  const int bills = db.scalar("SELECT count(*) FROM TCMaster").toInt();
  ASSERT_GT(bills, 1);  // the read is under way at its first row
  bool refused = false;
  try {
    db.forEach("SELECT BillNo FROM TCMaster", {}, [&](const Row&) {
      if (!refused) db.exec("DROP TABLE TCMaster");
    });
    ADD_FAILURE() << "the table was dropped";
  } catch (const DbError& e) {
    refused = true;
    EXPECT_EQ(e.message().toStdString(), "database table is locked");
    EXPECT_TRUE(e.busy());
  }
  EXPECT_TRUE(refused);
  EXPECT_EQ(db.scalar("SELECT count(*) FROM TCMaster").toInt(), bills);
}

// The engine's codes, primary and extended, that say another connection or
// statement holds the file or a table of it, and some that do not.
TEST(Db, BusyCodeTellsTheLocksFromOtherRefusals) {
  const struct {
    int code;
    bool busy;
  } cases[] = {
      {SQLITE_BUSY, true},   {SQLITE_BUSY_SNAPSHOT, true}, {SQLITE_LOCKED, true},    {SQLITE_LOCKED_SHAREDCACHE, true},
      {SQLITE_IOERR, false}, {SQLITE_IOERR_LOCK, false},   {SQLITE_READONLY, false}, {SQLITE_OK, false},
  };
  for (const auto& c : cases) EXPECT_EQ(BusyCode(c.code), c.busy) << sqlite3_errstr(c.code) << " (" << c.code << ")";
}
