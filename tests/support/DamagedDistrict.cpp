/*
 * Leaves district databases damaged in set ways for the damaged-file tests. SpoilTheNameIndex
 * rewrites an index's stored definition. InAnUnfinishedChange runs a callback while a writer's
 * change is part-written with its journal on disk. KeptBesideItsDamage and KeptAtRootsWord build
 * kept journals beside a damaged file. The first copies a stopped change's journal into place; the
 * second kills a writer in a child, tears a page and answers the journal question with KeepAside.
 * Their wrappers return an empty string after a fatal assertion, since ASSERT can only return from
 * void helpers.
 */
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
#include "shell/DamagedFileGuard.h"
#include "support/OtherUsers.h"

void SpoilTheNameIndex(Db& db) {
  // writable_schema lets sqlite_master be edited directly, so the stored index definition no
  // longer matches the entries the index holds.
  db.exec("PRAGMA writable_schema = ON");
  db.exec(
      "UPDATE sqlite_master SET sql = 'CREATE INDEX TCMaster_Name ON TCMaster(Name) WHERE Name IS NULL' "
      "WHERE name = 'TCMaster_Name'");
  db.exec("PRAGMA writable_schema = OFF");
}

void InAnUnfinishedChange(const QString& path, const std::function<void()>& whileUnfinished) {
  Db writer;
  ASSERT_TRUE(writer.open(path));
  // A two-page cache makes SQLite spill changed pages into the file before commit: the file then
  // holds part of the change and the journal holds the pages as they were.
  writer.exec("PRAGMA cache_size = 2");
  Transaction t(writer);
  writer.exec("UPDATE TCMaster SET Name = Name || ' '");
  // Fifty 3000-byte blobs add enough pages to make the spilling happen.
  writer.exec(
      "CREATE TABLE filler AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
      "SELECT randomblob(3000) AS b FROM n");
  whileUnfinished();
}

void CopyStoppedInAChange(const QString& path, const QString& copy) {
  InAnUnfinishedChange(path, [&] {
    ASSERT_TRUE(QFile::copy(path, copy));
    // The journal is copied after the file, while the change is still open.
    ASSERT_TRUE(QFile::copy(path + "-journal", copy + "-journal"));
  });
}

namespace {

void MakeKeptBesideDamage(const QString& path, KeptAs as, QString* kept) {
  {
    Db db;
    ASSERT_TRUE(db.open(path));
    // Scoped so the database is closed before the file is copied.
    SpoilTheNameIndex(db);
  }
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  const QString copy = scratch.path() + "/copy.db";
  ASSERT_TRUE(QFile::copy(path, copy));
  ASSERT_NO_FATAL_FAILURE(CopyStoppedInAChange(copy, scratch.path() + "/stopped.db"));
  const QFileInfo file(path);
  const QString dated =
      KeptJournalName(file.fileName() + "-journal", QDateTime::currentDateTime(), 1, AsideWords::Kept::BesideDamage);
  *kept = as == KeptAs::TheKeep ? KeptClosing(path) : file.absolutePath() + '/' + dated;
  ASSERT_TRUE(QFile::copy(scratch.path() + "/stopped.db-journal", *kept));
  if (as == KeptAs::TheKeep) {
    ASSERT_TRUE(NoteTheFileAsKept(*kept, path));
  }
  if (as == KeptAs::DatedAndLinked) {
    // The link's target is a bare file name, so it resolves in the folder the link is in.
    ASSERT_EQ(::symlink(QFile::encodeName(dated).constData(), QFile::encodeName(KeptClosing(path)).constData()), 0);
  }
}

}  // namespace

QString KeptBesideItsDamage(const QString& path, KeptAs as) {
  QString kept;
  MakeKeptBesideDamage(path, as, &kept);
  return ::testing::Test::HasFatalFailure() ? QString() : kept;
}

void KillAClerksChange(const QString& path, uid_t owner, Torn torn) {
  auto killed = [&] {
    // The child kills itself mid-change so the journal stays behind; _exit(3) only runs if the
    // kill did not happen, which makes EXPECT_EXIT fail.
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
  const auto page = std::find_if(playback.pagesBack.begin(), playback.pagesBack.end(), [&](const auto& p) {
    // TheSchema picks page 1; otherwise the first journalled page above 1 and no higher than
    // pagesBefore.
    return torn == Torn::TheSchema ? p.first == 1 : p.first > 1 && p.first <= playback.pagesBefore;
  });
  ASSERT_NE(page, playback.pagesBack.end());
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadWrite));
  const qint64 half = playback.pageSize / 2;
  // Pages are numbered from 1, so with a 4096-byte page, page 3's second half starts at 8192 +
  // 2048 = 10240.
  ASSERT_TRUE(written.seek(qint64(page->first - 1) * playback.pageSize + half));
  ASSERT_EQ(written.write(QByteArray(half, '\0')), half);
  written.close();
  // Gives the file to `owner` with mode 0600 and the journal to nobody.
  ASSERT_EQ(::chown(file.constData(), owner, owner), 0);
  ASSERT_EQ(::chmod(file.constData(), 0600), 0);
  ASSERT_EQ(::chown(journal.constData(), AsUser::kNobody, AsUser::kNobody), 0);
}

namespace {

void MakeKeptAtRootsWord(const QString& path, uid_t owner, Torn torn, QString* kept) {
  ASSERT_NO_FATAL_FAILURE(KillAClerksChange(path, owner, torn));
  {
    Db root;
    // Opening is expected to fail and leave a journal question behind.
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
  *kept = KeptClosing(path);
  ASSERT_TRUE(QFileInfo(*kept).isFile());
  NoteTheKeptChangeWhereItCanBeTakenBack(path);
}

}  // namespace

QString KeptAtRootsWord(const QString& path, uid_t owner, Torn torn) {
  QString kept;
  MakeKeptAtRootsWord(path, owner, torn, &kept);
  return ::testing::Test::HasFatalFailure() ? QString() : kept;
}
