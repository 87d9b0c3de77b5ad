#include "platform/PartFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

QString systemWords(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Whether the open file is the one `name` names now, the name not followed
// when it is a link.
bool SameFile(int fd, const QByteArray& name) {
  struct stat open {
  }, named{};
  return ::fstat(fd, &open) == 0 && ::lstat(name.constData(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// What stands under a name the program wanted for a file of its own, and is
// not left over from an earlier run of it.
enum class InTheWay { Nothing, Abandoned, Link, Writing, Other };

// A name taken already. An earlier run's unfinished file is a plain file of
// this user's with no other name, and no running copy holds its lock.
InTheWay WhatStandsAt(const QByteArray& name) {
  struct stat st {};
  if (::lstat(name.constData(), &st) != 0) return InTheWay::Nothing;
  if (S_ISLNK(st.st_mode)) return InTheWay::Link;
  if (!S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != ::geteuid()) return InTheWay::Other;
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return InTheWay::Other;
  InTheWay what = InTheWay::Abandoned;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    what = InTheWay::Writing;
  else if (!SameFile(fd, name))
    what = InTheWay::Other;  // changed meanwhile: looked at again by the caller's next try
  ::close(fd);
  return what;
}

}  // namespace

OwnFile::OwnFile(const QString& path) : path_(path) {
  const QByteArray name = encoded(path);
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Made new, or not at all: O_EXCL refuses a name that stands already,
    // a link under it included, whether it leads anywhere or not.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      // Held before another copy's clean-up can take it for abandoned.
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, name)) {
        fd_ = fd;
        failure_.clear();
        return;
      }
      ::close(fd);  // a clean-up took it meanwhile: looked at again
      continue;
    }
    if (errno != EEXIST && errno != ELOOP) {
      fail(QStringLiteral("%1 could not be made: %2.").arg(QDir::toNativeSeparators(path), systemWords(errno)));
      return;
    }
    const InTheWay what = WhatStandsAt(name);
    inTheWay_ = what != InTheWay::Nothing && what != InTheWay::Abandoned;
    switch (what) {
      case InTheWay::Nothing: continue;  // gone meanwhile
      case InTheWay::Abandoned:
        ::unlink(name.constData());
        continue;
      case InTheWay::Writing:
        fail(QStringLiteral("%1 is being written by another copy of the program.").arg(QDir::toNativeSeparators(path)));
        return;
      case InTheWay::Link:
        fail(QStringLiteral("%1 is a link to another file, not a file of the program's; it was left as it is and "
                            "nothing was written through it.")
                 .arg(QDir::toNativeSeparators(path)));
        return;
      case InTheWay::Other:
        fail(QStringLiteral("%1 stands in the way: it is not a file the program left there (a folder, a file of "
                            "another user's or one with other names too); it was left as it is.")
                 .arg(QDir::toNativeSeparators(path)));
        return;
    }
  }
  fail(QStringLiteral("%1 could not be made: another process keeps changing it.").arg(QDir::toNativeSeparators(path)));
}

OwnFile::OwnFile(OwnFile&& other) noexcept
    : path_(std::move(other.path_)),
      failure_(std::move(other.failure_)),
      fd_(std::exchange(other.fd_, -1)),
      taken_(other.taken_),
      inTheWay_(other.inTheWay_) {}

OwnFile& OwnFile::operator=(OwnFile&& other) noexcept {
  if (this != &other) {
    close();
    path_ = std::move(other.path_);
    failure_ = std::move(other.failure_);
    fd_ = std::exchange(other.fd_, -1);
    taken_ = other.taken_;
    inTheWay_ = other.inTheWay_;
  }
  return *this;
}

bool OwnFile::fail(const QString& why) {
  failure_ = why;
  return false;
}

QString OwnFile::writerName() const { return QStringLiteral("/proc/self/fd/%1").arg(fd_); }

bool OwnFile::stillNamed() const { return fd_ >= 0 && SameFile(fd_, encoded(path_)); }

bool OwnFile::write(const QByteArray& bytes) {
  if (fd_ < 0) return false;
  const char* at = bytes.constData();
  qint64 left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, at, size_t(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(QStringLiteral("%1 could not be written: %2.")
                                .arg(QDir::toNativeSeparators(path_), systemWords(n < 0 ? errno : ENOSPC)));
    at += n;
    left -= n;
  }
  return true;
}

bool OwnFile::sync() const { return fd_ >= 0 && (::fsync(fd_) == 0 || errno == EINVAL); }

bool OwnFile::replace(const QString& to, bool keepUnflushed) {
  if (fd_ < 0) return false;
  // The part name is checked to be this file's still: the rename moves a
  // name, and must not give `to` something put in the file's place.
  if (!stillNamed()) {
    close();
    return fail(QStringLiteral("%1 was replaced by another file while it was written; nothing was put in place.")
                    .arg(QDir::toNativeSeparators(path_)));
  }
  if (::rename(encoded(path_).constData(), encoded(to).constData()) != 0) {
    const int error = errno;
    discard();
    return fail(QStringLiteral("%1 could not be put in place of %2: %3.")
                    .arg(QDir::toNativeSeparators(path_), QDir::toNativeSeparators(to), systemWords(error)));
  }
  close();
  if (SyncToDisk(QFileInfo(to).absolutePath()) || keepUnflushed) return true;
  QFile::remove(to);
  return fail(QStringLiteral("%1 could not be written to the disk.").arg(QDir::toNativeSeparators(to)));
}

bool OwnFile::name(const QString& to) {
  taken_ = false;
  if (fd_ < 0) return false;
  // A second name for the open file itself: link() never replaces a name,
  // and through the process's entry for the file it names this file whatever
  // stands under the part name now.
  const QByteArray target = encoded(to);
  int linked = ::linkat(AT_FDCWD, encoded(writerName()).constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW);
  if (linked != 0 && errno == ENOENT && !QFileInfo::exists(writerName()) && stillNamed())
    linked = ::link(encoded(path_).constData(), target.constData());  // no /proc: by the part name, just checked
  if (linked != 0) {
    const int error = errno;
    if (error == EEXIST) {
      taken_ = true;
      return fail(QStringLiteral("%1 stands already.").arg(QDir::toNativeSeparators(to)));
    }
    return fail(QStringLiteral("%1 could not be named %2: %3.")
                    .arg(QDir::toNativeSeparators(path_), QDir::toNativeSeparators(to), systemWords(error)));
  }
  // The part name goes; the file stays open under `to`.
  if (stillNamed()) ::unlink(encoded(path_).constData());
  path_ = to;
  if (SyncToDisk(QFileInfo(to).absolutePath())) return true;
  discard();
  return fail(QStringLiteral("%1 could not be written to the disk.").arg(QDir::toNativeSeparators(to)));
}

void OwnFile::discard() {
  if (fd_ < 0) return;
  if (stillNamed()) ::unlink(encoded(path_).constData());
  close();
}

void OwnFile::close() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the last descriptor gives the lock up
  fd_ = -1;
}

bool NamesOpenFile(int fd, const QString& path) { return fd >= 0 && SameFile(fd, encoded(path)); }

int OpenPlainFileToRead(const QString& path) {
  const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool RemoveAbandonedPart(const QString& path) {
  const QByteArray name = encoded(path);
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  bool removed = false;
  if (fd < 0) {
    // A name that cannot be opened for reading (a link) has no writer.
    struct stat st {};
    return ::lstat(name.constData(), &st) == 0 && !S_ISDIR(st.st_mode) && ::unlink(name.constData()) == 0;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, name)) removed = ::unlink(name.constData()) == 0;
  ::close(fd);
  return removed;
}

int RemovePartialCopies(const QString& databasePath) {
  const QFileInfo database(databasePath);
  QDir folder = database.absoluteDir();
  const QStringList partial{database.fileName() + QStringLiteral(".part"),
                            database.fileName() + QStringLiteral(".findings*.part"),
                            QStringLiteral("Taxcoll *.tmp.part"), QStringLiteral("*.bkp.part")};
  int removed = 0;
  for (const QString& name : folder.entryList(partial, QDir::Files | QDir::System | QDir::Hidden)) {
    const QFileInfo file(folder.filePath(name));
    if (!file.isSymLink() && file.canonicalFilePath() == database.canonicalFilePath())
      continue;  // the live file, whatever its name
    if (RemoveAbandonedPart(file.filePath())) ++removed;
  }
  return removed;
}

bool SyncToDisk(const QString& path) {
  const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
  const bool synced = ::fsync(fd) == 0 || (folder && (errno == EINVAL || errno == ENOTSUP));
  ::close(fd);
  return synced;
}
