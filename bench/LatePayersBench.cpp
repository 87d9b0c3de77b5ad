// The Act 1 late-payer run on the generated 100,000-bill district, to which the
// set-up adds school installment payers (every third bill whose school tax is
// unpaid) with their installment receipts: most pay on time, one in twenty pays
// installment 1 late at penalty, one in twenty leaves installments 2 and 3
// unpaid, one in twenty has a voided late receipt. Measured: a bare SELECT of
// those bills joined to their standing receipts, the selection pass (the same
// rows grouped by bill, the late test, the look-up of each bill to be listed,
// the statistics), and the whole run drawn on the recording surface.
#include <benchmark/benchmark.h>

#include <QSqlQuery>
#include <QTemporaryDir>

#include "db/Db.h"
#include "platform/Surface.h"
#include "state_reports/LatePayerPages.h"
#include "state_reports/LatePayers.h"
#include "support/Generator.h"

namespace {

struct InstallmentDistrict {
  QTemporaryDir dir;
  Db db{QStringLiteral("late-payers-bench")};
  LatePayerSettings settings;

  InstallmentDistrict() {
    const QString path = dir.filePath(QStringLiteral("late-payers.db"));
    GenerateDistrictFile(path, kMaxGeneratedBills);
    if (!db.open(path)) throw std::runtime_error("cannot open the generated district");
    Transaction t(db);
    db.exec(
        QStringLiteral("UPDATE TCMaster SET SPayFlag = 'I', "
                       "Pay1Flag = CASE WHEN rowid % 20 = 0 THEN 'P' ELSE 'F' END, "
                       "Pay2Flag = CASE WHEN rowid % 20 = 3 THEN ' ' ELSE 'F' END, "
                       "Pay3Flag = CASE WHEN rowid % 20 IN (0, 3) THEN ' ' ELSE 'F' END "
                       "WHERE rowid % 3 = 0 AND trim(SPayFlag) = ''"));
    // One receipt per installment paid; the voided late receipts beside them.
    struct Receipts {
      int n;
      const char *date, *pay1, *pay2, *pay3, *voided, *where;
    } receipts[] = {
        {1, "CASE WHEN rowid % 20 = 0 THEN '2019-09-20' ELSE '2019-09-05' END",
         "CASE WHEN rowid % 20 = 0 THEN 'P' ELSE 'F' END", "' '", "' '", "NULL", "Pay1Flag <> ' '"},
        {2, "'2019-11-01'", "' '", "'F'", "' '", "NULL", "Pay2Flag <> ' '"},
        {3, "'2019-12-20'", "' '", "' '", "'F'", "NULL", "Pay3Flag <> ' '"},
        {4, "'2019-09-25'", "'P'", "' '", "' '", "'2019-09-26'", "rowid % 20 = 6"},
    };
    for (const Receipts& r : receipts)
      db.exec(QStringLiteral("INSERT INTO TCReceipt (Recnum, BillNo, Control, Name, RDate, SPayFlag, Pay1Flag, "
                             "Pay2Flag, Pay3Flag, VDate) "
                             "SELECT printf('I%011d', rowid * 4 + ?), BillNo, Control, Name, ") +
                  QString::fromLatin1(r.date) + ", 'I', " + r.pay1 + ", " + r.pay2 + ", " + r.pay3 + ", " + r.voided +
                  " FROM TCMaster WHERE SPayFlag = 'I' AND " + r.where,
              {r.n});
    t.commit();
    db.exec(QStringLiteral("ANALYZE"));
    settings = ReadLatePayerSettings(db);
    if (!settings.problem.isEmpty()) throw std::runtime_error(settings.problem.toStdString());
  }
};

InstallmentDistrict& TheDistrict() {
  static InstallmentDistrict d;
  return d;
}

void BM_LatePayersBareSelect(benchmark::State& state) {
  Db& db = TheDistrict().db;
  for (auto _ : state) {
    qint64 rows = 0;
    db.scan(QString::fromLatin1(kLatePayerPassSql), {}, [&](const QSqlQuery& q) {
      for (int i = 0; i < 14; ++i) benchmark::DoNotOptimize(q.value(i));
      ++rows;
    });
    state.counters["rows"] = double(rows);
  }
}

void BM_LatePayersSelectionPass(benchmark::State& state) {
  InstallmentDistrict& d = TheDistrict();
  for (auto _ : state) {
    const LatePayerRun run = GatherLatePayers(d.db, d.settings.lastOnTime);
    state.counters["installment payers"] = double(run.statistics.installmentPayers);
    state.counters["listed"] = double(run.bills.size());
  }
}

void BM_LatePayersWholeRun(benchmark::State& state) {
  InstallmentDistrict& d = TheDistrict();
  for (auto _ : state) {
    const LatePayerRun run = GatherLatePayers(d.db, d.settings.lastOnTime);
    RecordingSurface s;
    DrawLatePayerReport(s, d.settings.heading, run, false);
    s.endDoc();
    state.counters["pages"] = double(s.pages);
  }
}

}  // namespace

BENCHMARK(BM_LatePayersBareSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LatePayersSelectionPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LatePayersWholeRun)->Unit(benchmark::kMillisecond)->Iterations(3);
