/*
 * Builds the window that prints or previews the Act 169 report for one month and one reporting
 * body, chosen from County, the office's municipality type and School. The constructor reads the
 * office's rows once into heading_; where a row is missing, it records which one in missingRow_
 * instead. The first show and each button then refuse with that message and close the window.
 * Print and Preview both get the month's dates from period() and the amounts from figures(), then
 * hand them to drawPages(). Print also checks the chosen body, opens a landscape letter job and,
 * when that job ends well, prints the checked support documents.
 */
#include "state_reports/frmAct169Report.h"

#include "state_reports/Act169PaymentsPage.h"
#include "state_reports/SupportDocuments.h"

#include <QLabel>
#include <QPrinter>
#include <QTimer>

#include "db/Db.h"
#include "db/Office.h"
#include "distribution/Distribution.h"
#include "platform/PainterSurface.h"
#include "platform/PrintJobs.h"
#include "platform/Prompter.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "shell/TaskWindows.h"
#include "shell/WindowSupport.h"
#include "shell/frmPrintPreview.h"
#include "utilities/WindowPlacement.h"
#include "shell/CommandGuard.h"

REGISTER_TASK_WINDOW(frmAct169Report)

namespace {

const QString kTitle = QStringLiteral("Print Act 169 Report");

}  // namespace

frmAct169Report::frmAct169Report() {
  setObjectName(QStringLiteral("frmAct169Report"));
  setWindowTitle(kTitle);
  Form::SetOuterSize(this, 4800, 3600);
  CentreOnFirstShow(this);

  auto* lblMonth = Form::Label(this, QStringLiteral("lblMonth"), QStringLiteral("Month:"), 240, 270, 1095, 255);
  lblMonth->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  cboMonth = Form::Combo(this, QStringLiteral("cboMonth"), 1440, 240, 2175, 315);
  cboMonth->setEditable(true);
  cboMonth->addItems(Act169MonthNames());
  auto* lblReportType =
      Form::Label(this, QStringLiteral("lblReportType"), QStringLiteral("Report For:"), 240, 690, 1095, 255);
  lblReportType->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  cboReportType = Form::Combo(this, QStringLiteral("cboReportType"), 1440, 660, 2175, 315);
  cboReportType->setEditable(true);
  auto* label1 = Form::Label(
      this, QStringLiteral("Label1"),
      QStringLiteral("The following support documentation will be printed to the printer only when checked:"), 240,
      1140, 4335, 435);
  label1->setWordWrap(true);
  chkPrintDistributionReports = Form::CheckBox(this, QStringLiteral("chkPrintDistributionReports"),
                                               QStringLiteral("Print Distribution Reports"), 600, 1680, 3495, 255);
  chkPrintAdjustmentReports = Form::CheckBox(this, QStringLiteral("chkPrintAdjustmentReports"),
                                             QStringLiteral("Print Adjustment Reports"), 600, 2040, 3495, 255);
  cmdPrint = Form::Button(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print"), 360, 2760, 1140, 390);
  cmdPrintPreview =
      Form::Button(this, QStringLiteral("cmdPrintPreview"), QStringLiteral("Pre&view"), 1800, 2760, 1140, 390);
  cmdExit = Form::Button(this, QStringLiteral("cmdExit"), QStringLiteral("E&xit"), 3240, 2760, 1140, 390);
  connect(cmdPrint, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The Act 169 report"), &frmAct169Report::cmdPrint_Click));
  connect(cmdPrintPreview, &QPushButton::clicked, this,
          Guarded(this, PreviewAction("The Act 169 report"), &frmAct169Report::cmdPrintPreview_Click));
  connect(cmdExit, &QPushButton::clicked, this, &frmAct169Report::cmdExit_Click);

  // The office: its municipality, its kind and its special taxes. A file that
  // cannot be read keeps the window closed (its load says why).
  {
    const auto key = ReadOfficeKey(gConnection);
    // The municipality row is read only when the office key was found, so the checks below name
    // the first row that is missing.
    const auto twpboro = key ? OfficeTwpboro(gConnection) : std::nullopt;
    if (!key) {
      missingRow_ = QStringLiteral("the office's row of tbl_District");
    } else if (!twpboro) {
      missingRow_ = QStringLiteral("the office's row of tbl_Twpboro");
    } else if (!CountyMillfile(gConnection)) {
      missingRow_ = QStringLiteral("the county's settings row of Millfile");
    } else {
      heading_ = Act169OfficeHeading(*twpboro, OfficeSpecialTaxes(gConnection));
      // The order of these three items is the list position that drawPages() maps through kBodies:
      // 0 is County, 1 is the municipality type from BTFlag, and 2 is School.
      cboReportType->addItems({QStringLiteral("County"), MunicipalityTypeOf(twpboro->text(QStringLiteral("BTFlag"))),
                               QStringLiteral("School")});
    }
  }
  // Both combos start with no selection even after items were added, so the user must pick a month
  // and a body; Print then refuses an empty body text.
  cboMonth->setCurrentIndex(-1);
  cboReportType->setCurrentIndex(-1);
  setFocusProxy(cboMonth);
}

void frmAct169Report::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The refusal is posted to run after the show has finished, so its message box and the window's
  // closing happen outside showEvent.
  if (!missingRow_.isEmpty()) QTimer::singleShot(0, this, [this] { refuseWithoutOfficeRows(); });
}

bool frmAct169Report::refuseWithoutOfficeRows() {
  // Each button calls this first, so a window that somehow stays open after the first refusal
  // still cannot print; the second call finds missingRow_ empty and lets it through.
  if (missingRow_.isEmpty()) return false;
  const QString missing = missingRow_;
  missingRow_.clear();  // said once
  MsgBox(QStringLiteral("The Act 169 report cannot be printed: %1 is not on file.").arg(missing), MsgButtons::Ok,
         MsgIcon::Critical, kTitle);
  WindowSupport::Close(this);
  return true;
}

std::optional<Act169Period> frmAct169Report::period() {
  if (!IsAct169Month(cboMonth->currentText())) {
    MsgBox(QStringLiteral("Invalid Month Selected."), MsgButtons::Ok, MsgIcon::Exclamation,
           QStringLiteral("Select Month"));
    WindowSupport::BackAfterRefusal(cboMonth);
    return std::nullopt;
  }
  // The period's year comes from the distribution tax year, not from the month text; a tax year
  // that yields no period gets its own message and nullopt.
  const QString taxYear = DistributionTaxYear(gConnection);
  auto p = Act169PeriodFor(cboMonth->currentText(), taxYear);
  if (!p) MsgBox(Act169TaxYearProblem(taxYear), MsgButtons::Ok, MsgIcon::Critical, kTitle);
  return p;
}

std::optional<Act169Figures> frmAct169Report::figures(const Act169Period& p) {
  try {
    // Only Act169FiguresError is turned into a message here; any other exception passes on to the
    // caller's guard.
    return ComputeAct169Figures(gConnection, p.first, p.last);
  } catch (const Act169FiguresError& e) {
    MsgBox(QString::fromStdString(e.what()), MsgButtons::Ok, MsgIcon::Critical, kTitle);
  }
  return std::nullopt;
}

void frmAct169Report::drawPages(Surface& s, const Act169Figures& f, const Act169Period& p, bool preview) {
  const int position = ListPosition(cboReportType);
  if (position < 0 || position > 2) return;
  // A copy, so the month and report year of this run never change heading_, which heading()
  // exposes.
  Act169Heading h = heading_;
  h.monthText = cboMonth->currentText();
  h.reportYear = p.reportYear;
  const Body body = kBodies[size_t(position)];
  // The levy page is drawn first because its column totals feed the payments page and its
  // addendum.
  const Act169ColumnTotals totals = DrawLevyPage(s, body, f, h, preview);
  DrawPaymentsPage(s, body, f, totals, preview);
  DrawPaymentsAddendum(s, body, f, totals, preview);
}

void frmAct169Report::cmdPrint_Click() {
  if (refuseWithoutOfficeRows()) return;
  // Declining or lacking a letter printer closes the window, before the month or body is even
  // looked at.
  if (!ChoosePrinter(gConnection, PrinterRole::Letter, QString::fromLatin1(kNoLetterSizePrinter))) {
    WindowSupport::Close(this);
    return;
  }
  const auto p = period();
  if (!p) return;
  if (cboReportType->currentText().trimmed().isEmpty()) {
    MsgBox(QStringLiteral("Reporting District Must Be Specified."), MsgButtons::Ok, MsgIcon::Exclamation,
           QStringLiteral("Select Reporting District"));
    WindowSupport::BackAfterRefusal(cboReportType);
    return;
  }
  // A text that is none of the list's bodies has no pages to print.
  if (ListPosition(cboReportType) < 0) {
    QStringList bodies;
    for (int i = 0; i < cboReportType->count(); ++i) bodies << cboReportType->itemText(i);
    MsgBox(QStringLiteral("Reporting District Must Be One Of %1.").arg(bodies.join(QStringLiteral(", "))),
           MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Select Reporting District"));
    WindowSupport::BackAfterRefusal(cboReportType);
    return;
  }
  // The figures are computed before the job opens, so a failed computation leaves no empty job
  // behind.
  const auto f = figures(*p);
  if (!f) return;

  auto job = openPrintJob(PrinterRole::Letter, kTitle);
  job->setOrientation(PageOrientation::Landscape);
  job->setPaperSize(1);
  // The report prints its coloured amounts in colour.
  if (auto* printer = dynamic_cast<PrinterSurface*>(job.get())) printer->printer().setColorMode(QPrinter::Color);
  job->setCurrentX(0);
  // Only the face changes; the job's current font size is kept.
  job->setFont({QStringLiteral("ARIAL"), job->font().size, false, false, false, false});
  try {
    drawPages(*job, *f, *p, false);
  } catch (const std::exception& e) {
    // A failure part way through aborts the document, so no half-drawn report is sent, and the
    // window stays open.
    job->abortDoc();
    MsgBox(QStringLiteral("The Act 169 report could not be printed: %1").arg(QString::fromStdString(e.what())),
           MsgButtons::Ok, MsgIcon::Critical, kTitle);
    return;
  }
  job->endDoc();
  // A report that did not print has said so; its support documents would only fail after it.
  if (job->ok()) {
    // The support documents get the same figures, dates and body position as the report, plus the
    // two checkbox states.
    PrintSupportDocuments(
        {chkPrintDistributionReports->isChecked(), chkPrintAdjustmentReports->isChecked(), ListPosition(cboReportType)},
        *f, p->first, p->last);
    SayPrintingComplete(true, QStringLiteral("Printing Complete."), kTitle);
  }
  // Reached whether or not the job reported success, so the window closes after any finished print
  // attempt.
  WindowSupport::Close(this);
}

void frmAct169Report::cmdPrintPreview_Click() {
  if (refuseWithoutOfficeRows()) return;
  // Preview skips the printer choice and the body checks; a body outside the list makes
  // drawPages() draw no pages on the preview surface.
  const auto p = period();
  if (!p) return;
  const auto f = figures(*p);
  if (!f) return;
  Surface& s = StartPreview(this);
  s.setPaperSize(1);
  s.setCurrentX(0);
  s.setBold(false);
  drawPages(s, *f, *p, true);
  s.endDoc();
}

void frmAct169Report::cmdExit_Click() { WindowSupport::Close(this); }
