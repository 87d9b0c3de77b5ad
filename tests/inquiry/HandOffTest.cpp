#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "InquiryFixture.h"
#include "inquiry/frmREQueryIndividual.h"
#include "inquiry/frmREQueryTC.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"

namespace {

// A stand-in for the payment window: its bill box and the two public members
// of the hand-off, recording each call with the state the window saw.
class FakeReceivePayment : public QWidget {
  Q_OBJECT
 public:
  FakeReceivePayment() {
    auto* box = new QLineEdit(this);
    box->setObjectName("txtBillNo");
  }
  static inline QStringList calls;

 public slots:
  void cmdClearScreen_Click() {
    calls << QStringLiteral("clear fromQuery=%1").arg(gFromQuery);
    Form::Control<QLineEdit>(this, "txtBillNo")->clear();
  }
  void txtBillNo_LostFocus() {
    const QString bill = Form::Control<QLineEdit>(this, "txtBillNo")->text();
    calls << QStringLiteral("look up '%1' fromQuery=%2").arg(bill).arg(gFromQuery);
    // Posting a payment: the bill's flags change and an open inquiry re-queries.
    gConnection.exec("UPDATE TCMaster SET CPayFlag = 'D', TPayFlag = 'D' WHERE BillNo = ?", {bill});
    if (gQueryTCOpen) QMetaObject::invokeMethod(ExistingTaskWindow("frmREQueryTC"), "Query_ReQuery");
  }
};

void RegisterFakePayment() {
  RegisterTaskWindow("frmREReceivePayment", [] { return static_cast<QWidget*>(new FakeReceivePayment); });
}

template <class W>
W* Open(const char* name) {
  auto* w = qobject_cast<W*>(ShowTaskWindow(name));
  EXPECT_NE(w, nullptr);
  return w;
}

}  // namespace

TEST(HandOff, ReceivePaymentFromTheMasterList) {
  TestDistrict district;
  ScriptedPrompter prompts;
  RegisterFakePayment();
  FakeReceivePayment::calls.clear();
  auto* query = Open<frmREQueryTC>("frmREQueryTC");
  EXPECT_TRUE(gQueryTCOpen);
  auto* payment = Form::Control<QPushButton>(query, "cmdPayment");
  EXPECT_FALSE(payment->isEnabled());  // no list yet

  Form::Control<QRadioButton>(query, "optBill")->setChecked(true);
  Form::Control<QLineEdit>(query, "txtBillNo")->setText("123");
  query->cmdSearch_Click();
  EXPECT_EQ(Form::Control<QLineEdit>(query, "txtBillNo")->text(), "  123");
  EXPECT_TRUE(payment->isEnabled());
  // Targets that are not part of this program leave their buttons disabled.
  EXPECT_EQ(Form::Control<QPushButton>(query, "cmdAdjust")->isEnabled(), IsTaskWindowRegistered("frmREAdjustTaxBill"));

  payment->click();
  EXPECT_EQ(FakeReceivePayment::calls, QStringList({"clear fromQuery=1", "look up '  123' fromQuery=1"}));
  EXPECT_FALSE(gFromQuery);
  QWidget* target = ExistingTaskWindow("frmREReceivePayment");
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(target->isVisible());
  // The posting re-queried the open inquiry: new flags, back on the found row.
  auto row = query->searchList()->current();
  ASSERT_TRUE(row);
  EXPECT_EQ(row->text("BillNo"), "  123");
  EXPECT_EQ(row->text("CPayFlag"), "D");
  EXPECT_TRUE(prompts.log.empty());

  // Past the end of the list there is no current row: the buttons do nothing.
  FakeReceivePayment::calls.clear();
  query->cmdForward_Click();
  query->cmdForward_Click();
  EXPECT_FALSE(query->searchList()->atRow());
  payment->click();
  query->cmdPaymentInfo_Click();
  EXPECT_TRUE(FakeReceivePayment::calls.isEmpty());
  EXPECT_TRUE(prompts.log.empty());
  query->close();
  target->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(gQueryTCOpen);
}

TEST(HandOff, IndividualInquiryHandsTheShownBill) {
  TestDistrict district;
  ScriptedPrompter prompts;
  RegisterFakePayment();
  FakeReceivePayment::calls.clear();
  auto* individual = Open<frmREQueryIndividual>("frmREQueryIndividual");
  Form::Control<QLineEdit>(individual, "txtName")->setText("smith");
  individual->cmdSearch_Click();
  EXPECT_EQ(Form::Control<QLineEdit>(individual, "txtPBillNo")->text(), "   27");
  // 2019-04-15 is in the discount period.
  EXPECT_TRUE(Form::Control<QRadioButton>(individual, "optDiscount")->isChecked());
  EXPECT_EQ(Form::Control<QLineEdit>(individual, "txtCounty")->text(), "$305.76");
  // Forward past the last bill keeps it on screen, and its hand-off still works.
  individual->cmdForward_Click();
  EXPECT_EQ(Form::Control<QLineEdit>(individual, "txtPBillNo")->text(), "  146");
  individual->cmdForward_Click();
  EXPECT_EQ(prompts.texts(), QStringList({"You have reached the end of the file"}));
  EXPECT_EQ(Form::Control<QLineEdit>(individual, "txtPBillNo")->text(), "  146");
  Form::Control<QPushButton>(individual, "cmdPayment")->click();
  EXPECT_EQ(FakeReceivePayment::calls.value(1), "look up '  146' fromQuery=1");
  individual->close();
  if (QWidget* w = ExistingTaskWindow("frmREReceivePayment")) w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

#include "HandOffTest.moc"
