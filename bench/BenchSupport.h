#pragma once
// Pieces the benchmark programs share: the peak-memory counter, generated
// districts made once and copied for each program, the program's own PDF print
// job, and the bare drawing a run is set against.
#include <benchmark/benchmark.h>

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Surface.h"

class Db;
class RecordingSurface;

// ---------------------------------------------------------------- peak memory
//
// The peak resident memory of the process since the last ResetPeakRss(), as
// getrusage reports it (ru_maxrss). Linux lets a process lower its high-water
// mark to what it holds now (/proc/self/clear_refs), and freed memory is given
// back first, so a benchmark measures its own peak:
//
//   ResetPeakRss();
//   for (auto _ : state) { ... }
//   ReportPeakRss(state);  // counters "peak_MB", "file_MB" and "own_MB"
//
// The peak counts the pages of files mapped into the process that it touched:
// the program's libraries, and the district's database file where a benchmark
// maps it (TAXCOLL_BENCH_MMAP_MB below; the program reads the file into its
// page cache instead). "file_MB" is what is mapped from files at the end, and
// "own_MB" is peak_MB - file_MB, near the run's own memory.
//
// Memory an earlier benchmark of the same process still holds stays in the
// figure; run one benchmark a process (--benchmark_filter) for a clean one.
void ResetPeakRss();
double PeakRssMb();
double MappedFileMb();  // file-backed resident memory now (RssFile)
void ReportPeakRss(benchmark::State& state);

// ---------------------------------------------------------------- districts
//
// A benchmark's connection as the program opens it, or with the database file
// read through a memory mapping of $TAXCOLL_BENCH_MMAP_MB megabytes when that is
// set (for measuring the two side by side).
void UseBenchConnectionSettings(Db& db);
//
// The size of the generated districts: $TAXCOLL_BENCH_BILLS, else 100,000.
int BenchBills();
// A generated district of `bills` bills, the file a benchmark program may
// change: generated once per size and seed into the cache folder
// ($TAXCOLL_BENCH_CACHE, else taxcoll-bench in the temporary folder), and
// copied from there into a temporary folder that lives as long as the program.
QString BenchDistrictFile(const QString& name, int bills = BenchBills(), quint32 seed = 2019);
// Such a copy with `prepare` run on it (and ANALYZE after it), closed again:
// the file as a program finds it when it starts.
QString PreparedDistrictFile(const QString& name, const std::function<void(Db&)>& prepare = {},
                             int bills = BenchBills());
// The same file opened once under the connection name `name`, prepared on that
// connection.
Db& BenchDistrict(const QString& name, const std::function<void(Db&)>& prepare = {}, int bills = BenchBills());

// ---------------------------------------------------------------- another desk
//
// The program as another desk posting into the district file `path`: a small
// commit on a connection of the program's own every 10 ms until its standard
// input ends, "ready" written once its first commit is made; then, a line
// each, when each commit began and ended (nanoseconds of the steady clock)
// and whether it was made (1 or 0). The bench program runs it when started
// with --commits-beside and the file (main, FoundationBench.cpp).
int CommitsBeside(const QString& path);

// ---------------------------------------------------------------- print jobs
//
// The program's own print job on its built-in PDF printer, writing `path`.
std::unique_ptr<Surface> PdfJob(const QString& path);

// ---------------------------------------------------------------- bare drawing
//
// Pages as a run drew them (every text with its font and place, every rule and
// box), taken from a recording surface, for the bare counterpart to draw
// again without the program: plain QPainter calls on a QPdfWriter with the
// print job's page and resolution, each font made once, nothing measured.
struct BarePage {
  struct Text {
    double x, y;
    QString text;
    int font;  // index into BarePages::fonts
  };
  struct Rule {
    double x1, y1, x2, y2;
    int width;
    bool box;
    bool filled;
  };
  std::vector<Text> texts;
  std::vector<Rule> rules;
};
struct BarePages {
  std::vector<SurfaceFont> fonts;
  std::vector<BarePage> pages;
  PageOrientation orientation = PageOrientation::Portrait;
  qint64 glyphs() const;  // characters of every text of the pages
};
// At most `maxPages` pages of the recording, from its first.
BarePages BarePagesOf(const RecordingSurface& recorded, int maxPages = 50);
// Draws `pageCount` pages, going round the sample pages; returns the file's size.
qint64 DrawBarePdf(const QString& path, const BarePages& sample, qint64 pageCount);

// Counts what a run draws without keeping it: pages, texts, characters.
class CountingSurface : public Surface {
 public:
  double pageWidth() const override;
  double pageHeight() const override;
  qint64 pages = 0, texts = 0, glyphs = 0, rules = 0;

 protected:
  void beginPage(int pageNumber) override { pages = pageNumber; }
  void drawText(double, double, const QString& text, const SurfaceFont&, const QColor&) override {
    ++texts;
    glyphs += text.size();
  }
  void drawLine(double, double, double, double, const QColor&, int) override { ++rules; }
  void drawRect(double, double, double, double, const QColor&, int, std::optional<QColor>) override { ++rules; }
  void drawImage(const QImage&, double, double, double, double) override {}
  void finish() override {}
};
