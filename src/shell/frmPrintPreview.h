#pragma once
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>
#include <memory>

#include "platform/PainterSurface.h"

// Print preview for the reports: a report draws its pages with the same
// routine it prints them with, onto the preview's page surface instead of a
// print job.
//
//   void frmREPrintReceiptReport::cmdPrintPreview_Click() {
//     Surface& s = StartPreview(this);    // letter, landscape; shown maximised
//     s.setFont({"Courier New", 8, true});
//     DrawReceiptReport(s, selection);    // s.newPage() starts the next page below
//     s.endDoc();                          // the preview stays open for Print or Close
//   }
//
// StartPreview shows the one preview window (a new surface each time; a preview
// already open is taken over), shows " ***  <report caption>  *** ", and sets
// gPreviewCaller to the report, gPreviewSurface to the surface and gPageNumber
// to 1. The surface grows by one page height with every page begun and
// gPageNumber follows the pages begun; a heading reads its page number from
// Surface::page(), which already counts a page asked for by newPage().
//
// A report that marks its page starts (Surface::setPageRedraw) is kept as a
// page index: the first page is shown as soon as it is drawn, and a page is
// drawn again when it comes into view.
//
// Print calls the report's public slot `cmdPrint_Click()` by name (declare it
// under `public slots:`); when it returns the preview closes. Close just closes.
class PreviewPage;

class frmPrintPreview : public QWidget {
  Q_OBJECT
 public:
  frmPrintPreview();
  ~frmPrintPreview() override;

  // A new, empty surface for the report, caption set, shared variables set.
  PreviewSurface& start(QWidget* report, double widthFactor = 1.0);
  PreviewSurface* surface() const { return surface_.get(); }

  QPushButton* cmdPrint;
  QPushButton* cmdClose;
  QLabel* lblCallerCaption;
  QScrollArea* picMain;
  PreviewPage* picPreview;

 public slots:
  void cmdPrint_Click();
  void cmdClose_Click();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The frame of the pages fills the window below the buttons and the caption
  // stands in the middle.
  void arrange();
  std::unique_ptr<PreviewSurface> surface_;
};

// The page surface inside the scroll area: white pages, one under the other,
// 250 twips in from the frame.
class PreviewPage : public QWidget {
  Q_OBJECT
 public:
  explicit PreviewPage(QWidget* parent = nullptr);
  void setSurface(PreviewSurface* surface);
  void grow();  // takes the surface's size

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PreviewSurface* surface_ = nullptr;
};

// Starts a preview of `report` (see above) and returns the surface to draw on.
// A `widthFactor` of 1.4 gives the wide preview some reports draw on: a surface
// 1.4 page widths wide.
PreviewSurface& StartPreview(QWidget* report, double widthFactor = 1.0);
// Closes the preview of `report` while its pages are still being drawn (the
// run that draws them failed); a finished preview stays.
void CloseUnfinishedPreview(QWidget* report);
