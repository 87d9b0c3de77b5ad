// A restore into a file the engine cannot read empties the file and writes
// the back-up into it as one change begun on an empty file. A desk killed at
// any write of it leaves what the engine's own take-back of that change
// leaves: the file as it was (killed before it was emptied) or empty, never a
// half-written file, and its journal is never kept aside as another file's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>

#include "UtilitiesSupport.h"
#include "db/Db.h"
#include "db/DistrictFile.h"
#include "db/InPlaceRestore.h"
#include "platform/JournalAccess.h"
#include "platform/KeptJournals.h"
#include "platform/PartFiles.h"
#include "shell/Globals.h"
#include "shell/Startup.h"
#include "support/District.h"
#include "support/OtherUsers.h"
#include "utilities/BackupRestore.h"
#include "utilities/DatabaseFile.h"

namespace {

// The names beside the file that the program keeps as journals not its own.
QStringList KeptJournals(const QString& path) {
  const QFileInfo file(path);
  QStringList kept;
  for (const QString& name : QDir(file.absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (IsKeptJournalName(name, file.fileName() + QStringLiteral("-journal"))) kept << name;
  return kept;
}

// Killed at every write to the file or its journal (every one at the start
// and at the end, a sample between): the next desk's start finds the file as
// it was (unreadable) or empty, and offers to restore into it, the newest
// safety copy named for an emptied file (the one copy of what the file held:
// the part of the back-up the take-back empties is not kept again); the
// restore it offers is done. Or,
// killed once the back-up is in the file whole (as it ends its change), the
// file holds the back-up's data and is used: its journal, begun on the
// emptied file, would empty it, and is kept aside, told as the restore's own
// journal with the safety copy named. Never a mix: no start finds the file
// damaged half-way ("malformed"), nor tells the journal as another file's.
void RestoreKilledAtEachWrite(bool headSpoilt) {
  BackedUpDistrict district;
  const QString &db = district.db, &bkp = district.bkp;
  const QString journal = db + QStringLiteral("-journal");
  QByteArray spoilt = FileBytes(db);
  ASSERT_GT(spoilt.size(), 4 * 4096);
  if (headSpoilt)
    spoilt.replace(0, 100, QByteArray(100, 'x'));
  else
    spoilt.replace((spoilt.size() / 4096 / 2) * 4096, 4096, QByteArray(4096, char(0x5A)));
  auto spoil = [&] {
    QFile file(db);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(spoilt), spoilt.size());
  };
  auto restoresWrite = [&](const QString& file) { return file == db || file == journal; };
  int writes = 0;
  {
    ASSERT_NO_FATAL_FAILURE(spoil());
    SetJournalWatch(
        [&](const QString& file, JournalStep step) { writes += step == JournalStep::Writing && restoresWrite(file); });
    const RestoreResult r = RestoreDatabase(db, bkp, QDateTime::currentDateTime());
    SetJournalWatch({});
    gConnection.close();
    ASSERT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
  }
  ASSERT_GT(writes, 20);
  std::vector<int> points;
  for (int at = 1; at <= writes; ++at)
    if (at <= 12 || at > writes - 8 || at % 17 == 0) points.push_back(at);
  int toldAsTheRestores = 0;
  for (const int at : points) {
    SCOPED_TRACE(testing::Message() << "killed at write " << at << " of " << writes);
    ASSERT_NO_FATAL_FAILURE(spoil());
    for (const QString& name : QDir(district.district.dir()).entryList({QStringLiteral("Taxcoll *.tmp")}))
      QFile::remove(district.district.dir() + QLatin1Char('/') + name);
    auto killed = [&] {
      int n = 0;
      SetJournalWatch([&](const QString& file, JournalStep step) {
        if (step == JournalStep::Writing && restoresWrite(file) && ++n == at) std::raise(SIGKILL);
      });
      RestoreDatabase(db, bkp, QDateTime::currentDateTime());
      ::_exit(4);
    };
    EXPECT_EXIT(killed(), testing::KilledBySignal(SIGKILL), "");
    TakeJournalNotices();
    QString error, toRestore;
    const bool opened = OpenDataSource(gConnection, ConnectionString(QString()), &error, &toRestore);
    const QStringList told = TakeJournalNotices();
    const QStringList kept = KeptJournals(db);
    // Killed before its head was whole, a journal holds no change, and
    // gives way to the next.
    EXPECT_FALSE(JournalHoldsAChange(journal));
    const qint64 size = QFileInfo(db).size();
    if (size == 0 || FileBytes(db) == spoilt) {
      // As it was, or emptied as the engine's take-back leaves it: what it
      // empties is part of the back-up, which holds it, so no copy is kept
      // of it beside the file; the emptying is told, and says so.
      const QStringList copies =
          QDir(district.district.dir())
              .entryList({QFileInfo(db).fileName() + QStringLiteral(" (before it was emptied, *")});
      EXPECT_TRUE(copies.isEmpty()) << copies.join(", ").toStdString();
      for (const QString& notice : told) {
        EXPECT_EQ(size, 0);
        EXPECT_TRUE(
            notice.contains(QStringLiteral("and emptied the data file. The data file held part of a backup a "
                                           "restore was writing into it when the restore was stopped: no "
                                           "copy of it was kept, for the backup holds it.")))
            << notice.toStdString();
      }
      EXPECT_TRUE(kept.isEmpty());
      if (headSpoilt) {
        EXPECT_FALSE(opened);
        EXPECT_EQ(toRestore, db) << error.toStdString();
        if (size == 0) {
          EXPECT_EQ(error, EmptyFileText(db));
        }
      }
    } else {
      // The back-up's data, whole: committed, or its journal kept aside as
      // the restore's own.
      ASSERT_TRUE(opened) << error.toStdString();
      EXPECT_EQ(DataDump(gConnection, district.tables), district.backedUp);
      ASSERT_EQ(kept.size(), told.size()) << told.join(" | ").toStdString();
      for (const QString& name : kept) QFile::remove(district.district.dir() + QLatin1Char('/') + name);
      for (const QString& notice : told) {
        EXPECT_TRUE(notice.contains(headSpoilt ? QStringLiteral("A restore into an emptied data file leaves such a "
                                                                "journal")
                                               : QStringLiteral("the journal of a restore into the data file, stopped "
                                                                "once the back-up was written into it whole")))
            << notice.toStdString();
        EXPECT_TRUE(notice.contains(QStringLiteral("What it held before is kept in the safety copy ") +
                                    district.district.dir() + QStringLiteral("/Taxcoll ")))
            << notice.toStdString();
        EXPECT_FALSE(notice.contains(QStringLiteral("another file"))) << notice.toStdString();
        ++toldAsTheRestores;
      }
    }
    gConnection.close();
    const RestoreResult r = RestoreDatabase(db, bkp, QDateTime::currentDateTime());
    EXPECT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
    EXPECT_EQ(DataDump(gConnection, district.tables), district.backedUp);
    gConnection.close();
  }
  // Killed as it ends its change, with the back-up whole in the file.
  EXPECT_GE(toldAsTheRestores, 1);
}

}  // namespace

// So too a restore into a damaged file (a page in the middle spoilt), which
// writes the back-up over it without emptying it: killed once the back-up is
// in it whole, its journal, which would give back the damaged data, is told
// as the restore's own.
TEST(RestoreKilled, ARestoreIntoAnUnreadableFileKilledAtAnyWriteLeavesItAsTheEnginesTakeBackDoes) {
  for (const bool headSpoilt : {true, false}) {
    SCOPED_TRACE(headSpoilt ? "its head spoilt" : "a page in the middle spoilt");
    RestoreKilledAtEachWrite(headSpoilt);
  }
}

namespace {

// The names beside the file `path` that `is` takes, with their folder.
QStringList Beside(const QString& path, const std::function<bool(const QString& name)>& is) {
  const QString folder = QFileInfo(path).absolutePath();
  QStringList found;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (is(name)) found << folder + QLatin1Char('/') + name;
  return found;
}

// A district file the engine cannot read, and a back-up beyond the restore's
// page cache (its pages go to the file as the restore writes them, before
// its commit, as a real district's do), in a folder of their own.
struct UnreadableDistrict {
  UnreadableDistrict() : districts(10, 6000) { spoil(); }
  void spoil() const {
    QFile file(districts.db);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(damaged), damaged.size());
  }
  // How often a restore into it comes to write a batch of the back-up's
  // pages, by a restore let run to its end (the file spoilt again after, and
  // its safety copy removed).
  int batches() const {
    int reached = 0;
    SetFileFaultHook([&](const QString& step) { reached += step == QLatin1String("restoring"); });
    const RestoreResult r = RestoreDatabase(districts.db, districts.bkp, QDateTime::currentDateTime());
    SetFileFaultHook({});
    gConnection.close();
    EXPECT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
    QFile::remove(r.safetyCopy);
    spoil();
    return reached;
  }
  GeneratedDistricts districts;
  const QByteArray damaged = QByteArray("This is no database: a tool wrote over it.\n").repeated(2000);
};

// A restore into it, killed as it comes to write its last batch of pages:
// the others are in the engine's cache or, beyond it, in the file.
void RestoreKilledBeforeItsCommit(const QString& db, const QString& bkp, int batches) {
  int reached = 0;
  SetFileFaultHook([&](const QString& step) {
    if (step == QLatin1String("restoring") && ++reached == batches) std::raise(SIGKILL);
  });
  RestoreDatabase(db, bkp, QDateTime::currentDateTime());
  ::_exit(4);
}

// The restore's copies of a back-up beside the file (each user's).
QStringList RestoringCopies(const QString& db) {
  const QString fileName = QFileInfo(db).fileName();
  return Beside(
      db, [&](const QString& name) { return IsPartName(name) && IsRestoringCopyName(FinishedName(name), fileName); });
}

QStringList SafetyCopies(const QString& db) { return Beside(db, IsSafetyCopyName); }

QStringList EmptiedCopies(const QString& db) {
  const QString fileName = QFileInfo(db).fileName();
  return Beside(db, [&](const QString& name) { return IsEmptiedFileCopyName(name, fileName); });
}

// What the next desk's take-back of such a restore's journal leaves: the
// file emptied, no copy kept of the part of the back-up it held, the
// emptying told with why, and the start's words naming the restore's safety
// copy `safety` as the one that holds what the file held.
void ExpectEmptiedWithTheSafetyCopyNamed(const QString& db, const QString& safety) {
  EXPECT_EQ(QFileInfo(db).size(), 0);
  EXPECT_EQ(EmptiedCopies(db), QStringList());
  const QStringList told = TakeJournalNotices();
  ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
  EXPECT_TRUE(told.front().contains(
      QStringLiteral("and emptied the data file. The data file held part of a backup a restore was writing into it "
                     "when the restore was stopped: no copy of it was kept, for the backup holds it.")))
      << told.front().toStdString();
  EXPECT_EQ(EmptyFileText(db).toStdString(),
            (db +
             QStringLiteral(" is empty: a restore into it was stopped before it was done. What it held before is "
                            "kept in the safety copy ") +
             safety + QStringLiteral(". Please restore the backup into it again."))
                .toStdString());
}

}  // namespace

// A restore into a file the engine cannot read empties the file and writes
// the back-up into it in one change. Killed before its commit, once the
// engine has put pages beyond its page cache into the file, it leaves the
// file holding those pages and nothing of its first page, which the engine
// writes only as it commits: every page the file holds is the page at the
// same place of the restore's copy of the back-up, or was never written.
// The next desk's take-back of the restore's journal empties the file, keeps
// no copy of that part of the back-up (the back-up holds it) and says so;
// the start names the restore's safety copy, which holds what the district
// held, as the copy of what the file held before.
TEST(RestoreKilled, BeforeItsCommitThePartOfTheBackupInTheFileIsNeverKeptAsWhatTheDistrictHeld) {
  UnreadableDistrict district;
  const QString &db = district.districts.db, &bkp = district.districts.bkp;
  const int batches = district.batches();
  ASSERT_GE(batches, 3) << "the back-up fits the restore's page cache";
  EXPECT_EXIT(RestoreKilledBeforeItsCommit(db, bkp, batches), testing::KilledBySignal(SIGKILL), "");

  // What the kill left.
  constexpr qsizetype kPage = 4096;
  const QByteArray left = FileBytes(db), unwritten(kPage, '\0');
  ASSERT_GT(left.size(), 0) << "no page of the back-up went to the file before the commit";
  ASSERT_EQ(left.size() % kPage, 0);
  EXPECT_TRUE(left.left(kPage) == unwritten) << "the file's first page was written before the commit";
  const QStringList restoring = RestoringCopies(db);
  ASSERT_EQ(restoring.size(), 1) << restoring.join(", ").toStdString();
  const QByteArray copy = FileBytes(restoring.front());
  int written = 0, others = 0;
  for (qsizetype at = 0; at < left.size(); at += kPage) {
    const QByteArray page = left.mid(at, kPage);
    if (page != unwritten) (page == copy.mid(at, kPage) ? written : others) += 1;
  }
  EXPECT_GT(written, 0);
  EXPECT_EQ(others, 0) << "pages in the file that are not the restore's copy's";
  const QStringList safety = SafetyCopies(db);
  ASSERT_EQ(safety.size(), 1);
  EXPECT_EQ(FileBytes(safety.front()), district.damaged);

  // The next desk's start.
  TakeJournalNotices();
  Db next;
  QString why;
  EXPECT_FALSE(AttachDistrictFile(next, db, &why));
  next.close();
  EXPECT_FALSE(JournalHoldsAChange(db + QStringLiteral("-journal")));
  ExpectEmptiedWithTheSafetyCopyNamed(db, safety.front());
}

// In the office's sticky folder (3770, root's), a clerk's restore into the
// district file (alice's, 0660 of the office) that the engine cannot read
// is killed before its commit. The next clerk's start takes the restore's
// journal back, emptying the file without a copy of the part of the back-up
// in it, but may not remove the journal, which is the killed clerk's. Her
// restore is then refused as often as she tries, in words that name the
// desk whose opening of the file ends it; once that desk has opened the
// file, her restore is done.
TEST(RestoreKilled, InAStickyFolderTheRefusalOverAStoppedRestoresJournalNamesTheDeskThatEndsIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "the clerks are other users, whom only root may become";
  constexpr uid_t kAlice = 60401, kDave = 60404, kErin = 60405;
  constexpr gid_t kOffice = 60410;
  const Desk dave{"dave, a clerk of the office", kDave, kDave, {kOffice}};
  const Desk erin{"erin, a clerk of the office", kErin, kErin, {kOffice}};
  UnreadableDistrict district;
  const QString &db = district.districts.db, &bkp = district.districts.bkp;
  const QString folder = district.districts.folder.path(), journal = db + QStringLiteral("-journal");
  const QString backedUp = Fingerprint(bkp);
  const int batches = district.batches();
  ASSERT_GE(batches, 3) << "the back-up fits the restore's page cache";
  ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, kOffice), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 03770), 0);
  ASSERT_EQ(::chown(QFile::encodeName(db).constData(), kAlice, kOffice), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(db).constData(), 0660), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(bkp).constData(), 0644), 0);
  auto killedAtDavesDesk = [&] {
    if (!BecomeDesk(dave)) ::_exit(2);
    ::umask(022);
    RestoreKilledBeforeItsCommit(db, bkp, batches);
  };
  EXPECT_EXIT(killedAtDavesDesk(), testing::KilledBySignal(SIGKILL), "");
  ASSERT_GT(QFileInfo(db).size(), 0) << "no page of the back-up went to the file before the commit";
  const QStringList safety = SafetyCopies(db);
  ASSERT_EQ(safety.size(), 1);

  // Erin's start takes the change back, and cannot remove dave's journal.
  TakeJournalNotices();
  {
    AtDesk at(erin);
    ASSERT_TRUE(at.ok());
    Db next;
    QString why;
    EXPECT_FALSE(AttachDistrictFile(next, db, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("could not be removed by this desk"))) << why.toStdString();
  }
  EXPECT_TRUE(QFileInfo::exists(journal));
  ExpectEmptiedWithTheSafetyCopyNamed(db, safety.front());

  const auto restoreAt = [&](const Desk& desk) {
    AtDesk at(desk);
    EXPECT_TRUE(at.ok());
    const RestoreResult r = RestoreDatabase(db, bkp, QDateTime::currentDateTime());
    gConnection.close();
    return r;
  };
  const QString refused = QStringLiteral(
                              "%1, the journal of the tax collector data file %2, holds a change that the desk of "
                              "user %3 left unfinished, which is taken back before anything more is written, and "
                              "this desk may not remove the journal: its folder %4 lets only the owner of a file in "
                              "it, the folder's owner or root remove it. Nothing was changed. Trying again at this "
                              "desk cannot succeed until the data file has been opened at a desk that may remove the "
                              "journal, which takes its change back and removes it: the desk of user %3, or the "
                              "system's administrator (root).")
                              .arg(journal, db)
                              .arg(kDave)
                              .arg(folder);
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(testing::Message() << "erin's restore, try " << attempt);
    const RestoreResult r = restoreAt(erin);
    EXPECT_EQ(r.kind, RestoreResult::Kind::Failed);
    EXPECT_TRUE(r.message.contains(refused)) << r.message.toStdString();
    EXPECT_EQ(QFileInfo(db).size(), 0);
  }
  // Dave's desk opens the file (its start): the journal goes.
  {
    AtDesk at(dave);
    ASSERT_TRUE(at.ok());
    Db start;
    QString why;
    EXPECT_FALSE(AttachDistrictFile(start, db, &why));
  }
  EXPECT_FALSE(QFileInfo::exists(journal));
  const RestoreResult r = restoreAt(erin);
  EXPECT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
  EXPECT_EQ(Fingerprint(db), backedUp);
}
