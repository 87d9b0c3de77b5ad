// A desk of the office killed in the middle of a posting leaves its change in
// the district file and the pages before it in the engine's journal: any
// other desk that may write the file takes it back, or, where it cannot, is
// told who can. What stands under the journal's name and holds no change is
// never written into as the journal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>

#include "db/Db.h"
#include "db/DistrictFile.h"
#include "db/InPlaceRestore.h"
#include "payments/PaymentTestSupport.h"
#include "platform/JournalAccess.h"
#include "platform/JournalQuestion.h"
#include "platform/JournalWords.h"
#include "platform/KeptJournals.h"
#include "shell/DamagedFileGuard.h"
#include "support/AccessLists.h"
#include "support/District.h"
#include "support/Generator.h"
#include "support/OtherUsers.h"
#include "support/SystemAnswer.h"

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

// Why the office's desks cannot be tried here (they are other users, whom
// only root may become, and the office's file keeps an access list); empty
// when they can.
std::string WhyTheOfficeCannotBeTried() {
  if (::geteuid() != 0) return "the desks are other users, whom only root may become";
  TestDistrict probe;
  if (!KeepsAccessLists(probe.dir())) return "the file system here keeps no access lists";
  return {};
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

// The writes of a payment to the file and its journal, once the file is
// attached, counted on a district of the test's own (shared as the office's
// where told).
int WritesOfAPayment(bool shared) {
  int writes = 0;
  TestDistrict counted;
  if (shared) ShareAsTheOffice(counted, 0777);
  Db db;
  EXPECT_TRUE(AttachDistrictFile(db, counted.path()));
  SetJournalWatch([&](const QString&, JournalStep step) { writes += step == JournalStep::Writing; });
  PayTheCounty(db);
  SetJournalWatch({});
  return writes;
}

// Why the desk's attach of the file was refused, in its words; "opened"
// where it was not.
std::string RefusedAt(const Desk& desk, const QString& path) {
  AtDesk at(desk);
  if (!at.ok()) return "no desk";
  Db db;
  QString why;
  if (AttachDistrictFile(db, path, &why)) return "opened";
  return why.toStdString();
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

// The file attached at this desk as the start attaches it: where the file
// layer leaves a question to the administrator (root's desk), answered
// `answer` (none: "Leave Them", the file not attached) and attached again.
// The question's words in `*asked` where it was asked.
bool AttachAnswering(Db& db, const QString& path, std::optional<JournalAnswer> answer, QString* why,
                     QString* asked = nullptr) {
  TakeJournalQuestion();
  if (AttachDistrictFile(db, path, why)) return true;
  const std::optional<JournalQuestion> question = TakeJournalQuestion();
  if (!question) return false;
  if (asked) *asked = JournalQuestionText(*question);
  if (!answer) return false;
  AnswerJournalQuestion(*question, *answer);
  return AttachDistrictFile(db, path, why);
}

// At `desk`: the file attached takes the killed desk's change back (its
// journal gone, the data as `before`, whole), root's desk answering "Take
// the Change Back" where asked; then `more` on it.
void ExpectTakenBackAt(const Desk& desk, const QString& path, const QString& before,
                       const std::function<void(Db&)>& more = {}) {
  AtDesk at(desk);
  ASSERT_TRUE(at.ok());
  Db db;
  QString why;
  ASSERT_TRUE(AttachAnswering(db, path, JournalAnswer::TakeBack, &why)) << why.toStdString();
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
  if (const std::string why = WhyTheOfficeCannotBeTried(); !why.empty()) GTEST_SKIP() << why;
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
  if (const std::string why = WhyTheOfficeCannotBeTried(); !why.empty()) GTEST_SKIP() << why;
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
  if (const std::string why = WhyTheOfficeCannotBeTried(); !why.empty()) GTEST_SKIP() << why;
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

namespace {

// The journals kept aside beside the file (a journal that was not its own).
QStringList KeptJournalsBeside(const QString& path) {
  const QFileInfo file(path);
  const QString journal = file.fileName() + QStringLiteral("-journal");
  QStringList kept;
  for (const QString& name : QDir(file.absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (IsKeptJournalName(name, journal)) kept << file.absolutePath() + QLatin1Char('/') + name;
  return kept;
}

// A journal's head as the engine writes it at a change's start, the file then
// of `pages` pages of 4 KB, and no page kept yet: taken back, it makes the
// file that long. Written at the desk, with `mode` (no umask).
void LeaveJournalHead(const Desk& desk, const QString& journal, mode_t mode, quint32 pages) {
  QByteArray head(512, '\0');
  std::memcpy(head.data(), kJournalMagic, sizeof kJournalMagic);
  auto put = [&](int at, quint32 value) {
    for (int i = 0; i < 4; ++i) head[at + i] = char((value >> (24 - 8 * i)) & 0xff);
  };
  put(12, 0x5eed);
  put(16, pages);
  put(20, 512);
  put(24, 4096);
  AtDesk at(desk);
  Umask none(0);
  ASSERT_TRUE(at.ok());
  const int fd = ::open(Encoded(journal).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  ASSERT_EQ(::write(fd, head.constData(), size_t(head.size())), head.size());
  ::close(fd);
}

// Three payments at alice's desk (bills 1 to 3): the file's change counter
// moves on.
void PayThreeBills(const QString& path) {
  AtDesk alice(kAliceDesk);
  ASSERT_TRUE(alice.ok());
  Db db;
  ASSERT_TRUE(AttachDistrictFile(db, path));
  for (const char* bill : {"    1", "    2", "    3"})
    ASSERT_EQ(PayTheCounty(db, QString::fromLatin1(bill)), PostingOutcome::Posted);
}

const QString kNotItsOwnUser = QStringLiteral("it was made by user %1, whom the data file does not let write it");

}  // namespace

// What stands beside the file under its journal's name and is not its
// journal is never taken back into it: the journal of a killed posting
// beside a back-up an administrator copied over the file by hand, another
// district's journal, a journal's head a clerk left (one the file lets write
// it, and one it keeps out, whose head the office may read or not). The
// desk that opens the file next (its owner's, a clerk's of the office, or
// root's) keeps it aside under a name that says so, uses the file as it
// stands (whole, with its own data) and tells where the journal is kept; the
// next payment posts. Taken back, each left the file damaged, mixed with
// another's pages or cut to a page.
TEST(KilledDesk, AJournalThatIsNotTheFilesOwnIsKeptAsideAndTheFileUsedAsItStands) {
  if (const std::string why = WhyTheOfficeCannotBeTried(); !why.empty()) GTEST_SKIP() << why;
  const struct Case {
    const char* what;
    mode_t folderMode;
    // Leaves the journal beside the shared file; returns the data the file
    // holds then (read before: a look at the file with the journal there
    // would keep it aside).
    std::function<QString(TestDistrict&)> leave;
    QString why;  // the reason told, where it names no number of the engine's
  } cases[] = {
      {"the journal of a killed posting beside a back-up copied over the file by hand",
       0777,
       [](TestDistrict& district) {
         const QString path = district.path();
         const QByteArray backup = FileBytes(path);
         const QString data = DataDumpOf(path);
         PayThreeBills(path);
         KillAtTheEnd(kCarolDesk, path, [](Db& db) { PayTheCounty(db, QStringLiteral("   12")); });
         EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("-journal")));
         QFile file(path);  // in place, as cp does
         EXPECT_TRUE(file.open(QIODevice::WriteOnly));
         EXPECT_EQ(file.write(backup), backup.size());
         return data;
       },
       {}},
      {"another district's journal",
       0777,
       [](TestDistrict& district) {
         const QString data = DataDumpOf(district.path());
         TestDistrict other;
         EXPECT_NO_FATAL_FAILURE(ShareAsTheOffice(other, 0777));
         PayThreeBills(other.path());
         KillAtTheEnd(kCarolDesk, other.path(), [](Db& db) { PayTheCounty(db, QStringLiteral("   12")); });
         const QString journal = district.path() + QStringLiteral("-journal");
         EXPECT_TRUE(QFile::copy(other.path() + QStringLiteral("-journal"), journal));
         // Carol's, as a journal she made of this file would be: the office's to read and write.
         EXPECT_EQ(::chown(Encoded(journal).constData(), kCarol, kOffice), 0);
         EXPECT_EQ(::chmod(Encoded(journal).constData(), 0660), 0);
         return data;
       },
       {}},
      {"a journal's head a clerk of the office left",
       02775,
       [](TestDistrict& district) {
         const QString data = DataDumpOf(district.path());
         LeaveJournalHead(kDaveDesk, district.path() + QStringLiteral("-journal"), 0660, 1);
         return data;
       },
       {}},
      {"a journal's head a clerk the file keeps out left, open to the office", 02775,
       [](TestDistrict& district) {
         const QString data = DataDumpOf(district.path());
         LeaveJournalHead(kErinDesk, district.path() + QStringLiteral("-journal"), 0664, 1);
         return data;
       },
       kNotItsOwnUser.arg(kErin)},
      {"a journal's head a clerk the file keeps out left, read by others only", 02775,
       [](TestDistrict& district) {
         const QString data = DataDumpOf(district.path());
         LeaveJournalHead(kErinDesk, district.path() + QStringLiteral("-journal"), 0644, 1);
         return data;
       },
       kNotItsOwnUser.arg(kErin)},
  };
  for (const Case& c : cases)
    for (const Desk* next : {&kAliceDesk, &kDaveDesk, &kRootDesk}) {
      SCOPED_TRACE(testing::Message() << c.what << ", then " << next->who);
      TestDistrict district;
      const QString path = district.path(), journal = path + QStringLiteral("-journal");
      ASSERT_NO_FATAL_FAILURE(ShareAsTheOffice(district, c.folderMode));
      const QString data = c.leave(district);
      ASSERT_FALSE(HasFatalFailure());
      const QByteArray left = FileBytes(journal);
      ASSERT_FALSE(left.isEmpty());
      const qint64 size = QFileInfo(path).size();
      const struct stat standing = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(Encoded(journal).constData(), &st), 0);
        return st;
      }();
      TakeJournalNotices();
      {
        AtDesk at(*next);
        ASSERT_TRUE(at.ok());
        Db db;
        QString why;
        ASSERT_TRUE(AttachDistrictFile(db, path, &why)) << why.toStdString();
        EXPECT_EQ(DataDump(db).toStdString(), data.toStdString());
        ExpectWhole(db);
        EXPECT_EQ(PayTheCounty(db, QStringLiteral("   27")), PostingOutcome::Posted);
      }
      EXPECT_EQ(QFileInfo(path).size(), size);
      EXPECT_FALSE(QFileInfo::exists(journal));
      const QStringList kept = KeptJournalsBeside(path);
      ASSERT_EQ(kept.size(), 1);
      EXPECT_EQ(FileBytes(kept[0]), left);
      struct stat keptAs {};
      ASSERT_EQ(::stat(Encoded(kept[0]).constData(), &keptAs), 0);
      EXPECT_EQ(keptAs.st_ino, standing.st_ino);
      EXPECT_EQ(keptAs.st_uid, standing.st_uid) << "kept, yet given another owner";
      EXPECT_EQ(keptAs.st_mode, standing.st_mode);
      const QStringList told = TakeJournalNotices();
      ASSERT_EQ(told.size(), 1);
      const QString opening = QStringLiteral(
                                  "%1 stood beside the tax collector data file %2 under the name of its journal, but "
                                  "it was not that file's journal: ")
                                  .arg(journal, path);
      const QString closing =
          QStringLiteral(". It was not taken back into the data file, which was used as it is; it is kept as %1.")
              .arg(kept[0]);
      EXPECT_TRUE(told[0].startsWith(opening) && told[0].endsWith(closing)) << told[0].toStdString();
      if (!c.why.isEmpty()) {
        EXPECT_EQ(told[0].mid(opening.size()).chopped(closing.size()).toStdString(), c.why.toStdString());
      }
    }
}

// Where the folder does not let the desk keep such a journal aside (a sticky
// folder, the journal another's), the file is not used: the words name the
// journal, why it is not the file's and who may move it; nothing is written,
// the journal stays. Root's desk then keeps it aside and uses the file.
TEST(KilledDesk, AJournalThatIsNotTheFilesOwnAndCannotBeKeptAsideStopsTheDeskInTrueWords) {
  if (const std::string why = WhyTheOfficeCannotBeTried(); !why.empty()) GTEST_SKIP() << why;
  TestDistrict district;
  const QString path = district.path(), journal = path + QStringLiteral("-journal");
  ASSERT_NO_FATAL_FAILURE(ShareAsTheOffice(district, 03775));
  const QString data = DataDumpOf(path);
  ASSERT_NO_FATAL_FAILURE(LeaveJournalHead(kErinDesk, journal, 0644, 1));
  const QByteArray bytes = FileBytes(path);
  {
    EXPECT_EQ(RefusedAt(kAliceDesk, path),
              QStringLiteral("%1 stands beside the tax collector data file %2 under the name of its journal, but it "
                             "is not that file's journal: it was made by user %3, whom the data file does not let "
                             "write it. This desk cannot keep it aside: its folder %4 lets only the owner of a file "
                             "in it, the folder's owner or root remove it. It was left as it is, and the program "
                             "cannot use the data file while it stands there: its owner (user %3) or the system's "
                             "administrator (root) may move it.")
                  .arg(journal, path)
                  .arg(kErin)
                  .arg(district.dir())
                  .toStdString());
  }
  EXPECT_EQ(FileBytes(path), bytes);
  EXPECT_TRUE(QFileInfo::exists(journal));
  EXPECT_TRUE(KeptJournalsBeside(path).isEmpty());
  TakeJournalNotices();
  Db db;
  ASSERT_TRUE(AttachDistrictFile(db, path));
  EXPECT_EQ(DataDump(db), data);
  EXPECT_EQ(KeptJournalsBeside(path).size(), 1);
  EXPECT_EQ(TakeJournalNotices().size(), 1);
}

// The engine removes a journal that stands beside an empty file without
// taking it back. The journal of a killed posting beside a file emptied since
// (by hand, or by a tool) records a change to a file of many pages: it is
// kept aside instead, and the start tells it; the empty file is told as such.
TEST(KilledDesk, AJournalBesideAnEmptiedFileIsKeptAsideNotRemoved) {
  if (::geteuid() != 0) GTEST_SKIP() << "the killed desk becomes root's own, which only root may";
  TestDistrict district;
  const QString path = district.path(), journal = path + QStringLiteral("-journal");
  district.db().close();
  ASSERT_NO_FATAL_FAILURE(KillAtTheEnd(kRootDesk, path, [](Db& db) { PayTheCounty(db); }));
  const QByteArray left = FileBytes(journal);
  ASSERT_FALSE(left.isEmpty());
  QString why;
  ASSERT_TRUE(EmptyFileInPlace(path, &why)) << why.toStdString();
  TakeJournalNotices();
  Db db;
  EXPECT_FALSE(AttachDistrictFile(db, path, &why));
  EXPECT_FALSE(QFileInfo::exists(journal));
  const QStringList kept = KeptJournalsBeside(path);
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(FileBytes(kept[0]), left);
  const QStringList told = TakeJournalNotices();
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains(QStringLiteral("pages, and the data file is empty. It was not taken back into the data "
                                              "file, which was used as it is; it is kept as %1.")
                                   .arg(kept[0])))
      << told[0].toStdString();
  EXPECT_EQ(QFileInfo(path).size(), 0);
}

// A desk killed at any write of a payment (to the file or to its journal)
// leaves a journal that is the file's own: the next desk takes it back or
// finds the payment whole, never a mix, never a journal kept aside as not the
// file's. Shown at every write of the payment, at the desk of a clerk let in
// by the file's list and at root's.
TEST(KilledDesk, APaymentKilledAtAnyOfItsWritesIsTakenBackWholeByTheNextDesk) {
  if (const std::string why = WhyTheOfficeCannotBeTried(); !why.empty()) GTEST_SKIP() << why;
  auto pay = [](Db& db) { PayTheCounty(db); };
  // The writes of the payment, counted on a district like the killed desk's.
  const int writes = WritesOfAPayment(true);
  ASSERT_GT(writes, 3);
  for (const Desk* killed : {&kCarolDesk, &kRootDesk})
    for (int at = 1; at <= writes; ++at) {
      SCOPED_TRACE(testing::Message() << killed->who << " killed at write " << at << " of " << writes);
      TestDistrict district;
      const QString path = district.path();
      const QString before = DataDump(district.db());
      ASSERT_NO_FATAL_FAILURE(ShareAsTheOffice(district, 0777));
      const QString paid = [&] {
        TestDistrict other;
        EXPECT_NO_FATAL_FAILURE(ShareAsTheOffice(other, 0777));
        Db db;
        EXPECT_TRUE(AttachDistrictFile(db, other.path()));
        pay(db);
        return DataDump(db);
      }();
      auto killedAt = [&] {
        if (!BecomeDesk(*killed)) ::_exit(2);
        ::umask(022);
        int n = 0;
        SetJournalWatch([&](const QString&, JournalStep step) {
          if (step == JournalStep::Writing && ++n == at) std::raise(SIGKILL);
        });
        Db db;
        if (!AttachDistrictFile(db, path)) ::_exit(3);
        pay(db);
        ::_exit(4);
      };
      EXPECT_EXIT(killedAt(), testing::KilledBySignal(SIGKILL), "");
      TakeJournalNotices();
      AtDesk alice(kAliceDesk);
      ASSERT_TRUE(alice.ok());
      Db db;
      QString why;
      ASSERT_TRUE(AttachDistrictFile(db, path, &why)) << why.toStdString();
      const QString now = DataDump(db);
      EXPECT_TRUE(now == before || now == paid) << "neither the data before nor the payment whole";
      ExpectWhole(db);
      // A journal killed before its head was written holds no change, and
      // gives way to the next one.
      EXPECT_FALSE(JournalHoldsAChange(path + QStringLiteral("-journal")));
      EXPECT_EQ(PayTheCounty(db, QStringLiteral("    2")), PostingOutcome::Posted);
      EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
      EXPECT_TRUE(KeptJournalsBeside(path).isEmpty());
      EXPECT_EQ(TakeJournalNotices(), QStringList());
    }
}

// A change of many pages (every bill of a generated district) spills pages
// into the file before it ends, and writes its journal in many segments, each
// with its own head; the file's first page is kept only in the last, at the
// commit. Killed at writes over the whole change, early, in the middle and
// during the commit, it is taken back whole by the next desk, never kept
// aside.
TEST(KilledDesk, ALongChangeKilledAnywhereIsTakenBackWhole) {
  QTemporaryDir folder;
  const QString made = folder.filePath(QStringLiteral("made.db"));
  GenerateDistrictFile(made, 3000, 7);
  const QString sql = QStringLiteral("UPDATE TCMaster SET Addr2 = 'Moved ' || BillNo");
  auto change = [&](Db& db) {
    // A small cache, as a change larger than the program's makes it spill.
    db.query(QStringLiteral("PRAGMA cache_size = 64"));
    Transaction t(db);
    db.exec(sql);
    t.commit();
  };
  const QString before = DataDumpOf(made);
  int writes = 0;
  QString after;
  {
    const QString counted = folder.filePath(QStringLiteral("counted.db"));
    ASSERT_TRUE(QFile::copy(made, counted));
    Db db;
    ASSERT_TRUE(AttachDistrictFile(db, counted));
    SetJournalWatch([&](const QString&, JournalStep step) { writes += step == JournalStep::Writing; });
    change(db);
    SetJournalWatch({});
    after = DataDump(db);
  }
  ASSERT_GT(writes, 100) << "the change wrote too little to spill";
  ASSERT_NE(after, before);
  std::vector<int> points{1, 2, 3, writes / 4, writes / 2, 3 * writes / 4};
  for (int last = writes - 6; last <= writes; ++last) points.push_back(last);
  for (const int at : points) {
    SCOPED_TRACE(testing::Message() << "killed at write " << at << " of " << writes);
    const QString path = folder.filePath(QStringLiteral("district-%1.db").arg(at));
    ASSERT_TRUE(QFile::copy(made, path));
    auto killed = [&] {
      int n = 0;
      SetJournalWatch([&](const QString&, JournalStep step) {
        if (step == JournalStep::Writing && ++n == at) std::raise(SIGKILL);
      });
      Db db;
      if (!AttachDistrictFile(db, path)) ::_exit(3);
      change(db);
      ::_exit(4);
    };
    EXPECT_EXIT(killed(), testing::KilledBySignal(SIGKILL), "");
    TakeJournalNotices();
    Db db;
    QString why;
    ASSERT_TRUE(AttachDistrictFile(db, path, &why)) << why.toStdString();
    const QString now = DataDump(db);
    EXPECT_TRUE(now == before || now == after) << "neither the data before nor the change whole";
    ExpectWhole(db);
    EXPECT_TRUE(KeptJournalsBeside(path).isEmpty());
    EXPECT_EQ(TakeJournalNotices(), QStringList());
  }
}

namespace {

// The change counter in a database file's first page.
quint32 ChangeCounter(const QString& path) {
  const QByteArray head = FileBytes(path).left(28);
  if (head.size() < 28) return 0;
  quint32 counter = 0;
  for (int i = 24; i < 28; ++i) counter = counter << 8 | quint32(static_cast<unsigned char>(head[i]));
  return counter;
}

}  // namespace

// Two districts made alike (by the same generator, with other bills) whose
// change counters happen to follow each other: the journal of a change killed
// in one, beside the other, keeps a first page whose counter the file's
// follows, as the file's own journal would. Taken back, it would leave the
// file damaged while it is sound as it stands: it is kept aside, the file
// used as it stands.
TEST(KilledDesk, AnotherDistrictsJournalWhoseCounterTheFilesFollowsIsKeptAside) {
  if (::geteuid() != 0) GTEST_SKIP() << "the killed desk becomes root's own, which only root may";
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("district.db"));
  const QString other = folder.filePath(QStringLiteral("other.db"));
  GenerateDistrictFile(path, 1500, 3);
  GenerateDistrictFile(other, 1500, 4);
  auto touch = [](const QString& file) {
    Db db;
    ASSERT_TRUE(AttachDistrictFile(db, file));
    db.exec(QStringLiteral("UPDATE TCMaster SET Name = Name WHERE rowid = 1"));
  };
  // Both attached once (the start's upkeep done), then the file one change
  // past the other district.
  ASSERT_NO_FATAL_FAILURE(touch(path));
  ASSERT_NO_FATAL_FAILURE(touch(other));
  while (ChangeCounter(path) < ChangeCounter(other) + 1) ASSERT_NO_FATAL_FAILURE(touch(path));
  while (ChangeCounter(other) + 1 < ChangeCounter(path)) ASSERT_NO_FATAL_FAILURE(touch(other));
  ASSERT_EQ(ChangeCounter(path), ChangeCounter(other) + 1);
  ASSERT_NO_FATAL_FAILURE(KillAtTheEnd(kRootDesk, other, [](Db& db) {
    Transaction t(db);
    db.exec(QStringLiteral("UPDATE TCMaster SET Addr2 = 'Moved ' || BillNo"));
    t.commit();
  }));
  const QString journal = path + QStringLiteral("-journal");
  const QString data = DataDumpOf(path);
  ASSERT_TRUE(QFile::copy(other + QStringLiteral("-journal"), journal));
  TakeJournalNotices();
  Db db;
  QString why;
  ASSERT_TRUE(AttachDistrictFile(db, path, &why)) << why.toStdString();
  EXPECT_EQ(DataDump(db).toStdString(), data.toStdString());
  ExpectWhole(db);
  EXPECT_EQ(KeptJournalsBeside(path).size(), 1);
  const QStringList told = TakeJournalNotices();
  ASSERT_EQ(told.size(), 1);
  // In the office's terms, with what to do; no finding of the engine's.
  EXPECT_EQ(told[0].toStdString(),
            QStringLiteral("%1 stood beside the tax collector data file %2 under the name of its journal, but it was "
                           "not that file's journal: written back, its pages would leave this file damaged, while the "
                           "file is whole as it stands: they are pages of another file (another copy of a district's "
                           "data, or a district made alike). It was not taken back into the data file, which was "
                           "used as it is; it is kept as %3. Nothing of the data file was changed, and the office "
                           "may go on working; the kept journal may be removed.")
                .arg(journal, path, KeptJournalsBeside(path).value(0))
                .toStdString());
}

namespace {

// The office's users and groups as the system's user database knows them:
// dave of users and of the office (`daveInOffice`), carol and eve of users.
struct OfficeUsers {
  bool daveInOffice = true;
  bool groupsReadable = true;  // the desks may read the system's groups
  QString passwd() const {
    return QStringLiteral(
        "root:x:0:0:root:/root:/bin/sh\nalice:x:60201:60201::/:/bin/false\ncarol:x:60203:60220::/:/bin/false\n"
        "dave:x:60204:60220::/:/bin/false\nerin:x:60205:60205::/:/bin/false\neve:x:60206:60220::/:/bin/false\n");
  }
  QString group() const {
    return QStringLiteral("root:x:0:\nalice:x:60201:\nerin:x:60205:\nusers:x:60220:\noffice:x:60210:alice%1\n")
        .arg(daveInOffice ? QStringLiteral(",dave") : QString());
  }
};

// The desk's program killed at the `at`th write of its change to the file or
// its journal, once the file is attached (0: as the engine flushes the file
// with the change's pages, its journal yet to go), as KillAtTheEnd.
void KillAtWrite(const Desk& desk, const QString& path, int at, const std::function<void(Db&)>& change) {
  if (at == 0) return KillAtTheEnd(desk, path, change);
  auto killed = [&] {
    if (!BecomeDesk(desk)) ::_exit(2);
    ::umask(022);
    Db db;
    if (!AttachDistrictFile(db, path)) ::_exit(3);
    int n = 0;
    SetJournalWatch([&](const QString&, JournalStep step) {
      if (step == JournalStep::Writing && ++n == at) std::raise(SIGKILL);
    });
    change(db);
    ::_exit(4);
  };
  EXPECT_EXIT(killed(), testing::KilledBySignal(SIGKILL), "") << desk.who;
}

// What the desk's start on the file came to, in a system whose user database
// is `users`, the administrator answering `answer` where asked (none: "Leave
// Them"): "taken back", with what was told, where it holds the data `before`
// again, whole, its journal gone and none kept aside; "asked", with the
// question, where it was left as it stands; "refused", with why, where it did
// not open the file; else what it found.
QString StartAt(const Desk& desk, const QString& path, const QString& before, const OfficeUsers& users,
                std::optional<JournalAnswer> answer = JournalAnswer::TakeBack) {
  const std::optional<QString> said = InUserDatabase(users.passwd(), users.group(), [&] {
    if (!users.groupsReadable && ::chmod("/etc/group", 0) != 0) return QStringLiteral("the groups still readable");
    AtDesk at(desk);
    if (!at.ok()) return QStringLiteral("no desk");
    TakeJournalNotices();
    Db db;
    QString why, asked;
    if (!AttachAnswering(db, path, answer, &why, &asked))
      return asked.isEmpty() ? QStringLiteral("refused: ") + why : QStringLiteral("asked: ") + asked;
    if (DataDump(db) != before) return QStringLiteral("other data");
    if (db.scalar(QStringLiteral("PRAGMA integrity_check")).toString() != QLatin1String("ok"))
      return QStringLiteral("damaged");
    if (QFileInfo::exists(path + QStringLiteral("-journal"))) return QStringLiteral("its journal stands");
    if (!KeptJournalsBeside(path).isEmpty()) return QStringLiteral("a journal kept aside");
    return QStringLiteral("taken back: ") + TakeJournalNotices().join(QStringLiteral(" | "));
  });
  return said.value_or(QStringLiteral("no user database"));
}

// The words of a desk that leaves a journal of a user the file does not let
// write it now as it stands, with the file: whose it is (`whose`), and that
// the administrator decides at root's desk, the one way named.
QString MakerMayNotWriteWords(const QString& path, const QString& whose, const QString& user, bool read = true) {
  return QStringLiteral(
             "%1-journal stands beside the tax collector data file %1 under the name of its journal. It is %2, and "
             "%4 pages to be written back into the data file, which does not let %3 write it now: whether they are "
             "the office's change is for the system's administrator (root) to decide. The journal and the data file "
             "were left as they are, and the program cannot use the data file until the administrator has decided, "
             "at root's desk, where the program asks what is done with them.")
      .arg(path, whose, user, read ? QStringLiteral("holds") : QStringLiteral("may hold (this desk may not read it)"));
}

// What root's desk tells of a change taken back at the administrator's word
// from the journal of a user (`whose`) the file does not let write it now.
QString TakenBackAtRootsWord(const QString& path, const QString& whose) {
  return QStringLiteral(
             "At the administrator's word, the journal %1-journal (%2, whom the tax collector data file %1 does not "
             "let write it now) was written into the data file: the data file holds the journal's pages, which are "
             "the file as it was before that change if the journal was that desk's own change. If it was, what that "
             "desk was posting is not on file, and is to be posted again if it was paid.")
      .arg(path, whose);
}

}  // namespace

// A clerk's desk killed in the middle of a payment, or as the file is
// flushed, after which her right to write the file is taken away before the
// desks start again: dave is taken out of the office's group, or carol's own
// entry in the file's list is removed, or the whole list. Her journal is the
// file's, and is never kept aside for it: the owner's desk leaves the file
// and the journal exactly as they stand, whether the file is damaged as it
// stands or not (no journal of a maker who may not write is written in
// unasked, the way back included), in words that say whose change it holds
// and who decides; root's desk asks, and on its word takes it back whole and
// tells it.
TEST(KilledDesk, AKilledClerksChangeIsTakenBackWholeAfterHerRightIsTakenAway) {
  if (const std::string why = WhyTheOfficeCannotBeTried(); !why.empty()) GTEST_SKIP() << why;
  if (!InUserDatabase(QString(), QString(), [] { return QString(); }))
    GTEST_SKIP() << "no mount namespace to give the desks a user database of the office's";
  using E = AccessEntry;
  const struct Case {
    const char* what;
    const Desk* killed;
    const char* user;
    std::function<void(const QString& path, OfficeUsers& users)> takeAway;
  } cases[] = {
      {"dave taken out of the office's group", &kDaveDesk, "dave",
       [](const QString&, OfficeUsers& users) { users.daveInOffice = false; }},
      {"carol's own entry removed from the file's list", &kCarolDesk, "carol",
       [](const QString& path, OfficeUsers&) {
         ASSERT_TRUE(SetAccessList(
             path, AccessListBytes({{E::Owner, 6}, {E::User, 0, kErin}, {E::Group, 6}, {E::Mask, 6}, {E::Other, 0}})));
       }},
      {"the file's whole list removed", &kCarolDesk, "carol",
       [](const QString& path, OfficeUsers&) {
         ASSERT_TRUE(RemoveAccessList(path));
         ASSERT_EQ(::chmod(Encoded(path).constData(), 0660), 0);
       }},
  };
  // The payment's writes (its journal's, then the file's): killed among the
  // file's, and as the file is flushed.
  const int writes = WritesOfAPayment(false);
  ASSERT_GT(writes, 8);
  for (const Case& c : cases)
    for (const int at : {writes - 4, 0})
      for (const Desk* first : {&kAliceDesk, &kRootDesk}) {
        SCOPED_TRACE(testing::Message() << c.what << ", killed at " << (at ? "a write in the middle" : "the flush")
                                        << ", then " << first->who);
        TestDistrict district;
        const QString path = district.path(), journal = path + QStringLiteral("-journal");
        const QString before = DataDump(district.db());
        ASSERT_NO_FATAL_FAILURE(ShareAsTheOffice(district, 0777));
        ASSERT_NO_FATAL_FAILURE(KillAtWrite(*c.killed, path, at, [](Db& db) { PayTheCounty(db); }));
        ASSERT_TRUE(JournalHoldsAChange(journal));
        OfficeUsers users;
        ASSERT_NO_FATAL_FAILURE(c.takeAway(path, users));
        const QByteArray file = FileBytes(path), left = FileBytes(journal);
        const QString user = QString::fromLatin1(c.user);
        const QString told = TakenBackAtRootsWord(path, user + QStringLiteral("'s"));
        if (first == &kRootDesk) {
          // "Leave Them": nothing written or moved; then "Take the Change Back".
          const QString asked = StartAt(*first, path, before, users, std::nullopt);
          EXPECT_TRUE(asked.startsWith(QStringLiteral("asked: ") + journal + QStringLiteral(" stands beside")))
              << asked.toStdString();
          EXPECT_TRUE(asked.contains(QStringLiteral("It belongs to %1, was last written ").arg(user)))
              << asked.toStdString();
          EXPECT_TRUE(asked.contains(QStringLiteral("The data file does not let %1 write it now.").arg(user)))
              << asked.toStdString();
          // What each answer leaves: kept aside, her payment part made; the
          // file as the engine's full check finds it.
          EXPECT_TRUE(asked.contains(QStringLiteral("the data file keeps that change part made")))
              << asked.toStdString();
          EXPECT_TRUE(asked.contains(QStringLiteral("The engine's check finds the data file damaged as it stands")) ||
                      asked.contains(QStringLiteral("The engine's check finds the data file whole as it stands.")))
              << asked.toStdString();
          EXPECT_EQ(FileBytes(path), file);
          EXPECT_EQ(FileBytes(journal), left);
          EXPECT_TRUE(KeptJournalsBeside(path).isEmpty());
          EXPECT_EQ(StartAt(*first, path, before, users).toStdString(), ("taken back: " + told).toStdString());
          continue;
        }
        // Damaged as it stands or not, the owner's desk writes none of it.
        const QString said = StartAt(*first, path, before, users);
        EXPECT_EQ(said.toStdString(),
                  ("refused: " + MakerMayNotWriteWords(path, user + QStringLiteral("'s"), user)).toStdString());
        EXPECT_EQ(FileBytes(path), file);
        EXPECT_EQ(FileBytes(journal), left);
        EXPECT_TRUE(KeptJournalsBeside(path).isEmpty());
        EXPECT_EQ(StartAt(kRootDesk, path, before, users).toStdString(), ("taken back: " + told).toStdString());
      }
}

// Dave's desk killed at each write of a payment in the middle of the file's
// writes, his right taken away after: where the kill leaves the file
// damaged, root keeps his journal aside beside it, and root's start then
// offers to take the kept change back; taken back, the file is whole and
// the payment not on file.
TEST(KilledDesk, AKilledPaymentKeptAsideBesideTheDamageItLeftIsOfferedAndTakenBack) {
  if (const std::string why = WhyTheOfficeCannotBeTried(); !why.empty()) GTEST_SKIP() << why;
  if (!InUserDatabase(QString(), QString(), [] { return QString(); }))
    GTEST_SKIP() << "no mount namespace to give the desks a user database of the office's";
  const int writes = WritesOfAPayment(false);
  ASSERT_GT(writes, 8);
  int damaged = 0;
  for (int at = writes / 2; at < writes; ++at) {
    SCOPED_TRACE(testing::Message() << "killed at write " << at << " of " << writes);
    TestDistrict district;
    const QString path = district.path();
    const QString before = DataDump(district.db());
    ASSERT_NO_FATAL_FAILURE(ShareAsTheOffice(district, 0777));
    ASSERT_NO_FATAL_FAILURE(KillAtWrite(kDaveDesk, path, at, [](Db& db) { PayTheCounty(db); }));
    OfficeUsers users;
    users.daveInOffice = false;
    const std::optional<QString> said = InUserDatabase(users.passwd(), users.group(), [&] {
      AtDesk at(kRootDesk);
      if (!at.ok()) return QStringLiteral("no desk");
      ForgetDistrictGuardLooks();
      TakeJournalNotices();
      Db keeping;
      QString why;
      // Root's answer, Keep the Journal Aside; where the file was damaged it
      // is kept under the name that keeps the district closed (the start
      // then opens no district: OpenDataSource looks first).
      (void)AttachAnswering(keeping, path, JournalAnswer::KeepAside, &why);
      keeping.close();
      if (KeptUnderItsName(path) != KeptClosing(path)) return QStringLiteral("whole: not damaged");
      // What the start does as it keeps it, then at its next start.
      NoteTheKeptChangeWhereItCanBeTakenBack(path);
      const KeptChangeOffer offer = KeptChangeToTakeBack(path);
      if (offer.kept != KeptClosing(path)) return QStringLiteral("not offered: ") + offer.notOffered;
      if (const QString refused = PutKeptChangeBack(path, offer); !refused.isEmpty()) return refused;
      Db db;
      if (!AttachDistrictFile(db, path, &why)) return QStringLiteral("refused after: ") + why;
      if (DataDump(db) != before) return QStringLiteral("other data");
      if (db.scalar(QStringLiteral("PRAGMA integrity_check")).toString() != QLatin1String("ok"))
        return QStringLiteral("damaged after");
      return QStringLiteral("taken back");
    });
    ASSERT_TRUE(said);
    if (*said == QStringLiteral("whole: not damaged")) continue;
    ++damaged;
    EXPECT_EQ(said->toStdString(), "taken back");
  }
  EXPECT_GT(damaged, 0);
}

// A desk that cannot read the system's groups (a directory service down)
// cannot tell whether the file lets a clerk of the office write it: it says
// so, and leaves the file and her journal as they stand, rather than judge
// her one the file does not let write it. Once the groups can be read, the
// owner's desk takes her change back.
TEST(KilledDesk, ADeskThatCannotReadTheGroupsSaysSoRatherThanJudgeTheClerk) {
  if (const std::string why = WhyTheOfficeCannotBeTried(); !why.empty()) GTEST_SKIP() << why;
  if (!InUserDatabase(QString(), QString(), [] { return QString(); }))
    GTEST_SKIP() << "no mount namespace to give the desks a user database of the office's";
  TestDistrict district;
  const QString path = district.path(), journal = path + QStringLiteral("-journal");
  const QString before = DataDump(district.db());
  ASSERT_NO_FATAL_FAILURE(ShareAsTheOffice(district, 0777));
  ASSERT_NO_FATAL_FAILURE(KillAtTheEnd(kDaveDesk, path, [](Db& db) { PayTheCounty(db); }));
  ASSERT_TRUE(JournalHoldsAChange(journal));
  const QByteArray file = FileBytes(path), left = FileBytes(journal);
  OfficeUsers users;
  users.groupsReadable = false;
  const QString said = StartAt(kAliceDesk, path, before, users);
  EXPECT_TRUE(said.startsWith(QStringLiteral("refused: ") + journal)) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("this desk cannot read the system's group database"))) << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("does not let"))) << said.toStdString();
  EXPECT_EQ(FileBytes(path), file);
  EXPECT_EQ(FileBytes(journal), left);
  EXPECT_EQ(StartAt(kAliceDesk, path, before, OfficeUsers{}).toStdString(), "taken back: ");
}

// Carol's journal, after her entry in the file's list is removed, is taken
// back at root's desk from a copy root makes in its place: carol, who owns
// the journal and held it open, writes over its pages while root's engine
// takes it back (at its first write into the file), and the file still gets
// back every page as it was.
TEST(KilledDesk, AJournalItsOwnerWritesOverWhileRootTakesItBackIsTakenBackAsJudged) {
  if (const std::string why = WhyTheOfficeCannotBeTried(); !why.empty()) GTEST_SKIP() << why;
  if (!InUserDatabase(QString(), QString(), [] { return QString(); }))
    GTEST_SKIP() << "no mount namespace to give the desks a user database of the office's";
  TestDistrict district;
  const QString path = district.path(), journal = path + QStringLiteral("-journal");
  const QString before = DataDump(district.db());
  ASSERT_NO_FATAL_FAILURE(ShareAsTheOffice(district, 0777));
  ASSERT_NO_FATAL_FAILURE(KillAtTheEnd(kCarolDesk, path, [](Db& db) { PayTheCounty(db); }));
  ASSERT_TRUE(RemoveAccessList(path));
  ASSERT_EQ(::chmod(Encoded(path).constData(), 0660), 0);
  const OfficeUsers users;
  const std::optional<QString> said = InUserDatabase(users.passwd(), users.group(), [&] {
    const int held = ::open(Encoded(journal).constData(), O_RDWR | O_CLOEXEC);
    if (held < 0) return QStringLiteral("the journal could not be held");
    const qint64 size = QFileInfo(journal).size();
    bool overwritten = false;
    SetJournalWatch([&](const QString& file, JournalStep step) {
      if (overwritten || step != JournalStep::Writing || file != path) return;
      overwritten = true;
      const QByteArray zeros(int(size - 512), '\0');
      (void)::pwrite(held, zeros.constData(), size_t(zeros.size()), 512);
    });
    Db db;
    QString why;
    const bool attached = AttachAnswering(db, path, JournalAnswer::TakeBack, &why);
    SetJournalWatch({});
    ::close(held);
    if (!attached) return QStringLiteral("refused: ") + why;
    if (!overwritten) return QStringLiteral("nothing written into the file");
    if (db.scalar(QStringLiteral("PRAGMA integrity_check")).toString() != QLatin1String("ok"))
      return QStringLiteral("damaged");
    return DataDump(db) == before ? QStringLiteral("taken back whole") : QStringLiteral("other data");
  });
  ASSERT_TRUE(said.has_value());
  EXPECT_EQ(said->toStdString(), "taken back whole");
}

// Root's desk killed in a payment to a file whose owner may only read it:
// root's engine gives its journal the file's owner, alice, whom the file
// does not let write it. A clerk of the office leaves it as it stands, in
// words that do not make alice its maker; root's desk takes it back.
TEST(KilledDesk, RootsKilledChangeToAFileItsOwnerMayOnlyReadIsLeftToRoot) {
  if (const std::string why = WhyTheOfficeCannotBeTried(); !why.empty()) GTEST_SKIP() << why;
  using E = AccessEntry;
  TestDistrict district;
  const QString path = district.path(), journal = path + QStringLiteral("-journal");
  const QString before = DataDump(district.db());
  ASSERT_NO_FATAL_FAILURE(ShareAsTheOffice(district, 0777));
  ASSERT_TRUE(SetAccessList(
      path,
      AccessListBytes(
          {{E::Owner, 4}, {E::User, 6, kCarol}, {E::User, 0, kErin}, {E::Group, 6}, {E::Mask, 6}, {E::Other, 0}})));
  ASSERT_NO_FATAL_FAILURE(KillAtTheEnd(kRootDesk, path, [](Db& db) { PayTheCounty(db); }));
  const QByteArray file = FileBytes(path), left = FileBytes(journal);
  const QString whose = QStringLiteral(
      "user 60201's (or the system's administrator's, root's, whose journals bear the data file's owner)");
  EXPECT_EQ(RefusedAt(kDaveDesk, path), MakerMayNotWriteWords(path, whose, QStringLiteral("user 60201")).toStdString());
  // The owner, who may only read the file, is told whose change it is and who decides.
  EXPECT_EQ(RefusedAt(kAliceDesk, path),
            (path + " could not be read: " + journal + ", its journal, is " + whose +
             ", and holds pages to be written back into the data file, which this desk may not write and which does "
             "not let user 60201 write it now: whether they are the office's change is for the system's "
             "administrator (root) to decide, at root's desk, where the program asks what is done with them. Until "
             "then the program cannot use the data file.")
                .toStdString());
  EXPECT_EQ(FileBytes(path), file);
  EXPECT_EQ(FileBytes(journal), left);
  TakeJournalNotices();
  ExpectTakenBackAt(kRootDesk, path, before);
  EXPECT_EQ(TakeJournalNotices(), QStringList{TakenBackAtRootsWord(path, whose)});
}

// Eve may read the office's file but not write it. She puts a journal that
// pairs with it under its journal's name: the journal of the same payment
// killed in a copy of the file she took before alice posted it, or her copy
// of the journal of alice's payment, read while it posted and put back after
// it was committed. Taken back, either would undo alice's payment. A clerk's
// desk never takes it back over the file, which the engine finds whole: it
// leaves both as they stand, in words that name eve. Root's desk asks:
// "Leave Them" writes and moves nothing; "Keep the Journal Aside" keeps it
// aside and the office goes on with the file as it stands, the payment on
// file.
TEST(KilledDesk, AJournalOfAUserWhoMayOnlyReadTheFileIsNeverTakenBackAtAClerksDesk) {
  if (const std::string why = WhyTheOfficeCannotBeTried(); !why.empty()) GTEST_SKIP() << why;
  using E = AccessEntry;
  for (const bool killedInACopy : {true, false}) {
    SCOPED_TRACE(killedInACopy ? "a payment killed in a copy of the file" : "a committed payment's journal");
    TestDistrict district;
    const QString path = district.path(), journal = path + QStringLiteral("-journal");
    ASSERT_NO_FATAL_FAILURE(ShareAsTheOffice(district, 0777));
    ASSERT_TRUE(SetAccessList(
        path,
        AccessListBytes(
            {{E::Owner, 6}, {E::User, 6, kCarol}, {E::User, 4, kEve}, {E::Group, 6}, {E::Mask, 6}, {E::Other, 0}})));
    {
      AtDesk alice(kAliceDesk);
      ASSERT_TRUE(alice.ok());
      Db db;
      ASSERT_TRUE(AttachDistrictFile(db, path));  // the start's upkeep done
    }
    const QString copy = district.dir() + QStringLiteral("/copy.db");
    ASSERT_TRUE(QFile::copy(path, copy));
    QByteArray read;  // eve's copy of the journal while alice's payment posted
    {
      AtDesk alice(kAliceDesk);
      ASSERT_TRUE(alice.ok());
      Db db;
      ASSERT_TRUE(AttachDistrictFile(db, path));
      SetJournalWatch([&](const QString& file, JournalStep step) {
        if (step == JournalStep::ChangeWritten && file == path) read = FileBytes(journal);
      });
      ASSERT_EQ(PayTheCounty(db), PostingOutcome::Posted);
      SetJournalWatch({});
    }
    ASSERT_EQ(ChangeCounter(path), ChangeCounter(copy) + 1);
    const QString paid = DataDumpOf(path);
    if (killedInACopy) {
      ASSERT_NO_FATAL_FAILURE(KillAtTheEnd(kRootDesk, copy, [](Db& db) { PayTheCounty(db); }));
      ASSERT_TRUE(QFile::copy(copy + QStringLiteral("-journal"), journal));
    } else {
      ASSERT_FALSE(read.isEmpty());
      QFile put(journal);
      ASSERT_TRUE(put.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_EQ(put.write(read), read.size());
    }
    ASSERT_EQ(::chown(Encoded(journal).constData(), kEve, kUsers), 0);
    ASSERT_EQ(::chmod(Encoded(journal).constData(), 0644), 0);
    const QByteArray file = FileBytes(path), left = FileBytes(journal);
    for (const Desk* clerk : {&kAliceDesk, &kDaveDesk, &kCarolDesk}) {
      SCOPED_TRACE(clerk->who);
      EXPECT_EQ(
          RefusedAt(*clerk, path),
          MakerMayNotWriteWords(path, QStringLiteral("user 60206's"), QStringLiteral("user 60206")).toStdString());
      EXPECT_EQ(FileBytes(path), file);
      EXPECT_EQ(FileBytes(journal), left);
    }
    {
      Db db;
      QString why, asked;
      EXPECT_FALSE(AttachAnswering(db, path, std::nullopt, &why, &asked));
      EXPECT_TRUE(asked.contains(QStringLiteral("The data file does not let user 60206 write it now.")))
          << asked.toStdString();
      EXPECT_EQ(FileBytes(path), file);
      EXPECT_EQ(FileBytes(journal), left);
    }
    TakeJournalNotices();
    Db db;
    QString why;
    ASSERT_TRUE(AttachAnswering(db, path, JournalAnswer::KeepAside, &why)) << why.toStdString();
    EXPECT_EQ(DataDump(db), paid);
    EXPECT_FALSE(QFileInfo::exists(journal));
    const QStringList kept = KeptJournalsBeside(path);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(FileBytes(kept.front()), left);
    const QStringList told = TakeJournalNotices();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().contains(QStringLiteral("At the administrator's word it was kept aside")))
        << told.front().toStdString();
    EXPECT_TRUE(told.front().contains(QStringLiteral("part made"))) << told.front().toStdString();
    EXPECT_EQ(PayTheCounty(db, QStringLiteral("    2")), PostingOutcome::Posted);
  }
}

// A power cut in the middle of a write of the file's first page (the table
// of tables, rewritten by a change of the file's tables: a restore, the
// start's upgrade) leaves its end written and its start as it was: the change
// counter the file bears is the one its journal kept, and the page is not the
// journal's. The engine finds the file whole as it stands (the new rows lie
// where the old page kept free room), yet the other pages are the change's:
// the journal is the file's, and is taken back.
TEST(KilledDesk, ATornFirstPageIsTakenBackWhole) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("district.db")), journal = path + QStringLiteral("-journal");
  // The engine's answer to `sql` on the file, in one string.
  auto answer = [&](const char* sql) {
    sqlite3* db = nullptr;
    QString said;
    if (sqlite3_open(Encoded(path).constData(), &db) == SQLITE_OK)
      sqlite3_exec(
          db, sql,
          [](void* into, int, char** values, char**) {
            *static_cast<QString*>(into) += QString::fromUtf8(values[0] ? values[0] : "") + QLatin1Char('\n');
            return 0;
          },
          &said, nullptr);
    else
      said = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    return said;
  };
  // A file of one table: its table of tables all in the first page.
  answer(
      "CREATE TABLE Bills(BillNo TEXT, Name TEXT);"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
      "INSERT INTO Bills SELECT i, 'Name ' || i FROM n;");
  const char* dump = "SELECT BillNo || ' ' || Name FROM Bills";
  const QString before = answer(dump);
  ASSERT_EQ(before.count(QLatin1Char('\n')), 40);
  const QByteArray firstBefore = FileBytes(path).left(4096);
  auto killed = [&] {
    SetJournalWatch([](const QString&, JournalStep step) {
      if (step == JournalStep::ChangeWritten) std::raise(SIGKILL);
    });
    answer(
        "BEGIN; CREATE TABLE Notes1(Note TEXT); CREATE TABLE Notes2(Note TEXT); CREATE TABLE Notes3(Note TEXT);"
        "UPDATE Bills SET Name = 'Moved ' || Name; COMMIT;");
    ::_exit(4);
  };
  EXPECT_EXIT(killed(), testing::KilledBySignal(SIGKILL), "");
  ASSERT_TRUE(JournalHoldsAChange(journal));
  // The first sector as it was, the rest of the page as the change wrote it.
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(firstBefore.left(512)), 512);
  }
  ASSERT_EQ(FileBytes(path).mid(24, 4), firstBefore.mid(24, 4));
  ASSERT_NE(FileBytes(path).left(4096), firstBefore);
  TakeJournalNotices();
  EXPECT_EQ(answer(dump), before);
  EXPECT_EQ(answer("PRAGMA integrity_check"), QStringLiteral("ok\n"));
  EXPECT_FALSE(QFileInfo::exists(journal));
  EXPECT_TRUE(KeptJournalsBeside(path).isEmpty());
  EXPECT_EQ(TakeJournalNotices(), QStringList());
}

// A journal a desk may not read, made by a user the file keeps out (a head
// erin left, read by her alone), cannot be told from the file's own: the
// file may be half-written without it. A clerk's desk leaves it and the file
// as they stand, in words that say who can judge it; root's desk reads it,
// finds it is not the file's, and keeps it aside.
TEST(KilledDesk, AJournalThisDeskMayNotReadOfAUserTheFileKeepsOutIsLeftToRoot) {
  if (const std::string why = WhyTheOfficeCannotBeTried(); !why.empty()) GTEST_SKIP() << why;
  TestDistrict district;
  const QString path = district.path(), journal = path + QStringLiteral("-journal");
  ASSERT_NO_FATAL_FAILURE(ShareAsTheOffice(district, 02775));
  const QString data = DataDumpOf(path);
  ASSERT_NO_FATAL_FAILURE(LeaveJournalHead(kErinDesk, journal, 0600, 1));
  const QByteArray file = FileBytes(path), left = FileBytes(journal);
  for (const Desk* clerk : {&kAliceDesk, &kDaveDesk}) {
    SCOPED_TRACE(clerk->who);
    EXPECT_EQ(
        RefusedAt(*clerk, path),
        MakerMayNotWriteWords(path, QStringLiteral("user 60205's"), QStringLiteral("user 60205"), false).toStdString());
  }
  EXPECT_EQ(FileBytes(path), file);
  EXPECT_EQ(FileBytes(journal), left);
  TakeJournalNotices();
  Db db;
  QString why;
  ASSERT_TRUE(AttachDistrictFile(db, path, &why)) << why.toStdString();
  EXPECT_EQ(DataDump(db), data);
  EXPECT_EQ(KeptJournalsBeside(path).size(), 1);
  EXPECT_EQ(TakeJournalNotices().size(), 1);
}
