/*
 * Builds the window where the operator enters the original mail date, an optional start control
 * and a number of mailers, then prints the second notices of the window's kind. Form_Activate
 * fills in the proposed mail date and the hidden margins on each activation. cmdOK_Click validates
 * the boxes, normalises the pay flags, lets the operator choose a printer and hands the run to
 * PrintSecondNoticeRun, which shows each examined bill on the progress line. A stop message from
 * the run is shown as an integrity error, and the window closes.
 */
#include "notices/frmREPrintSecondNotices.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "notices/SecondNoticePrint.h"
#include "core/Dates.h"
#include "platform/Clock.h"
#include "platform/PrintJobs.h"
#include "platform/Surface.h"
#include "platform/Prompter.h"
#include "settings/TaskActivation.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "core/PublicFunctions.h"
#include "shell/TaskWindows.h"
#include "shell/CommandGuard.h"
#include "shell/WindowSupport.h"

namespace {

// Two factories for the same class, one per kind, under the object names the constructor sets.
// Keeping the bool makes the registration call run when the file's statics are initialised.
const bool registeredSchool = RegisterTaskWindow(QStringLiteral("frmREPrintSecondNoticesSC"), [] {
  return static_cast<QWidget*>(new frmREPrintSecondNotices(NoticeKind::School));
});
const bool registeredMunicipal = RegisterTaskWindow(QStringLiteral("frmREPrintSecondNoticesCT"), [] {
  return static_cast<QWidget*>(new frmREPrintSecondNotices(NoticeKind::Municipal));
});

const QString kRunTitle = QStringLiteral("Print Tax Bill Second Notices");

QLabel* RightLabel(QWidget* parent, const char* name, const char* caption, double l, double t, double w, double h) {
  QLabel* label = Form::Label(parent, QString::fromLatin1(name), QString::fromLatin1(caption), l, t, w, h);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

}  // namespace

frmREPrintSecondNotices::frmREPrintSecondNotices(NoticeKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  using namespace Form;
  const bool school = kind == NoticeKind::School;
  setObjectName(school ? QStringLiteral("frmREPrintSecondNoticesSC") : QStringLiteral("frmREPrintSecondNoticesCT"));
  setWindowTitle(school ? QStringLiteral("Print Second Notices - School")
                        : QStringLiteral("Print Second Notices - Twp"));
  SetOuterSize(this, 4800, 5000);

  RightLabel(this, "lblMailDate", "Original Mail Date:", 720, 480, 1455, 255);
  txtMailDate = TextBox(this, "txtMailDate", 2280, 480, 1215, 285);
  RightLabel(this, "lblSControl", "Start Control #:", 1320, 960, 1095, 255);
  txtSControl = TextBox(this, "txtSControl", 2520, 960, 975, 285, 20);
  RightLabel(this, "lblNumberOfMailers", "# Of Mailers:", 1440, 1320, 975, 255);
  txtNumberOfMailers = TextBox(this, "txtNumberOfMailers", 2520, 1320, 975, 285);
  QLabel* lblLeftMargin = Label(this, "lblLeftMargin", "Left Margin:", 1560, 1920, 855, 255);
  txtLeftMargin = TextBox(this, "txtLeftMargin", 2520, 1920, 735, 285);
  QLabel* lblTopMargin = Label(this, "lblTopMargin", "Top Margin:", 1440, 2280, 975, 255);
  txtTopMargin = TextBox(this, "txtTopMargin", 2520, 2280, 735, 285);
  // The margin boxes stay hidden but are still filled by Form_Activate and validated by
  // cmdOK_Click, so the print run gets the values Form_Activate wrote.
  for (QWidget* hidden : std::initializer_list<QWidget*>{lblLeftMargin, txtLeftMargin, lblTopMargin, txtTopMargin})
    hidden->hide();
  cmdOK = Button(this, "cmdOK", "OK", 1080, 2880, 1140, 390);
  cmdOK->setFocusPolicy(Qt::StrongFocus);
  cmdCancel = Button(this, "cmdCancel", "Cancel", 2520, 2880, 1140, 390);
  cmdCancel->setFocusPolicy(Qt::StrongFocus);
  WindowSupport::SetDefaultAndCancel(this, cmdOK, cmdCancel);

  // Progress boxes for district, ward, control and name; ShowProgress writes one bill into them at
  // a time.
  progress.label("lblControl", "Control #:", 1080, 3600, 735)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  txtDistrict = progress.box("txtDistrict", 1920, 3600, 375, 2);
  progress.label("lblControlDash1", "-", 2280, 3600, 135)->setAlignment(Qt::AlignCenter);
  txtWard = progress.box("txtWard", 2400, 3600, 255, 1);
  progress.label("lblControlDash2", "-", 2640, 3600, 135)->setAlignment(Qt::AlignCenter);
  txtControl = progress.box("txtControl", 2760, 3600, 975, 6);
  progress.label("lblName", "Name:", 360, 3960, 495)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  txtName = progress.box("txtName", 960, 3960, 3255, 30);

  setTabOrder(txtMailDate, txtSControl);
  setTabOrder(txtSControl, txtNumberOfMailers);
  setTabOrder(txtNumberOfMailers, cmdOK);
  setTabOrder(cmdOK, cmdCancel);
  connect(cmdOK, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The second notices"), &frmREPrintSecondNotices::cmdOK_Click));
  connect(cmdCancel, &QPushButton::clicked, this, &frmREPrintSecondNotices::cmdCancel_Click);
  OnTaskWindowActivated(this, Guarded(this, ShowAction(QStringLiteral("The original mail date could not be read.")),
                                      [this] { Form_Activate(); }));
}

void frmREPrintSecondNotices::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Centres the window only on its first show, so later shows keep it wherever the operator moved
  // it.
  if (!centred) {
    centred = true;
    Form::CenterOnMain(this);
  }
}

void frmREPrintSecondNotices::Form_Activate() {
  // Each activation replaces whatever mail date had been typed with the proposed one.
  txtMailDate->setText(ProposedNoticeMailDate(gConnection, kind_, Clock::today()));
  txtLeftMargin->setText(QStringLiteral("-200"));
  txtTopMargin->setText(QStringLiteral("0"));
}

void frmREPrintSecondNotices::cmdCancel_Click() { close(); }

// Returns true when NearestWholeNumber accepts the box's text. An empty box and a non-numeric box
// each get their own message.
bool frmREPrintSecondNotices::CheckMargin(QLineEdit* box, const QString& word) {
  QString text;
  if (box->text().isEmpty())
    text = word + QStringLiteral(" Margin Must Be Specified");
  else if (!NearestWholeNumber(box->text()))
    text = word + QStringLiteral(" Margin Must Be Numeric");
  if (text.isEmpty()) return true;
  MsgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Select ") + word + QStringLiteral(" Margin"));
  return false;
}

void frmREPrintSecondNotices::ShowProgress(const NoticeBill& bill) {
  progress.row(
      {{txtDistrict, bill.district}, {txtWard, bill.ward}, {txtControl, bill.control}, {txtName, bill.billedName}});
}

void frmREPrintSecondNotices::cmdOK_Click() {
  // The checks run in order: margins, mail date, number of mailers. The first failure shows its
  // message and ends the click with nothing printed.
  if (!CheckMargin(txtLeftMargin, QStringLiteral("Left")) || !CheckMargin(txtTopMargin, QStringLiteral("Top"))) return;
  // Every letter prints the mail date: a text that is no date would go on all of them.
  if (!ParseTypedDate(txtMailDate->text())) {
    MsgBox(QStringLiteral("Original Mail Date Must Be A Valid Date"), MsgButtons::Ok, MsgIcon::Exclamation,
           QStringLiteral("Enter Original Mail Date"));
    WindowSupport::BackAfterRefusal(txtMailDate);
    return;
  }
  // An empty mailer count is read as 9999999 and written back into the box, so the run always gets
  // a limit.
  const std::optional<qint64> limit =
      NearestWholeNumber(txtNumberOfMailers->text().isEmpty() ? QStringLiteral("9999999") : txtNumberOfMailers->text());
  if (!limit) {
    MsgBox(QStringLiteral("Number Of Mailers Must Be Numeric"), MsgButtons::Ok, MsgIcon::Exclamation,
           QStringLiteral("Select Number Of Mailers"));
    WindowSupport::BackAfterRefusal(txtNumberOfMailers);
    return;
  }
  if (txtNumberOfMailers->text().isEmpty()) txtNumberOfMailers->setText(QStringLiteral("9999999"));
  // Dereferenced without a check, because CheckMargin has already refused any text
  // NearestWholeNumber rejects.
  const qint64 left = *NearestWholeNumber(txtLeftMargin->text());
  const qint64 top = *NearestWholeNumber(txtTopMargin->text());
  progress.show();

  Db& db = gConnection;
  // Flags are normalised before the printer is chosen, so they are rewritten even when the
  // operator cancels the printer choice. They must be normalised before the run's selection reads
  // them.
  NormaliseNoticeFlags(db, kind_);
  if (!ChoosePrinter(db, PrinterRole::Letter, QString::fromLatin1(kNoLetterSizePrinter))) return;

  // The start control is passed untrimmed. The stream matches it exactly, and a start control of
  // only blanks starts at the first bill.
  const NoticePrintRun printed = PrintSecondNoticeRun(
      db, {kind_, txtSControl->text(), limit}, {Clock::today(), txtMailDate->text(), double(left), double(top)},
      [this] { return openPrintJob(PrinterRole::Letter, windowTitle()); },
      [this](const NoticeBill& b) { ShowProgress(b); });
  const NoticeRun& run = printed.run;
  // After a stop no letters are to be printed, so the message is shown and the window closes.
  if (run.stopped()) {
    MsgBox(run.stopMessage, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Database Integrity Error"));
    close();
    return;
  }

  // When SayPrintingComplete returns false the boxes keep their values. Otherwise the start
  // control, the count and the progress line are cleared for another run.
  if (!SayPrintingComplete(printed.printed, QStringLiteral("Printing Complete - %1 printed.").arg(run.letterCount),
                           kRunTitle))
    return;
  for (QLineEdit* box : {txtSControl, txtNumberOfMailers, txtDistrict, txtWard, txtControl, txtName}) box->clear();
  txtSControl->setFocus();
}
