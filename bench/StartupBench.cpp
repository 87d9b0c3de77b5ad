// Start-up on districts of 1,000 and 100,000 bills: the data source looked
// up, the file attached (journal mode, upgrade check), the upkeep asked and the
// caption and tax year read, on a connection held open to the end of each
// start as the program holds it. Start-up reads no bill when there is no
// upkeep to do, so its time and its memory should not follow the district's
// size. Each on a file made now and on one made by the earlier schema, without
// the indexes added since (second argument 1): its first start adds them
// (first_start_ms, first_start_MB), and the starts after it are timed. Beside
// it, the bare floor: the file opened through the driver and one row of the
// office read.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <stdexcept>

#include "BenchSupport.h"
#include "db/Db.h"
#include "db/Office.h"
#include "shell/Startup.h"

namespace {

// The indexes the first district files were made without.
const char* const kLaterIndexes[] = {
    "TCAddress_NameBillNo",      "TCAddress_Control",      "TCAddress_MapNameBillNo", "TCMaster_NameBillNo",
    "TCMaster_MapNameBillNo",    "TCMaster_MapBillNo",     "TCMaster_CPayFlagEmpty",  "TCMaster_TPayFlagEmpty",
    "TCMaster_SPayFlagEmpty",    "TCMaster_Pay1FlagEmpty", "TCMaster_Pay2FlagEmpty",  "TCMaster_Pay3FlagEmpty",
    "TCMaster_NonTaxableSchool", "TCReceipt_RDateRecnum",  "TCReceipt_NameControl",   "TCReceipt_ControlRecnum",
    "TCReceipt_MapRecnum",
};

// A district of `bills` bills named in an odbc.ini of its own folder, with
// $ODBCINI pointing at it; made by the earlier schema when `earlier`.
QString StartupDistrict(int bills, bool earlier = false) {
  const QString name = QStringLiteral("startup-%1%2").arg(bills).arg(earlier ? "-earlier" : "");
  const QString path = BenchDistrictFile(name, bills);
  if (earlier) {
    Db db;
    if (!db.open(path)) throw std::runtime_error("the district could not be opened");
    for (const char* index : kLaterIndexes) db.exec(QStringLiteral("DROP INDEX %1").arg(QLatin1String(index)));
    db.exec(QStringLiteral("VACUUM"));
  }
  const QString ini = QFileInfo(path).dir().filePath(name + QStringLiteral(".ini"));
  QFile f(ini);
  if (f.open(QIODevice::WriteOnly)) f.write(QStringLiteral("[Marr-Taxcoll-2019]\nDatabase = %1\n").arg(path).toUtf8());
  qputenv("ODBCINI", ini.toUtf8());
  return path;
}

void BM_Startup(benchmark::State& state) {
  StartupDistrict(int(state.range(0)), state.range(1) != 0);
  {
    // Once, so that the timed starts find the file as a start after the
    // first finds it: upgraded and its upkeep done.
    ResetPeakRss();
    QElapsedTimer first;
    first.start();
    Db db;
    if (!OpenDataSource(db, ConnectionString(QString()))) state.SkipWithError("the district could not be opened");
    RunUpkeep(db);
    state.counters["first_start_ms"] = double(first.nsecsElapsed()) / 1e6;
    state.counters["first_start_MB"] = PeakRssMb();
  }
  ResetPeakRss();
  for (auto _ : state) {
    Db db;
    if (!OpenDataSource(db, ConnectionString(QString()))) state.SkipWithError("the district could not be opened");
    if (!RunUpkeep(db)) state.SkipWithError("the upkeep could not run");
    benchmark::DoNotOptimize(FullCaption(db));
    benchmark::DoNotOptimize(ReadTaxYear(db));
  }
  ReportPeakRss(state);
}
BENCHMARK(BM_Startup)
    ->ArgsProduct({{1000, 100000}, {0, 1}})
    ->ArgNames({"bills", "earlier"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_BareStartup(benchmark::State& state) {
  const QString path = StartupDistrict(int(state.range(0)));
  ResetPeakRss();
  for (auto _ : state) {
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare start"));
      db.setDatabaseName(path);
      if (!db.open()) state.SkipWithError("the district could not be opened");
      QSqlQuery q(db);
      q.exec(QStringLiteral("SELECT TwpBoro FROM tbl_Twpboro LIMIT 1"));
      benchmark::DoNotOptimize(q.next());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bare start"));
  }
  ReportPeakRss(state);
}
BENCHMARK(BM_BareStartup)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
