#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QWidget>
#include <optional>

#include "state_reports/Act169Figures.h"
#include "state_reports/Act169LevyPage.h"
#include "state_reports/Act169Period.h"

class Surface;

// "Print Act 169 Report": the monthly report to one taxing body, printed or
// previewed for the chosen month.
class frmAct169Report : public QWidget {
  Q_OBJECT
 public:
  frmAct169Report();

  QComboBox* cboMonth;
  QComboBox* cboReportType;
  QCheckBox* chkPrintDistributionReports;
  QCheckBox* chkPrintAdjustmentReports;
  QPushButton* cmdPrint;
  QPushButton* cmdPrintPreview;
  QPushButton* cmdExit;

  // What the load read of the office (the pages' heading values).
  const Act169Heading& heading() const { return heading_; }

 public slots:
  // The report on the letter printer; the window closes at the end.
  void cmdPrint_Click();
  // The report in the preview; the window stays open.
  void cmdPrintPreview_Click();
  void cmdExit_Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The office rows the load could not read: the message, and the window closes.
  bool refuseWithoutOfficeRows();
  // The month's period, or nullopt after "Invalid Month Selected." or after the
  // message on a tax year that is not a year.
  std::optional<Act169Period> period();
  // The figures of the period, or nullopt after the error's message.
  std::optional<Act169Figures> figures(const Act169Period& period);
  // The pages of the chosen body (list position 0, 1 or 2; any other draws none).
  void drawPages(Surface& s, const Act169Figures& figures, const Act169Period& period, bool preview);

  Act169Heading heading_;
  QString missingRow_;  // what the load did not find, empty when all was there
};
