#pragma once
#include <QWidget>

#include "notices/SecondNotices.h"
#include "shell/ProgressDisplay.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Print Second Notices: reminder letters for unpaid school tax
// (frmREPrintSecondNoticesSC) or unpaid municipal tax
// (frmREPrintSecondNoticesCT). One window class, told by its kind what the
// two windows do differently.
class frmREPrintSecondNotices : public QWidget {
  Q_OBJECT

 public:
  explicit frmREPrintSecondNotices(NoticeKind kind, QWidget* parent = nullptr);
  NoticeKind kind() const { return kind_; }

 public slots:
  // Each time the window becomes the active one: the default mail date and margins.
  void Form_Activate();
  void cmdOK_Click();
  void cmdCancel_Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool CheckMargin(QLineEdit* box, const QString& word);
  void ShowProgress(const NoticeBill& bill);

  NoticeKind kind_;
  QLineEdit *txtMailDate = nullptr, *txtSControl = nullptr, *txtNumberOfMailers = nullptr, *txtLeftMargin = nullptr,
            *txtTopMargin = nullptr;
  // The progress line: the district, ward, control number and name of each bill examined.
  ProgressDisplay progress{this};
  QLineEdit *txtDistrict = nullptr, *txtWard = nullptr, *txtControl = nullptr, *txtName = nullptr;
  QPushButton *cmdOK = nullptr, *cmdCancel = nullptr;
  bool centred = false;
};
