// One month's Act 169 figures on the generated 100,000-bill district whose
// receipts were paid over in monthly distributions of every body, against bare
// sums over TCMaster, TCDistribution and TCVoidDistribution.
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "db/Office.h"
#include "distribution/Distribution.h"
#include "shell/Globals.h"
#include "state_reports/Act169Figures.h"
#include "support/Generator.h"

namespace {

struct DistributedDistrict {
  QTemporaryDir dir;
  DistributedDistrict() {
    const QString path = dir.filePath("MC-Taxcoll-250.db");
    GenerateDistrictFile(path, kMaxGeneratedBills);
    gConnection.close();
    gConnection.open(path);
    gTaxYear = ReadTaxYear(gConnection);
    // The receipts (all taken up to the end of the discount period) paid over
    // at the end of March and of April, each body numbered 1 and 2.
    for (Body body : kBodies) {
      DistributeBody(gConnection, {body, 1, QDate(2019, 3, 31), QDate(2019, 3, 31)},
                     ReadDistributionVersion(gConnection, body));
      DistributeBody(gConnection, {body, 2, QDate(2019, 4, 30), QDate(2019, 4, 30)},
                     ReadDistributionVersion(gConnection, body));
    }
  }
};

DistributedDistrict& TheDistrict() {
  static DistributedDistrict d;
  return d;
}

void BM_BareSumsOfTheTables(benchmark::State& state) {
  TheDistrict();
  for (auto _ : state) {
    for (const char* table : {"TCMaster", "TCDistribution", "TCVoidDistribution"})
      benchmark::DoNotOptimize(gConnection.queryOne(
          QStringLiteral("SELECT count(*), sum(County), sum(Library), sum(C1Face), sum(Twp), sum(S1Face), "
                         "sum(S2Face), sum(S3Face), sum(School), sum(Sch1Face) FROM %1")
              .arg(table)));
  }
}
BENCHMARK(BM_BareSumsOfTheTables)->Unit(benchmark::kMillisecond);

void BM_Act169FiguresOfApril(benchmark::State& state) {
  TheDistrict();
  Money face;
  for (auto _ : state) {
    const Act169Figures f = ComputeAct169Figures(gConnection, QDate(2019, 4, 1), QDate(2019, 4, 30));
    face = f.FaceCollectedInMonth.body(Body::County);
  }
  state.counters["county face"] = face.toDouble();
}
BENCHMARK(BM_Act169FiguresOfApril)->Unit(benchmark::kMillisecond);

}  // namespace
