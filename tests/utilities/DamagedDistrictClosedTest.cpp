// A district file left damaged beside a journal kept aside at the
// administrator's word is closed to every desk, starting or already open,
// until a backup is restored into it or the engine's full check finds it
// whole: whatever moves the file's times (a touch, the clock, a stopped
// restore taken back) leaves it closed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>

#include "UtilitiesSupport.h"
#include "db/Db.h"
#include "db/DistrictFile.h"
#include "db/JournalFormat.h"
#include "platform/JournalAccess.h"
#include "platform/JournalQuestion.h"
#include "platform/KeptJournals.h"
#include "shell/DamagedFileGuard.h"
#include "shell/Globals.h"
#include "shell/Startup.h"
#include "support/DamagedDistrict.h"
#include "support/District.h"
#include "support/OtherUsers.h"
#include "support/ScriptedPrompter.h"
#include "utilities/BackupRestore.h"

namespace {

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

// The names of the journals kept beside the district file `path` at the
// administrator's word beside a damaged file, ended or not (not the link
// that names one).
QStringList KeptNames(const QString& path) {
  const QFileInfo file(path);
  return QDir(file.absolutePath())
      .entryList({file.fileName() + "-journal (kept at the administrator's word beside a damaged file*"},
                 QDir::Files | QDir::NoSymLinks);
}

// The start's words for the district file `path` kept closed beside `kept`,
// the engine's check finding `finding`.
QString ClosedWords(const QString& path, const QString& kept,
                    const QString& finding = QStringLiteral("wrong # of entries in index TCMaster_Name")) {
  return path + " is damaged: the engine's check of it says \"" + finding +
         "\". The journal of the change a desk was making when it stopped was kept aside beside it at the "
         "administrator's word, as " +
         kept +
         ": the data file keeps that change part made (a bill shown paid without its receipt, a receipt number "
         "given twice). That journal keeps the district closed while the data file is damaged: it is to stay "
         "where it is until a backup is restored into the data file, and no desk opens the district until then.";
}

void SetTimes(const QString& path, const struct timespec& when) {
  const struct timespec times[2] = {when, when};
  ASSERT_EQ(::utimensat(AT_FDCWD, Encoded(path).constData(), times, 0), 0);
}

// A restore's mark written into the file's head, as only a restore writes
// one, and nothing else of it.
void MarkedAsRestored(const QString& path) {
  Db db;
  ASSERT_TRUE(db.open(path));
  const int mark = db.scalar("PRAGMA user_version").toInt();
  db.exec(QStringLiteral("PRAGMA user_version = %1").arg(mark + 7919));
}

// A posting at this desk (gConnection), begun outside a step: whether it
// was refused under the write lock, before it wrote, for the district is
// kept closed.
bool APostingAtThisDeskIsKeptOut() {
  try {
    Transaction t(gConnection);
    gConnection.exec("UPDATE TCMaster SET Addr2 = 'Paid' WHERE rowid = 1");
    t.commit();
  } catch (const DbError& e) {
    return e.keptClosed();
  }
  return false;
}

}  // namespace

// The start, at each thing that may have happened to the file since the
// journal was kept: closed while nothing restored a backup into it nor put a
// whole file in its place, its times moved or not; open, the kept journal's
// name then saying so, once a restore's mark is in its head (no check made:
// the file opens though its index is still spoilt) or the check finds it
// whole. Nothing of a closed file is written.
TEST(DamagedDistrictClosed, TheStartOpensItOnlyOnceABackupIsRestoredOrItIsFoundWhole) {
  const struct Case {
    const char* what;
    std::function<void(const QString& db, const QString& bkp, const QString& kept)> since;
    bool opens;
  } cases[] = {
      {"as it was kept", [](const QString&, const QString&, const QString&) {}, false},
      {"its times moved past the kept name's (a touch, another desk's step)",
       [](const QString& db, const QString&, const QString&) {
         ::usleep(20000);
         SetTimes(db, {0, UTIME_NOW});
       },
       false},
      {"its times set back (the clock)",
       [](const QString& db, const QString&, const QString&) {
         SetTimes(db, {1000000000, 0});
       },
       false},
      {"the kept journal holding no first page",
       [](const QString&, const QString&, const QString& kept) {
         QFile file(kept);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         ASSERT_TRUE(file.resize(512));
       },
       false},
      {"a restore's mark written into its head",
       [](const QString& db, const QString&, const QString&) { MarkedAsRestored(db); }, true},
      {"a whole back-up copied over it by hand",
       [](const QString& db, const QString& bkp, const QString&) {
         ASSERT_TRUE(QFile::remove(db));
         ASSERT_TRUE(QFile::copy(bkp, db));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BackedUpDistrict district;
    const QString kept = KeptBesideItsDamage(district.db);
    ASSERT_FALSE(kept.isEmpty());
    ASSERT_NO_FATAL_FAILURE(c.since(district.db, district.bkp, kept));
    const QByteArray file = FileBytes(district.db);
    Db db;
    QString why, toRestore;
    const bool opened = OpenDataSource(db, ConnectionString(QString()), &why, &toRestore);
    ASSERT_EQ(opened, c.opens) << why.toStdString();
    const QStringList names = KeptNames(district.db);
    ASSERT_EQ(names.size(), 1);
    if (c.opens) {
      EXPECT_TRUE(names.front().contains("beside a damaged file, since restored or found whole, "))
          << names.front().toStdString();
      continue;
    }
    EXPECT_EQ(why, ClosedWords(district.db, kept));
    EXPECT_EQ(toRestore, district.db);
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(FileBytes(district.db), file);
    EXPECT_EQ(district.district.dir() + '/' + names.front(), kept);
  }
}

// A desk that may not read the file has no finding of the engine's to tell:
// it is told the start's own words for a file it may not read, never that
// the file is damaged.
TEST(DamagedDistrictClosed, ADeskThatMayNotReadTheFileIsToldSoNotThatItIsDamaged) {
  BackedUpDistrict district;
  ASSERT_FALSE(KeptBesideItsDamage(district.db).isEmpty());
  ASSERT_EQ(::chmod(Encoded(district.db).constData(), 0600), 0);
  ASSERT_EQ(::chmod(Encoded(district.district.dir()).constData(), 0755), 0);
  AsAnotherUser clerk;
  if (!clerk.ok()) GTEST_SKIP() << "only a test run as root has another user's desk to try";
  Db db;
  QString why, toRestore;
  EXPECT_FALSE(OpenDataSource(db, ConnectionString(QString()), &why, &toRestore));
  EXPECT_FALSE(why.contains("damaged")) << why.toStdString();
  EXPECT_TRUE(why.contains("may not read")) << why.toStdString();
  EXPECT_TRUE(toRestore.isEmpty());
}

// A desk that had the district open before the journal was kept aside
// beside the damaged file learns it at its next step: the step is told the
// start's words and reads nothing, a posting writes nothing. Once a backup
// is restored into the file at another desk, the desk is told that, and
// works again.
TEST(DamagedDistrictClosed, ADeskOpenBeforeTheJournalWasKeptAsideWritesNothingIntoIt) {
  BackedUpDistrict district;
  ASSERT_TRUE(AttachDistrictFile(gConnection, district.db));
  ASSERT_TRUE(LookUpShows());
  const QString kept = KeptBesideItsDamage(district.db);
  ASSERT_FALSE(kept.isEmpty());
  const QByteArray file = FileBytes(district.db);
  {
    ScriptedPrompter prompts;
    EXPECT_FALSE(LookUpShows());
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts().front().contains(ClosedWords(district.db, kept) +
                                                 " This desk wrote nothing into it. Please close the program"))
        << prompts.texts().front().toStdString();
  }
  EXPECT_TRUE(APostingAtThisDeskIsKeptOut());
  // Its times moved, the file is still closed to it.
  ::usleep(20000);
  SetTimes(district.db, {0, UTIME_NOW});
  {
    ScriptedPrompter prompts;
    EXPECT_FALSE(LookUpShows());
  }
  QByteArray now = FileBytes(district.db);
  EXPECT_EQ(now, file);
  ASSERT_EQ(RestoreAtAnotherDesk(district.bkp, district.db), QString());
  {
    ScriptedPrompter prompts;
    EXPECT_FALSE(LookUpShows());  // told of the restore, once
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts().front().contains(kRestoredAtAnotherDesk));
  }
  EXPECT_TRUE(LookUpShows());
  gConnection.exec("UPDATE TCMaster SET Addr2 = 'Paid' WHERE rowid = 1");
  gConnection.close();
}

// The restore the start offers, stopped at a write of the file (a power
// cut): the next desk takes its journal back, which leaves the damaged file
// as it was, and is told it is damaged, with the restore offered again. The
// restore done, the district opens.
TEST(DamagedDistrictClosed, AStoppedRestoreTakenBackLeavesItClosedAndTheRestoreOfferedAgain) {
  BackedUpDistrict district;
  const QString &db = district.db, &bkp = district.bkp;
  const QString journal = db + "-journal";
  const QString kept = KeptBesideItsDamage(db);
  ASSERT_FALSE(kept.isEmpty());
  const QByteArray damaged = FileBytes(db);
  // The restore's writes to the file, counted on a copy of the folder's
  // file as it is.
  int writes = 0;
  {
    BackedUpDistrict other;
    ASSERT_FALSE(KeptBesideItsDamage(other.db).isEmpty());
    SetJournalWatch(
        [&](const QString& file, JournalStep step) { writes += step == JournalStep::Writing && file == other.db; });
    const RestoreResult r = RestoreDatabase(other.db, other.bkp, QDateTime::currentDateTime());
    SetJournalWatch({});
    gConnection.close();
    ASSERT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
  }
  ASSERT_GT(writes, 2);
  for (const int at : {1, writes / 2}) {
    SCOPED_TRACE(testing::Message() << "stopped at write " << at << " of " << writes);
    auto killed = [&] {
      int n = 0;
      SetJournalWatch([&](const QString& file, JournalStep step) {
        if (step == JournalStep::Writing && file == db && ++n == at) std::raise(SIGKILL);
      });
      RestoreDatabase(db, bkp, QDateTime::currentDateTime());
      ::_exit(4);
    };
    EXPECT_EXIT(killed(), testing::KilledBySignal(SIGKILL), "");
    ASSERT_TRUE(QFileInfo::exists(journal));
    QString why, toRestore;
    EXPECT_FALSE(OpenDataSource(gConnection, ConnectionString(QString()), &why, &toRestore));
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_EQ(FileBytes(db), damaged);
    EXPECT_TRUE(why.startsWith(ClosedWords(db, kept))) << why.toStdString();
    EXPECT_EQ(toRestore, db);
    EXPECT_FALSE(gConnection.isOpen());
  }
  const RestoreResult r = RestoreDatabase(db, bkp, QDateTime::currentDateTime());
  ASSERT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
  gConnection.close();
  QString why;
  EXPECT_TRUE(OpenDataSource(gConnection, ConnectionString(QString()), &why)) << why.toStdString();
  EXPECT_EQ(DataDump(gConnection, district.tables), district.backedUp);
  gConnection.close();
}

// The same desk as the office meets it: open before a clerk's change is
// stopped part made in the damaged file, her right to write it taken away
// after (the journal hers, the file root's alone). Stepped before the
// administrator decides, the desk is refused as the file layer refuses it;
// once root keeps the journal aside beside the damaged file, the same desk
// is told the file is damaged and writes nothing into it.
TEST(DamagedDistrictClosed, ADeskOpenBeforeAChangeWasStoppedIsRefusedBeforeAndAfterTheJournalIsKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give the journal another owner and answer for it";
  BackedUpDistrict district;
  const QString &db = district.db, journal = db + "-journal";
  {
    Db spoil;
    ASSERT_TRUE(spoil.open(db));
    SpoilTheNameIndex(spoil);
  }
  ASSERT_TRUE(AttachDistrictFile(gConnection, db));
  ASSERT_TRUE(LookUpShows());
  auto killed = [&] {
    InAnUnfinishedChange(db, [] { std::raise(SIGKILL); });
    ::_exit(3);
  };
  EXPECT_EXIT(killed(), testing::KilledBySignal(SIGKILL), "");
  ASSERT_TRUE(QFileInfo::exists(journal));
  ASSERT_EQ(::chmod(Encoded(db).constData(), 0600), 0);
  ASSERT_EQ(::chown(Encoded(journal).constData(), AsUser::kNobody, AsUser::kNobody), 0);
  {
    ScriptedPrompter prompts;
    EXPECT_FALSE(LookUpShows());
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts().front().contains("the program asks the administrator at this desk"))
        << prompts.texts().front().toStdString();
  }
  // Root's answer, "Keep the Journal Aside", to the question the step left.
  const std::optional<JournalQuestion> asked = TakeJournalQuestion();
  ASSERT_TRUE(asked);
  ASSERT_FALSE(asked->damage.isEmpty());
  AnswerJournalQuestion(*asked, JournalAnswer::KeepAside);
  {
    Db root;
    (void)root.open(db);  // the file layer keeps it aside; the district is not read
  }
  const QStringList kept = KeptNames(db);
  ASSERT_EQ(kept.size(), 1);
  ASSERT_FALSE(QFileInfo::exists(journal));
  const QByteArray file = FileBytes(db);
  ScriptedPrompter prompts;
  EXPECT_FALSE(LookUpShows());
  EXPECT_TRUE(APostingAtThisDeskIsKeptOut());
  ASSERT_EQ(prompts.texts().size(), 2);  // the step refused, then the journal kept aside
  // Whatever the engine's check finds first in the file the change left.
  const QString told = prompts.texts().front();
  const QString says = "the engine's check of it says \"";
  const qsizetype found = told.indexOf(says) + says.size();
  const QString finding = told.mid(found, told.indexOf("\". The journal", found) - found);
  EXPECT_FALSE(finding.isEmpty());
  EXPECT_TRUE(told.contains(ClosedWords(db, district.district.dir() + '/' + kept.front(), finding) +
                            " This desk wrote nothing into it."))
      << prompts.texts().join("\n---\n").toStdString();
  EXPECT_EQ(FileBytes(db), file);
  gConnection.close();
}

// The way out at an open desk kept closed: its restore window restores a
// backup into the file (its step looks for nothing that would stop it), and
// the desk works on the restored data, the kept journal's name then saying
// so.
TEST(DamagedDistrictClosed, ADeskKeptClosedRestoresABackupThroughItsRestoreWindow) {
  BackedUpDistrict district;
  ASSERT_TRUE(AttachDistrictFile(gConnection, district.db));
  ASSERT_FALSE(KeptBesideItsDamage(district.db).isEmpty());
  {
    ScriptedPrompter prompts;
    EXPECT_FALSE(LookUpShows());
  }
  const QStringList told = RestoreClicked();
  ASSERT_FALSE(told.isEmpty());
  EXPECT_TRUE(told.back().startsWith("Your data has been restored successfully!"))
      << told.join("\n---\n").toStdString();
  CloseAllTaskWindows();
  EXPECT_TRUE(LookUpShows());
  EXPECT_EQ(DataDump(gConnection, district.tables), district.backedUp);
  const QStringList names = KeptNames(district.db);
  ASSERT_EQ(names.size(), 1);
  EXPECT_TRUE(names.front().contains(", since restored or found whole, ")) << names.front().toStdString();
  gConnection.close();
}

// A journal kept beside a damaged file whose change wrote a restore's own
// mark into it (a restore's journal, its first page written): the file's
// mark already differs from the one the journal's first page bears, so the
// mark cannot tell a later restore. Its kept name says so, and the engine's
// check alone opens the district: closed while damaged, open once a backup
// is restored.
TEST(DamagedDistrictClosed, AJournalKeptWhereARestoreWroteItsMarkLeavesItToTheCheck) {
  BackedUpDistrict district;
  const QString& db = district.db;
  ASSERT_FALSE(KeptBesideItsDamage(db).isEmpty());
  ASSERT_NO_FATAL_FAILURE(MarkedAsRestored(db));
  {
    Db keeping;
    QString why, toRestore;
    KeepAsideBesideDamage(keeping, db, "wrong # of entries in index TCMaster_Name", &why, &toRestore);
    EXPECT_EQ(toRestore, db);
  }
  QStringList names = KeptNames(db);
  ASSERT_EQ(names.size(), 1);
  ASSERT_TRUE(names.front().contains("beside a damaged file a restore was writing, 20")) << names.front().toStdString();
  QString why, toRestore;
  EXPECT_FALSE(OpenDataSource(gConnection, ConnectionString(QString()), &why, &toRestore));
  EXPECT_EQ(why, ClosedWords(db, district.district.dir() + '/' + names.front()));
  const RestoreResult r = RestoreDatabase(db, district.bkp, QDateTime::currentDateTime());
  ASSERT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
  gConnection.close();
  EXPECT_TRUE(OpenDataSource(gConnection, ConnectionString(QString()), &why)) << why.toStdString();
  names = KeptNames(db);
  ASSERT_EQ(names.size(), 1);
  EXPECT_TRUE(names.front().contains("a restore was writing, since restored or found whole, "))
      << names.front().toStdString();
  gConnection.close();
}

namespace {

// The name the link beside the district file `path` names; empty where no
// link stands there.
QString LinkedName(const QString& path) {
  char target[4096];
  const ssize_t n = ::readlink(Encoded(KeptClosedLink(path)).constData(), target, sizeof target);
  return n > 0 ? QFile::decodeName(QByteArray(target, n)) : QString();
}

// The offered restore into the district file `db`, killed (a power cut) the
// `at`th time `step` comes to the file's journal.
void RestoreKilledAtItsJournal(const QString& db, const QString& bkp, JournalStep step, int at) {
  const QString journal = db + "-journal";
  auto killed = [&] {
    int n = 0;
    SetJournalWatch([&](const QString& file, JournalStep s) {
      if (s == step && file == journal && ++n == at) std::raise(SIGKILL);
    });
    RestoreDatabase(db, bkp, QDateTime::currentDateTime());
    ::_exit(4);
  };
  EXPECT_EXIT(killed(), testing::KilledBySignal(SIGKILL), "");
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

}  // namespace

// Under the journal's name, something the engine would not take back: the
// restore the start offers, stopped before its journal was whole (nothing of
// it yet in the file), or a file of another shape. It holds no change, and
// keeps nothing from the look: a desk open since before is refused at its
// step, writing nothing, and the start is refused with the restore offered
// again.
TEST(DamagedDistrictClosed, AJournalThatHoldsNoChangeLeavesItClosed) {
  const struct Case {
    const char* what;
    std::function<void(const QString& db, const QString& bkp)> leave;
  } cases[] = {
      {"the offered restore stopped at its journal's first write (nothing in it)",
       [](const QString& db, const QString& bkp) { RestoreKilledAtItsJournal(db, bkp, JournalStep::Writing, 1); }},
      {"stopped at its journal's second write (its head written zeroed)",
       [](const QString& db, const QString& bkp) { RestoreKilledAtItsJournal(db, bkp, JournalStep::Writing, 2); }},
      {"stopped before its journal's first flush (its pages written, its head still zeroed)",
       [](const QString& db, const QString& bkp) {
         RestoreKilledAtItsJournal(db, bkp, JournalStep::JournalFlushing, 1);
       }},
      {"an empty file under the journal's name",
       [](const QString& db, const QString&) { WriteFile(db + "-journal", {}); }},
      {"a page of zeros under the journal's name",
       [](const QString& db, const QString&) { WriteFile(db + "-journal", QByteArray(4096, '\0')); }},
      {"a file of another shape under the journal's name",
       [](const QString& db, const QString&) { WriteFile(db + "-journal", QByteArray(2048, 'j')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BackedUpDistrict district;
    const QString& db = district.db;
    ASSERT_TRUE(AttachDistrictFile(gConnection, db));
    ASSERT_TRUE(LookUpShows());
    const QString kept = KeptBesideItsDamage(db);
    ASSERT_FALSE(kept.isEmpty());
    const QByteArray damaged = FileBytes(db);
    ASSERT_NO_FATAL_FAILURE(c.leave(db, district.bkp));
    ASSERT_TRUE(QFileInfo::exists(db + "-journal"));
    ASSERT_FALSE(JournalHoldsAChange(db + "-journal"));
    ASSERT_EQ(FileBytes(db), damaged);
    {
      ScriptedPrompter prompts;
      EXPECT_FALSE(LookUpShows());
      ASSERT_EQ(prompts.texts().size(), 1);
      // The stopped restore's safety copy named between.
      EXPECT_TRUE(prompts.texts().front().contains(ClosedWords(db, kept))) << prompts.texts().front().toStdString();
      EXPECT_TRUE(prompts.texts().front().contains(" This desk wrote nothing into it."));
    }
    EXPECT_TRUE(APostingAtThisDeskIsKeptOut());
    gConnection.close();
    Db start;
    QString why, toRestore;
    EXPECT_FALSE(OpenDataSource(start, ConnectionString(QString()), &why, &toRestore));
    EXPECT_TRUE(why.startsWith(ClosedWords(db, kept))) << why.toStdString();
    EXPECT_EQ(toRestore, db);
    EXPECT_FALSE(start.isOpen());
    EXPECT_EQ(FileBytes(db), damaged);
  }
}

// A desk that may open the file but not read its folder's names (a folder
// it may only write and pass through) finds the kept journal by the link's
// name: refused at its step, writing nothing, and at the start.
TEST(DamagedDistrictClosed, ADeskThatMayNotListTheFolderIsKeptOutTheSame) {
  BackedUpDistrict district;
  const QString &db = district.db, folder = district.district.dir();
  // Root's folder passed and written through by others; an ordinary user's
  // by its owner.
  const mode_t passOnly = ::geteuid() == 0 ? 0703 : 0300;
  ASSERT_EQ(::chmod(Encoded(db).constData(), 0666), 0);
  struct Restored {
    QByteArray folder;
    ~Restored() { ::chmod(folder.constData(), 0700); }
  } restored{Encoded(folder)};
  ASSERT_EQ(::chmod(Encoded(folder).constData(), passOnly), 0);
  {
    AsOrdinaryUser clerk;
    if (!clerk.ok()) GTEST_SKIP() << "this user cannot be given an ordinary user's desk";
    ASSERT_FALSE(QDir(folder).isReadable());
    ASSERT_TRUE(AttachDistrictFile(gConnection, db));
    ASSERT_TRUE(LookUpShows());
  }
  const QString kept = KeptBesideItsDamage(db);
  ASSERT_FALSE(kept.isEmpty());
  const QByteArray file = FileBytes(db);
  AsOrdinaryUser clerk;
  ASSERT_TRUE(clerk.ok());
  {
    ScriptedPrompter prompts;
    EXPECT_FALSE(LookUpShows());
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts().front().contains(ClosedWords(db, kept) + " This desk wrote nothing into it."))
        << prompts.texts().front().toStdString();
  }
  EXPECT_TRUE(APostingAtThisDeskIsKeptOut());
  gConnection.close();
  Db start;
  QString why, toRestore;
  EXPECT_FALSE(OpenDataSource(start, ConnectionString(QString()), &why, &toRestore));
  EXPECT_EQ(why, ClosedWords(db, kept));
  EXPECT_EQ(toRestore, db);
  EXPECT_EQ(FileBytes(db), file);
}

// The link beside the file names the journal that keeps it closed: made by
// the start where the journal was kept without it (an earlier version), it
// follows the journal's rename as a restore's own, so that a desk open
// since is kept out by its name alone, and goes once a restore ends what
// the journal kept closed.
TEST(DamagedDistrictClosed, TheLinkBesideTheFileFollowsTheJournalKeepingItClosed) {
  BackedUpDistrict district;
  const QString& db = district.db;
  const QString kept = KeptBesideItsDamage(db, Linked::No);
  ASSERT_FALSE(kept.isEmpty());
  ASSERT_EQ(LinkedName(db), QString());
  {
    Db start;
    QString why;
    EXPECT_FALSE(OpenDataSource(start, ConnectionString(QString()), &why));
    EXPECT_EQ(why, ClosedWords(db, kept));
  }
  EXPECT_EQ(LinkedName(db), QFileInfo(kept).fileName());
  ASSERT_TRUE(AttachDistrictFile(gConnection, db));
  const QString restoring = KeepWhereARestoreWasWriting(kept);
  ASSERT_NE(restoring, kept);
  EXPECT_EQ(LinkedName(db), QFileInfo(restoring).fileName());
  {
    ScriptedPrompter prompts;
    EXPECT_FALSE(LookUpShows());
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts().front().contains(ClosedWords(db, restoring))) << prompts.texts().front().toStdString();
  }
  const RestoreResult r = RestoreDatabase(db, district.bkp, QDateTime::currentDateTime());
  ASSERT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
  gConnection.close();
  QString why;
  EXPECT_TRUE(OpenDataSource(gConnection, ConnectionString(QString()), &why)) << why.toStdString();
  gConnection.close();
  struct stat link {};
  EXPECT_NE(::lstat(Encoded(KeptClosedLink(db)).constData(), &link), 0);
  const QStringList names = KeptNames(db);
  ASSERT_EQ(names.size(), 1);
  EXPECT_TRUE(names.front().contains("a restore was writing, since restored or found whole, "))
      << names.front().toStdString();
}

// A desk kept closed is let through at its next step once nothing keeps the
// district closed: a whole file written over the damaged one in place (its
// bytes, the same file), the kept name then saying so; or the kept journal
// moved away by hand, the link then naming nothing. The link goes.
TEST(DamagedDistrictClosed, ADeskKeptClosedIsLetThroughOnceNothingKeepsItClosed) {
  const struct Case {
    const char* what;
    std::function<void(const QString& db, const QString& bkp, const QString& kept)> since;
    const char* keptNameHolds;  // where the kept journal is named as before: what its name holds after
  } cases[] = {
      {"a whole back-up's bytes written over the damaged file in place",
       [](const QString& db, const QString& bkp, const QString&) {
         struct stat before {
         }, after{};
         ASSERT_EQ(::stat(Encoded(db).constData(), &before), 0);
         ASSERT_NO_FATAL_FAILURE(WriteFile(db, FileBytes(bkp)));
         ASSERT_EQ(::stat(Encoded(db).constData(), &after), 0);
         ASSERT_EQ(before.st_ino, after.st_ino);
       },
       "beside a damaged file, since restored or found whole, "},
      {"the kept journal moved away by hand",
       [](const QString&, const QString&, const QString& kept) {
         ASSERT_TRUE(QFile::rename(kept, QFileInfo(kept).absolutePath() + "/moved away.journal"));
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BackedUpDistrict district;
    const QString& db = district.db;
    ASSERT_TRUE(AttachDistrictFile(gConnection, db));
    const QString kept = KeptBesideItsDamage(db);
    ASSERT_FALSE(kept.isEmpty());
    {
      ScriptedPrompter prompts;
      ASSERT_FALSE(LookUpShows());
    }
    ASSERT_NO_FATAL_FAILURE(c.since(db, district.bkp, kept));
    EXPECT_TRUE(LookUpShows());
    struct stat link {};
    EXPECT_NE(::lstat(Encoded(KeptClosedLink(db)).constData(), &link), 0);
    const QStringList names = KeptNames(db);
    if (c.keptNameHolds) {
      ASSERT_EQ(names.size(), 1);
      EXPECT_TRUE(names.front().contains(c.keptNameHolds)) << names.front().toStdString();
    } else {
      EXPECT_TRUE(names.isEmpty());
    }
    gConnection.close();
  }
}
