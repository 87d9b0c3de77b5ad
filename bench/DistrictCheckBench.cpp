// The engine's full check of a district file, as a desk's start runs it on a
// file other desks may be writing (LookAtDistrictGuard, DamagedFileGuard.cpp):
// CheckFileWhole(Full) on districts of 1,000 and 100,000 bills, read under
// the engine's read locks a piece at a time (second argument 0) or as the
// file stands, with no lock (1). Beside it the same check while another desk
// posts: a process of its own (this program started again with
// --commits-beside, CommitsBeside below) commits a small change every 10 ms
// on the program's own connection, each commit timed. Under the read locks a
// commit waits for the piece under way, never for the whole check:
// max_commit_ms is the longest a commit begun or ended during a check took,
// commits the commits made during one check, failed_commits those that
// failed (none should). The longest piece is the bills' table (TCMaster)
// with its indexes, most of the check's time on a large district, and so
// most of what a commit begun in it waits. Read as it stands, nothing waits
// for the check, and not_whole counts the checks that read pages from before
// and after a commit and found what is not there.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "db/Db.h"
#include "db/EngineCheck.h"
#include "shell/Startup.h"

namespace {

// The steady clock, the same in every process of the machine.
qint64 NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct Commit {
  qint64 begun = 0, ended = 0;  // NowNs
  bool ok = false;
};

CheckRead ReadOf(const benchmark::State& state) {
  return state.range(1) != 0 ? CheckRead::Unchanging : CheckRead::UnderReadLocks;
}

QString CheckedDistrict(int bills) { return BenchDistrictFile(QStringLiteral("district-check-%1").arg(bills), bills); }

// One check, as the start runs it; false (the benchmark told) where the file
// was not found whole.
bool CheckOnce(benchmark::State& state, const QString& path, bool failIfNotWhole = true) {
  const EngineCheckResult result = CheckFileWhole(path, EngineCheck::Full, ReadOf(state), kStartupBusyWait);
  if (!result.whole() && failIfNotWhole)
    state.SkipWithError(qPrintable(QStringLiteral("the check said: ") + result.said.join(QLatin1Char(' '))));
  return result.whole();
}

void BM_DistrictCheck(benchmark::State& state) {
  const QString path = CheckedDistrict(int(state.range(0)));
  for (auto _ : state) CheckOnce(state, path);
}
BENCHMARK(BM_DistrictCheck)
    ->ArgsProduct({{1000, 100000}, {0, 1}})
    ->ArgNames({"bills", "unchanging"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The other desk: this program started again on `path`, told to stop by the
// end of its input.
class OtherDesk {
 public:
  explicit OtherDesk(const QString& path) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--commits-beside"), path});
    // It tells it is ready once its first commit is made.
    while (!process_.readAllStandardOutput().contains("ready") && process_.waitForReadyRead(30000)) {
    }
  }
  bool running() const { return process_.state() == QProcess::Running; }
  // Stops it; its commits.
  std::vector<Commit> stop() {
    process_.closeWriteChannel();
    process_.waitForFinished(30000);
    std::vector<Commit> commits;
    for (const QByteArray& line : process_.readAllStandardOutput().split('\n')) {
      const QList<QByteArray> fields = line.split(' ');
      if (fields.size() == 3) commits.push_back({fields[0].toLongLong(), fields[1].toLongLong(), fields[2] == "1"});
    }
    return commits;
  }

 private:
  QProcess process_;
};

void BM_DistrictCheckBesideCommits(benchmark::State& state) {
  const QString path = CheckedDistrict(int(state.range(0)));
  OtherDesk desk(path);
  if (!desk.running()) {
    state.SkipWithError("the other desk did not start");
    return;
  }
  // The time of each check, as the steady clock reads it.
  std::vector<std::pair<qint64, qint64>> checks;
  int notWhole = 0;
  for (auto _ : state) {
    const qint64 begun = NowNs();
    // Read as it stands, a check that finds what is not there is counted,
    // not failed.
    if (!CheckOnce(state, path, ReadOf(state) == CheckRead::UnderReadLocks)) ++notWhole;
    checks.emplace_back(begun, NowNs());
  }
  const std::vector<Commit> commits = desk.stop();
  double longest = 0;
  int during = 0, failed = 0;
  for (const Commit& commit : commits) {
    const bool overlaps = std::any_of(checks.begin(), checks.end(), [&](const auto& check) {
      return commit.begun < check.second && commit.ended > check.first;
    });
    if (!overlaps) continue;
    ++during;
    if (!commit.ok) ++failed;
    longest = std::max(longest, double(commit.ended - commit.begun) / 1e6);
  }
  state.counters["max_commit_ms"] = longest;
  state.counters["commits"] = double(during) / double(std::max<size_t>(checks.size(), 1));
  state.counters["failed_commits"] = failed;
  state.counters["not_whole"] = notWhole;
  if (failed > 0 && ReadOf(state) == CheckRead::UnderReadLocks) state.SkipWithError("a commit failed beside the check");
}
BENCHMARK(BM_DistrictCheckBesideCommits)
    ->ArgsProduct({{1000, 100000}, {0, 1}})
    ->ArgNames({"bills", "unchanging"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int CommitsBeside(const QString& path) {
  Db db(QStringLiteral("commits beside"));
  if (!db.open(path)) return 1;
  std::vector<Commit> commits;
  const auto commitOnce = [&] {
    Commit commit;
    commit.begun = NowNs();
    try {
      Transaction t(db);
      db.exec(QStringLiteral("UPDATE TCReceiptNum SET ReceiptNum = ReceiptNum + 1"));
      t.commit();
      commit.ok = true;
    } catch (const DbError& e) {
      fprintf(stderr, "commit failed: %s\n", qPrintable(e.message()));
    }
    commit.ended = NowNs();
    return commit;
  };
  if (!commitOnce().ok) return 1;
  printf("ready\n");
  fflush(stdout);
  // A commit each 10 ms until the input ends.
  for (;;) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 10) > 0) {
      char buffer[64];
      if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) break;
      continue;
    }
    commits.push_back(commitOnce());
  }
  for (const Commit& commit : commits) printf("%lld %lld %d\n", commit.begun, commit.ended, commit.ok ? 1 : 0);
  fflush(stdout);
  return 0;
}
