// Distributing a day of 5,000 receipts (and 50 voids) on a generated district
// of 100,000 bills whose earlier receipts were paid over in distribution 1 of
// every body, and reversing that distribution.
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "db/Office.h"
#include "distribution/Distribution.h"
#include "distribution/DistributionReport.h"
#include "distribution/TwpDistributionReport.h"
#include "platform/Surface.h"
#include "shell/Globals.h"
#include "support/Generator.h"

namespace {

constexpr int kBills = 100000;
// kDayReceipts is the LIMIT on the day's receipts and, together with kDayVoids, the count behind
// the receipts/s rate.
constexpr int kDayReceipts = 5000;
constexpr int kDayVoids = 50;
// kEarlier dates distribution 1, made before the day's receipts exist; kDay dates those receipts
// and distribution 2.
const QDate kEarlier(2019, 11, 14);
const QDate kDay(2019, 11, 15);

// Built once through TheDistrict: it generates the district, makes it the global connection, pays
// over the generated receipts as distribution 1 of each body, then adds the day's receipts and
// voids in one transaction.
struct District {
  QTemporaryDir dir;
  District() {
    const QString path = dir.filePath("MC-Taxcoll-250.db");
    GenerateDistrictFile(path, kBills);
    gConnection.close();
    gConnection.open(path);
    gTaxYear = ReadTaxYear(gConnection);
    Db& db = gConnection;
    for (Body body : kBodies) DistributeBody(db, {body, 1, kEarlier, kEarlier}, ReadDistributionVersion(db, body));

    // The day: unpaid bills paid in full at face, a few of them voided.
    Transaction t(db);
    QStringList columns = {"Control",  "BillNo",   "Recnum",   "Name",     "Map3",     "Map4",     "Map5",
                           "RDate",    "Payor",    "Checknum", "CPayFlag", "TPayFlag", "SPayFlag", "CDisbNum",
                           "TDisbNum", "SDisbNum", "Pay1Flag", "Pay2Flag", "Pay3Flag"};
    // The select expressions follow `columns`; bare names copy the bill's column and quoted ones
    // are constants. Recnum is '20191115' followed by a four-digit row number in BillNo order, so
    // the third bill gets 201911150003.
    QStringList values = {
        "Control",  "BillNo",       "'20191115' || printf('%04d', row_number() OVER (ORDER BY BillNo))",
        "Name",     "Map3",         "Map4",
        "Map5",     "'2019-11-15'", "Name",
        "'CASH'",   "'F'",          "'F'",
        "'F'",      "'      '",     "'      '",
        "'      '", "' '",          "' '",
        "' '"};
    for (const TaxItem& item : kTaxItems) {
      columns << item.face;
      values << item.face;
    }
    // Only bills with all three pay flags blank and a BillNo not starting with X are taken, the
    // first kDayReceipts of them by BillNo, each paid at face with blank disbursement numbers.
    db.exec(QString("INSERT INTO TCReceipt (%1) SELECT %2 FROM TCMaster WHERE trim(CPayFlag) = '' AND "
                    "trim(TPayFlag) = '' AND trim(SPayFlag) = '' AND BillNo NOT LIKE 'X%' ORDER BY BillNo LIMIT ?")
                .arg(columns.join(", "), values.join(", ")),
            {kDayReceipts});
    QStringList voidColumns = {"Control",  "BillNo",   "Recnum",   "Name",     "Map3",     "Map4",
                               "Map5",     "RDate",    "Payor",    "Checknum", "CPayFlag", "TPayFlag",
                               "SPayFlag", "Pay1Flag", "Pay2Flag", "Pay3Flag"};
    // The void values start as the same column names, copying the receipt; each item column is
    // then negated, so a void carries its receipt's amounts with the sign turned.
    QStringList voidValues = voidColumns;
    for (const QString& c : ItemColumns()) {
      voidColumns << c;
      voidValues << "-" + c;
    }
    voidColumns << "RCDisbNum"
                << "RTDisbNum"
                << "RSDisbNum"
                << "CDisbNum"
                << "TDisbNum"
                << "SDisbNum"
                << "VDate"
                << "SysDate"
                << "Reason";
    // The R-prefixed columns take the receipt's own disbursement numbers, while the void's
    // CDisbNum, TDisbNum and SDisbNum are left blank.
    voidValues << "CDisbNum"
               << "TDisbNum"
               << "SDisbNum"
               << "'      '"
               << "'      '"
               << "'      '"
               << "'2019-11-15'"
               << "'2019-11-15'"
               << "'WRONG BILL'";
    // Voids kDayVoids of the day's receipts.
    db.exec(QString("INSERT INTO TCVoidReceipt (%1) SELECT %2 FROM TCReceipt WHERE RDate = '2019-11-15' LIMIT ?")
                .arg(voidColumns.join(", "), voidValues.join(", ")),
            {kDayVoids});
    t.commit();
  }
};

// A function-local static: the district is built on first use and shared by every benchmark in the
// process, so each one sees what the earlier ones left.
District& TheDistrict() {
  static District d;
  return d;
}

// Makes distribution 2 of each body, dated kDay, reading each body's version just before its call.
void DistributeAll() {
  for (Body body : kBodies)
    DistributeBody(gConnection, {body, 2, kDay, kDay}, ReadDistributionVersion(gConnection, body));
}

void ReverseAll() {
  // Reverses distribution 2 of each body, reading the version afresh for each call.
  for (Body body : kBodies) ReverseDistribution(gConnection, body, 2, ReadDistributionVersion(gConnection, body));
}

// The rows the day's distribution wrote, to show the work was done.
double DistributedRows() {
  // '201902' is the key BM_ReportBareSelect passes for distribution 2; a row counts once even if
  // it carries the key in more than one body's column.
  return gConnection
      .scalar(
          "SELECT (SELECT count(*) FROM TCDistribution WHERE CDisbNum = '201902' OR TDisbNum = '201902' OR "
          "SDisbNum = '201902') + (SELECT count(*) FROM TCVoidDistribution WHERE CDisbNum = '201902' OR "
          "TDisbNum = '201902' OR SDisbNum = '201902')")
      .toDouble();
}

void BM_DistributeDay(benchmark::State& state) {
  TheDistrict();
  double rows = 0;
  for (auto _ : state) {
    DistributeAll();
    // Counting and reversing are paused, so only distribution is timed and every iteration starts
    // from the same undistributed day.
    state.PauseTiming();
    rows = DistributedRows();
    ReverseAll();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
  // Receipts and voids handled per second: 5,050 times the number of iterations, over the timed
  // seconds.
  state.counters["receipts/s"] =
      benchmark::Counter(double(kDayReceipts + kDayVoids) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DistributeDay)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ReverseDay(benchmark::State& state) {
  TheDistrict();
  double rows = 0;
  for (auto _ : state) {
    // Distribution is untimed here and only ReverseAll is measured; rows left shows what the
    // reversal leaves of distribution 2.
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

// A bare read of the day's receipts, for scale.
void BM_ReadDayReceipts(benchmark::State& state) {
  TheDistrict();
  // Recnum is compared as text, and the bound covers every four-digit number the day's receipts
  // can carry.
  for (auto _ : state)
    benchmark::DoNotOptimize(gConnection
                                 .query("SELECT * FROM TCReceipt WHERE Recnum <= '201911159999' AND "
                                        "trim(CDisbNum) = ''")
                                 .size());
}
BENCHMARK(BM_ReadDayReceipts)->Unit(benchmark::kMillisecond);

// The county, municipal and school reports of the day's distribution (number
// 2; argument 0, 1, 2): the data pass beside a bare SELECT of the same rows in
// the same order, and a whole copy read and drawn on a recording surface.
void DayDistributed() {
  TheDistrict();
  // Distributes the day only when tbl_DisbDates has no row for distribution 2, so repeated calls
  // do not distribute it twice.
  if (gConnection.scalar("SELECT count(*) FROM tbl_DisbDates WHERE Disbnum = 2").toInt() == 0) DistributeAll();
}

// The report's own statement of each section, read bare.
void BM_ReportBareSelect(benchmark::State& state) {
  DayDistributed();
  // The argument indexes kBodies; the key is the one DistributedRows counts.
  const Body body = kBodies[size_t(state.range(0))];
  const QString key = QStringLiteral("201902");
  int rows = 0;
  for (auto _ : state) {
    rows = 0;
    // Runs both the distributed and the voided section statements, so rows is their sum for one
    // pass.
    for (bool voided : {false, true})
      gConnection.forEach(DistributionSectionSql(body, voided), DistributionSectionParams(body, key),
                          [&](const Row&) { ++rows; });
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_ReportBareSelect)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ReportData(benchmark::State& state) {
  DayDistributed();
  const Body body = kBodies[size_t(state.range(0))];
  size_t rows = 0;
  for (auto _ : state) {
    // The municipal report has its own reader with regular and voided parts; the other bodies
    // share one reader with distributed and voided parts.
    if (body == Body::Municipal) {
      const auto data = ReadTwpDistributionReport(gConnection, 2);
      rows = data.regular.rows.size() + data.voided.rows.size();
    } else {
      const auto data = ReadDistributionReport(gConnection, body, 2);
      rows = data.distributed.rows.size() + data.voided.rows.size();
    }
  }
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ReportData)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ReportWholeCopy(benchmark::State& state) {
  DayDistributed();
  const Body body = kBodies[size_t(state.range(0))];
  int pages = 0;
  for (auto _ : state) {
    // A fresh surface each pass, set up by the report's own page setup before drawing.
    RecordingSurface s;
    if (body == Body::Municipal) {
      SetUpTwpReportPage(s);
      DrawTwpDistributionReport(s, ReadTwpDistributionReport(gConnection, 2), kDay);
    } else {
      SetUpDistributionReportPage(s);
      DrawDistributionReport(s, ReadDistributionReport(gConnection, body, 2), kDay);
    }
    // endDoc finishes the last page so that pages is final.
    s.endDoc();
    pages = s.pages;
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_ReportWholeCopy)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
