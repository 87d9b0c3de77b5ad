/*
 * Report window fixed to the County body and its title.
 */
#pragma once
#include "distribution/DistributionReportWindow.h"

// Print County Distribution Report.
class frmREPrintDistributionCounty : public DistributionReportWindow {
  Q_OBJECT
 public:
  frmREPrintDistributionCounty();
};
