// The adjustment report over a whole year of the generated 100,000-bill
// district in Name order: the data pass against a bare SELECT of the same
// TCAdds and TCAdjust rows, and the whole run drawn on a recording surface.
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "db/Office.h"
#include "platform/Surface.h"
#include "reports/AdjustmentReportPages.h"
#include "shell/Globals.h"
#include "support/Generator.h"

namespace {

// These dates bound the report's year; kLast is also the report's date in Names, so every run
// prints the same heading.
const QDate kFirst(2019, 1, 1);
const QDate kLast(2019, 12, 31);

// Generates the district once into a folder that lives as long as the process, and makes it the
// global connection with the tax year read from the file; nothing is distributed.
struct YearDistrict {
  QTemporaryDir dir;
  YearDistrict() {
    const QString path = dir.filePath("MC-Taxcoll-250.db");
    GenerateDistrictFile(path, kMaxGeneratedBills);
    gConnection.close();
    gConnection.open(path);
    gTaxYear = ReadTaxYear(gConnection);
  }
};

YearDistrict& TheDistrict() {
  static YearDistrict d;
  return d;
}

// Header texts for the drawing, read from the district and then given this year's span, Name order
// and a fixed date.
AdjustmentReportNames Names() {
  QString missing;
  AdjustmentReportNames n = *ReadAdjustmentReportNames(gConnection, &missing);
  n.startText = QStringLiteral("01/01/2019");
  n.endText = QStringLiteral("12/31/2019");
  n.mOrderTitle = OrderTitle(AdjustmentOrder::Name);
  n.today = kLast;
  return n;
}

// The same rows read as they stand, every column stepped through.
void BM_BareSelectOfTheChanges(benchmark::State& state) {
  TheDistrict();
  qint64 rows = 0;
  for (auto _ : state) {
    // Reset inside the loop, so the counter reports one pass over both tables rather than the sum
    // of all iterations.
    rows = 0;
    for (const char* table : {"TCAdds", "TCAdjust"})
      gConnection.forEach(QStringLiteral("SELECT * FROM %1 WHERE AdjDate >= ? AND AdjDate < ?").arg(table),
                          {QStringLiteral("2019-01-01"), QStringLiteral("2020-01-01")}, [&rows](const Row& r) {
                            // Every column of every row is fetched, so fetching each value is part
                            // of what is measured.
                            for (int i = 0; i < r.count(); ++i) benchmark::DoNotOptimize(r.valueAt(i));
                            ++rows;
                          });
  }
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_BareSelectOfTheChanges)->Unit(benchmark::kMillisecond);

void BM_AdjustmentReportData(benchmark::State& state) {
  TheDistrict();
  size_t entries = 0;
  for (auto _ : state) {
    const AdjustmentReportData data = ReadAdjustmentReport(gConnection, kFirst, kLast, AdjustmentOrder::Name);
    entries = 0;
    // The number of entries across all sections of one read, to set against the rows counter of
    // the bare select.
    for (const auto& s : data.sections) entries += s.size();
  }
  state.counters["entries"] = double(entries);
}
BENCHMARK(BM_AdjustmentReportData)->Unit(benchmark::kMillisecond);

void BM_AdjustmentReportWholeRun(benchmark::State& state) {
  TheDistrict();
  int pages = 0;
  for (auto _ : state) {
    const AdjustmentReportData data = ReadAdjustmentReport(gConnection, kFirst, kLast, AdjustmentOrder::Name);
    // A fresh surface each iteration, landscape with the report's font, so pages never carry over
    // between runs.
    RecordingSurface s;
    s.setOrientation(PageOrientation::Landscape);
    s.setFont({QStringLiteral("Courier New"), 7, true});
    DrawAdjustmentReport(s, Names(), data);
    // Ends the document so the page count is final before it is read.
    s.endDoc();
    pages = s.pages;
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_AdjustmentReportWholeRun)->Unit(benchmark::kMillisecond);

}  // namespace
