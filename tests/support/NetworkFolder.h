#pragma once
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

// Whether this process runs under a network folder's lock rule (NFS: a lock
// is granted only on a file opened for writing), as ctest's
// "<area>_on_a_network_folder" runs the tests named "...OnANetworkFolder..."
// (LD_PRELOAD of tests/preload/NetworkLocks.cpp): an exclusive lock on a file
// opened only to read is refused.
inline bool NetworkLockRule() {
  QTemporaryDir dir;
  const QByteArray file = QFile::encodeName(dir.filePath(QStringLiteral("probe")));
  const int made = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (made < 0) return false;
  ::close(made);
  const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
  const bool refused = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EBADF;
  ::close(fd);
  return refused;
}

#define SKIP_UNLESS_ON_A_NETWORK_FOLDER()                                                                     \
  if (!NetworkLockRule())                                                                                     \
  GTEST_SKIP() << "runs under a network folder's lock rule, as ctest's <area>_on_a_network_folder runs it " \
                  "(LD_PRELOAD of libtaxcoll_network_locks.so)"
