#pragma once
#include <sys/types.h>

#include <QString>

// A user as the program names one to the clerk, the same in every message:
// the login name the system knows, else the number.
QString UserName(uid_t uid);    // "carol", or "user 60203" where the system knows no name
QString UserCalled(uid_t uid);  // root as "root", else UserName

// Who may remove a file of `owner` from the folder of `path`, as a phrase: in
// a sticky folder its owner, the folder's owner or root ("its owner (carol),
// the owner of its folder (alice) or the system's administrator (root)");
// else "a user who may write its folder <folder>, or the system's
// administrator (root)", with a comma closing it where `inserted` (it is the
// subject of a clause that follows: "..., or the system's administrator
// (root), may remove it").
QString WhoMayRemove(const QString& path, uid_t owner, bool inserted = false);
