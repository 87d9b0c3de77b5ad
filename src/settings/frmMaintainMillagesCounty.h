#pragma once
#include "settings/MillageWindow.h"

// The county's rates for the tax year, in the county settings row.
class frmMaintainMillagesCounty : public MillageWindow {
  Q_OBJECT

 public:
  frmMaintainMillagesCounty();
};
