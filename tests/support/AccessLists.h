#pragma once
#include <sys/types.h>
#include <sys/xattr.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cerrno>
#include <initializer_list>

// A file's or a folder's access list (POSIX ACL) as the system keeps it, for
// tests that give one and look at it without the acl tools.
struct AccessEntry {
  enum Tag : quint16 { Owner = 0x01, User = 0x02, Group = 0x04, NamedGroup = 0x08, Mask = 0x10, Other = 0x20 };
  Tag tag;
  quint16 rights;  // 4 read, 2 write, 1 search
  quint32 id = 0xffffffff;
};

inline QByteArray AccessListBytes(std::initializer_list<AccessEntry> entries) {
  QByteArray bytes;
  auto put = [&](quint32 v, int size) {
    for (int i = 0; i < size; ++i) bytes.append(char((v >> (8 * i)) & 0xff));
  };
  put(2, 4);
  for (const AccessEntry& e : entries) {
    put(e.tag, 2);
    put(e.rights, 2);
    put(e.tag == AccessEntry::User || e.tag == AccessEntry::NamedGroup ? e.id : 0xffffffff, 4);
  }
  return bytes;
}

// The list given to a file ("access") or to a folder's new files ("default").
enum class ListKind { Access, Default };
inline const char* ListName(ListKind kind) {
  return kind == ListKind::Access ? "system.posix_acl_access" : "system.posix_acl_default";
}

inline bool SetAccessList(const QString& path, const QByteArray& list, ListKind kind = ListKind::Access) {
  return ::setxattr(QFile::encodeName(path).constData(), ListName(kind), list.constData(), size_t(list.size()), 0) == 0;
}

inline bool RemoveAccessList(const QString& path, ListKind kind = ListKind::Access) {
  return ::removexattr(QFile::encodeName(path).constData(), ListName(kind)) == 0 || errno == ENODATA;
}

// The list the file has; empty when none.
inline QByteArray AccessListOf(const QString& path) {
  QByteArray list(1024, Qt::Uninitialized);
  const ssize_t n =
      ::getxattr(QFile::encodeName(path).constData(), ListName(ListKind::Access), list.data(), size_t(list.size()));
  return n > 0 ? list.left(n) : QByteArray();
}

// Whether the file system of `folder` keeps access lists.
inline bool KeepsAccessLists(const QString& folder) {
  const QString probe = folder + QStringLiteral("/.access-list-probe");
  QFile f(probe);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.close();
  const bool kept = SetAccessList(probe, AccessListBytes({{AccessEntry::Owner, 6},
                                                          {AccessEntry::User, 4, 65533},
                                                          {AccessEntry::Group, 4},
                                                          {AccessEntry::Mask, 4},
                                                          {AccessEntry::Other, 0}}));
  QFile::remove(probe);
  return kept;
}
