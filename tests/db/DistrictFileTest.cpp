#include <gtest/gtest.h>

#include "db/Db.h"
#include "db/DistrictFile.h"
#include "support/District.h"

namespace {

// The file's indexes, each with its statement, a line each.
std::string Indexes(Db& db) {
  QString list;
  for (const Row& r : db.query("SELECT name, sql FROM sqlite_master WHERE type = 'index' ORDER BY name"))
    list += r.text("name") + ": " + r.text("sql") + '\n';
  return list.toStdString();
}

}  // namespace

// A file made before the schema's indexes (those of the start-up's upkeep
// question and the look-ups' walks among them) gains every one at its first
// attach, as the schema makes them; the next attach finds nothing to add and
// writes nothing, so another program holding the file for writing does not
// stop it.
TEST(DistrictFile, AFileWithoutTheSchemasIndexesGainsThemAtItsFirstAttach) {
  TestDistrict district;
  Db& db = district.db();
  const std::string current = Indexes(db);
  ASSERT_NE(current.find("TCMaster_Pay3FlagEmpty"), std::string::npos);
  for (const Row& r : db.query("SELECT name FROM sqlite_master WHERE type = 'index' AND sql NOT LIKE 'CREATE UNIQUE%'"))
    db.exec("DROP INDEX " + r.text("name"));
  ASSERT_EQ(Indexes(db).find("FlagEmpty"), std::string::npos);
  db.close();

  Db first;
  ASSERT_TRUE(AttachDistrictFile(first, district.path()));
  EXPECT_EQ(Indexes(first), current);
  first.close();

  Db writer;
  ASSERT_TRUE(writer.open(district.path()));
  writer.exec("BEGIN IMMEDIATE");
  Db second;
  second.setBusyTimeout(0);
  QString error;
  EXPECT_TRUE(AttachDistrictFile(second, district.path(), &error)) << error.toStdString();
  EXPECT_EQ(Indexes(second), current);
  writer.exec("ROLLBACK");
}
