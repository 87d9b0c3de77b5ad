// A restore writes the back-up's data into the district file itself, through
// the engine: the file keeps what it is, whoever restores it, and a kill at
// any moment leaves it whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <optional>
#include <tuple>
#include <vector>

#include "UtilitiesSupport.h"
#include "db/Db.h"
#include "db/DistrictFile.h"
#include "db/InPlaceRestore.h"
#include "platform/FileAccess.h"
#include "platform/JournalAccess.h"
#include "shell/CommandGuard.h"
#include "shell/Globals.h"
#include "shell/Startup.h"
#include "shell/frmTaxCollector.h"
#include "shell/TaskWindows.h"
#include "support/AccessLists.h"
#include "support/District.h"
#include "support/Generator.h"
#include "support/OtherUsers.h"
#include "support/ScriptedPrompter.h"
#include "support/SystemAnswer.h"
#include "utilities/BackupRestore.h"
#include "utilities/DatabaseFile.h"

namespace {

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

// What a file is: its device and inode, owner, group, bits and list.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  FileAccess access;
  bool operator==(const Identity& o) const {
    return std::tie(device, inode, access.owner, access.group, access.mode, access.acl) ==
           std::tie(o.device, o.inode, o.access.owner, o.access.group, o.access.mode, o.access.acl);
  }
};
void PrintTo(const Identity& i, std::ostream* os) {
  *os << "inode " << i.inode << ", owner " << i.access.owner << ", group " << i.access.group << ", mode 0" << std::oct
      << i.access.mode << std::dec << ", list of " << i.access.acl.size() << " bytes";
}

Identity IdentityOf(const QString& path) {
  struct stat st {};
  EXPECT_EQ(::stat(Encoded(path).constData(), &st), 0) << path.toStdString();
  return {st.st_dev, st.st_ino, AccessOf(path).value_or(FileAccess{})};
}

class RestoreInPlaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QString why;
    ASSERT_TRUE(AttachDistrictFile(gConnection, db, &why)) << why.toStdString();
  }
  void TearDown() override {
    CloseAllTaskWindows();
    SetFileFaultHook({});
  }
  TestDistrict district;
  MainWindowStandIn main;
  QString db = district.path();
  QString bkp = district.dir() + QStringLiteral("/MC-Taxcoll-250.bkp");
};

// The office's users, by number: no user database needs to know them.
constexpr uid_t alice = 60101, carol = 60103, dave = 60104, collector = 60105, clerk = 60106, service = 60107;
constexpr gid_t office = 60110, users = 60120;

}  // namespace

// Whoever restores, the district file keeps its inode and with it its owner,
// group, permission bits, access list and every other name: a desk that could
// not open it before cannot after, and one that could still can. Each restore
// is made by the user the case names, from a back-up that user made through
// the program (umask 022), into a file whose data changed since.
TEST_F(RestoreInPlaceTest, ARestoreKeepsTheFileItselfSoNoDeskGainsOrLosesARight) {
  if (::geteuid() != 0) GTEST_SKIP() << "the office's users are taken on only from root";
  if (!KeepsAccessLists(district.dir())) GTEST_SKIP() << "the file system here keeps no access lists";
  using E = AccessEntry;
  // carol writes the office's file through her own entry and is not in the
  // office's group; the office's group is named too, as `setfacl -m
  // g:office:rw` on a shared folder gives.
  const QByteArray carolsEntry = AccessListBytes(
      {{E::Owner, 6}, {E::User, 6, carol}, {E::Group, 6}, {E::NamedGroup, 6, office}, {E::Mask, 6}, {E::Other, 0}});
  const QByteArray daveKeptOut =
      AccessListBytes({{E::Owner, 6}, {E::User, 0, dave}, {E::Group, 4}, {E::Mask, 4}, {E::Other, 4}});
  const struct Case {
    const char* what;
    uid_t owner;
    gid_t group;
    mode_t mode;
    QByteArray list;
    mode_t folderMode;  // the folder of the office's group
    uid_t restorer;
    gid_t restorersOwn;
    std::vector<gid_t> restorersGroups;
    uid_t keptOut;
    std::vector<gid_t> keptOutsGroups;
  } cases[] = {
      {"carol restores alice's 0660 file of the office through her entry",
       alice,
       office,
       0660,
       carolsEntry,
       0777,
       carol,
       users,
       {},
       dave,
       {users}},
      {"a clerk restores the collector's 0660 file in the office's setgid folder",
       collector,
       office,
       0660,
       {},
       02777,
       clerk,
       clerk,
       {office},
       dave,
       {users}},
      {"a clerk restores a service account's 0660 file",
       service,
       office,
       0660,
       {},
       0777,
       clerk,
       clerk,
       {office},
       dave,
       {users}},
      {"root restores a 0644 file that keeps dave out",
       alice,
       office,
       0644,
       daveKeptOut,
       0755,
       0,
       0,
       {},
       dave,
       {users}},
  };
  const QString second = district.dir() + QStringLiteral("/second name.db");
  const QString dir = district.dir();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gConnection.close();
    ASSERT_EQ(::chown(Encoded(dir).constData(), 0, office), 0);
    ASSERT_EQ(::chmod(Encoded(dir).constData(), c.folderMode), 0);
    ASSERT_EQ(::chown(Encoded(db).constData(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(Encoded(db).constData(), c.mode), 0);
    ASSERT_TRUE(c.list.isEmpty() ? RemoveAccessList(db) : SetAccessList(db, c.list));
    ASSERT_EQ(::link(Encoded(db).constData(), Encoded(second).constData()), 0);
    const Identity before = IdentityOf(db);
    ASSERT_FALSE(SystemLets(before.access, c.keptOut, c.keptOutsGroups)->read);
    const QString backedUp = DataDumpOf(db);
    RestoreResult r;
    {
      InGroups groups(c.restorersGroups);
      AsUser user(c.restorer != 0, c.restorer, c.restorersOwn);
      ASSERT_TRUE(groups.ok() && user.ok());
      Umask mask(022);
      ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());
      {
        Db desk;
        ASSERT_TRUE(desk.open(db));
        desk.exec(QStringLiteral("UPDATE TCMaster SET CPayFlag = 'F' WHERE BillNo = '    1'"));
        desk.exec(QStringLiteral("DELETE FROM TCComments"));
      }
      ASSERT_NE(DataDumpOf(db), backedUp);
      r = RestoreDatabase(db, bkp, QDateTime::currentDateTime());
      gConnection.close();
    }
    EXPECT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
    EXPECT_EQ(IdentityOf(db), before);
    EXPECT_EQ(IdentityOf(second), before);
    EXPECT_EQ(DataDumpOf(second), backedUp);
    EXPECT_FALSE(SystemLets(IdentityOf(db).access, c.keptOut, c.keptOutsGroups)->read);
    EXPECT_FALSE(QFileInfo::exists(db + QStringLiteral("-journal")));
    for (const QString& left : {bkp, second, r.safetyCopy}) QFile::remove(left);
  }
  ASSERT_EQ(::chown(Encoded(db).constData(), 0, 0), 0);
  ASSERT_EQ(::chmod(Encoded(db).constData(), 0644), 0);
  RemoveAccessList(db);
  ASSERT_TRUE(gConnection.open(db));
}

// A back-up this user cannot read (another clerk's under umask 077, root's) is
// told as that before the restore's question, in the program's words with
// the system's reason, never as an invalid database; nothing is restored.
TEST_F(RestoreInPlaceTest, ABackupThatCannotBeReadIsToldAsSuchBeforeTheQuestion) {
  if (::geteuid() != 0) GTEST_SKIP() << "the back-up is another user's only from root";
  gConnection.close();
  ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());
  ASSERT_EQ(::chmod(Encoded(bkp).constData(), 0600), 0);
  ASSERT_EQ(::chmod(Encoded(db).constData(), 0666), 0);
  ASSERT_EQ(::chmod(Encoded(district.dir()).constData(), 0777), 0);
  const QByteArray bytes = FileBytes(db);
  const QString said = QStringLiteral(
                           "The backup file %1 could not be read by you (nobody): permission denied. Nothing was "
                           "restored. A user who may read it, or the system's administrator (root), can restore it.")
                           .arg(bkp);
  {
    AsUser user;
    ASSERT_TRUE(user.ok());
    ASSERT_TRUE(gConnection.open(db));
    EXPECT_EQ(BackupReadRefusal(bkp), said);
    EXPECT_EQ(RestoreClicked(), QStringList{said});
    gConnection.close();
    const RestoreResult r = RestoreDatabase(db, bkp, QDateTime::currentDateTime());
    EXPECT_EQ(r.kind, RestoreResult::Kind::Refused);
    EXPECT_EQ(r.message, said);
    gConnection.close();
  }
  EXPECT_EQ(FileBytes(db), bytes);
  EXPECT_EQ(QDir(district.dir()).entryList({QStringLiteral("Taxcoll *.tmp")}, QDir::Files), QStringList());
  ASSERT_TRUE(gConnection.open(db));
}

// Another desk's step under way ends before the restore writes; a desk that
// holds the file beyond the wait has the restore refused, nothing restored.
// After the restore the other desk reads the restored data at its next step.
TEST_F(RestoreInPlaceTest, ADeskReadingTheFileHoldsTheRestoreOffUntilItsReadEnds) {
  const QString before = DataDump(gConnection);
  gConnection.close();
  ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());
  Db desk;
  ASSERT_TRUE(desk.open(db));
  desk.exec(QStringLiteral("DELETE FROM TCComments"));
  const QString changed = DataDump(desk);
  ASSERT_NE(changed, before);
  {
    // Its read held through the restore: refused after the wait.
    desk.exec(QStringLiteral("BEGIN"));
    desk.scalar(QStringLiteral("SELECT count(*) FROM TCMaster"));
    gConnection.setBusyTimeout(200);
    const RestoreResult r = RestoreDatabase(db, bkp, QDateTime::currentDateTime());
    gConnection.setBusyTimeout(5000);
    EXPECT_EQ(r.kind, RestoreResult::Kind::Refused);
    EXPECT_EQ(r.message, QStringLiteral("The tax collector data file %1 is in use by another desk. Nothing was "
                                        "restored; please try again in a moment.")
                             .arg(db));
    EXPECT_TRUE(r.safetyCopy.isEmpty());
    gConnection.close();
    EXPECT_EQ(DataDump(desk), changed);
    desk.exec(QStringLiteral("COMMIT"));
  }
  const RestoreResult r = RestoreDatabase(db, bkp, QDateTime::currentDateTime());
  ASSERT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
  EXPECT_EQ(DataDump(desk), before);
  EXPECT_EQ(DataDumpOf(r.safetyCopy), changed);
}

namespace {

// A district big enough that its pages go to the file while the restore
// writes them (beyond the restore's page cache), as a real district's do.
constexpr int kBillsBefore = 6000, kBillsBackedUp = 9000;

}  // namespace

// A restore killed at any of its writes leaves the district file whole: the
// data before, or the back-up's, never part of each (the engine takes an
// unfinished write back at the next open); and the next restore is done. A
// file the engine cannot read is emptied after its safety copy: killed then,
// it is left empty (never a mix) beside the safety copy, which holds it as it
// was, and the next restore fills it.
TEST(RestoreKilled, AtAnyOfItsWritesTheFileHoldsTheDataBeforeOrTheBackups) {
  GeneratedDistricts districts(kBillsBefore, kBillsBackedUp, QStringLiteral("before.keep"));
  const QTemporaryDir& folder = districts.folder;
  const QString &db = districts.db, &bkp = districts.bkp, &original = districts.before;
  const QString before = Fingerprint(original), backedUp = Fingerprint(bkp);
  ASSERT_NE(before, backedUp);
  ASSERT_TRUE(before.startsWith(QStringLiteral("ok: ")));
  const QByteArray damaged = QByteArray("This is no database: a tool wrote over it.\n").repeated(2000);

  enum class Left { Before, BackedUp, Empty };
  const struct Case {
    bool damagedFile;
    const char* step;
    int at;  // the how-manieth time the step is reached; 0 the last
    Left left;
  } cases[] = {
      {false, "written", 1, Left::Before},   {false, "restoring", 1, Left::Before},
      {false, "restoring", 2, Left::Before}, {false, "restoring", 5, Left::Before},
      {false, "restoring", 0, Left::Before}, {false, "replaced", 1, Left::BackedUp},
      {true, "written", 1, Left::Before},    {true, "emptied", 1, Left::Empty},
      {true, "restoring", 3, Left::Empty},   {true, "replaced", 1, Left::BackedUp},
  };
  // How often each step is reached in a whole restore of the back-up.
  int batches = 0;
  {
    ASSERT_TRUE(QFile::copy(original, db));
    SetFileFaultHook([&](const QString& step) { batches += step == QLatin1String("restoring"); });
    ASSERT_EQ(RestoreDatabase(db, bkp, QDateTime::currentDateTime()).kind, RestoreResult::Kind::Restored);
    SetFileFaultHook({});
    gConnection.close();
    ASSERT_GE(batches, 6) << "the district is too small to be written in several batches";
    ASSERT_EQ(Fingerprint(db), backedUp);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.damagedFile ? "a damaged file, " : "") + c.step + " #" + std::to_string(c.at));
    QFile::remove(db);
    for (const QString& name : QDir(folder.path()).entryList({QStringLiteral("Taxcoll *")}, QDir::Files))
      QFile::remove(folder.filePath(name));
    if (c.damagedFile) {
      QFile f(db);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(damaged);
    } else {
      ASSERT_TRUE(QFile::copy(original, db));
    }
    ASSERT_EQ(::chmod(Encoded(db).constData(), 0640), 0);
    const Identity identity = IdentityOf(db);
    const int at = c.at == 0 ? batches : c.at;
    auto killed = [&] {
      int reached = 0;
      SetFileFaultHook([&](const QString& step) {
        if (step == QLatin1String(c.step) && ++reached == at) std::raise(SIGKILL);
      });
      RestoreDatabase(db, bkp, QDateTime::currentDateTime());
    };
    EXPECT_EXIT(killed(), testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(IdentityOf(db), identity);
    // The next open takes an unfinished write back.
    const QString now = Fingerprint(db);
    switch (c.left) {
      case Left::Before:
        if (c.damagedFile)
          EXPECT_EQ(FileBytes(db), damaged);
        else
          EXPECT_EQ(now, before);
        break;
      case Left::BackedUp: EXPECT_EQ(now, backedUp); break;
      case Left::Empty: EXPECT_EQ(QFileInfo(db).size(), 0); break;
    }
    const QStringList safety = QDir(folder.path()).entryList({QStringLiteral("Taxcoll *.tmp")}, QDir::Files);
    if (c.damagedFile && c.left == Left::Empty) {
      ASSERT_EQ(safety.size(), 1);
      EXPECT_EQ(FileBytes(folder.filePath(safety.front())), damaged);
    }
    const RestoreResult next = RestoreDatabase(db, bkp, QDateTime::currentDateTime().addSecs(1));
    gConnection.close();
    EXPECT_EQ(next.kind, RestoreResult::Kind::Restored) << next.message.toStdString();
    EXPECT_EQ(Fingerprint(db), backedUp);
    EXPECT_EQ(IdentityOf(db), identity);
  }
}

namespace {

// The mark an earlier restore left in the district file, which every back-up
// made of the file since carries with its data.
constexpr int kEarlierMark = 4242;

// The restore's mark a desk reads in the file at its open (a write left
// unfinished taken back first).
int MarkOf(const QString& path) {
  Db d;
  return d.open(path) ? d.restoreMark() : -1;
}

void SetMark(const QString& path, int mark) {
  Db d;
  ASSERT_TRUE(d.open(path));
  d.exec(QStringLiteral("PRAGMA user_version = %1").arg(mark));
}

}  // namespace

// A restore killed once the back-up's data is committed, before it lets the
// file go (while the restored data is judged), leaves the back-up's data
// with a new mark: a desk that had the file open before is told at its next
// step, which does nothing, and never works on the restored data unaware.
// The journal the kill left holds no change, and goes with that desk's next
// posting.
TEST(RestoreKilled, OnceItsDataIsCommittedADeskThatHadTheFileOpenIsToldAtItsNextStep) {
  TestDistrict district;
  const QString db = district.path(), bkp = district.dir() + QStringLiteral("/MC-Taxcoll-250.bkp");
  const QString journal = db + QStringLiteral("-journal");
  gConnection.close();
  ASSERT_NO_FATAL_FAILURE(SetMark(db, kEarlierMark));
  ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());
  ASSERT_EQ(MarkOf(bkp), kEarlierMark) << "a back-up carries the mark its file had";
  QString why;
  ASSERT_TRUE(AttachDistrictFile(gConnection, db, &why)) << why.toStdString();
  gConnection.exec(QStringLiteral("DELETE FROM TCComments"));
  const QString backedUp = DataDumpOf(bkp);
  ASSERT_NE(DataDump(gConnection), backedUp);

  auto killed = [&] {
    SetFileFaultHook([](const QString& step) {
      if (step == QLatin1String("replaced")) std::raise(SIGKILL);
    });
    RestoreDatabase(db, bkp, QDateTime::currentDateTime());
  };
  EXPECT_EXIT(killed(), testing::KilledBySignal(SIGKILL), "");
  EXPECT_FALSE(JournalHoldsAChange(journal));
  EXPECT_EQ(DataDumpOf(db), backedUp);
  EXPECT_NE(MarkOf(db), kEarlierMark);

  ScriptedPrompter prompts;
  EXPECT_FALSE(LookUpShows());
  ASSERT_EQ(prompts.texts().size(), 1);
  EXPECT_TRUE(prompts.texts().front().startsWith(QStringLiteral("The bill could not be shown. ") +
                                                 QString::fromLatin1(kRestoredAtAnotherDesk)))
      << prompts.texts().front().toStdString();
  // Told once: the next posting goes into the restored data.
  EXPECT_TRUE(RunGuarded(nullptr, ChangeAction(QStringLiteral("The comment could not be saved.")), [&] {
    Transaction t(gConnection);
    gConnection.exec(QStringLiteral("INSERT INTO TCComments (BillNo, Comments) VALUES ('    1', 'after')"));
    t.commit();
  }));
  EXPECT_EQ(prompts.texts().size(), 1);
  EXPECT_FALSE(QFileInfo::exists(journal));
}

namespace {

// Districts whose restore makes some hundreds of writes: each is a kill in
// the test below.
constexpr int kSweptBefore = 500, kSweptBackedUp = 700;

}  // namespace

// A restore killed at any of its writes (into its copy of the back-up, into
// the journal or into the file) leaves the data before with its mark, or the
// back-up's data with a new mark, never the one with the other's mark, as
// another desk finds the file at its next open: whole, a change left
// unfinished taken back, no journal left that holds one. Killed at its first
// writes, at writes spread over the whole of it and at its last; a restore
// let run to its end leaves no journal at all.
TEST(RestoreKilled, AtEachOfItsWritesTheDataAndItsMarkGoTogether) {
  GeneratedDistricts districts(kSweptBefore, kSweptBackedUp, QStringLiteral("before.keep"));
  const QString &db = districts.db, &bkp = districts.bkp, &original = districts.before;
  const QString folder = districts.folder.path(), journal = db + QStringLiteral("-journal");
  ASSERT_NO_FATAL_FAILURE(SetMark(original, kEarlierMark));
  ASSERT_NO_FATAL_FAILURE(SetMark(bkp, kEarlierMark));
  const QString before = Fingerprint(original), backedUp = Fingerprint(bkp);
  ASSERT_NE(before, backedUp);
  ASSERT_TRUE(before.startsWith(QStringLiteral("ok: ")));
  // The district file as it was, and nothing a restore left beside it.
  auto fresh = [&] {
    for (const QString& name : QDir(folder).entryList({QStringLiteral("Taxcoll *"), QStringLiteral("*.taxcoll-part-*"),
                                                       QFileInfo(db).fileName() + QLatin1Char('*')},
                                                      QDir::Files | QDir::Hidden))
      QFile::remove(folder + QLatin1Char('/') + name);
    return QFile::copy(original, db);
  };

  // The restore's writes, to its end (the reopen after it is not counted).
  int writes = 0;
  {
    ASSERT_TRUE(fresh());
    bool restoring = true, journalLeft = true;
    SetFileFaultHook([&](const QString& step) {
      if (step != QLatin1String("reopening")) return;
      restoring = false;
      journalLeft = QFileInfo::exists(journal);
    });
    SetJournalWatch([&](const QString&, JournalStep step) { writes += restoring && step == JournalStep::Writing; });
    const RestoreResult r = RestoreDatabase(db, bkp, QDateTime::currentDateTime());
    SetJournalWatch({});
    SetFileFaultHook({});
    gConnection.close();
    ASSERT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
    EXPECT_FALSE(journalLeft) << "a journal left as the restore let the file go";
    ASSERT_EQ(Fingerprint(db), backedUp);
    ASSERT_GT(writes, 100);
  }
  std::vector<int> kills;
  const int every = (writes - 16) / 24;
  for (int at = 1; at <= 10; ++at) kills.push_back(at);
  for (int at = 10 + every; at < writes - 5; at += every) kills.push_back(at);
  for (int at = writes - 5; at <= writes; ++at) kills.push_back(at);

  for (const int at : kills) {
    SCOPED_TRACE(testing::Message() << "killed at write " << at << " of " << writes);
    ASSERT_TRUE(fresh());
    auto killed = [&] {
      int reached = 0;
      SetJournalWatch([&](const QString&, JournalStep step) {
        if (step == JournalStep::Writing && ++reached == at) std::raise(SIGKILL);
      });
      RestoreDatabase(db, bkp, QDateTime::currentDateTime());
    };
    EXPECT_EXIT(killed(), testing::KilledBySignal(SIGKILL), "");
    const QString found = Fingerprint(db);
    const int mark = MarkOf(db);
    if (found == before) {
      EXPECT_EQ(mark, kEarlierMark) << "the data before with the restore's mark";
    } else {
      EXPECT_EQ(found, backedUp);
      EXPECT_NE(mark, kEarlierMark) << "the back-up's data with the mark before";
    }
    // A journal the open left holds no change: one whose head the engine had
    // not yet written (nothing of the file written over yet), or had zeroed
    // at the commit. It goes with the next change a desk makes.
    EXPECT_FALSE(JournalHoldsAChange(journal));
    {
      Db desk;
      ASSERT_TRUE(desk.open(db));
      desk.exec(QStringLiteral("DELETE FROM TCComments"));
    }
    EXPECT_FALSE(QFileInfo::exists(journal));
  }
}

// A district file left empty by a stopped restore is named at the next start
// with the safety copy that holds what it held; the clerk may restore the
// back-up into it there and then, and the start goes on with the restored
// file. Said No, the start ends as for any file it cannot open.
TEST(RestoreAtStart, AFileLeftEmptyByAStoppedRestoreIsNamedAndRestoredInto) {
  for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
    SCOPED_TRACE(answer == MsgAnswer::Yes ? "restored at the start" : "not restored");
    BackedUpDistrict backedUpDistrict;
    const TestDistrict& district = backedUpDistrict.district;
    const QString &db = backedUpDistrict.db, &backedUp = backedUpDistrict.backedUp;
    const QStringList& tables = backedUpDistrict.tables;
    const QString safety = district.dir() + QStringLiteral("/Taxcoll 2019-06-30 02-05-09 PM.tmp");
    ASSERT_TRUE(QFile::copy(db, safety));
    ASSERT_TRUE(EmptyFileInPlace(db, nullptr));
    const Identity identity = IdentityOf(db);
    const QString named = QStringLiteral(
                              "Tax Collector Database Not Available\n\n%1 is empty: a restore into it was stopped "
                              "before it was done. What it held before is kept in the safety copy %2. Please restore "
                              "the backup into it again.")
                              .arg(db, safety);

    ScriptedPrompter prompts;
    prompts.answer(answer);
    prompts.answer(MsgAnswer::Yes);  // the restore's question
    // The restore window, shown modally by the start: its Restore clicked
    // once it stands.
    QTimer click;
    QObject::connect(&click, &QTimer::timeout, [&] {
      if (QWidget* w = ExistingTaskWindow(QStringLiteral("frmRestoreData")); w && w->isVisible()) {
        click.stop();
        w->findChild<QPushButton*>(QStringLiteral("cmdRestore"))->click();
      }
    });
    click.start(20);
    frmTaxCollector main(gConnection);
    const bool started = main.MDIForm_Load(QString());
    if (answer == MsgAnswer::No) {
      EXPECT_FALSE(started);
      EXPECT_EQ(prompts.texts(),
                QStringList{named + QStringLiteral("\n\nDo you want to restore a backup into it now?")});
      EXPECT_EQ(QFileInfo(db).size(), 0);
      continue;
    }
    ASSERT_TRUE(started) << prompts.texts().join(" | ").toStdString();
    EXPECT_EQ(prompts.texts().value(0), named + QStringLiteral("\n\nDo you want to restore a backup into it now?"));
    EXPECT_TRUE(prompts.texts().value(1).startsWith(QStringLiteral("Do you want to restore the file named '%1' with a "
                                                                   "date of '")
                                                        .arg(db)));
    EXPECT_EQ(prompts.texts().value(2), QStringLiteral("Your data has been restored successfully!"));
    EXPECT_TRUE(gConnection.isOpen());
    EXPECT_EQ(DataDump(gConnection, tables), backedUp);
    EXPECT_EQ(IdentityOf(db), identity);
    // An empty file has nothing to keep: the safety copy of what it held
    // stays the only one.
    EXPECT_EQ(QDir(district.dir()).entryList({QStringLiteral("Taxcoll *.tmp")}, QDir::Files),
              QStringList{QFileInfo(safety).fileName()});
    EXPECT_EQ(main.windowTitle(), FullCaption(gConnection));
    prompts.answer(MsgAnswer::No);  // no back-up at the end
    main.close();
  }
}

// A restore into a file a stopped restore left empty that is refused (no
// such back-up, one that cannot be read) or fails tells why and leaves the
// file empty and the connection closed, without taking it for a file that
// could not be reopened: the clerk may name another back-up, which restores.
TEST(RestoreAtStart, ARefusedRestoreIntoTheEmptyFileTellsWhyAndTheNextRestores) {
  TestDistrict district;
  const QString db = district.path();
  const QString bkp = district.dir() + QStringLiteral("/MC-Taxcoll-250.bkp");
  gConnection.close();
  ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());
  ASSERT_TRUE(EmptyFileInPlace(db, nullptr));
  const QString missing = district.dir() + QStringLiteral("/nosuch.bkp");
  const RestoreResult refused = RestoreDatabase(db, missing, QDateTime::currentDateTime());
  EXPECT_EQ(refused.kind, RestoreResult::Kind::Refused) << refused.message.toStdString();
  EXPECT_EQ(refused.message, QStringLiteral("The backup file %1 does not exist.").arg(missing));
  EXPECT_FALSE(gConnection.isOpen());
  EXPECT_EQ(QFileInfo(db).size(), 0);
  const RestoreResult restored = RestoreDatabase(db, bkp, QDateTime::currentDateTime());
  EXPECT_EQ(restored.kind, RestoreResult::Kind::Restored) << restored.message.toStdString();
  EXPECT_TRUE(gConnection.isOpen());
}

// A back-up another tool left in write-ahead mode (its head says so, no log
// beside it) is restored as a file of the program's journal: the district
// file's head says so after, and no log is left beside the file nor beside
// the copy the restore writes from.
TEST(RestoreWriteAhead, ABackupLeftInWriteAheadModeIsRestoredAsAFileOfTheProgramsJournal) {
  TestDistrict district;
  gConnection.close();
  const QString path = district.path();
  const QString backup = district.dir() + QStringLiteral("/write-ahead.bkp");
  ASSERT_TRUE(QFile::copy(path, backup));
  {
    sqlite3* tool = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(backup).constData(), &tool, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(tool, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(tool);
  }
  ASSERT_EQ(FileBytes(backup).mid(18, 2), QByteArray("\2\2", 2));
  ASSERT_EQ(RestoreAtAnotherDesk(backup, path), QString());
  EXPECT_EQ(FileBytes(path).mid(18, 2), QByteArray("\1\1", 2));
  const QString name = QFileInfo(path).fileName();
  const QStringList logs =
      QDir(district.dir()).entryList({name + QStringLiteral("-wal"), name + QStringLiteral(".*-wal")}, QDir::Files);
  EXPECT_TRUE(logs.isEmpty()) << logs.join(' ').toStdString();
}
