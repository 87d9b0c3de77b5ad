#pragma once
#include <sys/types.h>

#include <QString>
#include <vector>

// Whether a restore may put a new file in place of the district file without
// shutting a desk out, and who may restore it where this user may not.
//
// The restored file is a new file of the user who restores: it takes the old
// file's access list and permission bits, and its group where that user may
// give it (a group the user is in); otherwise it keeps the group it was made
// with (the folder's, where the folder gives its own to new files, else the
// user's). Root keeps the owner, the group and everything else. Every desk's
// rights (read, write, and read and write at once as the program opens the
// file) are judged before and after as the system judges an open: the file's
// owner, the user who restores, every user the list names, and a desk of
// every mix of the groups that count (the file's group, the group it would
// take, the groups the list names).

// A user who would restore: the groups the system judges its opens by, and
// the group a file it makes is given.
struct Restorer {
  uid_t uid = 0;
  std::vector<gid_t> groups;
  gid_t ownGroup = 0;
};

// This process, as the user who restores.
Restorer ThisRestorer();

// Why `who` may not put a restored file in place of `file` for a desk's
// sake (or a folder that keeps each user's files), in words for `who` that
// name the file as `shownAs`: the desk, "Nothing was restored." and who may
// restore it, a user judged the same way and able to write the file and its
// folder ("Please restore as <user>."), or that only the system's
// administrator can. Empty when it may. Only a restorer that may write the
// file is asked.
QString DeskRefusal(const QString& file, const QString& shownAs, const Restorer& who);
