#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include "BenchSupport.h"
#include "db/Db.h"
#include "platform/Allocator.h"
#include "platform/JournalAccess.h"
#include "shell/Startup.h"
#include "support/Generator.h"

// The data layer on a district of 100,000 bills, generated once per run:
// opening the file with the start-up upkeep, a bill look-up by number and a
// search by the first letters of the owner's name.

namespace {

const QString& DistrictPath() {
  static QTemporaryDir dir;
  static const QString path = [] {
    QString p = dir.filePath(QStringLiteral("district.db"));
    GenerateDistrictFile(p);
    return p;
  }();
  return path;
}

Db gDistrict;  // the connection of the look-up benchmarks, closed before the program ends

Db& OpenDistrict() {
  if (!gDistrict.isOpen() && !gDistrict.open(DistrictPath()))
    throw std::runtime_error("cannot open the generated district");
  return gDistrict;
}

void BM_OpenWithUpkeep(benchmark::State& state) {
  const QString& path = DistrictPath();
  for (auto _ : state) {
    Db db;
    if (!db.open(path)) state.SkipWithError("open failed");
    RunUpkeep(db);
    db.close();
  }
}
BENCHMARK(BM_OpenWithUpkeep)->Unit(benchmark::kMillisecond);

// Start-up (the open, the upgrade check and the upkeep) on the district while
// another program holds it: argument 0 a reader (upkeep to do, which it keeps
// from being written), 1 a writer in the middle of its transaction, 2 a writer
// holding it exclusively (start-up refuses the file as in use). Each start
// gives up on the lock after a moment instead of waiting out the timeout once
// per statement.
void BM_StartupOnAHeldFile(benchmark::State& state) {
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("held.db"));
  if (!QFile::exists(path)) {
    QFile::copy(DistrictPath(), path);
    Db db;
    if (!db.open(path)) state.SkipWithError("open failed");
    db.exec(QStringLiteral("UPDATE TCMaster SET Pay2Flag = '' WHERE rowid = 1"));
  }
  const QString ini = dir.filePath(QStringLiteral("odbc.ini"));
  QFile f(ini);
  if (!f.open(QIODevice::WriteOnly)) state.SkipWithError("cannot write odbc.ini");
  f.write(QStringLiteral("[Marr-Taxcoll-2019]\nDatabase = %1\n").arg(path).toUtf8());
  f.close();
  qputenv("ODBCINI", ini.toUtf8());

  Db holder;
  if (!holder.open(path)) state.SkipWithError("open failed");
  switch (state.range(0)) {
    case 0:
      holder.exec(QStringLiteral("BEGIN"));
      holder.scalar(QStringLiteral("SELECT count(*) FROM TCMaster"));
      break;
    case 1:
      holder.exec(QStringLiteral("BEGIN IMMEDIATE"));
      holder.exec(QStringLiteral("UPDATE tbl_District SET District = District"));
      break;
    default: holder.exec(QStringLiteral("BEGIN EXCLUSIVE"));
  }
  for (auto _ : state) {
    Db db;
    if (OpenDataSource(db, ConnectionString(QString()))) RunUpkeep(db);
    db.close();
  }
  holder.exec(QStringLiteral("ROLLBACK"));
}
BENCHMARK(BM_StartupOnAHeldFile)->Arg(0)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);

// The bill row with its latest adjustment and latest address change, as the
// posting windows read a bill.
void BM_BillLookupByNumber(benchmark::State& state) {
  Db& db = OpenDistrict();
  int n = 0;
  for (auto _ : state) {
    n = (n + 7919) % 99000;
    const QString billNo = QStringLiteral("%1").arg(n + 1, 5);
    auto bill = db.queryOne(QStringLiteral("SELECT * FROM TCMaster WHERE BillNo = ?"), {billNo});
    auto adjust =
        db.queryOne(QStringLiteral("SELECT * FROM TCAdjust WHERE BillNo = ? ORDER BY AdjNo DESC LIMIT 1"), {billNo});
    auto address =
        db.queryOne(QStringLiteral("SELECT * FROM TCAddress WHERE BillNo = ? ORDER BY AddrID DESC LIMIT 1"), {billNo});
    if (!bill) state.SkipWithError("bill not found");
    benchmark::DoNotOptimize(adjust);
    benchmark::DoNotOptimize(address);
  }
}
BENCHMARK(BM_BillLookupByNumber)->Unit(benchmark::kMicrosecond);

const char* const kPrefixes[] = {"AND", "KOV", "O'N", "SMI", "WIL", "ZIM"};

// The first 50 owners whose name begins with the typed letters, for three ways
// of writing the condition.
void NameSearch(benchmark::State& state, const QString& sql, bool patternBound) {
  Db& db = OpenDistrict();
  size_t i = 0;
  for (auto _ : state) {
    const QString prefix = QString::fromLatin1(kPrefixes[i++ % std::size(kPrefixes)]);
    Rows rows = db.query(sql, {patternBound ? prefix + '%' : prefix});
    if (rows.empty()) state.SkipWithError("no names found");
    benchmark::DoNotOptimize(rows);
  }
}

// The letters bound and the wildcard added in SQL: SQLite cannot narrow the
// name index with it and walks the index from the start.
void BM_NamePrefixSearch_ConcatenatedPattern(benchmark::State& state) {
  NameSearch(state, QStringLiteral("SELECT BillNo, Name FROM TCMaster WHERE Name LIKE ? || '%' ORDER BY Name LIMIT 50"),
             false);
}
BENCHMARK(BM_NamePrefixSearch_ConcatenatedPattern)->Unit(benchmark::kMicrosecond);

// The whole pattern bound: SQLite narrows the name index to the prefix.
void BM_NamePrefixSearch_BoundPattern(benchmark::State& state) {
  NameSearch(state, QStringLiteral("SELECT BillNo, Name FROM TCMaster WHERE Name LIKE ? ORDER BY Name LIMIT 50"), true);
}
BENCHMARK(BM_NamePrefixSearch_BoundPattern)->Unit(benchmark::kMicrosecond);

// The inquiry's positioning: the first 50 names at or after the letters.
void BM_NameSearch_AtOrAfter(benchmark::State& state) {
  NameSearch(state, QStringLiteral("SELECT BillNo, Name FROM TCMaster WHERE Name >= ? ORDER BY Name, BillNo LIMIT 50"),
             false);
}
BENCHMARK(BM_NameSearch_AtOrAfter)->Unit(benchmark::kMicrosecond);

}  // namespace

// The reports' drawing measures text, which needs the GUI side of Qt. The
// allocator is settled as the program settles it; TAXCOLL_BENCH_PLAIN_MALLOC=1
// keeps the C library's defaults, for measuring the two side by side. So with
// the page cache: TAXCOLL_BENCH_HEAP_PAGE_CACHE=1 starts the engine before the
// first connection opens, which leaves the page cache on the heap instead of in
// the program's own pool. Started with --commits-beside and a district file,
// it is the other desk of the district check's benchmark (CommitsBeside).
int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("TAXCOLL_BENCH_PLAIN_MALLOC")) TuneAllocator();
  if (qEnvironmentVariableIsSet("TAXCOLL_BENCH_HEAP_PAGE_CACHE")) sqlite3_initialize();
  InstallJournalAccess();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc == 3 && qstrcmp(argv[1], "--commits-beside") == 0) return CommitsBeside(QString::fromLocal8Bit(argv[2]));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gDistrict.close();
  return 0;
}
