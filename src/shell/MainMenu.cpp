#include "shell/MainMenu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QShortcut>

#include "shell/CommandGuard.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "shell/WindowSupport.h"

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

// The menu bar answers a lone Alt (pressed and let go) as desktop menu bars
// do: its first menu is marked and the next letter opens its menu, whatever
// the window in front claims.
class AltOpensMenu : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_MenuBar_AltKeyNavigation) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

// With the menu bar opened from the keyboard, the letter of a command that
// stands on the bar itself ("Act &169 Report", "Prin&ters") runs it, as the
// letter of a menu opens that menu; the bar only marked it.
class BarCommandLetters : public QObject {
 public:
  explicit BarCommandLetters(QMenuBar* bar) : QObject(bar), bar_(bar) { bar->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != bar_ || event->type() != QEvent::KeyPress || !bar_->hasFocus()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~(Qt::AltModifier | Qt::KeypadModifier) || key->text().size() != 1) return false;
    const QChar letter = key->text().at(0).toUpper();
    QList<QAction*> claim;
    for (QAction* a : bar_->actions())
      if (a->isVisible() && WindowSupport::AccessLetter(a->text()) == letter) claim << a;
    if (claim.size() != 1 || claim.first()->menu()) return false;
    QAction* command = claim.first();
    // Out of the bar's keyboard mode first: the focus goes back where it was.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(bar_, &escape);
    if (command->isEnabled()) command->trigger();
    return true;
  }

 private:
  QMenuBar* bar_;
};

// A lone Alt and F10 open the menu bar from the keyboard.
void OpensFromTheKeyboard(QMenuBar* bar) {
  new BarCommandLetters(bar);
  auto* style = new AltOpensMenu;
  style->setParent(bar);
  bar->setStyle(style);
  QWidget* window = bar->window();
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
  QObject::connect(f10, &QShortcut::activated, window, [window] {
    // As if Alt were pressed and let go where the focus is.
    QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QKeyEvent alt(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    alt.ignore();
    QCoreApplication::sendEvent(at, &alt);
    QKeyEvent letGo(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    letGo.ignore();
    QCoreApplication::sendEvent(at, &letGo);
  });
}

}  // namespace

std::span<const MenuEntry> MainMenuEntries() { return kMenu; }

void RunMenuCommand(const MenuEntry& e) {
  if (*e.receiptOrder) gReceiptReportOrder = QString::fromLatin1(e.receiptOrder);
  const QString window = QString::fromLatin1(e.window);
  switch (e.opens) {
    case Opens::Show: ShowTaskWindow(window, true); break;
    case Opens::ShowNoFocus: ShowTaskWindow(window, false); break;
    case Opens::Modal: ShowTaskWindowModal(window); break;
    case Opens::Submenu:
    case Opens::Separator:
    case Opens::Nothing: break;
  }
}

void BuildMainMenu(QMenuBar* bar) {
  QMap<QString, QMenu*> menus;
  for (const MenuEntry& e : kMenu) {
    const QString name = QString::fromLatin1(e.name);
    const QString caption = QString::fromLatin1(e.caption);
    QWidget* parentWidget =
        *e.parent ? static_cast<QWidget*>(menus.value(QString::fromLatin1(e.parent))) : static_cast<QWidget*>(bar);
    QAction* action = nullptr;
    if (e.opens == Opens::Submenu) {
      auto* menu = new QMenu(caption, parentWidget);
      menu->setObjectName(name);
      menus.insert(name, menu);
      action = menu->menuAction();
    } else {
      // A separator's stored caption "-" is not drawn as text.
      action = new QAction(e.opens == Opens::Separator ? QString() : caption, parentWidget);
      action->setSeparator(e.opens == Opens::Separator);
      action->setMenuRole(QAction::NoRole);
      if (e.opens != Opens::Separator && e.opens != Opens::Nothing) {
        QObject::connect(action, &QAction::triggered, action, [&e] {
          RunGuarded(nullptr, OpenWindowAction(QString::fromLatin1(e.window)), [&e] { RunMenuCommand(e); });
        });
      }
    }
    action->setObjectName(name);
    action->setVisible(e.visible);
    const bool built = !*e.window || IsTaskWindowRegistered(QString::fromLatin1(e.window));
    action->setEnabled(e.enabled && built);
    parentWidget->addAction(action);
  }
  OpensFromTheKeyboard(bar);
}
