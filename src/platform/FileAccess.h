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
// the file `of` and that has the group `group` (root makes it the file's
// owner's and group's; another user, the file's group where it is in it, else
// its own or the one its folder hands on): the file's bits, its owner's
// letting `owner` read and write (`owner` writes the file itself), and a list
// that gives every user and group what the file gives it. The list names the
// file's owner, with its owner's bits, where `owner` is another user, and the
// file's group, with its rights, where `group` is another group; every user
// and group the file's list names keeps what it grants within the file's
// mask. The copy's own group gets no more than the file gives each of its
// members, whatever other group a member is in (its entry where the file's
// list names it, else no wider than the file's other bits, its group's and
// every group its list names), and the other bits are the file's. Every user
// but `owner` may do with it what the file lets it do, no more; a file that
// needs no list (its owner's and group's own) gets none.
FileAccess SharedCopyAccess(const FileAccess& of, uid_t owner, gid_t group);

// Whether a file of `access` lets some user read or write it whom a file of
// `of` keeps from doing so, as the system judges each open: for every user
// either names (their owners, the users their lists name, and any other
// user) in every combination of the groups either names. The owner of
// `access`, who wrote it, is judged in `ownersGroups` where they are known,
// else as kept out only when no combination lets it do as much with `of`.
// Root is never kept out.
bool LetsInBeyond(const FileAccess& access, const FileAccess& of,
                  const std::optional<std::vector<gid_t>>& ownersGroups = std::nullopt);

// What this desk can tell of a user's right to write a file.
struct WriteRight {
  enum class Answer { May, MayNot, CannotTell } answer = Answer::MayNot;
  // Where it cannot tell, why, in words a clerk reads within a sentence: "this
  // desk cannot read the system's group database (permission denied)", or its
  // user database; empty where it can.
  QString why;
};

// Whether the user `uid` may write a file of `of`, as the system judges an
// open: root always; a user the user database knows, in its groups; one it
// does not know, where some combination of the groups the file names, and of
// `alsoIn` (a group it was seen to have), lets it. So where this desk reads
// the system's user and group databases; it cannot tell where the answer
// hangs on what it cannot read of them: the user's entry (a look-up that
// fails, or that finds no entry while the database's file cannot be read) or
// whether the user is in a group the file names (its own group and those of
// its list) that the system does not say it is in, while that group's
// look-up fails or the group file cannot be read. A group the system does
// not list the user in is then judged both ways, and a user it cannot look
// up in every combination of the groups the file names: where every way
// gives the same answer (the file's owner, a file anyone may write), that is
// the answer.
WriteRight MayWriteAsKnown(const FileAccess& of, uid_t uid, std::optional<gid_t> alsoIn = std::nullopt);

// The groups a user is in (its own, by the user database, and those it is a
// member of); nullopt when the user database does not know the user.
std::optional<std::vector<gid_t>> GroupsOf(uid_t uid);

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
