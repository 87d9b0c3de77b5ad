/*
 * Drives the address-change window as a user would, typing into named boxes and clicking buttons
 * through the fixture. Each step then checks the boxes' text, enabled state and focus, the
 * messages the scripted prompter recorded, and the rows left in the district database. Text enters
 * a box only through type(), so each box's leave check runs just as after a real Tab. The
 * prompter's log is cleared between steps so that each expectation sees only the messages of its
 * own step.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "address/frmREAddressChange.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "support/TaskWindowTest.h"

namespace {

class AddressWindow : public TaskWindowTest<frmREAddressChange> {
 protected:
  // Types into a box as the user does: focus, replace the text, leave with Tab.
  void type(const char* name, const QString& text, bool leave = true) {
    QWidget* w = c<QWidget>(name);
    w->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
    if (auto* b = qobject_cast<QComboBox*>(w)) b->lineEdit()->selectAll();
    // Typing an empty text sends no keys, so Delete removes the selected old text; without it the
    // box would keep its contents. For example, type("txtNewZipCode2", "") clears the 1805 shown
    // before.
    if (text.isEmpty()) QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClicks(w, text);
    // With leave = false the focus stays in the box and its leave check has not run yet. This is
    // used where the box moves the focus itself or a button press follows.
    if (leave) QTest::keyClick(w, Qt::Key_Tab);
  }
  QWidget* focus() { return QApplication::focusWidget(); }
};

}  // namespace

TEST_F(AddressWindow, ChangesAnAddressThroughItsHistory) {
  EXPECT_EQ(focus(), c("txtBillNo"));
  type("txtBillNo", "146");
  // Bill 146 has two address changes, so the look-up shows the bill as first issued and then each
  // change: three messages in all.
  EXPECT_EQ(prompter.texts(), (QStringList{"Original Bill Before Address Change", "Address Change Encountered",
                                           "Address Change Encountered"}));
  EXPECT_EQ(prompter.titles().value(0), "Address Change");
  // The typed 146 comes back right-justified to five characters, and the box is locked while the
  // bill is on screen.
  EXPECT_EQ(c("txtBillNo")->text(), "  146");
  EXPECT_FALSE(c("txtBillNo")->isEnabled());
  EXPECT_EQ(c("txtControl")->text(), "000346");
  EXPECT_EQ(c("txtName")->text(), "GARCIA LUIS A");
  EXPECT_EQ(c("txtOldReason")->text(), "PROPERTY SOLD - DEED 1642-88");
  EXPECT_EQ(c("txtADate")->text(), "6/14/2019");
  EXPECT_EQ(c("txtNewZipCode2")->text(), "1805");
  EXPECT_EQ(c<QComboBox>("cboNewState")->currentText(), "PA");
  // With two changes on file the next one is numbered 3, the AddrID read back after Accept.
  EXPECT_EQ(window->nextAddrId(), 3);
  EXPECT_EQ(focus(), c("txtNewName"));
  prompter.clear();

  type("txtNewName", "GARCIA ELENA");
  type("txtNewAddr1", "9 VINE ST");
  type("txtNewCity", "LATROBE");
  type("cboNewState", "oh", false);  // typed letters arrive in capitals and lead on to the zip code
  EXPECT_EQ(c<QComboBox>("cboNewState")->currentText(), "OH");
  EXPECT_EQ(focus(), c("txtNewZipCode"));
  type("txtNewZipCode", "1234");
  // Four digits are refused, and the focus stays in the zip box for another try.
  EXPECT_EQ(prompter.texts(), QStringList{"Invalid Zip Code"});
  EXPECT_EQ(focus(), c("txtNewZipCode"));
  type("txtNewZipCode", "15650");
  type("txtNewZipCode2", "");
  type("txtReason", "MOVED");
  // Ticking USPS forces Reportable on and locks it, and appends the USPS words to the reason
  // already typed.
  click("chkUSPS");
  EXPECT_TRUE(c<QCheckBox>("chkReportable")->isChecked());
  EXPECT_FALSE(c<QCheckBox>("chkReportable")->isEnabled());
  EXPECT_EQ(c("txtReason")->text(), "MOVED USPS Address Change");
  prompter.clear();

  click("cmdAccept");
  EXPECT_EQ(prompter.texts(), QStringList{"Address Changed."});
  const Row r = *db().queryOne("SELECT * FROM TCAddress WHERE BillNo = '  146' AND AddrID = 3");
  EXPECT_EQ(r.text("Name"), "GARCIA ELENA");
  EXPECT_EQ(r.text("CoOwner"), "GARCIA ELENA");  // kept from the last change
  EXPECT_EQ(r.text("State") + r.text("ZipCode") + "|" + r.text("ZipCode2"), "OH15650|");
  // Both flags are stored as 1 after the USPS tick.
  EXPECT_EQ(r.text("Reportable") + r.text("USPS"), "11");
  // Back to idle, the focus in the key box.
  EXPECT_TRUE(c("txtBillNo")->isEnabled());
  EXPECT_EQ(c("txtBillNo")->text(), "");
  EXPECT_FALSE(c("txtNewName")->isEnabled());
  EXPECT_FALSE(c<QCheckBox>("chkUSPS")->isChecked());
  EXPECT_EQ(focus(), c("txtBillNo"));
}

TEST_F(AddressWindow, AcceptChecksTheBoxesThatAClickSkipped) {
  type("txtBillNo", "1");
  EXPECT_TRUE(prompter.log.empty());  // no history, no message
  EXPECT_EQ(c("txtNewName")->text(), "ANDERSON JOHN R & MARY L");
  type("txtReason", "SOLD");
  // Three spaces are left in the name box without a Tab, so its leave check has not run when the
  // button is pressed.
  type("txtNewName", "   ", false);
  click("cmdClearAddress");  // a button press runs no check of the box being left
  EXPECT_TRUE(prompter.log.empty());
  EXPECT_EQ(c("txtNewCity")->text(), "");
  EXPECT_EQ(c("txtReason")->text(), "SOLD");
  // Accept repeats the name check that the button press skipped. It refuses, and writes neither an
  // address row nor the master's address flag.
  click("cmdAccept");
  EXPECT_EQ(prompter.texts(), QStringList{"Name Must Be Specified"});
  EXPECT_EQ(focus(), c("txtNewName"));
  EXPECT_EQ(db().scalar("SELECT count(*) FROM TCAddress WHERE BillNo = '    1'").toInt(), 0);
  EXPECT_EQ(db().queryOne("SELECT CAddrFlag FROM TCMaster WHERE BillNo = '    1'")->text("CAddrFlag"), " ");
}

TEST_F(AddressWindow, KeysNotOnFileAndTheControlNumberLookUp) {
  type("txtBillNo", "99");
  // An unknown number is reported, the box is emptied and the focus goes back to it.
  EXPECT_EQ(prompter.texts(), QStringList{"Bill Number Not On File"});
  EXPECT_EQ(c("txtBillNo")->text(), "");
  EXPECT_EQ(focus(), c("txtBillNo"));
  // A star typed into the box is not kept.
  type("txtBillNo", "*", false);
  EXPECT_EQ(c("txtBillNo")->text(), "");
  prompter.clear();

  // The control option locks the bill box and moves the focus to the control box; a control found
  // there fills in its bill number right-justified to five.
  click("optControl");
  EXPECT_FALSE(c("txtBillNo")->isEnabled());
  EXPECT_EQ(focus(), c("txtControl"));
  type("txtControl", "000102");
  EXPECT_TRUE(prompter.log.empty());
  EXPECT_EQ(c("txtBillNo")->text(), "    2");
  EXPECT_EQ(c("txtName")->text(), "O'NEIL PATRICK J");
  EXPECT_TRUE(c("txtControl")->isEnabled());

  // After Query a typed number is looked up again.
  click("cmdClearScreen");
  click("cmdQuery");
  type("txtControl", "x9");
  EXPECT_EQ(prompter.texts(), QStringList{"Control Number Not On File"});
}

TEST_F(AddressWindow, InquiryHandOffLooksTheBillUpByNumber) {
  click("optControl");
  // gFromQuery is set only around the clear and the leave handler, which are invoked directly with
  // no key events. The bill is therefore looked up by its number even though the control option is
  // chosen.
  gFromQuery = true;
  QMetaObject::invokeMethod(window, "cmdClearScreen_Click", Qt::DirectConnection);
  c("txtBillNo")->setText("  146");
  QMetaObject::invokeMethod(window, "txtBillNo_LostFocus", Qt::DirectConnection);
  gFromQuery = false;
  EXPECT_EQ(c("txtNewName")->text(), "GARCIA LUIS A");
  EXPECT_EQ(focus(), c("txtNewName"));
}

TEST_F(AddressWindow, AFlagWithoutChangesClosesTheWindow) {
  // An 'A' address flag with no address rows still shows the bill as first issued first, then the
  // integrity error.
  db().exec("UPDATE TCMaster SET CAddrFlag = 'A' WHERE BillNo = '    1'");
  type("txtBillNo", "1");
  EXPECT_EQ(prompter.texts().value(0), "Original Bill Before Address Change");
  EXPECT_EQ(prompter.titles().value(1), "Database Integrity Error");
  // The window may close after the handler returns, so events run briefly before the check, by
  // which time the window may already be gone.
  QTest::qWait(1);
  EXPECT_TRUE(window.isNull() || !window->isVisible());
}
