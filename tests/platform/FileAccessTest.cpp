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
