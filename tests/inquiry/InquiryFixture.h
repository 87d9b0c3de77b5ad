#pragma once
#include <QString>
#include <deque>

#include "db/Db.h"
#include "platform/PrintJobs.h"
#include "platform/Surface.h"

// A receipt row for a test, with only the columns a case needs.
struct TestReceipt {
  QString recnum, billNo, control, name, map3, map4, map5, rdate;
  QString payor = QStringLiteral("PAYOR");
  QString checkNum = QStringLiteral("100");
  QString cFlag = QStringLiteral(" "), tFlag = QStringLiteral(" "), sFlag = QStringLiteral(" ");
  QString pay1 = QStringLiteral(" "), pay2 = QStringLiteral(" "), pay3 = QStringLiteral(" ");
  qint64 county = 0, dCounty = 0, twp = 0, school = 0;  // cents
  qint64 payment1 = 0, payment3 = 0, penPayment1 = 0;
  qint64 overage = 0, refund = 0;
};
void InsertReceipt(Db& db, const TestReceipt& r);
void InsertVoid(Db& db, const QString& recnum, const QString& vdate, const QString& reason);
void InsertRefund(Db& db, const QString& recnum, const QString& billNo, const QString& name, const QString& addr1,
                  const QString& addr2, const QString& city, const QString& desc, qint64 cents);
void InsertRefundPaid(Db& db, const QString& billNo, const QString& rdate, qint64 cents);
void InsertBill(Db& db, const QString& billNo, const QString& control, const QString& name);
// Bills enough that an inquiry list's first estimate of where a name stands is
// far off: 600 "ZED nnnn" bills (B0000.., control C00000..) after the
// district's eleven, and changed names with equal keys (two changes of bill
// B0100 to one name on different maps, and one to its own name on another map).
void AddManyBills(Db& db);
