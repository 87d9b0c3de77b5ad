// Receive Payment on a district of 100,000 bills: the bill look-up with its
// amounts due and proposal, and the posting of one payment (pay flags, receipt
// counter and receipt row in one transaction).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "payments/AmountsDue.h"
#include "payments/BillLookup.h"
#include "payments/DeskSettings.h"
#include "payments/PaymentPosting.h"
#include "support/District.h"

namespace {

constexpr int kBills = 100000;

// The test district's settings and bills, then copies of its plain bill up to
// 100,000 bills (five-character numbers 1000 to 99999 and B0000 to B1011).
struct BigDistrict {
  QTemporaryDir dir;
  Db db{QStringLiteral("bench")};
  DeskSettings settings;
  BigDistrict() {
    const QString path = dir.filePath(QStringLiteral("district.db"));
    Db::create(path);
    db.open(path);
    Transaction t(db);
    db.execScript(SourceFileText(QStringLiteral("tests/support/district.sql")));
    const int existing = db.scalar(QStringLiteral("SELECT count(*) FROM TCMaster")).toInt();
    QStringList columns = db.columns(QStringLiteral("TCMaster"));
    columns.removeAll(QStringLiteral("BillNo"));
    columns.removeAll(QStringLiteral("Control"));
    const QString list = columns.join(QStringLiteral(", "));
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO TCMaster (BillNo, Control, %2) SELECT CASE WHEN i < 100000 THEN "
                           "printf('%5d', i) ELSE printf('B%04d', i - 100000) END, printf('%06d', i + 100000), %2 "
                           "FROM n, TCMaster m WHERE m.BillNo = '    1'")
                .arg(1000 + kBills - existing - 1)
                .arg(list));
    t.commit();
    settings = *ReadDeskSettings(db);
  }
};

BigDistrict& District() {
  static BigDistrict d;
  return d;
}

QString BillNumber(int i) { return QStringLiteral("%1").arg(1000 + (i * 7919) % 98000, 5); }

void BM_LookUpAndAmountsDue(benchmark::State& state) {
  BigDistrict& d = District();
  const QDate received(2019, 4, 15);
  int i = 0;
  for (auto _ : state) {
    BillOnScreen bill;
    LookUpBill(d.db, BillNumber(i++), &bill);
    const PayLevels levels = PayLevelsOn(received, d.settings.millfile);
    const AmountsDue due = ComputeAmountsDue(bill.current, bill.master, d.settings.millfile, levels, received);
    const ProposedPayment p = ProposePayment(bill.current, bill.master, levels, due, Ticks{true, true, true, {}});
    benchmark::DoNotOptimize(p.amount);
  }
}
BENCHMARK(BM_LookUpAndAmountsDue)->Unit(benchmark::kMillisecond);

// Look-up, amounts and the posting of one whole payment on an unpaid bill.
void BM_ReceiveOnePayment(benchmark::State& state) {
  BigDistrict& d = District();
  const QDate received(2019, 4, 15);
  // Each run posts on a day of its own, so receipt numbers never repeat.
  static QDate postingDay(2019, 12, 1);
  postingDay = postingDay.addDays(1);
  d.db.exec(QStringLiteral("UPDATE TCReceiptNum SET ReceiptNum = 1"));
  static int i = 0;
  for (auto _ : state) {
    if (d.db.scalar(QStringLiteral("SELECT ReceiptNum FROM TCReceiptNum")).toInt() > 9999) {
      state.PauseTiming();
      d.db.exec(QStringLiteral("UPDATE TCReceiptNum SET ReceiptNum = 1"));
      postingDay = postingDay.addDays(1);
      state.ResumeTiming();
    }
    const QString billNo = QStringLiteral("%1").arg(1000 + i++, 5);
    BillOnScreen bill;
    LookUpBill(d.db, billNo, &bill);
    const PayLevels levels = PayLevelsOn(received, d.settings.millfile);
    const AmountsDue due = ComputeAmountsDue(bill.current, bill.master, d.settings.millfile, levels, received);
    const Ticks t{true, true, true, {}};
    const ProposedPayment p = ProposePayment(bill.current, bill.master, levels, due, t);
    ReceiptRecord r;
    r.payor = QStringLiteral("BENCH PAYOR");
    r.checknum = QStringLiteral("CASH");
    SetReceiptFlags(r, t, levels, p);
    SetReceiptAmounts(r, bill.current, due, t, p, false);
    PostPayment(d.db, r,
                {billNo, bill.master.text(QStringLiteral("Control")), bill.current.text(QStringLiteral("Name")),
                 bill.current.text(QStringLiteral("Map3")), bill.current.text(QStringLiteral("Map4")),
                 bill.current.text(QStringLiteral("Map5")), received},
                t, false, postingDay);
  }
}
BENCHMARK(BM_ReceiveOnePayment)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  District();  // build the district before timing
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
