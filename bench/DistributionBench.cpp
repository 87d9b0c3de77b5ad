// Distributing a day of 5,000 receipts (and 50 voids) on a district of
// 100,000 bills with 60,000 earlier receipts already paid over, and reversing
// that distribution.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "db/Office.h"
#include "distribution/Distribution.h"
#include "shell/Globals.h"
#include "support/District.h"

namespace {

constexpr int kBills = 100000;
constexpr int kEarlierReceipts = 60000;
constexpr int kDayReceipts = 5000;
constexpr int kDayVoids = 50;
const QDate kDay(2019, 4, 15);

// A select list copying every column of a template row, with some replaced.
QString CopyList(Db& db, const QString& table, const QMap<QString, QString>& replaced) {
  QStringList list;
  for (const QString& c : db.columns(table)) list << replaced.value(c.toLower(), c);
  return list.join(", ");
}

// The district fixture grown to 100,000 bills, the earlier receipts stamped
// with distribution 1 of every body, and the day's receipts and voids.
struct District {
  QTemporaryDir dir;
  District() {
    const QString path = dir.filePath("MC-Taxcoll-250.db");
    Db::create(path);
    gConnection.close();
    gConnection.open(path);
    Db& db = gConnection;
    Transaction t(db);
    db.execScript(SourceFileText("tests/support/district.sql"));
    const QString sequence = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) ";
    db.exec(sequence + "INSERT INTO TCMaster SELECT " +
                CopyList(db, "TCMaster", {{"control", "printf('%06d', 100000 + i)"}, {"billno", "printf('B%04d', i)"}}) +
                " FROM n, TCMaster WHERE TCMaster.BillNo = '    1'",
            {kBills});
    auto receipts = [&](int count, const QString& day, const QString& key) {
      db.exec(sequence + "INSERT INTO TCReceipt SELECT " +
                  CopyList(db, "TCReceipt",
                           {{"recnum", QString("'%1' || printf('%04d', 1000 + i)").arg(day)},
                            {"billno", "printf('B%04d', i)"},
                            {"rdate", QString("'%1'").arg(day.left(4) + "-" + day.mid(4, 2) + "-" + day.mid(6, 2))},
                            {"cdisbnum", "'" + key + "'"},
                            {"tdisbnum", "'" + key + "'"},
                            {"sdisbnum", "'" + key + "'"}}) +
                  " FROM n, TCReceipt WHERE TCReceipt.Recnum = '201904150001'",
              {count});
    };
    for (int day = 1; day <= 10; ++day) receipts(kEarlierReceipts / 10, QString("201903%1").arg(day, 2, 10, QChar('0')), "201901");
    for (const char* cts : {"C", "T", "S"})
      db.exec("INSERT INTO tbl_DisbDates (Disbnum, DisbDate, DepositDate, CTS, DisbType) VALUES (1, '2019-03-10', "
              "'2019-03-10', ?, 'RE')",
              {cts});
    receipts(kDayReceipts, "20190415", "      ");
    db.exec("DELETE FROM TCReceipt WHERE Recnum = '201904150001'");
    QStringList negated;
    for (const QString& c : ItemColumns()) negated << c;
    negated << "Overage" << "Refund";
    QMap<QString, QString> voidColumns;
    for (const QString& c : negated) voidColumns.insert(c.toLower(), "-" + c);
    QStringList voidList;
    for (const QString& c : db.columns("TCVoidReceipt")) {
      const QString lower = c.toLower();
      if (voidColumns.contains(lower)) voidList << voidColumns[lower];
      else if (lower == "vdate" || lower == "sysdate") voidList << "'2019-04-15'";
      else if (lower == "reason") voidList << "'WRONG BILL'";
      else if (lower.startsWith("r") && lower.endsWith("disbnum")) voidList << c.mid(1);
      else voidList << c;
    }
    db.exec(QString("INSERT INTO TCVoidReceipt SELECT %1 FROM TCReceipt WHERE Recnum LIKE '20190415%' LIMIT ?")
                .arg(voidList.join(", ")),
            {kDayVoids});
    t.commit();
    gTaxYear = ReadTaxYear(db);
  }
};

District& TheDistrict() {
  static District d;
  return d;
}

void DistributeAll() {
  for (Body body : kBodies) DistributeBody(gConnection, {body, 2, kDay, kDay});
}

void ReverseAll() {
  for (Body body : kBodies) ReverseDistribution(gConnection, body, 2);
}

// The rows the day's distribution wrote, to show the work was done.
double DistributedRows() {
  return gConnection
      .scalar("SELECT (SELECT count(*) FROM TCDistribution WHERE CDisbNum = '201902' OR TDisbNum = '201902' OR "
              "SDisbNum = '201902') + (SELECT count(*) FROM TCVoidDistribution WHERE CDisbNum = '201902' OR "
              "TDisbNum = '201902' OR SDisbNum = '201902')")
      .toDouble();
}

void BM_DistributeDay(benchmark::State& state) {
  TheDistrict();
  double rows = 0;
  for (auto _ : state) {
    DistributeAll();
    state.PauseTiming();
    rows = DistributedRows();
    ReverseAll();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
  state.counters["receipts/s"] =
      benchmark::Counter(double(kDayReceipts + kDayVoids) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DistributeDay)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ReverseDay(benchmark::State& state) {
  TheDistrict();
  double rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DistributeAll();
    state.ResumeTiming();
    ReverseAll();
    state.PauseTiming();
    rows = DistributedRows();
    state.ResumeTiming();
  }
  state.counters["rows left"] = rows;
}
BENCHMARK(BM_ReverseDay)->Unit(benchmark::kMillisecond)->Iterations(20);

// A bare scan of the day's receipts, for scale.
void BM_ScanDayReceipts(benchmark::State& state) {
  TheDistrict();
  for (auto _ : state)
    benchmark::DoNotOptimize(gConnection.query("SELECT * FROM TCReceipt WHERE Recnum <= '201904159999' AND "
                                               "trim(CDisbNum) = ''").size());
}
BENCHMARK(BM_ScanDayReceipts)->Unit(benchmark::kMillisecond);

}  // namespace

// The benchmark program needs one main; a weak one so that a shared main of
// the bench folder takes its place.
__attribute__((weak)) int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
