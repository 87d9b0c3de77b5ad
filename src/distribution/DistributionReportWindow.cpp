#include "distribution/DistributionReportWindow.h"

#include "db/Dates.h"
#include "distribution/Distribution.h"
#include "distribution/WindowSupport.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "reports/ProgressBoxes.h"
#include "settings/TaskActivation.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "shell/frmPrintPreview.h"

namespace {
const QString kReportTitle = QStringLiteral("Print Distribution Report");
}  // namespace

DistributionReportWindow::DistributionReportWindow(Body body, const QString& caption) : body_(body) {
  setWindowTitle(caption);
  Form::SetClientSize(this, 4800, 3690);
  const bool school = body == Body::School;

  Form::Label(this, QStringLiteral("lblDisbDate"), QStringLiteral("Last Distribution:"), 240, 120, 1215, 255);
  txtDisbDate = DistributionWindow::DisplayBox(this, QStringLiteral("txtDisbDate"), 1560, 120, 975, 285, 10);
  Form::Label(this, QStringLiteral("lblDisbNum"), QStringLiteral("Last Dist. #:"), 2640, 120, 1095, 255);
  txtDisbNum = DistributionWindow::DisplayBox(this, QStringLiteral("txtDisbNum"), 3840, 120, 375, 285, 2);
  Form::Label(this, QStringLiteral("lblPrintDisbNum"), QStringLiteral("Print Dist. #:"), 1440, 600, 1095, 255);
  txtPrintDisbNum = Form::TextBox(this, QStringLiteral("txtPrintDisbNum"), 2640, 600, 375, 285, 2);
  if (school) Form::UpperCaseInput(txtPrintDisbNum);
  cmdPrintPreview = Form::Button(this, QStringLiteral("cmdPrintPreview"), QStringLiteral("Pre&view"), 360, 1080, 1140, 390);
  cmdPrint = Form::Button(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print"), 1800, 1080, 1140, 390);
  cmdExit = Form::Button(this, QStringLiteral("cmdExit"), QStringLiteral("E&xit"), 3240, 1080, 1140, 390);

  // The progress boxes, hidden until a run starts.
  auto bold = [](QLineEdit* box) {
    QFont f = box->font();
    f.setBold(true);
    box->setFont(f);
    box->setEnabled(false);
    box->hide();
    return box;
  };
  auto hidden = [](QWidget* w) {
    w->hide();
    return w;
  };
  QList<QWidget*> progress;
  progress << hidden(Form::Label(this, QStringLiteral("lblRecnum"), QStringLiteral("Receipt #:"), 1080, 1680, 855, 255));
  progress << (txtRecnum = bold(Form::TextBox(this, QStringLiteral("txtRecnum"), 2040, 1680, 1455, 285, 12)));
  progress << (txtVoid = bold(Form::TextBox(this, QStringLiteral("txtVoid"), 3600, 1680, 255, 285, 1)));
  progress << hidden(Form::Label(this, QStringLiteral("lblControl"), QStringLiteral("Control #:"), 1560, 2040, 735, 255));
  progress << (txtControl = bold(Form::TextBox(this, QStringLiteral("txtControl"), 2400, 2040, 735, 285, 6)));
  // The school window's map boxes stand a little to the left, its first one narrower.
  const double shift = school ? -120 : 0;
  progress << hidden(Form::Label(this, QStringLiteral("lblMap"), QStringLiteral("Map #:"), school ? 840 : 720, 2400, 615, 255));
  progress << (txtMap3 = bold(Form::TextBox(this, QStringLiteral("txtMap3"), 1320 - shift, 2400, school ? 735 : 975, 285,
                                            school ? 4 : 5)));
  progress << hidden(Form::Label(this, QStringLiteral("lblMapDash1"), QStringLiteral("-"), 2280 + shift, 2400, 135, 255));
  progress << (txtMap4 = bold(Form::TextBox(this, QStringLiteral("txtMap4"), 2400 + shift, 2400, 615, 285, 3)));
  progress << hidden(Form::Label(this, QStringLiteral("lblMapDash2"), QStringLiteral("-"), 3000 + shift, 2400, 135, 255));
  progress << (txtMap5 = bold(Form::TextBox(this, QStringLiteral("txtMap5"), 3120 + shift, 2400, 975, 285, 5)));
  progress << hidden(Form::Label(this, QStringLiteral("lblName"), QStringLiteral("Name:"), 360, 2760, 495, 255));
  progress << (txtName = bold(Form::TextBox(this, QStringLiteral("txtName"), 960, 2760, 3255, 285, 30)));
  progress_ = new ProgressBoxes(this, progress);

  connect(cmdPrintPreview, &QPushButton::clicked, this, &DistributionReportWindow::cmdPrintPreview_Click);
  connect(cmdPrint, &QPushButton::clicked, this, &DistributionReportWindow::cmdPrint_Click);
  connect(cmdExit, &QPushButton::clicked, this, &DistributionReportWindow::cmdExit_Click);
  DistributionWindow::SetDefaultAndCancel(this, cmdPrintPreview, cmdExit);
  setTabOrder(txtPrintDisbNum, cmdPrintPreview);
  setTabOrder(cmdPrintPreview, cmdPrint);
  setTabOrder(cmdPrint, cmdExit);

  // The body's last distribution, proposed for printing.
  if (const auto last = LastDistribution(gConnection, body)) {
    lastNumber_ = last->number;
    txtDisbDate->setText(ShortDate(last->disbDate));
    txtDisbNum->setText(QString::number(last->number));
    txtPrintDisbNum->setText(QString::number(last->number));
  }
  OnTaskWindowActivated(this, [this] { Form_Activate(); });
}

DistributionReportWindow::~DistributionReportWindow() { delete progress_; }

void DistributionReportWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (placed_) return;
  placed_ = true;
  Form::CenterOnMain(this);
  txtPrintDisbNum->setFocus();
}

void DistributionReportWindow::Form_Activate() {
  if (lastNumber_ > 0) return;
  MsgBox(QStringLiteral("There are no distributions to print."), MsgButtons::Ok, MsgIcon::Exclamation, kReportTitle);
  DistributionWindow::Close(this);
}

void DistributionReportWindow::cmdExit_Click() { DistributionWindow::Close(this); }

std::optional<int> DistributionReportWindow::checkedNumber() {
  const ReportNumberCheck check = CheckReportNumber(gConnection, body_, txtPrintDisbNum->text(), lastNumber_);
  if (!check.ok()) {
    MsgBox(check.message, MsgButtons::Ok, MsgIcon::Exclamation, check.title);
    txtPrintDisbNum->setFocus();
    return std::nullopt;
  }
  txtPrintDisbNum->setText(check.twoDigits);
  return check.number;
}

std::optional<DistributionReportData> DistributionReportWindow::readReport(int number) {
  try {
    return ReadDistributionReport(gConnection, body_, number);
  } catch (const ReportDataError& e) {
    MsgBox(e.message(), MsgButtons::Ok, MsgIcon::Exclamation, kReportTitle);
  } catch (const DbError& e) {
    MsgBox(QStringLiteral("The distribution could not be read from the database, so nothing was printed.\n\n") +
               e.message(),
           MsgButtons::Ok, MsgIcon::Critical, kReportTitle);
  }
  return std::nullopt;
}

void DistributionReportWindow::showRow(const DistributionReportRow& row, bool voided) {
  if (voided) txtVoid->setText(QStringLiteral("V"));
  progress_->show({{txtRecnum, row.recnum},
                   {txtControl, row.control},
                   {txtMap3, row.map3},
                   {txtMap4, row.map4},
                   {txtMap5, row.map5},
                   {txtName, row.name}});
}

void DistributionReportWindow::cmdPrint_Click() {
  const auto number = checkedNumber();
  if (!number) return;
  int copies = 1;
  if (!gBatchPrint) {
    const auto asked = AskCopies(DistributionWindow::ReportCopies(QStringLiteral("Receipt")));
    if (!asked) return;
    copies = *asked;
  }
  if (!ChoosePrinter(gConnection, PrinterRole::Letter, QString::fromLatin1(kNoLetterSizePrinter))) {
    DistributionWindow::Close(this);
    return;
  }
  const auto data = readReport(*number);
  if (!data) return;
  progress_->reveal();
  const bool printed = PrintDistributionReport(*data, copies, Clock::today(), windowTitle(),
                          [this](const DistributionReportRow& row, bool voided) { showRow(row, voided); });
  progress_->finish();
  if (!gBatchPrint) SayPrintingComplete(printed, QStringLiteral("Printing Complete."), kReportTitle);
  DistributionWindow::Close(this);
}

void DistributionReportWindow::cmdPrintPreview_Click() {
  const auto number = checkedNumber();
  if (!number) return;
  const auto data = readReport(*number);
  if (!data) return;
  Surface& s = StartPreview(this);
  SetUpDistributionReportPage(s);
  progress_->reveal();
  DrawDistributionReport(s, *data, Clock::today(), true,
                         [this](const DistributionReportRow& row, bool voided) { showRow(row, voided); });
  progress_->finish();
  s.endDoc();
}
