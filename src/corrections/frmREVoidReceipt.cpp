/*
 * Builds the Void Receipt window, looks a posted receipt up, shows it as posted and voids it.
 * LookUpReceiptToVoid returns a status. Only Found fills the screen, keeps the whole result in
 * rsReceipt, sets loaded and fills in today as the void date. cmdAccept_Click checks the reason
 * and the date, then posts VoidReceipt through RunPosting with the version read at look-up. After
 * a successful void it refreshes an open receipt inquiry and clears the screen. SuppressLookUp is
 * shared by every handler so that focus moves do not start a look-up or a date check part way
 * through.
 */
#include "corrections/frmREVoidReceipt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "db/Office.h"
#include "shell/DatabaseErrors.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "shell/PrinterChoice.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "core/PublicFunctions.h"
#include "shell/TaskWindows.h"
#include "shell/WindowSupport.h"
#include "shell/CommandGuard.h"

REGISTER_TASK_WINDOW(frmREVoidReceipt)

namespace {

const QString kTitle = QStringLiteral("Void Receipt");
// Format used for the receipt amount and the amount lines on this window.
const QString kAmountMask = QStringLiteral("$###,###,##0.00");

// Asks an open receipt inquiry to query its list again.
void RequeryOpenReceiptInquiry() {
  // gQueryReceiptsOpen gates the refresh, and the window must also still exist.
  if (!gQueryReceiptsOpen) return;
  // The void has already been made: a failure here is the inquiry's own.
  if (QWidget* w = ExistingTaskWindow(QStringLiteral("frmREQueryReceipts")))
    RunGuarded(w, ShowAction(QStringLiteral("The receipt list could not be brought up to date.")),
               [w] { QMetaObject::invokeMethod(w, "Query_ReQuery", Qt::DirectConnection); });
}

}  // namespace

// BuildControls must run before Form_Load, which relabels and shows widgets that BuildControls
// creates.
frmREVoidReceipt::frmREVoidReceipt(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmREVoidReceipt"));
  setWindowTitle(kTitle);
  BuildControls();
  Form_Load();
}

// Centres the window on its first show only; later shows keep its position.
void frmREVoidReceipt::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!centred) {
    centred = true;
    Form::CenterOnMain(this, 390);
  }
}

void frmREVoidReceipt::BuildControls() {
  using namespace Form;
  SetOuterSize(this, 9735, 7035);

  // Receipt numbers take 12 characters, the reason 50 and the void date 10. The first matches the
  // length test in txtRecnum_Change.
  Label(this, "lblRecnum", "Receipt #:", 120, 160, 1000, 255);
  txtRecnum = TextBox(this, "txtRecnum", 1150, 120, 1700, 315, 12);
  Label(this, "lblReason", "Reason:", 3050, 160, 800, 255);
  txtReason = TextBox(this, "txtReason", 3850, 120, 5700, 315, 50);
  Label(this, "lblVDate", "Void Date:", 120, 560, 1000, 255);
  txtVDate = TextBox(this, "txtVDate", 1150, 520, 1300, 315, 10);
  Form::UpperCaseInput(txtRecnum);

  auto* account = Frame(this, "fraAccount", "Account Information", 120, 900, 4500, 2300);
  // Places only the caption, at x 100 and 40 below the row. The box is placed beside it: at 1650
  // in the account frame, or at 2450 after a 2300-wide caption in the payment frame.
  auto line = [](QWidget* frame, const char* name, const char* caption, double y, double width = 1500) {
    Label(frame, name, caption, 100, y + 40, width, 255);
  };
  line(account, "lblControl", "Control #:", 300);
  txtControl = TextBox(account, "txtControl", 1650, 300, 1000, 315);
  line(account, "lblBillNo", "Bill #:", 680);
  txtBillNo = TextBox(account, "txtBillNo", 1650, 680, 800, 315);
  Label(account, "lblAdjNo", "Adj #:", 2600, 720, 600, 255);
  txtAdjNo = TextBox(account, "txtAdjNo", 3250, 680, 500, 315);
  line(account, "lblName", "Name:", 1060);
  txtName = TextBox(account, "txtName", 1650, 1060, 2750, 315);
  line(account, "lblMap", "Map #:", 1440);
  txtMap3 = TextBox(account, "txtMap3", 1650, 1440, 800, 315);
  Label(account, "lblMapDash1", "-", 2480, 1480, 120, 255);
  txtMap4 = TextBox(account, "txtMap4", 2600, 1440, 600, 315);
  Label(account, "lblMapDash2", "-", 3230, 1480, 120, 255);
  txtMap5 = TextBox(account, "txtMap5", 3350, 1440, 800, 315);

  auto* payment = Frame(this, "fraPayment", "Payment Information", 4750, 900, 4865, 3075);
  line(payment, "lblDate", "Date Received:", 300, 2300);
  txtDate = TextBox(payment, "txtDate", 2450, 300, 1300, 300);
  line(payment, "lblAmount", "Amount:", 650, 2300);
  txtAmount = TextBox(payment, "txtAmount", 2450, 650, 1500, 300);
  // Left empty here; ShowReceipt fills it from the receipt's Overage.
  lblTendered = Label(payment, "lblTendered", "", 100, 1010, 4650, 255);
  line(payment, "lblPayor", "Payor:", 1300, 2300);
  txtPayor = TextBox(payment, "txtPayor", 2450, 1300, 2300, 300);
  line(payment, "lblChecknum", "Check #/ Cash:", 1650, 2300);
  txtChecknum = TextBox(payment, "txtChecknum", 2450, 1650, 2300, 300);
  line(payment, "lblCDisbnum", "County Distribution #:", 2000, 2300);
  txtCDisbnum = TextBox(payment, "txtCDisbnum", 2450, 2000, 1000, 300);
  // Kept as a member because Form_Load renames it after the municipality type.
  lblTDisbnum = Label(payment, "lblTDisbnum", "Township Distribution #:", 100, 2390, 2300, 255);
  txtTDisbnum = TextBox(payment, "txtTDisbnum", 2450, 2350, 1000, 300);
  line(payment, "lblSDisbnum", "School Distribution #:", 2700, 2300);
  txtSDisbnum = TextBox(payment, "txtSDisbnum", 2450, 2700, 1000, 300);
  // Every shown receipt field is display-only. Only the receipt number, reason and void date take
  // typing.
  for (QLineEdit* box : {txtControl, txtBillNo, txtAdjNo, txtName, txtMap3, txtMap4, txtMap5, txtDate, txtAmount,
                         txtPayor, txtChecknum, txtCDisbnum, txtTDisbnum, txtSDisbnum})
    DisplayOnly(box);

  auto* amounts = Frame(this, "fraAmounts", "", 120, 4035, 9495, 2100);
  Amounts = BuildAmountLines(amounts, 60, 60, 1300, 1500, 3140, 340);

  cmdAccept = Button(this, "cmdAccept", "&Accept", 120, 6195, 1700, 375);
  cmdClearScreen = Button(this, "cmdClearScreen", "Clea&r Screen", 2060, 6195, 1700, 375);
  cmdPrintScreen = Button(this, "cmdPrintScreen", "&Print Screen", 4000, 6195, 1700, 375);
  cmdQuery = Button(this, "cmdQuery", "&Query", 5940, 6195, 1700, 375);
  cmdExit = Button(this, "cmdExit", "E&xit", 7880, 6195, 1700, 375);

  // A command that fails part way leaves the look-up on.
  OnCommandFailed(this, [this] { SuppressLookUp = false; });
  connect(txtRecnum, &QLineEdit::textChanged, this,
          Guarded(this, ShowAction("The receipt could not be looked up."), &frmREVoidReceipt::txtRecnum_Change));
  Form::OnLostFocus(
      txtRecnum, Guarded(this, ShowAction("The receipt could not be looked up."), [this] { txtRecnum_LostFocus(); }));
  // The date check is unguarded; it only parses text and shows a message.
  Form::OnLostFocus(txtVDate, [this] { txtVDate_LostFocus(); });
  // Accept runs under the change wording, so a failed void is reported as one.
  connect(cmdAccept, &QPushButton::clicked, this,
          Guarded(this, ChangeAction("The receipt could not be voided."), &frmREVoidReceipt::cmdAccept_Click));
  connect(cmdClearScreen, &QPushButton::clicked, this, &frmREVoidReceipt::cmdClearScreen_Click);
  connect(cmdPrintScreen, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The screen"), &frmREVoidReceipt::cmdPrintScreen_Click));
  connect(cmdQuery, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The query window could not be opened."), &frmREVoidReceipt::cmdQuery_Click));
  connect(cmdExit, &QPushButton::clicked, this, &frmREVoidReceipt::cmdExit_Click);
  // Closing the window asks before it drops a void being typed (its reason, its date).
  WindowSupport::HoldsEntry(this, WindowSupport::SubjectFrom(QStringLiteral("receipt"), txtRecnum), {txtRecnum});
}

// Hides the six optional lines first. A line is shown only when the county or office record names
// a debt, the office has a library rate, or a special tax exists.
void frmREVoidReceipt::Form_Load() {
  Db& db = gConnection;
  for (Item i : {Item::Library, Item::CountyDebt, Item::Special1, Item::Special2, Item::Special3, Item::SchoolDebt})
    Amounts.showItem(i, false);
  if (auto twpboro = OfficeTwpboro(db)) {
    const QString bt = twpboro->text(QStringLiteral("BTFlag"));
    // "T" gives Township, "B" gives Borough, and any other value, including empty, gives City.
    lblTDisbnum->setText(bt == QLatin1String("T")   ? QStringLiteral("Township Distribution #:")
                         : bt == QLatin1String("B") ? QStringLiteral("Borough Distribution #:")
                                                    : QStringLiteral("City Distribution #:"));
    Amounts.itemLabel(Item::Twp)->setText(MunicipalCaption(bt));
  }
  if (auto county = CountyMillfile(db)) {
    // The county debt line follows the county record's own debt name.
    const QString debt = county->text(QStringLiteral("S1TaxName")).trimmed();
    if (!debt.isEmpty()) {
      Amounts.itemLabel(Item::CountyDebt)->setText(debt + QStringLiteral(":"));
      Amounts.showItem(Item::CountyDebt, true);
    }
  }
  if (auto office = OfficeMillfile(db)) {
    if (!office->decimal(QStringLiteral("LMR")).isZero()) Amounts.showItem(Item::Library, true);
    const QString debt = office->text(QStringLiteral("S1TaxName")).trimmed();
    if (!debt.isEmpty()) {
      Amounts.itemLabel(Item::SchoolDebt)->setText(debt + QStringLiteral(":"));
      Amounts.showItem(Item::SchoolDebt, true);
    }
  }
  const Rows specials = OfficeSpecialTaxes(db);
  // Up to three special-tax rows are captioned and shown as Special1 to Special3, in order.
  for (size_t i = 0; i < specials.size() && i < 3; ++i) {
    const Item item = Item(int(Item::Special1) + int(i));
    Amounts.itemLabel(item)->setText(specials[i].text(QStringLiteral("Desc1")).trimmed() + QStringLiteral(":"));
    Amounts.showItem(item, true);
  }
  // Accept stays off until a receipt has been looked up.
  cmdAccept->setEnabled(false);
  SuppressLookUp = false;
}

// ---------------------------------------------------------------------------
// Look-up.

void frmREVoidReceipt::txtRecnum_Change() {
  if (txtRecnum->text().trimmed() == QLatin1String("*")) txtRecnum->clear();
  // At exactly 12 untrimmed characters, the look-up runs at once through RunMovingOn instead of
  // waiting for the focus to leave.
  if (txtRecnum->text().size() == 12) WindowSupport::RunMovingOn(txtRecnum, [this] { txtRecnum_LostFocus(); });
}

void frmREVoidReceipt::txtRecnum_LostFocus() {
  // Quiet while a handler holds SuppressLookUp, and when the box is empty or blank.
  if (SuppressLookUp || txtRecnum->text().trimmed().isEmpty()) return;
  ReceiptToVoid found;
  try {
    found = LookUpReceiptToVoid(gConnection, txtRecnum->text(), gTaxYear);
  } catch (const DbError& e) {
    ReportFailure(this, ShowAction(QStringLiteral("The receipt could not be looked up.")),
                  e);  // the number stays for another try
    return;
  }
  // Not on file and already voided both clear the screen. Missing adjustment rows mark the entry
  // taken first, so the close does not ask about an unfinished void, and then close the window.
  switch (found.status) {
    case VoidLookUpStatus::NotOnFile:
      MsgBox(QStringLiteral("Receipt Number Not On File"), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
      cmdClearScreen_Click();
      return;
    case VoidLookUpStatus::AlreadyVoided:
      MsgBox(AlreadyVoidedText(found.voidRow), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
      cmdClearScreen_Click();
      return;
    case VoidLookUpStatus::AdjustmentRowsMissing:
      MsgBox(QString::fromLatin1(kVoidIncompleteAdjustmentText), MsgButtons::Ok, MsgIcon::Critical,
             QStringLiteral("Database Integrity Error"));
      WindowSupport::EntryTaken(this);  // the window's work ends here
      close();
      return;
    case VoidLookUpStatus::Found: break;
  }
  // Refunds only produce a message, critical when they were distributed. The receipt still loads
  // in both cases.
  if (!found.refunds.empty()) {
    if (found.distributedRefunds)
      MsgBox(QString::fromLatin1(kDistributedRefundsText), MsgButtons::Ok, MsgIcon::Critical, kTitle);
    else
      MsgBox(QString::fromLatin1(kRefundsRemovedText), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
  }
  // The whole look-up result is kept, including the version that VoidReceipt receives at Accept.
  rsReceipt = found;
  loaded = true;
  ShowReceipt(found.receipt);
  // The void date defaults to today, so Accept can be enabled straight away once a reason is
  // typed.
  txtVDate->setText(ShortDate(Clock::today()));
  EnableAccept();
  WindowSupport::EntryTaken(this);
  txtReason->setFocus();
}

void frmREVoidReceipt::ShowReceipt(const Row& r) {
  auto t = [&r](const char* column) { return r.text(QString::fromLatin1(column)); };
  txtControl->setText(t("Control"));
  txtBillNo->setText(t("BillNo"));
  // AdjNo is read as an integer and shown as its decimal text. RDate goes through ShortDate.
  txtAdjNo->setText(QString::number(r.integer(QStringLiteral("AdjNo"))));
  txtMap3->setText(t("Map3"));
  txtMap4->setText(t("Map4"));
  txtMap5->setText(t("Map5"));
  txtName->setText(t("Name"));
  txtDate->setText(ShortDate(r.value(QStringLiteral("RDate"))));
  txtCDisbnum->setText(t("CDisbnum"));
  txtTDisbnum->setText(t("TDisbnum"));
  txtSDisbnum->setText(t("SDisbnum"));
  txtPayor->setText(t("Payor"));
  txtChecknum->setText(t("Checknum"));
  // The amount comes from ReceiptAmount of the row, in kAmountMask format.
  txtAmount->setText(FormatMask(ReceiptAmount(r), kAmountMask));
  lblTendered->setText(TenderedText(r.money(QStringLiteral("Overage"))));
  Amounts.fill(ReceiptPaidByItem(r).item, kAmountMask);
}

// Needs a loaded receipt, a non-blank receipt number and a non-blank void date. For example, a
// loaded receipt with the date box emptied leaves Accept off.
void frmREVoidReceipt::EnableAccept() {
  cmdAccept->setEnabled(loaded && !txtRecnum->text().trimmed().isEmpty() && !txtVDate->text().trimmed().isEmpty());
}

// A date that parses re-checks Accept. Anything else shows the message and sends the focus back to
// the box.
void frmREVoidReceipt::txtVDate_LostFocus() {
  if (SuppressLookUp) return;
  if (ParseTypedDate(txtVDate->text())) {
    EnableAccept();
    return;
  }
  MsgBox(QStringLiteral("Invalid Date Voided"), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
  SuppressLookUp = true;  // the box the focus went to is not checked on the way back
  WindowSupport::BackAfterRefusal(txtVDate);
  SuppressLookUp = false;
}

// ---------------------------------------------------------------------------
// Buttons.

void frmREVoidReceipt::cmdAccept_Click() {
  SuppressLookUp = true;
  // With no loaded receipt, the click does nothing.
  if (!loaded) {
    SuppressLookUp = false;
    return;
  }
  // Shows the refusal, puts the focus back on the offending box and drops the flag. It returns
  // void, so each check can return through it.
  auto refuse = [this](const QString& text, const QString& title, QLineEdit* box) {
    MsgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, title);
    WindowSupport::BackAfterRefusal(box);
    SuppressLookUp = false;
  };
  // A reason made only of spaces counts as missing. The reason posted is the untrimmed text.
  if (txtReason->text().trimmed().isEmpty())
    return refuse(QStringLiteral("Reason must be specified"), QStringLiteral("Enter Reason"), txtReason);
  const auto voidDate = ParseTypedDate(txtVDate->text());
  if (!voidDate) return refuse(QStringLiteral("Invalid Date Voided"), kTitle, txtVDate);

  // The receipt number comes from the looked-up row, not from the box, so later edits to txtRecnum
  // cannot change which receipt is voided.
  const VoidEntry entry{rsReceipt.receipt.text(QStringLiteral("Recnum")), *voidDate, txtReason->text()};
  // RunPosting runs the void and reports its own failures. Passing rsReceipt.version lets a change
  // made since the look-up come back as ChangedAtAnotherDesk.
  const PostingRun run = RunPosting(this, ChangeAction(QStringLiteral("The receipt could not be voided.")), [&] {
    VoidReceipt(gConnection, entry, rsReceipt.version, gTaxYear, Clock::today());
  });
  // Any result other than Posted leaves the screen as it was and drops the flag.
  if (run != PostingRun::Posted) {
    SuppressLookUp = false;
    // Changed at another desk: the receipt is looked up again and shown as it now stands.
    if (run == PostingRun::ChangedAtAnotherDesk) txtRecnum_LostFocus();
    return;
  }
  // The open inquiry is refreshed before the message box, so its list already leaves out the
  // voided receipt's old state.
  RequeryOpenReceiptInquiry();
  MsgBox(QStringLiteral("Receipt Voided"), MsgButtons::Ok, MsgIcon::None, kTitle);
  cmdClearScreen_Click();
  SuppressLookUp = false;
}

void frmREVoidReceipt::cmdClearScreen_Click() {
  // Held while clearing, since emptying txtRecnum fires textChanged.
  SuppressLookUp = true;
  for (QLineEdit* box : {txtRecnum, txtReason, txtVDate, txtControl, txtBillNo, txtAdjNo, txtName, txtMap3, txtMap4,
                         txtMap5, txtDate, txtAmount, txtPayor, txtChecknum, txtCDisbnum, txtTDisbnum, txtSDisbnum})
    box->clear();
  Amounts.clear();
  lblTendered->clear();
  cmdAccept->setEnabled(false);
  // Resetting rsReceipt and loaded stops Accept from voiding the receipt that was just cleared.
  rsReceipt = ReceiptToVoid{};
  loaded = false;
  WindowSupport::EntryTaken(this);
  // The flag drops only after the focus is back in txtRecnum.
  txtRecnum->setFocus();
  SuppressLookUp = false;
}

// Opens the receipt inquiry only when it is registered.
void frmREVoidReceipt::cmdQuery_Click() {
  SuppressLookUp = true;
  if (IsTaskWindowRegistered(QStringLiteral("frmREQueryReceipts")))
    ShowTaskWindow(QStringLiteral("frmREQueryReceipts"));
  SuppressLookUp = false;
}

// Prints this window's image in portrait, with the look-up held off.
void frmREVoidReceipt::cmdPrintScreen_Click() {
  SuppressLookUp = true;
  PrintForm(this, PageOrientation::Portrait);
  SuppressLookUp = false;
}

void frmREVoidReceipt::cmdExit_Click() {
  // Set before close so the focus leaving txtRecnum does not run a look-up; it is dropped again
  // afterwards.
  SuppressLookUp = true;
  close();
  SuppressLookUp = false;  // still open when the clerk kept the unfinished entry
}
