/*
 * Registers the School report window, a DistributionReportWindow fixed to the School body and its
 * title.
 */
#include "distribution/frmREPrintDistributionSchool.h"

#include "shell/TaskWindows.h"

REGISTER_TASK_WINDOW(frmREPrintDistributionSchool)

frmREPrintDistributionSchool::frmREPrintDistributionSchool()
    : DistributionReportWindow(Body::School, QStringLiteral("Print School Distribution Report")) {}
