// Taxpayer inquiry on the generated district of 100,000 bills: a name search
// and a bill search (open the list, find the starting row, read the rows the
// grid shows), a name search landing on a changed owner's name, and a page
// forward of 250 rows. The bare read of the name search's first page is the
// yardstick of the searches.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "inquiry/MasterList.h"
#include "support/Generator.h"

// Cases name only the criteria they type; the rest stay empty.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

constexpr int kBills = 100000;

// The generated district of 100,000 bills in a file of its own, open for the
// whole run (left to the end of the process).
Db& District() {
  static Db* db = [] {
    const QString path = BenchDistrictFile(QStringLiteral("inquiry"), kBills);
    auto* d = new Db(QStringLiteral("inquiry-bench"));
    if (!d->open(path)) throw std::runtime_error("cannot open the generated district");
    UseBenchConnectionSettings(*d);
    d->exec(QStringLiteral("ANALYZE"));
    return d;
  }();
  return *db;
}

void ReadShownRows(SearchList& list) {
  for (int i = std::max(0, list.position()); i < std::min(list.count(), list.position() + 20); ++i)
    benchmark::DoNotOptimize(list.at(i));
}

void Search(benchmark::State& state, BillSearch type, BillCriteria typed) {
  Db& db = District();
  for (auto _ : state) {
    auto list = OpenMasterList(db, type);
    PositionMasterList(*list, type, typed);
    ReadShownRows(*list);
  }
}

void BM_NameSearch(benchmark::State& state) { Search(state, BillSearch::Name, {"MOVA"}); }

// The baseline of the name search: the same first page read bare, one
// statement over the name index with the list's row, no list around it.
void BareRead(benchmark::State& state, bool kept) {
  Db& db = District();
  auto list = OpenMasterList(db, BillSearch::Name);
  PositionMasterList(*list, BillSearch::Name, {"MOVA"});
  const QString sql = QStringLiteral("SELECT %1 FROM TCMaster m WHERE m.Name >= ? ORDER BY m.Name, m.BillNo LIMIT 20")
                          .arg(MasterRowColumns("m"));
  const QString first = list->current()->text("BillNo");
  for (auto _ : state) {
    Rows rows = kept ? db.queryKept(sql, {QStringLiteral("MOVA")}) : db.query(sql, {QStringLiteral("MOVA")});
    if (rows.empty() || rows[0].text("BillNo") != first) state.SkipWithError("not the list's first row");
    benchmark::DoNotOptimize(rows);
  }
}
// Prepared afresh each time, as a plain query of the program runs.
void BM_NameSearchBareRead(benchmark::State& state) { BareRead(state, false); }
// With its statement kept prepared, as the list keeps its own.
void BM_NameSearchBareReadKept(benchmark::State& state) { BareRead(state, true); }

void BM_NameSearchChangedOwner(benchmark::State& state) {
  // The owner name of the middle address change of the district.
  QString name = District()
                     .scalar(QStringLiteral("SELECT a.Name FROM TCAddress a JOIN TCMaster m ON m.BillNo = a.BillNo "
                                            "WHERE a.Name <> m.Name ORDER BY a.Name "
                                            "LIMIT 1 OFFSET (SELECT count(*) / 2 FROM TCAddress)"))
                     .toString();
  Search(state, BillSearch::Name, {name});
}
void BM_BillSearch(benchmark::State& state) { Search(state, BillSearch::Bill, {"", StoredBillNo("61234")}); }

void BM_PageForward(benchmark::State& state) {
  Db& db = District();
  auto list = OpenMasterList(db, BillSearch::Name);
  PositionMasterList(*list, BillSearch::Name, {"A"});
  for (auto _ : state) {
    if (list->pastEnd()) list->setPosition(0);
    list->page(250);
    ReadShownRows(*list);
  }
}

}  // namespace

BENCHMARK(BM_NameSearchBareRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameSearchBareReadKept)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameSearchChangedOwner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BillSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageForward)->Unit(benchmark::kMillisecond);
