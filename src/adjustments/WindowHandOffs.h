#pragma once
#include <QString>
#include <functional>

class Db;
class QWidget;
class Row;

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

// The payment-history text of a bill (empty when it has none). The inquiry
// area supplies the builder; until it does the text is empty.
using PaymentInfoBuilder = std::function<QString(Db& db, const Row& bill, const Row& twpboro)>;
void SetPaymentInfoBuilder(PaymentInfoBuilder builder);
QString BillPaymentInfo(Db& db, const Row& bill, const Row& twpboro);
