#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <memory>
#include <vector>

#include "platform/PartFiles.h"
#include "support/NetworkFolder.h"
#include "support/OtherUsers.h"

// On a network folder (NFS) a lock is granted only on a file opened for
// writing. These tests run under that rule (ctest's <area>_on_a_network_folder);
// a plain run skips them, and that entry fails without the rule
// (support/NetworkFolder.h).

namespace {

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

bool WriteFile(const QString& path, const QByteArray& bytes, mode_t mode) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() &&
         ::chmod(Encoded(path).constData(), mode) == 0;
}

mode_t ModeOf(const QString& path) {
  struct stat st {};
  return ::lstat(Encoded(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Another running copy writing the file: its lock, taken as the maker takes
// it, on the file opened for writing (opened before its mode was narrowed).
struct Writer {
  int fd = -1;
  explicit Writer(const QString& path) {
    fd = ::open(Encoded(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  ~Writer() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

// The clean-ups and the maker take their locks where a network folder grants
// them: the program's own abandoned file goes (also one whose mode keeps its
// owner from writing it, which is made writable to be locked), and the file a
// running copy writes is left with its mode as it was.
TEST(PartFilesOnANetworkFolder, TheProgramsOwnAbandonedFilesAreKnownAndThoseBeingWrittenAreLeft) {
  SKIP_UNLESS_ON_A_NETWORK_FOLDER();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_EQ(::chmod(Encoded(dir.path()).constData(), 0777), 0);
  // As an ordinary user: root may open any file for writing, whatever its mode.
  const bool root = ::geteuid() == 0;
  AsOrdinaryUser user;
  ASSERT_TRUE(user.ok());
  struct Case {
    const char* target;
    mode_t mode;
    bool beingWritten;
  } cases[] = {
      {"district.bkp", 0644, false},
      {"Taxcoll.zip", 0600, false},
      {"MC-Taxcoll-250.db", 0444, false},  // a restored copy given a read-only file's mode
      {"monday.bkp", 0644, true},
      {"tuesday.bkp", 0444, true},
  };
  for (const Case& c : cases) {
    const QString part = PartName(dir.filePath(c.target));
    ASSERT_TRUE(WriteFile(part, "half written", 0644)) << c.target;
  }
  std::vector<std::unique_ptr<Writer>> writers;
  for (const Case& c : cases) {
    const QString part = PartName(dir.filePath(c.target));
    if (c.beingWritten) {
      writers.push_back(std::make_unique<Writer>(part));
      ASSERT_GE(writers.back()->fd, 0);
    }
    ASSERT_EQ(::chmod(Encoded(part).constData(), c.mode), 0);
  }
  EXPECT_EQ(RemoveAbandonedParts(dir.path()), 3);
  for (const Case& c : cases) {
    const QString part = PartName(dir.filePath(c.target));
    EXPECT_EQ(QFile::exists(part), c.beingWritten) << c.target;
    if (c.beingWritten) {
      EXPECT_EQ(ModeOf(part), c.mode) << c.target;
    }
  }

  // The maker: an abandoned file under its name goes and it makes its own;
  // one being written is told.
  for (const Case& c : cases) {
    const QString part = PartName(dir.filePath(c.target));
    if (!c.beingWritten) {
      ASSERT_TRUE(WriteFile(part, "left by a kill", c.mode)) << c.target;
    }
    OwnFile made(part);
    EXPECT_EQ(made.isOpen(), !c.beingWritten) << c.target << ": " << made.failure().toStdString();
    if (c.beingWritten)
      EXPECT_EQ(made.failure(), part + " is being written by another copy of the program.");
    else
      made.discard();
  }
  if (!root) GTEST_LOG_(INFO) << "run as root, the read-only files are those of another user (nobody)";
}
