#pragma once
#include <sys/types.h>

#include <QString>

// A user as the program names one to the clerk, the same in every message:
// the login name the system knows, else the number.
QString UserName(uid_t uid);    // "carol", or "user 60203" where the system knows no name
QString UserCalled(uid_t uid);  // root as "root", else UserName
