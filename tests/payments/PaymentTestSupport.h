#pragma once
#include <QString>

#include "db/Db.h"
#include "payments/AmountsDue.h"
#include "payments/DeskSettings.h"
#include "payments/PaymentPosting.h"

inline Money Cents(qint64 c) { return Money::fromCents(c); }

// A bill of the test district with its amounts due on a date received, as the
// payment desk works them out.
struct DeskBill {
  DeskSettings settings;
  Row master;
  Row current;
  QDate received;
  PayLevels levels;
  AmountsDue due;
  BillVersion version;  // the bill as looked up
};
DeskBill LoadDeskBill(Db& db, const QString& billNo, const QDate& received);

// The bill a payment of the desk bill is posted for, and the receipt of a
// ticked choice as the window builds it before posting.
PostingBill PostingBillFor(const DeskBill& b);
ReceiptRecord ReceiptFor(const DeskBill& b, const Ticks& t, bool refundMode = false,
                         const QString& payor = QStringLiteral("ANDERSON JOHN R"),
                         const QString& checknum = QStringLiteral("CHECK # 1001"));
