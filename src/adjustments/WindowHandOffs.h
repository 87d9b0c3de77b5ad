#pragma once
#include <QString>

class QWidget;

// The adjustment window's calls into windows of other areas. Each reaches the
// other window by its registered name and does nothing when that window is not
// part of the program.

// Re-queries the open taxpayer inquiry (frmREQueryTC.Query_ReQuery) while
// gQueryTCOpen is set and the window exists.
void RequeryOpenTaxpayerInquiry();
// Shows the paid-bill refund window (frmRERefundPaid) modally; false when the
// program has no such window.
bool ShowPaidRefundWindow();
// Shows a tax-bill window (frmREPrintTaxBillsCT or frmREPrintTaxBillsSC) with
// the bill number filled in and returns its OK button (cmdOK) for the focus;
// nullptr when the program has no such window.
QWidget* OpenTaxBillWindow(const QString& windowName, const QString& billNo);
