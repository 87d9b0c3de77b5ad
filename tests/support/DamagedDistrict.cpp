#include "support/DamagedDistrict.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstring>

#include "db/Db.h"
#include "db/JournalFormat.h"
#include "platform/JournalQuestion.h"
#include "platform/KeptJournals.h"
#include "support/OtherUsers.h"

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

void KillAClerksChange(const QString& path, uid_t owner) {
  auto killed = [&] {
    InAnUnfinishedChange(path, [] { std::raise(SIGKILL); });
    ::_exit(3);
  };
  EXPECT_EXIT(killed(), testing::KilledBySignal(SIGKILL), "");
  const QByteArray file = QFile::encodeName(path), journal = QFile::encodeName(path + "-journal");
  ASSERT_TRUE(QFileInfo::exists(path + "-journal"));
  // Killed in the middle of a page's write (a torn write): the second half
  // of a page the change wrote, which the journal holds as it was, zeroed.
  QFile kept(path + "-journal");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  const QByteArray bytes = kept.readAll();
  const JournalPlayback playback = ReadJournalPlayback(
      [&](qint64 at, char* into, int size) {
        if (at < 0 || at + size > bytes.size()) return false;
        std::memcpy(into, bytes.constData() + at, size_t(size));
        return true;
      },
      bytes.size(), 4096);
  ASSERT_TRUE(playback.holdsChange);
  const auto torn = std::find_if(playback.pagesBack.begin(), playback.pagesBack.end(), [&](const auto& page) {
    return page.first > 1 && page.first <= playback.pagesBefore;
  });
  ASSERT_NE(torn, playback.pagesBack.end());
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadWrite));
  const qint64 half = playback.pageSize / 2;
  ASSERT_TRUE(written.seek(qint64(torn->first - 1) * playback.pageSize + half));
  ASSERT_EQ(written.write(QByteArray(half, '\0')), half);
  written.close();
  ASSERT_EQ(::chown(file.constData(), owner, owner), 0);
  ASSERT_EQ(::chmod(file.constData(), 0600), 0);
  ASSERT_EQ(::chown(journal.constData(), AsUser::kNobody, AsUser::kNobody), 0);
}

namespace {

void MakeKeptAtRootsWord(const QString& path, uid_t owner, QString* kept) {
  ASSERT_NO_FATAL_FAILURE(KillAClerksChange(path, owner));
  {
    Db root;
    ASSERT_FALSE(root.open(path));
  }
  const std::optional<JournalQuestion> asked = TakeJournalQuestion();
  ASSERT_TRUE(asked);
  ASSERT_FALSE(asked->damage.isEmpty());
  AnswerJournalQuestion(*asked, JournalAnswer::KeepAside);
  {
    Db root;
    (void)root.open(path);  // the file layer keeps it aside
  }
  TakeJournalNotices();
  const QFileInfo file(path);
  const QStringList names = QDir(file.absolutePath())
                                .entryList({file.fileName() + "-journal (kept at the administrator's word beside a "
                                                              "damaged file, *"});
  ASSERT_EQ(names.size(), 1);
  *kept = file.absolutePath() + '/' + names.front();
}

}  // namespace

QString KeptAtRootsWord(const QString& path, uid_t owner) {
  QString kept;
  MakeKeptAtRootsWord(path, owner, &kept);
  return ::testing::Test::HasFatalFailure() ? QString() : kept;
}
