#pragma once
#include <QString>
#include <vector>

class QPushButton;

// How an inquiry window opens a transaction window on the bill or receipt of
// its current row.
struct HandOffTarget {
  const char* window;      // the target window's name
  const char* keyBox;      // its bill- or receipt-number box
  bool callsLookUp;        // the inquiry calls the box's public look-up (<keyBox>_LostFocus);
                           // otherwise the box's own change handler looks it up
  bool focusTarget;        // the target is given the focus when shown
  const char* focusAfter;  // a control of the target given the focus at the end, or nullptr
};

// The targets of the inquiry windows.
namespace HandOffTargets {
inline constexpr HandOffTarget ReceivePayment{"frmREReceivePayment", "txtBillNo", true, true, nullptr};
inline constexpr HandOffTarget AdjustTaxBill{"frmREAdjustTaxBill", "txtBillNo", false, true, nullptr};
inline constexpr HandOffTarget AddressChange{"frmREAddressChange", "txtBillNo", true, true, nullptr};
inline constexpr HandOffTarget Certification{"frmRECertification", "txtBillNo", false, true, nullptr};
inline constexpr HandOffTarget ReprintReceipt{"frmREReprintReceipt", "txtRecnum", true, false, nullptr};
inline constexpr HandOffTarget VoidReceipt{"frmREVoidReceipt", "txtRecnum", false, false, "txtReason"};
inline constexpr const char* TaxBillCT = "frmREPrintTaxBillsCT";
inline constexpr const char* TaxBillSC = "frmREPrintTaxBillsSC";
inline constexpr const char* Comments = "frmREComments";
}  // namespace HandOffTargets

// Enables the bill buttons of an inquiry (cmdPayment, cmdAdjust, cmdAddress,
// cmdLienCert, cmdPrintTaxBillCT, cmdPrintTaxBillSC, cmdComments, and any
// button without a target) when `on`, each only when its target exists.
void EnableHandOffButtons(const std::vector<QPushButton*>& buttons, bool on);

// Whether the target window exists in this program (its button is enabled only then).
bool HandOffAvailable(const char* window);

// Whether the hand-off of bill `value` may go on: a target window shown with
// another bill in its bill box holds an entry not yet posted, and the user is
// asked first ("Replace bill 1016 being entered with bill 1203?", No the
// default). True without asking when the target holds no other bill.
bool MayReplaceEntry(const HandOffTarget& target, const QString& value);

// The query hand-off: asks MayReplaceEntry first, then raises gFromQuery, shows the target, calls its public
// cmdClearScreen_Click, fills its key box with `value`, calls its look-up when
// the inquiry does that, and lowers gFromQuery again (also when the target
// throws). Does nothing for a target that does not exist.
void HandOff(const HandOffTarget& target, const QString& value);

// The tax-bill hand-off: shows the bill window with its bill box filled and its
// OK button focused; nothing prints until the user presses OK.
void HandOffTaxBill(const char* window, const QString& billNo);

// The comments hand-off: the owner name, control number (six characters) and
// bill number (five characters) go into gCommentName, gCommentControl and
// gCommentBillNo; the comments window is shown and its InitiateComments and
// txtBillNo_LostFocus run. gFromQuery is not touched.
void HandOffComments(const QString& name, const QString& control, const QString& billNo);
