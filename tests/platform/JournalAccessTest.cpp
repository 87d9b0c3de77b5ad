#include <gtest/gtest.h>
#include <grp.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/UserNames.h"
#include "db/Db.h"
#include "db/DistrictFile.h"
#include "db/InPlaceRestore.h"
#include "db/JournalFormat.h"
#include "platform/FileAccess.h"
#include "platform/JournalAccess.h"
#include "platform/JournalFiles.h"
#include "platform/JournalLayerInternal.h"
#include "platform/JournalQuestion.h"
#include "platform/KeptJournals.h"
#include "support/AccessLists.h"
#include "support/District.h"
#include "shell/Startup.h"
#include "support/OtherUsers.h"
#include "support/SystemAnswer.h"

namespace {

// The office's users and groups, by number: none needs a name.
constexpr uid_t kAlice = 60001, kClerk = 60002, kUsersOnly = 60003, kSecondClerk = 60004, kEve = 60005,
                kPostgres = 60006, kOfficeOnly = 60007;
constexpr gid_t kOffice = 60010, kUsers = 60100;

const Desk kRoot{"root", 0, 0, {}};
const Desk kAliceOfTheOffice{"alice, of the office", kAlice, kAlice, {kOffice}};
const Desk kAliceAlone{"alice, of no group but her own", kAlice, kAlice, {}};
const Desk kClerkDesk{"the clerk, of users and of the office", kClerk, kUsers, {kOffice}};
const Desk kSecondClerkDesk{"a second clerk, of users and of the office", kSecondClerk, kUsers, {kOffice}};
const Desk kUsersOnlyDesk{"a user of users only", kUsersOnly, kUsers, {}};
const Desk kOfficeOnlyDesk{"a user of the office only", kOfficeOnly, kOfficeOnly, {kOffice}};
const Desk kEveDesk{"eve, of users, not of the office", kEve, kUsers, {}};
const Desk kPostgresDesk{"postgres", kPostgres, kPostgres, {}};

// The desks whose rights on the engine's files are held against theirs on the file.
const Desk* const kEveryDesk[] = {&kAliceOfTheOffice, &kAliceAlone,     &kClerkDesk, &kSecondClerkDesk,
                                  &kUsersOnlyDesk,    &kOfficeOnlyDesk, &kEveDesk,   &kPostgresDesk};

std::string Shown(const Rights& r) {
  return std::string(r.read ? "read " : "") + (r.write ? "write " : "") + (r.readAndWrite ? "both" : "");
}

bool Within(const Rights& r, const Rights& of) {
  return (!r.read || of.read) && (!r.write || of.write) && (!r.readAndWrite || of.readAndWrite);
}

// What the system lets the desk do with a file of `access` (SystemLets).
Rights Lets(const Desk& desk, const FileAccess& access) {
  std::vector<gid_t> groups = desk.groups;
  groups.push_back(desk.group);
  const std::optional<Rights> rights = SystemLets(access, desk.uid, groups);
  EXPECT_TRUE(rights) << "the system could not be asked for " << desk.who;
  return rights.value_or(Rights{});
}

// What the system lets the desk do with the file under `path`, opened as the
// desk to read, to write, and to both.
Rights Opens(const Desk& desk, const QString& path) {
  AtDesk at(desk);
  EXPECT_TRUE(at.ok());
  const QByteArray name = QFile::encodeName(path);
  auto opens = [&](int flags) {
    const int fd = ::open(name.constData(), flags | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
  };
  return Rights{opens(O_RDONLY), opens(O_WRONLY), opens(O_RDWR)};
}

// The test's district file shared by the office: of `owner` and `group`, with
// `mode` and `list`, in a folder every desk may write (no sticky bit, no group
// handed on). Its connection is closed.
void Share(TestDistrict& district, uid_t owner, gid_t group, mode_t mode, const QByteArray& list = {}) {
  district.db().close();
  const QByteArray file = QFile::encodeName(district.path());
  ASSERT_EQ(::chmod(QFile::encodeName(district.dir()).constData(), 0777), 0);
  ASSERT_EQ(::chown(file.constData(), owner, group), 0);
  ASSERT_EQ(::chmod(file.constData(), mode), 0);
  if (!list.isEmpty()) {
    ASSERT_TRUE(SetAccessList(district.path(), list));
  }
}

// Keeps, while it lives, the access of each journal or log at the engine's
// first write to it.
class FirstWrites {
 public:
  FirstWrites() {
    SetJournalWatch([this](const QString& file, JournalStep step) {
      if (step != JournalStep::FirstWrite) return;
      if (const std::optional<FileAccess> access = AccessOf(file)) seen_.emplace(file, *access);
    });
  }
  ~FirstWrites() { SetJournalWatch({}); }
  FirstWrites(const FirstWrites&) = delete;
  FirstWrites& operator=(const FirstWrites&) = delete;
  std::optional<FileAccess> of(const QString& file) const {
    const auto at = seen_.find(file);
    return at == seen_.end() ? std::nullopt : std::optional<FileAccess>(at->second);
  }

 private:
  std::map<QString, FileAccess> seen_;
};

// A change of the district file written at `desk`, as a posting writes one
// (the program's connection and transaction); `whileItStands` runs as root
// after its statement, before its commit.
void WriteAChange(const Desk& desk, const QString& path, const std::function<void()>& whileItStands) {
  Db db;
  std::optional<Transaction> change;
  {
    AtDesk at(desk);
    ASSERT_TRUE(at.ok());
    QString why;
    ASSERT_TRUE(db.open(path, &why)) << why.toStdString();
    change.emplace(db);
    db.exec(QStringLiteral("UPDATE TCMaster SET Name = Name || '.'"));
  }
  whileItStands();
  AtDesk at(desk);
  ASSERT_TRUE(at.ok());
  change->commit();
  change.reset();
  db.close();
}

// Every desk may do with `engineFile` no more than with the file, the
// writer excepted (the engine's file is its own).
void ExpectNoWiderThanTheFile(const FileAccess& engineFile, const FileAccess& file, const Desk& writer) {
  for (const Desk* desk : kEveryDesk) {
    if (desk->uid == writer.uid) continue;
    const Rights onEngineFile = Lets(*desk, engineFile), onFile = Lets(*desk, file);
    EXPECT_TRUE(Within(onEngineFile, onFile)) << desk->who << " may " << Shown(onEngineFile)
                                              << " the engine's file, but only " << Shown(onFile) << " the file";
  }
}

}  // namespace

// The office's file is alice's, 0660 of the office. The clerk's own group is
// "users", which it shares with desks the file keeps out, and it is of the
// office besides. Its change's journal (or, in write-ahead mode, the log and
// its index) is of the office's group from the engine's first write to it
// and while the change stands: the user of users only can neither read nor
// write it, no desk may do more with it than with the file, and the clerk
// reads and writes it.
TEST(JournalAccess, AClerksJournalIsOfTheFilesGroupFromTheFirstByte) {
  if (::geteuid() != 0) GTEST_SKIP() << "the desks are other users, whom only root may become";
  const struct Case {
    const char* what;
    const char* journalMode;
    std::vector<QString> files;  // beside the district file; the first is the one the change writes
  } cases[] = {
      {"a rollback journal", "DELETE", {QStringLiteral("-journal")}},
      {"a write-ahead log and its index", "WAL", {QStringLiteral("-wal"), QStringLiteral("-shm")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDistrict district;
    const QString path = district.path();
    ASSERT_EQ(district.db().scalar(QStringLiteral("PRAGMA journal_mode = %1").arg(c.journalMode)).toString(),
              QString::fromLatin1(c.journalMode).toLower());
    ASSERT_NO_FATAL_FAILURE(Share(district, kAlice, kOffice, 0660));
    const FileAccess file = *AccessOf(path);
    FirstWrites firstWrites;
    std::map<QString, FileAccess> standing;
    ASSERT_NO_FATAL_FAILURE(WriteAChange(kClerkDesk, path, [&] {
      for (const QString& beside : c.files) {
        const std::optional<FileAccess> access = AccessOf(path + beside);
        ASSERT_TRUE(access) << beside.toStdString();
        standing.emplace(beside, *access);
      }
      // Asked of the file itself too; the index is left alone, as closing a
      // descriptor of it would drop this process's locks on it.
      const Rights usersOnly = Opens(kUsersOnlyDesk, path + c.files.front());
      EXPECT_FALSE(usersOnly.read || usersOnly.write) << Shown(usersOnly);
    }));
    const std::optional<FileAccess> first = firstWrites.of(path + c.files.front());
    ASSERT_TRUE(first) << "the engine wrote no " << c.files.front().toStdString();
    ASSERT_EQ(standing.size(), c.files.size());
    std::vector<std::pair<QString, FileAccess>> seen{{QStringLiteral("at its first byte"), *first}};
    for (const auto& [beside, access] : standing)
      seen.emplace_back(beside + QStringLiteral(" while it stands"), access);
    for (const auto& [when, access] : seen) {
      SCOPED_TRACE(when.toStdString());
      EXPECT_EQ(access.group, kOffice);
      const Rights usersOnly = Lets(kUsersOnlyDesk, access);
      EXPECT_FALSE(usersOnly.read || usersOnly.write) << Shown(usersOnly);
      EXPECT_TRUE(Lets(kClerkDesk, access).readAndWrite);
      ExpectNoWiderThanTheFile(access, file, kClerkDesk);
    }
    for (const QString& beside : c.files) EXPECT_FALSE(QFileInfo::exists(path + beside)) << beside.toStdString();
  }
}

// A desk the file keeps out, by its list ("user:postgres:---") or by its bits
// (0604 of the office, whose members may not read it), never gets into the
// journal of a change, at the engine's first write to it or while it stands:
// whether root writes it, or a desk that may give the journal the file's
// group, or a desk that may not (one writing the file as its owner not of its
// group, through its other bits, or through an entry of its list), whose
// journal is narrowed. No desk may do more with it than with the file.
TEST(JournalAccess, NoDeskTheFileKeepsOutGetsIntoAJournal) {
  if (::geteuid() != 0) GTEST_SKIP() << "the desks are other users, whom only root may become";
  const QByteArray postgresKeptOut = AccessListBytes({{AccessEntry::Owner, 6},
                                                      {AccessEntry::User, 0, kPostgres},
                                                      {AccessEntry::Group, 4},
                                                      {AccessEntry::Mask, 4},
                                                      {AccessEntry::Other, 4}});
  const QByteArray theClerkWrites = AccessListBytes({{AccessEntry::Owner, 6},
                                                     {AccessEntry::User, 6, kClerk},
                                                     {AccessEntry::User, 0, kPostgres},
                                                     {AccessEntry::Group, 4},
                                                     {AccessEntry::Mask, 6},
                                                     {AccessEntry::Other, 4}});
  const QByteArray eveWrites = AccessListBytes({{AccessEntry::Owner, 6},
                                                {AccessEntry::User, 6, kEve},
                                                {AccessEntry::Group, 4},
                                                {AccessEntry::Mask, 6},
                                                {AccessEntry::Other, 0}});
  const struct Case {
    const char* what;
    uid_t owner;
    mode_t mode;
    QByteArray list;
    const Desk& writer;
    const Desk& keptOut;
  } cases[] = {
      {"0644 keeping postgres out, written by root", kAlice, 0644, postgresKeptOut, kRoot, kPostgresDesk},
      {"the clerk's own 0644 keeping postgres out", kClerk, 0644, postgresKeptOut, kClerkDesk, kPostgresDesk},
      {"0664 whose list lets the clerk write and keeps postgres out", kAlice, 0664, theClerkWrites, kClerkDesk,
       kPostgresDesk},
      {"0604 of the office, written by root", kAlice, 0604, {}, kRoot, kOfficeOnlyDesk},
      {"0604 of the office, written by its owner of the office", kAlice, 0604, {}, kAliceOfTheOffice, kOfficeOnlyDesk},
      {"0604 of the office, written by its owner not of the office", kAlice, 0604, {}, kAliceAlone, kOfficeOnlyDesk},
      {"0606 of the office, written through its other bits", kAlice, 0606, {}, kEveDesk, kOfficeOnlyDesk},
      {"0660 whose list lets eve write, written by eve", kAlice, 0660, eveWrites, kEveDesk, kUsersOnlyDesk},
  };
  QStringList skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDistrict district;
    if (!c.list.isEmpty() && !KeepsAccessLists(district.dir())) {
      skipped << QString::fromLatin1(c.what);
      continue;
    }
    const QString path = district.path(), journal = path + QStringLiteral("-journal");
    ASSERT_NO_FATAL_FAILURE(Share(district, c.owner, kOffice, c.mode, c.list));
    const FileAccess file = *AccessOf(path);
    ASSERT_FALSE(Lets(c.keptOut, file).read);
    FirstWrites firstWrites;
    std::optional<FileAccess> standing;
    ASSERT_NO_FATAL_FAILURE(WriteAChange(c.writer, path, [&] {
      standing = AccessOf(journal);
      const Rights keptOut = Opens(c.keptOut, journal);
      EXPECT_FALSE(keptOut.read || keptOut.write) << Shown(keptOut);
    }));
    ASSERT_TRUE(standing);
    ASSERT_TRUE(firstWrites.of(journal));
    for (const FileAccess& access : {*firstWrites.of(journal), *standing}) {
      const Rights keptOut = Lets(c.keptOut, access);
      EXPECT_FALSE(keptOut.read || keptOut.write)
          << c.keptOut.who << " may " << Shown(keptOut) << " a journal 0" << std::oct << access.mode << std::dec
          << " of group " << access.group;
      EXPECT_TRUE(Lets(c.writer, access).readAndWrite);
      ExpectNoWiderThanTheFile(access, file, c.writer);
    }
  }
  if (!skipped.isEmpty())
    GTEST_SKIP() << "the file system here keeps no access lists: " << skipped.join(", ").toStdString();
}

namespace {

// A desk killed in the middle of a change: a process of the desk's user
// writes a change whose pages spill into the file (a cache of two pages),
// then ends without committing it, as a program that is killed ends.
void KillInAChange(const Desk& desk, const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!BecomeDesk(desk)) ::_exit(2);
    sqlite3* connection = nullptr;
    if (sqlite3_open_v2(name.constData(), &connection, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) ::_exit(3);
    const char* const change =
        "PRAGMA cache_size = 2; BEGIN IMMEDIATE; UPDATE TCMaster SET Name = Name || ' '; "
        "CREATE TABLE filler AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
        "SELECT randomblob(3000) AS b FROM n;";
    ::_exit(sqlite3_exec(connection, change, nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 4);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the killed desk's change was not written";
}

}  // namespace

// A change a killed desk left half written (its pages in the file, the pages
// before it in its journal) is taken back at the next open by another desk
// that may write the file: a clerk of the file's group, the file's owner
// (not of the group: the journal names it), root. The data is as before,
// and the journal is gone. A journal that let in users the file keeps out
// (opened to all by another tool while it stood) is taken back all the
// same, and noted for the start to tell; the program's own are not.
TEST(JournalAccess, AChangeAKilledDeskLeftIsTakenBackByTheNextDeskThatMayWriteTheFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "the desks are other users, whom only root may become";
  const struct Case {
    const char* what;
    const Desk& killed;
    const Desk& next;
    bool needsLists;
    bool openedToAll = false;  // the journal, once left
  } cases[] = {
      {"the owner's change, taken back by a clerk of the group", kAliceOfTheOffice, kClerkDesk, false},
      {"a clerk's change, taken back by another clerk of the group", kClerkDesk, kSecondClerkDesk, false},
      {"a clerk's change, taken back by the file's owner not of the group", kClerkDesk, kAliceAlone, true},
      {"root's change, taken back by a clerk of the group", kRoot, kClerkDesk, false},
      {"a clerk's change, taken back by root", kClerkDesk, kRoot, false},
      {"a clerk's change whose journal was opened to all, taken back by another clerk", kClerkDesk, kSecondClerkDesk,
       false, true},
  };
  QStringList skipped;
  TakeJournalNotices();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDistrict district;
    if (c.needsLists && !KeepsAccessLists(district.dir())) {
      skipped << QString::fromLatin1(c.what);
      continue;
    }
    const QString path = district.path(), journal = path + QStringLiteral("-journal");
    const QString before = DataDump(district.db());
    ASSERT_NO_FATAL_FAILURE(Share(district, kAlice, kOffice, 0660));
    const QByteArray bytes = FileBytes(path);
    ASSERT_NO_FATAL_FAILURE(KillInAChange(c.killed, path));
    ASSERT_TRUE(QFileInfo::exists(journal));
    ASSERT_NE(FileBytes(path), bytes) << "the change's pages never reached the file";
    if (c.openedToAll) {
      ASSERT_TRUE(RemoveAccessList(journal));
      ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0666), 0);
    }
    {
      AtDesk at(c.next);
      ASSERT_TRUE(at.ok());
      Db db;
      QString why;
      ASSERT_TRUE(db.open(path, &why)) << why.toStdString();
      EXPECT_EQ(DataDump(db), before);
    }
    EXPECT_FALSE(QFileInfo::exists(journal));
    const QStringList told = TakeJournalNotices();
    if (c.openedToAll) {
      EXPECT_EQ(
          told,
          QStringList(QStringLiteral(
                          "A change that the desk of user %1 left unfinished in the tax collector data file %2 was "
                          "taken back. Its journal %3, which held pages of the data file while it stood, let in users "
                          "the data file keeps out.")
                          .arg(c.killed.uid)
                          .arg(path, journal)));
    } else {
      EXPECT_EQ(told, QStringList());
    }
  }
  if (!skipped.isEmpty())
    GTEST_SKIP() << "the file system here keeps no access lists: " << skipped.join(", ").toStdString();
}

// The access a journal is given, for files that let desks in every way (by
// bits, a list, a mask narrower than an entry, a group kept out, a list
// whose mask is empty and is not looked at), under the file's group and the
// writer's own, on a file system that keeps lists and on one that keeps
// none: no desk but its writer may do more with it than with the file.
// Where lists are kept, under either group, every desk that may read and
// write the file (its owner, its group's, a user its list names) may read
// and write the journal, and take back a change it holds.
TEST(JournalAccess, NoDeskMayDoMoreWithAJournalThanWithItsFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may ask the system as other users";
  if (!KeepsAccessLists(QDir::tempPath())) GTEST_SKIP() << "the file system here keeps no access lists";
  const struct Case {
    const char* what;
    mode_t mode;
    QByteArray list;
  } files[] = {
      {"0660 of the office", 0660, {}},
      {"0604 of the office", 0604, {}},
      {"0066, its owner kept out", 0066, {}},
      {"0644 keeping postgres out", 0644,
       AccessListBytes({{AccessEntry::Owner, 6},
                        {AccessEntry::User, 0, kPostgres},
                        {AccessEntry::Group, 4},
                        {AccessEntry::Mask, 4},
                        {AccessEntry::Other, 4}})},
      {"0640 whose list lets eve write within a mask that only reads", 0640,
       AccessListBytes({{AccessEntry::Owner, 6},
                        {AccessEntry::User, 6, kEve},
                        {AccessEntry::Group, 4},
                        {AccessEntry::Mask, 4},
                        {AccessEntry::Other, 0}})},
      {"0664 keeping users out", 0664,
       AccessListBytes({{AccessEntry::Owner, 6},
                        {AccessEntry::Group, 6},
                        {AccessEntry::NamedGroup, 0, kUsers},
                        {AccessEntry::Mask, 6},
                        {AccessEntry::Other, 4}})},
      {"0604 whose list, its mask empty, would let postgres write", 0604,
       AccessListBytes({{AccessEntry::Owner, 6},
                        {AccessEntry::User, 6, kPostgres},
                        {AccessEntry::Group, 6},
                        {AccessEntry::Mask, 0},
                        {AccessEntry::Other, 4}})},
  };
  for (const Case& c : files) {
    SCOPED_TRACE(c.what);
    const FileAccess file{kAlice, kOffice, c.mode, c.list};
    for (const gid_t group : {kOffice, kUsers})
      for (const bool keepsLists : {true, false}) {
        SCOPED_TRACE(testing::Message() << "of group " << group << (keepsLists ? ", lists kept" : ", no lists"));
        const FileAccess journal = JournalAccessOf(file, kClerk, group, keepsLists);
        ExpectNoWiderThanTheFile(journal, file, kClerkDesk);
        EXPECT_TRUE(Lets(kClerkDesk, journal).readAndWrite);
        if (keepsLists)
          for (const Desk* desk : kEveryDesk)
            if (desk->uid != kClerk) {
              EXPECT_EQ(Lets(*desk, journal).readAndWrite, Lets(*desk, file).readAndWrite) << desk->who;
            }
      }
  }
}

// The program's file layer is registered at the start of main(), which
// starts the engine: the page caches' pool is set before it, and the pages
// of a district read come from the pool.
TEST(JournalAccess, TheEngineStillTakesItsPagesFromTheProgramsPool) {
  TestDistrict district;
  ASSERT_FALSE(DataDump(district.db()).isEmpty());
  int current = 0, highest = 0;
  ASSERT_EQ(sqlite3_status(SQLITE_STATUS_PAGECACHE_USED, &current, &highest, 0), SQLITE_OK);
  EXPECT_GT(current, 0);
}

// The file layer's words for a journal it refused are told for that failure
// only: a later failure of the same desk on another file, which the layer did
// not refuse, is told in its own words, as it is when no refusal came before
// it.
TEST(JournalAccess, ARefusedJournalIsNotToldForALaterFailureOfAnotherFile) {
  TestDistrict district;
  const QString insert = QStringLiteral("INSERT INTO TCComments (BillNo, Comments) VALUES ('    1', 'typed')");
  // A folder stands under the journal's name as the desk writes: refused.
  auto refuseAJournal = [&] {
    const QString journal = district.path() + QStringLiteral("-journal");
    EXPECT_TRUE(QDir().mkdir(journal));
    QString told;
    try {
      district.db().exec(insert);
      ADD_FAILURE() << "written beside a folder under the journal's name";
    } catch (const DbError& e) {
      told = e.message();
    }
    EXPECT_TRUE(QDir().rmdir(journal));
    return told;
  };
  // Another district file whose name leaves no room for its journal's in
  // the folder (a name is at most 255 bytes): the engine cannot make it.
  const QString longName = district.dir() + '/' + QString(250, QLatin1Char('d'));
  ASSERT_TRUE(QFile::copy(district.path(), longName));
  const struct Case {
    const char* what;
    std::function<QString()> fail;  // the words told
  } cases[] = {
      {"a restore from a back-up that is missing",
       [&] {
         InPlaceRestore restore(district.dir() + QStringLiteral("/missing.bkp"), district.path(), 5000);
         EXPECT_EQ(restore.lock(), InPlaceRestore::Lock::Failed);
         return restore.error();
       }},
      {"a posting into a file whose journal cannot be made",
       [&] {
         Db other;
         QString why;
         EXPECT_TRUE(other.open(longName, &why)) << why.toStdString();
         try {
           other.exec(insert);
         } catch (const DbError& e) {
           return e.message();
         }
         ADD_FAILURE() << "written without a journal";
         return QString();
       }},
  };
  // Each failure's own words, told before any refusal.
  std::vector<QString> own;
  for (const Case& c : cases) own.push_back(c.fail());
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    ASSERT_FALSE(own[i].isEmpty());
    const QString refused = refuseAJournal();
    ASSERT_TRUE(refused.contains(QStringLiteral("under the name of its journal: a folder"))) << refused.toStdString();
    EXPECT_EQ(cases[i].fail().toStdString(), own[i].toStdString());
  }
}

// A journal kept aside as not the file's never takes the place of what stands
// under the name it would be kept under (one kept earlier in the same second,
// or any file at all): it is kept under the next number that is free, and
// every file that stood there keeps its bytes.
TEST(JournalAccess, AJournalKeptAsideNeverReplacesAFileUnderItsKeptName) {
  TestDistrict district;
  district.db().close();
  const QString path = district.path(), journal = path + QStringLiteral("-journal");
  const QString folder = district.dir() + QLatin1Char('/'), journalName = QFileInfo(journal).fileName();
  // A journal's head that would cut the file to one page: not the file's.
  QByteArray head(512, '\0');
  std::memcpy(head.data(), kJournalMagic, sizeof kJournalMagic);
  const std::pair<int, quint32> fields[] = {{16, 1}, {20, 512}, {24, 4096}};  // pages before, sector, page size
  for (const auto& [at, value] : fields)
    for (int i = 0; i < 4; ++i) head[at + i] = char((value >> (24 - 8 * i)) & 0xff);
  auto write = [](const QString& name, const QByteArray& bytes) {
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
  };
  ASSERT_TRUE(write(journal, head));
  // Files under the first two kept names of this second and of the two after
  // it: the attach keeps the journal aside within them.
  std::map<QString, QByteArray> planted;
  const QDateTime now = QDateTime::currentDateTime();
  for (int second = 0; second < 3; ++second)
    for (int number = 1; number <= 2; ++number) {
      const QString name = folder + KeptJournalName(journalName, now.addSecs(second), number);
      planted.emplace(name, QStringLiteral("what stood under %1").arg(name).toUtf8());
      ASSERT_TRUE(write(name, planted[name]));
    }
  TakeJournalNotices();
  Db db;
  QString why;
  ASSERT_TRUE(AttachDistrictFile(db, path, &why)) << why.toStdString();
  TakeJournalNotices();
  EXPECT_FALSE(QFileInfo::exists(journal));
  for (const auto& [name, bytes] : planted) EXPECT_EQ(FileBytes(name).toStdString(), bytes.toStdString());
  QStringList kept;
  for (const QString& name : QDir(folder).entryList(QDir::Files))
    if (IsKeptJournalName(name, journalName) && !planted.count(folder + name)) kept << name;
  ASSERT_EQ(kept.size(), 1) << kept.join(", ").toStdString();
  EXPECT_EQ(FileBytes(folder + kept[0]), head);
  QStringList third;
  for (int second = 0; second < 3; ++second) third << KeptJournalName(journalName, now.addSecs(second), 3);
  EXPECT_TRUE(third.contains(kept[0])) << kept[0].toStdString();
}

namespace {

// The district file of `district` damaged as it stands (a page in its middle
// written over), beside a journal of a change begun on an empty file, its
// pages of the journal's size (no page kept, the file then of none), as a
// restore into an emptied file leaves them, stopped in its commit: the
// engine's take-back empties the file. Its connection is closed. `*damaged`
// is what the file holds, `*head` what the journal holds.
void LeaveAChangeBegunOnAnEmptyFile(TestDistrict& district, QByteArray* damaged, QByteArray* head) {
  const QString path = district.path();
  const int pageSize = district.db().scalar(QStringLiteral("PRAGMA page_size")).toInt();
  district.db().close();
  *damaged = FileBytes(path);
  ASSERT_GT(damaged->size(), 4 * pageSize);
  damaged->replace((damaged->size() / pageSize / 2) * pageSize, pageSize, QByteArray(pageSize, char(0x5A)));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(*damaged), damaged->size());
  }
  // The journal's head, as the engine writes it at a change begun on an
  // empty file: no page kept, the file then of none.
  *head = QByteArray(512, '\0');
  std::memcpy(head->data(), kJournalMagic, sizeof kJournalMagic);
  auto put = [&](int at, quint32 value) {
    for (int i = 0; i < 4; ++i) (*head)[at + i] = char((value >> (24 - 8 * i)) & 0xff);
  };
  put(12, 0x5eed);
  put(16, 0);
  put(20, 512);
  put(24, quint32(pageSize));
  QFile file(path + QStringLiteral("-journal"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::NewOnly));
  ASSERT_EQ(file.write(*head), head->size());
}

// What stands under a name, the name itself (a link is not followed): a
// link and what it leads to, or a file, its inode, its size and a check of
// its bytes.
std::string StandingUnder(const QString& name) {
  struct stat st {};
  if (::lstat(QFile::encodeName(name).constData(), &st) != 0) return "nothing";
  if (S_ISLNK(st.st_mode)) return "a link to " + QFile::symLinkTarget(name).toStdString();
  return "a file, inode " + std::to_string(st.st_ino) + ", of " + std::to_string(st.st_size) + " bytes, SHA-1 " +
         QCryptographicHash::hash(FileBytes(name), QCryptographicHash::Sha1).toHex().toStdString();
}

// The same, for a test that needs only what the file holds.
QByteArray DamagedBesideABegunOnEmptyJournal(TestDistrict& district) {
  QByteArray damaged, head;
  LeaveAChangeBegunOnAnEmptyFile(district, &damaged, &head);
  return damaged;
}

// The copies of what the district held before it was emptied, beside it.
QStringList EmptiedCopies(const TestDistrict& district) {
  return QDir(district.dir())
      .entryList({QFileInfo(district.path()).fileName() + QStringLiteral(" (before it was emptied, *")});
}

}  // namespace

// Beside a district damaged as it stands, the engine's take-back of a change
// begun on an empty file empties the file, and nothing of the data is lost
// without a copy: what the file held is kept first in a dated copy beside
// it, byte for byte, and the words name it.
TEST(JournalAccess, AChangeBegunOnAnEmptyFileEmptiesADamagedDistrictOnlyOnceItsCopyIsKept) {
  TestDistrict district;
  const QString path = district.path(), journal = path + QStringLiteral("-journal");
  const QByteArray damaged = DamagedBesideABegunOnEmptyJournal(district);
  TakeJournalNotices();
  {
    Db db;
    QString why;
    AttachDistrictFile(db, path, &why);
  }
  EXPECT_FALSE(QFileInfo::exists(journal));
  EXPECT_EQ(QFileInfo(path).size(), 0);
  const QStringList copies = EmptiedCopies(district);
  ASSERT_EQ(copies.size(), 1);
  const QString copy = district.dir() + QLatin1Char('/') + copies.front();
  EXPECT_TRUE(IsEmptiedFileCopyName(copies.front(), QFileInfo(path).fileName()));
  EXPECT_EQ(FileBytes(copy), damaged);
  const QStringList told = TakeJournalNotices();
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told.front().contains(QStringLiteral("recorded a change begun on an empty file: it was taken back, and "
                                                   "emptied the data file. What the data file held is kept in the "
                                                   "copy ") +
                                    copy))
      << told.front().toStdString();
}

// A desk that may read such a journal but not write it (the file's own
// user's, made read-only; at root's desk, root's own journal met at an
// ordinary user's desk) cannot take the change back: each start is refused,
// the file and the journal stay as they stand, and no copy of the file is
// made, since nothing is emptied.
TEST(JournalAccess, ADeskThatCannotTakeBackAChangeBegunOnAnEmptyFileKeepsNoCopy) {
  TestDistrict district;
  const QString path = district.path(), journal = path + QStringLiteral("-journal");
  const QByteArray damaged = DamagedBesideABegunOnEmptyJournal(district);
  const bool root = ::geteuid() == 0;
  ASSERT_EQ(::chmod(QFile::encodeName(district.dir()).constData(), 0777), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), root ? 0666 : 0644), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0444), 0);
  const QByteArray left = FileBytes(journal);
  for (int start = 1; start <= 3; ++start) {
    SCOPED_TRACE(testing::Message() << "start " << start);
    TakeJournalNotices();
    Db db;
    QString why;
    {
      AsOrdinaryUser clerk;
      ASSERT_TRUE(clerk.ok());
      EXPECT_FALSE(AttachDistrictFile(db, path, &why));
    }
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(FileBytes(path), damaged);
    EXPECT_EQ(FileBytes(journal), left);
    EXPECT_TRUE(EmptiedCopies(district).isEmpty()) << EmptiedCopies(district).join(", ").toStdString();
    EXPECT_TRUE(TakeJournalNotices().isEmpty());
  }
}

// In the office's sticky folder (3770) a desk may take back another clerk's
// journal (0660, of the office, as the engine makes it) but not remove it:
// where the take-back empties a damaged district, the desk still tells that
// it emptied the file and names the copy of what it held; and the start
// that then meets the emptied file names that copy beside the restore it
// offers.
TEST(JournalAccess, AnEmptyingInAStickyFolderNamesTheCopyOfWhatTheFileHeld) {
  if (::geteuid() != 0) GTEST_SKIP() << "the desk and the journal's maker are other users, whom only root may become";
  constexpr uid_t kAlice = 60241, kCarol = 60243;
  constexpr gid_t kOffice = 60250;
  TestDistrict district;
  const QString path = district.path(), journal = path + QStringLiteral("-journal");
  const QByteArray damaged = DamagedBesideABegunOnEmptyJournal(district);
  const QByteArray folder = QFile::encodeName(district.dir());
  ASSERT_EQ(::chown(folder.constData(), 0, kOffice), 0);
  ASSERT_EQ(::chmod(folder.constData(), 03770), 0);
  ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kAlice, kOffice), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0660), 0);
  ASSERT_EQ(::chown(QFile::encodeName(journal).constData(), kCarol, kOffice), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0660), 0);
  TakeJournalNotices();
  {
    AsUser alice(true, kAlice, kOffice);
    ASSERT_TRUE(alice.ok());
    Db db;
    QString why;
    EXPECT_FALSE(AttachDistrictFile(db, path, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("could not be removed by this desk"))) << why.toStdString();
  }
  EXPECT_EQ(QFileInfo(path).size(), 0);
  const QStringList copies = EmptiedCopies(district);
  ASSERT_EQ(copies.size(), 1);
  const QString copy = district.dir() + QLatin1Char('/') + copies.front();
  EXPECT_EQ(FileBytes(copy), damaged);
  const QStringList told = TakeJournalNotices();
  ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
  EXPECT_TRUE(told.front().contains(QStringLiteral("emptied the data file. What the data file held is kept in the "
                                                   "copy ") +
                                    copy))
      << told.front().toStdString();
  EXPECT_EQ(EmptyFileText(path).toStdString(),
            (path +
             QStringLiteral(" is empty: a change begun on an empty file was taken back from its journal, and "
                            "emptied it. What it held before is kept in the copy ") +
             copy + QStringLiteral(". Please restore a backup into it."))
                .toStdString());
}

// A journal of a change that stands in the way of a desk's write (made since
// the engine looked for one) refuses the write until it is taken back.
// Where the desk may remove it (its own; another clerk's in a folder the desk
// may write), its next try takes it back, and it is asked to try again. Where
// it may not (another clerk's in the office's sticky folder, 3770), no try of
// its own ends it: the words say so, and name the desk whose opening of the
// file does, the clerk's.
TEST(JournalAccess, AJournalInTheWayOfAWriteIsToldWithWhatEndsIt) {
  const struct Case {
    const char* what;
    mode_t folderMode;
    bool anotherClerks;  // else this desk's own
    bool endedByTryingAgain;
  } cases[] = {
      {"this desk's own journal", 0700, false, true},
      {"another clerk's journal, in a folder this desk may write", 0777, true, true},
      {"another clerk's journal, in the office's sticky folder", 03770, true, false},
  };
  QStringList notTried;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.anotherClerks && ::geteuid() != 0) {
      notTried << QString::fromLatin1(c.what);
      continue;
    }
    TestDistrict district;
    const QString path = district.path(), journal = path + QStringLiteral("-journal");
    const QByteArray folder = QFile::encodeName(district.dir());
    QByteArray damaged, head;
    ASSERT_NO_FATAL_FAILURE(LeaveAChangeBegunOnAnEmptyFile(district, &damaged, &head));
    if (c.anotherClerks) {
      ASSERT_EQ(::chown(folder.constData(), 0, kOffice), 0);
      ASSERT_EQ(::chmod(folder.constData(), c.folderMode), 0);
      ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kAlice, kOffice), 0);
      ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0660), 0);
      ASSERT_EQ(::chown(QFile::encodeName(journal).constData(), kClerk, kOffice), 0);
      ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0660), 0);
    }
    const uid_t maker = c.anotherClerks ? kClerk : ::geteuid();
    int opened = -1;
    {
      std::optional<AtDesk> at;
      if (c.anotherClerks) {
        at.emplace(kSecondClerkDesk);
        ASSERT_TRUE(at->ok());
      }
      std::optional<Making> making = MakingBeside(QFile::encodeName(path).constData());
      ASSERT_TRUE(making.has_value());
      EngineFileRefusal().clear();
      opened = OpenJournal(*making, QFile::encodeName(journal).constData(), O_RDWR | O_CREAT | O_CLOEXEC);
    }
    if (opened >= 0) ::close(opened);
    EXPECT_EQ(opened, -1);
    EXPECT_EQ(FileBytes(journal), head);
    const QString standing = QStringLiteral(
                                 "%1, the journal of the tax collector data file %2, holds a change that %3 left "
                                 "unfinished, which is taken back before anything more is written")
                                 .arg(journal, path, DeskOf(maker));
    const QString told =
        c.endedByTryingAgain
            ? standing + QStringLiteral(". Nothing was changed; please try again.")
            : standing + QStringLiteral(
                             ", and this desk may not remove the journal: its folder %1 lets only the owner of a file "
                             "in it, the folder's owner or root remove it. Nothing was changed. Trying again at this "
                             "desk cannot succeed until the data file has been opened at a desk that may remove the "
                             "journal, which takes its change back and removes it: the desk of user %2, or the "
                             "system's administrator (root).")
                             .arg(district.dir())
                             .arg(kClerk);
    EXPECT_EQ(EngineFileRefusal().toStdString(), told.toStdString());
  }
  if (!notTried.isEmpty())
    GTEST_SKIP() << "the clerks are other users, whom only root may become; not tried: "
                 << notTried.join(", ").toStdString();
}

// At root's desk, the administrator's word to take back a change begun on an
// empty file, beside a damaged district of root's own (0600) that the
// journal's maker may not write: what the file holds is kept in a copy
// first, and then the desk's own copy of the journal is to take the
// journal's place. Where it cannot (the journal marked unchangeable, which no
// desk may replace), nothing is taken back: the file and the journal stay as
// they stand, and the copy of what the file held, kept for an emptying that
// did not happen, goes; nothing else of the desk's is left beside them.
TEST(JournalAccess, TheCopyKeptBeforeAnEmptyingGoesWhereTheTakeOverThenFails) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root's desk is asked, and only root can give a journal another owner";
  TestDistrict district;
  const QString path = district.path(), journal = path + QStringLiteral("-journal");
  QByteArray damaged, head;
  ASSERT_NO_FATAL_FAILURE(LeaveAChangeBegunOnAnEmptyFile(district, &damaged, &head));
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
  ASSERT_EQ(::chown(QFile::encodeName(journal).constData(), AsUser::kNobody, AsUser::kNobody), 0);
  UnchangeableFile unchangeable(journal);
  if (!unchangeable.marked()) GTEST_SKIP() << "the file system here keeps no unchangeable mark";
  const auto attach = [&] {
    Db db;
    QString why;
    EXPECT_FALSE(AttachDistrictFile(db, path, &why));
    return why;
  };
  const QString asked = attach();
  const std::optional<JournalQuestion> question = TakeJournalQuestion();
  ASSERT_TRUE(question.has_value()) << asked.toStdString();
  AnswerJournalQuestion(*question, JournalAnswer::TakeBack);
  TakeJournalNotices();
  const QString refused = attach();
  EXPECT_TRUE(refused.contains(
      QStringLiteral("This desk cannot take the journal from %1 to take it back").arg(UserCalled(AsUser::kNobody))))
      << refused.toStdString();
  EXPECT_EQ(FileBytes(path), damaged);
  EXPECT_EQ(FileBytes(journal), head);
  EXPECT_TRUE(EmptiedCopies(district).isEmpty()) << EmptiedCopies(district).join(", ").toStdString();
  const QStringList beside =
      QDir(district.dir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  EXPECT_EQ(beside.join(" | ").toStdString(),
            (QFileInfo(path).fileName() + " | " + QFileInfo(journal).fileName()).toStdString());
  EXPECT_TRUE(TakeJournalNotices().isEmpty());
}

// The copy of what the file held never takes the place of what stands under
// a name it would take (a clerk's file, or a link leading nowhere, which a
// look for the name through it does not find): it is kept under the next
// number of that second, and what stood there is left as it was.
TEST(JournalAccess, TheCopyOfWhatAFileHeldBeforeItWasEmptiedPassesOverEveryNameThatStands) {
  const struct Case {
    const char* what;
    std::function<bool(const QString& name)> plant;
  } cases[] = {
      {"a file",
       [](const QString& name) {
         QFile file(name);
         return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
                file.write(QStringLiteral("what stood under %1").arg(name).toUtf8()) > 0;
       }},
      {"a link to nowhere", [](const QString& name) { return QFile::link(name + QStringLiteral(" (gone)"), name); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDistrict district;
    const QString path = district.path(), fileName = QFileInfo(path).fileName();
    const QString folder = district.dir() + QLatin1Char('/');
    QByteArray damaged, head;
    ASSERT_NO_FATAL_FAILURE(LeaveAChangeBegunOnAnEmptyFile(district, &damaged, &head));
    // Under the copy's first name of this second and of the few after it.
    std::map<QString, std::string> planted;
    const QDateTime now = QDateTime::currentDateTime();
    constexpr int kSeconds = 5;
    for (int second = 0; second < kSeconds; ++second) {
      const QString name = folder + EmptiedFileCopyName(fileName, now.addSecs(second));
      ASSERT_TRUE(c.plant(name));
      planted.emplace(name, StandingUnder(name));
    }
    TakeJournalNotices();
    {
      Db db;
      QString why;
      AttachDistrictFile(db, path, &why);
    }
    EXPECT_EQ(QFileInfo(path).size(), 0);
    for (const auto& [name, standing] : planted) EXPECT_EQ(StandingUnder(name), standing) << name.toStdString();
    QStringList copies;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden))
      if (IsEmptiedFileCopyName(name, fileName) && !planted.count(folder + name)) copies << name;
    ASSERT_EQ(copies.size(), 1) << copies.join(", ").toStdString();
    QStringList second;
    for (int at = 0; at < kSeconds; ++at) second << EmptiedFileCopyName(fileName, now.addSecs(at), 2);
    EXPECT_TRUE(second.contains(copies.front())) << copies.front().toStdString();
    EXPECT_EQ(FileBytes(folder + copies.front()), damaged);
    const QStringList told = TakeJournalNotices();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(
        told.front().contains(QStringLiteral("What the data file held is kept in the copy ") + folder + copies.front()))
        << told.front().toStdString();
  }
}

// A copy of what the file held that a full disk cuts short is never named as
// that copy: the take-back is refused, saying why, the file and its journal
// are left as they are, and nothing is left beside them, neither a copy nor
// the part of one written. (The district on a small disk of its own, mounted
// for the test.)
TEST(JournalAccess, ACopyAFullDiskCutsShortIsNeverTheCopyAndTheFileIsNotEmptied) {
  TestDistrict district;
  const QString fileName = QFileInfo(district.path()).fileName();
  QByteArray damaged, head;
  ASSERT_NO_FATAL_FAILURE(LeaveAChangeBegunOnAnEmptyFile(district, &damaged, &head));
  QTemporaryDir disk;  // where the small disk is mounted, in the child's own mounts
  ASSERT_TRUE(disk.isValid());
  // Room for the file, its journal and half the file again: the copy is
  // begun, and the disk is full before it is whole.
  constexpr qint64 kPage = 4096;
  const qint64 pages = (damaged.size() + kPage - 1) / kPage;
  const QByteArray size = "size=" + QByteArray::number((pages + 1 + pages / 2) * kPage) + ",mode=0755";
  const std::optional<QString> said = InMountsOfItsOwn([&]() -> std::optional<QString> {
    if (::mount("tmpfs", QFile::encodeName(disk.path()).constData(), "tmpfs", 0, size.constData()) != 0)
      return std::nullopt;
    const QString path = disk.filePath(fileName), journal = path + QStringLiteral("-journal");
    if (!QFile::copy(district.path(), path) || !QFile::copy(district.path() + QStringLiteral("-journal"), journal))
      return QStringLiteral("the district could not be put on the small disk");
    struct statvfs room {};
    const qint64 free = ::statvfs(QFile::encodeName(disk.path()).constData(), &room) == 0
                            ? qint64(room.f_bavail) * qint64(room.f_frsize)
                            : -1;
    if (free <= 0 || free >= damaged.size())
      return QStringLiteral("the small disk has room for %1 bytes, the file is %2").arg(free).arg(damaged.size());
    TakeJournalNotices();
    Db db;
    QString why;
    const bool attached = AttachDistrictFile(db, path, &why);
    db.close();
    return QStringList{
        attached ? QStringLiteral("attached") : QStringLiteral("refused"),
        why,
        QDir(disk.path())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)
            .join(QStringLiteral(" | ")),
        FileBytes(path) == damaged ? QStringLiteral("the file as it was") : QStringLiteral("the file changed"),
        FileBytes(journal) == head ? QStringLiteral("the journal as it was") : QStringLiteral("the journal changed"),
        TakeJournalNotices().join(QStringLiteral(" | ")),
    }
        .join(QLatin1Char('\n'));
  });
  if (!said) GTEST_SKIP() << "a small disk of its own is mounted only by root, in a mount namespace of the test's own";
  const QStringList found = said->split(QLatin1Char('\n'));
  ASSERT_EQ(found.size(), 6) << said->toStdString();
  EXPECT_EQ(found[0].toStdString(), "refused");
  // Why: the disk is full, in the program's words for it.
  const bool full = found[1].contains(QStringLiteral("That copy could not be made: the disk is full."));
  EXPECT_TRUE(full && found[1].contains(QStringLiteral("The journal and the data file were left as they are")))
      << found[1].toStdString();
  EXPECT_EQ(found[2].toStdString(),
            (fileName + QStringLiteral(" | ") + fileName + QStringLiteral("-journal")).toStdString());
  EXPECT_EQ(found[3].toStdString(), "the file as it was");
  EXPECT_EQ(found[4].toStdString(), "the journal as it was");
  EXPECT_EQ(found[5].toStdString(), "");  // nothing told as taken back
}

// A folder, a pipe or a link under the journal's name, met at a desk that
// may only read the data file (root's desk made them, or this user's; the
// file read-only to the desk): the program never reads them as a journal,
// cannot put its own in their place, and tells what stands there and who may
// remove it, never the engine's bare error.
TEST(JournalAccess, WhateverStandsUnderTheJournalsNameIsToldWithWhoMayRemoveIt) {
  const struct Case {
    const char* what;
    const char* called;
    std::function<bool(const QByteArray& name)> make;
  } cases[] = {
      {"a folder", "a folder", [](const QByteArray& name) { return ::mkdir(name.constData(), 0755) == 0; }},
      {"a pipe", "a pipe, a socket or a device",
       [](const QByteArray& name) { return ::mkfifo(name.constData(), 0644) == 0; }},
      {"a link", "a link to another file",
       [](const QByteArray& name) { return ::symlink("/nowhere/at/all", name.constData()) == 0; }},
  };
  const bool root = ::geteuid() == 0;
  const QString owner = UserCalled(::geteuid());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDistrict district;
    const QString path = district.path(), journal = path + QStringLiteral("-journal");
    district.db().close();
    ASSERT_EQ(::chmod(QFile::encodeName(district.dir()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), root ? 0644 : 0444), 0);
    ASSERT_TRUE(c.make(QFile::encodeName(journal)));
    const QByteArray file = FileBytes(path);
    Db db;
    QString why;
    {
      AsOrdinaryUser clerk;  // root's own file is read-only to another user, this user's 0444 file to it
      ASSERT_TRUE(clerk.ok());
      EXPECT_FALSE(AttachDistrictFile(db, path, &why));
    }
    EXPECT_EQ(why.toStdString(),
              QStringLiteral("%1 stands beside the tax collector data file %2 under the name of its journal, but it "
                             "is %3, not a journal the database wrote; it belongs to %4. It was left as it is; the "
                             "program cannot use the data file while it stands there: a user who may write its "
                             "folder %5, or the system's administrator (root), may remove it.")
                  .arg(journal, path, QString::fromLatin1(c.called), owner, district.dir())
                  .toStdString());
    EXPECT_EQ(FileBytes(path), file);
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(journal).constData(), &st), 0);
  }
}

// The layer looks at a database file open in this process as the engine's
// own open file finds it (the fstat of its descriptor): its size and times
// as they are now, after a write through its connection too, and the file
// itself, whatever has been put under its name since. A file not open here
// is not looked at.
TEST(JournalAccess, AnOpenDatabaseIsLookedAtAsItsOpenFileFindsIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("looked.db")));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE bills(no TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
  // The engine's own name of the file, under which its open file is known.
  const char* name = sqlite3_db_filename(db, "main");
  const auto lookedAsStanding = [&] {
    struct stat standing {};
    const std::optional<struct stat> looked = LookAtOpenDatabase(name);
    return ::stat(path.constData(), &standing) == 0 && looked && Unchanged(*looked, standing);
  };
  EXPECT_TRUE(lookedAsStanding());
  struct stat before {};
  ASSERT_EQ(::stat(path.constData(), &before), 0);
  ASSERT_EQ(sqlite3_exec(db,
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                         "INSERT INTO bills SELECT printf('%05d', i) FROM n",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  const std::optional<struct stat> written = LookAtOpenDatabase(name);
  ASSERT_TRUE(written);
  EXPECT_NE(written->st_size, before.st_size);
  EXPECT_TRUE(lookedAsStanding());
  // Another file under its name: the open file is still the one looked at.
  const QByteArray other = QFile::encodeName(dir.filePath(QStringLiteral("other.db")));
  ASSERT_TRUE(QFile::copy(QFile::decodeName(path), QFile::decodeName(other)));
  ASSERT_EQ(::rename(other.constData(), path.constData()), 0);
  const std::optional<struct stat> replaced = LookAtOpenDatabase(name);
  ASSERT_TRUE(replaced);
  EXPECT_EQ(replaced->st_ino, written->st_ino);
  EXPECT_FALSE(lookedAsStanding());
  EXPECT_FALSE(LookAtOpenDatabase("/no/such/folder/district.db"));
  sqlite3_close(db);
}
