#include <gtest/gtest.h>

#include <QScrollBar>

#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "shell/frmPrintPreview.h"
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

#include "PreviewTest.moc"
