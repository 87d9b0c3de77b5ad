#pragma once
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "db/Db.h"
#include "platform/PrintJobs.h"
#include "platform/Surface.h"

// Receipts and refunds written as Receive Payment and the refund window write
// them, for the tests of voids, reprints and refunds.
struct ReceiptRow {
  QString recnum, billNo, control;
  QString cPayFlag = " ", tPayFlag = " ", sPayFlag = " ";
  QString pay1Flag = " ", pay2Flag = " ", pay3Flag = " ";
  std::vector<std::pair<QString, qint64>> cents = {};  // amount column and its cents
  QString payor = "JOHNSON MARY E";
  QString checknum = "CASH";
  QString rDate = "2019-04-15";
};
void InsertReceipt(Db& db, const ReceiptRow& r);
// One TCRefund row of the receipt.
void InsertRefund(Db& db, const QString& recnum, int recNumId, const QString& disbNum, qint64 cents);

inline Money Cents(qint64 c) { return Money::fromCents(c); }

// Installs a print-job factory keeping the text of every job printed; restores
// the default when it goes.
class PrintedTexts {
 public:
  PrintedTexts();
  ~PrintedTexts();
  QStringList texts;  // every text run of every job, in order
  int jobs = 0;
  int pages = 0;
};
