// A restore killed while it copies the back-up beside the district file
// leaves that copy behind. It never stops another desk that may write the
// file from restoring (the file's owner, a clerk, root), nor the start of
// another desk on a file the restore had emptied; and no user leaves more
// than one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "UtilitiesSupport.h"
#include "db/Db.h"
#include "platform/JournalAccess.h"
#include "platform/PartFiles.h"
#include "shell/Globals.h"
#include "shell/frmTaxCollector.h"
#include "support/AccessLists.h"
#include "support/District.h"
#include "support/OtherUsers.h"
#include "support/ScriptedPrompter.h"
#include "utilities/BackupRestore.h"
#include "utilities/DatabaseFile.h"

namespace {

// The office's users and groups, by number: no user database needs to know them.
constexpr uid_t kAlice = 60301, kCarol = 60303, kDave = 60304, kErin = 60305;
constexpr gid_t kOffice = 60310, kUsers = 60320;

const Desk kRootDesk{"root", 0, 0, {}};
const Desk kAliceDesk{"alice, the file's owner, of the office", kAlice, kAlice, {kOffice}};
const Desk kCarolDesk{"carol, of users, let in by her own entry", kCarol, kUsers, {}};
const Desk kDaveDesk{"dave, a clerk of users and of the office", kDave, kUsers, {kOffice}};
const Desk kErinDesk{"erin, a clerk of the office", kErin, kErin, {kOffice}};

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

std::string WhyTheOfficeCannotBeTried() {
  if (::geteuid() != 0) return "the desks are other users, whom only root may become";
  TestDistrict probe;
  if (!KeepsAccessLists(probe.dir())) return "the file system here keeps no access lists";
  return {};
}

// The office's file, alice's and 0660 of the office, that carol writes
// through her own entry (`setfacl -m u:carol:rw`), in a folder of root's of
// the office of `folderMode`; the back-up beside it readable by all. The
// copy of the back-up carol's restore writes cannot have the office's group:
// nobody of the office may open it.
void ShareAsTheOffice(const QString& folder, const QString& file, const QString& backup, mode_t folderMode) {
  using E = AccessEntry;
  gConnection.close();
  ASSERT_EQ(::chown(Encoded(folder).constData(), 0, kOffice), 0);
  ASSERT_EQ(::chmod(Encoded(folder).constData(), folderMode), 0);
  ASSERT_EQ(::chown(Encoded(file).constData(), kAlice, kOffice), 0);
  ASSERT_EQ(::chmod(Encoded(file).constData(), 0660), 0);
  ASSERT_TRUE(SetAccessList(
      file, AccessListBytes({{E::Owner, 6}, {E::User, 6, kCarol}, {E::Group, 6}, {E::Mask, 6}, {E::Other, 0}})));
  ASSERT_EQ(::chmod(Encoded(backup).constData(), 0644), 0);
}

// The program's temporary files in the folder, by owner.
std::map<uid_t, QStringList> LeftoversIn(const QString& folder) {
  std::map<uid_t, QStringList> left;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    struct stat st {};
    if (IsPartName(name) && ::lstat(Encoded(folder + QLatin1Char('/') + name).constData(), &st) == 0)
      left[st.st_uid] << name;
  }
  return left;
}

std::set<uid_t> Owners(const std::map<uid_t, QStringList>& left) {
  std::set<uid_t> owners;
  for (const auto& [owner, names] : left) owners.insert(owner);
  return owners;
}

void ExpectOnePerUserAtMost(const std::map<uid_t, QStringList>& left) {
  for (const auto& [owner, names] : left)
    EXPECT_EQ(names.size(), 1) << "user " << owner << ": " << names.join(", ").toStdString();
}

// Where a desk's restore is killed: at its first write into the copy of the
// back-up it writes in, once its safety copy is made (nothing written into
// the district file yet); once its safety copy is whole, before it takes its
// dated name; once the file the engine could not read is emptied for the
// back-up to be written into it (the copy of the back-up whole beside it).
enum class KilledAt { CopyingTheBackup, SafetyCopyWritten, FileEmptied };

// The desk's restore killed as the desk's program is (umask 022): a child
// process becomes the desk.
void KillRestore(const Desk& desk, const QString& file, const QString& backup, KilledAt at,
                 const QDateTime& when = QDateTime::currentDateTime()) {
  auto killed = [&] {
    if (!BecomeDesk(desk)) ::_exit(2);
    ::umask(022);
    if (at == KilledAt::CopyingTheBackup)
      SetJournalWatch([](const QString& written, JournalStep step) {
        if (step == JournalStep::Writing && IsPartName(QFileInfo(written).fileName())) std::raise(SIGKILL);
      });
    else
      SetFileFaultHook([at](const QString& step) {
        if (step == QLatin1String(at == KilledAt::FileEmptied ? "emptied" : "written")) std::raise(SIGKILL);
      });
    const RestoreResult r = RestoreDatabase(file, backup, when);
    std::fprintf(stderr, "not killed: %s\n", r.message.toLocal8Bit().constData());
    ::_exit(3);
  };
  EXPECT_EXIT(killed(), testing::KilledBySignal(SIGKILL), "") << desk.who;
}

RestoreResult RestoreAt(const Desk& desk, const QString& file, const QString& backup,
                        const QDateTime& when = QDateTime::currentDateTime()) {
  AtDesk at(desk);
  EXPECT_TRUE(at.ok());
  Umask mask(022);
  const RestoreResult r = RestoreDatabase(file, backup, when);
  gConnection.close();
  return r;
}

// Overwrites the first page of the file, as a disk fault or a stray tool
// does: the engine cannot read it as a database.
void SpoilFirstPage(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  const QByteArray over = QByteArray("A tool wrote over the first page of this file.\n").repeated(100).left(4096);
  ASSERT_EQ(file.write(over), 4096);
}

}  // namespace

// Each desk of the office is killed while its restore copies the back-up,
// one after the other (dave twice), and then the file's owner, a clerk and
// root each restore: every restore is begun, and every one is done. A copy
// whose writer is gone is removed by the next restore of a desk whose folder
// lets it (a shared folder lets the office remove what it can open; carol's
// copy, which it cannot, is left for carol or root; a sticky one lets each
// remove only its own, and root any); any other desk restores under a name
// of its own. No user has more than one copy beside the file.
TEST(RestoreLeftovers, ARestoreKilledWhileItCopiesTheBackupNeverStopsAnotherDesk) {
  if (const std::string why = WhyTheOfficeCannotBeTried(); !why.empty()) GTEST_SKIP() << why;
  const struct Case {
    const char* folder;
    mode_t folderMode;
    std::set<uid_t> leftByTheKills;          // whose copies stand once every desk was killed
    std::vector<std::set<uid_t>> leftAfter;  // and after alice's, erin's and root's restore
  } cases[] = {
      {"a shared folder", 0777, {kCarol, kErin}, {{kCarol}, {kCarol}, {}}},
      {"a sticky shared folder",
       01777,
       {0, kAlice, kCarol, kDave, kErin},
       {{0, kCarol, kDave, kErin}, {0, kCarol, kDave}, {}}},
  };
  const Desk* restorers[] = {&kAliceDesk, &kErinDesk, &kRootDesk};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    TestDistrict district;
    const QString db = district.path(), bkp = district.dir() + QStringLiteral("/MC-Taxcoll-250.bkp");
    gConnection.close();
    ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());
    const QString backedUp = DataDumpOf(bkp);
    ASSERT_NO_FATAL_FAILURE(ShareAsTheOffice(district.dir(), db, bkp, c.folderMode));
    for (const Desk* killed : {&kRootDesk, &kDaveDesk, &kDaveDesk, &kCarolDesk, &kAliceDesk, &kErinDesk})
      ASSERT_NO_FATAL_FAILURE(KillRestore(*killed, db, bkp, KilledAt::CopyingTheBackup));
    std::map<uid_t, QStringList> left = LeftoversIn(district.dir());
    EXPECT_EQ(Owners(left), c.leftByTheKills);
    ExpectOnePerUserAtMost(left);
    for (size_t i = 0; i < std::size(restorers); ++i) {
      const Desk& desk = *restorers[i];
      SCOPED_TRACE(desk.who);
      {
        Db changed;
        ASSERT_TRUE(changed.open(db));
        changed.exec(QStringLiteral("DELETE FROM TCComments"));
      }
      ASSERT_NE(DataDumpOf(db), backedUp);
      const RestoreResult r = RestoreAt(desk, db, bkp);
      EXPECT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
      EXPECT_TRUE(DataDumpOf(db) == backedUp) << "the back-up's data is not in the file";
      left = LeftoversIn(district.dir());
      EXPECT_EQ(Owners(left), c.leftAfter[i]);
      ExpectOnePerUserAtMost(left);
    }
  }
}

// A restore into a file the engine cannot read is killed while it copies the
// back-up (the file as it was), or once it has emptied the file (the copy
// whole beside it). The next desk's start (the file's owner's, a clerk's,
// root's) offers the restore, and it is done: the start goes on with the
// back-up's data.
TEST(RestoreLeftovers, AfterARestoreKilledOnAnUnreadableFileTheNextDesksStartRestoresIt) {
  if (const std::string why = WhyTheOfficeCannotBeTried(); !why.empty()) GTEST_SKIP() << why;
  const struct Case {
    const char* killedAt;
    KilledAt kill;
    const Desk* next;
  } cases[] = {
      {"while it copies the back-up", KilledAt::CopyingTheBackup, &kAliceDesk},
      {"once it emptied the file", KilledAt::FileEmptied, &kAliceDesk},
      {"once it emptied the file", KilledAt::FileEmptied, &kErinDesk},
      {"once it emptied the file", KilledAt::FileEmptied, &kRootDesk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.killedAt) + ", started by " + c.next->who);
    BackedUpDistrict backedUpDistrict;
    const QString &db = backedUpDistrict.db, &bkp = backedUpDistrict.bkp;
    const QString folder = backedUpDistrict.district.dir();
    ASSERT_NO_FATAL_FAILURE(ShareAsTheOffice(folder, db, bkp, 0777));
    ASSERT_NO_FATAL_FAILURE(SpoilFirstPage(db));
    ASSERT_NO_FATAL_FAILURE(KillRestore(kDaveDesk, db, bkp, c.kill));
    ASSERT_EQ(QFileInfo(db).size() == 0, c.kill == KilledAt::FileEmptied);
    ASSERT_EQ(Owners(LeftoversIn(folder)), std::set<uid_t>{kDave});

    AtDesk at(*c.next);
    ASSERT_TRUE(at.ok());
    Umask mask(022);
    ScriptedPrompter prompts;
    prompts.answer(MsgAnswer::Yes);  // restore a backup into it now
    prompts.answer(MsgAnswer::Yes);  // the restore's question
    RestoreClickedWhenShown click;
    frmTaxCollector main(gConnection);
    const bool started = main.MDIForm_Load(QString());
    ASSERT_TRUE(started) << prompts.texts().join(" | ").toStdString();
    EXPECT_TRUE(prompts.texts().value(0).endsWith(QStringLiteral("Do you want to restore a backup into it now?")));
    EXPECT_TRUE(prompts.texts().value(2).startsWith(QStringLiteral("Your data has been restored successfully!")))
        << prompts.texts().value(2).toStdString();
    EXPECT_TRUE(gConnection.isOpen() && DataDump(gConnection, backedUpDistrict.tables) == backedUpDistrict.backedUp)
        << "the start did not go on with the back-up's data";
    EXPECT_EQ(LeftoversIn(folder), (std::map<uid_t, QStringList>{}));
    prompts.answer(MsgAnswer::No);  // no back-up at the end
    main.close();
    gConnection.close();
  }
}

// A restore killed once its safety copy is whole, before the copy takes its
// dated name, leaves it under its temporary name. Another desk's restore in
// the same second (whose safety copy takes the same dated name) removes it
// where the folder lets it, and else makes its own under the next name
// ("... (2).tmp"): it is done either way.
TEST(RestoreLeftovers, AnUnfinishedSafetyCopyNeverStopsAnotherDesksRestore) {
  if (const std::string why = WhyTheOfficeCannotBeTried(); !why.empty()) GTEST_SKIP() << why;
  const QDateTime when(QDate(2019, 6, 30), QTime(14, 5, 9));
  const struct Case {
    const char* folder;
    mode_t folderMode;
    const char* safetyCopy;  // alice's
    std::set<uid_t> left;
  } cases[] = {
      {"a shared folder", 0777, "Taxcoll 2019-06-30 02-05-09 PM.tmp", {}},
      {"a sticky shared folder", 01777, "Taxcoll 2019-06-30 02-05-09 PM (2).tmp", {kDave}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    TestDistrict district;
    const QString db = district.path(), bkp = district.dir() + QStringLiteral("/MC-Taxcoll-250.bkp");
    gConnection.close();
    ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());
    ASSERT_NO_FATAL_FAILURE(ShareAsTheOffice(district.dir(), db, bkp, c.folderMode));
    ASSERT_NO_FATAL_FAILURE(KillRestore(kDaveDesk, db, bkp, KilledAt::SafetyCopyWritten, when));
    ASSERT_EQ(LeftoversIn(district.dir()),
              (std::map<uid_t, QStringList>{
                  {kDave,
                   {QFileInfo(PartName(district.dir() + QStringLiteral("/Taxcoll 2019-06-30 02-05-09 PM.tmp")))
                        .fileName()}}}));
    const RestoreResult r = RestoreAt(kAliceDesk, db, bkp, when);
    EXPECT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
    EXPECT_EQ(QFileInfo(r.safetyCopy).fileName(), QString::fromLatin1(c.safetyCopy));
    EXPECT_EQ(Owners(LeftoversIn(district.dir())), c.left);
  }
}

// Where the disk has too little room, the restore is refused before it
// writes anything, and each copy stopped restores left beside the file that
// this desk may not remove (a sticky folder's) is named, with what it is and
// who may remove it: dave's, which alice's desk can open, is known to be
// left by a stopped restore; carol's, which it cannot, is told as such.
TEST(RestoreLeftovers, TooLittleRoomNamesTheCopiesThisDeskMayNotRemove) {
  if (const std::string why = WhyTheOfficeCannotBeTried(); !why.empty()) GTEST_SKIP() << why;
  TestDistrict district;
  const QString db = district.path(), bkp = district.dir() + QStringLiteral("/MC-Taxcoll-250.bkp");
  gConnection.close();
  ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());
  ASSERT_NO_FATAL_FAILURE(ShareAsTheOffice(district.dir(), db, bkp, 01777));
  for (const Desk* killed : {&kDaveDesk, &kCarolDesk})
    ASSERT_NO_FATAL_FAILURE(KillRestore(*killed, db, bkp, KilledAt::CopyingTheBackup));
  const std::map<uid_t, QStringList> left = LeftoversIn(district.dir());
  ASSERT_EQ(Owners(left), (std::set<uid_t>{kCarol, kDave}));
  auto shown = [&](uid_t owner) {
    const QString path = district.dir() + QLatin1Char('/') + left.at(owner).front();
    return QStringLiteral("%1 (%2 MB)").arg(path).arg(double(QFileInfo(path).size()) / double(1 << 20), 0, 'f', 1);
  };
  // A back-up far larger than any disk here: its file holds no block.
  const QString huge = district.dir() + QStringLiteral("/huge.bkp");
  {
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(qint64(1) << 43));
  }
  const QByteArray bytes = FileBytes(db);
  const RestoreResult r = RestoreAt(kAliceDesk, db, huge);
  EXPECT_EQ(r.kind, RestoreResult::Kind::Refused);
  const QString words[] = {
      shown(kCarol) +
          QStringLiteral(" is a copy of a backup that a restore at user 60303's desk was writing, left there if "
                         "that restore was stopped; user 60303 or the system's administrator (root) may remove it "
                         "when no restore is under way."),
      shown(kDave) +
          QStringLiteral(" is a copy of a backup that a restore at user 60304's desk stopped while writing it; user "
                         "60304 or the system's administrator (root) may remove it."),
  };
  EXPECT_TRUE(r.message.contains(QStringLiteral(" MB free. ") + words[0] + QLatin1Char(' ') + words[1] +
                                 QStringLiteral(" Nothing was restored. Please make room on that disk, then "
                                                "restore again.")))
      << r.message.toStdString();
  EXPECT_EQ(FileBytes(db), bytes);
  EXPECT_EQ(LeftoversIn(district.dir()), left);
}
