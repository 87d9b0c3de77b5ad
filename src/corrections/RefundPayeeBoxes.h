#pragma once
#include "corrections/RefundPosting.h"

class QComboBox;
class QLineEdit;
class QWidget;

// The payee block of the two refund windows: txtName, txtAddr1, txtAddr2,
// txtCity, cboState (an editable list of tbl_States whose typed letters arrive
// as capitals), txtZipCode, txtZipCode2, and the reason box txtDesc1.
struct RefundPayeeBoxes {
  QLineEdit *txtName = nullptr, *txtAddr1 = nullptr, *txtAddr2 = nullptr, *txtCity = nullptr, *txtZipCode = nullptr,
            *txtZipCode2 = nullptr, *txtDesc1 = nullptr;
  QComboBox* cboState = nullptr;

  void set(const RefundPayee& p);
  RefundPayee read() const;
  void clear();  // the payee and the reason
};

// Builds the block in `frame` with its labels, from `top` (twips) down.
RefundPayeeBoxes BuildRefundPayeeBoxes(QWidget* frame, double top);

// The bill line at the top of the two refund windows, display only:
// txtControl, txtMap3-txtMap5, txtBillNo and txtAdjNo.
struct RefundBillBoxes {
  QLineEdit *txtControl = nullptr, *txtMap3 = nullptr, *txtMap4 = nullptr, *txtMap5 = nullptr, *txtBillNo = nullptr,
            *txtAdjNo = nullptr;

  // Shows the calling window's bill; a blank adjustment number shows as "0".
  void set(const RefundBill& b);
  RefundBill read() const;
};
RefundBillBoxes BuildRefundBillBoxes(QWidget* window);
