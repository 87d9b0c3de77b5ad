#pragma once
#include <QString>
#include <QVariant>

#include "db/Db.h"
#include "support/ReceiptBuilder.h"

// Installment payers of the test district for the late-payer tests. The office
// bills the school on the late calendar: installments 2019-08-31, 2019-10-31 and
// 2019-12-31, last on-time days 2019-09-10, 2019-11-10 and 2020-01-10. Bill 123
// is an installment payer already (installment 1 paid, 2 and 3 unpaid).

// Makes the bill an installment payer with these installment flags.
inline void PayByInstallments(Db& db, const QString& billNo, const QString& pay1, const QString& pay2,
                              const QString& pay3) {
  db.exec("UPDATE TCMaster SET SPayFlag = 'I', Pay1Flag = ?, Pay2Flag = ?, Pay3Flag = ? WHERE BillNo = ?",
          {pay1, pay2, pay3, billNo});
}

// A receipt of the bill received on `date` (ISO) paying the installments at
// the flags' levels; `school` is its SPayFlag, `voided` its VDate.
inline void AddInstallmentReceipt(Db& db, const QString& billNo, const QString& date, const QString& pay1,
                                  const QString& pay2, const QString& pay3, const QString& school = "I",
                                  const QVariant& voided = QVariant()) {
  const qint64 n = db.scalar("SELECT count(*) FROM TCReceipt").toLongLong() + 1;
  ReceiptBuilder(QString("20191231%1").arg(n, 4, 10, QChar('0')))
      .set("BillNo", billNo)
      .received(date)
      .set("SPayFlag", school)
      .installmentFlags(pay1, pay2, pay3)
      .set("VDate", voided)
      .insert(db);
}
