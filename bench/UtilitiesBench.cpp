// Back-up, verification and compaction of a generated district of 100,000
// bills.
#include <benchmark/benchmark.h>

#include <QSqlQuery>

#include "db/Db.h"
#include "shell/Globals.h"
#include "support/District.h"
#include "support/Generator.h"
#include "support/ScriptedPrompter.h"
#include "utilities/BackupRestore.h"
#include "utilities/Verification.h"

namespace {

struct LargeDistrict {
  TestDistrict district{TestDistrict::Contents::Schema};
  QString path = district.path();
  QString backup = district.dir() + QStringLiteral("/MC-Taxcoll-250.bkp");
  GeneratedDistrict made = GenerateDistrict(gConnection, kMaxGeneratedBills);
};

LargeDistrict& large() {
  static LargeDistrict d;
  return d;
}

void BM_Backup(benchmark::State& state) {
  LargeDistrict& d = large();
  gConnection.close();
  for (auto _ : state) {
    QString failure = BackupDatabase(d.path, d.backup, QString());
    if (!failure.isEmpty()) state.SkipWithError(failure.toStdString().c_str());
  }
  gConnection.open(d.path);
}
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(3);

// The checks and repairs of the verification, up to the null filling.
void BM_VerifyChecks(benchmark::State& state) {
  LargeDistrict& d = large();
  ScriptedPrompter prompter;
  int bills = 0;
  for (auto _ : state) {
    DataVerification v(gConnection);
    v.prepare();
    v.repairAndCrossCheck();
    v.checkDistributions();
    QString error;
    v.fillNullColumns(&error);
    bills = v.counts().bills;
  }
  state.counters["bills"] = bills;
  state.counters["messages"] = double(prompter.log.size());
  (void)d;
}
BENCHMARK(BM_VerifyChecks)->Unit(benchmark::kMillisecond)->Iterations(3);

// For comparison: a bare scan of the bills' flags in bill-number order.
void BM_BareBillScan(benchmark::State& state) {
  large();
  for (auto _ : state) {
    QSqlQuery q(gConnection.handle());
    q.setForwardOnly(true);
    q.exec(QStringLiteral(
        "SELECT BillNo, AdjFlag, CAddrFlag, CPayFlag, TPayFlag, SPayFlag FROM TCMaster ORDER BY BillNo"));
    int n = 0;
    while (q.next()) n += q.value(0).toString().size();
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_BareBillScan)->Unit(benchmark::kMillisecond)->Iterations(2);

// Each pass of the checks on its own.
template <void (DataVerification::*Pass)()>
void BM_Pass(benchmark::State& state) {
  large();
  ScriptedPrompter prompter;
  for (auto _ : state) {
    DataVerification v(gConnection);
    v.prepare();
    (v.*Pass)();
  }
}
BENCHMARK_TEMPLATE(BM_Pass, &DataVerification::repairIncompleteTransactions)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_TEMPLATE(BM_Pass, &DataVerification::checkReceiptsCrossRef)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_TEMPLATE(BM_Pass, &DataVerification::checkAdjustmentsCrossRef)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_TEMPLATE(BM_Pass, &DataVerification::checkDistributions)->Unit(benchmark::kMillisecond)->Iterations(2);

// The whole verification run: the checks, the null filling, the release, the
// compaction and the reattach.
void BM_VerifyWholeRun(benchmark::State& state) {
  large();
  ScriptedPrompter prompter;
  for (auto _ : state) RunVerification(nullptr, QStringLiteral("frmVerifyData"));
}
BENCHMARK(BM_VerifyWholeRun)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BackupAndVerify(benchmark::State& state) {
  LargeDistrict& d = large();
  ScriptedPrompter prompter;
  for (auto _ : state) {
    gConnection.close();
    BackupDatabase(d.path, d.backup, QString());
    gConnection.open(d.path);
    RunVerification(nullptr, QStringLiteral("frmVerifyData"));
  }
}
BENCHMARK(BM_BackupAndVerify)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// The benchmark program needs one main; a weak one, so that a shared main of
// the bench folder takes its place.
__attribute__((weak)) int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
