/*
 * Holds the main menu as one fixed table, read top to bottom. Each row gives its action's name,
 * its caption with the access letter after "&", the submenu it sits in (empty for the bar itself),
 * show and enable flags, what choosing it does, the task window it opens and, for the three
 * receipt-report rows, the order ("RECN", "BILL", "DATE") that the one shared report window uses.
 * BuildMainMenu builds the bar from the rows in order, so a submenu's row must come before every
 * row that names it as parent.
 */
#include "shell/MenuTable.h"

#include <QByteArray>

namespace {

// clang-format off
constexpr MenuEntry kMenu[] = {
    {"mnuREPayments", "&Payments", "", true, true, Opens::Submenu, "", ""},
    {"mnuREPaymentsReceivePayments", "&Receive Payment", "mnuREPayments", true, true, Opens::Show, "frmREReceivePayment", ""},
    {"mnuREPaymentsAdjustTaxBill", "&Adjust Tax Bill", "mnuREPayments", true, true, Opens::Show, "frmREAdjustTaxBill", ""},
    {"mnuREPaymentsChangeAddress", "&Change Address", "mnuREPayments", true, true, Opens::Show, "frmREAddressChange", ""},
    {"mnuREPaymentsVoidReceipt", "&Void Receipt", "mnuREPayments", true, true, Opens::Show, "frmREVoidReceipt", ""},
    {"mnuREPaymentsDash1", "-", "mnuREPayments", true, true, Opens::Separator, "", ""},
    {"mnuREPaymentsReprintReceipt", "Re&print Receipt", "mnuREPayments", true, true, Opens::Show, "frmREReprintReceipt", ""},
    {"mnuREPaymentsDash2", "-", "mnuREPayments", false, true, Opens::Separator, "", ""},
    {"mnuREPaymentsMortgageCompanies", "&Update From Mortgage Companies", "mnuREPayments", false, true, Opens::Show, "frmREMortgageCompanies", ""},
    {"mnuREQuery", "&Query", "", true, true, Opens::Submenu, "", ""},
    {"mnuREQueryTC", "&Query Taxpayers", "mnuREQuery", true, true, Opens::Show, "frmREQueryTC", ""},
    {"mnuREQueryIndividual", "Query &Individual Taxpayer", "mnuREQuery", true, true, Opens::Show, "frmREQueryIndividual", ""},
    {"mnuREQueryReceipts", "Query &Receipts", "mnuREQuery", true, true, Opens::Show, "frmREQueryReceipts", ""},
    {"mnuREQueryDash1", "-", "mnuREQuery", true, true, Opens::Separator, "", ""},
    {"mnuREQueryComments", "&Comments", "mnuREQuery", true, true, Opens::Show, "frmREComments", ""},
    {"mnuREDistribution", "&Distribution", "", true, true, Opens::Submenu, "", ""},
    {"mnuREDistributionDistributeReceipts", "&Distribute Receipts", "mnuREDistribution", true, true, Opens::Show, "frmREDistributeReceipts", ""},
    {"mnuREDistributionPrintCounty", "Print &County Distribution", "mnuREDistribution", true, true, Opens::Show, "frmREPrintDistributionCounty", ""},
    {"mnuREDistributionPrintTwp", "Print &Twp/Boro/City Distribution", "mnuREDistribution", true, true, Opens::Show, "frmREPrintDistributionTwp", ""},
    {"mnuREDistributionPrintSchool", "Print &School Distribution", "mnuREDistribution", true, true, Opens::Show, "frmREPrintDistributionSchool", ""},
    {"mnuREDistributionDash1", "-", "mnuREDistribution", true, true, Opens::Separator, "", ""},
    {"mnuREDistributionTransferEmail", "Transfer Distribution File - &Email", "mnuREDistribution", false, true, Opens::Show, "frmRETransferDistributionEMail", ""},
    {"mnuREDistributionTransferDesktop", "Transfer Distribution File - Desk&top", "mnuREDistribution", false, true, Opens::Show, "frmRETransferDistributionDesktop", ""},
    {"mnuREDistributionDash2", "-", "mnuREDistribution", false, true, Opens::Separator, "", ""},
    {"mnuREDistributionRefunds", "Distribute &Refunds", "mnuREDistribution", true, true, Opens::Show, "frmREDistributeRefunds", ""},
    {"mnuREDistributionPrintRefunds", "Print Distributed Re&funds", "mnuREDistribution", true, true, Opens::Show, "frmREPrintDistributionRefunds", ""},
    {"mnuREDistributionDash3", "-", "mnuREDistribution", true, true, Opens::Separator, "", ""},
    {"mnuREDistributionReversal", "Re&verse Distribution", "mnuREDistribution", true, true, Opens::Show, "frmREDistributeReceiptsReversal", ""},
    {"mnuREReports", "&Reports", "", true, true, Opens::Submenu, "", ""},
    {"mnuREReportsPrintReciepts", "Print &Receipts For Deposit", "mnuREReports", true, true, Opens::Submenu, "", ""},
    {"mnuREReportsPrintReceiptsRecnum", "&Receipt Number Order", "mnuREReportsPrintReciepts", true, true, Opens::Show, "frmREPrintReceiptReport", "RECN"},
    {"mnuREReportsPrintReceiptsBill", "&Bill Number Order", "mnuREReportsPrintReciepts", true, true, Opens::Show, "frmREPrintReceiptReport", "BILL"},
    {"mnuREReportsPrintReceiptsDate", "&Date Credited Order", "mnuREReportsPrintReciepts", true, true, Opens::Show, "frmREPrintReceiptReport", "DATE"},
    {"mnuREReportsPrintVoidedReceipts", "Print &Voided Receipts", "mnuREReports", false, false, Opens::Nothing, "", ""},
    {"mnuREReportsDash1", "-", "mnuREReports", true, true, Opens::Separator, "", ""},
    {"mnuREReportsPrintRefunds", "Print Refunds", "mnuREReports", true, true, Opens::ShowNoFocus, "frmREPrintRefunds", ""},
    {"mnuREReportsPrintPaidRefunds", "Print Refunds Of Paid Bills", "mnuREReports", true, true, Opens::Show, "frmREPrintPaidRefunds", ""},
    {"mnuREReportsDash2", "-", "mnuREReports", true, true, Opens::Separator, "", ""},
    {"mnuREReportsPrintAddressChanges", "Print &Address Changes", "mnuREReports", true, true, Opens::Show, "frmREPrintAddressReport", ""},
    {"mnuREReportsPrintAdjustments", "Print A&djustments", "mnuREReports", true, true, Opens::Show, "frmREPrintAdjustmentReport", ""},
    {"mnuREReportsDash3", "-", "mnuREReports", true, true, Opens::Separator, "", ""},
    {"mnuREReportsPrintTaxBillsCT", "Print &C/T Tax Bill", "mnuREReports", true, true, Opens::Show, "frmREPrintTaxBillsCT", ""},
    {"mnuREReportsPrintTaxBillsSC", "Print &SC Tax Bill", "mnuREReports", true, true, Opens::Show, "frmREPrintTaxBillsSC", ""},
    {"mnuREReportsPrintSummaryReport", "Print &Summary Report", "mnuREReports", true, true, Opens::Show, "frmREPrintSummaryReport", ""},
    {"mnuREReportsDash4", "-", "mnuREReports", true, true, Opens::Separator, "", ""},
    {"mnuREReportsPrintReturnsProof", "Print R&eturns Proof", "mnuREReports", true, true, Opens::Show, "frmREPrintReturnsProof", ""},
    {"mnuREReportsPrintLeftForCollectionReport", "Print &Left For Collection Report", "mnuREReports", true, true, Opens::ShowNoFocus, "frmREPrintLeftForCollectionReport", ""},
    {"mnuREReportsPrintIneligibleAct1Report", "Print &Ineligible Act 1 Report", "mnuREReports", true, true, Opens::ShowNoFocus, "frmREPrintIneligibleAct1Report", ""},
    {"mnuREReportsDash5", "-", "mnuREReports", true, true, Opens::Separator, "", ""},
    {"mnuREReportsPrintSecondNoticesCT", "Print &Municipal Second Notices", "mnuREReports", true, true, Opens::Show, "frmREPrintSecondNoticesCT", ""},
    {"mnuREReportsPrintSecondNoticesSC", "Print School Second &Notices", "mnuREReports", true, true, Opens::Show, "frmREPrintSecondNoticesSC", ""},
    {"mnuLienCertification", "Lien Certification", "", true, true, Opens::ShowNoFocus, "frmRECertification", ""},
    {"mnuAct169Report", "Act &169 Report", "", true, true, Opens::Show, "frmAct169Report", ""},
    {"mnuUtilities", "&Utilities     ", "", true, true, Opens::Submenu, "", ""},
    {"mnuUtilitiesMillages", "Maintain &Millages", "mnuUtilities", true, true, Opens::Submenu, "", ""},
    {"mnuUtilitiesMillagesCounty", "&County", "mnuUtilitiesMillages", true, true, Opens::Show, "frmMaintainMillagesCounty", ""},
    {"mnuUtilitiesMillagesTwp", "&Twp/Boro/City", "mnuUtilitiesMillages", true, true, Opens::Show, "frmMaintainMillagesTownship", ""},
    {"mnuUtilitiesMillagesSchool", "&School", "mnuUtilitiesMillages", true, true, Opens::Show, "frmMaintainMillagesSchool", ""},
    {"mnuUtilitiesDash1", "-", "mnuUtilities", true, true, Opens::Separator, "", ""},
    {"mnuUtilitiesZipAndEmail", "Zip and Email Data File To &Support", "mnuUtilities", true, true, Opens::Show, "frmEmailDataFile", ""},
    {"mnuUtilitiesDash2", "-", "mnuUtilities", true, true, Opens::Separator, "", ""},
    {"mnuUtilitiesCreateReturnsFile", "Create &Left For Collection File", "mnuUtilities", true, true, Opens::ShowNoFocus, "frmRECreateReturnsFile", ""},
    {"mnuUtilitiesDash3", "-", "mnuUtilities", true, true, Opens::Separator, "", ""},
    {"mnuUtilitiesBackup", "&Backup Database", "mnuUtilities", true, true, Opens::Modal, "frmBackupData", ""},
    {"mnuUtilitiesRestore", "&Restore Database", "mnuUtilities", true, true, Opens::Modal, "frmRestoreData", ""},
    {"mnuUtilitiesDash4", "-", "mnuUtilities", true, true, Opens::Separator, "", ""},
    {"mnuUtilitiesVerifyData", "&Verify Data Integrity", "mnuUtilities", true, true, Opens::Show, "frmVerifyData", ""},
    {"mnuPrinters", "Prin&ters     ", "", true, true, Opens::Show, "frmSelectPrinter", ""},
};
// clang-format on

}  // namespace

// The span covers the whole static table, which lives as long as the program. The menu's actions
// keep references to these rows in their triggered handlers, so the rows must not be copied into
// anything shorter-lived. A window named in a row but not registered leaves that command shown and
// unavailable, and a row whose receipt order is empty leaves gReceiptReportOrder as it was.
std::span<const MenuEntry> MainMenuEntries() { return kMenu; }

// The caption of the menu row with the given name, as it reads on screen: every "&" is taken out
// and the blanks around it are trimmed. For example, "Re&print Receipt" gives "Reprint Receipt",
// and "Prin&ters     " (padded on the bar) gives "Printers". The lookup goes by the internal name,
// such as "mnuPrinters", not by the caption.
QString MenuCaption(const char* name) {
  // A plain linear scan of the table compares the C strings byte by byte, and the first row whose
  // name matches wins. Separator rows have the caption "-", so asking for one of their names gives
  // "-".
  for (const MenuEntry& e : kMenu)
    if (qstrcmp(e.name, name) == 0) return QString::fromLatin1(e.caption).remove(QLatin1Char('&')).trimmed();
  // A name that no row has gives an empty string rather than an error, so a caller cannot tell an
  // unknown name from a row whose caption is empty.
  return {};
}
