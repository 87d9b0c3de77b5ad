// The long printed runs on a generated district ($TAXCOLL_BENCH_BILLS, else
// 100,000 bills), each written by the program's own PDF print job and set
// beside its bare counterpart in the same program: the same rows read by a bare
// SELECT and the same number of pages drawn with plain QPainter calls on a
// QPdfWriter (the run's own first pages, texts, fonts and rules). Every
// benchmark reports its peak resident memory (peak_MB); run one a process
// (--benchmark_filter) for a figure of its own. The left-for-collection
// preview reports when its first page is on the surface and what showing a
// page from the middle costs. The distribution reports print distribution 1,
// the year's collections. The left-for-collection report and the returns proof
// also run as the first run after the program's start (_FirstRun), their page
// cache filling during the run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "bills/MunicipalBill.h"
#include "bills/SchoolBill.h"
#include "bills/TaxBillData.h"
#include "db/Db.h"
#include "db/DistrictFile.h"
#include "db/Office.h"
#include "distribution/Distribution.h"
#include "distribution/DistributionReport.h"
#include "distribution/TwpDistributionReport.h"
#include "platform/PainterSurface.h"
#include "reports/AddressReport.h"
#include "returns/LeftForCollectionPages.h"
#include "returns/ReturnsProofPages.h"

namespace {

const QString kToday = QStringLiteral("04/15/2019");
constexpr int kBills = 300;  // bills printed in a bill run

// One bill in five paid by school installments, the first one paid, as the
// returns benchmarks have it.
void PayByInstallments(Db& db) {
  db.exec(QStringLiteral("UPDATE TCMaster SET SPayFlag = 'I', Pay1Flag = 'F' WHERE SPayFlag = ' ' AND rowid % 5 = 0"));
}
Db& District() { return BenchDistrict(QStringLiteral("report-runs"), PayByInstallments); }

// The runs' PDFs, kept in $TAXCOLL_BENCH_PDF_DIR when that is set (to compare
// a program's file with its bare counterpart's).
QString PdfPath(const QString& name) {
  static QTemporaryDir dir;
  const QString kept = qEnvironmentVariable("TAXCOLL_BENCH_PDF_DIR");
  return kept.isEmpty() ? dir.filePath(name) : kept + '/' + name;
}

// Keeps the first pages of a run for the bare drawing, and only counts the rest.
class SampleSurface : public RecordingSurface {
 public:
  static constexpr int kKept = 50;

 protected:
  void drawText(double x, double y, const QString& text, const SurfaceFont& font, const QColor& color) override {
    if (pages <= kKept) RecordingSurface::drawText(x, y, text, font, color);
  }
  void drawLine(double x1, double y1, double x2, double y2, const QColor& c, int width) override {
    if (pages <= kKept) RecordingSurface::drawLine(x1, y1, x2, y2, c, width);
  }
  void drawRect(double x1, double y1, double x2, double y2, const QColor& c, int width,
                std::optional<QColor> fill) override {
    if (pages <= kKept) RecordingSurface::drawRect(x1, y1, x2, y2, c, width, fill);
  }
};

// Every column of every row of a statement, as a bare read fetches them.
qint64 BareRead(Db& db, const QString& sql, const QVariantList& values = {}) {
  QSqlQuery q(db.handle());
  q.setForwardOnly(true);
  q.prepare(sql);
  for (const QVariant& v : values) q.addBindValue(v);
  q.exec();
  qint64 n = 0;
  while (q.next()) {
    const int columns = q.record().count();
    for (int i = 0; i < columns; ++i) benchmark::DoNotOptimize(q.value(i));
    ++n;
  }
  return n;
}

struct ReportRun {
  std::function<void(Surface&)> draw;  // the whole run, its reading included
  std::function<qint64()> bareRead;    // the same rows, read bare
};

// The run written by the program's PDF print job; returns its pages.
int PrintRun(const ReportRun& run) {
  auto job = PdfJob(PdfPath(QStringLiteral("run.pdf")));
  run.draw(*job);
  job->newPage();
  job->endDoc();
  return job->page();
}

// The program's run written by its PDF print job. Its district is opened and
// the run drawn once onto a surface that only counts before the clock starts,
// as the bare counterpart records its pages first: neither side pays for
// making the district's distributions, opening it or a cold cache.
void ProgramRun(benchmark::State& state, const ReportRun& run) {
  {
    CountingSurface warm;
    run.draw(warm);
    warm.endDoc();
  }
  ResetPeakRss();
  int pages = 0;
  for (auto _ : state) pages = PrintRun(run);
  state.counters["pages"] = pages;
  state.counters["pdf_kB"] = double(QFileInfo(PdfPath(QStringLiteral("run.pdf"))).size()) / 1024;
  ReportPeakRss(state);
}

// The bare counterpart: the rows read bare and as many pages drawn bare.
void BareRun(benchmark::State& state, const ReportRun& run) {
  BarePages sample;
  int pages = 0;
  {
    SampleSurface recorded;
    run.draw(recorded);
    recorded.endDoc();
    sample = BarePagesOf(recorded, SampleSurface::kKept);
    pages = recorded.pages;
  }
  ResetPeakRss();
  qint64 size = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(run.bareRead());
    size = DrawBarePdf(PdfPath(QStringLiteral("bare.pdf")), sample, pages);
  }
  state.counters["pages"] = pages;
  state.counters["pdf_kB"] = double(size) / 1024;
  ReportPeakRss(state);
}

// ---------------------------------------------------------------- left for collection

QString BothSectionsSql(BillSelection selection) { return BillWalkSql(selection, true); }

// The program's run as the first after its start: the district file
// attached as start-up attaches it, nothing read before, so that the page cache
// fills during the run as it does in the program; the peak counts from before
// the attach.
void FirstRunAfterStart(benchmark::State& state, const std::function<ReportRun(Db&)>& run) {
  const QString file = PreparedDistrictFile(QStringLiteral("report-runs-first"), PayByInstallments);
  ResetPeakRss();
  int pages = 0;
  for (auto _ : state) {
    Db db;
    if (!AttachDistrictFile(db, file)) state.SkipWithError("the district could not be attached");
    pages = PrintRun(run(db));
  }
  state.counters["pages"] = pages;
  ReportPeakRss(state);
}

ReportRun LeftForCollection(Db& db = District()) {
  return {[&db](Surface& s) {
            const LfcOffice office = *ReadLfcOffice(db, nullptr);
            DrawLeftForCollectionReport(db, s, office, LfcLayout{false}, kToday);
          },
          [] {
            return BareRead(District(), BothSectionsSql(BillSelection::FullPayments)) +
                   BareRead(District(), BothSectionsSql(BillSelection::Installments));
          }};
}

void BM_LeftForCollection_Program(benchmark::State& state) { ProgramRun(state, LeftForCollection()); }
void BM_LeftForCollection_Bare(benchmark::State& state) { BareRun(state, LeftForCollection()); }
void BM_LeftForCollection_FirstRun(benchmark::State& state) {
  FirstRunAfterStart(state, [](Db& db) { return LeftForCollection(db); });
}
BENCHMARK(BM_LeftForCollection_Program)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LeftForCollection_FirstRun)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LeftForCollection_Bare)->Unit(benchmark::kMillisecond)->Iterations(1);

// The preview: the report drawn onto the preview's pages as its window does;
// first_page_ms when the first page is drawn (the window shows it then), and
// page_shown_ms for painting a page from the middle of the report afterwards.
// Argument 0 keeps every page drawn (as the preview did before it kept a page
// index), 1 the page index, 2 the page index counted in steps as the window
// counts it: click_ms when the first step returns the preview to the clerk,
// the time of the run to the last step.
void BM_LeftForCollection_Preview(benchmark::State& state) {
  const LfcOffice office = *ReadLfcOffice(District(), nullptr);
  ResetPeakRss();
  double firstPage = 0, shown = 0, click = 0;
  int pages = 0;
  for (auto _ : state) {
    PreviewSurface s(1.4);
    s.setKeepsPageIndex(state.range(0) != 0);
    s.setOrientation(PageOrientation::Landscape);
    QElapsedTimer timer;
    timer.start();
    QImage screen(1200, 800, QImage::Format_RGB32);
    auto paintPage = [&](int index) {
      QPainter p(&screen);
      p.scale(1 / 15.0, 1 / 15.0);
      p.translate(0, -s.pageTop(index));
      s.paint(p, QRectF(0, s.pageTop(index), 1200 * 15.0, 800 * 15.0));
    };
    s.changed = [&] {
      if (s.pageCount() == 2 && firstPage == 0) {
        paintPage(0);
        firstPage = double(timer.nsecsElapsed()) / 1e6;
      }
    };
    if (state.range(0) == 2) {
      bool drawn = false;
      const bool whole = s.drawInSteps(
          [&](Surface& on, const PageStart* from) {
            DrawLeftForCollectionReport(District(), on, office, LfcLayout{true}, kToday, {},
                                        static_cast<const LfcPageStart*>(from));
          },
          [&](std::exception_ptr) { drawn = true; });
      click = double(timer.nsecsElapsed()) / 1e6;
      while (!whole && !drawn) QCoreApplication::processEvents();
    } else {
      DrawLeftForCollectionReport(District(), s, office, LfcLayout{true}, kToday);
    }
    s.endDoc();
    pages = s.pageCount();
    QElapsedTimer again;
    again.start();
    paintPage(pages / 2);
    shown = double(again.nsecsElapsed()) / 1e6;
    state.counters["kept_pages"] = s.keptPageCount();
  }
  state.counters["pages"] = pages;
  state.counters["first_page_ms"] = firstPage;
  state.counters["page_shown_ms"] = shown;
  if (state.range(0) == 2) state.counters["click_ms"] = click;
  ReportPeakRss(state);
}
BENCHMARK(BM_LeftForCollection_Preview)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---------------------------------------------------------------- returns proof

ReportRun ReturnsProof(Db& db = District()) {
  return {[&db](Surface& s) {
            s.setOrientation(PageOrientation::Landscape);
            const ReturnsOffice office = *ReadReturnsOffice(db, nullptr);
            DrawReturnsProof(db, s, office, false, kToday);
          },
          [] { return BareRead(District(), BillWalkSql(BillSelection::Returns, false)); }};
}

void BM_ReturnsProof_Program(benchmark::State& state) { ProgramRun(state, ReturnsProof()); }
void BM_ReturnsProof_Bare(benchmark::State& state) { BareRun(state, ReturnsProof()); }
void BM_ReturnsProof_FirstRun(benchmark::State& state) {
  FirstRunAfterStart(state, [](Db& db) { return ReturnsProof(db); });
}
BENCHMARK(BM_ReturnsProof_Program)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReturnsProof_FirstRun)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReturnsProof_Bare)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---------------------------------------------------------------- distribution reports

// The year's collections paid over to every body in distribution 1.
const QDate kDistributed(2019, 12, 31);
Db& DistributedDistrict() {
  return BenchDistrict(QStringLiteral("distribution-runs"), [](Db& db) {
    for (Body body : kBodies)
      DistributeBody(db, {body, 1, kDistributed, kDistributed}, ReadDistributionVersion(db, body));
  });
}

// Both sections of distribution 1 of the body, read bare.
qint64 BareSections(Body body, bool byBody) {
  const QString key = DistributionKey(DistributionTaxYear(DistributedDistrict()), 1);
  qint64 n = 0;
  for (bool voided : {false, true})
    n += BareRead(DistributedDistrict(), DistributionSectionSql(body, voided, byBody),
                  DistributionSectionParams(body, key, byBody));
  return n;
}

// Argument 0 draws the rows as they are read, 1 reads them all first.
ReportRun MunicipalDistribution(bool held) {
  return {[held](Surface& s) {
            Db& db = DistributedDistrict();
            SetUpTwpReportPage(s);
            if (held) {
              DrawTwpDistributionReport(s, ReadTwpDistributionReport(db, 1), kDistributed);
            } else {
              const TwpReportData data = ReadTwpDistributionReportHead(db, 1);
              DrawTwpDistributionReport(s, data, TwpStreamedRows(db, data), kDistributed);
            }
          },
          [] { return BareSections(Body::Municipal, false); }};
}

ReportRun SchoolDistribution(bool held) {
  return {[held](Surface& s) {
            Db& db = DistributedDistrict();
            SetUpDistributionReportPage(s);
            if (held) {
              DrawDistributionReport(s, ReadDistributionReport(db, Body::School, 1), kDistributed);
            } else {
              const DistributionReportData data = ReadDistributionReportHead(db, Body::School, 1);
              DrawDistributionReport(s, data, StreamedRows(db, Body::School, data.key), kDistributed);
            }
          },
          [] { return BareSections(Body::School, true); }};
}

void BM_MunicipalDistribution_Program(benchmark::State& state) {
  ProgramRun(state, MunicipalDistribution(state.range(0) != 0));
}
void BM_MunicipalDistribution_Bare(benchmark::State& state) { BareRun(state, MunicipalDistribution(false)); }
void BM_SchoolDistribution_Program(benchmark::State& state) {
  ProgramRun(state, SchoolDistribution(state.range(0) != 0));
}
void BM_SchoolDistribution_Bare(benchmark::State& state) { BareRun(state, SchoolDistribution(false)); }
BENCHMARK(BM_MunicipalDistribution_Program)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MunicipalDistribution_Bare)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SchoolDistribution_Program)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SchoolDistribution_Bare)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------- bills

// The first bills of the file that have taxes, as a run of bills types them.
QStringList BillNumbers() {
  QStringList numbers;
  District().forEach(QStringLiteral("SELECT BillNo FROM TCMaster WHERE BillNo NOT LIKE 'X%' ORDER BY BillNo LIMIT ?"),
                     {kBills}, [&](const Row& r) { numbers << r.text(QStringLiteral("BillNo")); });
  return numbers;
}

// A bill's rows read bare: its bill row, its last adjustment and address rows.
qint64 BareBills(const QStringList& numbers) {
  qint64 n = 0;
  for (const QString& b : numbers) {
    n += BareRead(District(), QStringLiteral("SELECT * FROM TCMaster WHERE BillNo = ?"), {b});
    n += BareRead(District(), QStringLiteral("SELECT * FROM TCAdjust WHERE BillNo = ? ORDER BY AdjNo DESC LIMIT 1"),
                  {b});
    n += BareRead(District(), QStringLiteral("SELECT * FROM TCAddress WHERE BillNo = ? ORDER BY AddrID DESC LIMIT 1"),
                  {b});
  }
  return n;
}

ReportRun SchoolBills() {
  const QStringList numbers = BillNumbers();
  return {[numbers](Surface& s) {
            const QString year = ReadTaxYear(District());
            for (const QString& b : numbers) {
              const TaxBillRead read = ReadSchoolTaxBill(District(), b, year);
              if (read.status == TaxBillStatus::Found) PrintSchoolBill(s, read.data, true, 0, 0);
            }
          },
          [numbers] { return BareBills(numbers); }};
}

ReportRun MunicipalBills() {
  const QStringList numbers = BillNumbers();
  return {[numbers](Surface& s) {
            const MunicipalOffice office = *ReadMunicipalOffice(District(), nullptr);
            for (const QString& b : numbers) {
              const TaxBillRead read = ReadMunicipalTaxBill(District(), b, office);
              if (read.status == TaxBillStatus::Found) PrintMunicipalBill(s, read.data, true);
            }
          },
          [numbers] { return BareBills(numbers); }};
}

void BM_SchoolBills_Program(benchmark::State& state) { ProgramRun(state, SchoolBills()); }
void BM_SchoolBills_Bare(benchmark::State& state) { BareRun(state, SchoolBills()); }
void BM_MunicipalBills_Program(benchmark::State& state) { ProgramRun(state, MunicipalBills()); }
void BM_MunicipalBills_Bare(benchmark::State& state) { BareRun(state, MunicipalBills()); }
BENCHMARK(BM_SchoolBills_Program)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SchoolBills_Bare)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MunicipalBills_Program)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MunicipalBills_Bare)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------- address changes

AddressSelection EveryChange() {
  AddressSelection s;
  s.start = QDate(1900, 1, 1);
  s.end = QDate(2100, 12, 31);
  s.startText = QStringLiteral("01/01/1900");
  s.endText = QStringLiteral("12/31/2100");
  s.order = AddressOrder::MapRef;
  return s;
}

ReportRun AddressChanges() {
  return {[](Surface& s) {
            const AddressSelection selection = EveryChange();
            SetUpAddressReportSurface(s);
            DrawAddressChanges(District(), s, ReadAddressReportHeader(District(), selection, QDate(2019, 12, 31)));
          },
          [] {
            return BareRead(District(), QStringLiteral("SELECT * FROM TCAddress WHERE ADate >= ? AND ADate <= ?"),
                            {QStringLiteral("1900-01-01"), QStringLiteral("2100-12-31")});
          }};
}

void BM_AddressChanges_Program(benchmark::State& state) { ProgramRun(state, AddressChanges()); }
void BM_AddressChanges_Bare(benchmark::State& state) { BareRun(state, AddressChanges()); }
BENCHMARK(BM_AddressChanges_Program)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AddressChanges_Bare)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
