#pragma once
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <algorithm>
#include <vector>

// Another user, as a test run as root meets one: the effective (and real) user
// and group become `id` ("nobody" unless told) while this lives, and root's
// again after, so that file permissions hold as they do for that user. The
// group is `group` where told (a user whose own group is shared, as "users"),
// else `id` too. ok() is true where the test now runs as `id` (switched, or
// run as `id` already) or was not asked to switch (`take` false); where the
// switch was asked for and could not happen (a test run as an ordinary user
// that is not `id` has no right to it) it is false, and the case was not
// tried: the test names it among those that did not run, never passes it.
class AsUser {
 public:
  static constexpr uid_t kNobody = 65534;
  // `group` (unless told, the group numbered as the user) is its own group,
  // the one its new files are given.
  explicit AsUser(bool take = true, uid_t id = kNobody, gid_t group = gid_t(-1)) {
    if (!take || ::geteuid() == id) {
      ok_ = true;
      return;
    }
    if (::geteuid() != 0) return;
    root_ = true;
    const gid_t own = group == gid_t(-1) ? gid_t(id) : group;
    ok_ = ::setresgid(own, own, gid_t(-1)) == 0 && ::setresuid(id, id, uid_t(-1)) == 0;
  }
  ~AsUser() {
    if (!root_) return;
    EXPECT_EQ(::setresuid(0, 0, uid_t(-1)), 0);
    EXPECT_EQ(::setresgid(0, 0, gid_t(-1)), 0);
  }
  AsUser(const AsUser&) = delete;
  AsUser& operator=(const AsUser&) = delete;
  bool ok() const { return ok_; }

 private:
  bool root_ = false;
  bool ok_ = false;
};

// An ordinary user's desk, whichever user it is, for a case where what counts
// is that the system holds this process to a file's permissions as it holds
// an ordinary user (a 444 file, a 555 folder), not who the user is nor whose
// the file: a test run as root becomes "nobody" while this lives (AsUser), a
// test run as any other user is such a desk already and stays as it is. Not
// for a case whose files must be another user's than the desk's, or whose
// words name the user. ok() as AsUser's.
class AsOrdinaryUser {
 public:
  explicit AsOrdinaryUser(bool take = true) : as_(take && ::geteuid() == 0) {}
  bool ok() const { return as_.ok(); }

 private:
  AsUser as_;
};

// Another user's desk than the one the test runs at, for a case whose files
// the test makes at its own desk and which another user must meet as not
// theirs (a file only its owner may read, a folder only its owner may open;
// the words name that user): a test run as root becomes "nobody" while this
// lives (AsUser). A test run as any other user, "nobody" included, has no
// other user to become: ok() is false, and the case was not tried (the test
// names it among those that did not run). ok() is true where not asked
// (`take` false).
class AsAnotherUser {
 public:
  explicit AsAnotherUser(bool take = true) : asked_(take), root_(::geteuid() == 0), as_(take && root_) {}
  bool ok() const { return !asked_ || (root_ && as_.ok()); }

 private:
  // Whether the test ran as root is read before the switch.
  bool asked_, root_;
  AsUser as_;
};

// The groups this process is in besides its own, for a test run as root
// (the right to set them is root's); the list it had is put back at the end.
class InGroups {
 public:
  explicit InGroups(std::vector<gid_t> groups) {
    const int count = ::getgroups(0, nullptr);
    before_.resize(size_t(std::max(count, 0)));
    if (count > 0) before_.resize(size_t(std::max(::getgroups(count, before_.data()), 0)));
    set_ = ::setgroups(groups.size(), groups.data()) == 0;
  }
  ~InGroups() {
    if (set_) {
      EXPECT_EQ(::setgroups(before_.size(), before_.data()), 0);
    }
  }
  InGroups(const InGroups&) = delete;
  InGroups& operator=(const InGroups&) = delete;
  bool ok() const { return set_; }

 private:
  std::vector<gid_t> before_;
  bool set_ = false;
};

// A desk of the office as a test run as root takes it on: its user, its own
// group and the groups it is in besides. Root's desk is the test's own.
struct Desk {
  const char* who;
  uid_t uid;
  gid_t group;
  std::vector<gid_t> groups;
};

// This process at the desk while it lives (its user, its own group and the
// groups besides), root's again after, so that the system judges every file
// the test opens meanwhile as that desk's.
class AtDesk {
 public:
  explicit AtDesk(const Desk& desk) : in_(desk.groups), as_(desk.uid != 0, desk.uid, desk.group) {}
  bool ok() const { return in_.ok() && as_.ok(); }

 private:
  InGroups in_;
  AsUser as_;
};

// A child process becomes the desk for good (real, effective and saved ids),
// as a program started at that desk is. False where the system refused.
inline bool BecomeDesk(const Desk& desk) {
  return ::setgroups(desk.groups.size(), desk.groups.data()) == 0 &&
         ::setresgid(desk.group, desk.group, desk.group) == 0 && ::setresuid(desk.uid, desk.uid, desk.uid) == 0;
}

// The process's umask while it lives.
class Umask {
 public:
  explicit Umask(mode_t mask) : before_(::umask(mask)) {}
  ~Umask() { ::umask(before_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t before_;
};

// A file marked unchangeable (the file system's immutable flag): nobody, root
// included, may write it until the mark is taken off, which this does at its
// end. marked() is false where the file system does not keep the mark (or the
// test has not root's right to set it).
class UnchangeableFile {
 public:
  explicit UnchangeableFile(const QString& path) : path_(path) { marked_ = mark(true); }
  ~UnchangeableFile() {
    if (marked_) {
      EXPECT_TRUE(mark(false));
    }
  }
  UnchangeableFile(const UnchangeableFile&) = delete;
  UnchangeableFile& operator=(const UnchangeableFile&) = delete;
  bool marked() const { return marked_; }

 private:
  bool mark(bool on) {
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }
  QString path_;
  bool marked_ = false;
};
