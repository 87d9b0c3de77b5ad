#include "platform/PartFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include <QFile>
#include <QFileInfo>
#include <QDir>

namespace {

// Whether the open file still is the one the path names: a clean-up may have
// removed the name between our open and our lock.
bool StillNamed(int fd, const QByteArray& path) {
  struct stat open {
  }, named{};
  return ::fstat(fd, &open) == 0 && ::stat(path.constData(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

}  // namespace

PartFileLock::PartFileLock(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {  // another copy is writing it
      ::close(fd);
      return;
    }
    if (StillNamed(fd, name)) {
      if (::ftruncate(fd, 0) == 0 || errno == EINVAL) {  // a device (a test's full disk) has no length
        fd_ = fd;
        return;
      }
    }
    ::close(fd);
  }
}

PartFileLock& PartFileLock::operator=(PartFileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void PartFileLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the last descriptor gives the lock up
  fd_ = -1;
}

bool RemoveAbandonedPart(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  bool removed = false;
  if (fd < 0) {
    // A name that cannot be opened for reading (a dangling link) has no writer.
    struct stat st {};
    return ::lstat(name.constData(), &st) == 0 && !S_ISDIR(st.st_mode) && ::unlink(name.constData()) == 0;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, name)) removed = ::unlink(name.constData()) == 0;
  ::close(fd);
  return removed;
}

int RemovePartialCopies(const QString& databasePath) {
  const QFileInfo database(databasePath);
  QDir folder = database.absoluteDir();
  const QStringList partial{database.fileName() + QStringLiteral(".part"),
                            database.fileName() + QStringLiteral(".findings.part"),
                            QStringLiteral("Taxcoll *.tmp.part"), QStringLiteral("*.bkp.part")};
  int removed = 0;
  for (const QString& name : folder.entryList(partial, QDir::Files | QDir::Hidden)) {
    const QFileInfo file(folder.filePath(name));
    if (file.canonicalFilePath() == database.canonicalFilePath()) continue;  // the live file, whatever its name
    if (RemoveAbandonedPart(file.filePath())) ++removed;
  }
  return removed;
}

bool SyncToDisk(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
  const bool synced = ::fsync(fd) == 0 || (folder && (errno == EINVAL || errno == ENOTSUP));
  ::close(fd);
  return synced;
}

bool MoveIntoPlace(const QString& from, const QString& to) {
  std::error_code failed;
  std::filesystem::rename(std::filesystem::path(from.toStdString()), std::filesystem::path(to.toStdString()), failed);
  if (failed) return false;
  if (SyncToDisk(QFileInfo(to).absolutePath())) return true;
  QFile::remove(to);
  return false;
}

bool WriteFileDurably(const QString& path, const QByteArray& content) {
  const QString part = path + QStringLiteral(".part");
  PartFileLock writing(part);
  if (!writing.locked()) return false;
  QFile file(part);
  const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size() &&
                       file.flush();
  file.close();
  if (written && SyncToDisk(part) && MoveIntoPlace(part, path)) return true;
  QFile::remove(part);
  return false;
}
