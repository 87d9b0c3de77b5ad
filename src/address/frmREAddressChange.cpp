/*
 * Provides the window for changing a bill's owner name and mailing address. A bill or control
 * number typed into the key box is looked up when that box loses the focus. The window then steps
 * through the name and address as first issued and each change after it, one message box at a
 * time. It leaves the current address in the old-address frame and copies it into the new-address
 * boxes for editing. The boxes are checked as the focus leaves them, and Accept checks them all
 * again before posting the change against the bill version read at lookup (seen_) and the AddrID
 * stored as nextAddrId_. Two flags, suppressLookUp_ and inFieldCheck_, are raised around message
 * boxes and screen filling, so focus changes caused by the code itself trigger neither lookups nor
 * field checks.
 */
#include "address/frmREAddressChange.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include "adjustments/WindowHandOffs.h"
#include "db/DistrictFile.h"
#include "payments/BillLookup.h"
#include "shell/DatabaseErrors.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "shell/PrinterChoice.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "shell/WindowSupport.h"
#include "shell/CommandGuard.h"

REGISTER_TASK_WINDOW(frmREAddressChange)

namespace {

const QString kCaption = QStringLiteral("Change Taxpayer Address");
const QString kTitle = QStringLiteral("Change Address");
const QString kHistoryTitle = QStringLiteral("Address Change");
// This is the height of one box, in the same units as the other positions passed to Form.
constexpr double kRow = 285;

// Letters typed into the box arrive in capitals; pasted text stays as it is.
class CapitalTyping : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Any event other than a key press passes through untouched.
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Only a single lowercase character with no modifier but Shift is converted. Ctrl and Alt
    // shortcuts keep their keys.
    if (text.size() != 1 || !text[0].isLower() || (key->modifiers() & ~Qt::ShiftModifier)) return false;
    QLineEdit* edit = qobject_cast<QLineEdit*>(watched);
    // The filter may be installed on the combo itself, in which case the letter goes into the
    // combo's line edit.
    if (auto* combo = qobject_cast<QComboBox*>(watched)) edit = combo->lineEdit();
    if (!edit) return false;
    // Inserting the capital and returning true consumes the original key press, so the lowercase
    // letter never arrives.
    edit->insert(text.toUpper());
    return true;
  }
};

// The filter is parented to the box, so it is deleted with the box.
void CapitalsWhenTyped(QWidget* box) { box->installEventFilter(new CapitalTyping(box)); }

// "*" typed into a key box empties it.
void StarEmpties(QLineEdit* box) {
  QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString& t) {
    // The star may have blanks around it; " * " also empties the box.
    if (t.trimmed() == QStringLiteral("*")) box->clear();
  });
}

// A display box shows its text from the first character.
void ShowText(QLineEdit* box, const QString& text) {
  box->setText(text);
  // Without this, a text longer than the box would show its end, where the cursor is left by
  // setText.
  box->setCursorPosition(0);
}

// Sets a flag for the length of a command and clears it on every way out.
struct Raised {
  bool& flag;
  bool before;
  // The flag's old value is kept, not false. When Raised objects nest, leaving the inner one keeps
  // the flag set for the outer one.
  explicit Raised(bool& f) : flag(f), before(f) { flag = true; }
  ~Raised() { flag = before; }
};

}  // namespace

frmREAddressChange::frmREAddressChange(QWidget* parent) : QWidget(parent) {
  RequireTable(gConnection, "TCAddress");
  setObjectName(QStringLiteral("frmREAddressChange"));
  setWindowTitle(kCaption);
  buildControls();

  suppressLookUp_ = false;
  states_ = StateCodes(gConnection);
  cboNewState->addItems(states_);
  // No state is selected until a bill is shown.
  cboNewState->setCurrentIndex(-1);
  txtBillNo->setEnabled(true);
  // Bill number is the starting key, so only its box takes typing.
  txtControl->setEnabled(false);
  optBillNo->setChecked(true);
  // The new address, reason and flags stay disabled until a bill has been loaded.
  setNewAddressEnabled(false);
  cmdAccept->setEnabled(false);
  cmdQuery->setEnabled(true);
}

void frmREAddressChange::buildControls() {
  using namespace Form;
  // Taller than the layout's 6780 twips: the old and the new address stand one
  // above the other, each line wide enough for a whole name.
  SetOuterSize(this, 9780, 7200);
  auto label = [](QWidget* p, const QString& caption, double l, double t, double w = 1000) {
    // The label's text is set 30 lower and 30 shorter than a box row, which lines it up with the
    // box's text.
    return Label(p, QString(), caption, l, t + 30, w, kRow - 30);
  };
  auto shown = [](QWidget* p, const QString& name, double l, double t, double w, int max = 0) {
    QLineEdit* e = TextBox(p, name, l, t, w, kRow, max);
    e->setReadOnly(true);
    // Display boxes are read-only and never take the focus, so Tab skips them.
    e->setFocusPolicy(Qt::NoFocus);
    return e;
  };
  auto bold = [&](QWidget* p, const QString& name, double l, double t, double w, int max = 0) {
    QLineEdit* e = shown(p, name, l, t, w, max);
    QFont f = e->font();
    f.setBold(true);
    e->setFont(f);
    return e;
  };

  // Key and map number.
  optBillNo = Option(this, QStringLiteral("optBillNo"), QStringLiteral("Bill #:"), 120, 150, 900, kRow);
  txtBillNo = TextBox(this, QStringLiteral("txtBillNo"), 1050, 150, 700, kRow, 5);
  optControl = Option(this, QStringLiteral("optControl"), QStringLiteral("Control #:"), 1950, 150, 1380, kRow);
  txtControl = TextBox(this, QStringLiteral("txtControl"), 3360, 150, 840, kRow, 6);
  label(this, QStringLiteral("Map #:"), 4320, 150, 630);
  txtMap3 = shown(this, QStringLiteral("txtMap3"), 4950, 150, 750, 5);
  label(this, QStringLiteral("-"), 5730, 150, 120);
  txtMap4 = shown(this, QStringLiteral("txtMap4"), 5880, 150, 540, 3);
  label(this, QStringLiteral("-"), 6450, 150, 120);
  txtMap5 = shown(this, QStringLiteral("txtMap5"), 6600, 150, 750, 5);
  // A click on an option must not take the focus from the key box being typed.
  optBillNo->setFocusPolicy(Qt::TabFocus);
  optControl->setFocusPolicy(Qt::TabFocus);

  // The name and address as first issued or as last changed, above the new
  // ones: each frame as wide as a whole name of 50 characters, row under row.
  const double row = 330, boxWidth = 5400, frameWidth = 6660;
  // Each row is 330 below the last, so top(4) is 300 + 4 × 330 = 1620.
  auto top = [row](int n) { return 300 + n * row; };
  fraAddress = Frame(this, QStringLiteral("fraAddress"), QStringLiteral("Old Address"), 120, 540, frameWidth, 2670);
  QWidget* f = fraAddress;
  label(f, QStringLiteral("Name:"), 120, top(0));
  txtName = bold(f, QStringLiteral("txtName"), 1080, top(0), boxWidth, 50);
  label(f, QStringLiteral("Co Owner:"), 120, top(1));
  txtCoOwner = bold(f, QStringLiteral("txtCoOwner"), 1080, top(1), boxWidth, 50);
  label(f, QStringLiteral("Address 1:"), 120, top(2));
  txtAddr1 = bold(f, QStringLiteral("txtAddr1"), 1080, top(2), boxWidth, 50);
  label(f, QStringLiteral("Address 2:"), 120, top(3));
  txtAddr2 = bold(f, QStringLiteral("txtAddr2"), 1080, top(3), boxWidth, 50);
  label(f, QStringLiteral("City:"), 120, top(4));
  txtCity = bold(f, QStringLiteral("txtCity"), 1080, top(4), 3700, 35);
  label(f, QStringLiteral("State:"), 4900, top(4), 600);
  cboState = Combo(f, QStringLiteral("cboState"), 5500, top(4), 700, kRow + 30);
  // The combo is editable only so that setEditText can show any stored state, even one not in the
  // list. Its line edit is read-only, so nothing can be typed there.
  cboState->setEditable(true);
  cboState->setFocusPolicy(Qt::NoFocus);
  cboState->lineEdit()->setReadOnly(true);
  label(f, QStringLiteral("Zipcode:"), 120, top(5), 850);
  txtZipCode = bold(f, QStringLiteral("txtZipCode"), 1080, top(5), 700, 5);
  label(f, QStringLiteral("-"), 1800, top(5), 120);
  txtZipCode2 = bold(f, QStringLiteral("txtZipCode2"), 1940, top(5), 640, 4);
  label(f, QStringLiteral("Change Date:"), 2760, top(5), 1320);
  txtADate = bold(f, QStringLiteral("txtADate"), 4080, top(5), 1300);
  label(f, QStringLiteral("Reason:"), 120, top(6));
  txtOldReason = bold(f, QStringLiteral("txtOldReason"), 1080, top(6), boxWidth, 50);

  // The new name and address.
  fraNewAddress =
      Frame(this, QStringLiteral("fraNewAddress"), QStringLiteral("New Address"), 120, 3270, frameWidth, 2340);
  QWidget* n = fraNewAddress;
  label(n, QStringLiteral("Name:"), 120, top(0));
  txtNewName = TextBox(n, QStringLiteral("txtNewName"), 1080, top(0), boxWidth, kRow, 50);
  label(n, QStringLiteral("Co Owner:"), 120, top(1));
  txtNewCoOwner = TextBox(n, QStringLiteral("txtNewCoOwner"), 1080, top(1), boxWidth, kRow, 50);
  label(n, QStringLiteral("Address 1:"), 120, top(2));
  txtNewAddr1 = TextBox(n, QStringLiteral("txtNewAddr1"), 1080, top(2), boxWidth, kRow, 50);
  label(n, QStringLiteral("Address 2:"), 120, top(3));
  txtNewAddr2 = TextBox(n, QStringLiteral("txtNewAddr2"), 1080, top(3), boxWidth, kRow, 50);
  label(n, QStringLiteral("City:"), 120, top(4));
  txtNewCity = TextBox(n, QStringLiteral("txtNewCity"), 1080, top(4), 3700, kRow, 35);
  label(n, QStringLiteral("State:"), 4900, top(4), 600);
  cboNewState = Combo(n, QStringLiteral("cboNewState"), 5500, top(4), 700, kRow + 30);
  cboNewState->setEditable(true);
  // A typed state is never added to the list. Only two characters fit in the box.
  cboNewState->setInsertPolicy(QComboBox::NoInsert);
  cboNewState->lineEdit()->setMaxLength(2);
  label(n, QStringLiteral("Zipcode:"), 120, top(5), 850);
  txtNewZipCode = TextBox(n, QStringLiteral("txtNewZipCode"), 1080, top(5), 700, kRow, 5);
  label(n, QStringLiteral("-"), 1800, top(5), 120);
  txtNewZipCode2 = TextBox(n, QStringLiteral("txtNewZipCode2"), 1940, top(5), 640, kRow, 4);

  cmdClearAddress =
      Button(this, QStringLiteral("cmdClearAddress"), QStringLiteral("Clear A&ddress"), 6900, 3390, 1260, 375);
  label(this, QStringLiteral("Reason:"), 240, 5700, 840);
  txtReason = TextBox(this, QStringLiteral("txtReason"), 1200, 5700, boxWidth, kRow, kReasonLength);
  chkReportable = CheckBox(this, QStringLiteral("chkReportable"), QStringLiteral("Reportable to Assessment"), 240, 6060,
                           3240, kRow);
  chkUSPS = CheckBox(this, QStringLiteral("chkUSPS"), QStringLiteral("USPS Address Change"), 240, 6390, 3240, kRow);
  chkPrintBillCT = CheckBox(this, QStringLiteral("chkPrintBillCT"), QStringLiteral("Print A New C/T Tax Bill"), 3600,
                            6060, 3180, kRow);
  chkPrintBillSC = CheckBox(this, QStringLiteral("chkPrintBillSC"), QStringLiteral("Print A New SC Tax Bill"), 3600,
                            6390, 3180, kRow);

  // The buttons, in a column at the right.
  const double bx = 8220, bw = 1320, bh = 450;
  cmdAccept = Button(this, QStringLiteral("cmdAccept"), QStringLiteral("&Accept"), bx, 660, bw, bh);
  cmdQuery = Button(this, QStringLiteral("cmdQuery"), QStringLiteral("&Query"), bx, 1260, bw, bh);
  cmdClearScreen = Button(this, QStringLiteral("cmdClearScreen"), QStringLiteral("Clea&r Screen"), bx, 1860, bw, bh);
  cmdPrintScreen = Button(this, QStringLiteral("cmdPrintScreen"), QStringLiteral("&Print Screen"), bx, 2460, bw, bh);
  cmdExit = Button(this, QStringLiteral("cmdExit"), QStringLiteral("E&xit"), bx, 3060, bw, bh);
  // Tab leads from the last box of the new address to the reason; the button
  // that empties the new address comes last, after Exit, never between boxes
  // being typed into.
  setTabOrder(cmdExit, cmdClearAddress);

  for (QLineEdit* key : {txtBillNo, txtControl}) {
    CapitalsWhenTyped(key);
    StarEmpties(key);
  }
  // The filter goes on both the combo and its line edit, because key presses may reach either one.
  CapitalsWhenTyped(cboNewState);
  CapitalsWhenTyped(cboNewState->lineEdit());

  connect(optBillNo, &QRadioButton::clicked, this,
          Guarded(this, ShowAction("The bill could not be looked up."), &frmREAddressChange::optBillNo_Click));
  connect(optControl, &QRadioButton::clicked, this,
          Guarded(this, ShowAction("The bill could not be looked up."), &frmREAddressChange::optControl_Click));
  connect(cmdClearAddress, &QPushButton::clicked, this, &frmREAddressChange::cmdClearAddress_Click);
  connect(cmdAccept, &QPushButton::clicked, this,
          Guarded(this, ChangeAction("The address change could not be posted."), &frmREAddressChange::cmdAccept_Click));
  connect(cmdQuery, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The query window could not be opened."), &frmREAddressChange::cmdQuery_Click));
  connect(cmdClearScreen, &QPushButton::clicked, this, &frmREAddressChange::cmdClearScreen_Click);
  connect(cmdPrintScreen, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The screen"), &frmREAddressChange::cmdPrintScreen_Click));
  connect(cmdExit, &QPushButton::clicked, this, &frmREAddressChange::cmdExit_Click);
  connect(chkUSPS, &QCheckBox::toggled, this, &frmREAddressChange::chkUSPS_Click);

  // This is true when the focus is now in another window. Lost-focus lookups are skipped then, so
  // leaving for another window looks nothing up.
  auto focusedAway = [this] {
    QWidget* now = QApplication::focusWidget();
    return now && !isAncestorOf(now);
  };
  OnLostFocus(txtBillNo, Guarded(this, ShowAction("The bill could not be looked up."), [this, focusedAway] {
                // Lookups are also skipped while a refusal message is being handled.
                if (!inFieldCheck_ && !focusedAway()) txtBillNo_LostFocus();
              }));
  OnLostFocus(txtControl, Guarded(this, ShowAction("The bill could not be looked up."), [this, focusedAway] {
                if (!inFieldCheck_ && !focusedAway()) txtControl_LostFocus();
              }));
  // The reason has no lost-focus check. It is checked only by CheckNewAddress at Accept.
  OnLostFocus(txtNewName, [this] { checkField(AddressField::Name); });
  OnLostFocus(txtNewCity, [this] { checkField(AddressField::City); });
  OnLostFocus(cboNewState, [this] { checkField(AddressField::State); });
  OnLostFocus(txtNewZipCode, [this] { checkField(AddressField::ZipCode); });
  OnLostFocus(txtNewZipCode2, [this] { checkField(AddressField::ZipCode2); });

  // Two letters of a state lead on to the zip code, whose arrival checks the state.
  WindowSupport::MoveOnWhenFull(cboNewState->lineEdit(), txtNewZipCode, 2);
  // Closing the window asks before it drops a new address being typed; the look-up keys are
  // no part of it.
  WindowSupport::HoldsEntry(this, WindowSupport::SubjectFrom(QStringLiteral("bill"), txtBillNo),
                            {txtBillNo, txtControl, optBillNo, optControl});
}

void frmREAddressChange::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  static const char* placed = "placed";
  // The property makes the centering and initial focus happen on the first show only.
  if (property(placed).toBool()) return;
  setProperty(placed, true);
  Form::CenterOnMain(this, 390);
  // After the main window has given the window the focus: into the key box.
  auto focusKey = [this] { (optBillNo->isChecked() ? txtBillNo : txtControl)->setFocus(); };
  focusKey();
  // The focus is set again after the event loop runs, once the main window has finished handing
  // the focus over.
  QTimer::singleShot(0, this, focusKey);
}

void frmREAddressChange::setNewAddressEnabled(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{txtNewName, txtNewCoOwner, txtNewAddr1, txtNewAddr2, txtNewCity,
                                                    cboNewState, txtNewZipCode, txtNewZipCode2, txtReason,
                                                    chkReportable, chkUSPS, chkPrintBillCT, chkPrintBillSC})
    w->setEnabled(on);
}

// ---- Look-up ----

void frmREAddressChange::txtBillNo_LostFocus() {
  if (suppressLookUp_ || txtBillNo->text().trimmed().isEmpty()) return;
  // The box is rewritten to BillNumberKey's form before the lookup, so the lookup uses the text
  // the box now shows.
  txtBillNo->setText(BillNumberKey(txtBillNo->text()));
  lookUp(AddressKey::BillNo, txtBillNo);
}

void frmREAddressChange::txtControl_LostFocus() {
  if (suppressLookUp_ || txtControl->text().trimmed().isEmpty()) return;
  lookUp(AddressKey::Control, txtControl);
}

void frmREAddressChange::lookUp(AddressKey key, QLineEdit* box) {
  AddressHistory history;
  AddressLookUp found;
  try {
    // Every path either assigns found here or returns in the catch below.
    found = LookUpAddressHistory(gConnection, key, box->text(), &history);
  } catch (const DbError& e) {
    ReportFailure(this, ShowAction(QStringLiteral("The bill could not be looked up.")),
                  e);  // the number stays for another try
    return;
  }
  if (found == AddressLookUp::NotOnFile) {
    // The message box and the clearing would move the focus from the key box. The raised flag
    // keeps that from starting another lookup.
    Raised quiet(suppressLookUp_);
    MsgBox(key == AddressKey::BillNo ? QStringLiteral("Bill Number Not On File")
                                     : QStringLiteral("Control Number Not On File"),
           MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
    cmdClearScreen_Click();
    return;
  }
  // The bill and its version are kept even for ChangesMissing, although the window then closes.
  master_ = history.master;
  seen_ = history.version;
  if (found == AddressLookUp::ChangesMissing) {
    // Only the original bill is shown; there is no change row to step to.
    showOriginalBill(history.master);
    MsgBox(QStringLiteral("Original Bill Before Address Change"), MsgButtons::Ok, MsgIcon::None, kHistoryTitle);
    MsgBox(QStringLiteral("The system has detected an incomplete address change transaction. Please got to the "
                          "UTILITIES menu and run the VERIFY DATA INTEGRITY option to correct this issue."),
           MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Database Integrity Error"));
    // The flag is set outright rather than through Raised, because the window will not be used
    // again.
    suppressLookUp_ = true;  // the window is going: its boxes look nothing up
    // The close waits until this focus-loss handler has returned.
    QTimer::singleShot(0, this, &QWidget::close);
    return;
  }
  loadAddressHistory(history);
}

void frmREAddressChange::loadAddressHistory(const AddressHistory& history) {
  Raised quiet(suppressLookUp_);
  // The old-address boxes end on the last change shown, which is the bill's current name and
  // address.
  showOriginalBill(history.master);
  if (!history.changes.empty()) {
    MsgBox(QStringLiteral("Original Bill Before Address Change"), MsgButtons::Ok, MsgIcon::None, kHistoryTitle);
    for (const Row& change : history.changes) {
      showAddressChangeRow(change);
      MsgBox(QStringLiteral("Address Change Encountered"), MsgButtons::Ok, MsgIcon::None, kHistoryTitle);
    }
  }
  // This AddrID is the one Accept will write, for example 3 after changes numbered 1 and 2.
  nextAddrId_ = history.nextAddrId;

  txtNewName->setText(txtName->text());
  txtNewCoOwner->setText(txtCoOwner->text());
  txtNewAddr1->setText(txtAddr1->text());
  txtNewAddr2->setText(txtAddr2->text());
  txtNewCity->setText(txtCity->text());
  // The state goes through setEditText, so a state missing from tbl_States is still carried over
  // as text.
  cboNewState->setEditText(cboState->currentText());
  txtNewZipCode->setText(txtZipCode->text());
  txtNewZipCode2->setText(txtZipCode2->text());

  setNewAddressEnabled(true);
  cmdAccept->setEnabled(true);
  cmdQuery->setEnabled(false);
  WindowSupport::EntryTaken(this);
  // The focus goes to the name before the bill-number box is disabled, since that box may still
  // hold the focus.
  txtNewName->setFocus();
  txtBillNo->setEnabled(false);
}

void frmREAddressChange::showOriginalBill(const Row& m) {
  Raised quiet(suppressLookUp_);
  txtControl->setText(m.text(QStringLiteral("Control")));
  // Both keys are filled from the bill, whichever one was typed. A later relookup by bill number
  // therefore works after a control-number lookup.
  txtBillNo->setText(m.text(QStringLiteral("BillNo")));
  const std::pair<QLineEdit*, const char*> boxes[] = {
      {txtName, "Name"},       {txtCoOwner, "CoOwner"},   {txtAddr1, "Addr1"}, {txtAddr2, "Addr2"}, {txtCity, "City"},
      {txtZipCode, "ZipCode"}, {txtZipCode2, "ZipCode2"}, {txtMap3, "Map3"},   {txtMap4, "Map4"},   {txtMap5, "Map5"},
  };
  for (const auto& [box, column] : boxes) ShowText(box, m.text(QLatin1String(column)).trimmed());
  cboState->setEditText(m.text(QStringLiteral("State")).trimmed());
  // The name and address as first issued have no reason and no date of change.
  txtOldReason->clear();
  txtADate->clear();
}

void frmREAddressChange::showAddressChangeRow(const Row& c) {
  Raised quiet(suppressLookUp_);
  const std::pair<QLineEdit*, const char*> boxes[] = {
      {txtName, "Name"}, {txtCoOwner, "CoOwner"}, {txtAddr1, "Addr1"},       {txtAddr2, "Addr2"},
      {txtCity, "City"}, {txtZipCode, "ZipCode"}, {txtZipCode2, "ZipCode2"}, {txtOldReason, "Reason"},
  };
  for (const auto& [box, column] : boxes) ShowText(box, c.text(QLatin1String(column)).trimmed());
  cboState->setEditText(c.text(QStringLiteral("State")).trimmed());
  // Only a change row has a date and a reason, so only here are they filled in.
  txtADate->setText(ShortDate(c.date(QStringLiteral("ADate"))));
}

// ---- Field checks ----

bool frmREAddressChange::fieldChecksQuiet() const {
  // Checks stay quiet while the code itself moves the focus (suppressLookUp_), during gFromQuery,
  // and while a refusal is being handled.
  if (suppressLookUp_ || gFromQuery || inFieldCheck_) return true;
  // The focus went to another window or a message box.
  QWidget* now = QApplication::focusWidget();
  return now && !isAncestorOf(now);
}

QWidget* frmREAddressChange::boxOf(AddressField field) const {
  switch (field) {
    case AddressField::Name: return txtNewName;
    case AddressField::City: return txtNewCity;
    case AddressField::State: return cboNewState;
    case AddressField::ZipCode: return txtNewZipCode;
    case AddressField::ZipCode2: return txtNewZipCode2;
    case AddressField::Reason: return txtReason;
  }
  // This is reached only for a value outside the enum.
  return nullptr;
}

QString frmREAddressChange::fieldText(AddressField field) const {
  // An editable combo's current text is what is typed in its box, whether or not it is in the
  // list.
  if (field == AddressField::State) return cboNewState->currentText();
  return static_cast<QLineEdit*>(boxOf(field))->text();
}

void frmREAddressChange::checkField(AddressField field) {
  if (fieldChecksQuiet()) return;
  if (auto refusal = CheckAddressField(field, fieldText(field), states_)) refuse(*refusal);
}

void frmREAddressChange::refuse(const FieldRefusal& r) {
  // The message box and the return of the focus would otherwise fire the checks of the box being
  // left.
  Raised guard(inFieldCheck_);
  MsgBox(r.message, MsgButtons::Ok, MsgIcon::Exclamation, r.title);
  // Only the state check asks for its box to be emptied.
  if (r.emptiesBox) cboNewState->setEditText(QString());
  WindowSupport::BackAfterRefusal(boxOf(r.field));
}

void frmREAddressChange::chkUSPS_Click() {
  if (chkUSPS->isChecked()) {
    // A USPS change is always reportable, so the reportable box is checked and locked while USPS
    // is on.
    chkReportable->setChecked(true);
    chkReportable->setEnabled(false);
    // The reason receives the USPS suffix through ReasonWithUsps, which trims it and keeps it
    // within 50 characters.
    txtReason->setText(ReasonWithUsps(txtReason->text()));
  } else {
    // Unchecking USPS unlocks and clears Reportable, but the suffix already added to the reason
    // stays.
    chkReportable->setChecked(false);
    chkReportable->setEnabled(true);
  }
}

// ---- Buttons ----

NewAddress frmREAddressChange::typedAddress() const {
  NewAddress a;
  a.name = txtNewName->text();
  a.coOwner = txtNewCoOwner->text();
  a.addr1 = txtNewAddr1->text();
  a.addr2 = txtNewAddr2->text();
  a.city = txtNewCity->text();
  a.state = cboNewState->currentText();
  a.zipCode = txtNewZipCode->text();
  a.zipCode2 = txtNewZipCode2->text();
  a.reason = txtReason->text();
  a.reportable = chkReportable->isChecked();
  a.usps = chkUSPS->isChecked();
  return a;
}

void frmREAddressChange::cmdAccept_Click() {
  // A shortcut or queued click can arrive with no bill loaded or with Accept disabled; either does
  // nothing.
  if (!master_ || !cmdAccept->isEnabled()) return;
  Raised quiet(suppressLookUp_);
  const NewAddress address = typedAddress();
  // The first refusal, in screen order, sends the focus back to its box.
  if (auto refusal = CheckNewAddress(address, states_)) {
    refuse(*refusal);
    return;
  }
  const PostingRun run = RunPosting(this, ChangeAction(QStringLiteral("The address change could not be posted.")), [&] {
    PostAddressChange(gConnection, *master_, nextAddrId_, address, Clock::today(), seen_);
  });
  if (run != PostingRun::Posted) {
    // Changed at another desk: the bill is looked up again and shown as it now stands.
    if (run == PostingRun::ChangedAtAnotherDesk) lookUp(AddressKey::BillNo, txtBillNo);
    return;
  }
  MsgBox(QStringLiteral("Address Changed."), MsgButtons::Ok, MsgIcon::None, kTitle);
  // An open taxpayer inquiry shows the bill's current name.
  RequeryOpenTaxpayerInquiry();

  QList<QWidget*> okButtons;
  if (chkPrintBillCT->isChecked())
    if (QWidget* ok = OpenTaxBillWindow(QStringLiteral("frmREPrintTaxBillsCT"), txtBillNo->text())) okButtons << ok;
  if (chkPrintBillSC->isChecked())
    if (QWidget* ok = OpenTaxBillWindow(QStringLiteral("frmREPrintTaxBillsSC"), txtBillNo->text())) okButtons << ok;
  // The bill number is read for the tax-bill windows before the screen is cleared.
  cmdClearScreen_Click();
  // The school window's button ends with the focus when both bills are asked for.
  for (QWidget* ok : okButtons) {
    ok->activateWindow();
    ok->setFocus();
  }
}

void frmREAddressChange::cmdClearAddress_Click() {
  Raised quiet(suppressLookUp_);
  // The new name is kept, as are the reason and the flags; only the address boxes are emptied.
  for (QLineEdit* box : {txtNewCoOwner, txtNewAddr1, txtNewAddr2, txtNewCity, txtNewZipCode, txtNewZipCode2})
    box->clear();
  cboNewState->setEditText(QString());
}

void frmREAddressChange::cmdClearScreen_Click() {
  Raised quiet(suppressLookUp_);
  for (QLineEdit* box :
       {txtBillNo,   txtControl,  txtMap3,    txtMap4,       txtMap5,        txtName,  txtCoOwner, txtAddr1,
        txtAddr2,    txtCity,     txtZipCode, txtZipCode2,   txtOldReason,   txtADate, txtNewName, txtNewCoOwner,
        txtNewAddr1, txtNewAddr2, txtNewCity, txtNewZipCode, txtNewZipCode2, txtReason})
    box->clear();
  cboState->setEditText(QString());
  cboNewState->setEditText(QString());
  // Unchecking USPS fires chkUSPS_Click, which unlocks Reportable again.
  for (QCheckBox* box : {chkReportable, chkUSPS, chkPrintBillCT, chkPrintBillSC}) box->setChecked(false);
  // The key box enabled afterwards follows the option still selected.
  const bool byBill = optBillNo->isChecked();
  txtBillNo->setEnabled(byBill);
  txtControl->setEnabled(!byBill);
  setNewAddressEnabled(false);
  cmdAccept->setEnabled(false);
  cmdQuery->setEnabled(true);
  optBillNo->setEnabled(true);
  optControl->setEnabled(true);
  WindowSupport::EntryTaken(this);
  // The focus is left alone when gFromQuery is set.
  if (!gFromQuery) (byBill ? txtBillNo : txtControl)->setFocus();
}

void frmREAddressChange::optBillNo_Click() {
  Raised quiet(suppressLookUp_);
  optBillNo->setChecked(true);
  optControl->setChecked(false);
  txtBillNo->setEnabled(true);
  txtControl->setEnabled(false);
  txtBillNo->setFocus();
}

void frmREAddressChange::optControl_Click() {
  Raised quiet(suppressLookUp_);
  optControl->setChecked(true);
  optBillNo->setChecked(false);
  txtControl->setEnabled(true);
  txtBillNo->setEnabled(false);
  txtControl->setFocus();
}

void frmREAddressChange::cmdQuery_Click() {
  // The query window is opened only when it has been registered.
  if (IsTaskWindowRegistered(QStringLiteral("frmREQueryTC"))) ShowTaskWindow(QStringLiteral("frmREQueryTC"));
}

void frmREAddressChange::cmdPrintScreen_Click() {
  Raised quiet(suppressLookUp_);
  PrintForm(this, PageOrientation::Portrait);
}

void frmREAddressChange::cmdExit_Click() {
  // Closing moves the focus off the key box, and the raised flag keeps that from triggering a
  // lookup.
  suppressLookUp_ = true;
  close();
  suppressLookUp_ = false;  // still open when the clerk kept the unfinished entry
}
