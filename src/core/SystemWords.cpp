/*
 * Turns an errno into the reason text that file-error messages use.
 */
#include "core/SystemWords.h"

#include <cerrno>
#include <cstring>

QString SystemReason(int error) {
  if (error == ENOSPC || error == EDQUOT) return QStringLiteral("the disk is full");
  return QString::fromLocal8Bit(std::strerror(error));
}
