#pragma once
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sched.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <vector>

#include "platform/FileAccess.h"
#include "support/AccessLists.h"
#include "support/OtherUsers.h"

// What a user may do with a file, each as the system answers an open asking
// it: to read, to write, and to read and write at once (as the program opens
// the district file).
struct Rights {
  bool read = false;
  bool write = false;
  bool readAndWrite = false;
};

// What the system itself answers when the user `uid` (whose own group is
// `uid` too, as AsUser makes it), in `groups` besides, opens a file of
// `access`: a file made with that owner, group, bits and list in a folder
// anyone may search, opened as that user to read, to write, and to read and
// write. nullopt where this test may not ask (only root may make another's
// file and become another user) or the list could not be given.
inline std::optional<Rights> SystemLets(const FileAccess& access, uid_t uid, const std::vector<gid_t>& groups) {
  if (::geteuid() != 0) return std::nullopt;
  QTemporaryDir folder;
  if (!folder.isValid() || ::chmod(QFile::encodeName(folder.path()).constData(), 0755) != 0) return std::nullopt;
  const QString path = folder.filePath(QStringLiteral("probe"));
  const QByteArray name = QFile::encodeName(path);
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return std::nullopt;
  }
  if (::chown(name.constData(), access.owner, access.group) != 0 || ::chmod(name.constData(), access.mode & 07777))
    return std::nullopt;
  if (!access.acl.isEmpty() && !SetAccessList(path, access.acl)) return std::nullopt;
  InGroups in(groups);
  AsUser as(true, uid);
  if (!in.ok() || !as.ok()) return std::nullopt;
  auto opens = [&](int flags) {
    const int fd = ::open(name.constData(), flags | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
  };
  return Rights{opens(O_RDONLY), opens(O_WRONLY), opens(O_RDWR)};
}

// Runs `work` in a child process with a mount namespace of its own (the
// mounts it makes, a small disk, a file bound over another, are seen by it
// alone and go with it), and returns what it returned. `work` returns
// nullopt where what it mounts could not be mounted. nullopt where the test
// is not root, the machine gives no such namespace, or `work` said so. The
// child shares nothing with the test but the files: what it changes in the
// test's connection stays in the child.
inline std::optional<QString> InMountsOfItsOwn(const std::function<std::optional<QString>()>& work) {
  if (::geteuid() != 0) return std::nullopt;
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipe[0]);
    ::close(pipe[1]);
    return std::nullopt;
  }
  if (child == 0) {
    ::close(pipe[0]);
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(3);
    const std::optional<QString> result = work();
    if (!result) ::_exit(3);
    const QByteArray said = result->toUtf8();
    for (qsizetype at = 0; at < said.size();) {
      const ssize_t n = ::write(pipe[1], said.constData() + at, size_t(said.size() - at));
      if (n <= 0) ::_exit(4);
      at += n;
    }
    ::_exit(0);
  }
  ::close(pipe[1]);
  QByteArray said;
  char chunk[4096];
  for (ssize_t n; (n = ::read(pipe[0], chunk, sizeof chunk)) != 0;)
    if (n > 0)
      said.append(chunk, n);
    else if (errno != EINTR)
      break;
  ::close(pipe[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 3) return std::nullopt;
  if (WEXITSTATUS(status) != 0) return QStringLiteral("the child ended with %1").arg(WEXITSTATUS(status));
  return QString::fromUtf8(said);
}

// Runs `work` in a child process that sees `passwd` and `group` as the
// system's users and groups (bound over /etc/passwd and /etc/group in a mount
// namespace of its own, InMountsOfItsOwn), and returns what it returned.
// nullopt where the test is not root or the machine gives no such namespace.
inline std::optional<QString> InUserDatabase(const QString& passwd, const QString& group,
                                             const std::function<QString()>& work) {
  if (::geteuid() != 0) return std::nullopt;
  QTemporaryDir files;
  const QString passwdFile = files.filePath(QStringLiteral("passwd")),
                groupFile = files.filePath(QStringLiteral("group"));
  for (const auto& [path, text] : {std::pair{passwdFile, passwd}, std::pair{groupFile, group}}) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0) return std::nullopt;
    f.close();
    ::chmod(QFile::encodeName(path).constData(), 0644);
  }
  return InMountsOfItsOwn([&]() -> std::optional<QString> {
    if (::mount(QFile::encodeName(passwdFile).constData(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(QFile::encodeName(groupFile).constData(), "/etc/group", nullptr, MS_BIND, nullptr) != 0)
      return std::nullopt;
    return work();
  });
}
