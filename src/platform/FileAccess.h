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

// The rights the file's own group has by its entry: the group's bits, or with
// a list in effect, the group's entry within the mask.
mode_t GroupRights(const FileAccess& access);

// The process's umask (the bits a new file is made without).
mode_t ProcessUmask();

// The permission bits of a copy of a file's data that lets nobody in the file
// keeps out, read and write only. The copy carries no list and its group may
// not be the file's: so its group's and other bits are no wider than what the
// file gives each user and group its bits or list name (its owner, its own
// group, every user and group of its list, within the mask), and its other
// bits no wider than its group's. Made with them (less the umask) and given
// the group's bits only where it has the file's group, a copy lets in no user
// whom a right was taken away from ("0604" of a group, "user:x:---",
// "group:g:---").
mode_t PrivateCopyMode(const FileAccess& of);

// The access of a file of the same data that the user `owner` makes beside
// the file `of` and gives the file's group (root makes it the file owner's):
// the file's bits, its owner's letting `owner` read and write (`owner` writes
// the file itself), and the file's list where it has one in effect. Where
// `owner` is not the file's owner, the list names the file's owner, with its
// owner's bits, so that the file's owner may still open it; every other entry
// then holds what it grants within the file's mask, and the mask, widened
// for the owner's entry, lets no user or group further than the file lets
// it. Every user but `owner` may do with it what the file lets it do.
FileAccess SameGroupCopyAccess(const FileAccess& of, uid_t owner);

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
