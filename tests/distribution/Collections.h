#pragma once
#include <QDate>
#include <QString>
#include <ostream>

#include "db/Db.h"
#include "core/Items.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Receipts, voids and refunds written as posting, voiding and the refund window
// write them, for the distribution tests.

// A receipt of the bill paying the bodies named by their letters ("CTS", "S"),
// each at discount, numbered from TCReceiptNum on `date`. A school paid by
// installment 1 only when `firstInstallment`. Returns the receipt number.
struct Payment {
  QString billNo;
  QDate date;
  QString bodies;
  Money overage{};
  Money refund{};
  bool firstInstallment = false;
};
QString PostReceipt(Db& db, const Payment& payment);

// Voids a receipt on `day` (the void date typed and the day it is done) for
// "WRONG BILL" through the program's own void.
void VoidReceiptOn(Db& db, const QString& recnum, const QDate& day);

// A refund of a receipt's overpayment, not yet distributed.
void RecordRefund(Db& db, const QString& recnum, int recnumId, Money amount, const QString& disbNum = QString());

// For every body and every distribution on file: the rows carry only the
// body's amounts and key, one row per stamped receipt and void, and their
// amounts add up to the net of the receipts and voids stamped with the key. No
// receipt or void carries a key without its tbl_DisbDates row.
void ExpectDistributionsBalance(Db& db);
