#pragma once
#include <QString>

#include "db/BillVersion.h"

// What a desk reads before it posts, for tests that post straight away: every
// posting takes what its window read. A receipt, a void, a distribution and a
// refund distribution are read by the program's own readers
// (ReadReceiptVersion, ReadVoidVersion, ReadDistributionVersion,
// ReadRefundDistributionVersion); a bill here, as its look-up reads it.
// Throws when the bill is not on file.
BillVersion BillAsRead(Db& db, const QString& billNo);
