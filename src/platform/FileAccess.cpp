#include "platform/FileAccess.h"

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

FileAccess SameGroupCopyAccess(const FileAccess& of, uid_t owner) {
  FileAccess made{owner, of.group, mode_t((of.mode & 0777) | 0600), {}};
  const std::vector<Entry> entries = ListInEffect(of);
  if (owner == of.owner) {
    if (!entries.empty()) made.acl = of.acl;
    return made;
  }
  const mode_t ownersBits = (of.mode >> 6) & 07;
  // Without a list in effect the file judges its group by its bits alone.
  const mode_t mask = entries.empty() ? 07 : MaskOf(entries);
  mode_t groupRights = entries.empty() ? (of.mode >> 3) & 07 : 0;
  std::vector<Entry> users{{UserEntry, quint16(ownersBits), quint32(of.owner)}};
  std::vector<Entry> groups;
  for (const Entry& e : entries) switch (e.tag) {
      case UserEntry:
        // The file's owner is judged by its owner's bits, the copy's owner by
        // the copy's: an entry of either would never be looked at.
        if (e.id != of.owner && e.id != owner) users.push_back({UserEntry, quint16(e.rights & mask), e.id});
        break;
      case GroupEntry: groupRights = e.rights & mask; break;
      case NamedGroupEntry: groups.push_back({NamedGroupEntry, quint16(e.rights & mask), e.id}); break;
      default: break;
    }
  const mode_t listMask = (entries.empty() ? groupRights : mask) | ownersBits;
  if (listMask == 0) {
    // A list whose mask is empty is not looked at, and the file's owner
    // would be judged by the other bits, which its own bits do not give it.
    made.mode &= ~mode_t(07);
    return made;
  }
  std::sort(users.begin(), users.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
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
  entry(GroupEntry, groupRights);
  for (const Entry& e : groups) entry(NamedGroupEntry, e.rights, e.id);
  entry(Mask, listMask);
  entry(Other, of.mode & 07);
  made.acl = list;
  made.mode = (made.mode & 0707) | listMask << 3;
  return made;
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
