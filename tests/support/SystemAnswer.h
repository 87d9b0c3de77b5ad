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
#include <filesystem>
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

// Copies the folder `from` whole into a new folder `to`: its files, folders
// and links, each with its owner and bits (what is none of these, a pipe or
// a socket, is left out). False where any of it could not be copied.
inline bool CopyFolder(const QString& from, const QString& to) {
  namespace fs = std::filesystem;
  const fs::path source(QFile::encodeName(from).toStdString()), target(QFile::encodeName(to).toStdString());
  auto sameOwnerAndBits = [](const fs::path& of, const fs::path& copy) {
    struct stat st {};
    return ::lstat(of.c_str(), &st) == 0 && ::lchown(copy.c_str(), st.st_uid, st.st_gid) == 0 &&
           (S_ISLNK(st.st_mode) || ::chmod(copy.c_str(), st.st_mode & 07777) == 0);
  };
  std::error_code error;
  if (!fs::create_directory(target, error) || !sameOwnerAndBits(source, target)) return false;
  for (fs::recursive_directory_iterator at(source, error), end; !error && at != end; at.increment(error)) {
    const fs::path copy = target / at->path().lexically_relative(source);
    const fs::file_type type = at->symlink_status(error).type();
    if (type == fs::file_type::directory)
      fs::create_directory(copy, error);
    else if (type == fs::file_type::symlink)
      fs::copy_symlink(at->path(), copy, error);
    else if (type == fs::file_type::regular)
      fs::copy_file(at->path(), copy, error);
    else
      continue;
    if (error || !sameOwnerAndBits(at->path(), copy)) return false;
  }
  return !error;
}

// A copy of the machine's /etc made once for this test process, for the
// namespaces that bind it over /etc (InUserDatabase): its path, or empty
// where it could not be made. A child that changes a file of /etc binds one
// of its own over it, as a change written into the copy would stay for the
// children after it. Removed as the process that made it ends.
inline QString CopyOfTheMachinesEtc() {
  struct Copy {
    QTemporaryDir folder;
    QString etc;
    pid_t maker = ::getpid();
    Copy() {
      if (const QString at = folder.filePath(QStringLiteral("etc")); CopyFolder(QStringLiteral("/etc"), at)) etc = at;
    }
    // A child forked from the maker that ends by exit() leaves it be.
    ~Copy() { folder.setAutoRemove(::getpid() == maker); }
  };
  static Copy copy;
  return copy.etc;
}

// Runs `work` in a child process that sees `passwd` and `group` as the
// system's users and groups, and returns what it returned. The child has a
// mount namespace of its own (InMountsOfItsOwn) whose /etc is a copy of the
// machine's (CopyOfTheMachinesEtc) bound over /etc whole, the two files bound
// over the copy's. Never bound over the machine's own files: a mount on a
// file is taken off in every namespace once that file is renamed over or
// removed in any of them, as the machine's list is whenever a user is added
// (useradd, run by another test program beside this one, renames a new list
// over the old), and the child would see the machine's users again; nothing
// done inside the machine's /etc takes off a mount on /etc itself. nullopt
// where the test is not root, the machine gives no such namespace, or its
// /etc could not be copied.
inline std::optional<QString> InUserDatabase(const QString& passwd, const QString& group,
                                             const std::function<QString()>& work) {
  if (::geteuid() != 0) return std::nullopt;
  const QString etc = CopyOfTheMachinesEtc();
  if (etc.isEmpty()) return std::nullopt;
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
    auto bind = [](const QString& from, const char* over) {
      return ::mount(QFile::encodeName(from).constData(), over, nullptr, MS_BIND, nullptr) == 0;
    };
    if (!bind(etc, "/etc") || !bind(passwdFile, "/etc/passwd") || !bind(groupFile, "/etc/group")) return std::nullopt;
    return work();
  });
}
