#include <gtest/gtest.h>

#include <QScrollBar>

#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "shell/frmPrintPreview.h"
#include "support/PreviewStepsForTest.h"
#include "support/ScriptedPrompter.h"

namespace {

class FakeReport : public QWidget {
  Q_OBJECT
 public:
  FakeReport() { setWindowTitle("Print Receipts For Deposit"); }
  int printed = 0;
 public slots:
  void cmdPrint_Click() { ++printed; }
};

frmPrintPreview* Preview() { return qobject_cast<frmPrintPreview*>(ExistingTaskWindow("frmPrintPreview")); }

void DrawTwoPages(Surface& s) {
  s.setFont({"Courier New", 8, true});
  s.print("RECEIPTS FOR DEPOSIT  page 1");
  s.newPage();
  s.moveTo(0, s.pageHeight() - s.textHeight());
  s.print("LAST LINE OF PAGE 2");
  s.newPage();  // the report's page break after its last line: no third page
  s.endDoc();
}

// A report of numbered pages, one line each, that marks where each page
// begins and draws on from any of those marks; it fails at page `failAt`.
struct NumberedPageStart : PageStart {
  int page = 1;
};

void DrawNumberedPages(Surface& s, int pages, const PageStart* from, int failAt = 0) {
  if (!from) s.setPageRedraw([pages](Surface& again, const PageStart& at) { DrawNumberedPages(again, pages, &at); });
  for (int n = from ? static_cast<const NumberedPageStart*>(from)->page : 1; n <= pages; ++n) {
    if (n == failAt) throw std::runtime_error("The disk could not be read.");
    auto mark = std::make_shared<NumberedPageStart>();
    mark->page = n;
    s.markPageStart(std::move(mark));
    if (n > 1) s.newPage();
    s.print(QStringLiteral("PAGE %1").arg(n));
  }
}

// Runs the event loop until `told` is set, or a while.
void UntilTold(const int& told) {
  for (int i = 0; i < 1000 && !told; ++i) QCoreApplication::processEvents();
}

}  // namespace

TEST(PrintPreview, PagesGrowTheSurfaceAndEveryPartCanBeReached) {
  FakeReport report;
  Surface& s = StartPreview(&report);
  frmPrintPreview* preview = Preview();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(gPreviewCaller, &report);
  EXPECT_EQ(gPreviewSurface, &s);
  EXPECT_EQ(gPageNumber, 1);
  EXPECT_EQ(preview->lblCallerCaption->text(), " ***  Print Receipts For Deposit  *** ");
  // Letter, landscape, less the quarter-inch margins.
  EXPECT_EQ(s.pageWidth(), 15120);
  EXPECT_EQ(s.pageHeight(), 11520);

  DrawTwoPages(s);
  PreviewSurface* surface = preview->surface();
  EXPECT_EQ(surface->pageCount(), 2);
  EXPECT_EQ(gPageNumber, 2);
  EXPECT_EQ(surface->surfaceSize(), QSizeF(15120, 2 * 11520));
  // The surface in pixels (15 twips each) with its 250-twip margin on both sides.
  EXPECT_EQ(preview->picPreview->size(), QSize(1008 + 34, 1536 + 34));

  // Scrolled to the end, the bottom of the last page is in view.
  preview->resize(900, 600);
  QScrollBar* v = preview->picMain->verticalScrollBar();
  QScrollBar* h = preview->picMain->horizontalScrollBar();
  EXPECT_EQ(v->objectName(), "VScroll1");
  v->setValue(v->maximum());
  h->setValue(h->maximum());
  const QRect visible(-preview->picPreview->pos(), preview->picMain->viewport()->size());
  EXPECT_TRUE(visible.contains(QPoint(1008 + 34 - 1, 1536 + 34 - 1)));

  // A second preview takes the window over with a new surface.
  FakeReport other;
  Surface& again = StartPreview(&other);
  EXPECT_EQ(Preview(), preview);
  EXPECT_NE(&again, &s);
  EXPECT_EQ(gPreviewSurface, &again);
  EXPECT_EQ(preview->surface()->pageCount(), 0);
  preview->cmdClose_Click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Preview(), nullptr);
  EXPECT_EQ(gPreviewSurface, nullptr);
  EXPECT_EQ(gPreviewCaller, &other);  // kept until the next preview
}

TEST(PrintPreview, PrintCallsTheReportOrSaysItIsGone) {
  ScriptedPrompter prompts;
  auto* report = new FakeReport;
  DrawTwoPages(StartPreview(report));
  Preview()->cmdPrint_Click();
  EXPECT_EQ(report->printed, 1);
  EXPECT_TRUE(prompts.log.empty());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Preview(), nullptr);  // closed after the report printed

  DrawTwoPages(StartPreview(report));
  delete report;  // the report window closed while its preview stayed open
  Preview()->cmdPrint_Click();
  EXPECT_EQ(prompts.texts(),
            QStringList{"The report window of this preview has been closed. Open the report again to print it."});
  ASSERT_NE(Preview(), nullptr);
  EXPECT_TRUE(Preview()->isVisible());

  QWidget plain;  // a caller without a print member
  DrawTwoPages(StartPreview(&plain));
  prompts.clear();
  Preview()->cmdPrint_Click();
  EXPECT_EQ(prompts.texts(), QStringList{"The report window of this preview cannot print."});
  Preview()->cmdClose_Click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A long report counted in steps: the first pages are there when the first
// step returns, the later steps go on from the event loop and the surface
// ends itself after the last; closing the preview stops the steps, and an
// error in a later step is told to the caller with the document not ended.
TEST(PrintPreview, LongReportIsCountedInStepsAfterItsFirstPages) {
  PreviewStepsForTest steps({.firstStepPages = 2, .firstStepMs = 0, .stepMs = 0});
  FakeReport report;
  int told = 0;
  std::exception_ptr error;
  auto tell = [&](std::exception_ptr e) {
    ++told;
    error = e;
  };
  auto start = [&](int failAt) {
    told = 0;
    error = nullptr;
    PreviewSurface* s = &StartPreview(&report);
    EXPECT_FALSE(s->drawInSteps(
        [failAt](Surface& on, const PageStart* from) { DrawNumberedPages(on, 12, from, failAt); }, tell));
    EXPECT_EQ(s->pageCount(), 2);
    EXPECT_EQ(gPageNumber, 2);
    EXPECT_TRUE(s->drawingInSteps());
    return s;
  };

  PreviewSurface* s = start(0);
  UntilTold(told);
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(error);
  EXPECT_TRUE(s->ended());
  EXPECT_EQ(s->pageCount(), 12);
  EXPECT_EQ(gPageNumber, 12);

  start(0);
  Preview()->cmdClose_Click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(told, 0);

  s = start(7);
  UntilTold(told);
  ASSERT_TRUE(error);
  EXPECT_THROW(std::rethrow_exception(error), std::runtime_error);
  EXPECT_FALSE(s->ended());
  EXPECT_EQ(s->pageCount(), 6);
  Preview()->cmdClose_Click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

#include "PreviewTest.moc"
