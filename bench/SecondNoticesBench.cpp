// The school second-notice run on the generated district of 100,000 bills: a
// bare SELECT of the run's TCMaster rows in Name, BillNo order, the run's data
// pass (selection with each bill's current amounts and owner, grouping into
// letters, totals; no drawing), and the whole run drawn on the recording surface.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "billing/SecondNoticePrint.h"
#include "billing/SecondNotices.h"
#include "platform/Surface.h"
#include "support/Generator.h"

namespace {

constexpr int kBills = 100000;

Db& District() {
  static Db* db = [] {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notices.db"));
    GenerateDistrictFile(path, kBills);
    auto* d = new Db(QStringLiteral("notices-bench"));
    if (!d->open(path)) throw std::runtime_error("cannot open the generated district");
    d->exec(QStringLiteral("ANALYZE"));
    NormaliseNoticeFlags(*d, NoticeKind::School);
    return d;
  }();
  return *db;
}

void BM_SecondNoticesBareSelect(benchmark::State& state) {
  Db& db = District();
  for (auto _ : state) {
    qint64 rows = 0;
    db.forEach(QStringLiteral("SELECT * FROM TCMaster WHERE SPayFlag IN (' ', 'I') ORDER BY Name, BillNo"), {},
               [&](const Row& r) {
                 benchmark::DoNotOptimize(r.count());
                 ++rows;
               });
    state.counters["bills"] = double(rows);
  }
}

void BM_SecondNoticesDataPass(benchmark::State& state) {
  Db& db = District();
  for (auto _ : state) {
    const NoticeRun run = GatherSecondNotices(db, {NoticeKind::School, QString(), std::nullopt});
    state.counters["letters"] = double(run.letters.size());
    state.counters["bills"] = double(run.billsExamined);
  }
}

void BM_SecondNoticesWholeRun(benchmark::State& state) {
  Db& db = District();
  for (auto _ : state) {
    const NoticeRun run = GatherSecondNotices(db, {NoticeKind::School, QString(), std::nullopt});
    RecordingSurface s;
    s.setScaleOrigin(200, 0);
    for (const NoticeLetter& letter : run.letters) {
      PrintSecondNotice(s, NoticeKind::School, letter, QDate(2019, 10, 7), QStringLiteral("8/1/2019"));
      s.newPage();
    }
    s.endDoc();
    state.counters["pages"] = double(s.pages);
  }
}

}  // namespace

BENCHMARK(BM_SecondNoticesBareSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecondNoticesDataPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecondNoticesWholeRun)->Unit(benchmark::kMillisecond)->Iterations(1);
