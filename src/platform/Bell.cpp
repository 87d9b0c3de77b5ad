/*
 * Every bell goes through one hook that can be swapped at run time; while the hook is empty, the
 * desktop beep sounds.
 */
#include "platform/Bell.h"

#include <QApplication>

namespace {
std::function<void()>& Hook() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

void Bell() {
  if (Hook())
    Hook()();
  else
    QApplication::beep();
}

std::function<void()> SetBell(std::function<void()> hook) { return std::exchange(Hook(), std::move(hook)); }
