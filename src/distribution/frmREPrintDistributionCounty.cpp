/*
 * Registers the County report window, a DistributionReportWindow fixed to the County body and its
 * title.
 */
#include "distribution/frmREPrintDistributionCounty.h"

#include "shell/TaskWindows.h"

REGISTER_TASK_WINDOW(frmREPrintDistributionCounty)

frmREPrintDistributionCounty::frmREPrintDistributionCounty()
    : DistributionReportWindow(Body::County, QStringLiteral("Print County Distribution Report")) {}
