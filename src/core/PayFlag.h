#pragma once
#include <QChar>
#include <QString>
#include <array>

// How a taxing body's part of a bill was paid, as the pay flags of the bill,
// receipt and refund rows hold it (CPayFlag, TPayFlag, SPayFlag, Pay1Flag ..
// Pay3Flag) and as the pay level of a date received: "D" at discount, "F" at
// face, "P" at penalty, "I" a school paid by installments, "X" exonerated.
// A null, empty or blank flag is unpaid. Any other text counts as paid, as a
// flag always has: it is kept as read and written back unchanged.
class PayFlag {
 public:
  enum Kind { None, Discount, Face, Penalty, Installments, Exonerated, Other };

  PayFlag() = default;
  PayFlag(Kind kind) : kind_(kind) {}  // NOLINT(google-explicit-constructor): PayFlag::Face reads as a flag
  // A flag as stored: blanks are None; a known letter (exact case) its kind;
  // anything else Other with its text.
  static PayFlag fromText(const QString& text);
  static PayFlag fromLetter(QChar letter) { return fromText(QString(letter)); }

  Kind kind() const { return kind_; }
  // Paid in any way (exonerated or by installments included).
  bool isSet() const { return kind_ != None; }
  // The letter as stored: " " for None, the text read for Other.
  QString text() const;
  QChar letter() const;
  // The letter of a kind (" " for None and Other), for the one-letter pay levels.
  static constexpr QChar letterOf(Kind kind) {
    switch (kind) {
      case Discount: return u'D';
      case Face: return u'F';
      case Penalty: return u'P';
      case Installments: return u'I';
      case Exonerated: return u'X';
      case None:
      case Other: break;
    }
    return u' ';
  }

  bool operator==(const PayFlag& o) const { return kind_ == o.kind_ && (kind_ != Other || other_ == o.other_); }
  bool operator==(Kind k) const { return kind_ == k; }

 private:
  Kind kind_ = None;
  QString other_;  // the text of an Other flag
};

// A bill's pay flags: the three bodies and the school's three installments.
struct BillPayFlags {
  PayFlag county, municipal, school;
  std::array<PayFlag, 3> installments;

  // The school is paid in full when its flag is set and is not "I", or when
  // it is "I" and all three installments are paid.
  bool schoolPaidInFull() const;
  // Each body paid or not collected by the office (collected in the order
  // county, municipal, school).
  bool paidInFull(const std::array<bool, 3>& collected) const;
};
