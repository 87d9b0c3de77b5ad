#pragma once
#include <QDate>
#include <QString>
#include <array>
#include <optional>

#include "db/BillVersion.h"
#include "db/Db.h"
#include "core/Money.h"

// The rows of money paid back: TCRefund (an overpayment of a receipt, one row
// per payee) and TCRefundPaid (the lowered part of an already paid bill). Both
// wait for the refund distribution with DisbNum = the tax year and "00".

// The bill a refund belongs to, as the calling window shows it.
struct RefundBill {
  QString control, billNo, map3, map4, map5;
  QString adjNo;  // as shown; blank is adjustment 0
};

// To whom the refund is paid.
struct RefundPayee {
  QString name, addr1, addr2, city, state, zipCode, zipCode2;
};

// The RecNumID the next refund of the receipt takes in the table ("TCRefund"
// or "TCRefundPaid"): 1 + the largest already there, 1 for the first.
int NextRefundNumber(Db& db, const QString& table, const QString& recnum);

// Writes one TCRefund row for the receipt and returns its RecNumID. `seen` is
// the receipt as the window read it: a receipt voided, refunded or distributed
// at another desk since is refused (ChangedAtAnotherDesk), and after the
// refund `seen` holds the receipt as it then stands.
int WriteRefund(Db& db, const RefundBill& bill, const QString& recnum, const RefundPayee& payee, const QString& reason,
                Money amount, const QString& taxYear, const QDate& today, ReceiptVersion& seen);

// Writes one TCRefundPaid row with the refund split in face, discount and
// penalty parts (in refund column order) and returns its RecNumID. Refused
// like WriteRefund, and also when the bill (`billSeen`, as its adjustment left
// it) was changed at another desk since.
int WriteRefundPaid(Db& db, const RefundBill& bill, const QString& recnum, const RefundPayee& payee,
                    const QString& reason, Money total, const std::array<Money, 27>& amounts, const QString& dfp,
                    const QString& taxYear, const QDate& today, ReceiptVersion& seen, const BillVersion& billSeen);

// What is left of the receipt's refund to pay out: its Refund less its TCRefund
// rows; nothing for a receipt voided or not on file.
Money RefundLeft(Db& db, const QString& recnum);

// The checks of "APPLY REFUND" on the overpayment window, in their order.
enum class RefundRefusal { None, NotNumeric, MoreThanLeft, NotPositive, NoReason };
struct RefundCheck {
  RefundRefusal refusal = RefundRefusal::None;
  Money amount;  // the amount typed, when it is a number
};
RefundCheck CheckRefund(const QString& amountText, Money left, const QString& reason);
// The message and title of a refusal.
QString RefundRefusalText(RefundRefusal r);
QString RefundRefusalTitle(RefundRefusal r);
