/*
 * Report window fixed to the School body and its title.
 */
#pragma once
#include "distribution/DistributionReportWindow.h"

// Print School Distribution Report.
class frmREPrintDistributionSchool : public DistributionReportWindow {
  Q_OBJECT
 public:
  frmREPrintDistributionSchool();
};
