/*
 * A window for choosing one returns type from five option buttons. On Create, it writes that
 * type's returned bills to a spreadsheet in the desktop folder through CreateReturnsFile. The
 * count box follows the walk's progress, and each way a run can end gets its own message. After
 * every click the window closes, whether or not a file was written.
 */
#include "returns/frmRECreateReturnsFile.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "db/Db.h"
#include "platform/Desktop.h"
#include "platform/Prompter.h"
#include "returns/ReturnsReportWindow.h"
#include "returns/ReturnsWorkbook.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "shell/WindowSupport.h"
#include "shell/CommandGuard.h"

REGISTER_TASK_WINDOW(frmRECreateReturnsFile)

namespace {
const QString kTitle = QStringLiteral("Create Left For Collections File");
const CommandAction kNotCreated{QStringLiteral("The Left For Collections File could not be created."),
                                QStringLiteral("No file was written.")};
}  // namespace

frmRECreateReturnsFile::frmRECreateReturnsFile() {
  setWindowTitle(QStringLiteral("Create Tax Returns File"));
  Form::SetOuterSize(this, 6375, 4575);
  auto* notice =
      Form::Label(this, QStringLiteral("lblCreate"),
                  QStringLiteral("***  The Data File will be created on your DeskTop  ***"), 120, 180, 6015, 285);
  notice->setAlignment(Qt::AlignCenter);
  auto* frame = Form::Frame(this, QStringLiteral("fraType"), QStringLiteral("Type"), 1920, 720, 2415, 2280);
  double top = 300;
  // Each option is placed 375 below the one before, starting 300 inside the frame. The five
  // buttons stand at 300, 675, 1050, 1425 and 1800, so the order of the calls below is their order
  // on screen.
  auto option = [&](const char* name, const char* caption) {
    QRadioButton* o = Form::Option(frame, QString::fromLatin1(name), QString::fromLatin1(caption), 240, top, 2055, 300);
    top += 375;
    return o;
  };
  optAllTaxes = option("optAllTaxes", "All Taxes");
  optCountyTwp = option("optCountyTwp", "County/Municipality");
  optCounty = option("optCounty", "County");
  optTwp = option("optTwp", "Municipality");
  optSchool = option("optSchool", "School");
  optAllTaxes->setChecked(true);
  auto* create = Form::Button(this, QStringLiteral("cmdCreate"), QStringLiteral("&Create"), 2280, 3240, 1140, 390);
  txtCount = Form::TextBox(this, QStringLiteral("txtCount"), 3600, 3292, 1140, 285);
  txtCount->setText(QStringLiteral("0"));
  txtCount->setEnabled(false);
  connect(create, &QPushButton::clicked, this, Guarded(this, kNotCreated, &frmRECreateReturnsFile::cmdCreate_Click));
  setTabOrder(optAllTaxes, create);
  optAllTaxes->setFocus();
}

void frmRECreateReturnsFile::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window is centered only on its first show. A later show keeps the place the window already
  // has.
  if (!placed_) Form::CenterOnMain(this, 390);
  placed_ = true;
}

void frmRECreateReturnsFile::cmdCreate_Click() {
  // All Taxes is the fallback: it is chosen when its own button is checked and also when none of
  // the other four is.
  const ReturnsType type = optCountyTwp->isChecked() ? ReturnsType::CountyTwp
                           : optCounty->isChecked()  ? ReturnsType::County
                           : optTwp->isChecked()     ? ReturnsType::Twp
                           : optSchool->isChecked()  ? ReturnsType::School
                                                     : ReturnsType::AllTaxes;
  txtCount->setText(QStringLiteral("0"));
  // The timer is invalidated so that the first progress call of this run repaints at once, rather
  // than waiting out 50 ms counted from an earlier run.
  lastRepaint_.invalidate();
  auto progress = [this](int read) {
    txtCount->setText(QString::number(read));
    // The text is set for every bill read. The box is repainted at most once per 50 ms, so
    // painting does not slow a long walk; the count that is skipped here is painted after the run.
    if (lastRepaint_.isValid() && lastRepaint_.elapsed() < 50) return;
    txtCount->repaint();
    lastRepaint_.restart();
  };
  ReturnsFileRun run;
  try {
    // CreateReturnsFile calls progress as the walk reads bills, so the count changes while this
    // call runs. A DbError is handled below; every other ending comes back in run.end.
    run = CreateReturnsFile(gConnection, type, GetDesktopFolder(), progress);
  } catch (const DbError& e) {
    // A run that fails leaves no file.
    ReportFailure(this, kNotCreated, e);
    WindowSupport::Close(this);
    return;
  }
  // Paints the final count, which the 50 ms throttle may have skipped.
  txtCount->repaint();
  using End = ReturnsFileRun::End;
  // Every End value has a case. IntegrityStop and MissingOfficeRow use the shared messages built
  // from run.stop and run.reason.
  switch (run.end) {
    case End::Created:
      MsgBox(QStringLiteral("Left For Collections File is created and on your desktop."), MsgButtons::Ok,
             MsgIcon::Information, kTitle);
      break;
    case End::NoDesktop:
      MsgBox(QStringLiteral("There is no desktop folder to create the Left For Collections File on."), MsgButtons::Ok,
             MsgIcon::Critical, kTitle);
      break;
    case End::MissingOfficeRow: ShowMissingOfficeRow(run.reason, kTitle); break;
    case End::IntegrityStop: ShowBillWalkStop(run.stop); break;
    case End::WriteFailed:
      MsgBox(QStringLiteral("The Left For Collections File could not be created.\n\n%1\n%2").arg(run.path, run.reason),
             MsgButtons::Ok, MsgIcon::Critical, kTitle);
      break;
  }
  // Closing after the switch means each ending, including success, leaves the window.
  WindowSupport::Close(this);
}
