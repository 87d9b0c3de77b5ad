// A desk of the office killed in the middle of a posting leaves its change in
// the district file and the pages before it in the engine's journal: any
// other desk that may write the file takes it back, or, where it cannot, is
// told who can. What stands under the journal's name and holds no change is
// never written into as the journal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <functional>

#include "db/Db.h"
#include "db/DistrictFile.h"
#include "payments/PaymentTestSupport.h"
#include "platform/JournalAccess.h"
#include "support/AccessLists.h"
#include "support/District.h"
#include "support/OtherUsers.h"

namespace {

// The office's users and groups, by number: no user database needs to know them.
constexpr uid_t kAlice = 60201, kCarol = 60203, kDave = 60204, kErin = 60205, kEve = 60206;
constexpr gid_t kOffice = 60210, kUsers = 60220;

const Desk kRootDesk{"root", 0, 0, {}};
const Desk kAliceDesk{"alice, the file's owner, of the office", kAlice, kAlice, {kOffice}};
const Desk kCarolDesk{"carol, of users, let in by her own entry", kCarol, kUsers, {}};
const Desk kDaveDesk{"dave, a clerk of users and of the office", kDave, kUsers, {kOffice}};
const Desk kErinDesk{"erin, of the office, kept out by her own entry", kErin, kErin, {kOffice}};
const Desk kEveDesk{"eve, of users only", kEve, kUsers, {}};

const QDate kDay(2019, 4, 15);

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

// The county of a bill (bill 1 unless told) paid at the desk's connection,
// as the payment window posts it.
PostingOutcome PayTheCounty(Db& db, const QString& billNo = QStringLiteral("    1")) {
  const DeskBill bill = LoadDeskBill(db, billNo, kDay);
  const Ticks county{true, false, false, {}};
  ReceiptRecord r = ReceiptFor(bill, county);
  return PostPayment(db, r, PostingBillFor(bill), bill.version, county, false, kDay);
}

// The office's file, alice's and 0660 of the office, in a folder of `folderMode`
// (root's, of the office): carol writes it through her own entry
// (`setfacl -m u:carol:rw`), erin is kept out by hers (`u:erin:---`), and
// users, carol's own group, gets nothing. Its connection is closed.
void ShareAsTheOffice(TestDistrict& district, mode_t folderMode) {
  using E = AccessEntry;
  district.db().close();
  const QByteArray folder = Encoded(district.dir()), file = Encoded(district.path());
  ASSERT_EQ(::chown(folder.constData(), 0, kOffice), 0);
  ASSERT_EQ(::chmod(folder.constData(), folderMode), 0);
  ASSERT_EQ(::chown(file.constData(), kAlice, kOffice), 0);
  ASSERT_EQ(::chmod(file.constData(), 0660), 0);
  ASSERT_TRUE(SetAccessList(
      district.path(),
      AccessListBytes(
          {{E::Owner, 6}, {E::User, 6, kCarol}, {E::User, 0, kErin}, {E::Group, 6}, {E::Mask, 6}, {E::Other, 0}})));
}

// The desk's program killed at the moment its change is all in the file and
// its journal is yet to go (a power cut at the end of a posting): a child
// process becomes the desk (umask 022), attaches the file as the program does
// and makes the change, and is killed as the engine flushes the file.
void KillAtTheEnd(const Desk& desk, const QString& path, const std::function<void(Db&)>& change) {
  auto killed = [&] {
    if (!BecomeDesk(desk)) ::_exit(2);
    ::umask(022);
    SetJournalWatch([](const QString&, JournalStep step) {
      if (step == JournalStep::ChangeWritten) std::raise(SIGKILL);
    });
    Db db;
    if (!AttachDistrictFile(db, path)) ::_exit(3);
    change(db);
    ::_exit(4);
  };
  EXPECT_EXIT(killed(), testing::KilledBySignal(SIGKILL), "") << desk.who;
}

// Opens the file at the desk, to read and to write, as the system answers.
bool MayReadOrWrite(const Desk& desk, const QString& path) {
  AtDesk at(desk);
  EXPECT_TRUE(at.ok());
  for (const int flags : {O_RDONLY, O_WRONLY}) {
    const int fd = ::open(Encoded(path).constData(), flags | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
      ::close(fd);
      return true;
    }
  }
  return false;
}

void ExpectWhole(Db& db) { EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), "ok"); }

// At `desk`: the file attached takes the killed desk's change back (its
// journal gone, the data as `before`, whole); then `more` on it.
void ExpectTakenBackAt(const Desk& desk, const QString& path, const QString& before,
                       const std::function<void(Db&)>& more = {}) {
  AtDesk at(desk);
  ASSERT_TRUE(at.ok());
  Db db;
  QString why;
  ASSERT_TRUE(AttachDistrictFile(db, path, &why)) << why.toStdString();
  EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
  EXPECT_EQ(DataDump(db), before);
  ExpectWhole(db);
  if (more) more(db);
}

}  // namespace

// Carol, whom the office's file lets in by her own entry and who is not of
// the office, is killed at the end of a payment and of a restore in a plain
// folder. The journal she leaves lets in none of users, her own group, but
// the file's owner and every clerk of the office may write it: alice's desk,
// and dave's, open the file and take the change back (the payment is not on
// file, the restore's data not in it, the file whole), and go on working.
TEST(KilledDesk, ADeskLetInByTheListIsTakenBackByTheOwnerAndTheOffice) {
  if (::geteuid() != 0) GTEST_SKIP() << "the desks are other users, whom only root may become";
  TestDistrict probe;
  if (!KeepsAccessLists(probe.dir())) GTEST_SKIP() << "the file system here keeps no access lists";
  const struct Kill {
    const char* what;
    std::function<void(TestDistrict&)> before;  // as root, before the file is shared
    std::function<void(Db&)> change;
  } kills[] = {
      {"a payment", [](TestDistrict&) {}, [](Db& db) { PayTheCounty(db); }},
      {"a restore of an earlier back-up",
       [](TestDistrict& district) {
         district.db().close();
         const QString backup = district.dir() + QStringLiteral("/earlier.bkp");
         ASSERT_TRUE(QFile::copy(district.path(), backup));
         ASSERT_EQ(::chmod(Encoded(backup).constData(), 0644), 0);
         ASSERT_TRUE(district.db().open(district.path()));
         ASSERT_EQ(PayTheCounty(district.db()), PostingOutcome::Posted);
       },
       [](Db& db) {
         const QString path = db.path();
         db.close();
         RestoreAtAnotherDesk(QFileInfo(path).absolutePath() + QStringLiteral("/earlier.bkp"), path);
       }},
  };
  for (const Kill& kill : kills)
    for (const Desk* next : {&kAliceDesk, &kDaveDesk}) {
      SCOPED_TRACE(testing::Message() << kill.what << ", taken back by " << next->who);
      TestDistrict district;
      ASSERT_NO_FATAL_FAILURE(kill.before(district));
      const QString path = district.path(), journal = path + QStringLiteral("-journal");
      const QString before = DataDump(district.db());
      ASSERT_NO_FATAL_FAILURE(ShareAsTheOffice(district, 0777));
      const QByteArray bytes = FileBytes(path);
      ASSERT_NO_FATAL_FAILURE(KillAtTheEnd(kCarolDesk, path, kill.change));
      ASSERT_TRUE(QFileInfo::exists(journal));
      ASSERT_NE(FileBytes(path), bytes) << "the change never reached the file";
      EXPECT_FALSE(MayReadOrWrite(kEveDesk, journal));
      ExpectTakenBackAt(*next, path, before, [](Db& db) {
        EXPECT_EQ(TakeJournalNotices(), QStringList()) << "the program's own journal told as open beyond the file";
        EXPECT_EQ(PayTheCounty(db, QStringLiteral("    2")), PostingOutcome::Posted);
      });
    }
}

// In a sticky shared folder (1777) the journal a killed desk left may be
// read and written by the office but removed only by its owner or root: a
// desk of the office is told so, and whose desk can take the change back,
// in words that advise nothing else; the journal is left as it is. Carol's
// desk, or root's, then takes the change back: the payment is not on file.
TEST(KilledDesk, AJournalOfASharedStickyFolderIsLeftToItsOwnerOrRootInTrueWords) {
  if (::geteuid() != 0) GTEST_SKIP() << "the desks are other users, whom only root may become";
  TestDistrict probe;
  if (!KeepsAccessLists(probe.dir())) GTEST_SKIP() << "the file system here keeps no access lists";
  for (const Desk* finisher : {&kCarolDesk, &kRootDesk}) {
    SCOPED_TRACE(finisher->who);
    TestDistrict district;
    const QString path = district.path(), journal = path + QStringLiteral("-journal");
    const QString before = DataDump(district.db());
    ASSERT_NO_FATAL_FAILURE(ShareAsTheOffice(district, 01777));
    ASSERT_NO_FATAL_FAILURE(KillAtTheEnd(kCarolDesk, path, [](Db& db) { PayTheCounty(db); }));
    ASSERT_TRUE(QFileInfo::exists(journal));
    {
      AtDesk at(kAliceDesk);
      ASSERT_TRUE(at.ok());
      Db db;
      QString why;
      EXPECT_FALSE(AttachDistrictFile(db, path, &why));
      EXPECT_EQ(why.toStdString(),
                QStringLiteral(
                    "%1, the journal of the tax collector data file %2, could not be removed by this desk: its folder "
                    "%3 lets only the owner of a file in it, the folder's owner or root remove it. The change it "
                    "holds is taken back each time the data file is opened, until a desk that may remove the journal "
                    "has opened it: the desk of user %4, or the system's administrator (root). Until then the "
                    "program cannot use the data file.")
                    .arg(journal, path, district.dir())
                    .arg(kCarol)
                    .toStdString());
      EXPECT_FALSE(db.isOpen());
    }
    ASSERT_TRUE(QFileInfo::exists(journal));
    ExpectTakenBackAt(*finisher, path, before);
  }
}

// A file under the journal's name that holds no change is never written into
// as the journal. Erin, a clerk of the office whom the file keeps out, makes
// one open to all in the office's setgid folder while alice's program runs,
// and holds it open while alice posts a payment: the program makes its own
// journal in its place and no byte reaches erin's, nor a pipe she reads.
// Where the folder keeps its removal to erin (sticky as well), the payment is
// refused in words naming it and nothing is written. An empty journal dave
// left (as another journal mode leaves one) gives way to the program's own
// likewise.
TEST(KilledDesk, AFileUnderTheJournalsNameIsNeverWrittenIntoAsTheJournal) {
  if (::geteuid() != 0) GTEST_SKIP() << "the desks are other users, whom only root may become";
  TestDistrict probe;
  if (!KeepsAccessLists(probe.dir())) GTEST_SKIP() << "the file system here keeps no access lists";
  const struct Case {
    const char* what;
    mode_t folderMode;
    const Desk& maker;
    mode_t mode;  // made with no umask; S_IFIFO for a pipe
    bool posted;
  } cases[] = {
      {"erin's file, open to all, in the office's setgid folder", 02775, kErinDesk, 0666, true},
      {"erin's pipe, open to all, in the office's setgid folder", 02775, kErinDesk, S_IFIFO | 0666, true},
      {"erin's file, open to all, in the office's sticky setgid folder", 03775, kErinDesk, 0666, false},
      {"an empty journal dave left, in a plain folder", 0777, kDaveDesk, 0660, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDistrict district;
    const QString path = district.path(), journal = path + QStringLiteral("-journal");
    ASSERT_NO_FATAL_FAILURE(ShareAsTheOffice(district, c.folderMode));
    EXPECT_EQ(MayReadOrWrite(c.maker, path), &c.maker != &kErinDesk);
    Db db;
    QString before;
    {
      AtDesk alice(kAliceDesk);
      ASSERT_TRUE(alice.ok());
      ASSERT_TRUE(AttachDistrictFile(db, path));
      before = DataDump(db);
    }
    int held = -1;
    {
      AtDesk maker(c.maker);
      Umask none(0);
      ASSERT_TRUE(maker.ok());
      const QByteArray name = Encoded(journal);
      if (S_ISFIFO(c.mode)) {
        ASSERT_EQ(::mkfifo(name.constData(), c.mode & 0777), 0);
        held = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      } else {
        held = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CREAT | O_EXCL | O_CLOEXEC, c.mode);
      }
      ASSERT_GE(held, 0);
    }
    struct stat made {};
    ASSERT_EQ(::fstat(held, &made), 0);
    {
      AtDesk alice(kAliceDesk);
      ASSERT_TRUE(alice.ok());
      if (c.posted) {
        EXPECT_EQ(PayTheCounty(db), PostingOutcome::Posted);
        EXPECT_NE(DataDump(db), before);
        EXPECT_FALSE(QFileInfo::exists(journal));
      } else {
        try {
          PayTheCounty(db);
          ADD_FAILURE() << "posted";
        } catch (const DbError& e) {
          EXPECT_EQ(e.userText().toStdString(),
                    QStringLiteral(
                        "%1 stands beside the tax collector data file %2 under the name of its journal: a file of "
                        "user %3 that holds no change to take back, and this desk cannot put a journal of its own in "
                        "its place: its folder %4 lets only the owner of a file in it, the folder's owner or root "
                        "remove it. It was left as it is, and nothing was changed: its owner (user %3) or the "
                        "system's administrator (root) may remove it.")
                        .arg(journal, path)
                        .arg(c.maker.uid)
                        .arg(district.dir())
                        .toStdString());
        }
        EXPECT_EQ(DataDump(db), before);
        struct stat standing {};
        ASSERT_EQ(::stat(Encoded(journal).constData(), &standing), 0);
        EXPECT_EQ(standing.st_ino, made.st_ino);
      }
      ExpectWhole(db);
    }
    char byte = 0;
    EXPECT_LE(::read(held, &byte, 1), 0) << "a byte of the district reached what erin holds open";
    ::close(held);
  }
}
