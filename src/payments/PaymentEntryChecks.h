#pragma once
#include <QDate>
#include <QString>
#include <optional>

#include "core/Money.h"

// The amount box's mask once an amount is taken: "$1,234.50", "$0.50".
inline const QString kTenderMask = QStringLiteral("$###,###,##0.00");

// What the payment desk holds when Accept is pressed: the boxes as they stand,
// the text each box last passed its check with, and the owner's name.
struct PaymentEntry {
  bool county = false, twp = false, school = false;  // the taxing bodies ticked
  QString date;                                      // txtDate
  QString payor, lastPayor;                          // txtPayor
  QString checknum, lastCheckNum;                    // txtChecknum
  QString amount, lastAmount;                        // txtAmount
  QString ownerName;                                 // what a payor of "O" becomes
};

// A refusal: the message, its title and the control the focus goes to ("" when
// it stays where it is). The message is shown with OK and the exclamation sign.
struct PaymentEntryProblem {
  QString message;
  QString title;
  QString field;
  bool operator==(const PaymentEntryProblem&) const = default;
};

// Accept's checks in their order, and what each box that passed becomes. A box
// is checked again only when it changed since it last passed, or is empty.
struct CheckedPayment {
  std::optional<PaymentEntryProblem> problem;  // the first refusal
  std::optional<QDate> received;               // set once the date received passed
  std::optional<QString> payor;                // the payor box's text, when it was checked and passed
  std::optional<QString> checknum;             // likewise the check number ("C" becomes "CASH")
  std::optional<QString> amount;               // likewise the amount, in the tender mask
  Money tendered;                              // the amount taken, when nothing was refused
};

CheckedPayment CheckPaymentEntry(const PaymentEntry& entry);

// The single-box checks the leave checks share with Accept: the date received
// and a typed amount (money above zero). nullopt when the text passes.
std::optional<PaymentEntryProblem> CheckDateReceived(const QString& text);
std::optional<PaymentEntryProblem> CheckTypedAmount(const QString& text);
