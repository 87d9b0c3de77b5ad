#pragma once
#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// Who may read and write a file, as the system judges it: its owner, its
// group, its permission bits and, where it has one, its access control list
// (the POSIX ACL kept with the file, "system.posix_acl_access"). A file with
// a list shows the list's mask as its group's bits; the group's own entry is
// in the list.
struct FileAccess {
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;  // the permission bits, the set-id and sticky bits included (07777)
  QByteArray acl;   // the list as the system keeps it; empty when the file has none
};

// The access of the file `path` leads to (a link followed); nullopt when it
// cannot be looked at (errno tells why).
std::optional<FileAccess> AccessOf(const QString& path);
// The same, with the words for a file that cannot be looked at ("<file>
// could not be looked at: <the system's reason>.").
std::optional<FileAccess> AccessOf(const QString& path, QString* why);

// The rights, read (4) and write (2), `access` grants the user `uid` who is in
// `groups`, as the system judges an open: the owner's bits for the owner; else
// the user's own entry in the list (within its mask); else, for a user in the
// file's group or a group with an entry, what those entries give (within the
// mask), and nothing more; else the other bits. Root may read and write any
// file.
mode_t RightsOf(const FileAccess& access, uid_t uid, const std::vector<gid_t>& groups);

// The rights the file's own group has by its entry: the group's bits, or with
// a list, the group's entry within the mask.
mode_t GroupRights(const FileAccess& access);

// The groups a user is in: its own and those it is a member of.
std::vector<gid_t> GroupsOf(uid_t uid);

// The process's umask (the bits a new file is made without).
mode_t ProcessUmask();

// The permission bits of a copy of a file's data that lets nobody in the file
// does not let in: the owner's, the file's own group's (within a list's mask)
// and the other bits, read and write only. A copy made with them (less the
// umask) carries no list, so no user named in one reads it, and has the
// group's bits only where it has the file's group.
mode_t PrivateCopyMode(const FileAccess& of);

// Gives the open file `fd` the list of `access` (or takes any list off, where
// it has none) and its permission bits; its owner and group are the caller's.
// False (errno set) when the system refused.
bool GiveAccessList(int fd, const FileAccess& access);

// A file just made with `mode` in a folder with a default access list has
// inherited a list of its own (and the umask was not applied): the list is
// taken off and the file given `mode` less the umask, so that it lets in no
// user named in the folder's list. Nothing is done to a file without a list.
// False (errno set) when the system refused.
bool TakeOffInheritedList(int fd, mode_t mode);
