#pragma once
#include "settings/MillageWindow.h"

// The school district's rates, formula, exclusions and billing calendar with
// the three installment dates, in the office's settings row.
class frmMaintainMillagesSchool : public MillageWindow {
  Q_OBJECT

 public:
  frmMaintainMillagesSchool();
};
