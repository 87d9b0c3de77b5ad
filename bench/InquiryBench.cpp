// Taxpayer inquiry on a district of 100,000 bills: a name search and a bill
// search (open the list, find the starting row, read the rows the grid shows),
// and a page forward of 250 rows.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "inquiry/MasterList.h"
#include "support/District.h"

// Cases name only the criteria they type; the rest stay empty.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

constexpr int kBills = 100000;

// Fixture-shaped bills with varied owner names, and an address change on every
// 50th bill under a new owner.
std::unique_ptr<TestDistrict> district;

TestDistrict& District() {
  if (!district) {
    district = std::make_unique<TestDistrict>(TestDistrict::Contents::Schema);
    TestDistrict* d = district.get();
    Db& db = d->db();
    Transaction t(db);
    db.exec(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                "INSERT INTO TCMaster (District, Ward, Control, BillNo, Name, Map3, Map4, Map5, County, DCounty, "
                "PCounty, Twp, DTwp, PTwp, School, DSchool, PSchool, CPayFlag, TPayFlag, SPayFlag, Pay1Flag, "
                "Pay2Flag, Pay3Flag, AdjFlag, CAddrFlag, HFFlag) "
                "SELECT '25', '0', printf('%06d', i), printf('%5d', i), "
                "char(65 + (i * 7) % 26, 65 + (i * 11) % 26, 65 + (i * 13) % 26, 65 + (i * 17) % 26) || "
                "printf(' OWNER %d', i % 997), printf('25-%02d', i % 90), printf('%03d', i % 700), "
                "printf('%05d', i), 26260, 25735, 28886, 8838, 8661, 9280, 82500, 80850, 90750, "
                "' ', ' ', ' ', ' ', ' ', ' ', ' ', iif(i % 50 = 0, 'A', ' '), ' ' FROM n"),
            {kBills});
    db.exec(QStringLiteral("INSERT INTO TCAddress (Control, BillNo, AddrID, Name, Map3, Map4, Map5, ADate) "
                           "SELECT Control, BillNo, 1, 'NEW OWNER ' || Control, Map3, Map4, Map5, '2019-05-01' "
                           "FROM TCMaster WHERE CAddrFlag = 'A'"));
    t.commit();
    db.exec(QStringLiteral("ANALYZE"));
  }
  return *district;
}

void ReadShownRows(SearchList& list) {
  for (int i = std::max(0, list.position()); i < std::min(list.count(), list.position() + 20); ++i)
    benchmark::DoNotOptimize(list.at(i));
}

void Search(benchmark::State& state, BillSearch type, BillCriteria typed) {
  Db& db = District().db();
  for (auto _ : state) {
    auto list = OpenMasterList(db, type);
    PositionMasterList(*list, type, typed);
    ReadShownRows(*list);
  }
}

void BM_NameSearch(benchmark::State& state) { Search(state, BillSearch::Name, {"MOVA"}); }
void BM_NameSearchChangedOwner(benchmark::State& state) { Search(state, BillSearch::Name, {"NEW OWNER 05"}); }
void BM_BillSearch(benchmark::State& state) { Search(state, BillSearch::Bill, {"", StoredBillNo("61234")}); }

void BM_PageForward(benchmark::State& state) {
  Db& db = District().db();
  auto list = OpenMasterList(db, BillSearch::Name);
  PositionMasterList(*list, BillSearch::Name, {"A"});
  for (auto _ : state) {
    if (list->pastEnd()) list->setPosition(0);
    list->page(250);
    ReadShownRows(*list);
  }
}

}  // namespace

BENCHMARK(BM_NameSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameSearchChangedOwner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BillSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageForward)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  district.reset();
  return 0;
}
