#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QPainter>
#include <QSizeF>
#include <functional>
#include <exception>
#include <memory>
#include <vector>

#include "platform/PartFiles.h"
#include "platform/Surface.h"

class QPrinter;

// Paper as the drawing calls know it: letter (paper code 1) or legal (5), with
// a quarter-inch unprintable margin on every side. The size of the printable
// area in twips for an orientation.
QSizeF PrintableAreaTwips(int paperCode, PageOrientation orientation);

// The Qt side of the drawing calls: each primitive drawn with a painter whose
// coordinates are twips from the top-left corner of the printable area.
namespace TwipPainter {
// Scales the painter so that one unit is one twip on a device of the given
// resolution (dots per inch).
void UseTwips(QPainter& p, double dpiX, double dpiY);
void Text(QPainter& p, double x, double y, const QString& text, const SurfaceFont& font, const QColor& color);
// Line widths are printer pixels of a 600-dpi printer.
void Line(QPainter& p, double x1, double y1, double x2, double y2, const QColor& color, int width);
void Rect(QPainter& p, double x1, double y1, double x2, double y2, const QColor& color, int width,
          std::optional<QColor> fill);
void Image(QPainter& p, const QImage& image, double x, double y, double width, double height);
}  // namespace TwipPainter

// Told of every print job that reached its printer, once it has ended: the
// printer's name, and for the built-in "PDF" printer the full path of the file
// now in place (empty for a system printer). The main window shows it. An
// empty hook tells nobody.
using PrintJobDoneHook = std::function<void(const QString& printer, const QString& pdfFile)>;
void SetPrintJobDoneHook(PrintJobDoneHook hook);

// A print job on a QPrinter: a system printer, or the built-in "PDF" printer
// whose job becomes a PDF file. Nothing is sent (and no file is written) when
// nothing was drawn. A job that cannot be started says so once
// (TellPrinterFailure) and draws nothing. A PDF job is written under its
// temporary name (PdfJobPartName) and renamed to its file when it ends, the
// file and then its folder flushed to the disk, so that the paper keeps its
// name through a power cut; a job abandoned, or destroyed before it ended,
// leaves no file. The temporary file is one the job makes itself (OwnFile),
// held locked while it is written; the PDF writer reaches it through the
// open file, never by its name. A folder put under the file's name while the
// job is drawn makes the file take the next free name (" (2)"), as one there
// before the job does. A job whose file cannot be made or put in place fails
// with the reason ("Printing failed: <file> could not be opened: its folder
// <folder> is read-only."). A job is whole or it failed: the writer does not
// say when its writes fail (a full disk), so the file is read back before it
// takes its name, and one that is not whole is removed and reported as the
// printer's failure.
class PrinterSurface : public Surface {
 public:
  explicit PrinterSurface(std::unique_ptr<QPrinter> printer);
  // A PDF job whose writer writes into `device` in place of its temporary
  // file, which stays empty (a test's full disk: "/dev/full").
  PrinterSurface(std::unique_ptr<QPrinter> printer, const QString& device);
  ~PrinterSurface() override;

  double pageWidth() const override;
  double pageHeight() const override;
  void setOrientation(PageOrientation o) override;
  void setPaperSize(int paperCode) override;
  bool setDuplex(bool on) override;
  QPrinter& printer() { return *printer_; }

 protected:
  void beginPage(int pageNumber) override;
  void drawText(double x, double y, const QString& text, const SurfaceFont& font, const QColor& color) override;
  void drawLine(double x1, double y1, double x2, double y2, const QColor& color, int width) override;
  void drawRect(double x1, double y1, double x2, double y2, const QColor& color, int width,
                std::optional<QColor> fill) override;
  void drawImage(const QImage& image, double x, double y, double width, double height) override;
  void finish() override;
  void abandon() override;
  void jobEnded() override;

 private:
  void applyLayout();
  void fail(const QString& what);      // says so once and marks the job failed
  void failWith(const QString& text);  // the same, in words of its own
  void discard();                      // takes back what was begun
  std::unique_ptr<QPrinter> printer_;
  QString pdfFile_;  // the finished PDF file's name; empty for a system printer
  OwnFile part_;     // the temporary file the job writes
  QString device_;   // what the writer writes into instead, when set
  QPainter painter_;
  bool begun_ = false;  // a page was begun: the job has something to print
};

// Whether a PDF file is whole: it reaches the disk, ends with the trailer its
// writer puts last, and its cross-reference table and every object that table
// lists stand at the places it gives. A write that failed part way (a full
// disk) leaves a file that fails one of these.
bool PdfFileIsWhole(const QString& path);

// How a preview drawn in steps (PreviewSurface::drawInSteps) divides its
// work: the first step draws at least `firstStepPages` pages and goes on for
// `firstStepMs`; each later step draws for `stepMs`. A step ends only where a
// page begins that the report marked.
struct PreviewSteps {
  int firstStepPages = 100;
  int firstStepMs = 200;
  int stepMs = 50;
};
// The division every preview surface made afterwards takes.
void SetPreviewSteps(const PreviewSteps& steps);

// The pages of a print preview, painted page under page on one tall surface
// by the preview window; the surface grows by one page height with every page
// begun. A page is kept as its list of drawing steps. When the report can
// draw again from its page starts (see Surface::setPageRedraw), the surface
// keeps only a page index (where each page stands, and the report's mark of
// one page in sixteen) and the steps of the first pages and of the few pages
// last shown: a page shown that is not kept is drawn again from the last mark
// kept at or before it, so the memory of a preview hardly grows with the report.
class PreviewSurface : public Surface {
 public:
  // `widthFactor` widens the surface beyond the page: some reports preview on a
  // surface 1.4 page widths wide (the page width taken in whole twips first).
  explicit PreviewSurface(double widthFactor = 1.0);
  ~PreviewSurface() override;

  double pageWidth() const override;
  double pageHeight() const override;

  // The whole surface in twips: the widest page by the pages' heights added up
  // (one empty page before anything is drawn).
  QSizeF surfaceSize() const;
  int pageCount() const { return int(pages_.size()); }
  // Where a page (0 = the first) begins on the surface, in twips.
  double pageTop(int index) const { return pages_.at(size_t(index)).top; }
  // The pages (0 = the first) that meet the band from `top` to `bottom` (twips
  // of the surface): first and one past the last.
  std::pair<int, int> pagesBetween(double top, double bottom) const;
  // Paints the pages that meet `area` (twips of the surface) with a painter set
  // up in twips, drawing again those not kept.
  void paint(QPainter& p, const QRectF& area);
  // How many pages hold their drawing steps now.
  int keptPageCount() const;
  // Called whenever the surface changes size or content.
  std::function<void()> changed;

  // Whether the surface keeps a page index where the report gives its page
  // starts (the default), or every page drawn.
  void setKeepsPageIndex(bool on) { keepsPageIndex_ = on; }
  bool wantsPageStarts() const override { return keepsPageIndex_; }
  void setPageRedraw(PageRedraw redraw) override { redraw_ = std::move(redraw); }
  void markPageStart(std::shared_ptr<const PageStart> start) override { pendingStart_ = std::move(start); }

  // Drawing a long report in steps, so that the preview is in the clerk's
  // hands while the later pages are still being counted. `draw` draws the
  // report from its beginning (no page start) or on from a page start it
  // marked, as the page redraw does. The first step runs now: true when it
  // drew the whole report (the caller ends the document as after any run; an
  // error it throws goes to the caller). Otherwise it stopped at a page start
  // and the rest is drawn a step at a time from the event loop, each step on
  // from where the last stopped; after the last the surface ends its document
  // and `done` is called with no error, or with the error a step threw (the
  // document is not ended then). `done` runs after the step has returned, so
  // it may close the preview. Destroying the surface stops the steps; `done`
  // is not called then.
  using DrawStep = std::function<void(Surface&, const PageStart* from)>;
  using StepsDone = std::function<void(std::exception_ptr error)>;
  bool drawInSteps(DrawStep draw, StepsDone done);
  // Whether later steps are still to draw.
  bool drawingInSteps() const { return bool(step_); }

 protected:
  void beginPage(int pageNumber) override;
  void drawText(double x, double y, const QString& text, const SurfaceFont& font, const QColor& color) override;
  void drawLine(double x1, double y1, double x2, double y2, const QColor& color, int width) override;
  void drawRect(double x1, double y1, double x2, double y2, const QColor& color, int width,
                std::optional<QColor> fill) override;
  void drawImage(const QImage& image, double x, double y, double width, double height) override;
  void finish() override;

 private:
  using Steps = std::vector<std::function<void(QPainter&)>>;
  struct Page {
    double top;
    QSizeF size;
    PageOrientation orientation;
    int paperSize;
    std::shared_ptr<const PageStart> start;  // the report's mark, where the index keeps it
    Steps steps;
    bool kept = true;         // the steps are held (a page without a mark always is)
    bool redrawable = false;  // the report marked its start: it can be drawn again
  };
  // Whether a page's steps are held while the report draws it the first time.
  bool keepsWhileDrawing(const Page& page) const;
  // Draws page `index` again from its mark, with the pages after it up to the
  // next one kept, and keeps them; drops the steps of pages shown longest ago.
  void drawAgain(int index);
  void add(std::function<void(QPainter&)> step);
  std::vector<Page> pages_;
  double widestPage_ = 0;
  double widthFactor_ = 1.0;
  bool keepsPageIndex_ = true;
  PageRedraw redraw_;
  std::shared_ptr<const PageStart> pendingStart_;
  std::vector<int> shown_;  // pages drawn again, the last shown at the back
  int lastKeptMark_ = -1;   // the page whose mark the index kept last
  // Set on the surface that draws pages again: the last page it keeps.
  int lastCapturedPage_ = 0;

  // Drawing in steps.
  void runStep();
  void scheduleStep();
  PreviewSteps steps_;
  DrawStep step_;
  StepsDone done_;
  bool firstStep_ = false;
  int pagesBeforeStep_ = 0;
  QElapsedTimer stepClock_;
  std::shared_ptr<const PageStart> pausedAt_;  // where the next step begins
  std::unique_ptr<QObject> stepper_;           // receives the next step; goes with the surface
};
