#include "support/DamagedDistrict.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "db/Db.h"
#include "platform/KeptJournals.h"

void SpoilTheNameIndex(Db& db) {
  db.exec("PRAGMA writable_schema = ON");
  db.exec(
      "UPDATE sqlite_master SET sql = 'CREATE INDEX TCMaster_Name ON TCMaster(Name) WHERE Name IS NULL' "
      "WHERE name = 'TCMaster_Name'");
  db.exec("PRAGMA writable_schema = OFF");
}

void InAnUnfinishedChange(const QString& path, const std::function<void()>& whileUnfinished) {
  Db writer;
  ASSERT_TRUE(writer.open(path));
  writer.exec("PRAGMA cache_size = 2");
  Transaction t(writer);
  writer.exec("UPDATE TCMaster SET Name = Name || ' '");
  writer.exec(
      "CREATE TABLE filler AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
      "SELECT randomblob(3000) AS b FROM n");
  whileUnfinished();
}

void CopyStoppedInAChange(const QString& path, const QString& copy) {
  InAnUnfinishedChange(path, [&] {
    ASSERT_TRUE(QFile::copy(path, copy));
    ASSERT_TRUE(QFile::copy(path + "-journal", copy + "-journal"));
  });
}

namespace {

void MakeKeptBesideDamage(const QString& path, Linked linked, QString* kept) {
  {
    Db db;
    ASSERT_TRUE(db.open(path));
    SpoilTheNameIndex(db);
  }
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  const QString copy = scratch.path() + "/copy.db";
  ASSERT_TRUE(QFile::copy(path, copy));
  ASSERT_NO_FATAL_FAILURE(CopyStoppedInAChange(copy, scratch.path() + "/stopped.db"));
  const QFileInfo file(path);
  *kept =
      file.absolutePath() + '/' +
      KeptJournalName(file.fileName() + "-journal", QDateTime::currentDateTime(), 1, AsideWords::Kept::BesideDamage);
  ASSERT_TRUE(QFile::copy(scratch.path() + "/stopped.db-journal", *kept));
  if (linked == Linked::Yes) {
    ASSERT_TRUE(LinkKeptBesideDamage(*kept));
  }
}

}  // namespace

QString KeptBesideItsDamage(const QString& path, Linked linked) {
  QString kept;
  MakeKeptBesideDamage(path, linked, &kept);
  return ::testing::Test::HasFatalFailure() ? QString() : kept;
}
