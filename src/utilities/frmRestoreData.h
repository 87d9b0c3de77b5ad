#pragma once
#include "utilities/FileUtilityWindow.h"

// Restores a back-up over the database file, keeping a dated safety copy.
// Shown modally from the Utilities menu.
class frmRestoreData : public FileUtilityWindow {
  Q_OBJECT
 public:
  frmRestoreData();

 public slots:
  void chkDesktop_Click();
  void cmdRestore_Click();
};
