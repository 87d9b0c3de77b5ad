#include <gtest/gtest.h>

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
// the next transaction begins afresh.
TEST(Db, ACommitRefusedForAReaderRollsBackAndLetsGo) {
  TestDistrict district;
  Db& db = district.db();
  db.setBusyTimeout(20);
  const int before = db.scalar("SELECT count(*) FROM TCComments").toInt();
  Db reader;
  ASSERT_TRUE(reader.open(district.path()));
  reader.exec("BEGIN");
  reader.scalar("SELECT count(*) FROM TCComments");
  try {
    Transaction t(db);
    db.exec("INSERT INTO TCComments (BillNo, Comments) VALUES (?, ?)", {"    1", "refused"});
    t.commit();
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
  {
    Transaction t(db);
    db.exec("INSERT INTO TCComments (BillNo, Comments) VALUES (?, ?)", {"    1", "kept"});
    t.commit();
  }
  EXPECT_EQ(db.scalar("SELECT count(*) FROM TCComments").toInt(), before + 1);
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
