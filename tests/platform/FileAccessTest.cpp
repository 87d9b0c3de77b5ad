#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "platform/FileAccess.h"
#include "support/AccessLists.h"
#include "support/SystemAnswer.h"

namespace {

constexpr uid_t kOwner = 65530, kDesk = 65533;
constexpr gid_t kFilesGroup = 2000, kReaders = 2001, kWriters = 2002;

std::string Shown(const Rights& r) {
  return std::string(r.read ? "read " : "") + (r.write ? "write " : "") + (r.readAndWrite ? "both" : "");
}

// The groups a desk the tests make is judged by: its own (AsUser makes its
// group its user id) and those it is in besides.
std::vector<gid_t> WithOwnGroup(uid_t uid, std::vector<gid_t> groups) {
  groups.push_back(gid_t(uid));
  return groups;
}

}  // namespace

// A desk's rights are judged as the system judges an open: one entry must
// grant read and write together, the mask holds for named users and groups,
// a group entry that matches takes the other bits away, and a list whose mask
// is empty is not looked at. Each row is asked of the system too.
TEST(FileAccess, ADesksRightsAreJudgedAsTheSystemJudgesAnOpen) {
  const struct Case {
    const char* what;
    mode_t mode;
    QByteArray list;
    std::vector<gid_t> groups;  // the desk's, besides its own
    Rights rights;
  } cases[] = {
      {"a named user who may write, within a mask that only reads",
       0640,
       AccessListBytes({{AccessEntry::Owner, 6},
                        {AccessEntry::User, 6, kDesk},
                        {AccessEntry::Group, 4},
                        {AccessEntry::Mask, 4},
                        {AccessEntry::Other, 0}}),
       {},
       {true, false, false}},
      {"reads through its group's entry and writes through another's",
       0660,
       AccessListBytes({{AccessEntry::Owner, 6},
                        {AccessEntry::Group, 4},
                        {AccessEntry::NamedGroup, 2, kWriters},
                        {AccessEntry::Mask, 6},
                        {AccessEntry::Other, 0}}),
       {kFilesGroup, kWriters},
       {true, true, false}},
      {"a list whose mask is empty: the named entries are not looked at",
       0604,
       AccessListBytes({{AccessEntry::Owner, 6},
                        {AccessEntry::User, 0, kDesk},
                        {AccessEntry::Group, 6},
                        {AccessEntry::Mask, 0},
                        {AccessEntry::Other, 4}}),
       {},
       {true, false, false}},
      {"a named group that takes the other bits away",
       0644,
       AccessListBytes({{AccessEntry::Owner, 6},
                        {AccessEntry::Group, 4},
                        {AccessEntry::NamedGroup, 0, kReaders},
                        {AccessEntry::Mask, 4},
                        {AccessEntry::Other, 4}}),
       {kReaders},
       {false, false, false}},
      {"the first group entry that grants both, then the mask",
       0640,
       AccessListBytes({{AccessEntry::Owner, 6},
                        {AccessEntry::Group, 6},
                        {AccessEntry::NamedGroup, 6, kReaders},
                        {AccessEntry::Mask, 4},
                        {AccessEntry::Other, 0}}),
       {kFilesGroup, kReaders},
       {true, false, false}},
      {"0604 of a group the desk is in", 0604, {}, {kFilesGroup}, {false, false, false}},
      {"0606 of another group", 0606, {}, {kReaders}, {true, true, true}},
  };
  bool asked = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FileAccess access{kOwner, kFilesGroup, c.mode, c.list};
    const Rights judged = RightsOf(access, kDesk, WithOwnGroup(kDesk, c.groups));
    EXPECT_EQ(Shown(judged), Shown(c.rights));
    if (const std::optional<Rights> system = SystemLets(access, kDesk, c.groups)) {
      asked = true;
      EXPECT_EQ(Shown(judged), Shown(*system)) << "the system answers otherwise";
    }
  }
  // The owner by the owner's bits alone, whatever its group gives.
  EXPECT_EQ(Shown(RightsOf(FileAccess{kOwner, kFilesGroup, 0464, {}}, kOwner, {kFilesGroup})),
            Shown({true, false, false}));
  if (!asked) GTEST_SKIP() << "the system was not asked (only root may, on a file system that keeps lists)";
}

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
  EXPECT_TRUE(RightsOf(*access, 60039, {}).readAndWrite);
  EXPECT_FALSE(RightsOf(*access, 60038, {}).write);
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
