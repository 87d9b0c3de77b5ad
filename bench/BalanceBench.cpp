// The balance summary on a generated district whose receipts have been
// distributed to every body: its figures against a bare read of the same
// columns of the same tables, and the whole report drawn, each with its peak
// resident memory (run one a process for a figure of its own).
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "db/Db.h"
#include "distribution/Distribution.h"
#include "platform/Surface.h"
#include "reports/BalanceFigures.h"
#include "reports/BalanceSummary.h"

namespace {

// The generated district ($TAXCOLL_BENCH_BILLS, else 100,000 bills) with its
// receipts distributed to every body.
Db& TheDistrict() {
  return BenchDistrict(QStringLiteral("balance-bench"), [](Db& db) {
    for (Body body : kBodies)
      DistributeBody(db, {body, 1, QDate(2019, 11, 15), QDate(2019, 11, 15)}, ReadDistributionVersion(db, body));
  });
}

// Every value of the columns the figures read, row by row.
void BM_BareScanOfTheFigureColumns(benchmark::State& state) {
  Db& db = TheDistrict();
  QStringList faces, items;
  for (const TaxItem& t : kTaxItems) faces << t.face;
  for (const QString& c : ItemColumns()) items << c;
  const QString receiptColumns = QStringLiteral("CPayFlag, TPayFlag, SPayFlag, Pay1Flag, Pay2Flag, Pay3Flag, ") +
                                 items.join(", ") +
                                 ", Payment1, Payment2, Payment3, PenPayment1, PenPayment2, PenPayment3";
  const QStringList statements = {
      "SELECT BillNo, SPayFlag, Pay1Flag, Pay2Flag, Pay3Flag, " + faces.join(", ") + " FROM TCMaster",
      "SELECT BillNo, AdjNo, " + faces.join(", ") + " FROM TCAdjust",
      "SELECT " + receiptColumns + " FROM TCReceipt",
      "SELECT " + receiptColumns + " FROM TCVoidReceipt",
      "SELECT " + receiptColumns + " FROM TCDistribution",
      "SELECT " + receiptColumns + " FROM TCVoidDistribution",
  };
  ResetPeakRss();
  for (auto _ : state) {
    qint64 values = 0;
    for (const QString& sql : statements)
      db.forEach(sql, {}, [&values](const Row& r) {
        for (int i = 0; i < r.count(); ++i) values += r.valueAt(i).isNull() ? 0 : 1;
      });
    benchmark::DoNotOptimize(values);
  }
  ReportPeakRss(state);
}
BENCHMARK(BM_BareScanOfTheFigureColumns)->Unit(benchmark::kMillisecond);

void BM_ComputeBalanceFigures(benchmark::State& state) {
  Db& db = TheDistrict();
  ResetPeakRss();
  for (auto _ : state) benchmark::DoNotOptimize(ComputeBalanceFigures(db).AdjustmentCount);
  ReportPeakRss(state);
}
BENCHMARK(BM_ComputeBalanceFigures)->Unit(benchmark::kMillisecond);

// The print run onto the recording surface: every figure, then every page.
void BM_BalanceSummaryPrintRun(benchmark::State& state) {
  Db& db = TheDistrict();
  int pages = 0;
  ResetPeakRss();
  for (auto _ : state) {
    RecordingSurface surface;
    DrawBalanceSummary(surface, ComputeBalanceFigures(db), QDate(2019, 11, 15));
    surface.endDoc();
    pages = surface.pages;
  }
  state.counters["pages"] = pages;
  ReportPeakRss(state);
}
BENCHMARK(BM_BalanceSummaryPrintRun)->Unit(benchmark::kMillisecond);

}  // namespace
