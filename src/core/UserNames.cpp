#include "core/UserNames.h"

#include <pwd.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

QString WhoMayRemove(const QString& path, uid_t owner, bool inserted) {
  const QString folder = QFileInfo(path).absolutePath();
  struct stat st {};
  if (::stat(QFile::encodeName(folder).constData(), &st) == 0 && (st.st_mode & S_ISVTX)) {
    const QString file = UserCalled(owner);
    if (st.st_uid == 0 || st.st_uid == owner)
      return QStringLiteral("its owner (%1) or the system's administrator (root)").arg(file);
    return QStringLiteral("its owner (%1), the owner of its folder (%2) or the system's administrator (root)")
        .arg(file, UserName(st.st_uid));
  }
  return QStringLiteral("a user who may write its folder %1, or the system's administrator (root)%2")
      .arg(QDir::toNativeSeparators(folder), inserted ? QStringLiteral(",") : QString());
}
