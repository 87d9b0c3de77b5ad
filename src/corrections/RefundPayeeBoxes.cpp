/*
 * Builds the two widget groups of the refund windows and moves data in and out of them: the
 * editable payee block and the display-only bill line. Each build function creates the labels and
 * boxes in a parent and returns a struct of pointers. set copies a RefundPayee or RefundBill into
 * the boxes, and read builds one back from what is shown; the windows pass these structs to the
 * posting functions. The state list is filled from tbl_States when the payee block is built.
 */
#include "corrections/RefundPayeeBoxes.h"

#include <QComboBox>
#include <QLineEdit>

#include "corrections/ReceiptVoidScreen.h"
#include "shell/Form.h"
#include "shell/Globals.h"

void RefundPayeeBoxes::set(const RefundPayee& p) {
  txtName->setText(p.name);
  txtAddr1->setText(p.addr1);
  txtAddr2->setText(p.addr2);
  txtCity->setText(p.city);
  // setEditText, not a list pick, so a state that is not in tbl_States still shows.
  cboState->setEditText(p.state);
  txtZipCode->setText(p.zipCode);
  txtZipCode2->setText(p.zipCode2);
}

RefundPayee RefundPayeeBoxes::read() const {
  // Braced values fill RefundPayee by position, so this order must match its members: name, addr1,
  // addr2, city, state, zipCode, zipCode2.
  return {txtName->text(),         txtAddr1->text(),   txtAddr2->text(),   txtCity->text(),
          cboState->currentText(), txtZipCode->text(), txtZipCode2->text()};
}

void RefundPayeeBoxes::clear() {
  set(RefundPayee{});
  txtDesc1->clear();
}

RefundPayeeBoxes BuildRefundPayeeBoxes(QWidget* frame, double top) {
  using namespace Form;
  RefundPayeeBoxes b;
  // Each row is 380 twips below the last; for example, row 4 is at top + 1520.
  auto row = [top](int n) { return top + 380.0 * n; };
  // Every left-hand label starts at x 120 and is 1700 wide, and the boxes start at 1900 to its
  // right.
  auto label = [&](const char* name, const char* caption, int n) {
    Label(frame, name, caption, 120, row(n) + 40, 1700, 255);
  };
  label("lblName", "Name:", 0);
  b.txtName = TextBox(frame, "txtName", 1900, row(0), 4800, 315, 50);
  label("lblAddr1", "Address 1:", 1);
  b.txtAddr1 = TextBox(frame, "txtAddr1", 1900, row(1), 4800, 315, 50);
  label("lblAddr2", "Address 2:", 2);
  b.txtAddr2 = TextBox(frame, "txtAddr2", 1900, row(2), 4800, 315, 50);
  label("lblCity", "City:", 3);
  b.txtCity = TextBox(frame, "txtCity", 1900, row(3), 3000, 315, 25);
  label("lblState", "State:", 4);
  b.cboState = Combo(frame, "cboState", 1900, row(4), 800, 315);
  b.cboState->setEditable(true);
  // The zip code parts share row 4 with the state, to its right, so they are placed directly
  // rather than through the row label helper.
  Label(frame, "lblZipCode", "Zipcode:", 2900, row(4) + 40, 800, 255);
  b.txtZipCode = TextBox(frame, "txtZipCode", 3700, row(4), 700, 315, 5);
  Label(frame, "lblZipDash", "-", 4450, row(4) + 40, 120, 255);
  b.txtZipCode2 = TextBox(frame, "txtZipCode2", 4600, row(4), 600, 315, 4);
  label("lblDesc1", "Reason for Refund:", 5);
  b.txtDesc1 = TextBox(frame, "txtDesc1", 1900, row(5), 4800, 315, 50);

  // One list entry for each row the query returns, in the order it returns them.
  for (const Row& r : gConnection.query(QStringLiteral("SELECT State FROM tbl_States")))
    b.cboState->addItem(r.text(QStringLiteral("State")));
  // Nothing is picked at the start, so the box opens blank rather than on the first state.
  b.cboState->setCurrentIndex(-1);
  b.cboState->setEditText(QString());
  Form::UpperCaseInput(b.cboState->lineEdit());
  return b;
}

void RefundBillBoxes::set(const RefundBill& b) {
  txtControl->setText(b.control);
  txtMap3->setText(b.map3);
  txtMap4->setText(b.map4);
  txtMap5->setText(b.map5);
  txtBillNo->setText(b.billNo);
  // A blank or all-space adjustment shows as "0"; read then returns "0", which the posting code
  // reads as adjustment 0.
  txtAdjNo->setText(b.adjNo.trimmed().isEmpty() ? QStringLiteral("0") : b.adjNo);
}

RefundBill RefundBillBoxes::read() const {
  // Braced values fill RefundBill by position: control, billNo, map3, map4, map5, adjNo.
  return {txtControl->text(), txtBillNo->text(), txtMap3->text(), txtMap4->text(), txtMap5->text(), txtAdjNo->text()};
}

RefundBillBoxes BuildRefundBillBoxes(QWidget* window) {
  using namespace Form;
  RefundBillBoxes b;
  Label(window, "lblControl", "Control #:", 120, 160, 1000, 255);
  b.txtControl = TextBox(window, "txtControl", 1150, 120, 1000, 315);
  Label(window, "lblMap", "Map #:", 2350, 160, 700, 255);
  b.txtMap3 = TextBox(window, "txtMap3", 3050, 120, 800, 315);
  Label(window, "lblMapDash1", "-", 3880, 160, 120, 255);
  b.txtMap4 = TextBox(window, "txtMap4", 4000, 120, 600, 315);
  Label(window, "lblMapDash2", "-", 4630, 160, 120, 255);
  b.txtMap5 = TextBox(window, "txtMap5", 4750, 120, 800, 315);
  Label(window, "lblBillNo", "Bill #:", 5750, 160, 600, 255);
  b.txtBillNo = TextBox(window, "txtBillNo", 6350, 120, 800, 315);
  Label(window, "lblAdjNo", "Adj #:", 7350, 160, 600, 255);
  b.txtAdjNo = TextBox(window, "txtAdjNo", 7950, 120, 500, 315);
  // All six boxes become disabled and bold; the calling window fills them through set.
  for (QLineEdit* box : {b.txtControl, b.txtMap3, b.txtMap4, b.txtMap5, b.txtBillNo, b.txtAdjNo}) DisplayOnly(box);
  return b;
}
