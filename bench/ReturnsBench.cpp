// The left-for-collection report, the returns proof and the returns workbook's
// data pass on a generated district of 100,000 bills, each against a bare read
// of the same bills with their last adjustment and address rows.
#include <benchmark/benchmark.h>

#include <QSqlQuery>

#include "db/Db.h"
#include "platform/Surface.h"
#include "returns/LeftForCollectionPages.h"
#include "returns/ReturnedBills.h"
#include "returns/ReturnsProofPages.h"
#include "returns/ReturnsWorkbook.h"
#include "shell/Globals.h"
#include "support/District.h"
#include "support/Generator.h"

namespace {

struct LargeReturnsDistrict {
  TestDistrict district{TestDistrict::Contents::Schema};
  GeneratedDistrict made = [] {
    GeneratedDistrict g = GenerateDistrict(gConnection, kMaxGeneratedBills);
    // One bill in five paid by school installments, the first one paid.
    gConnection.exec(
        QStringLiteral("UPDATE TCMaster SET SPayFlag = 'I', Pay1Flag = 'F' "
                       "WHERE SPayFlag = ' ' AND rowid % 5 = 0"));
    return g;
  }();
};

LargeReturnsDistrict& large() {
  static LargeReturnsDistrict d;
  return d;
}

// The bare read: the statement of the walk, every row fetched, one column read.
void bareRead(BillSelection selection, bool withAddresses) {
  QSqlQuery q(gConnection.handle());
  q.setForwardOnly(true);
  q.exec(BillWalkSql(selection, withAddresses));
  int n = 0;
  while (q.next()) n += q.value(3).toString().size();
  benchmark::DoNotOptimize(n);
}

void BM_BareSelectBothSections(benchmark::State& state) {
  large();
  for (auto _ : state) {
    bareRead(BillSelection::FullPayments, true);
    bareRead(BillSelection::Installments, true);
  }
}
BENCHMARK(BM_BareSelectBothSections)->Unit(benchmark::kMillisecond)->Iterations(3);

// The left-for-collection data pass: both sections, listing test, tax lines, totals.
void BM_LeftForCollectionDataPass(benchmark::State& state) {
  large();
  QString missing;
  const LfcOffice office = *ReadLfcOffice(gConnection, &missing);
  int listed = 0;
  for (auto _ : state) {
    LfcRunTotals totals;
    for (bool installments : {false, true})
      WalkBills(gConnection, installments ? BillSelection::Installments : BillSelection::FullPayments, true,
                [&](const WalkedBill& b) {
                  if (IsListedForCollection(b, installments))
                    AddBillToTotals(totals, LfcBillTaxLines(b, installments, office, false));
                  return true;
                });
    listed = totals.grand.bills;
  }
  state.counters["listed"] = listed;
}
BENCHMARK(BM_LeftForCollectionDataPass)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LeftForCollectionRun(benchmark::State& state) {
  large();
  QString missing;
  const LfcOffice office = *ReadLfcOffice(gConnection, &missing);
  const bool preview = state.range(0) != 0;
  int pages = 0;
  for (auto _ : state) {
    RecordingSurface s;
    if (preview) s.setOrientation(PageOrientation::Landscape);
    DrawLeftForCollectionReport(gConnection, s, office, LfcLayout{preview}, QStringLiteral("04/15/2019"));
    pages = s.pages;
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_LeftForCollectionRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same run on a surface that measures as the recording surface does but
// keeps nothing: the report's own cost, without the storing of every text run
// (some four million on this district) that the recording surface does for tests.
class UnrecordedSurface : public RecordingSurface {
 public:
  qint64 runs = 0;

 protected:
  void drawText(double, double, const QString&, const SurfaceFont&, const QColor&) override { ++runs; }
  void drawLine(double, double, double, double, const QColor&, int) override {}
  void drawRect(double, double, double, double, const QColor&, int, std::optional<QColor>) override {}
};

void BM_LeftForCollectionRunUnrecorded(benchmark::State& state) {
  large();
  QString missing;
  const LfcOffice office = *ReadLfcOffice(gConnection, &missing);
  const bool preview = state.range(0) != 0;
  for (auto _ : state) {
    UnrecordedSurface s;
    if (preview) s.setOrientation(PageOrientation::Landscape);
    DrawLeftForCollectionReport(gConnection, s, office, LfcLayout{preview}, QStringLiteral("04/15/2019"));
    state.counters["pages"] = s.pages;
    state.counters["texts"] = double(s.runs);
  }
}
BENCHMARK(BM_LeftForCollectionRunUnrecorded)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_BareSelectReturns(benchmark::State& state) {
  large();
  const bool withAddresses = state.range(0) != 0;
  for (auto _ : state) bareRead(BillSelection::Returns, withAddresses);
}
BENCHMARK(BM_BareSelectReturns)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The returns proof's data pass: the walk, the rule, the lines' values, the totals.
void BM_ReturnsProofDataPass(benchmark::State& state) {
  large();
  int returned = 0;
  for (auto _ : state) {
    ReturnTotals totals;
    WalkBills(gConnection, BillSelection::Returns, false, [&](const WalkedBill& b) {
      if (IsReturnedBill(b)) {
        benchmark::DoNotOptimize(ReturnLine(b));
        AddBillToTotals(totals, b);
      }
      return true;
    });
    returned = totals.billCount;
  }
  state.counters["returned"] = returned;
}
BENCHMARK(BM_ReturnsProofDataPass)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReturnsProofRun(benchmark::State& state) {
  large();
  const ReturnsOffice office = *ReadReturnsOffice(gConnection, nullptr);
  int pages = 0;
  for (auto _ : state) {
    RecordingSurface s;
    s.setOrientation(PageOrientation::Landscape);
    DrawReturnsProof(gConnection, s, office, false, QStringLiteral("04/15/2019"));
    pages = s.pages;
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_ReturnsProofRun)->Unit(benchmark::kMillisecond)->Iterations(2);

// The workbook's data pass (walk, rule, values, selection, row cells); the whole file is
// ReturnsWorkbookBench's.
void BM_ReturnsWorkbookDataPass(benchmark::State& state) {
  large();
  int rows = 0;
  for (auto _ : state) {
    rows = 0;
    WalkBills(gConnection, BillSelection::Returns, true, [&](const WalkedBill& b) {
      if (!IsReturnedBill(b)) return true;
      const UnpaidValues v = UnpaidValuesOf(b);
      if (SelectionSum(v, ReturnsType::AllTaxes) > Money()) {
        benchmark::DoNotOptimize(ReturnsRow(b, v, ReturnsType::AllTaxes));
        ++rows;
      }
      return true;
    });
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_ReturnsWorkbookDataPass)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
