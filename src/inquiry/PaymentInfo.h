#pragma once
#include <QString>

class Db;

// The payment history of a real-estate bill: a paragraph for each taxing body
// or school installment that a receipt paid, the receipt's refund, overage and
// void lines, a closing "TOTAL PAID: " line, then one line per refund made on
// the bill after it was paid and lowered. Every line ends with LF CR. Empty
// when the bill has no receipt and no such refund. Reads only.
//
// `btFlag` is BTFlag of the office's municipality ('T', 'B' or 'C'), which
// names the municipal portion.
QString BuildPaymentInfo(Db& db, const QString& billNo, const QString& btFlag);
// The same with the office's own municipality.
QString BuildPaymentInfo(Db& db, const QString& billNo);

// Keeps the text in gPaymentInfoText and, when it is not blank, shows it in a
// message box titled "Payment Information" with only an OK button. Returns
// whether it was shown; each caller answers a blank text in its own words.
bool ShowPaymentInformation(const QString& text);
