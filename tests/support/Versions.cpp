/*
 * Returns the bill as its look-up reads it, and throws where no version is on file.
 */
#include "support/Versions.h"

#include <stdexcept>

BillVersion BillAsRead(Db& db, const QString& billNo) {
  const auto version = ReadBillVersion(db, billNo);
  if (!version) throw std::runtime_error("bill " + billNo.toStdString() + " is not on file");
  return *version;
}
