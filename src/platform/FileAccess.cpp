#include "platform/FileAccess.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>

namespace {

const char* const kAccessList = "system.posix_acl_access";

// The list as the system keeps it: a version word, then entries of a tag, the
// rights and the user's or group's id, little-endian.
constexpr quint32 kListVersion = 2;
enum Tag : quint16 {
  OwnerEntry = 0x01,
  UserEntry = 0x02,
  GroupEntry = 0x04,
  NamedGroupEntry = 0x08,
  Mask = 0x10,
  Other = 0x20
};
struct Entry {
  quint16 tag;
  quint16 rights;
  quint32 id;
};
// The id of an entry that names nobody (the owner's, the group's, the mask, the other).
constexpr quint32 kNoId = 0xffffffff;

quint32 Word(const char* at) {
  const auto* b = reinterpret_cast<const unsigned char*>(at);
  return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}
quint16 Half(const char* at) {
  const auto* b = reinterpret_cast<const unsigned char*>(at);
  return quint16(b[0] | b[1] << 8);
}

std::vector<Entry> Entries(const QByteArray& acl) {
  std::vector<Entry> entries;
  if (acl.size() < 4 || Word(acl.constData()) != kListVersion) return entries;
  for (qsizetype at = 4; at + 8 <= acl.size(); at += 8)
    entries.push_back({Half(acl.constData() + at), Half(acl.constData() + at + 2), Word(acl.constData() + at + 4)});
  return entries;
}

QByteArray ReadList(const QByteArray& name) {
  QByteArray list(256, Qt::Uninitialized);
  for (int attempt = 0; attempt < 4; ++attempt) {
    const ssize_t n = ::getxattr(name.constData(), kAccessList, list.data(), size_t(list.size()));
    if (n >= 0) return list.left(n);
    if (errno != ERANGE) return {};  // none, or a file system that keeps none
    const ssize_t needed = ::getxattr(name.constData(), kAccessList, nullptr, 0);
    if (needed <= 0) return {};
    list.resize(needed);
  }
  return {};
}

}  // namespace

std::optional<FileAccess> AccessOf(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  if (::stat(name.constData(), &st) != 0) return std::nullopt;
  return FileAccess{st.st_uid, st.st_gid, mode_t(st.st_mode & 07777), ReadList(name)};
}

std::optional<FileAccess> AccessOf(const QString& path, QString* why) {
  std::optional<FileAccess> access = AccessOf(path);
  if (!access && why)
    *why = QStringLiteral("%1 could not be looked at: %2.")
               .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno)));
  return access;
}

namespace {

// The list the system looks at: one with its entries, where the mask (the
// group's bits) is not empty. With an empty mask the system judges by the
// permission bits alone.
std::vector<Entry> ListInEffect(const FileAccess& access) {
  if ((access.mode & 070) == 0) return {};
  return Entries(access.acl);
}

mode_t MaskOf(const std::vector<Entry>& entries) {
  for (const Entry& e : entries)
    if (e.tag == Mask) return e.rights;
  return 07;
}

}  // namespace

mode_t GroupRights(const FileAccess& access) {
  const std::vector<Entry> entries = ListInEffect(access);
  mode_t group = (access.mode >> 3) & 07;
  for (const Entry& e : entries)
    if (e.tag == GroupEntry) group = e.rights & MaskOf(entries);
  return group;
}

mode_t ProcessUmask() {
  // Read where the system tells it, so that it is never changed to be read.
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly))
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
      if (line.startsWith("Umask:")) {
        bool ok = false;
        const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
        if (ok) return mode_t(mask & 0777);
      }
  return 022;
}

mode_t PrivateCopyMode(const FileAccess& of) {
  const mode_t owner = (of.mode >> 6) & 06;
  // Whoever the copy's owner is, its group and others get no more than the
  // file's owner and the file's own group.
  mode_t group = GroupRights(of) & owner;
  mode_t other = of.mode & group;
  const std::vector<Entry> entries = ListInEffect(of);
  const mode_t mask = MaskOf(entries);
  for (const Entry& e : entries) {
    // A user the list names may be in the file's group: its entry, not the
    // group's, judges it.
    if (e.tag == UserEntry) group &= e.rights & mask;
    if (e.tag == UserEntry || e.tag == NamedGroupEntry) other &= e.rights & mask;
  }
  return owner << 6 | (group & 06) << 3 | (other & group & 06);
}

FileAccess SharedCopyAccess(const FileAccess& of, uid_t owner, gid_t group) {
  FileAccess made{owner, group, mode_t((of.mode & 0777) | 0600), {}};
  const std::vector<Entry> entries = ListInEffect(of);
  if (owner == of.owner && group == of.group) {
    if (!entries.empty()) made.acl = of.acl;
    return made;
  }
  const mode_t ownersBits = (of.mode >> 6) & 07;
  // Without a list in effect the file judges its group by its bits alone.
  const mode_t mask = entries.empty() ? 07 : MaskOf(entries);
  mode_t filesGroup = entries.empty() ? (of.mode >> 3) & 07 : 0;
  std::vector<Entry> users;
  if (owner != of.owner) users.push_back({UserEntry, quint16(ownersBits), quint32(of.owner)});
  std::vector<Entry> groups;
  for (const Entry& e : entries) switch (e.tag) {
      case UserEntry:
        // The file's owner is judged by its owner's bits, the copy's owner by
        // the copy's: an entry of either would never be looked at.
        if (e.id != of.owner && e.id != owner) users.push_back({UserEntry, quint16(e.rights & mask), e.id});
        break;
      case GroupEntry: filesGroup = e.rights & mask; break;
      case NamedGroupEntry: groups.push_back({NamedGroupEntry, quint16(e.rights & mask), e.id}); break;
      default: break;
    }
  mode_t ownGroup = filesGroup;
  if (group != of.group) {
    const auto named = std::find_if(groups.begin(), groups.end(), [group](const Entry& e) { return e.id == group; });
    if (named != groups.end()) {
      // Its members are judged by that entry on the file as on the copy.
      ownGroup = named->rights;
      groups.erase(named);
    } else {
      // A member may be in the file's group or a group its list names, and
      // be judged by that entry on the file, or in none, and be judged by
      // the other bits: the copy's group gets no more than any of them.
      ownGroup = of.mode & 07 & filesGroup;
      for (const Entry& e : groups) ownGroup &= e.rights;
    }
    // The file's group, named (unless its list names it already).
    if (std::none_of(groups.begin(), groups.end(), [&of](const Entry& e) { return e.id == of.group; }))
      groups.push_back({NamedGroupEntry, quint16(filesGroup), quint32(of.group)});
  }
  mode_t listMask = ownGroup;
  for (const std::vector<Entry>* named : {&users, &groups})
    for (const Entry& e : *named) listMask |= e.rights;
  if (listMask == 0) {
    // Nobody but its owner is let in by a user's or a group's rights; a
    // list whose mask is empty would leave the file's owner to the other
    // bits, which its own bits do not give it.
    made.mode &= 0700;
    return made;
  }
  // The system keeps a list's entries of each kind in the order of their ids.
  for (std::vector<Entry>* named : {&users, &groups})
    std::sort(named->begin(), named->end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
  QByteArray list;
  auto put = [&list](quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) list.append(char((value >> (8 * i)) & 0xff));
  };
  auto entry = [&put](quint16 tag, mode_t rights, quint32 id = kNoId) {
    put(tag, 2);
    put(rights & 07, 2);
    put(id, 4);
  };
  put(kListVersion, 4);
  entry(OwnerEntry, (made.mode >> 6) & 07);
  for (const Entry& e : users) entry(UserEntry, e.rights, e.id);
  entry(GroupEntry, ownGroup);
  for (const Entry& e : groups) entry(NamedGroupEntry, e.rights, e.id);
  entry(Mask, listMask);
  entry(Other, of.mode & 07);
  made.acl = list;
  made.mode = (made.mode & 0707) | listMask << 3;
  return made;
}

namespace {

bool Contains(const std::vector<gid_t>& groups, gid_t gid) {
  return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// Whether the system lets the user `uid`, who is in `groups`, open a file of
// `access` for `want` (4 read, 2 write): the owner by the owner's bits; else,
// with a list in effect, the user's own entry (within the mask); else the
// first entry of the file's group or a named group the user is in that grants
// all of `want` (within the mask), and nothing where the user is in such a
// group but none grants it; else the other bits.
bool MayOpen(const FileAccess& access, uid_t uid, const std::vector<gid_t>& groups, mode_t want) {
  auto grants = [want](mode_t rights) { return (rights & want) == want; };
  if (uid == 0) return true;
  if (uid == access.owner) return grants(access.mode >> 6);
  const std::vector<Entry> entries = ListInEffect(access);
  if (entries.empty()) return grants(Contains(groups, access.group) ? access.mode >> 3 : access.mode);
  const mode_t mask = MaskOf(entries);
  bool inAGroup = false;
  for (const Entry& e : entries) switch (e.tag) {
      case UserEntry:
        if (e.id == uid) return grants(e.rights & mask);
        break;
      case GroupEntry:
      case NamedGroupEntry:
        if (Contains(groups, e.tag == GroupEntry ? access.group : gid_t(e.id))) {
          inAGroup = true;
          if (grants(e.rights)) return grants(e.rights & mask);
        }
        break;
      case Other: return !inAGroup && grants(e.rights);
      default: break;
    }
  return false;  // a list without its other entry: the system refuses every open
}

// Every combination of the groups `named` (their first twelve, more than the
// lists of an office hold): the groups a user the system does not tell us of
// may be in.
std::vector<std::vector<gid_t>> GroupCombinations(std::vector<gid_t> named) {
  std::sort(named.begin(), named.end());
  named.erase(std::unique(named.begin(), named.end()), named.end());
  if (named.size() > 12) named.resize(12);
  std::vector<std::vector<gid_t>> combinations;
  for (size_t chosen = 0; chosen < (size_t(1) << named.size()); ++chosen) {
    std::vector<gid_t>& groups = combinations.emplace_back();
    for (size_t i = 0; i < named.size(); ++i)
      if (chosen & (size_t(1) << i)) groups.push_back(named[i]);
  }
  return combinations;
}

}  // namespace

bool LetsInBeyond(const FileAccess& access, const FileAccess& of,
                  const std::optional<std::vector<gid_t>>& ownersGroups) {
  std::vector<uid_t> users{access.owner, of.owner};
  std::vector<gid_t> named{access.group, of.group};
  for (const FileAccess* file : {&access, &of})
    for (const Entry& e : Entries(file->acl)) {
      if (e.tag == UserEntry) users.push_back(uid_t(e.id));
      if (e.tag == NamedGroupEntry) named.push_back(gid_t(e.id));
    }
  // Any other user: one neither names.
  uid_t other = 1;
  while (std::find(users.begin(), users.end(), other) != users.end()) ++other;
  users.push_back(other);
  const std::vector<std::vector<gid_t>> combinations = GroupCombinations(std::move(named));
  auto beyond = [&](uid_t uid, const std::vector<gid_t>& groups) {
    for (const mode_t want : {mode_t(04), mode_t(02)})
      if (MayOpen(access, uid, groups, want) && !MayOpen(of, uid, groups, want)) return true;
    return false;
  };
  std::sort(users.begin(), users.end());
  users.erase(std::unique(users.begin(), users.end()), users.end());
  for (const uid_t uid : users) {
    if (uid == 0) continue;
    if (uid == access.owner && ownersGroups) {
      if (beyond(uid, *ownersGroups)) return true;
      continue;
    }
    bool everyCombination = true, someCombination = false;
    for (const std::vector<gid_t>& groups : combinations) {
      const bool keptOut = beyond(uid, groups);
      everyCombination = everyCombination && keptOut;
      someCombination = someCombination || keptOut;
    }
    if (uid == access.owner ? everyCombination : someCombination) return true;
  }
  return false;
}

namespace {

// Calls `lookUp` (a getpwuid_r or getgrgid_r) with a buffer that holds its
// answer, the buffer grown where it was too small: the look-up's error number.
template <typename LookUp>
int WithRoom(std::vector<char>& buffer, LookUp lookUp) {
  if (buffer.empty()) buffer.resize(16384);
  for (;;) {
    const int error = lookUp(buffer.data(), buffer.size());
    if (error != ERANGE || buffer.size() >= (size_t(1) << 26)) return error;
    buffer.resize(buffer.size() * 4);
  }
}

// The user database's entry of `uid` into `entry` (its texts in `buffer`):
// the look-up's error number, and `found` null where the database has none.
int LookUpUser(uid_t uid, passwd& entry, std::vector<char>& buffer, passwd*& found) {
  found = nullptr;
  return WithRoom(buffer, [&](char* room, size_t size) { return ::getpwuid_r(uid, &entry, room, size, &found); });
}

// The groups the user of `entry` is in, as the system lists them.
std::vector<gid_t> GroupList(const passwd& entry) {
  int count = 32;
  std::vector<gid_t> groups(size_t(count), 0);
  if (::getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) {
    groups.resize(size_t(count));
    if (::getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) return {entry.pw_gid};
  }
  groups.resize(size_t(count));
  return groups;
}

QString CannotRead(const char* database, int error) {
  QString reason = QString::fromLocal8Bit(std::strerror(error));
  if (reason.size() > 1 && reason[0].isUpper() && reason[1].isLower()) reason[0] = reason[0].toLower();
  return QStringLiteral("this desk cannot read the system's %1 database (%2)").arg(QLatin1String(database), reason);
}

// Whether the system's name service reads `database` ("passwd", "group")
// from its file (/etc/passwd, /etc/group): where /etc/nsswitch.conf names
// "files" or "compat" for it, or names nothing (or cannot be read), as the
// system then does. A look-up that finds nothing there may have been answered
// by a later service (as "files systemd" has it), which tells nobody that the
// file could not be read.
bool NameServiceReadsFile(const QByteArray& database) {
  QFile conf(QStringLiteral("/etc/nsswitch.conf"));
  if (!conf.open(QIODevice::ReadOnly)) return true;
  for (QByteArray line = conf.readLine(); !line.isEmpty(); line = conf.readLine()) {
    if (const qsizetype comment = line.indexOf('#'); comment >= 0) line.truncate(comment);
    line = line.trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon < 0 || line.left(colon).trimmed().toLower() != database) continue;
    QByteArray services = line.mid(colon + 1);
    // The actions ("[NOTFOUND=return]") name no service.
    for (qsizetype open; (open = services.indexOf('[')) >= 0;) {
      const qsizetype close = services.indexOf(']', open);
      services.remove(open, close < 0 ? services.size() - open : close - open + 1);
    }
    for (const QByteArray& service : services.simplified().split(' '))
      if (service == "files" || service == "compat") return true;
    return false;
  }
  return true;
}

// The error number of this desk's opening `file` to read, where the name
// service reads `database` from it; 0 where it can be read or is not read.
int UnreadableFile(const QByteArray& database, const char* file) {
  if (!NameServiceReadsFile(database)) return 0;
  const int fd = ::open(file, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

// The one answer every group list of `lists` gives, or CannotTell for `why`.
WriteRight OneAnswer(const FileAccess& of, uid_t uid, const std::vector<std::vector<gid_t>>& lists,
                     const QString& why) {
  bool some = false, every = true;
  for (const std::vector<gid_t>& groups : lists) {
    const bool may = MayOpen(of, uid, groups, 02);
    some = some || may;
    every = every && may;
  }
  if (some != every) return {WriteRight::Answer::CannotTell, why};
  return {every ? WriteRight::Answer::May : WriteRight::Answer::MayNot, {}};
}

// The groups whose entries judge a user (the file's own and those its list
// names, and `alsoIn`); no other group the user is in changes what the file
// lets it do.
std::vector<gid_t> NamedGroups(const FileAccess& of, std::optional<gid_t> alsoIn) {
  std::vector<gid_t> named{of.group};
  if (alsoIn) named.push_back(*alsoIn);
  for (const Entry& e : Entries(of.acl))
    if (e.tag == NamedGroupEntry) named.push_back(gid_t(e.id));
  return named;
}

// Whether some combination of the groups the file names and `alsoIn` lets a
// user the user database does not know write the file.
bool UnknownUserMayWrite(const FileAccess& of, uid_t uid, std::optional<gid_t> alsoIn) {
  for (const std::vector<gid_t>& groups : GroupCombinations(NamedGroups(of, alsoIn)))
    if (MayOpen(of, uid, groups, 02)) return true;
  return false;
}

}  // namespace

WriteRight MayWriteAsKnown(const FileAccess& of, uid_t uid, std::optional<gid_t> alsoIn) {
  using Answer = WriteRight::Answer;
  if (uid == 0) return {Answer::May, {}};
  std::vector<char> buffer;
  passwd entry{};
  passwd* user = nullptr;
  int error = LookUpUser(uid, entry, buffer, user);
  if (!user && error == 0) error = UnreadableFile("passwd", "/etc/passwd");
  if (!user && error != 0) {
    // Not told who the user is: it may be in any of the groups.
    return OneAnswer(of, uid, GroupCombinations(NamedGroups(of, alsoIn)), CannotRead("user", error));
  }
  if (!user) return {UnknownUserMayWrite(of, uid, alsoIn) ? Answer::May : Answer::MayNot, {}};
  std::vector<gid_t> in = GroupList(*user), unknown;
  int groupError = 0;
  std::optional<int> fileError;  // looked at once, where needed
  std::vector<char> groupBuffer;
  // The user is in its groups the system lists; whether it is in another the
  // file names, the group's own entry tells.
  for (const gid_t gid : NamedGroups(of, std::nullopt)) {
    if (Contains(in, gid) || Contains(unknown, gid)) continue;
    group found{};
    group* record = nullptr;
    const int lookedUp =
        WithRoom(groupBuffer, [&](char* room, size_t size) { return ::getgrgid_r(gid, &found, room, size, &record); });
    if (record && record->gr_mem) {
      bool member = false;
      for (char** name = record->gr_mem; *name && !member; ++name) member = std::strcmp(*name, user->pw_name) == 0;
      if (member) {
        in.push_back(gid);
        continue;
      }
    }
    // Not in it, as far as the system told: so only where it could read
    // every place the group's members are kept.
    int failed = lookedUp;
    if (failed == 0) {
      if (!fileError) fileError = UnreadableFile("group", "/etc/group");
      failed = *fileError;
    }
    if (failed == 0) continue;
    if (groupError == 0) groupError = failed;
    unknown.push_back(gid);
  }
  if (unknown.empty()) return {MayOpen(of, uid, in, 02) ? Answer::May : Answer::MayNot, {}};
  std::vector<std::vector<gid_t>> lists = GroupCombinations(unknown);
  for (std::vector<gid_t>& groups : lists) groups.insert(groups.end(), in.begin(), in.end());
  return OneAnswer(of, uid, lists, CannotRead("group", groupError));
}

std::optional<std::vector<gid_t>> GroupsOf(uid_t uid) {
  std::vector<char> buffer;
  passwd entry{};
  passwd* found = nullptr;
  if (LookUpUser(uid, entry, buffer, found) != 0 || !found) return std::nullopt;
  return GroupList(*found);
}

bool GiveAccessList(int fd, const FileAccess& access) {
  if (!access.acl.isEmpty()) {
    if (::fsetxattr(fd, kAccessList, access.acl.constData(), size_t(access.acl.size()), 0) != 0) return false;
  } else if (::fremovexattr(fd, kAccessList) != 0 && errno != ENODATA && errno != ENOTSUP) {
    return false;
  }
  // With a list, the group's bits are its mask: the same bits either way.
  return ::fchmod(fd, access.mode & 07777) == 0;
}

bool TakeOffInheritedList(int fd, mode_t mode) {
  if (::fgetxattr(fd, kAccessList, nullptr, 0) <= 0) return true;
  if (::fremovexattr(fd, kAccessList) != 0 && errno != ENODATA) return false;
  return ::fchmod(fd, mode & 0777 & ~ProcessUmask()) == 0;
}
