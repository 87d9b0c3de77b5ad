/*
 * Supplies the shared pieces of the benchmark programs: peak memory read from /proc (with a
 * getrusage fallback), generated districts, a PDF print job and a plain QPainter redraw of
 * recorded pages. A district is generated once per size and seed into a cache folder by
 * CachedDistrict. BenchDistrictFile then copies it under a name into a temporary folder that lasts
 * the whole process. OpenPrepared applies the environment-driven SQLite settings, then the
 * caller's preparation, then ANALYZE, in that order. BarePagesOf reduces a RecordingSurface to
 * deduplicated fonts and per-page texts and rules, which DrawBarePdf draws again, going round
 * them.
 */
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <fcntl.h>
#include <malloc.h>
#include <map>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

#include "db/Db.h"
#include "platform/PainterSurface.h"
#include "support/Generator.h"

// ---------------------------------------------------------------- peak memory

void ResetPeakRss() {
  // Heap memory that is freed but still held by malloc is returned first, so the lowered mark
  // starts from what the process really holds; if clear_refs cannot be opened, nothing is reset.
  malloc_trim(0);
  if (const int fd = ::open("/proc/self/clear_refs", O_WRONLY); fd >= 0) {
    // A failed write is only reported; the benchmark goes on with the old mark.
    if (::write(fd, "5", 1) != 1) fprintf(stderr, "the peak memory could not be reset\n");
    ::close(fd);
  }
}

// The high-water mark of the resident set since the last ResetPeakRss
// (VmHWM; getrusage's maximum is not reset by clear_refs and keeps what a
// finished thread or the district set-up reached before).
double PeakRssMb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly)) {
    // VmHWM is in kB: the line "VmHWM:   204800 kB" yields 204800, and dividing by 1024 gives 200
    // MB.
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

double MappedFileMb() {
  QFile status(QStringLiteral("/proc/self/status"));
  // Zero when the status file or its RssFile line is missing, so own_MB then equals peak_MB.
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("RssFile:")) return line.mid(8).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

void ReportPeakRss(benchmark::State& state) {
  state.counters["peak_MB"] = PeakRssMb();
  const double file = MappedFileMb();
  state.counters["file_MB"] = file;
  // The peak is read a second time here; file_MB is the mapped memory at the end of the run, not
  // at the moment of the peak.
  state.counters["own_MB"] = PeakRssMb() - file;
}

// ---------------------------------------------------------------- districts

void UseBenchConnectionSettings(Db& db) {
  bool ok = false;
  const qint64 mb = qEnvironmentVariableIntValue("TAXCOLL_BENCH_MMAP_MB", &ok);
  // The product is computed in 64 bits: 256 gives 268435456 bytes; an unset, zero or negative
  // value leaves the connection's mapping as it is.
  if (ok && mb > 0) db.query(QStringLiteral("PRAGMA mmap_size = %1").arg(mb * 1024 * 1024));
  // TAXCOLL_BENCH_CACHE_MB sets the page cache to compare with the program's own.
  const qint64 cacheMb = qEnvironmentVariableIntValue("TAXCOLL_BENCH_CACHE_MB", &ok);
  // SQLite reads a negative cache_size as kibibytes, so 64 becomes -65536, a 64 MB cache.
  if (ok && cacheMb > 0) db.query(QStringLiteral("PRAGMA cache_size = -%1").arg(cacheMb * 1024));
  // TAXCOLL_BENCH_TEMP_STORE (FILE or MEMORY) sets where sorts that outgrow the cache go.
  const QString tempStore = qEnvironmentVariable("TAXCOLL_BENCH_TEMP_STORE");
  if (tempStore == QLatin1String("FILE") || tempStore == QLatin1String("MEMORY"))
    db.query(QStringLiteral("PRAGMA temp_store = ") + tempStore);
}

int BenchBills() {
  bool ok = false;
  const int bills = qEnvironmentVariableIntValue("TAXCOLL_BENCH_BILLS", &ok);
  // An unset, non-numeric, zero or negative value falls back to kMaxGeneratedBills.
  return ok && bills > 0 ? bills : kMaxGeneratedBills;
}

namespace {

QString CacheFolder() {
  const QString named = qEnvironmentVariable("TAXCOLL_BENCH_CACHE");
  return named.isEmpty() ? QDir(QDir::tempPath()).filePath(QStringLiteral("taxcoll-bench")) : named;
}

// Made under a name of its own and renamed, so a program running beside this
// one never copies half a file.
QString CachedDistrict(int bills, quint32 seed) {
  const QString folder = CacheFolder();
  QDir().mkpath(folder);
  // There is one file per size and seed, such as district-100000-2019.db; an existing file is used
  // as it is, with no check.
  const QString file = QDir(folder).filePath(QStringLiteral("district-%1-%2.db").arg(bills).arg(seed));
  if (QFileInfo::exists(file)) return file;
  // The process id keeps two programs that generate the same district from writing one part file.
  const QString part = file + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
  QFile::remove(part);
  fprintf(stderr, "generating a district of %d bills into %s\n", bills, qPrintable(file));
  GenerateDistrictFile(part, bills, seed);
  // If the rename fails because another program already kept the file, that file is used; it
  // throws only when neither exists.
  if (!QFile::rename(part, file) && !QFileInfo::exists(file))
    throw std::runtime_error("the generated district could not be kept");
  QFile::remove(part);
  return file;
}

}  // namespace

QString BenchDistrictFile(const QString& name, int bills, quint32 seed) {
  // The folder and the copies in it live until the process ends.
  static QTemporaryDir copies;
  const QString copy = copies.filePath(name + QStringLiteral(".db"));
  // QFile::copy does not overwrite, so an earlier copy under the same name is removed, and every
  // call starts again from the cached district.
  QFile::remove(copy);
  if (!QFile::copy(CachedDistrict(bills, seed), copy)) throw std::runtime_error("the district could not be copied");
  QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return copy;
}

namespace {

// Opens a district copy for a benchmark and prepares it.
void OpenPrepared(Db& db, const QString& file, const std::function<void(Db&)>& prepare) {
  QString error;
  // A failed open throws, carrying the connection's error text.
  if (!db.open(file, &error)) throw std::runtime_error(("cannot open the district: " + error).toStdString());
  // The settings come before `prepare`, so the preparation runs under the benchmark's cache and
  // mapping; ANALYZE comes last, so its statistics include what `prepare` wrote.
  UseBenchConnectionSettings(db);
  if (prepare) prepare(db);
  db.exec(QStringLiteral("ANALYZE"));
}

}  // namespace

QString PreparedDistrictFile(const QString& name, const std::function<void(Db&)>& prepare, int bills) {
  const QString file = BenchDistrictFile(name, bills);
  // The connection name differs from the one BenchDistrict uses for `name`, so both can be open in
  // one process.
  Db db(name + QStringLiteral(" prepared"));
  OpenPrepared(db, file, prepare);
  return file;
}

Db& BenchDistrict(const QString& name, const std::function<void(Db&)>& prepare, int bills) {
  // Kept open until the process ends and never closed: closing a connection
  // after Qt's connection list is gone (static destruction) crashes the exit.
  static auto& open = *new std::map<QString, std::unique_ptr<Db>>;
  // operator[] inserts an empty entry for a new name; the entry stays empty if OpenPrepared
  // throws, so a later call tries again.
  auto& db = open[name];
  // Only the first call for a name opens and prepares the file; later calls return that connection
  // and ignore their own `prepare` and `bills`.
  if (!db) {
    auto made = std::make_unique<Db>(name);
    OpenPrepared(*made, BenchDistrictFile(name, bills), prepare);
    db = std::move(made);
  }
  return *db;
}

// ---------------------------------------------------------------- print jobs

std::unique_ptr<Surface> PdfJob(const QString& path) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(path);
  return std::make_unique<PrinterSurface>(std::move(printer));
}

// ---------------------------------------------------------------- bare drawing

qint64 BarePages::glyphs() const {
  qint64 n = 0;
  for (const BarePage& p : pages)
    for (const BarePage::Text& t : p.texts) n += t.text.size();
  return n;
}

BarePages BarePagesOf(const RecordingSurface& recorded, int maxPages) {
  BarePages sample;
  sample.orientation = recorded.orientation();
  // Clamped to maxPages and to zero, so a 120-page recording with the default 50 yields 50 pages.
  const int pages = std::min(recorded.pages, maxPages);
  sample.pages.resize(size_t(std::max(pages, 0)));
  // Each distinct font gets the index of its first use.
  auto fontIndex = [&](const SurfaceFont& f) {
    for (size_t i = 0; i < sample.fonts.size(); ++i)
      if (sample.fonts[i] == f) return int(i);
    sample.fonts.push_back(f);
    return int(sample.fonts.size() - 1);
  };
  // Pages are numbered from 1, and anything on a page past the sample is dropped.
  auto pageOf = [&](int page) { return page >= 1 && page <= pages ? &sample.pages[size_t(page - 1)] : nullptr; };
  for (const auto& t : recorded.texts)
    if (BarePage* p = pageOf(t.page)) p->texts.push_back({t.x, t.y, t.text, fontIndex(t.font)});
  for (const auto& l : recorded.lines)
    if (BarePage* p = pageOf(l.page)) p->rules.push_back({l.x1, l.y1, l.x2, l.y2, l.width, false, false});
  for (const auto& r : recorded.rects)
    if (BarePage* p = pageOf(r.page)) p->rules.push_back({r.x1, r.y1, r.x2, r.y2, 1, true, r.fill.has_value()});
  return sample;
}

qint64 DrawBarePdf(const QString& path, const BarePages& sample, qint64 pageCount) {
  {
    QPdfWriter writer(path);
    writer.setResolution(1200);  // the resolution of the program's PDF printer
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::Letter),
                    sample.orientation == PageOrientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                    QMarginsF(18, 18, 18, 18), QPageLayout::Point));
    QPainter p(&writer);
    std::vector<QFont> fonts;
    std::vector<double> ascents;
    for (const SurfaceFont& f : sample.fonts) {
      fonts.push_back(Surface::qtFont(f));
      ascents.push_back(QFontMetricsF(fonts.back()).ascent());
    }
    QPen pen(Qt::black);
    // Coordinates are in twips (1440 per inch), so this pen is 2.4 twips, one six-hundredth of an
    // inch.
    pen.setWidthF(1440.0 / 600);
    for (qint64 n = 0; n < pageCount && !sample.pages.empty(); ++n) {
      if (n > 0) writer.newPage();
      p.resetTransform();
      p.setRenderHint(QPainter::Antialiasing);
      // The transform is rebuilt on every page; dots per inch divided by 1440 maps twips to device
      // units.
      p.scale(writer.logicalDpiX() / 1440.0, writer.logicalDpiY() / 1440.0);
      // The sample pages are reused in turn: with 3 of them and pageCount 7, the pages drawn are
      // 0, 1, 2, 0, 1, 2, 0.
      const BarePage& page = sample.pages[size_t(n % qint64(sample.pages.size()))];
      int current = -1;
      p.setPen(pen);
      for (const BarePage::Text& t : page.texts) {
        if (t.font != current) p.setFont(fonts[size_t(current = t.font)]);
        // The recorded y is the top of the text; adding the font's ascent gives the baseline that
        // drawText expects.
        p.drawText(QPointF(t.x, t.y + ascents[size_t(t.font)]), t.text);
      }
      for (const BarePage::Rule& r : page.rules) {
        if (!r.box) {
          p.drawLine(QPointF(r.x1, r.y1), QPointF(r.x2, r.y2));
          continue;
        }
        // Normalizing lets corners given in any order make the same box; a filled box is filled
        // first and then outlined.
        const QRectF rect = QRectF(QPointF(r.x1, r.y1), QPointF(r.x2, r.y2)).normalized();
        if (r.filled) p.fillRect(rect, Qt::black);
        p.drawRect(rect);
      }
    }
  }
  return QFileInfo(path).size();
}

// The printable area, in twips, for this surface's paper and orientation.
double CountingSurface::pageWidth() const { return PrintableAreaTwips(paperSize(), orientation()).width(); }
double CountingSurface::pageHeight() const { return PrintableAreaTwips(paperSize(), orientation()).height(); }
