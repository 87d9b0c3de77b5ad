// Receive Payment on a district of 100,000 bills: the bill look-up with its
// amounts due and proposal, and the posting of one payment (pay flags, receipt
// counter and receipt row in one transaction).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "payments/AmountsDue.h"
#include "payments/BillLookup.h"
#include "payments/DeskSettings.h"
#include "payments/PaymentPosting.h"
#include "support/Generator.h"

namespace {

// A generated district of 100,000 bills with the office's settings.
struct BigDistrict {
  Db db;
  DeskSettings settings;
  explicit BigDistrict(const QString& name = QStringLiteral("payments"),
                       const QString& path = BenchDistrictFile(QStringLiteral("payments"), kMaxGeneratedBills))
      : db(name) {
    if (!db.open(path)) throw std::runtime_error("cannot open the generated district");
    UseBenchConnectionSettings(db);
    settings = *ReadDeskSettings(db);
  }
};

BigDistrict& District() {
  static BigDistrict d;
  return d;
}

// The entries of the crowded folder: $TAXCOLL_BENCH_FOLDER_ENTRIES, else 100,000.
int CrowdedFolderEntries() {
  bool ok = false;
  const int n = qEnvironmentVariableIntValue("TAXCOLL_BENCH_FOLDER_ENTRIES", &ok);
  return ok && n >= 0 ? n : 100000;
}

// The same district in a folder of its own that holds many other entries
// (empty files), as a shared folder of an office may.
BigDistrict& DistrictInACrowdedFolder() {
  static QTemporaryDir folder;
  static BigDistrict d = [] {
    const QString path = folder.filePath(QStringLiteral("MC-Taxcoll-250.db"));
    if (!QFile::copy(BenchDistrictFile(QStringLiteral("crowded"), kMaxGeneratedBills), path))
      throw std::runtime_error("the district could not be copied");
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (int i = 0, n = CrowdedFolderEntries(); i < n; ++i)
      if (QFile entry(folder.filePath(QStringLiteral("entry-%1").arg(i, 6, 10, QLatin1Char('0'))));
          !entry.open(QIODevice::WriteOnly))
        throw std::runtime_error("the folder's entries could not be made");
    return BigDistrict(QStringLiteral("crowded"), path);
  }();
  return d;
}

QString BillNumber(int i) { return QStringLiteral("%1").arg(1 + (i * 7919) % 98000, 5); }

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
//
// Beside its statements and the engine's journal, a posting pays for the
// guards that keep it from being lost or written into the wrong data, each a
// few microseconds of its milliseconds (the flushes of the journal and the
// file are most of them):
//  - at its begin, a look at the file under its name (a copy restored over it
//    by another program), and under the write lock the restore's mark read
//    (nothing is written into data another desk restored meanwhile);
//  - the engine's judgement of each statement run outside a transaction, the
//    look-up's reads (a write there runs in a transaction of its own, under
//    the same look at the mark);
//  - the journal made by the file layer with the data file's access, and at
//    its removal a look at the data file's size (the journal of a change to a
//    file of many pages, beside a file emptied since, is kept aside instead);
//  - at each write to the file or its journal, a look whether a test set a
//    watch on the file layer (one test of an empty function).
void ReceiveOnePayment(benchmark::State& state, BigDistrict& d) {
  const QDate received(2019, 4, 15);
  // Each run posts on a day of its own, so receipt numbers never repeat.
  static QDate postingDay(2020, 1, 1);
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
    const QString billNo = BillNumber(i++);
    BillOnScreen bill;
    if (LookUpBill(d.db, billNo, &bill) != LookupResult::Found) state.SkipWithError("bill not found");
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
                bill.version, t, false, postingDay);
  }
}

void BM_ReceiveOnePayment(benchmark::State& state) { ReceiveOnePayment(state, District()); }
BENCHMARK(BM_ReceiveOnePayment)->Unit(benchmark::kMillisecond);

// The same in a folder of many entries: every posting makes and removes its
// journal there, and no step reads the folder's names for it (the look for
// a journal that keeps the district closed is a look at one name).
void BM_ReceiveOnePaymentInACrowdedFolder(benchmark::State& state) {
  ReceiveOnePayment(state, DistrictInACrowdedFolder());
}
BENCHMARK(BM_ReceiveOnePaymentInACrowdedFolder)->Unit(benchmark::kMillisecond);

}  // namespace
