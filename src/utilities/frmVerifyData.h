#pragma once
#include <QElapsedTimer>
#include <QWidget>

#include "utilities/Verification.h"

class QLabel;
class QLineEdit;

// The data-integrity verification: one button runs the whole check, the boxes
// count what it looks at and corrects, and the window closes when it ends.
class frmVerifyData : public QWidget, private VerifyProgress {
  Q_OBJECT
 public:
  frmVerifyData();

 public slots:
  void cmdVerify_Click();

 private:
  void counted(const VerifyCounts& counts) override;
  void working(const QString& table, const QString& column) override;
  void waitingForTheFile() override { redraw(true); }
  void redraw(bool now);
  QLineEdit* box(const char* name) const;

  QLabel* lblTableName;
  QLabel* lblColumnName;
  QElapsedTimer lastRedraw_;
};
