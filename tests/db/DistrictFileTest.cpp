#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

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

// The district file is known by what it is, never by a number the file
// system gives again: once the file last attached is removed, a file made
// after it (where the file system hands out the removed file's inode anew,
// as ext4 does once the removal is written) is never taken for it, and is
// left to the clean-ups and the renames as any other file.
TEST(DistrictFile, AFileMadeAfterTheDistrictFileIsRemovedIsNeverTakenForIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  {
    TestDistrict district;
    Db attached;
    ASSERT_TRUE(AttachDistrictFile(attached, district.path()));
    EXPECT_TRUE(IsDistrictFile(district.path()));
  }
  const int folder = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  EXPECT_EQ(::syncfs(folder), 0);  // the removal written: its inode free to be given again
  ::close(folder);
  for (int n = 0; n < 100; ++n) {
    const QString made = dir.filePath(QStringLiteral("made %1.bkp").arg(n));
    QFile file(made);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(IsDistrictFile(made)) << made.toStdString();
  }
}
