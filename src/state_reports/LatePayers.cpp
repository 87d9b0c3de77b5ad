/*
 * Finds the bills paid by school installments that have at least two bad installments, and builds
 * the district's installment statistics. ReadLatePayerSettings runs first, because its last
 * on-time days feed GatherLatePayers. GatherLatePayers makes one ordered pass over the bill and
 * receipt rows and groups consecutive rows by bill number. It judges each finished bill with
 * FindBadInstallments and looks up only the bills to be listed. An incomplete address change or
 * adjustment stops the run, and the statistics are then left at their defaults.
 */
#include "state_reports/LatePayers.h"

#include <QSqlQuery>

#include "adjustments/BillHistory.h"
#include "core/PayFlag.h"
#include "db/Calendar.h"
#include "core/Dates.h"
#include "db/Db.h"
#include "db/Office.h"
#include "core/PublicFunctions.h"

std::array<QString, 3> InstallmentDateColumns(const QString& billSchool) {
  const bool early = FollowsEarlyCalendar(billSchool);
  return {CalendarColumn(QStringLiteral("Payment1Date"), early), CalendarColumn(QStringLiteral("Payment2Date"), early),
          CalendarColumn(QStringLiteral("Payment3Date"), early)};
}

QDate LastOnTimeDay(const QDate& installmentDate) {
  return installmentDate.isValid() ? installmentDate.addDays(kInstallmentGraceDays) : QDate();
}

namespace {
bool AtPenalty(const QString& flag) { return PayFlag::fromText(flag) == PayFlag::Penalty; }
}  // namespace

BadInstallments FindBadInstallments(const InstallmentFlags& billFlags, const std::vector<InstallmentReceipt>& receipts,
                                    const InstallmentDays& lastOnTime) {
  BadInstallments bad{};
  for (size_t n = 0; n < 3; ++n) {
    // A bill flag that is not set means the installment is unpaid, so it is bad whatever the
    // receipts show.
    if (!PayFlag::fromText(billFlags[n]).isSet()) bad[n] = true;
    for (const InstallmentReceipt& r : receipts)
      if (AtPenalty(r.flags[n]) && r.received.isValid() && r.received > lastOnTime[n]) bad[n] = true;
  }
  return bad;
}

int CountBad(const BadInstallments& bad) { return int(bad[0]) + int(bad[1]) + int(bad[2]); }

QString PercentText(qint64 part, qint64 whole) {
  if (whole == 0) return QStringLiteral("0%");
  return FormatPercentText(double(part) / double(whole), QStringLiteral("##0.##%"));
}

LatePayerStatistics MakeLatePayerStatistics(qint64 eligible, qint64 installmentPayers, int latePayers) {
  // percentUsing divides installment payers by eligible bills, and percentLate divides printed
  // late payers by installment payers; 40 of 200 gives "20%", and 3 of 40 gives "7.5%".
  return {eligible, installmentPayers, latePayers, PercentText(installmentPayers, eligible),
          PercentText(latePayers, installmentPayers)};
}

LatePayerSettings ReadLatePayerSettings(Db& db) {
  LatePayerSettings s;
  QString missing;
  const auto office = ReadOfficeRows(db, &missing);
  if (!office) {
    s.problem = missing == QLatin1String("Millfile")
                    ? QStringLiteral("the office's settings row of Millfile is not on file")
                    : QStringLiteral("the office's row of %1 is not on file").arg(missing);
    return s;
  }
  // The tax year passes through FourCharacterYear before the check below, so the check tests the
  // same text the heading shows.
  s.heading = {office->key.district, office->key.ward, office->twpboro.text(QStringLiteral("TwpBoro")),
               FourCharacterYear(office->millfile.text(QStringLiteral("TaxYear")))};
  bool number = false;
  s.heading.taxYear.trimmed().toInt(&number);
  if (!number) {
    s.problem = QStringLiteral("the tax year of the office's settings row is not a year");
    return s;
  }
  const auto columns = InstallmentDateColumns(office->millfile.text(QStringLiteral("BillSchool")));
  for (size_t n = 0; n < 3; ++n) {
    // Each date comes from the calendar's column for that installment, and an unset date ends the
    // settings with a message naming the installment's number and column.
    s.lastOnTime[n] = LastOnTimeDay(office->millfile.date(columns[n]));
    if (!s.lastOnTime[n].isValid()) {
      s.problem = QStringLiteral("the school installment date %1 of the office's settings (%2) is not set")
                      .arg(n + 1)
                      .arg(columns[n]);
      return s;
    }
  }
  return s;
}

namespace {

// The columns of the pass, by position.
// clang-format off
enum Column {
  // q.value reads by these positions, so they have to follow the order of the pass statement's
  // select list.
  kBillNo, kControl, kMap3, kMap4, kMap5, kName, kBillPay1, kBillPay2, kBillPay3,
  kRecnum, kRDate, kReceiptPay1, kReceiptPay2, kReceiptPay3
};
// clang-format on

// One installment bill with its receipts as the pass met them.
struct PassBill {
  LatePayerBill bill;
  InstallmentFlags flags;
  std::vector<InstallmentReceipt> receipts;
};

// The amounts count as due only when all three installment columns are present and their sum is
// above zero; a null in any column means the bill is not printed.
bool InstallmentsDue(const Row& amounts) {
  Money sum;
  for (const char* column : {"Payment1", "Payment2", "Payment3"}) {
    if (amounts.isNull(QString::fromLatin1(column))) return false;
    sum = sum + amounts.money(QString::fromLatin1(column));
  }
  return sum > Money();
}

}  // namespace

LatePayerRun GatherLatePayers(Db& db, const InstallmentDays& lastOnTime,
                              const std::function<void(const LatePayerBill&)>& progress) {
  LatePayerRun run;
  qint64 installmentPayers = 0;
  int printed = 0;
  // Rows arrive in bill-number order, so a change of number means the bill held here has all its
  // receipts.
  std::optional<PassBill> current;

  // A bill whose receipts have all been read: listed or passed over.
  const auto finish = [&](PassBill& b) {
    // This line runs before the stop and bad-installment checks, so every installment bill counts
    // as a payer.
    ++installmentPayers;
    // After a stop, no further bill is looked up or added.
    if (run.stopped()) return;
    if (CountBad(FindBadInstallments(b.flags, b.receipts, lastOnTime)) < kListedAtBadInstallments) return;
    if (progress) progress(b.bill);
    const BillLookUp found = ReadBillHistory(db, b.bill.billNo);
    // Incomplete rows set the stop message, and the bill is still pushed below, unprinted, as the
    // list's last entry.
    if (found.bill.addressRowsMissing()) {
      run.stopMessage = QString::fromLatin1(kIncompleteAddressChangeText);
    } else if (found.bill.adjustmentRowsMissing()) {
      run.stopMessage = QString::fromLatin1(kIncompleteAdjustmentText);
    } else if (found.status == BillLookUpStatus::Found) {
      b.bill.listedName = found.bill.currentAddress().text(QStringLiteral("Name"));
      b.bill.printed = InstallmentsDue(found.bill.current());
      // Only printed bills count as late payers; a listed bill whose lookup status is not Found
      // stays unprinted, with an empty listedName.
      printed += b.bill.printed ? 1 : 0;
    }
    run.bills.push_back(b.bill);
  };

  db.scan(QString::fromLatin1(kLatePayerPassSql), {}, [&](const QSqlQuery& q) {
    const QString billNo = q.value(kBillNo).toString();
    if (!current || current->bill.billNo != billNo) {
      if (current) finish(*current);
      current.emplace();
      LatePayerBill& b = current->bill;
      b.billNo = billNo;
      b.control = q.value(kControl).toString();
      b.map3 = q.value(kMap3).toString();
      b.map4 = q.value(kMap4).toString();
      b.map5 = q.value(kMap5).toString();
      b.billName = q.value(kName).toString();
      current->flags = {q.value(kBillPay1).toString(), q.value(kBillPay2).toString(), q.value(kBillPay3).toString()};
    }
    // A bill whose receipt number is null is kept with an empty receipt list, so only its own
    // flags can make it bad.
    if (q.value(kRecnum).isNull()) return;  // no standing receipt
    InstallmentReceipt r{
        QDate(),
        {q.value(kReceiptPay1).toString(), q.value(kReceiptPay2).toString(), q.value(kReceiptPay3).toString()}};
    // Only a payment at penalty can be late: the date is read for those alone.
    if (AtPenalty(r.flags[0]) || AtPenalty(r.flags[1]) || AtPenalty(r.flags[2]))
      r.received = DateFromIso(q.value(kRDate));
    current->receipts.push_back(std::move(r));
  });
  // The last bill has no following row to set off its finish, so it is finished here.
  if (current) finish(*current);

  if (!run.stopped()) {
    // Eligible bills are counted over all of TCMaster, whatever the pass met.
    const qint64 eligible = db.scalar(QStringLiteral("SELECT count(*) FROM TCMaster WHERE HFFlag = 'A'")).toLongLong();
    run.statistics = MakeLatePayerStatistics(eligible, installmentPayers, printed);
  }
  return run;
}
