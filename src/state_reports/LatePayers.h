#pragma once
#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "db/Receipts.h"

class Db;
class Row;

// The Act 1 late-payer list: the bills paid by school installments of which two
// or more installments were paid late (at penalty after the installment's last
// on-time day) or are not paid, and the district's installment statistics.

// The three installments' values (index 0 is installment 1).
using InstallmentDays = std::array<QDate, 3>;
using InstallmentFlags = std::array<QString, 3>;
using BadInstallments = std::array<bool, 3>;

// A bill is listed when this many of its installments are bad.
inline constexpr int kListedAtBadInstallments = 2;
// A payment received this many days after the installment date is still on time.
inline constexpr int kInstallmentGraceDays = 10;

// The office row's columns of the installment dates: Payment1Date..Payment3Date
// when BillSchool is exactly "E" (the early calendar), LatePayment1Date..
// LatePayment3Date for any other value.
std::array<QString, 3> InstallmentDateColumns(const QString& billSchool);
// The installment date plus the grace days (invalid for an invalid date).
QDate LastOnTimeDay(const QDate& installmentDate);

// A receipt that paid the school: its received date and installment flags.
struct InstallmentReceipt {
  QDate received;
  InstallmentFlags flags;
};

// Installment N is bad when the bill's own flag N is blank (unpaid), or when a
// receipt paid it at penalty ("P") on a day after its last on-time day. A face
// payment ("F") is never late, nor is a receipt without a received date.
BadInstallments FindBadInstallments(const InstallmentFlags& billFlags, const std::vector<InstallmentReceipt>& receipts,
                                    const InstallmentDays& lastOnTime);
int CountBad(const BadInstallments& bad);

// A quotient shown as a percentage ("##0.##%": 0.25 -> "25%", 1/3 -> "33.33%");
// "0%" when the divisor is 0.
QString PercentText(qint64 part, qint64 whole);

// The statistics block.
struct LatePayerStatistics {
  qint64 eligible = 0;           // bills with the homestead/farmstead exclusion approved (HFFlag "A")
  qint64 installmentPayers = 0;  // bills paid by installments (SPayFlag "I")
  int latePayers = 0;            // bills printed in the list
  QString percentUsing;          // installment payers of eligible
  QString percentLate;           // late payers of installment payers
};
LatePayerStatistics MakeLatePayerStatistics(qint64 eligible, qint64 installmentPayers, int latePayers);

// What the page header and the statistics title show.
struct LatePayerHeading {
  QString district;  // "25"
  QString ward;      // "0"
  QString twpBoro;   // as stored
  QString taxYear;   // four characters, "2019"
};

// What a run needs of the office before it starts: the heading and the last
// on-time days, or the reason the run cannot go on.
struct LatePayerSettings {
  LatePayerHeading heading;
  InstallmentDays lastOnTime;
  QString problem;  // empty when everything was there
};
LatePayerSettings ReadLatePayerSettings(Db& db);

// A bill with two or more bad installments, in bill-number order.
struct LatePayerBill {
  QString billNo, control, map3, map4, map5;
  QString billName;      // TCMaster.Name, shown while the bill is listed
  QString listedName;    // the name of the last address change, else the bill's
  bool printed = false;  // its current installments add up to more than 0.00
};

struct LatePayerRun {
  // Every bill with two or more bad installments up to the end, or up to and
  // including the bill that stopped the run (never printed).
  std::vector<LatePayerBill> bills;
  // An incomplete address change or adjustment of a bill to be listed: the
  // message; the bills before it stay, and there are no statistics.
  QString stopMessage;
  LatePayerStatistics statistics;
  bool stopped() const { return !stopMessage.isEmpty(); }
};

// The pass's statement is kLatePayerPassSql of db/Receipts.

// One pass over the installment bills in bill-number order with their standing
// receipts that paid the school. Only the bills to be listed are looked up
// further (current name and installment amounts); `progress` sees each of them
// first.
LatePayerRun GatherLatePayers(Db& db, const InstallmentDays& lastOnTime,
                              const std::function<void(const LatePayerBill&)>& progress = {});
