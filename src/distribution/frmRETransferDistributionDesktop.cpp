/*
 * Sets up the desktop variant of the distribution transfer window. The base gets the title, button
 * caption, success suffix, two dialog titles and two sizes, and transfer does the work for each
 * file.
 */
#include "distribution/frmRETransferDistributionDesktop.h"

#include "shell/TaskWindows.h"

REGISTER_TASK_WINDOW(frmRETransferDistributionDesktop)

frmRETransferDistributionDesktop::frmRETransferDistributionDesktop()
    : TransferDistributionWindow(
          {QStringLiteral("Transfer Distribution File - Desktop"), QStringLiteral("&Copy To Desktop"),
           QStringLiteral(" has been copied to your desktop."), QStringLiteral("Transfer Distribution To Desktop"),
           QStringLiteral("Error Copying File(s) To Desktop"), 1560, 1500}) {}

bool frmRETransferDistributionDesktop::transfer(Body, const QString&, const QString& filePath, QString* error) {
  // The body and number text are not used here. Success, and any error text, come straight from
  // CopyToDesktop.
  return CopyToDesktop(filePath, error);
}
