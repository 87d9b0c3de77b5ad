/*
 * Builds the Reprint A Receipt window, looks a posted receipt up by its number and prints copies
 * of it. Form_Load decides once which optional amount lines show, from the county and office
 * millage records, the office's municipality and its special taxes. Leaving the receipt-number box
 * runs txtRecnum_LostFocus, which fills the display-only boxes and keeps rsReceipt, rsTwpBoro and
 * Parties for cmdPrint_Click. Each button handler holds SuppressLookUp while it runs, so focus
 * moving off txtRecnum does not start a second look-up. A failed guarded command turns
 * SuppressLookUp off again.
 */
#include "corrections/frmREReprintReceipt.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "db/Office.h"
#include "db/Receipts.h"
#include "corrections/ReceiptVoid.h"
#include "shell/DatabaseErrors.h"
#include "platform/Prompter.h"
#include "shell/PrinterChoice.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "core/PublicFunctions.h"
#include "shell/TaskWindows.h"
#include "shell/CommandGuard.h"
#include "shell/WindowSupport.h"

REGISTER_TASK_WINDOW(frmREReprintReceipt)

namespace {

// Format passed to Amounts.fill for every amount line on this window.
const QString kAmountMask = QStringLiteral("$###,###,###.00");

}  // namespace

// BuildControls has to run first, since Form_Load sets labels, visibility and button states on
// widgets that BuildControls creates.
frmREReprintReceipt::frmREReprintReceipt(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmREReprintReceipt"));
  setWindowTitle(QStringLiteral("Reprint A Receipt"));
  BuildControls();
  Form_Load();
}

// Centres the window on its first show only, so later show events keep wherever the window has
// been moved to.
void frmREReprintReceipt::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!centred) {
    centred = true;
    Form::CenterOnMain(this, 0);
  }
}

// All positions and sizes go straight to the Form helpers. Each labelled box gets its caption
// placed to its left by the box lambda.
void frmREReprintReceipt::BuildControls() {
  using namespace Form;
  SetOuterSize(this, 11300, 9550);
  // The label is placed 1500 left of the box and 40 lower, 1450 wide. For txtCPayFlag at x 5300
  // the label spans 3800 to 5250, ending 50 short of the box. A null label makes a bare box, used
  // for the second and third parts of the map and zip numbers.
  auto box = [](QWidget* frame, const char* label, const char* caption, const char* name, double x, double y,
                double width, int maxLength = 0) {
    if (label) Label(frame, label, caption, x - 1500, y + 40, 1450, 255)->setAlignment(Qt::AlignRight);
    return TextBox(frame, name, x, y, width, 315, maxLength);
  };
  // Editable but disabled, so setEditText can show any state text from the receipt while the clerk
  // cannot change it.
  auto combo = [](QWidget* frame, const char* label, const char* caption, const char* name, double x, double y) {
    Label(frame, label, caption, x - 1500, y + 40, 1450, 255)->setAlignment(Qt::AlignRight);
    QComboBox* c = Combo(frame, name, x, y, 800, 315);
    c->setEditable(true);
    c->setEnabled(false);
    return c;
  };

  // The 12-character limit matches the exact-length test in txtRecnum_Change.
  txtRecnum = box(this, "lblRecnum", "Receipt #:", "txtRecnum", 1650, 120, 1700, 12);
  txtRecnum->setToolTip(QStringLiteral("Enter Receipt Number"));
  Form::UpperCaseInput(txtRecnum);
  txtCPayFlag = box(this, "lblCPayFlag", "County Pd:", "txtCPayFlag", 5300, 120, 350);
  txtTPayFlag = box(this, "lblTPayFlag", "T/B/C Pd:", "txtTPayFlag", 7300, 120, 350);
  txtSPayFlag = box(this, "lblSPayFlag", "School Pd:", "txtSPayFlag", 9300, 120, 350);

  auto* account = Frame(this, "fraAccount", "Account Information", 120, 560, 5500, 1150);
  txtControl = box(account, "lblControl", "Control #:", "txtControl", 1650, 300, 1000);
  lblTwpBoro = Label(account, "lblTwpBoro", "", 2800, 340, 2600, 255);
  txtMap3 = box(account, "lblMap", "Map #:", "txtMap3", 1650, 700, 800);
  Label(account, "lblMapDash1", "-", 2480, 740, 120, 255);
  txtMap4 = box(account, nullptr, nullptr, "txtMap4", 2600, 700, 600);
  Label(account, "lblMapDash2", "-", 3230, 740, 120, 255);
  txtMap5 = box(account, nullptr, nullptr, "txtMap5", 3350, 700, 800);

  auto* property = Frame(this, "fraProperty", "Property Description", 120, 1800, 5500, 4300);
  // Rows sit 360 apart starting at 300. For example, row(5) = 2100 and row(10) = 3900; row(9) and
  // row(10) in the payment frame leave row(9) empty above the amount.
  auto row = [](int n) { return 300.0 + 360.0 * n; };
  txtName = box(property, "lblName", "Name:", "txtName", 1650, row(0), 3700);
  txtCoOwner = box(property, "lblCoOwner", "Co Owner:", "txtCoOwner", 1650, row(1), 3700);
  txtAddr1 = box(property, "lblAddr1", "Address 1:", "txtAddr1", 1650, row(2), 3700);
  txtAddr2 = box(property, "lblAddr2", "Address 2:", "txtAddr2", 1650, row(3), 3700);
  txtCity = box(property, "lblCity", "City:", "txtCity", 1650, row(4), 3000);
  cboState = combo(property, "lblState", "State:", "cboState", 1650, row(5));
  txtZipCode = box(property, "lblZipCode", "Zipcode:", "txtZipCode", 3950, row(5), 700);
  Label(property, "lblZipDash", "-", 4680, row(5) + 40, 120, 255);
  txtZipCode2 = box(property, nullptr, nullptr, "txtZipCode2", 4800, row(5), 550);
  txtDesc1 = box(property, "lblDesc1", "Description 1:", "txtDesc1", 1650, row(6), 3700);
  txtDesc2 = box(property, "lblDesc2", "Description 2:", "txtDesc2", 1650, row(7), 3700);
  txtDesc3 = box(property, "lblDesc3", "Description 3:", "txtDesc3", 1650, row(8), 3700);
  txtAssLand = box(property, "lblAssLand", "Assessed Land:", "txtAssLand", 1650, row(9), 1300);
  txtAssImpr = box(property, "lblAssImpr", "Assessed Impr:", "txtAssImpr", 1650, row(10), 1300);

  auto* payment = Frame(this, "fraPayment", "Payment &Information", 5750, 560, 5430, 5540);
  txtPayor = box(payment, "lblPayor", "Payor:", "txtPayor", 1650, row(0), 3650);
  txtPAddr1 = box(payment, "lblPAddr1", "Address 1:", "txtPAddr1", 1650, row(1), 3650);
  txtPAddr2 = box(payment, "lblPAddr2", "Address 2:", "txtPAddr2", 1650, row(2), 3650);
  txtPCity = box(payment, "lblPCity", "City:", "txtPCity", 1650, row(3), 3000);
  cboPState = combo(payment, "lblPState", "State:", "cboPState", 1650, row(4));
  txtPZipCode = box(payment, "lblPZipCode", "Zipcode:", "txtPZipCode", 3950, row(4), 700);
  Label(payment, "lblPZipDash", "-", 4680, row(4) + 40, 120, 255);
  txtPZipCode2 = box(payment, nullptr, nullptr, "txtPZipCode2", 4800, row(4), 550);
  txtChecknum = box(payment, "lblChecknum", "Check #/ Cash:", "txtChecknum", 1650, row(5), 3650);
  txtCDisbnum = box(payment, "lblCDisbnum", "County Dist. #:", "txtCDisbnum", 1650, row(6), 1000);
  txtTDisbnum = box(payment, "lblTDisbnum", "T/B/C Dist. #:", "txtTDisbnum", 1650, row(7), 1000);
  txtSDisbnum = box(payment, "lblSDisbnum", "School Dist. #:", "txtSDisbnum", 1650, row(8), 1000);
  // The caption spans 100 to 2150, right-aligned against txtAmount at 2200.
  Label(payment, "lblAmount", "PAYMENT AMOUNT:", 100, row(10) + 40, 2050, 255)->setAlignment(Qt::AlignRight);
  txtAmount = box(payment, nullptr, nullptr, "txtAmount", 2200, row(10), 1700);
  // Every box except txtRecnum goes through DisplayOnly, so the receipt number is the only typed
  // input.
  for (QLineEdit* b :
       {txtCPayFlag,  txtTPayFlag, txtSPayFlag, txtControl,  txtMap3,     txtMap4,     txtMap5,  txtName,
        txtCoOwner,   txtAddr1,    txtAddr2,    txtCity,     txtZipCode,  txtZipCode2, txtDesc1, txtDesc2,
        txtDesc3,     txtAssLand,  txtAssImpr,  txtPayor,    txtPAddr1,   txtPAddr2,   txtPCity, txtPZipCode,
        txtPZipCode2, txtChecknum, txtCDisbnum, txtTDisbnum, txtSDisbnum, txtAmount})
    DisplayOnly(b);

  auto* amounts = Frame(this, "fraAmounts", "", 120, 6200, 11060, 2400);
  // The amount lines are built inside fraAmounts. Form_Load, LabelSpecialTaxes,
  // txtRecnum_LostFocus and cmdClearScreen_Click reach them only through Amounts.
  Amounts = BuildAmountLines(amounts, 60, 150, 1500, 1600, 3650, 340);

  cmdQuery = Button(this, "cmdQuery", "&Query", 120, 8660, 1900, 450);
  cmdPrint = Button(this, "cmdPrint", "&PRINT", 2340, 8660, 1900, 450);
  cmdPrint->setToolTip(QStringLiteral("Accept Data"));
  cmdPrintScreen = Button(this, "cmdPrintScreen", "Pr&int Screen", 4560, 8660, 1900, 450);
  cmdClearScreen = Button(this, "cmdClearScreen", "Clea&r Screen", 6780, 8660, 1900, 450);
  cmdExit = Button(this, "cmdExit", "E&xit", 9000, 8660, 1900, 450);

  // A command that fails part way leaves the look-up on.
  OnCommandFailed(this, [this] { SuppressLookUp = false; });
  // textChanged fires on each keystroke and also on setText and clear() from code, including the
  // clear in cmdClearScreen_Click.
  connect(txtRecnum, &QLineEdit::textChanged, this,
          Guarded(this, ShowAction("The receipt could not be looked up."), &frmREReprintReceipt::txtRecnum_Change));
  // The look-up runs when the focus leaves the box. Database failures inside it are reported with
  // the look-up wording.
  Form::OnLostFocus(
      txtRecnum, Guarded(this, ShowAction("The receipt could not be looked up."), [this] { txtRecnum_LostFocus(); }));
  connect(cmdQuery, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The query window could not be opened."), &frmREReprintReceipt::cmdQuery_Click));
  connect(cmdPrint, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The receipt"), &frmREReprintReceipt::cmdPrint_Click));
  connect(cmdPrintScreen, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The screen"), &frmREReprintReceipt::cmdPrintScreen_Click));
  // Clear Screen and Exit are connected directly, without a failure guard.
  connect(cmdClearScreen, &QPushButton::clicked, this, &frmREReprintReceipt::cmdClearScreen_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmREReprintReceipt::cmdExit_Click);
}

// Hides the six optional lines first. Each one is then turned on only when its rate or name is
// found. A missing county or office record gives a default Decimal, or an empty debt name, in
// place of each value.
void frmREReprintReceipt::Form_Load() {
  Db& db = gConnection;
  for (Item i : {Item::Library, Item::CountyDebt, Item::Special1, Item::Special2, Item::Special3, Item::SchoolDebt})
    Amounts.showItem(i, false);
  const auto county = CountyMillfile(db);
  const auto office = OfficeMillfile(db);
  const Decimal countyMillage = county ? county->decimal(QStringLiteral("SMR")) : Decimal();
  const Decimal countyDebtMillage = county ? county->decimal(QStringLiteral("S1MR")) : Decimal();
  auto officeRate = [&office](const char* c) { return office ? office->decimal(QString::fromLatin1(c)) : Decimal(); };
  const QString debtName = office ? office->text(QStringLiteral("S1TaxName")).trimmed() : QString();
  // The County line follows the county's SMR rate, not the office's.
  Amounts.showItem(Item::County, !countyMillage.isZero());
  Amounts.showItem(Item::Library, !officeRate("LMR").isZero());
  // The county debt line carries the office's debt name, as the school debt line does.
  if (!countyDebtMillage.isZero()) Amounts.itemLabel(Item::CountyDebt)->setText(debtName + QStringLiteral(":"));
  Amounts.showItem(Item::CountyDebt, !countyDebtMillage.isZero());
  // rsTwpBoro stays empty when the office has no municipality record. The look-up and printing
  // both test or use it later.
  if (auto twpboro = OfficeTwpboro(db)) rsTwpBoro = *twpboro;
  if (!rsTwpBoro.record().isEmpty())
    Amounts.itemLabel(Item::Twp)->setText(MunicipalCaption(rsTwpBoro.text(QStringLiteral("BTFlag"))));
  // The Twp line's caption comes from BTFlag, but whether it shows depends on the office's TMR
  // rate.
  Amounts.showItem(Item::Twp, !officeRate("TMR").isZero());
  LabelSpecialTaxes();
  Amounts.showItem(Item::School, !officeRate("SMR").isZero());
  // The school debt line shows whenever the office has a debt name, whatever its rate.
  if (!debtName.isEmpty()) Amounts.itemLabel(Item::SchoolDebt)->setText(debtName + QStringLiteral(":"));
  Amounts.showItem(Item::SchoolDebt, !debtName.isEmpty());
  // Starting state: Query on and Print off, until a receipt number is complete or has been looked
  // up.
  cmdQuery->setEnabled(true);
  cmdPrint->setEnabled(false);
  SuppressLookUp = false;
}

// Maps the first three special-tax rows, in order, onto Special1 to Special3. With two rows,
// Special1 and Special2 get captions and show, and Special3 keeps its earlier state. It only ever
// shows lines, so running it again at each look-up never hides one.
void frmREReprintReceipt::LabelSpecialTaxes() {
  const Rows specials = OfficeSpecialTaxes(gConnection);
  for (size_t i = 0; i < specials.size() && i < 3; ++i) {
    const Item item = Item(int(Item::Special1) + int(i));
    Amounts.itemLabel(item)->setText(specials[i].text(QStringLiteral("Desc1")).trimmed() + QStringLiteral(":"));
    Amounts.showItem(item, true);
  }
}

// ---------------------------------------------------------------------------
// Look-up.

void frmREReprintReceipt::txtRecnum_Change() {
  // Clearing fires textChanged again with empty text, and that second call stops at the length
  // test.
  if (txtRecnum->text().trimmed() == QLatin1String("*")) txtRecnum->clear();
  // Counts untrimmed characters, so the number is complete only at exactly 12.
  if (txtRecnum->text().size() != 12) return;
  cmdQuery->setEnabled(false);
  cmdPrint->setEnabled(true);
  // Moving the focus to Print takes it off txtRecnum, which is what starts txtRecnum_LostFocus.
  WindowSupport::RunMovingOn(txtRecnum, [this] { cmdPrint->setFocus(); });
}

void frmREReprintReceipt::txtRecnum_LostFocus() {
  // Skips the look-up while a button handler holds SuppressLookUp, and when the box is empty or
  // holds only spaces.
  if (SuppressLookUp || txtRecnum->text().trimmed().isEmpty()) return;
  Db& db = gConnection;
  std::optional<Row> receipt;
  try {
    receipt = ReceiptByNumber(db, txtRecnum->text());
  } catch (const DbError& e) {
    ReportFailure(this, ShowAction(QStringLiteral("The receipt could not be looked up.")),
                  e);  // the number stays for another try
    return;
  }
  // The screen is cleared under SuppressLookUp, so emptying txtRecnum does not start another
  // look-up.
  if (!receipt) {
    MsgBox(QStringLiteral("Receipt Number Not On File"), MsgButtons::Ok, MsgIcon::Exclamation,
           QStringLiteral("Void Receipt"));
    cmdClearScreen_Click();
    return;
  }
  // Kept for cmdPrint_Click, which prints from this row.
  rsReceipt = *receipt;
  // Here BTFlag "T" gives "Twp:" and any other value gives "Boro:". This replaces the caption
  // Form_Load set from MunicipalCaption.
  if (!rsTwpBoro.record().isEmpty()) {
    lblTwpBoro->setText(rsTwpBoro.text(QStringLiteral("TwpBoro")));
    Amounts.itemLabel(Item::Twp)->setText(rsTwpBoro.text(QStringLiteral("BTFlag")) == QLatin1String("T")
                                              ? QStringLiteral("Twp:")
                                              : QStringLiteral("Boro:"));
  }
  LabelSpecialTaxes();
  txtCPayFlag->setText(receipt->text(QStringLiteral("CPayFlag")));
  txtTPayFlag->setText(receipt->text(QStringLiteral("TPayFlag")));
  txtSPayFlag->setText(receipt->text(QStringLiteral("SPayFlag")));
  // The bill by the receipt's control number; a bill not on file shows empty.
  const Row bill = *db.queryOne(QStringLiteral("SELECT m.* FROM (SELECT 1) LEFT JOIN TCMaster m ON m.Control = ?"),
                                {receipt->text(QStringLiteral("Control"))});
  // Parties is kept so the printed receipt uses the same names and addresses the screen shows.
  Parties = ReceiptPartiesFromRows(*receipt, bill);
  ShowParties(Parties);
  txtCDisbnum->setText(receipt->text(QStringLiteral("CDisbnum")));
  txtTDisbnum->setText(receipt->text(QStringLiteral("TDisbnum")));
  txtSDisbnum->setText(receipt->text(QStringLiteral("SDisbnum")));
  // Fills each amount line from the receipt's paid amount per item, formatted with kAmountMask.
  Amounts.fill(ReceiptPaidByItem(*receipt).item, kAmountMask);
  // Copies the already formatted text of Amounts.total[3], so the payment amount matches the
  // amount lines.
  txtAmount->setText(Amounts.total[3]->text());
  cmdQuery->setEnabled(false);
  cmdPrint->setEnabled(true);
}

// Copies every field of p into its box. The state combos take their text through setEditText,
// since they are editable but disabled.
void frmREReprintReceipt::ShowParties(const ReceiptParties& p) {
  txtControl->setText(p.control);
  txtMap3->setText(p.map3);
  txtMap4->setText(p.map4);
  txtMap5->setText(p.map5);
  txtName->setText(p.name);
  txtCoOwner->setText(p.coOwner);
  txtAddr1->setText(p.addr1);
  txtAddr2->setText(p.addr2);
  txtCity->setText(p.city);
  cboState->setEditText(p.state);
  txtZipCode->setText(p.zipCode);
  txtZipCode2->setText(p.zipCode2);
  txtDesc1->setText(p.desc1);
  txtDesc2->setText(p.desc2);
  txtDesc3->setText(p.desc3);
  txtAssLand->setText(p.assLand);
  txtAssImpr->setText(p.assImpr);
  txtPayor->setText(p.payor);
  txtPAddr1->setText(p.pAddr1);
  txtPAddr2->setText(p.pAddr2);
  txtPCity->setText(p.pCity);
  cboPState->setEditText(p.pState);
  txtPZipCode->setText(p.pZipCode);
  txtPZipCode2->setText(p.pZipCode2);
  txtChecknum->setText(p.checknum);
}

// ---------------------------------------------------------------------------
// Buttons.

void frmREReprintReceipt::cmdPrint_Click() {
  // Keeps the look-up quiet while the copies prompt and the printing move the focus around.
  SuppressLookUp = true;
  // No loaded receipt counts the same as an empty answer: nothing is printed and the screen stays
  // as it is.
  const auto copies = rsReceipt ? AskReceiptCopies() : std::nullopt;
  if (!copies) {
    SuppressLookUp = false;
    return;
  }
  // Zero copies skips printing and the message, but still clears the screen below.
  gReceiptCopies = *copies;
  if (gReceiptCopies > 0) {
    // A false return means nothing was printed.
    if (!PrintReceipt(gConnection, Parties, *rsReceipt, rsTwpBoro, gReceiptCopies, true)) {
      SuppressLookUp = false;  // nothing printed: the receipt stays on the screen
      return;
    }
    MsgBox(QStringLiteral("Receipt Printed"), MsgButtons::Ok, MsgIcon::None, QStringLiteral("Reprint Receipt"));
  }
  // After a print, the screen is emptied for the next receipt.
  cmdClearScreen_Click();
  SuppressLookUp = false;
}

// Holds SuppressLookUp while emptying, because clearing txtRecnum fires textChanged. The flag
// drops before the focus returns to txtRecnum.
void frmREReprintReceipt::cmdClearScreen_Click() {
  SuppressLookUp = true;
  for (QLineEdit* b :
       {txtRecnum,   txtCPayFlag,  txtTPayFlag, txtSPayFlag, txtControl,  txtMap3,     txtMap4,     txtMap5,
        txtName,     txtCoOwner,   txtAddr1,    txtAddr2,    txtCity,     txtZipCode,  txtZipCode2, txtDesc1,
        txtDesc2,    txtDesc3,     txtAssLand,  txtAssImpr,  txtPayor,    txtPAddr1,   txtPAddr2,   txtPCity,
        txtPZipCode, txtPZipCode2, txtChecknum, txtCDisbnum, txtTDisbnum, txtSDisbnum, txtAmount})
    b->clear();
  cboState->setEditText(QString());
  cboPState->setEditText(QString());
  lblTwpBoro->clear();
  Amounts.clear();
  // Dropping rsReceipt and Parties stops Print from reusing the receipt that was just cleared.
  rsReceipt.reset();
  Parties = ReceiptParties{};
  cmdQuery->setEnabled(true);
  cmdPrint->setEnabled(false);
  SuppressLookUp = false;
  txtRecnum->setFocus();
}

// Opens the receipt inquiry only when that window is registered; otherwise the click does nothing.
void frmREReprintReceipt::cmdQuery_Click() {
  SuppressLookUp = true;
  if (IsTaskWindowRegistered(QStringLiteral("frmREQueryReceipts")))
    ShowTaskWindow(QStringLiteral("frmREQueryReceipts"));
  SuppressLookUp = false;
}

// Prints this window's image in portrait, with the look-up held off while it runs.
void frmREReprintReceipt::cmdPrintScreen_Click() {
  SuppressLookUp = true;
  PrintForm(this, PageOrientation::Portrait);
  SuppressLookUp = false;
}

// The flag is set before closing, so the focus leaving txtRecnum during the close does not run a
// look-up.
void frmREReprintReceipt::cmdExit_Click() {
  SuppressLookUp = true;
  close();
}
