#pragma once
#include <utility>

#include "platform/Bell.h"

// Counts the bell while it lives, in place of the sound.
class Bells {
 public:
  Bells() : before_(SetBell([this] { ++rung_; })) {}
  ~Bells() { SetBell(before_); }
  Bells(const Bells&) = delete;
  Bells& operator=(const Bells&) = delete;
  // How many times the bell rang since the count began (or was last taken).
  int rung() const { return rung_; }
  int take() { return std::exchange(rung_, 0); }

 private:
  int rung_ = 0;
  std::function<void()> before_;
};
