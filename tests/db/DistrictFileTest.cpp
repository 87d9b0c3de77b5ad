#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <optional>
#include <utility>

#include "db/Db.h"
#include "db/DistrictFile.h"
#include "platform/PartFiles.h"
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

// The district file is known by what it is only while the name it was
// attached by still leads to it. Once that file is removed, the file system
// may hand its inode to the next file made (ext4 does, once the removal is
// written); once a restore renames another file over the name, the old file
// lives on only under whatever other names it had. Either way a file bearing
// the noted device and inode under another name is not the district's: never
// taken for it by its name or by a link to it, replaced by a file put in
// place as any other file, and, under a temporary name, removed by a clean-up
// as any abandoned file. Rather than wait on the file system's chance to give
// the inode out again, the test keeps it under second names made while the
// district file stood: to the system those names are that very device and
// inode, as a new file given it would be.
TEST(DistrictFile, AFileBearingTheInodeOfARemovedOrReplacedDistrictFileIsNeverTakenForIt) {
  using Identity = std::pair<dev_t, ino_t>;
  auto identity = [](const QString& path) -> std::optional<Identity> {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return Identity{st.st_dev, st.st_ino};
  };
  auto link = [](const QString& from, const QString& to) {
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
  };
  const struct Case {
    const char* what;
    // Makes the name the district file was attached by lead elsewhere.
    std::function<bool(const QString& noted)> unname;
  } cases[] = {
      {"removed", [](const QString& noted) { return ::unlink(QFile::encodeName(noted).constData()) == 0; }},
      {"replaced by another file renamed over its name, as a restore does",
       [](const QString& noted) {
         const QString restored = noted + QStringLiteral(".restored");
         QFile file(restored);
         return file.open(QIODevice::WriteOnly) && file.write("a restored district file") > 0 && file.flush() &&
                ::rename(QFile::encodeName(restored).constData(), QFile::encodeName(noted).constData()) == 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDistrict district;
    const QString noted = district.path();
    {
      Db attached;
      ASSERT_TRUE(AttachDistrictFile(attached, noted));
    }
    district.db().close();
    const QDir dir(district.dir());
    const QString made = dir.filePath(QStringLiteral("made.bkp"));
    const QString part = PartName(dir.filePath(QStringLiteral("monday.bkp")));
    const QString toMade = dir.filePath(QStringLiteral("to-made.bkp"));
    ASSERT_TRUE(link(noted, made) && link(noted, part) && QFile::link(made, toMade));
    const std::optional<Identity> districtFile = identity(noted);
    ASSERT_TRUE(districtFile);
    for (const QString& name : {noted, made, part, toMade}) ASSERT_TRUE(IsDistrictFile(name)) << name.toStdString();

    ASSERT_TRUE(c.unname(noted));
    // What the test is about: the noted device and inode stand under another
    // name while the noted name leads to nothing, or to another file.
    ASSERT_EQ(identity(made), districtFile);
    ASSERT_EQ(identity(part), districtFile);
    ASSERT_NE(identity(noted), districtFile);

    for (const QString& name : {made, part, toMade}) {
      EXPECT_FALSE(IsDistrictFile(name)) << name.toStdString();
      EXPECT_EQ(DistrictFileRefusal(name).toStdString(), "");
    }
    EXPECT_FALSE(IsDistrictFile(noted));
    OwnFile copy(PartName(made));
    ASSERT_TRUE(copy.isOpen()) << copy.failure().toStdString();
    ASSERT_TRUE(copy.write("a back-up"));
    EXPECT_TRUE(copy.replace(made)) << copy.failure().toStdString();
    EXPECT_EQ(FileBytes(made), QByteArray("a back-up"));
    // The inode's last name is a temporary name now: an abandoned file.
    EXPECT_EQ(RemoveAbandonedParts(dir.path()), 1);
    EXPECT_FALSE(identity(part));
  }
}
