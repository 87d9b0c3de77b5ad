#pragma once
#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

// Another user, as a test run as root meets one: the effective (and real) user
// and group become `id` ("nobody" unless told) while this lives, and root's
// again after, so that file permissions hold as they do for an ordinary user.
// Nothing changes for a test run as another user.
class AsUser {
 public:
  static constexpr uid_t kNobody = 65534;
  explicit AsUser(bool take = true, uid_t id = kNobody) {
    if (!take || ::geteuid() != 0) return;
    root_ = true;
    switched_ = ::setresgid(id, id, gid_t(-1)) == 0 && ::setresuid(id, id, uid_t(-1)) == 0;
  }
  ~AsUser() {
    if (!root_) return;
    EXPECT_EQ(::setresuid(0, 0, uid_t(-1)), 0);
    EXPECT_EQ(::setresgid(0, 0, gid_t(-1)), 0);
  }
  AsUser(const AsUser&) = delete;
  AsUser& operator=(const AsUser&) = delete;
  bool ok() const { return !root_ || switched_; }

 private:
  bool root_ = false;
  bool switched_ = false;
};
