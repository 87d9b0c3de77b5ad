#pragma once
#include "settings/MillageWindow.h"

// The municipality's rates, the library rate, the early and late billings
// (bill texts, telephone, escrow notice, calendar), the county and municipal
// billing time frames, the payment tolerance and the certification fee, in the
// office's settings row. The county's and the school's rates stand beside them
// for reference only.
class frmMaintainMillagesTownship : public MillageWindow {
  Q_OBJECT

 public:
  frmMaintainMillagesTownship();
};
