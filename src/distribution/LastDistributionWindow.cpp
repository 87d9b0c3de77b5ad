/*
 * Builds the top of the distribution report windows: shows the body's last distribution and
 * proposes it as the number to print. The last number is kept in lastNumber_, and each time the
 * window is activated Form_Activate asks hasDistribution whether there is anything to print and
 * closes the window when not. A subclass can override hasDistribution to judge this another way.
 */
#include "distribution/LastDistributionWindow.h"

#include "core/Dates.h"
#include "distribution/Distribution.h"
#include "distribution/DistributionWindowSupport.h"
#include "platform/Prompter.h"
#include "settings/TaskActivation.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/WindowSupport.h"

LastDistributionWindow::LastDistributionWindow(Body body, const QString& caption, bool upperCase) {
  setWindowTitle(caption);
  Form::SetOuterSize(this, 4800, 3690);
  Form::Label(this, QStringLiteral("lblDisbDate"), QStringLiteral("Last Distribution:"), 240, 120, 1215, 255);
  txtDisbDate = DistributionWindow::DisplayBox(this, QStringLiteral("txtDisbDate"), 1560, 120, 975, 285, 10);
  Form::Label(this, QStringLiteral("lblDisbNum"), QStringLiteral("Last Dist. #:"), 2640, 120, 1095, 255);
  txtDisbNum = DistributionWindow::DisplayBox(this, QStringLiteral("txtDisbNum"), 3840, 120, 375, 285, 2);
  Form::Label(this, QStringLiteral("lblPrintDisbNum"), QStringLiteral("Print Dist. #:"), 1440, 600, 1095, 255);
  txtPrintDisbNum = Form::TextBox(this, QStringLiteral("txtPrintDisbNum"), 2640, 600, 375, 285, 2);
  // Only the print box takes capitals; the two boxes above only show text.
  if (upperCase) Form::UpperCaseInput(txtPrintDisbNum);

  // The body's last distribution, proposed for printing.
  if (const auto last = LastDistribution(gConnection, body)) {
    lastNumber_ = last->number;
    txtDisbDate->setText(ShortDate(last->disbDate));
    // Shown as stored, so 3 appears as "3", not "03".
    txtDisbNum->setText(QString::number(last->number));
    txtPrintDisbNum->setText(QString::number(last->number));
  }
  // Runs each time the window becomes the active window, not only when it is first shown.
  OnTaskWindowActivated(this, [this] { Form_Activate(); });
}

void LastDistributionWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window is centred and the print box focused only on the first show.
  if (placed_) return;
  placed_ = true;
  Form::CenterOnMain(this);
  txtPrintDisbNum->setFocus();
}

void LastDistributionWindow::Form_Activate() {
  if (hasDistribution()) return;
  MsgBox(QStringLiteral("There are no distributions to print."), MsgButtons::Ok, MsgIcon::Exclamation,
         QStringLiteral("Print Distribution Report"));
  WindowSupport::Close(this);
}

void LastDistributionWindow::cmdExit_Click() { WindowSupport::Close(this); }
