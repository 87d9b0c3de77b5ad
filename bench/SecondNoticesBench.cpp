// The second-notice runs (school, municipal) on a generated district, each
// beside its bare counterpart in the same program: the run's selection read
// bare, and the same number of pages drawn bare on a QPdfWriter from pages the
// run drew (the first letters' texts, rules and fonts, drawn again and again).
// The run is the window's: checked, then drawn letter by letter as it is read
// on the program's PDF printer. Peak memory as "peak_MB".
//
//   TAXCOLL_BENCH_BILLS=20000 build/taxcoll_bench --benchmark_filter=SecondNotices
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <map>

#include "BenchSupport.h"
#include "notices/SecondNoticePrint.h"
#include "notices/SecondNotices.h"
#include "platform/Surface.h"

namespace {

const NoticePrintOptions kPrint{QDate(2019, 10, 7), QStringLiteral("8/1/2019"), -200, 0};

NoticeKind KindOf(const benchmark::State& state) {
  return state.range(0) == 0 ? NoticeKind::School : NoticeKind::Municipal;
}

Db& District() {
  return BenchDistrict(QStringLiteral("notices"), [](Db& db) {
    NormaliseNoticeFlags(db, NoticeKind::School);
    NormaliseNoticeFlags(db, NoticeKind::Municipal);
  });
}

// What a whole run draws, counted without drawing, and the pages of its first
// letters as the bare drawing's sample.
struct RunShape {
  qint64 letters = 0, pages = 0, texts = 0, glyphs = 0;
  BarePages sample;
};

const RunShape& Shape(NoticeKind kind) {
  static std::map<NoticeKind, RunShape> shapes;
  auto found = shapes.find(kind);
  if (found != shapes.end()) return found->second;
  RunShape& shape = shapes[kind];
  struct Counted : CountingSurface {
    RunShape* out = nullptr;
    ~Counted() override {
      out->pages = pages;
      out->texts = texts;
      out->glyphs = glyphs;
    }
  };
  shape.letters = PrintSecondNoticeRun(District(), {kind, QString(), std::nullopt}, kPrint, [&] {
                    auto s = std::make_unique<Counted>();
                    s->out = &shape;
                    return std::unique_ptr<Surface>(std::move(s));
                  }).run.letterCount;
  RecordingSurface first;
  first.setScaleOrigin(-kPrint.leftMargin, -kPrint.topMargin);
  for (const NoticeLetter& letter : GatherSecondNotices(District(), {kind, QString(), 50}).letters) {
    PrintSecondNotice(first, kind, letter, kPrint.today, kPrint.mailDate);
    first.newPage();
  }
  first.endDoc();
  shape.sample = BarePagesOf(first, 50);
  return shape;
}

void ReadSelectionBare(Db& db, NoticeKind kind, benchmark::State& state) {
  QSqlQuery q(db.handle());
  q.setForwardOnly(true);
  q.exec(SecondNoticeSelectionSql(kind));
  qint64 rows = 0;
  while (q.next()) {
    for (int c = 0, n = q.record().count(); c < n; ++c) benchmark::DoNotOptimize(q.value(c));
    ++rows;
  }
  state.counters["bills"] = double(rows);
}

void BM_SecondNoticesBareSelect(benchmark::State& state) {
  Db& db = District();
  ResetPeakRss();
  for (auto _ : state) ReadSelectionBare(db, KindOf(state), state);
  ReportPeakRss(state);
}
BENCHMARK(BM_SecondNoticesBareSelect)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// The limit: the selection read bare and the run's page count drawn bare.
void BM_SecondNoticesBare(benchmark::State& state) {
  const RunShape& shape = Shape(KindOf(state));
  QTemporaryDir folder;
  ResetPeakRss();
  for (auto _ : state) {
    ReadSelectionBare(District(), KindOf(state), state);
    benchmark::DoNotOptimize(
        DrawBarePdf(QDir(folder.path()).filePath(QStringLiteral("bare.pdf")), shape.sample, shape.pages));
  }
  state.counters["pages"] = double(shape.pages);
  state.counters["glyphs"] = double(shape.sample.glyphs()) / double(shape.sample.pages.size()) * double(shape.pages);
  ReportPeakRss(state);
}
BENCHMARK(BM_SecondNoticesBare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The check pass alone: selection, grouping, district rows, counts.
void BM_SecondNoticesCheck(benchmark::State& state) {
  Db& db = District();
  ResetPeakRss();
  for (auto _ : state) {
    const NoticeRun run = StreamSecondNotices(db, {KindOf(state), QString(), std::nullopt}, {});
    state.counters["letters"] = double(run.letterCount);
  }
  ReportPeakRss(state);
}
BENCHMARK(BM_SecondNoticesCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// The whole run on the PDF printer, click to file.
void BM_SecondNoticesRun(benchmark::State& state) {
  Db& db = District();
  QTemporaryDir folder;
  const QString file = QDir(folder.path()).filePath(QStringLiteral("notices.pdf"));
  ResetPeakRss();
  for (auto _ : state) {
    const NoticePrintRun run =
        PrintSecondNoticeRun(db, {KindOf(state), QString(), std::nullopt}, kPrint, [&] { return PdfJob(file); });
    if (!run.printed || run.run.stopped()) state.SkipWithError("the run did not print");
    state.counters["letters"] = double(run.run.letterCount);
  }
  state.counters["pdf_MB"] = double(QFileInfo(file).size()) / (1 << 20);
  ReportPeakRss(state);
}
BENCHMARK(BM_SecondNoticesRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
