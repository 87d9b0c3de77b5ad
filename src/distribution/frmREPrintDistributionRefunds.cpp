#include "distribution/frmREPrintDistributionRefunds.h"

#include "distribution/DistributionReport.h"
#include "distribution/RefundReport.h"
#include "distribution/WindowSupport.h"
#include "platform/Clock.h"
#include "platform/PrintJobs.h"
#include "platform/Prompter.h"
#include "reports/ProgressBoxes.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "shell/TaskWindows.h"
#include "shell/frmPrintPreview.h"

REGISTER_TASK_WINDOW(frmREPrintDistributionRefunds)

namespace {

const QString kTitle = QStringLiteral("Print Distributed Refunds");

// The refunds of the number in the box, or a message (and nullopt).
std::optional<RefundReportData> ReadRefunds(const QString& typed) {
  try {
    RefundReportData data = ReadRefundReport(gConnection, typed);
    if (!data.refunds.empty()) return data;
    MsgBox(QStringLiteral("There are no refunds to print."), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
  } catch (const ReportDataError& e) {
    MsgBox(e.message(), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
  } catch (const DbError& e) {
    MsgBox(QStringLiteral("The refunds could not be read from the database, so nothing was printed.\n\n") +
               e.message(),
           MsgButtons::Ok, MsgIcon::Critical, kTitle);
  }
  return std::nullopt;
}

}  // namespace

frmREPrintDistributionRefunds::frmREPrintDistributionRefunds() {
  setWindowTitle(kTitle);
  Form::SetClientSize(this, 4800, 3600);
  Form::Label(this, QStringLiteral("lblDisbNum"), QStringLiteral("Refund Distribution Number:"), 960, 240, 2055, 255)
      ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  txtDisbNum = Form::TextBox(this, QStringLiteral("txtDisbNum"), 3120, 240, 495, 285, 2);
  cmdPrintPreview =
      Form::Button(this, QStringLiteral("cmdPrintPreview"), QStringLiteral("Pre&view"), 360, 840, 1215, 390);
  cmdPrintPreview->setToolTip(QStringLiteral("Print Report"));
  cmdPrint = Form::Button(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print"), 1800, 840, 1215, 390);
  cmdExit = Form::Button(this, QStringLiteral("cmdExit"), QStringLiteral("E&xit"), 3240, 840, 1140, 390);

  auto box = [](QLineEdit* b, const char* tip) {
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    if (tip) b->setToolTip(QString::fromLatin1(tip));
    b->setEnabled(false);
    b->hide();
    return b;
  };
  auto label = [](QLabel* l, Qt::Alignment alignment) {
    l->setAlignment(alignment | Qt::AlignVCenter);
    l->hide();
    return l;
  };
  QList<QWidget*> progress;
  progress << label(Form::Label(this, QStringLiteral("lblRecnum"), QStringLiteral("Receipt #:"), 960, 1680, 855, 255),
                    Qt::AlignRight);
  progress << (txtRecnum = box(Form::TextBox(this, QStringLiteral("txtRecnum"), 1920, 1680, 1455, 285, 12),
                               "Enter Payment Date"));
  progress << (txtRecNumID = box(Form::TextBox(this, QStringLiteral("txtRecNumID"), 3480, 1680, 255, 285, 1), nullptr));
  progress << label(Form::Label(this, QStringLiteral("lblControl"), QStringLiteral("Control #:"), 1440, 2040, 735, 255),
                    Qt::AlignRight);
  progress << (txtControl = box(Form::TextBox(this, QStringLiteral("txtControl"), 2280, 2040, 735, 285, 6),
                                "Enter Control #"));
  progress << label(Form::Label(this, QStringLiteral("lblMap"), QStringLiteral("Map #:"), 600, 2400, 615, 255),
                    Qt::AlignLeft);
  progress << (txtMap3 = box(Form::TextBox(this, QStringLiteral("txtMap3"), 1200, 2400, 975, 285, 5), "Enter Map #3"));
  progress << label(Form::Label(this, QStringLiteral("lblMapDash1"), QStringLiteral("-"), 2160, 2400, 135, 255),
                    Qt::AlignHCenter);
  progress << (txtMap4 = box(Form::TextBox(this, QStringLiteral("txtMap4"), 2280, 2400, 615, 285, 3), "Enter Map #4"));
  progress << label(Form::Label(this, QStringLiteral("lblMapDash2"), QStringLiteral("-"), 2880, 2400, 135, 255),
                    Qt::AlignHCenter);
  progress << (txtMap5 = box(Form::TextBox(this, QStringLiteral("txtMap5"), 3000, 2400, 975, 285, 5), "Enter Map #5"));
  progress << label(Form::Label(this, QStringLiteral("lblName"), QStringLiteral("Name:"), 240, 2760, 495, 255),
                    Qt::AlignRight);
  progress << (txtName = box(Form::TextBox(this, QStringLiteral("txtName"), 840, 2760, 3255, 285, 30), "Enter Name"));
  progress_ = new ProgressBoxes(this, progress);

  connect(cmdPrintPreview, &QPushButton::clicked, this, &frmREPrintDistributionRefunds::cmdPrintPreview_Click);
  connect(cmdPrint, &QPushButton::clicked, this, &frmREPrintDistributionRefunds::cmdPrint_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmREPrintDistributionRefunds::cmdExit_Click);
  DistributionWindow::SetDefaultAndCancel(this, cmdPrintPreview, cmdExit);
}

frmREPrintDistributionRefunds::~frmREPrintDistributionRefunds() { delete progress_; }

void frmREPrintDistributionRefunds::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (placed_) return;
  placed_ = true;
  Form::CenterOnMain(this, 390);
  txtDisbNum->setFocus();
}

void frmREPrintDistributionRefunds::showRefund(const DistributedRefund& r) {
  progress_->show({{txtRecnum, r.recnum},
                   {txtRecNumID, QString::number(r.recnumId)},
                   {txtControl, r.control},
                   {txtMap3, r.map3},
                   {txtMap4, r.map4},
                   {txtMap5, r.map5},
                   {txtName, r.name}});
}

void frmREPrintDistributionRefunds::cmdExit_Click() { DistributionWindow::Close(this); }

void frmREPrintDistributionRefunds::cmdPrint_Click() {
  if (!ChoosePrinter(gConnection, PrinterRole::Letter, QString::fromLatin1(kNoLetterSizePrinter))) {
    DistributionWindow::Close(this);
    return;
  }
  const auto data = ReadRefunds(txtDisbNum->text());
  if (!data) {
    DistributionWindow::Close(this);
    return;
  }
  progress_->reveal();
  auto job = openPrintJob(PrinterRole::Letter, windowTitle());
  SetUpRefundReportPage(*job);
  DrawRefundReport(*job, *data, Clock::today(), [this](const DistributedRefund& r) { showRefund(r); });
  job->newPage();
  job->endDoc();
  progress_->finish();
  SayPrintingComplete(job->ok(), QStringLiteral("Printing Complete"), kTitle);
  DistributionWindow::Close(this);
}

void frmREPrintDistributionRefunds::cmdPrintPreview_Click() {
  const auto data = ReadRefunds(txtDisbNum->text());
  if (!data) {
    DistributionWindow::Close(this);
    return;
  }
  Surface& s = StartPreview(this);
  SetUpRefundReportPage(s);
  progress_->reveal();
  DrawRefundReport(s, *data, Clock::today(), [this](const DistributedRefund& r) { showRefund(r); });
  progress_->finish();
  s.endDoc();
}
