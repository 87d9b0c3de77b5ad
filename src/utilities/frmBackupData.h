#pragma once
#include "utilities/FileUtilityWindow.h"

// Backs the database file up beside itself and, on request, to the desktop.
// Shown modally from the Utilities menu and from the question at shut-down.
class frmBackupData : public FileUtilityWindow {
  Q_OBJECT
 public:
  frmBackupData();

 public slots:
  void cmdBackup_Click();
};
