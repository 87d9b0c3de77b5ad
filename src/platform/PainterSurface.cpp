#include "platform/PainterSurface.h"

#include <unistd.h>

#include <QByteArrayView>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPrinter>

#include "platform/PrintJobs.h"
#include "platform/Printers.h"

namespace {

constexpr double kMarginTwips = 360;  // a quarter inch
constexpr double kPrinterDpi = 600;   // line widths are pixels of such a printer

QPageSize PageSizeFor(int paperCode) { return QPageSize(paperCode == 5 ? QPageSize::Legal : QPageSize::Letter); }

// The reason after the failure's words (": its folder ... is read-only").
QString Because(const QString& reason) { return reason.isEmpty() ? QString() : QStringLiteral(": ") + reason; }

}  // namespace

QSizeF PrintableAreaTwips(int paperCode, PageOrientation orientation) {
  QSizeF paper = PageSizeFor(paperCode).size(QPageSize::Inch) * 1440.0;
  QSizeF area(paper.width() - 2 * kMarginTwips, paper.height() - 2 * kMarginTwips);
  return orientation == PageOrientation::Portrait ? area : area.transposed();
}

namespace TwipPainter {

void UseTwips(QPainter& p, double dpiX, double dpiY) { p.scale(dpiX / 1440.0, dpiY / 1440.0); }

namespace {

// The Qt font of a surface font and its ascent. Building them costs more than
// drawing a short text, and a report draws its texts in two or three fonts:
// those last drawn with are kept (the GUI thread draws every page).
struct PaintedFont {
  SurfaceFont font;
  QFont qt;
  double ascent;
};

const PaintedFont& Painted(const SurfaceFont& font) {
  constexpr size_t kKept = 4;
  static std::vector<PaintedFont> kept;  // most recently used first
  auto hit = std::find_if(kept.begin(), kept.end(), [&](const PaintedFont& f) { return f.font == font; });
  if (hit == kept.end()) {
    if (kept.size() == kKept) kept.pop_back();
    QFont qt = Surface::qtFont(font);
    const double ascent = QFontMetricsF(qt).ascent();
    kept.insert(kept.begin(), PaintedFont{font, std::move(qt), ascent});
  } else if (hit != kept.begin()) {
    std::rotate(kept.begin(), hit, hit + 1);
  }
  return kept.front();
}

}  // namespace

void Text(QPainter& p, double x, double y, const QString& text, const SurfaceFont& font, const QColor& color) {
  const PaintedFont& f = Painted(font);
  if (p.font() != f.qt) p.setFont(f.qt);
  p.setPen(color);
  p.drawText(QPointF(x, y + f.ascent), text);
}

static QPen PenOf(const QColor& color, int width) {
  QPen pen(color);
  pen.setWidthF(width * 1440.0 / kPrinterDpi);
  pen.setCapStyle(Qt::SquareCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

void Line(QPainter& p, double x1, double y1, double x2, double y2, const QColor& color, int width) {
  p.setPen(PenOf(color, width));
  p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void Rect(QPainter& p, double x1, double y1, double x2, double y2, const QColor& color, int width,
          std::optional<QColor> fill) {
  QRectF r = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
  if (fill) p.fillRect(r, *fill);
  p.setPen(PenOf(color, width));
  p.setBrush(Qt::NoBrush);
  p.drawRect(r);
}

void Image(QPainter& p, const QImage& image, double x, double y, double width, double height) {
  p.drawImage(QRectF(x, y, width, height), image);
}

}  // namespace TwipPainter

// ---------------------------------------------------------------- printer jobs

PrinterSurface::PrinterSurface(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {
  printer_->setFullPage(false);
  if (printer_->outputFormat() == QPrinter::PdfFormat && !printer_->outputFileName().isEmpty())
    pdfFile_ = printer_->outputFileName();
  applyLayout();
}

PrinterSurface::PrinterSurface(std::unique_ptr<QPrinter> printer, const QString& device)
    : PrinterSurface(std::move(printer)) {
  device_ = device;
}

PrinterSurface::~PrinterSurface() { discard(); }

void PrinterSurface::applyLayout() {
  printer_->setPageSize(PageSizeFor(paperSize()));
  printer_->setPageOrientation(orientation() == PageOrientation::Portrait ? QPageLayout::Portrait
                                                                          : QPageLayout::Landscape);
  printer_->setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Point);
}

double PrinterSurface::pageWidth() const { return PrintableAreaTwips(paperSize(), orientation()).width(); }
double PrinterSurface::pageHeight() const { return PrintableAreaTwips(paperSize(), orientation()).height(); }

void PrinterSurface::setOrientation(PageOrientation o) {
  Surface::setOrientation(o);
  applyLayout();
}

void PrinterSurface::setPaperSize(int paperCode) {
  Surface::setPaperSize(paperCode);
  applyLayout();
}

bool PrinterSurface::setDuplex(bool on) {
  Surface::setDuplex(on);
  const QPrinter::DuplexMode wanted = on ? QPrinter::DuplexLongSide : QPrinter::DuplexNone;
  printer_->setDuplex(wanted);
  return printer_->duplex() == wanted;
}

void PrinterSurface::fail(const QString& what) {
  const QString target = pdfFile_.isEmpty() ? printer_->printerName() : pdfFile_;
  failWith(QStringLiteral("Printing failed: %1 %2.").arg(target, what));
}

void PrinterSurface::failWith(const QString& text) {
  if (failed()) return;
  setFailed();
  TellPrinterFailure(text);
}

void PrinterSurface::beginPage(int pageNumber) {
  if (failed()) return;
  if (pageNumber == 1 || !painter_.isActive()) {
    if (!pdfFile_.isEmpty()) {
      // Something under the job's temporary name (a job of another desk
      // begun in the same second, a link someone put there) is left as it
      // is: the job takes the next free name.
      part_ = OwnFile(PdfJobPartName(pdfFile_));
      for (int tries = 0; !part_.isOpen() && part_.inTheWay() && tries < 10; ++tries) {
        pdfFile_ = FreePdfJobFileName(pdfFile_);
        part_ = OwnFile(PdfJobPartName(pdfFile_));
      }
      if (!part_.isOpen()) {
        // Something not the job's own under its temporary name is named;
        // a folder that cannot be written is the job's failure to open, with
        // its reason.
        if (part_.inTheWay())
          failWith(QStringLiteral("Printing failed: %1").arg(part_.failure()));
        else
          fail(QStringLiteral("could not be opened") + Because(part_.reason()));
        return;
      }
      printer_->setOutputFileName(device_.isEmpty() ? part_.writerName() : device_);
    }
    if (!painter_.begin(printer_.get())) {
      discard();
      fail(QStringLiteral("could not be opened"));
      return;
    }
    begun_ = true;
  } else {
    printer_->newPage();
  }
  painter_.resetTransform();
  painter_.setRenderHint(QPainter::Antialiasing);
  TwipPainter::UseTwips(painter_, printer_->logicalDpiX(), printer_->logicalDpiY());
}

void PrinterSurface::drawText(double x, double y, const QString& text, const SurfaceFont& font, const QColor& color) {
  if (painter_.isActive()) TwipPainter::Text(painter_, x, y, text, font, color);
}

void PrinterSurface::drawLine(double x1, double y1, double x2, double y2, const QColor& color, int width) {
  if (painter_.isActive()) TwipPainter::Line(painter_, x1, y1, x2, y2, color, width);
}

void PrinterSurface::drawRect(double x1, double y1, double x2, double y2, const QColor& color, int width,
                              std::optional<QColor> fill) {
  if (painter_.isActive()) TwipPainter::Rect(painter_, x1, y1, x2, y2, color, width, fill);
}

void PrinterSurface::drawImage(const QImage& image, double x, double y, double width, double height) {
  if (painter_.isActive()) TwipPainter::Image(painter_, image, x, y, width, height);
}

void PrinterSurface::finish() {
  if (!painter_.isActive()) return;
  const bool written = painter_.end();
  if (pdfFile_.isEmpty()) {
    if (!written) fail(QStringLiteral("could not be finished"));
    return;
  }
  QString failure;
  if (!written)
    failure = QStringLiteral("could not be finished");
  else if (!PdfFileIsWhole(printer_->outputFileName()))
    failure = QStringLiteral("could not be written whole (the disk may be full); nothing was printed");
  else {
    // A folder put under the paper's name while the job was drawn takes the
    // name, as one there before the job did (FreePdfJobFileName): the paper
    // takes the next free name. A file or a link there is replaced, the link
    // never followed.
    for (int tries = 0; tries < 10 && FolderStandsAt(pdfFile_); ++tries) pdfFile_ = FreePdfJobFileName(pdfFile_);
    if (!part_.replace(pdfFile_)) failure = QStringLiteral("could not be finished") + Because(part_.reason());
  }
  if (failure.isEmpty()) return;
  part_.discard();
  fail(failure);
}

void PrinterSurface::abandon() { discard(); }

namespace {
PrintJobDoneHook& JobDoneHook() {
  static PrintJobDoneHook hook;
  return hook;
}
}  // namespace

void SetPrintJobDoneHook(PrintJobDoneHook hook) { JobDoneHook() = std::move(hook); }

// A job that began a page and did not fail has its pages on the printer (its
// file in place).
void PrinterSurface::jobEnded() {
  if (begun_ && ok() && JobDoneHook()) JobDoneHook()(printer_->printerName(), pdfFile_);
}

void PrinterSurface::discard() {
  if (painter_.isActive()) {
    printer_->abort();
    painter_.end();
  }
  part_.discard();
}

namespace {

// The number written after `key` at `from` ("startxref\n1234"); -1 when there is none.
qint64 NumberAfter(QByteArrayView file, qint64 from, QByteArrayView key) {
  if (from < 0 || !file.sliced(from).startsWith(key)) return -1;
  qint64 at = from + key.size();
  while (at < file.size() && (file[at] == ' ' || file[at] == '\r' || file[at] == '\n')) ++at;
  qint64 end = at;
  while (end < file.size() && end - at < 15 && file[end] >= '0' && file[end] <= '9') ++end;
  bool ok = false;
  const qint64 n = file.sliced(at, end - at).toLongLong(&ok);
  return ok ? n : -1;
}

// Flushes the file to the disk: a file system that accepts writes before it
// finds room for them (delayed allocation) reports a full disk here.
bool Flushed(QFile& file) { return ::fsync(file.handle()) == 0; }

}  // namespace

bool PdfFileIsWhole(const QString& path) {
  // Read in pieces, never mapped or read whole: a district's file runs to
  // hundreds of megabytes, and the pages of a mapping that the check touches
  // would count in the program's memory.
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || f.size() < 64 || !Flushed(f)) return false;
  const qint64 size = f.size();
  auto readAt = [&f](qint64 at, qint64 n) { return f.seek(at) ? f.read(n) : QByteArray(); };
  if (!readAt(0, 5).startsWith("%PDF-")) return false;
  // The end: "startxref", the table's offset and "%%EOF".
  const qint64 tailStart = std::max<qint64>(0, size - 1024);
  const QByteArray tail = readAt(tailStart, size - tailStart);
  if (!tail.trimmed().endsWith("%%EOF")) return false;
  const qint64 xref = NumberAfter(tail, tail.lastIndexOf("startxref"), "startxref");
  if (xref <= 0 || xref >= size) return false;
  // The table, from "xref" on, read a section line or an entry at a time (a
  // district's notices list half a million objects): sections of "first
  // count" and 20-byte entries "oooooooooo ggggg n\r\n", up to the "trailer".
  QFile table(path);
  if (!table.open(QIODevice::ReadOnly) || !table.seek(xref) || table.read(4) != "xref") return false;
  auto skipBlanks = [&table] {
    char c = 0;
    while (table.peek(&c, 1) == 1 && (c == ' ' || c == '\r' || c == '\n')) table.skip(1);
  };
  skipBlanks();
  while (!table.peek(7).startsWith("trailer")) {
    const QByteArray line = table.readLine(64);
    if (!line.endsWith('\n')) return false;  // the end of the file, or no section line
    const QList<QByteArray> numbers = line.simplified().split(' ');
    bool firstOk = false, countOk = false;
    const qint64 first = numbers.value(0).toLongLong(&firstOk);
    const qint64 count = numbers.value(1).toLongLong(&countOk);
    if (numbers.size() != 2 || !firstOk || !countOk || first < 0 || count < 0) return false;
    for (qint64 i = 0; i < count; ++i) {
      const QByteArray entry = table.read(20);
      if (entry.size() != 20) return false;
      if (entry[17] != 'n') continue;  // a free entry
      const qint64 offset = entry.first(10).toLongLong();
      const QByteArray object = QByteArray::number(first + i) + ' ';
      if (offset <= 0 || offset >= xref || readAt(offset, object.size()) != object) return false;
    }
    skipBlanks();
  }
  return true;
}

// ---------------------------------------------------------------- preview pages

namespace {

constexpr int kPagesKeptFromStart = 2;  // the first pages, shown when the preview opens
constexpr size_t kShownPagesKept = 6;   // pages drawn again, the last shown
// The index keeps the report's mark of one page in this many (and of a page
// after a longer run without one): a page is drawn again from the last mark
// kept at or before it, so that the index of a long report stays small.
constexpr int kPagesPerKeptMark = 16;

// Thrown by the surface that draws pages again once the pages it keeps are
// drawn: the report's run ends there.
struct PagesCaptured {};

// Thrown by a surface drawing in steps where a step ends: the report's run
// ends there and the next step draws on from that page's start.
struct StepEnded {};

PreviewSteps& CurrentPreviewSteps() {
  static PreviewSteps steps;
  return steps;
}

}  // namespace

void SetPreviewSteps(const PreviewSteps& steps) { CurrentPreviewSteps() = steps; }

PreviewSurface::PreviewSurface(double widthFactor) : widthFactor_(widthFactor), steps_(CurrentPreviewSteps()) {
  Surface::setOrientation(PageOrientation::Landscape);
}

PreviewSurface::~PreviewSurface() = default;

bool PreviewSurface::drawInSteps(DrawStep draw, StepsDone done) {
  step_ = std::move(draw);
  done_ = std::move(done);
  firstStep_ = true;
  pagesBeforeStep_ = pageCount();
  stepClock_.start();
  try {
    step_(*this, nullptr);
  } catch (const StepEnded&) {
    scheduleStep();
    return false;
  } catch (...) {
    step_ = {};
    done_ = {};
    throw;
  }
  step_ = {};
  done_ = {};
  return true;
}

void PreviewSurface::scheduleStep() {
  if (!stepper_) stepper_ = std::make_unique<QObject>();
  QTimer::singleShot(0, stepper_.get(), [this] { runStep(); });
}

void PreviewSurface::runStep() {
  const std::shared_ptr<const PageStart> from = std::move(pausedAt_);
  firstStep_ = false;
  pagesBeforeStep_ = pageCount();
  continueAfterPages(pageCount());
  stepClock_.start();
  std::exception_ptr error;
  try {
    step_(*this, from.get());
  } catch (const StepEnded&) {
    scheduleStep();
    return;
  } catch (...) {
    error = std::current_exception();
  }
  step_ = {};
  if (!error) endDoc();
  // Told once this step has returned: what it does may close the preview.
  QTimer::singleShot(0, QCoreApplication::instance(), [done = std::move(done_), error] {
    if (done) done(error);
  });
}

double PreviewSurface::pageWidth() const {
  const double page = PrintableAreaTwips(paperSize(), orientation()).width();
  return widthFactor_ == 1.0 ? page : std::round(page) * widthFactor_;
}
double PreviewSurface::pageHeight() const { return PrintableAreaTwips(paperSize(), orientation()).height(); }

QSizeF PreviewSurface::surfaceSize() const {
  if (pages_.empty()) return {pageWidth(), pageHeight()};
  return {widestPage_, pages_.back().top + pages_.back().size.height()};
}

std::pair<int, int> PreviewSurface::pagesBetween(double top, double bottom) const {
  // The pages stand one under the other: the first whose end is below `top`,
  // up to the first that begins below `bottom`.
  auto first = std::partition_point(pages_.begin(), pages_.end(),
                                    [top](const Page& p) { return p.top + p.size.height() < top; });
  auto last = std::partition_point(first, pages_.end(), [bottom](const Page& p) { return p.top <= bottom; });
  return {int(first - pages_.begin()), int(last - pages_.begin())};
}

int PreviewSurface::keptPageCount() const {
  return int(std::count_if(pages_.begin(), pages_.end(), [](const Page& p) { return p.kept; }));
}

bool PreviewSurface::keepsWhileDrawing(const Page& page) const {
  return !redraw_ || !page.redrawable || int(pages_.size()) <= kPagesKeptFromStart;
}

void PreviewSurface::beginPage(int pageNumber) {
  if (lastCapturedPage_ > 0 && pageNumber > lastCapturedPage_) throw PagesCaptured{};
  if (step_ && pendingStart_ && redraw_) {
    const int drawn = pageCount() - pagesBeforeStep_;
    if (drawn >= (firstStep_ ? std::max(1, steps_.firstStepPages) : 1) &&
        stepClock_.elapsed() >= (firstStep_ ? steps_.firstStepMs : steps_.stepMs)) {
      pausedAt_ = std::move(pendingStart_);
      throw StepEnded{};
    }
  }
  const double top = pages_.empty() ? 0 : pages_.back().top + pages_.back().size.height();
  pages_.push_back({top, QSizeF(pageWidth(), pageHeight()), orientation(), paperSize(), std::move(pendingStart_), {}});
  pendingStart_.reset();
  Page& page = pages_.back();
  const int index = int(pages_.size()) - 1;
  page.redrawable = bool(page.start);
  if (page.start) {
    if (lastKeptMark_ < 0 || index - lastKeptMark_ >= kPagesPerKeptMark)
      lastKeptMark_ = index;
    else
      page.start.reset();
  }
  widestPage_ = std::max(widestPage_, pages_.back().size.width());
  pages_.back().kept = keepsWhileDrawing(pages_.back());
  if (changed) changed();
}

void PreviewSurface::add(std::function<void(QPainter&)> step) {
  if (pages_.empty() || !pages_.back().kept) return;
  pages_.back().steps.push_back(std::move(step));
}

void PreviewSurface::drawText(double x, double y, const QString& text, const SurfaceFont& font, const QColor& color) {
  add([=](QPainter& p) { TwipPainter::Text(p, x, y, text, font, color); });
}

void PreviewSurface::drawLine(double x1, double y1, double x2, double y2, const QColor& color, int width) {
  add([=](QPainter& p) { TwipPainter::Line(p, x1, y1, x2, y2, color, width); });
}

void PreviewSurface::drawRect(double x1, double y1, double x2, double y2, const QColor& color, int width,
                              std::optional<QColor> fill) {
  add([=](QPainter& p) { TwipPainter::Rect(p, x1, y1, x2, y2, color, width, fill); });
}

void PreviewSurface::drawImage(const QImage& image, double x, double y, double width, double height) {
  add([=](QPainter& p) { TwipPainter::Image(p, image, x, y, width, height); });
}

void PreviewSurface::finish() {
  if (changed) changed();
}

void PreviewSurface::drawAgain(int index) {
  // The pages from `index` on that are not kept, drawn in one run of the
  // report from the last mark kept at or before `index`.
  int last = index;
  while (last + 1 < pageCount() && !pages_[size_t(last + 1)].kept && last - index + 1 < int(kShownPagesKept) / 2)
    ++last;
  int first = index;
  while (first > 0 && !pages_[size_t(first)].start) --first;
  const Page& from = pages_[size_t(first)];
  if (!from.start) return;
  PreviewSurface again(widthFactor_);
  again.keepsPageIndex_ = false;
  again.Surface::setOrientation(from.orientation);
  again.Surface::setPaperSize(from.paperSize);
  again.continueAfterPages(first);
  again.lastCapturedPage_ = last + 1;
  try {
    redraw_(again, *from.start);
  } catch (const PagesCaptured&) {
  } catch (const std::exception&) {
    // The file could not be read again: the page stays blank.
  }
  for (int i = index; i <= last && i - first < again.pageCount(); ++i) {
    Page& page = pages_[size_t(i)];
    page.steps = std::move(again.pages_[size_t(i - first)].steps);
    page.kept = true;
    shown_.push_back(i);
  }
}

void PreviewSurface::paint(QPainter& p, const QRectF& area) {
  const auto [first, end] = pagesBetween(area.top(), area.bottom());
  for (int i = first; i < end; ++i) {
    const Page& page = pages_[size_t(i)];
    if (!page.kept && redraw_ && page.redrawable) drawAgain(i);
  }
  for (int i = first; i < end; ++i) {
    const Page& page = pages_[size_t(i)];
    p.save();
    p.translate(0, page.top);
    p.setClipRect(QRectF(QPointF(0, 0), page.size));
    for (const auto& step : page.steps) step(p);
    p.restore();
    // Shown last: the last to be dropped.
    if (auto seen = std::find(shown_.begin(), shown_.end(), i); seen != shown_.end()) {
      shown_.erase(seen);
      shown_.push_back(i);
    }
  }
  // Pages drawn again and shown longest ago give their steps back.
  while (shown_.size() > kShownPagesKept) {
    Page& old = pages_[size_t(shown_.front())];
    shown_.erase(shown_.begin());
    old.steps = Steps();
    old.kept = false;
  }
}
