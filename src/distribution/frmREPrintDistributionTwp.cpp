#include "distribution/frmREPrintDistributionTwp.h"

#include "db/Dates.h"
#include "distribution/Distribution.h"
#include "distribution/TwpDistributionReport.h"
#include "distribution/WindowSupport.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "reports/ProgressBoxes.h"
#include "settings/TaskActivation.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "shell/TaskWindows.h"

REGISTER_TASK_WINDOW(frmREPrintDistributionTwp)

namespace {
const QString kReportTitle = QStringLiteral("Print Distribution Report");
}  // namespace

frmREPrintDistributionTwp::frmREPrintDistributionTwp() {
  setWindowTitle(QStringLiteral("Print Twp/Boro Distribution Report"));
  Form::SetClientSize(this, 4800, 3690);
  Form::Label(this, QStringLiteral("lblDisbDate"), QStringLiteral("Last Distribution:"), 240, 120, 1215, 255);
  txtDisbDate = DistributionWindow::DisplayBox(this, QStringLiteral("txtDisbDate"), 1560, 120, 975, 285, 10);
  Form::Label(this, QStringLiteral("lblDisbNum"), QStringLiteral("Last Dist. #:"), 2640, 120, 1095, 255);
  txtDisbNum = DistributionWindow::DisplayBox(this, QStringLiteral("txtDisbNum"), 3840, 120, 375, 285, 2);
  Form::Label(this, QStringLiteral("lblPrintDisbNum"), QStringLiteral("Print Dist. #:"), 1440, 600, 1095, 255);
  txtPrintDisbNum = Form::TextBox(this, QStringLiteral("txtPrintDisbNum"), 2640, 600, 375, 285, 2);
  Form::UpperCaseInput(txtPrintDisbNum);
  cmdPrint = Form::Button(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print"), 960, 1080, 1140, 390);
  cmdExit = Form::Button(this, QStringLiteral("cmdExit"), QStringLiteral("Exit"), 2400, 1080, 1140, 390);

  // The progress display, hidden until a run starts.
  auto box = [](QLineEdit* b) {
    b->setEnabled(false);
    b->hide();
    return b;
  };
  auto label = [](QLabel* l) {
    l->hide();
    return l;
  };
  QList<QWidget*> progress;
  progress << label(Form::Label(this, QStringLiteral("lblRecnum"), QStringLiteral("Receipt #:"), 1080, 1680, 855, 255));
  progress << (txtRecnum = box(Form::TextBox(this, QStringLiteral("txtRecnum"), 2040, 1680, 1455, 285, 12)));
  progress << (txtVoid = box(Form::TextBox(this, QStringLiteral("txtVoid"), 3600, 1680, 255, 285, 1)));
  progress << label(Form::Label(this, QStringLiteral("lblControl"), QStringLiteral("Control #:"), 1440, 2040, 735, 255));
  progress << (txtControl = box(Form::TextBox(this, QStringLiteral("txtControl"), 2280, 2040, 975, 285, 6)));
  progress << label(Form::Label(this, QStringLiteral("lblMap"), QStringLiteral("Map #:"), 720, 2400, 615, 255));
  progress << (txtMap = box(Form::TextBox(this, QStringLiteral("txtMap"), 1320, 2400, 2535, 285)));
  progress << label(Form::Label(this, QStringLiteral("lblName"), QStringLiteral("Name:"), 360, 2760, 495, 255));
  progress << (txtName = box(Form::TextBox(this, QStringLiteral("txtName"), 960, 2760, 3255, 285, 30)));
  progress_ = new ProgressBoxes(this, progress);

  connect(cmdPrint, &QPushButton::clicked, this, &frmREPrintDistributionTwp::cmdPrint_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmREPrintDistributionTwp::cmdExit_Click);
  DistributionWindow::SetDefaultAndCancel(this, cmdPrint, cmdExit);

  if (const auto last = LastDistribution(gConnection, Body::Municipal)) {
    hasDistribution_ = last->number != 0;
    txtDisbDate->setText(ShortDate(last->disbDate));
    txtDisbNum->setText(QString::number(last->number));
    txtPrintDisbNum->setText(QString::number(last->number));
  }
  OnTaskWindowActivated(this, [this] { Form_Activate(); });
}

frmREPrintDistributionTwp::~frmREPrintDistributionTwp() { delete progress_; }

void frmREPrintDistributionTwp::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (placed_) return;
  placed_ = true;
  Form::CenterOnMain(this);
  txtPrintDisbNum->setFocus();
}

void frmREPrintDistributionTwp::Form_Activate() {
  if (hasDistribution_) return;
  MsgBox(QStringLiteral("There are no distributions to print."), MsgButtons::Ok, MsgIcon::Exclamation, kReportTitle);
  DistributionWindow::Close(this);
}

void frmREPrintDistributionTwp::cmdExit_Click() { DistributionWindow::Close(this); }

void frmREPrintDistributionTwp::cmdPrint_Click() {
  const ReportNumberCheck check = CheckTwpReportNumber(gConnection, txtPrintDisbNum->text());
  if (!check.twoDigits.isEmpty()) txtPrintDisbNum->setText(check.twoDigits);
  if (!check.ok()) {
    MsgBox(check.message, MsgButtons::Ok, MsgIcon::Exclamation, check.title);
    txtPrintDisbNum->setFocus();
    return;
  }
  if (!ChoosePrinter(gConnection, PrinterRole::Letter, QString::fromLatin1(kNoLetterSizePrinter), true)) return;
  progress_->reveal();
  std::optional<TwpReportData> data;
  try {
    data = ReadTwpDistributionReport(gConnection, check.number);
  } catch (const ReportDataError& e) {
    MsgBox(e.message(), MsgButtons::Ok, MsgIcon::Exclamation, kReportTitle);
    return;
  } catch (const DbError& e) {
    MsgBox(QStringLiteral("The distribution could not be read from the database, so nothing was printed.\n\n") +
               e.message(),
           MsgButtons::Ok, MsgIcon::Critical, kReportTitle);
    return;
  }
  int copies = 1;
  if (!gBatchPrint) {
    const auto asked = AskCopies(DistributionWindow::ReportCopies(QStringLiteral("Report")));
    if (!asked) return;
    copies = *asked;
  }
  const bool printed = PrintTwpDistributionReport(*data, copies, Clock::today(), windowTitle(),
                             [this](const DistributionReportRow& row, bool voided) {
                               if (voided) txtVoid->setText(QStringLiteral("V"));
                               progress_->show({{txtRecnum, row.recnum},
                                                {txtControl, row.control},
                                                {txtMap, row.map3 + '-' + row.map4 + '-' + row.map5},
                                                {txtName, row.name}});
                             });
  progress_->finish();
  SayPrintingComplete(printed, QStringLiteral("Printing Complete."), kReportTitle);
  DistributionWindow::Close(this);
}
