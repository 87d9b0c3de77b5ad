// The listing reports on the generated district of 100,000 bills, each data
// pass set against a bare SELECT of the same rows and each whole copy drawn on
// the recording surface: the receipt report over every receipt (Date Entered),
// with one receipt in a hundred voided, and the address-change report over
// every change.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "core/Items.h"
#include "platform/Surface.h"
#include "reports/AddressReport.h"
#include "reports/ReceiptReport.h"
#include "support/Generator.h"

namespace {

constexpr int kBills = 100000;

Db& District() {
  static Db* db = [] {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("reports.db"));
    GeneratedDistrict made = GenerateDistrictFile(path, kBills);
    auto* d = new Db(QStringLiteral("report-bench"));
    if (!d->open(path)) throw std::runtime_error("cannot open the generated district");
    // One receipt in a hundred voided, entered on its own credit date.
    QStringList columns = {"Control", "BillNo", "AdjNo", "Recnum",   "Name",     "Map3",     "Map4",
                           "Map5",    "RDate",  "Payor", "Checknum", "CPayFlag", "TPayFlag", "SPayFlag"};
    QStringList values = columns;
    for (const QString& c : ItemColumns() + QStringList{"Overage", "Refund"}) {
      columns << c;
      values << "-" + c;
    }
    columns << "VDate"
            << "SysDate"
            << "Reason";
    values << "RDate"
           << "RDate"
           << "'WRONG BILL'";
    d->exec(QString("INSERT INTO TCVoidReceipt (%1) SELECT %2 FROM TCReceipt WHERE rowid % 100 = 0")
                .arg(columns.join(", "), values.join(", ")));
    d->exec("UPDATE TCReceipt SET VDate = RDate WHERE rowid % 100 = 0");
    d->exec(QStringLiteral("ANALYZE"));
    fprintf(stderr, "district: %d bills, %d receipts, %lld voids\n", made.bills, made.receipts,
            d->scalar("SELECT count(*) FROM TCVoidReceipt").toLongLong());
    return d;
  }();
  return *db;
}

// Every receipt: the first and last entry days of the file.
ReceiptRange EveryReceipt() {
  Db& db = District();
  const QString first = db.scalar("SELECT min(Recnum) FROM TCReceipt").toString();
  const QString last = db.scalar("SELECT max(Recnum) FROM TCReceipt").toString();
  return DateEnteredRange(QDate::fromString(first.left(8), "yyyyMMdd"),
                          QDate::fromString(last.left(8), "yyyyMMdd").addDays(1));
}

// The same receipt and void rows read bare, every column read once.
void BM_ReceiptRowsBareSelect(benchmark::State& state) {
  const ReceiptRange range = EveryReceipt();
  Db& db = District();
  for (auto _ : state) {
    qint64 n = 0;
    for (const char* sql : {"SELECT * FROM TCReceipt WHERE Recnum >= ? AND Recnum <= ? ORDER BY Recnum",
                            "SELECT * FROM TCVoidReceipt WHERE SysDate >= ? AND SysDate <= ? ORDER BY Recnum"}) {
      const bool voids = QByteArray(sql).contains("Void");
      const int columns = int(db.columns(voids ? "TCVoidReceipt" : "TCReceipt").size());
      db.scan(
          sql,
          voids ? QVariantList{IsoDate(range.start), IsoDate(range.end)} : QVariantList{range.startKey, range.endKey},
          [&n, columns](const QSqlQuery& q) {
            for (int i = 0; i < columns; ++i) benchmark::DoNotOptimize(q.value(i));
            ++n;
          });
    }
    state.counters["rows"] = double(n);
  }
}
BENCHMARK(BM_ReceiptRowsBareSelect)->Unit(benchmark::kMillisecond);

// The data pass: both lists, each receipt's void, the totals.
void BM_ReceiptReportData(benchmark::State& state) {
  const ReceiptRange range = EveryReceipt();
  for (auto _ : state) {
    const ReceiptReportData d = ReadReceiptReport(District(), range, ReceiptOrder::ReceiptNumber);
    state.counters["blocks"] = double(d.grandTotals.count);
  }
}
BENCHMARK(BM_ReceiptReportData)->Unit(benchmark::kMillisecond);

// One whole copy on the recording surface (data already read).
void BM_ReceiptReportCopy(benchmark::State& state) {
  const ReceiptRange range = EveryReceipt();
  const ReceiptReportData d = ReadReceiptReport(District(), range, ReceiptOrder::ReceiptNumber);
  const ReceiptReportHeader h =
      ReadReceiptReportHeader(District(), range, ReceiptOrder::ReceiptNumber, QDate(2019, 12, 31));
  for (auto _ : state) {
    RecordingSurface s;
    SetUpReceiptReportSurface(s);
    DrawReceiptReport(s, h, d);
    s.endDoc();
    state.counters["pages"] = s.pages;
  }
}
BENCHMARK(BM_ReceiptReportCopy)->Unit(benchmark::kMillisecond);

// The address-change report over every change of the district, set against a
// bare SELECT of the same TCAddress rows; and the whole run on the recording
// surface.
AddressSelection EveryChange() {
  AddressSelection s;
  s.start = QDate(1900, 1, 1);
  s.end = QDate(2100, 12, 31);
  s.startText = "01/01/1900";
  s.endText = "12/31/2100";
  s.order = AddressOrder::MapRef;
  return s;
}

void BM_AddressRowsBareSelect(benchmark::State& state) {
  Db& db = District();
  const int columns = int(db.columns("TCAddress").size());
  for (auto _ : state) {
    qint64 n = 0;
    db.scan("SELECT * FROM TCAddress WHERE ADate >= ? AND ADate <= ?", {"1900-01-01", "2100-12-31"},
            [&n, columns](const QSqlQuery& q) {
              for (int i = 0; i < columns; ++i) benchmark::DoNotOptimize(q.value(i));
              ++n;
            });
    state.counters["rows"] = double(n);
  }
}
BENCHMARK(BM_AddressRowsBareSelect)->Unit(benchmark::kMillisecond);

void BM_AddressReportData(benchmark::State& state) {
  for (auto _ : state) state.counters["entries"] = double(ReadAddressChanges(District(), EveryChange()).size());
}
BENCHMARK(BM_AddressReportData)->Unit(benchmark::kMillisecond);

void BM_AddressReportRun(benchmark::State& state) {
  const AddressSelection s = EveryChange();
  for (auto _ : state) {
    const auto entries = ReadAddressChanges(District(), s);
    RecordingSurface r;
    SetUpAddressReportSurface(r);
    DrawAddressReport(r, ReadAddressReportHeader(District(), s, QDate(2019, 12, 31)), entries);
    r.endDoc();
    state.counters["pages"] = r.pages;
  }
}
BENCHMARK(BM_AddressReportRun)->Unit(benchmark::kMillisecond);

}  // namespace
