#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/UserNames.h"
#include "platform/FileAccess.h"
#include "support/AccessLists.h"
#include "support/SystemAnswer.h"

namespace {

constexpr uid_t kOwner = 65530, kDesk = 65533;
constexpr gid_t kFilesGroup = 2000, kReaders = 2001, kWriters = 2002;

// The office as the system's databases keep it: the desk's clerk in the
// file's group and the readers', the file's owner in the file's group and the
// writers'. A user 65531 and a group 2009 they do not know.
const char kUsers[] =
    "owner:x:65530:65530::/nonexistent:/usr/sbin/nologin\n"
    "clerk:x:65533:65533::/nonexistent:/usr/sbin/nologin\n";
const char kGroups[] =
    "office:x:2000:clerk,owner\n"
    "readers:x:2001:clerk\n"
    "writers:x:2002:owner\n"
    "owner:x:65530:\n"
    "clerk:x:65533:\n";
constexpr uid_t kStranger = 65531;
constexpr gid_t kNoSuchGroup = 2009;
// The desk that judges: an ordinary user's, as root reads every file.
constexpr uid_t kJudge = 65532;

// How a desk's system reads its users and groups (its /etc/nsswitch.conf),
// and which of its files it cannot read.
struct Reading {
  const char* services;  // the name service's lines
  const char* sealed;    // "/etc/passwd" or "/etc/group" left to root alone; nullptr for none
};
// As Debian has it: the files, then systemd's users and groups (which
// answers "no such group" for a group the files would have told).
constexpr Reading kDebian{"passwd: files systemd\ngroup: files systemd\n", nullptr};

// What the desk kJudge answers, where the system's users and groups are
// kUsers and kGroups read as `reading` says, of MayWriteAsKnown(of, uid):
// "May", "MayNot" or "CannotTell: <why>". The answer "unanswered" where
// `unanswered` ("user" or "group") is given and the look-up of `uid` or of
// the file's group does not fail at that desk. nullopt where the test cannot
// set such a desk up (not root, or no mount namespace).
std::optional<QString> AnswerAtDesk(const FileAccess& of, uid_t uid, const Reading& reading,
                                    const char* unanswered = nullptr) {
  QTemporaryDir files;
  const QString sealed = files.filePath(QStringLiteral("sealed")),
                services = files.filePath(QStringLiteral("nsswitch.conf"));
  for (const auto& [path, text, mode] : {std::tuple{sealed, "", 0}, std::tuple{services, reading.services, 0644}}) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) < 0) return std::nullopt;
    f.close();
    ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
  }
  return InUserDatabase(QString::fromLatin1(kUsers), QString::fromLatin1(kGroups), [&]() -> QString {
    auto bind = [](const QString& from, const char* over) {
      return ::mount(QFile::encodeName(from).constData(), over, nullptr, MS_BIND, nullptr) == 0;
    };
    if (!bind(services, "/etc/nsswitch.conf") || (reading.sealed && !bind(sealed, reading.sealed)))
      return QStringLiteral("not bound");
    AsUser desk(true, kJudge);
    if (!desk.ok()) return QStringLiteral("no desk");
    if (unanswered) {
      std::vector<char> buffer(16384);
      passwd user{};
      passwd* foundUser = nullptr;
      group grp{};
      group* foundGroup = nullptr;
      const int error = std::string_view(unanswered) == "user"
                            ? ::getpwuid_r(uid, &user, buffer.data(), buffer.size(), &foundUser)
                            : ::getgrgid_r(of.group, &grp, buffer.data(), buffer.size(), &foundGroup);
      if (error == 0) return QStringLiteral("unanswered");
    }
    const WriteRight right = MayWriteAsKnown(of, uid);
    return right.answer == WriteRight::Answer::May      ? QStringLiteral("May")
           : right.answer == WriteRight::Answer::MayNot ? QStringLiteral("MayNot")
                                                        : QStringLiteral("CannotTell: ") + right.why;
  });
}

}  // namespace

// A list longer than the room the first read of it gives is read whole.
TEST(FileAccess, ALongListIsReadWhole) {
  QTemporaryDir dir;
  if (!KeepsAccessLists(dir.path())) GTEST_SKIP() << "the file system here keeps no access lists";
  const QString path = dir.filePath(QStringLiteral("district.db"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // Forty named users: 4 + 45 * 8 bytes.
  QByteArray list = AccessListBytes({{AccessEntry::Owner, 6}});
  for (uid_t uid = 60000; uid < 60040; ++uid)
    list += AccessListBytes({{AccessEntry::User, quint16(uid == 60039 ? 6 : 4), uid}}).mid(4);
  list += AccessListBytes({{AccessEntry::Group, 0}, {AccessEntry::Mask, 6}, {AccessEntry::Other, 0}}).mid(4);
  ASSERT_GT(list.size(), 256);
  ASSERT_TRUE(SetAccessList(path, list));
  const std::optional<FileAccess> access = AccessOf(path);
  ASSERT_TRUE(access);
  EXPECT_EQ(access->acl, list);
}

// A copy of the district's data (made with PrivateCopyMode less the umask,
// no list, under the file's group or another) lets nobody read it whom the
// file keeps out, the system's own answer for every desk of a small office:
// the file's owner, a user its list names, and a user of every mix of its
// group, a group its list names and another.
TEST(FileAccess, APrivateCopyLetsInNobodyTheFileKeepsOut) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may ask the system as other users";
  const struct Case {
    const char* what;
    mode_t mode;
    QByteArray list;
  } files[] = {
      {"0604 of a group", 0604, {}},
      {"0644 with a user kept out", 0644,
       AccessListBytes({{AccessEntry::Owner, 6},
                        {AccessEntry::User, 0, kDesk},
                        {AccessEntry::Group, 4},
                        {AccessEntry::Mask, 4},
                        {AccessEntry::Other, 4}})},
      {"0644 with a group kept out", 0644,
       AccessListBytes({{AccessEntry::Owner, 6},
                        {AccessEntry::Group, 4},
                        {AccessEntry::NamedGroup, 0, kReaders},
                        {AccessEntry::Mask, 4},
                        {AccessEntry::Other, 4}})},
      {"0066, its owner kept out", 0066, {}},
      {"0640 whose list lets a desk write", 0640,
       AccessListBytes({{AccessEntry::Owner, 6},
                        {AccessEntry::User, 6, kDesk},
                        {AccessEntry::Group, 4},
                        {AccessEntry::Mask, 6},
                        {AccessEntry::Other, 0}})},
  };
  const std::vector<std::vector<gid_t>> mixes{{}, {kFilesGroup}, {kReaders}, {kWriters}, {kFilesGroup, kReaders}};
  for (const Case& c : files) {
    SCOPED_TRACE(c.what);
    const FileAccess file{kOwner, kFilesGroup, c.mode, c.list};
    const mode_t bits = PrivateCopyMode(file) & ~mode_t(022);
    // Under the file's group, and under the copier's own (its group's bits
    // taken off, as where the copier may not give it the file's group).
    for (const FileAccess& copy :
         {FileAccess{0, kFilesGroup, bits, {}}, FileAccess{0, kWriters, bits & ~mode_t(070), {}}}) {
      for (const uid_t uid : {kOwner, kDesk, uid_t(65531)})
        for (const std::vector<gid_t>& groups : mixes) {
          const std::optional<Rights> fromFile = SystemLets(file, uid, groups);
          const std::optional<Rights> fromCopy = SystemLets(copy, uid, groups);
          if (!fromFile || !fromCopy) GTEST_SKIP() << "the file system here keeps no access lists";
          EXPECT_FALSE(fromCopy->read && !fromFile->read)
              << "user " << uid << " in " << groups.size() << " groups reads a copy 0" << std::oct << copy.mode
              << " of group " << std::dec << copy.group;
        }
    }
  }
}

// A desk that reads the system's users and groups judges whether a clerk may
// write the file by the groups the databases put her in, as the system does:
// her own group, the groups that list her, the group's bits rather than the
// other bits where she is in the file's group, the entries of the file's
// list; a group the database does not know has nobody in it, and a user it
// does not know may be in any group the file names.
TEST(FileAccess, ADeskThatReadsTheUsersAndGroupsTellsWhoMayWrite) {
  if (!InUserDatabase(QString(), QString(), [] { return QString(); }))
    GTEST_SKIP() << "no mount namespace (or not root) to give a desk a user database of the office's";
  using E = AccessEntry;
  const QByteArray readersWrite =
      AccessListBytes({{E::Owner, 6}, {E::Group, 4}, {E::NamedGroup, 6, kReaders}, {E::Mask, 6}, {E::Other, 4}});
  const struct Case {
    const char* what;
    FileAccess of;
    uid_t uid;
    bool may;
  } cases[] = {
      {"0660 of her group", {kOwner, kFilesGroup, 0660, {}}, kDesk, true},
      {"0640 of her group", {kOwner, kFilesGroup, 0640, {}}, kDesk, false},
      {"0660 of a group she is not in", {kOwner, kWriters, 0660, {}}, kDesk, false},
      {"0606 of her group", {kOwner, kFilesGroup, 0606, {}}, kDesk, false},
      {"0660 of her own group", {kOwner, kDesk, 0660, {}}, kDesk, true},
      {"0664 of another group, whose list lets hers write", {kOwner, kWriters, 0664, readersWrite}, kDesk, true},
      {"0660 of a group the database does not know", {kOwner, kNoSuchGroup, 0660, {}}, kDesk, false},
      {"0660, to a user the database does not know", {kOwner, kFilesGroup, 0660, {}}, kStranger, true},
      {"0600, to a user the database does not know", {kOwner, kFilesGroup, 0600, {}}, kStranger, false},
      {"0000, to root", {kOwner, kFilesGroup, 0000, {}}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<QString> said = AnswerAtDesk(c.of, c.uid, kDebian);
    ASSERT_TRUE(said);
    EXPECT_EQ(said->toStdString(), c.may ? "May" : "MayNot");
  }
}

// A desk that cannot read the system's users or groups (their file left to
// root alone, or a directory service that does not answer) cannot tell
// whether a clerk may write a file that lets in some of the file's groups
// and not others, and says why. Where her right does not hang on what it
// cannot read (her own file, a file anyone or nobody but its owner may
// write, her own group's as the user database tells it, a group the group
// file lists her in while the list of her groups is not to be had, a group
// file the system does not keep its groups in), it tells.
TEST(FileAccess, ADeskThatCannotReadTheUsersOrGroupsCannotTellWhoMayWriteAndSaysWhy) {
  if (!InUserDatabase(QString(), QString(), [] { return QString(); }))
    GTEST_SKIP() << "no mount namespace (or not root) to give a desk a user database of the office's";
  const QString groupsDenied =
                    QStringLiteral("CannotTell: this desk cannot read the system's group database (permission denied)"),
                usersDenied =
                    QStringLiteral("CannotTell: this desk cannot read the system's user database (permission denied)");
  // A reason of the system's own, whatever words it has for it.
  const QString groupsUnanswered = QStringLiteral("CannotTell: this desk cannot read the system's group database ("),
                usersUnanswered = QStringLiteral("CannotTell: this desk cannot read the system's user database (");
  const Reading groupsSealed{kDebian.services, "/etc/group"}, usersSealed{kDebian.services, "/etc/passwd"},
      onlyGroupFileSealed{"passwd: files\ngroup: files\n", "/etc/group"},
      groupsFromAService{"passwd: files\ngroup: files hesiod\n", nullptr},
      usersFromAService{"passwd: files hesiod\ngroup: files\n", nullptr},
      groupListFromAService{"passwd: files\ngroup: files\ninitgroups: hesiod\n", nullptr},
      groupsKeptElsewhere{"passwd: files\ngroup: systemd [NOTFOUND=return] # not the files\n", "/etc/group"};
  const FileAccess ofHerGroup{kOwner, kFilesGroup, 0660, {}};
  const QByteArray readersWrite = AccessListBytes({{AccessEntry::Owner, 6},
                                                   {AccessEntry::Group, 4},
                                                   {AccessEntry::NamedGroup, 6, kReaders},
                                                   {AccessEntry::Mask, 6},
                                                   {AccessEntry::Other, 4}});
  const struct Case {
    const char* what;
    FileAccess of;
    uid_t uid;
    Reading reading;
    QString answer;  // where it ends in "(", the system's reason and ")" follow
    const char* unanswered = nullptr;
  } cases[] = {
      {"the group file sealed, systemd's groups after it", ofHerGroup, kDesk, groupsSealed, groupsDenied},
      {"the group file sealed, the only place groups are kept", ofHerGroup, kDesk, onlyGroupFileSealed, groupsDenied},
      {"the group file sealed, a file whose list lets a group of hers write",
       {kOwner, kWriters, 0664, readersWrite},
       kDesk,
       groupsSealed,
       groupsDenied},
      {"a group kept by a directory service that does not answer",
       {kOwner, kNoSuchGroup, 0660, {}},
       kDesk,
       groupsFromAService,
       groupsUnanswered,
       "group"},
      {"the user file sealed", ofHerGroup, kDesk, usersSealed, usersDenied},
      {"a user kept by a directory service that does not answer", ofHerGroup, kStranger, usersFromAService,
       usersUnanswered, "user"},
      {"the group file sealed, 0666", {kOwner, kFilesGroup, 0666, {}}, kDesk, groupsSealed, QStringLiteral("May")},
      {"the group file sealed, 0600", {kOwner, kFilesGroup, 0600, {}}, kDesk, groupsSealed, QStringLiteral("MayNot")},
      {"the group file sealed, 0600 of hers",
       {kDesk, kFilesGroup, 0600, {}},
       kDesk,
       groupsSealed,
       QStringLiteral("May")},
      {"the group file sealed, 0660 of her own group",
       {kOwner, kDesk, 0660, {}},
       kDesk,
       groupsSealed,
       QStringLiteral("May")},
      {"the user file sealed, 0666", {kOwner, kFilesGroup, 0666, {}}, kDesk, usersSealed, QStringLiteral("May")},
      {"the user file sealed, 0600 of hers", {kDesk, kFilesGroup, 0600, {}}, kDesk, usersSealed, QStringLiteral("May")},
      {"the group file sealed where the system keeps no groups, 0660 of a group it does not know",
       {kOwner, kNoSuchGroup, 0660, {}},
       kDesk,
       groupsKeptElsewhere,
       QStringLiteral("MayNot")},
      {"her groups listed by a service that does not answer, 0660 of a group the group file lists her in", ofHerGroup,
       kDesk, groupListFromAService, QStringLiteral("May")},
  };
  QStringList notTried;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<QString> said = AnswerAtDesk(c.of, c.uid, c.reading, c.unanswered);
    ASSERT_TRUE(said);
    if (*said == QLatin1String("unanswered")) {
      notTried << QString::fromLatin1(c.what);
      continue;
    }
    if (c.answer.endsWith(QLatin1Char('(')))
      EXPECT_TRUE(said->startsWith(c.answer) && said->endsWith(QLatin1Char(')')) && said->size() > c.answer.size() + 1)
          << said->toStdString();
    else
      EXPECT_EQ(said->toStdString(), c.answer.toStdString());
  }
  if (!notTried.isEmpty())
    GTEST_SKIP() << "this machine's name service has no service that fails to answer (hesiod) for: "
                 << notTried.join(QStringLiteral("; ")).toStdString();
}

// The office's user database that a test gives its desk (InUserDatabase)
// holds while the machine's own list of users and groups is written anew as
// useradd writes it, a new file renamed over the old (a test program run
// beside this one adding a user): the desk knows the office's clerk, and the
// groups it puts her in, before and after. The machine's list written here
// is a copy of its /etc, bound over /etc in a namespace of the test's own,
// so that the real one is never touched; it is written anew with the words
// it had.
TEST(FileAccess, TheOfficesUserDatabaseHoldsWhileTheMachinesIsWrittenAnew) {
  if (!InUserDatabase(QString(), QString(), [] { return QString(); }))
    GTEST_SKIP() << "no mount namespace (or not root) to give a desk a user database of the office's";
  const std::optional<QString> said = InMountsOfItsOwn([]() -> std::optional<QString> {
    QTemporaryDir machine;
    const QString etc = machine.filePath(QStringLiteral("etc"));
    if (!CopyFolder(QStringLiteral("/etc"), etc) ||
        ::mount(QFile::encodeName(etc).constData(), "/etc", nullptr, MS_BIND, nullptr) != 0)
      return std::nullopt;
    // The desk asks for the machine's list to be written anew (`ask`) and
    // waits till it is (`done`); the writer stands outside the desk's
    // namespace, as another program does.
    int ask[2], done[2];
    if (::pipe2(ask, O_CLOEXEC) != 0 || ::pipe2(done, O_CLOEXEC) != 0) return QStringLiteral("no pipes");
    const pid_t writer = ::fork();
    if (writer == 0) {
      ::close(ask[1]);
      ::close(done[0]);
      char asked = 0;
      if (::read(ask[0], &asked, 1) != 1) ::_exit(1);
      for (const QString& name : {QStringLiteral("/etc/passwd"), QStringLiteral("/etc/group")}) {
        QFile was(name), anew(name + QLatin1Char('+'));
        if (!was.open(QIODevice::ReadOnly) || !anew.open(QIODevice::WriteOnly) || anew.write(was.readAll()) < 0 ||
            !anew.flush() || ::fchmod(anew.handle(), 0644) != 0 ||
            ::rename(QFile::encodeName(anew.fileName()).constData(), QFile::encodeName(name).constData()) != 0)
          ::_exit(1);
      }
      ::_exit(::write(done[1], "w", 1) == 1 ? 0 : 1);
    }
    ::close(ask[0]);
    ::close(done[1]);
    const std::optional<QString> seen =
        InUserDatabase(QString::fromLatin1(kUsers), QString::fromLatin1(kGroups), [&]() -> QString {
          auto known = [] {
            QStringList groups;
            for (const gid_t group : GroupsOf(kDesk).value_or(std::vector<gid_t>{})) groups << QString::number(group);
            groups.sort();
            return UserName(kDesk) + QStringLiteral(" in ") + groups.join(QLatin1Char(' '));
          };
          const QString before = known();
          char written = 0;
          if (::write(ask[1], "a", 1) != 1 || ::read(done[0], &written, 1) != 1)
            return QStringLiteral("the machine's list was not written anew");
          return before + QStringLiteral(", then ") + known();
        });
    ::close(ask[1]);
    ::close(done[0]);
    int status = 0;
    while (::waitpid(writer, &status, 0) < 0 && errno == EINTR) {
    }
    return seen;
  });
  ASSERT_TRUE(said) << "a copy of /etc could not be bound over /etc";
  EXPECT_EQ(said->toStdString(), "clerk in 2000 2001 65533, then clerk in 2000 2001 65533");
}
