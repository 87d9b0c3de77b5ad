#pragma once
#include "payments/RefundPosting.h"

class QComboBox;
class QLineEdit;
class QWidget;

// The payee block of the two refund windows: txtName, txtAddr1, txtAddr2,
// txtCity, cboState (an editable list of tbl_States whose typed letters arrive
// as capitals), txtZipCode, txtZipCode2, and the reason box txtDesc1.
struct RefundPayeeBoxes {
  QLineEdit *txtName = nullptr, *txtAddr1 = nullptr, *txtAddr2 = nullptr, *txtCity = nullptr,
            *txtZipCode = nullptr, *txtZipCode2 = nullptr, *txtDesc1 = nullptr;
  QComboBox* cboState = nullptr;

  void set(const RefundPayee& p);
  RefundPayee read() const;
  void clear();  // the payee and the reason
};

// Builds the block in `frame` with its labels, from `top` (twips) down.
RefundPayeeBoxes BuildRefundPayeeBoxes(QWidget* frame, double top);
