// The returns workbook (All Taxes) on a generated district, beside its bare
// counterpart in the same program: the walk's statement read bare, every row
// written as a row of as many text and number cells by libxlsxwriter in its
// constant-memory mode, with nothing between the two. Peak memory as "peak_MB".
//
//   TAXCOLL_BENCH_BILLS=20000 build/taxcoll_bench --benchmark_filter=ReturnsWorkbook
#include <benchmark/benchmark.h>

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <xlsxwriter.h>

#include "BenchSupport.h"
#include "db/Db.h"
#include "returns/CurrentBills.h"
#include "returns/ReturnsWorkbook.h"

namespace {

Db& District() {
  return BenchDistrict(QStringLiteral("returns-workbook"), [](Db& db) {
    // One bill in five paid by school installments, the first one paid.
    db.exec(
        QStringLiteral("UPDATE TCMaster SET SPayFlag = 'I', Pay1Flag = 'F' WHERE SPayFlag = ' ' AND rowid % 5 = 0"));
  });
}

void BM_ReturnsWorkbook(benchmark::State& state) {
  Db& db = District();
  QTemporaryDir desktop;
  ResetPeakRss();
  int rows = 0;
  for (auto _ : state) {
    const ReturnsFileRun run = CreateReturnsFile(db, ReturnsType::AllTaxes, desktop.path());
    if (run.end != ReturnsFileRun::End::Created) state.SkipWithError("the workbook was not created");
    rows = run.billRows;
  }
  state.counters["rows"] = rows;
  ReportPeakRss(state);
}
BENCHMARK(BM_ReturnsWorkbook)->Unit(benchmark::kMillisecond)->Iterations(2);

// The bare counterpart: the same statement, each row's first 13 texts and 26
// numbers written as they are read.
void BM_ReturnsWorkbookBare(benchmark::State& state) {
  Db& db = District();
  QTemporaryDir desktop;
  const QString sql = BillWalkSql(BillSelection::Returns, true);
  ResetPeakRss();
  int rows = 0;
  for (auto _ : state) {
    const QByteArray path = QFile::encodeName(QDir(desktop.path()).filePath(QStringLiteral("bare.xlsx")));
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(path.constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* textFormat = workbook_add_format(book);
    format_set_num_format(textFormat, "@");
    lxw_format* moneyFormat = workbook_add_format(book);
    format_set_num_format(moneyFormat, "$0.00");
    QSqlQuery q(db.handle());
    q.setForwardOnly(true);
    q.exec(sql);
    std::vector<int> texts, numbers;
    rows = 0;
    while (q.next()) {
      if (texts.empty())
        for (int c = 0; c < q.record().count(); ++c) {
          const bool text = q.value(c).typeId() == QMetaType::QString;
          if (text && texts.size() < 13) texts.push_back(c);
          if (!text && numbers.size() < 26) numbers.push_back(c);
        }
      ++rows;
      lxw_col_t col = 0;
      for (int c : texts)
        worksheet_write_string(sheet, lxw_row_t(rows), col++, q.value(c).toString().toUtf8().constData(), textFormat);
      for (int c : numbers)
        worksheet_write_number(sheet, lxw_row_t(rows), col++, q.value(c).toDouble() / 100.0, moneyFormat);
    }
    workbook_close(book);
  }
  state.counters["rows"] = rows;
  ReportPeakRss(state);
}
BENCHMARK(BM_ReturnsWorkbookBare)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
