#include <QCoreApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "distribution/frmREPrintDistributionCounty.h"
#include "distribution/frmREPrintDistributionSchool.h"
#include "distribution/frmREPrintDistributionTwp.h"
#include "reports/frmREPrintAdjustmentReport.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "state_reports/SupportDocuments.h"

namespace {

// What the stand-in report windows were asked to print.
struct Call {
  // number, start and end are the texts of the window's boxes when print was pressed; batch is
  // gBatchPrint at that moment.
  QString window, number, start, end;
  bool batch;
};
std::vector<Call> gCalls;

// A stand-in for a report window: records the call, refuses the number 99
// (and stays open), closes itself otherwise.
class StandIn : public QWidget {
  Q_OBJECT
 public:
  explicit StandIn(const QString& name) {
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    for (const char* box : {"txtPrintDisbNum", "txtStartDate", "txtEndDate"})
      (new QLineEdit(this))->setObjectName(QString::fromLatin1(box));
  }
 public slots:
  void cmdPrint_Click() {
    // Boxes are found by the object names the constructor gave them, so whatever the print code
    // wrote into them is read back here.
    auto text = [this](const char* box) { return findChild<QLineEdit*>(QString::fromLatin1(box))->text(); };
    gCalls.push_back({objectName(), text("txtPrintDisbNum"), text("txtStartDate"), text("txtEndDate"), gBatchPrint});
    // Returning before close() leaves the window open, which is how a window that refuses to print
    // is modelled.
    if (text("txtPrintDisbNum") == "99") return;
    close();
  }
};

// The tests show that list position 0 prints the county window, 1 the township window and 2 the
// school window; the adjustment report comes last.
const QStringList kTargets = {"frmREPrintDistributionCounty", "frmREPrintDistributionTwp",
                              "frmREPrintDistributionSchool", "frmREPrintAdjustmentReport"};

class SupportDocuments : public ::testing::Test {
 protected:
  SupportDocuments() {
    gCalls.clear();
    for (const QString& name : kTargets) RegisterTaskWindow(name, [name] { return new StandIn(name); });
  }
  ~SupportDocuments() override {
    for (const QString& name : kTargets)
      if (QWidget* w = ExistingTaskWindow(name)) delete w;
    RegisterTaskWindow(kTargets[0], [] { return new frmREPrintDistributionCounty; });
    RegisterTaskWindow(kTargets[1], [] { return new frmREPrintDistributionTwp; });
    RegisterTaskWindow(kTargets[2], [] { return new frmREPrintDistributionSchool; });
    RegisterTaskWindow(kTargets[3], [] { return new frmREPrintAdjustmentReport; });
  }
  static Act169Figures Figures() {
    Act169Figures f;
    const QDate d(2019, 4, 16);
    // The expectations show distribution 4, which has no amounts, is skipped, while 12 prints even
    // though its amount is negative.
    f.CountyRemittances = {{3, d, Money::fromCents(500), {}}, {4, d, {}, {}}, {12, d, Money::fromCents(-5), {}}};
    f.MunicipalRemittances = {
        {3, d, Money::fromCents(7), {}}, {99, d, Money::fromCents(7), {}}, {5, d, Money::fromCents(7), {}}};
    // Distribution 4 holds only voids: no report.
    f.SchoolRemittances = {{3, d, Money::fromCents(9), Money::fromCents(-1)}, {4, d, {}, Money::fromCents(-8)}};
    return f;
  }
  static std::vector<QString> Printed() {
    std::vector<QString> out;
    // Distribution calls leave the dates empty ("3-"), and the adjustment call leaves the number
    // empty ("04/01/2019-04/30/2019").
    for (const Call& c : gCalls) out.push_back(c.window + " " + c.number + c.start + "-" + c.end);
    return out;
  }
  const QDate first{2019, 4, 1}, last{2019, 4, 30};
};

TEST_F(SupportDocuments, WhatIsTickedPrintsInListOrder) {
  // With nothing ticked, no window is asked to print.
  PrintSupportDocuments({false, false, 0}, Figures(), first, last);
  EXPECT_TRUE(gCalls.empty());

  PrintSupportDocuments({true, true, 0}, Figures(), first, last);
  EXPECT_EQ(Printed(), (std::vector<QString>{"frmREPrintDistributionCounty 3-", "frmREPrintDistributionCounty 12-",
                                             "frmREPrintAdjustmentReport 04/01/2019-04/30/2019"}));
  // gBatchPrint is set for every print call and cleared once all are done.
  for (const Call& c : gCalls) EXPECT_TRUE(c.batch);
  EXPECT_FALSE(gBatchPrint);
  // close() on a WA_DeleteOnClose window only posts a deferred delete; flushing it lets
  // ExistingTaskWindow return null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (const QString& name : kTargets) EXPECT_EQ(ExistingTaskWindow(name), nullptr) << name.toStdString();

  gCalls.clear();
  PrintSupportDocuments({true, false, 2}, Figures(), first, last);
  EXPECT_EQ(Printed(), (std::vector<QString>{"frmREPrintDistributionSchool 3-"}));

  // A position outside the list prints the adjustment report only.
  gCalls.clear();
  // With -1 as the list position, no distribution window is asked to print.
  PrintSupportDocuments({true, true, -1}, Figures(), first, last);
  EXPECT_EQ(Printed(), (std::vector<QString>{"frmREPrintAdjustmentReport 04/01/2019-04/30/2019"}));
}

TEST_F(SupportDocuments, ARefusingWindowStaysOpenAndTheRestPrint) {
  // The township list is 3, 99, 5: the refusal at 99 does not stop 5 from printing.
  PrintSupportDocuments({true, false, 1}, Figures(), first, last);
  EXPECT_EQ(Printed(), (std::vector<QString>{"frmREPrintDistributionTwp 3-", "frmREPrintDistributionTwp 99-",
                                             "frmREPrintDistributionTwp 5-"}));
  EXPECT_FALSE(gBatchPrint);
  // The window that refused 99 was shown afresh for 5, which it printed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // After printing 5 the window closed itself, so no township window is left open.
  EXPECT_EQ(ExistingTaskWindow("frmREPrintDistributionTwp"), nullptr);
}

}  // namespace

#include "SupportDocumentsTest.moc"
