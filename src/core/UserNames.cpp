/*
 * Names a user by looking up the login name in the reentrant password database, falling back to a
 * numbered label when the lookup fails or finds nothing.
 */
#include "core/UserNames.h"

#include <pwd.h>

#include <vector>

QString UserName(uid_t uid) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
    return QString::fromLocal8Bit(found->pw_name);
  return QStringLiteral("user %1").arg(uid);
}

QString UserCalled(uid_t uid) { return uid == 0 ? QStringLiteral("root") : UserName(uid); }
