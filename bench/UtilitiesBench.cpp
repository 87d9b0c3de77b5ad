// Back-up, restore, verification and compaction of a generated district of
// 100,000 bills, and what other desks meet while the verification runs.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>

#include "BenchSupport.h"

#include "db/CommitLock.h"
#include "db/Db.h"
#include "platform/JournalAccess.h"
#include "platform/PrintJobs.h"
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
  // The back-up the restores put back, made once (BM_Backup rewrites the other).
  QString restoredBackup = district.dir() + QStringLiteral("/MC-Taxcoll-250 restored.bkp");
  GeneratedDistrict made = GenerateDistrict(gConnection, kMaxGeneratedBills);
};

LargeDistrict& large() {
  static LargeDistrict d;
  return d;
}

// The back-up as the window makes it: beside the district file and, with the
// first argument 1, a second copy where the desktop copy goes; with the
// second argument 1, told how far it has come as the window is (the calls
// counted, "told" a back-up), which must not make it slower.
void BM_Backup(benchmark::State& state) {
  LargeDistrict& d = large();
  const QString desktopCopy = state.range(0) ? d.district.dir() + QStringLiteral("/desktop.bkp") : QString();
  qint64 told = 0;
  BackupProgressTold progress;
  if (state.range(1)) progress = [&](const QString&, const CopyProgress&) { ++told; };
  gConnection.close();
  for (auto _ : state) {
    QString failure = BackupDatabase(d.path, d.backup, desktopCopy, progress);
    if (!failure.isEmpty()) state.SkipWithError(failure.toStdString().c_str());
  }
  gConnection.open(d.path);
  if (!desktopCopy.isEmpty()) QFile::remove(desktopCopy);
  state.counters["told"] = double(told) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_Backup)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);

// A restore of a back-up of the district over the district file, as the
// restore window runs it: the program's connection released, the restore
// (its safety copy, the checked copy of the back-up, the rename) and its
// reattach. The back-up is made once, of the district as it stands, so the
// file the later benchmarks find holds the same data. Each restore is given
// its own time and its dated safety copy is removed outside the timing.
void BM_Restore(benchmark::State& state) {
  LargeDistrict& d = large();
  if (!QFileInfo::exists(d.restoredBackup)) {
    gConnection.close();
    const QString failure = BackupDatabase(d.path, d.restoredBackup, QString());
    gConnection.open(d.path);
    if (!failure.isEmpty()) {
      state.SkipWithError(failure.toStdString().c_str());
      return;
    }
  }
  // One second further for every restore of the program's run, so that no
  // two safety copies would take the same name.
  static QDateTime now(QDate(2019, 6, 30), QTime(14, 5, 9));
  ResetPeakRss();
  for (auto _ : state) {
    state.PauseTiming();
    gConnection.close();
    now = now.addSecs(1);
    state.ResumeTiming();
    const RestoreResult restored = RestoreDatabase(d.path, d.restoredBackup, now);
    state.PauseTiming();
    if (!restored.safetyCopy.isEmpty()) QFile::remove(restored.safetyCopy);
    state.ResumeTiming();
    if (restored.kind != RestoreResult::Kind::Restored) {
      state.SkipWithError(restored.message.toStdString().c_str());
      break;
    }
  }
  ReportPeakRss(state);
  state.counters["district_MB"] = double(QFileInfo(d.path).size()) / (1024.0 * 1024.0);
  if (!gConnection.isOpen()) gConnection.open(d.path);
}
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->Iterations(3);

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

// Another desk at work while the verification runs: looking bills up one
// after another, or posting (a change to one bill in a transaction), each on
// a connection of its own that waits for the file as the program's do. It
// keeps the longest wait of a step and counts the steps refused.
class DeskAtWork {
 public:
  enum class Work { LookUps, Postings };
  DeskAtWork(const QString& path, Work work) {
    thread_.reset(QThread::create([this, path, work] {
      Db desk(QStringLiteral("bench desk %1").arg(int(work)));
      if (!desk.open(path)) return;
      const int bills = desk.scalar(QStringLiteral("SELECT count(*) FROM TCMaster")).toInt();
      for (int step = 0; !stop_; ++step) {
        QElapsedTimer waited;
        waited.start();
        try {
          const QVariant bill = desk.scalar(QStringLiteral("SELECT BillNo FROM TCMaster WHERE rowid = ?"),
                                            {1 + (step * 7919) % std::max(bills, 1)});
          if (work == Work::LookUps) {
            desk.query(QStringLiteral("SELECT * FROM TCMaster WHERE BillNo = ?"), {bill});
          } else {
            Transaction posting(desk);
            desk.exec(QStringLiteral("UPDATE TCMaster SET Name = Name WHERE BillNo = ?"), {bill});
            posting.commit();
          }
        } catch (const DbError&) {
          ++refused;
        }
        longestMs = std::max(longestMs.load(), double(waited.nsecsElapsed()) / 1e6);
        ++steps;
        QThread::msleep(10);
      }
    }));
    thread_->start();
  }
  ~DeskAtWork() { stop(); }
  void stop() {
    stop_ = true;
    thread_->wait();
  }
  std::atomic<double> longestMs{0};
  std::atomic<int> steps{0}, refused{0};

 private:
  std::atomic<bool> stop_{false};
  std::unique_ptr<QThread> thread_;
};

// The repairs and cross-checks of a run that finds 1,000 incomplete address
// changes among the 100,000 bills and prints them through the PDF printer,
// while one desk looks bills up and another posts. "held_ms": from the
// findings' print job opening (the file held to the run) to the commit's end;
// "lookup_wait_ms" and "posting_wait_ms": the longest a step of the other
// desks waited; "refused": their steps refused. The run holds the write lock
// (postings wait) for the whole of the iteration; look-ups wait only while
// the file is held.
void BM_VerifyBesideOtherDesks(benchmark::State& state) {
  LargeDistrict& d = large();
  ScriptedPrompter prompter;
  QTemporaryDir paper;
  QElapsedTimer held;
  setPrintJobFactory([&](PrinterRole, const QString&) {
    held.start();
    return PdfJob(paper.filePath(QStringLiteral("findings.pdf")));
  });
  double heldMs = 0, lookupMs = 0, postingMs = 0;
  int findings = 0, refused = 0;
  for (auto _ : state) {
    state.PauseTiming();
    gConnection.exec(QStringLiteral(
        "UPDATE TCMaster SET CAddrFlag = 'A' WHERE rowid % 100 = 0 AND BillNo NOT IN (SELECT BillNo FROM TCAddress)"));
    DeskAtWork lookUps(d.path, DeskAtWork::Work::LookUps), postings(d.path, DeskAtWork::Work::Postings);
    QThread::msleep(100);
    state.ResumeTiming();
    DataVerification v(gConnection);
    if (!v.prepare()) {
      state.SkipWithError("no letter printer");
      break;
    }
    v.repairAndCrossCheck();
    const double heldNow = double(held.nsecsElapsed()) / 1e6;
    state.PauseTiming();
    QThread::msleep(100);
    lookUps.stop();
    postings.stop();
    heldMs = std::max(heldMs, heldNow);
    lookupMs = std::max(lookupMs, lookUps.longestMs.load());
    postingMs = std::max(postingMs, postings.longestMs.load());
    refused += lookUps.refused + postings.refused;
    findings = v.findings();
    state.ResumeTiming();
  }
  setPrintJobFactory({});
  state.counters["bills"] = gConnection.scalar(QStringLiteral("SELECT count(*) FROM TCMaster")).toDouble();
  state.counters["findings"] = findings;
  state.counters["held_ms"] = heldMs;
  state.counters["lookup_wait_ms"] = lookupMs;
  state.counters["posting_wait_ms"] = postingMs;
  state.counters["refused"] = refused;
}
BENCHMARK(BM_VerifyBesideOtherDesks)->Unit(benchmark::kMillisecond)->Iterations(3);

// The share of the file's taking in that: 1,000 bills' flags changed in a
// transaction as the repairs change them, then the file taken for the commit
// ("take_ms": the journal flushed, the changed pages written into the file)
// and the commit ("commit_ms").
void BM_TakeFileForCommit(benchmark::State& state) {
  large();
  double takeMs = 0, commitMs = 0;
  for (auto _ : state) {
    Transaction t(gConnection);
    // A column no check reads, changed back and forth: a row written unchanged
    // leaves its page clean.
    gConnection.exec(
        QStringLiteral("UPDATE TCMaster SET Map5 = CASE Map5 WHEN 'x' THEN '' ELSE 'x' END WHERE rowid % 100 = 0"));
    QElapsedTimer clock;
    clock.start();
    TakeFileForCommit(gConnection);
    takeMs = std::max(takeMs, double(clock.nsecsElapsed()) / 1e6);
    clock.restart();
    t.commit();
    commitMs = std::max(commitMs, double(clock.nsecsElapsed()) / 1e6);
  }
  state.counters["take_ms"] = takeMs;
  state.counters["commit_ms"] = commitMs;
}
BENCHMARK(BM_TakeFileForCommit)->Unit(benchmark::kMillisecond)->Iterations(3);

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
  InstallJournalAccess();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
