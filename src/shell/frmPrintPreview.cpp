/*
 * Shows a report's pages while the report draws them. PreviewPage paints a PreviewSurface,
 * measured in twips, scaled down to pixels inside a scroll area. frmPrintPreview owns that surface
 * and ties it to the shared gPreviewCaller, gPreviewSurface and gPageNumber. StartPreview shows
 * the registered window and sizes it to the work area. It then calls start, which replaces any
 * earlier surface and hands the new one to the report. The surface's changed callback grows the
 * page widget as pages are added. gPreviewSurface is cleared wherever the surface it points at is
 * about to be destroyed.
 */
#include "shell/frmPrintPreview.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QScrollBar>

#include "platform/Prompter.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "shell/CommandGuard.h"

namespace {

const QString kCaption = QStringLiteral("Print Preview");
constexpr double kTwipsPerPixel = 15;
constexpr int kMarginPx = 17;  // 250 twips around the pages
}  // namespace

REGISTER_TASK_WINDOW_CAPTIONED(frmPrintPreview, kCaption)

PreviewPage::PreviewPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("picPreview"));
  // paintEvent fills every exposed rectangle itself, so Qt need not erase it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewPage::setSurface(PreviewSurface* surface) {
  surface_ = surface;
  grow();
}

void PreviewPage::grow() {
  const QSizeF twips = surface_ ? surface_->surfaceSize() : QSizeF(0, 0);
  // At 15 twips a pixel, a surface 12000 twips wide gives 800 px plus the two 17 px margins: 834
  // px. ceil covers a partial last pixel, and a null surface leaves a 34 x 34 widget.
  resize(int(std::ceil(twips.width() / kTwipsPerPixel)) + 2 * kMarginPx,
         int(std::ceil(twips.height() / kTwipsPerPixel)) + 2 * kMarginPx);
  update();
}

void PreviewPage::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.fillRect(event->rect(), palette().color(QPalette::Dark));
  if (!surface_) return;
  const QSizeF twips = surface_->surfaceSize();
  const QRectF paper(kMarginPx, kMarginPx, twips.width() / kTwipsPerPixel, twips.height() / kTwipsPerPixel);
  p.fillRect(paper, Qt::white);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // After the translate and scale, drawing coordinates are twips from the paper's top-left corner.
  p.translate(kMarginPx, kMarginPx);
  p.scale(1 / kTwipsPerPixel, 1 / kTwipsPerPixel);
  // The exposed pixel rectangle becomes surface twips, so the surface draws only what is needed:
  // pixel (17, 17) with size 100 x 100 becomes twips (0, 0) with size 1500 x 1500.
  const QRectF area(QPointF(event->rect().left() - kMarginPx, event->rect().top() - kMarginPx) * kTwipsPerPixel,
                    QSizeF(event->rect().size()) * kTwipsPerPixel);
  surface_->paint(p, area);
  // A faint line where one page ends and the next begins.
  p.setPen(QPen(QColor(200, 200, 200), kTwipsPerPixel, Qt::DashLine));
  const auto [first, end] = surface_->pagesBetween(area.top(), area.bottom());
  // The pen width of kTwipsPerPixel is one pixel after scaling. Starting at page 1 or later, no
  // line is drawn at the top of index 0.
  for (int page = std::max(1, first); page < end; ++page) {
    const double y = surface_->pageTop(page);
    p.drawLine(QPointF(0, y), QPointF(twips.width(), y));
  }
}

frmPrintPreview::frmPrintPreview() {
  setWindowTitle(kCaption);
  resize(800, 600);
  cmdPrint = Form::Button(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print"), 600, 120, 975, 375);
  cmdClose = Form::Button(this, QStringLiteral("cmdClose"), QStringLiteral("&Close"), 3000, 120, 975, 375);
  lblCallerCaption = new QLabel(this);
  lblCallerCaption->setObjectName(QStringLiteral("lblCallerCaption"));
  QFont bold = lblCallerCaption->font();
  bold.setBold(true);
  lblCallerCaption->setFont(bold);
  picMain = new QScrollArea(this);
  picMain->setObjectName(QStringLiteral("picMain"));
  picMain->setBackgroundRole(QPalette::Dark);
  picMain->horizontalScrollBar()->setObjectName(QStringLiteral("HScroll1"));
  picMain->verticalScrollBar()->setObjectName(QStringLiteral("VScroll1"));
  // The page has no parent at first; setWidget gives it to the scroll area.
  picPreview = new PreviewPage;
  picMain->setWidget(picPreview);
  connect(cmdPrint, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The report"), &frmPrintPreview::cmdPrint_Click));
  connect(cmdClose, &QPushButton::clicked, this, &frmPrintPreview::cmdClose_Click);
}

frmPrintPreview::~frmPrintPreview() {
  // Cleared only while it still points at this window's surface, so the global never outlives the
  // surface.
  if (surface_ && gPreviewSurface == surface_.get()) gPreviewSurface = nullptr;
}

void frmPrintPreview::resizeEvent(QResizeEvent*) { arrange(); }

void frmPrintPreview::arrange() {
  const int left = Form::Px(240);
  const int top = Form::Px(600);
  // The zero floors keep the frame's size from going negative in a small window.
  picMain->setGeometry(left, top, std::max(0, width() - 2 * left), std::max(0, height() - top - left));
  cmdClose->move(width() - cmdClose->width() - Form::Px(600), cmdClose->y());
  lblCallerCaption->adjustSize();
  lblCallerCaption->move(width() / 2 - lblCallerCaption->width() / 2, Form::Px(120));
}

PreviewSurface& frmPrintPreview::start(QWidget* report, double widthFactor) {
  // The global and the page are let go before the assignment below destroys the old surface, so
  // neither points at it afterwards.
  if (surface_ && gPreviewSurface == surface_.get()) gPreviewSurface = nullptr;
  picPreview->setSurface(nullptr);
  surface_ = std::make_unique<PreviewSurface>(widthFactor);
  PreviewSurface* s = surface_.get();
  // The callback holds the raw surface pointer, which lives as long as the callback itself. A page
  // count of 2 means the first page is complete, so it is repainted at once.
  s->changed = [this, s] {
    gPageNumber = std::max(1, s->pageCount());
    picPreview->grow();
    // The first page is shown as soon as it is drawn, while the report goes on.
    if (s->pageCount() == 2) picPreview->repaint();
  };
  picPreview->setSurface(s);
  // A null report gives a caption with empty stars only.
  lblCallerCaption->setText(QStringLiteral(" ***  ") + (report ? report->windowTitle() : QString()) +
                            QStringLiteral("  *** "));
  arrange();
  gPreviewCaller = report;
  gPreviewSurface = s;
  gPageNumber = 1;
  // Before the report draws, each start leaves the surface at x 0 with italic, strikethrough and
  // underline off.
  s->setCurrentX(0);
  s->setItalic(false);
  s->setStrikethrough(false);
  s->setUnderline(false);
  return *s;
}

void frmPrintPreview::cmdPrint_Click() {
  QWidget* report = gPreviewCaller.data();
  if (!report) {
    MsgBox(QStringLiteral("The report window of this preview has been closed. Open the report again to print it."),
           MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Print Preview"));
    return;
  }
  // The window closes only when the slot exists and the call succeeds; on either failure a message
  // is shown and the preview stays open.
  if (report->metaObject()->indexOfMethod("cmdPrint_Click()") < 0 ||
      !QMetaObject::invokeMethod(report, "cmdPrint_Click")) {
    MsgBox(QStringLiteral("The report window of this preview cannot print."), MsgButtons::Ok, MsgIcon::Exclamation,
           QStringLiteral("Print Preview"));
    return;
  }
  close();
}

void frmPrintPreview::cmdClose_Click() {
  if (surface_ && gPreviewSurface == surface_.get()) gPreviewSurface = nullptr;
  picPreview->setSurface(nullptr);
  surface_.reset();
  close();
}

void CloseUnfinishedPreview(QWidget* report) {
  auto* preview = qobject_cast<frmPrintPreview*>(ExistingTaskWindow(QStringLiteral("frmPrintPreview")));
  // This does nothing unless the open preview belongs to this report and its surface exists and
  // has not ended.
  if (!preview || !report || gPreviewCaller.data() != report || !preview->surface() || preview->surface()->ended())
    return;
  preview->cmdClose_Click();
}

PreviewSurface& StartPreview(QWidget* report, double widthFactor) {
  auto* preview = qobject_cast<frmPrintPreview*>(ShowTaskWindow(QStringLiteral("frmPrintPreview")));
  // The preview fills the work area as a framed window of its own. Maximised,
  // it would have the work area maximise every task window made active after
  // it, frameless over the logo.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(preview->parentWidget())) {
    // The sub-window takes the viewport's full rectangle; without an MDI area it keeps its
    // geometry.
    if (QWidget* area = sub->mdiArea() ? sub->mdiArea()->viewport() : nullptr) sub->setGeometry(area->rect());
  } else {
    preview->showMaximized();
  }
  PreviewSurface& s = preview->start(report, widthFactor);
  // repaint paints at once, so the window appears before the report starts drawing.
  preview->repaint();
  return s;
}
