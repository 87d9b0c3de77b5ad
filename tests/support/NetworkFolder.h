#pragma once
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QtGlobal>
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

// Whether the run says the rule is in effect: ctest's entries set
// TAXCOLL_NETWORK_LOCK_RULE beside the LD_PRELOAD, so that a test they run
// without the rule (the library not found, not built, or not loaded before
// the C library) fails instead of skipping as a plain run's does.
inline bool NetworkLockRuleExpected() { return !qEnvironmentVariableIsEmpty("TAXCOLL_NETWORK_LOCK_RULE"); }

#define SKIP_UNLESS_ON_A_NETWORK_FOLDER()                                                                       \
  if (NetworkLockRule()) {                                                                                      \
  } else if (NetworkLockRuleExpected())                                                                         \
    GTEST_FAIL() << "the run expects a network folder's lock rule (TAXCOLL_NETWORK_LOCK_RULE is set), but an "  \
                    "exclusive lock on a file opened only to read was granted: libtaxcoll_network_locks.so is " \
                    "not in effect (LD_PRELOAD="                                                                \
                 << qgetenv("LD_PRELOAD").toStdString() << ")";                                                 \
  else                                                                                                          \
    GTEST_SKIP() << "runs under a network folder's lock rule, as ctest's <area>_on_a_network_folder runs it "   \
                    "(LD_PRELOAD of libtaxcoll_network_locks.so)"
