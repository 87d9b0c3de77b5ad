// Start-up on districts of 1,000 and 100,000 bills: the data source looked
// up, the file attached (journal mode, upgrade check), the upkeep asked and the
// caption and tax year read, on a connection held open to the end of each
// start as the program holds it. Start-up reads no bill when there is no
// upkeep to do, so its time and its memory should not follow the district's
// size. Beside it, the bare floor: the file opened through the driver and one
// row of the office read.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "BenchSupport.h"
#include "db/Db.h"
#include "db/Office.h"
#include "shell/Startup.h"

namespace {

// A district of `bills` bills named in an odbc.ini of its own folder, with
// $ODBCINI pointing at it.
QString StartupDistrict(int bills) {
  const QString path = BenchDistrictFile(QStringLiteral("startup-%1").arg(bills), bills);
  const QString ini = QFileInfo(path).dir().filePath(QStringLiteral("startup-%1.ini").arg(bills));
  QFile f(ini);
  if (f.open(QIODevice::WriteOnly))
    f.write(QStringLiteral("[Marr-Taxcoll-2019]\nDatabase = %1\n").arg(path).toUtf8());
  qputenv("ODBCINI", ini.toUtf8());
  return path;
}

void BM_Startup(benchmark::State& state) {
  StartupDistrict(int(state.range(0)));
  {
    // Once, so that the timed starts find the file as a start after the
    // first finds it: upgraded and its upkeep done.
    Db db;
    if (!OpenDataSource(db, ConnectionString(QString()))) state.SkipWithError("the district could not be opened");
    RunUpkeep(db);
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
BENCHMARK(BM_Startup)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);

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
