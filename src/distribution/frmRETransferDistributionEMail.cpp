/*
 * Sets up the e-mail variant of the distribution transfer window with its captions, error message
 * and two sizes. Each transfer call builds one message from the body, the typed number, the
 * window's district_ and ward_ and the file path, then sends it.
 */
#include "distribution/frmRETransferDistributionEMail.h"

#include "shell/TaskWindows.h"

REGISTER_TASK_WINDOW(frmRETransferDistributionEMail)

frmRETransferDistributionEMail::frmRETransferDistributionEMail()
    : TransferDistributionWindow({QStringLiteral("Transfer Distribution File - EMail"), QStringLiteral("&Email File"),
                                  QStringLiteral(" has been E-Mailed"),
                                  QStringLiteral("Transfer Distribution By EMail"),
                                  QStringLiteral("Error Sending Email - Please make sure that you have already created "
                                                 "the distribution file and have entered the correct distribution "
                                                 "number."),
                                  1800, 1140}) {}

bool frmRETransferDistributionEMail::transfer(Body body, const QString& numberText, const QString& filePath,
                                              QString* error) {
  // The result and any error text are SendMail's own.
  return SendMail(DistributionMail(body, numberText, district_, ward_, filePath), error);
}
