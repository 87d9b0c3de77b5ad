/*
 * Runs the Receive Payment window. It builds a fixed layout and loads the office's desk settings
 * once. Leaving the bill-number box looks up a bill and fills the read-only owner, property and
 * amounts-due boxes from pay levels for the date received. Ticking bodies or installments
 * recomputes the proposed amount, and Accept checks the entries, settles the difference against
 * the office tolerance, posts, optionally prints and hands a refund to the refund window before
 * clearing. The window shares bill_, due_, levels_, proposal_ and installments_ between its steps,
 * while buttonDown_, inFieldCheck_, inLookUp_ and postClearing_ keep lost-focus checks and tick
 * handlers quiet during commands, refusals and changes made from code.
 */
#include "payments/frmREReceivePayment.h"

#include <QApplication>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>

#include "adjustments/WindowHandOffs.h"
#include "db/DistrictFile.h"
#include "db/Receipts.h"
#include "platform/Clock.h"
#include "platform/PrintJobs.h"
#include "platform/Prompter.h"
#include "shell/DatabaseErrors.h"
#include "platform/Surface.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "core/PublicFunctions.h"
#include "shell/TaskWindows.h"
#include "shell/CommandGuard.h"
#include "shell/WindowSupport.h"

REGISTER_TASK_WINDOW(frmREReceivePayment)

namespace {

// Only the amounts-due and installment boxes use this mask; the tendered amount in txtAmount is
// formatted with kTenderMask instead.
const QString kAmountMask = QStringLiteral("$###,###,###.00");
const QString kTitle = QStringLiteral("Receive Payment");

// Labels are placed 30 lower and 30 shorter than this so their text lines up with the box beside
// them, and combos are 30 taller.
constexpr double kRow = 285;  // height of a text box

// White, and any value outside the listed cases, falls through to the final packed value.
QColor InstallmentColor(InstallmentColour c) {
  switch (c) {
    case InstallmentColour::Green: return Form::PackedColor(65280);
    case InstallmentColour::Red: return Form::PackedColor(255);
    case InstallmentColour::Yellow: return Form::PackedColor(65535);
    case InstallmentColour::White: break;
  }
  return Form::PackedColor(255 + 256 * 255 + 65536 * 255);
}

// Sets only the Base role, in every colour group, so text colour and other roles keep what the box
// had.
void SetBack(QLineEdit* box, const QColor& c) {
  QPalette p = box->palette();
  p.setColor(QPalette::Base, c);
  box->setPalette(p);
}

// The box's background as every box has it, whatever colour it was given.
void OrdinaryBack(QLineEdit* box) {
  // Copies Base back from the application palette for this widget, group by group, which undoes
  // SetBack without resetting the box's other palette roles.
  QPalette p = box->palette();
  const QPalette ordinary = QApplication::palette(box);
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    p.setColor(g, QPalette::Base, ordinary.color(g, QPalette::Base));
  box->setPalette(p);
}

void Show(QWidget* w, bool shown) { w->setVisible(shown); }

// Sets a flag for the life of a command and clears it on every way out.
struct Raised {
  // Held by reference, so a guard must not outlive the window member it raises.
  bool& flag;
  explicit Raised(bool& f) : flag(f) { flag = true; }
  // Lowers to false rather than to the earlier value, so a nested guard or a call that clears the
  // flag itself leaves it down for the rest of the outer command; callers that need it up again
  // set it back to true after such calls.
  ~Raised() { flag = false; }
};

}  // namespace

// Controls must exist before loadSettings, which shows, hides, captions and disables them; a
// settings failure is reported only once the window is first shown.
frmREReceivePayment::frmREReceivePayment(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmREReceivePayment"));
  setWindowTitle(kTitle);
  buildControls();
  loadSettings();
}

void frmREReceivePayment::buildControls() {
  using namespace Form;
  SetOuterSize(this, 13845, 10050);
  // Every caption sits to the left of its box; default width 1250 unless a wider caption needs
  // more.
  auto label = [](QWidget* p, const QString& caption, double l, double t, double w = 1250) {
    return Label(p, QString(), caption, l, t + 30, w, kRow - 30);
  };
  // Read-only and disabled, so these boxes are filled only from code; the installment boxes below
  // turn enabled back on to look active while staying read-only.
  auto display = [](QWidget* p, const QString& name, double l, double t, double w, int max = 0) {
    QLineEdit* e = TextBox(p, name, l, t, w, kRow, max);
    e->setReadOnly(true);
    e->setEnabled(false);
    return e;
  };
  // Amount boxes are right-aligned and all 1575 wide, the width the period headings above them
  // also use.
  auto money = [&](QWidget* p, const QString& name, double l, double t) {
    QLineEdit* e = display(p, name, l, t, 1575);
    e->setAlignment(Qt::AlignRight);
    return e;
  };

  // Top row.
  label(this, QStringLiteral("Date Received:"), 120, 120, 1400);
  // Max length 10; loadSettings disables it, and only Change Date opens it for typing again.
  txtDate = TextBox(this, QStringLiteral("txtDate"), 1560, 120, 1095, kRow, 10);
  txtDate->setToolTip(QStringLiteral("Enter Payment Date"));
  cmdDate = Button(this, QStringLiteral("cmdDate"), QStringLiteral("Change Date"), 2880, 90, 1215, 345);
  cmdDate->setToolTip(QStringLiteral("Change Date"));
  label(this, QStringLiteral("Bill #:"), 5280, 120, 700);
  // Max length 5, the same width cmdComments pads the bill number to.
  txtBillNo = TextBox(this, QStringLiteral("txtBillNo"), 6000, 120, 615, kRow, 5);
  txtBillNo->setToolTip(QStringLiteral("Enter Control #"));
  label(this, QStringLiteral("Adj #:"), 6960, 120, 700);
  txtAdjNo = display(this, QStringLiteral("txtAdjNo"), 7680, 120, 375, 2);
  txtAdjNo->setToolTip(QStringLiteral("Enter Control #"));

  // Property and owner.
  fraAddress = Frame(this, QStringLiteral("fraAddress"), QStringLiteral("Property Description"), 120, 600, 9375, 3465);
  QWidget* f = fraAddress;
  label(f, QStringLiteral("Control #:"), 120, 300);
  txtControl = display(f, QStringLiteral("txtControl"), 1400, 300, 755);
  // Disabled for the user; showBillRecord ticks it when the bill is a homestead, and Clear Screen
  // unticks it.
  chkHFFlag = CheckBox(f, QStringLiteral("chkHFFlag"), QStringLiteral("Homestead/Farmstead"), 2350, 300, 2400, kRow);
  chkHFFlag->setEnabled(false);
  label(f, QStringLiteral("Map #:"), 4850, 300, 650);
  txtMap3 = display(f, QStringLiteral("txtMap3"), 5550, 300, 800);
  txtMap4 = display(f, QStringLiteral("txtMap4"), 6400, 300, 550);
  txtMap5 = display(f, QStringLiteral("txtMap5"), 7000, 300, 800);
  label(f, QStringLiteral("Name:"), 120, 660);
  txtName = display(f, QStringLiteral("txtName"), 1400, 660, 3400);
  label(f, QStringLiteral("Co Owner:"), 4900, 660, 1000);
  txtCoOwner = display(f, QStringLiteral("txtCoOwner"), 5950, 660, 3300);
  label(f, QStringLiteral("Address 1:"), 120, 1020);
  txtAddr1 = display(f, QStringLiteral("txtAddr1"), 1400, 1020, 3400);
  label(f, QStringLiteral("Address 2:"), 4900, 1020, 1000);
  txtAddr2 = display(f, QStringLiteral("txtAddr2"), 5950, 1020, 3300);
  label(f, QStringLiteral("City:"), 120, 1380);
  txtCity = display(f, QStringLiteral("txtCity"), 1400, 1380, 2100);
  label(f, QStringLiteral("State:"), 3650, 1380, 550);
  // Editable although disabled, so setEditText can show whatever state text the bill row holds
  // without the list needing that entry.
  cboState = Combo(f, QStringLiteral("cboState"), 4200, 1380, 700, kRow + 30);
  cboState->setEditable(true);
  cboState->setEnabled(false);
  label(f, QStringLiteral("Zipcode:"), 5050, 1380, 850);
  txtZipCode = display(f, QStringLiteral("txtZipCode"), 5950, 1380, 700);
  txtZipCode2 = display(f, QStringLiteral("txtZipCode2"), 6700, 1380, 550);
  label(f, QStringLiteral("Description 1:"), 120, 1740);
  txtDesc1 = display(f, QStringLiteral("txtDesc1"), 1400, 1740, 3400);
  label(f, QStringLiteral("Description 2:"), 120, 2100);
  txtDesc2 = display(f, QStringLiteral("txtDesc2"), 1400, 2100, 3400);
  label(f, QStringLiteral("Description 3:"), 120, 2460);
  txtDesc3 = display(f, QStringLiteral("txtDesc3"), 1400, 2460, 3400);
  label(f, QStringLiteral("Deed Ref:"), 4900, 1740, 1000);
  txtDeedBook = display(f, QStringLiteral("txtDeedBook"), 5950, 1740, 800);
  txtDeedPage = display(f, QStringLiteral("txtDeedPage"), 6800, 1740, 800);
  label(f, QStringLiteral("Land Use:"), 4900, 2100, 1000);
  cboLandUse = Combo(f, QStringLiteral("cboLandUse"), 5950, 2100, 800, kRow + 30);
  cboLandUse->setEditable(true);
  cboLandUse->setEnabled(false);
  label(f, QStringLiteral("Acreage:"), 7000, 2100, 900);
  txtAcreage = display(f, QStringLiteral("txtAcreage"), 7900, 2100, 900);
  label(f, QStringLiteral("HS Exclusion:"), 4900, 2460, 1300);
  txtHSExclusion = display(f, QStringLiteral("txtHSExclusion"), 6250, 2460, 1100);
  label(f, QStringLiteral("FS Exclusion:"), 4900, 2820, 1300);
  txtFSExclusion = display(f, QStringLiteral("txtFSExclusion"), 6250, 2820, 1100);
  label(f, QStringLiteral("Assessed Land:"), 120, 2820, 1400);
  txtAssLand = display(f, QStringLiteral("txtAssLand"), 1550, 2820, 1100);
  label(f, QStringLiteral("Assessed Impr.:"), 120, 3150, 1400);
  txtAssImpr = display(f, QStringLiteral("txtAssImpr"), 1550, 3150, 1100);
  label(f, QStringLiteral("Assessed Total:"), 2800, 3150, 1400);
  txtAssTotal = display(f, QStringLiteral("txtAssTotal"), 4200, 3150, 1100);

  // Commands.
  cmdQuery = Button(this, QStringLiteral("cmdQuery"), QStringLiteral("&Query"), 9840, 720, 1095, 375);
  cmdQuery->setToolTip(QStringLiteral("Query"));
  cmdClearScreen =
      Button(this, QStringLiteral("cmdClearScreen"), QStringLiteral("Clea&r Screen"), 11160, 720, 1095, 375);
  cmdClearScreen->setToolTip(QStringLiteral("Clear Screen"));
  cmdExit = Button(this, QStringLiteral("cmdExit"), QStringLiteral("E&xit"), 9840, 1440, 1095, 375);
  cmdExit->setToolTip(QStringLiteral("Exit"));
  cmdPrintScreen =
      Button(this, QStringLiteral("cmdPrintScreen"), QStringLiteral("&Print Screen"), 11160, 1440, 1095, 375);
  cmdPrintScreen->setToolTip(QStringLiteral("Print Screen"));

  fraExclusion = Frame(this, QStringLiteral("fraExclusion"), QStringLiteral("Exclusion"), 9720, 3000, 3135, 855);
  label(fraExclusion, QStringLiteral("Exclusion:"), 120, 400, 1150);
  txtExcFace = money(fraExclusion, QStringLiteral("txtExcFace"), 1350, 400);

  // Amounts.
  fraAmounts = Frame(this, QStringLiteral("fraAmounts"), QString(), 120, 4080, 13335, 3045);
  QWidget* a = fraAmounts;
  // Column headings over the county, municipal and school amounts; applyDate fills them with the
  // pay-level caption for the date received.
  auto period = [&](const QString& name, double x) {
    QLabel* l = Label(a, name, QString(), x, 240, 1575, kRow);
    l->setAlignment(Qt::AlignCenter);
    return l;
  };
  // Writes the created label and box through the pointers so one call fills both members; the
  // label ends 50 short of the box.
  auto amountRow = [&](QLabel** lbl, QLineEdit** box, const QString& lname, const QString& caption,
                       const QString& bname, double x, double y) {
    *lbl = Label(a, lname, caption, x - 1250, y + 30, 1200, kRow - 30);
    (*lbl)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    *box = money(a, bname, x, y);
  };
  lblCPeriod = period(QStringLiteral("lblCPeriod"), 1320);
  lblTPeriod = period(QStringLiteral("lblTPeriod"), 4080);
  lblSPeriod = period(QStringLiteral("lblSPeriod"), 6960);
  amountRow(&lblCounty, &txtCounty, QStringLiteral("lblCounty"), QStringLiteral("County:"), QStringLiteral("txtCounty"),
            1320, 600);
  amountRow(&lblLibrary, &txtLibrary, QStringLiteral("lblLibrary"), QStringLiteral("Library:"),
            QStringLiteral("txtLibrary"), 1320, 960);
  amountRow(&lblC1Face, &txtC1Face, QStringLiteral("lblC1Face"), QStringLiteral("County Debt:"),
            QStringLiteral("txtC1Face"), 1320, 1320);
  amountRow(&lblCTotal, &txtCTotal, QStringLiteral("lblCTotal"), QStringLiteral("Tot County:"),
            QStringLiteral("txtCTotal"), 1320, 2160);
  amountRow(&lblTwp, &txtTwp, QStringLiteral("lblTwp"), QStringLiteral("Twp/Boro:"), QStringLiteral("txtTwp"), 4080,
            600);
  // Three special-tax rows stacked 360 apart, at 960, 1320 and 1680, between the township amount
  // and its total.
  for (int i = 0; i < 3; ++i)
    amountRow(&lblSpecFace[size_t(i)], &txtSpecFace[size_t(i)], QStringLiteral("lblSpecFace%1").arg(i + 1),
              QStringLiteral("Special %1:").arg(i + 1), QStringLiteral("txtSpecFace%1").arg(i + 1), 4080,
              960 + 360 * i);
  amountRow(&lblTTotal, &txtTTotal, QStringLiteral("lblTTotal"), QStringLiteral("Tot Twp:"),
            QStringLiteral("txtTTotal"), 4080, 2160);
  amountRow(&lblTotal, &txtTotal, QStringLiteral("lblTotal"), QStringLiteral("Grand Total:"),
            QStringLiteral("txtTotal"), 4080, 2640);
  amountRow(&lblSchool, &txtSchool, QStringLiteral("lblSchool"), QStringLiteral("School:"), QStringLiteral("txtSchool"),
            6960, 600);
  amountRow(&lblSch1Face, &txtSch1Face, QStringLiteral("lblSch1Face"), QStringLiteral("School Debt:"),
            QStringLiteral("txtSch1Face"), 6960, 960);
  amountRow(&lblSTotal, &txtSTotal, QStringLiteral("lblSTotal"), QStringLiteral("Tot School:"),
            QStringLiteral("txtSTotal"), 6960, 2160);
  // Optional items stay hidden until loadSettings shows those the office's settings call for.
  for (QWidget* hidden : std::initializer_list<QWidget*>{lblLibrary, txtLibrary, lblC1Face, txtC1Face, lblSpecFace[0],
                                                         txtSpecFace[0], lblSpecFace[1], txtSpecFace[1], lblSpecFace[2],
                                                         txtSpecFace[2], lblSch1Face, txtSch1Face})
    hidden->hide();
  // Bold red notices, hidden until a bill look-up finds an adjustment, an address change or
  // earlier payments.
  auto banner = [](QWidget* p, const QString& name, const QString& caption, double l, double t) {
    QLabel* b = Label(p, name, caption, l, t, 2600, 300);
    QFont font = b->font();
    font.setBold(true);
    b->setFont(font);
    b->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0)"));
    b->hide();
    return b;
  };
  lblAdjustment = banner(a, QStringLiteral("lblAdjustment"), QStringLiteral("Adjusted Tax Bill"), 120, 2640);
  lblAddressChange = banner(a, QStringLiteral("lblAddressChange"), QStringLiteral("Address Changed"), 6000, 2640);

  fraInstallments =
      Frame(a, QStringLiteral("fraInstallments"), QStringLiteral("Installment Payments"), 8760, 360, 4335, 2415);
  QWidget* in = fraInstallments;
  Label(in, QString(), QStringLiteral("Pay"), 120, 300, 400, kRow);
  lblInstPeriod = Label(in, QStringLiteral("lblInstPeriod"), QString(), 1600, 300, 1200, kRow);
  lblInstPeriod->setAlignment(Qt::AlignCenter);
  Label(in, QString(), QStringLiteral("DFP"), 2900, 300, 450, kRow);
  Label(in, QString(), QStringLiteral("Pd"), 3500, 300, 450, kRow);
  // One row per installment: a tick box, the amount, its pay level (DFP) and its paid mark, each
  // row 360 below the last.
  for (int i = 0; i < 3; ++i) {
    const double y = 600 + 360 * i;
    chkPay[size_t(i)] = CheckBox(in, QStringLiteral("chkPay%1").arg(i + 1), QString(), 160, y, 300, kRow);
    Label(in, QString(), QStringLiteral("Payment #%1:").arg(i + 1), 430, y + 30, 1150, kRow - 30);
    txtPayment[size_t(i)] = display(in, QStringLiteral("txtPayment%1").arg(i + 1), 1600, y, 1200);
    txtPayment[size_t(i)]->setEnabled(true);
    txtPayment[size_t(i)]->setAlignment(Qt::AlignRight);
    txtInstDFP[size_t(i)] = display(in, QStringLiteral("txtInstDFP%1").arg(i + 1), 2900, y, 450);
    txtInstDFP[size_t(i)]->setEnabled(true);
    txtPaymentPd[size_t(i)] = display(in, QStringLiteral("txtPayment%1Pd").arg(i + 1), 3500, y, 450);
    txtPaymentPd[size_t(i)]->setEnabled(true);
  }
  Label(in, QString(), QStringLiteral("Payment Due:"), 430, 1830, 1250, kRow - 30);
  txtPaymentDate = display(in, QStringLiteral("txtPaymentDate"), 1700, 1800, 1100);
  txtPaymentDate->setEnabled(true);

  // Payment information.
  fraPaymentInfo =
      Frame(this, QStringLiteral("fraPaymentInfo"), QStringLiteral("Payment &Information"), 120, 7200, 10575, 2175);
  QWidget* p = fraPaymentInfo;
  chkCounty = CheckBox(p, QStringLiteral("chkCounty"), QStringLiteral("County Payment"), 120, 300, 2300, kRow);
  chkTwp = CheckBox(p, QStringLiteral("chkTwp"), QStringLiteral("Twp/Boro/City Payment"), 120, 660, 2450, kRow);
  chkSchool = CheckBox(p, QStringLiteral("chkSchool"), QStringLiteral("School Payment"), 120, 1020, 2300, kRow);
  // All three body boxes start ticked; loadSettings then sets each to whether the office collects
  // that body, without running the tick rules.
  for (QCheckBox* c : {chkCounty, chkTwp, chkSchool}) c->setChecked(true);
  cmdPaymentInfo = Button(p, QStringLiteral("cmdPaymentInfo"), QStringLiteral("Payment &Info"), 120, 1380, 1700, 345);
  lblPaymentReceived = banner(p, QStringLiteral("lblPaymentReceived"), QStringLiteral("Payment Received"), 120, 1780);
  label(p, QStringLiteral("Payor:"), 2600, 300, 950);
  txtPayor = TextBox(p, QStringLiteral("txtPayor"), 3650, 300, 3700, kRow, 50);
  txtPayor->setToolTip(QStringLiteral("Enter Payor or \"O\" for Owner"));
  label(p, QStringLiteral("Address 1:"), 2600, 660, 950);
  txtPAddr1 = TextBox(p, QStringLiteral("txtPAddr1"), 3650, 660, 3700, kRow, 50);
  label(p, QStringLiteral("Address 2:"), 2600, 1020, 950);
  txtPAddr2 = TextBox(p, QStringLiteral("txtPAddr2"), 3650, 1020, 3700, kRow, 50);
  for (QLineEdit* e : {txtPAddr1, txtPAddr2}) e->setToolTip(QStringLiteral("Enter Address Line 2"));
  label(p, QStringLiteral("City:"), 2600, 1380, 950);
  txtPCity = TextBox(p, QStringLiteral("txtPCity"), 3650, 1380, 1950, kRow, 25);
  txtPCity->setToolTip(QStringLiteral("Enter City"));
  label(p, QStringLiteral("State:"), 5700, 1380, 550);
  cboPState = Combo(p, QStringLiteral("cboPState"), 6250, 1380, 1100, kRow + 30);
  cboPState->setEditable(true);
  cboPState->setToolTip(QStringLiteral("Enter State"));
  label(p, QStringLiteral("Zipcode:"), 2600, 1740, 950);
  txtPZipCode = TextBox(p, QStringLiteral("txtPZipCode"), 3650, 1740, 700, kRow, 5);
  txtPZipCode->setToolTip(QStringLiteral("Enter Zip Code"));
  txtPZipCode2 = TextBox(p, QStringLiteral("txtPZipCode2"), 4400, 1740, 550, kRow, 4);
  txtPZipCode2->setToolTip(QStringLiteral("Enter Zip Code Extension"));
  cmdPrevPayor =
      Button(p, QStringLiteral("cmdPrevPayor"), QStringLiteral("Previous Pa&yor Info"), 7500, 300, 2900, 345);
  label(p, QStringLiteral("Check #/ Cash:"), 7450, 700, 1400);
  // Max length 80; on leaving, the shorthands C, CH and MO are expanded by txtChecknum_LostFocus.
  txtChecknum = TextBox(p, QStringLiteral("txtChecknum"), 8850, 700, 1550, kRow, 80);
  txtChecknum->setToolTip(QStringLiteral("Enter Check # or \"C\" for Cash"));
  label(p, QStringLiteral("Amount:"), 7450, 1060, 1400);
  // No length limit here; CheckTypedAmount judges the typed text when the box is left or on
  // Accept.
  txtAmount = TextBox(p, QStringLiteral("txtAmount"), 8850, 1060, 1550, kRow);
  txtAmount->setAlignment(Qt::AlignRight);
  txtAmount->setToolTip(QStringLiteral("Enter Payment Amount"));
  cmdPrevComments =
      Button(p, QStringLiteral("cmdPrevComments"), QStringLiteral("Previous &Check #"), 7500, 1440, 2900, 345);

  cmdAccept = Button(this, QStringLiteral("cmdAccept"), QStringLiteral("&Accept"), 10920, 7440, 1455, 615);
  cmdAccept->setToolTip(QStringLiteral("Accept Data"));
  chkPrintReceipt =
      CheckBox(this, QStringLiteral("chkPrintReceipt"), QStringLiteral("Print A Receipt"), 11040, 8160, 2000, kRow);
  cmdComments = Button(this, QStringLiteral("cmdComments"), QStringLiteral("&Comments"), 10920, 8880, 1455, 375);
  // Comments gives no button-down signal: a click takes the focus, so the field
  // being left runs its check first.
  cmdComments->setFocusPolicy(Qt::StrongFocus);

  // Tab order of the entry fields; the date box, while Change Date has it
  // open, hands on to the bill number.
  QList<QWidget*> order = {txtDate,   txtBillNo, txtPayor,    txtPAddr1,    txtPAddr2,
                           txtPCity,  cboPState, txtPZipCode, txtPZipCode2, txtChecknum,
                           txtAmount, chkCounty, chkTwp,      chkSchool,    cmdAccept};
  // Chains each entry field to the next in the list, ending on Accept.
  for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
  // Focus given to the window lands in the bill-number box.
  setFocusProxy(txtBillNo);
  // Enter presses Accept; the window has no cancel button.
  WindowSupport::SetDefaultAndCancel(this, cmdAccept, nullptr);
  // Enter in the bill box looks the bill up, as Tab does; it never posts.
  WindowSupport::EnterMovesOn(txtBillNo);
  // Closing the window asks before it drops a payment being typed; the bill number and the
  // date received are no part of it.
  WindowSupport::HoldsEntry(this, WindowSupport::SubjectFrom(QStringLiteral("bill"), txtBillNo), {txtBillNo, txtDate});

  // Events.
  connect(cmdAccept, &QPushButton::clicked, this,
          Guarded(this, ChangeAction("The payment could not be posted."), &frmREReceivePayment::cmdAccept_Click));
  connect(cmdComments, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The comments could not be shown."), &frmREReceivePayment::cmdComments_Click));
  connect(cmdDate, &QPushButton::clicked, this, &frmREReceivePayment::cmdDate_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmREReceivePayment::cmdExit_Click);
  connect(cmdClearScreen, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The screen could not be cleared."), &frmREReceivePayment::cmdClearScreen_Click));
  connect(cmdPaymentInfo, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The payment information could not be shown."),
                  &frmREReceivePayment::cmdPaymentInfo_Click));
  connect(cmdPrevComments, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The previous comments could not be shown."),
                  &frmREReceivePayment::cmdPrevComments_Click));
  connect(
      cmdPrevPayor, &QPushButton::clicked, this,
      Guarded(this, ShowAction("The previous payor could not be shown."), &frmREReceivePayment::cmdPrevPayor_Click));
  connect(cmdPrintScreen, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The screen"), &frmREReceivePayment::cmdPrintScreen_Click));
  connect(cmdQuery, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The query window could not be opened."), &frmREReceivePayment::cmdQuery_Click));
  // Skipped while fieldCheckQuiet holds, so a message box raised by a refusal or by the look-up
  // itself, or a move to another window, does not start a second look-up.
  OnLostFocus(txtBillNo, Guarded(this, ShowAction("The bill could not be looked up."), [this] {
                if (!fieldCheckQuiet()) txtBillNo_LostFocus();
              }));
  OnLostFocus(txtDate, [this] { txtDate_LostFocus(); });
  OnLostFocus(txtPayor, [this] { txtPayor_LostFocus(); });
  OnLostFocus(txtChecknum, [this] { txtChecknum_LostFocus(); });
  OnLostFocus(txtAmount, [this] { txtAmount_LostFocus(); });
  // Deferred with a zero-delay timer so the selection is set after Qt's own focus handling. It
  // selects from the selection start or cursor for the trimmed length, e.g. "SMITH   " with the
  // cursor at 0 selects the five letters and leaves the trailing spaces.
  for (QLineEdit* e : {txtPayor, txtPCity, txtPZipCode, txtPZipCode2}) {
    OnGotFocus(e, [e] {
      QTimer::singleShot(0, e, [e] {
        const int start = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
        e->setSelection(start, int(e->text().trimmed().size()));
      });
    });
  }
  // Letters typed into the bill number are capitals; "*" alone empties it.
  connect(txtBillNo, &QLineEdit::textEdited, this, [this](const QString& t) {
    // Only user edits raise textEdited, so the setText here does not call this handler again; the
    // cursor is put back because setText moves it to the end.
    if (t != t.toUpper()) {
      const int pos = txtBillNo->cursorPosition();
      txtBillNo->setText(t.toUpper());
      txtBillNo->setCursorPosition(pos);
    }
  });
  // Uses textChanged, so a "*" set from code is emptied as well as one typed.
  connect(txtBillNo, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (t.trimmed() == QStringLiteral("*")) txtBillNo->clear();
  });
  // Each of the six tick boxes reports which box changed; tickChanged then applies the rules
  // across all of them.
  const std::array<std::pair<QCheckBox*, TickBox>, 6> boxes = {{{chkCounty, TickBox::County},
                                                                {chkTwp, TickBox::Twp},
                                                                {chkSchool, TickBox::School},
                                                                {chkPay[0], TickBox::Pay1},
                                                                {chkPay[1], TickBox::Pay2},
                                                                {chkPay[2], TickBox::Pay3}}};
  for (const auto& [box, which] : boxes)
    connect(box, &QCheckBox::toggled, this, [this, which = which] { tickChanged(which); });
}

// ReadDeskSettings leaves settings_ empty and names the missing piece in settingsMissing_; the
// window then keeps its built defaults and showEvent reports and closes it.
void frmREReceivePayment::loadSettings() {
  settings_ = ReadDeskSettings(gConnection, &settingsMissing_);
  if (!settings_) return;
  const DeskSettings& s = *settings_;
  // Showing an item also enables its box, and hiding disables it.
  auto item = [](QLabel* l, QLineEdit* e, bool shown) {
    Show(l, shown);
    Show(e, shown);
    e->setEnabled(shown);
  };
  item(lblCounty, txtCounty, s.countyShown());
  item(lblLibrary, txtLibrary, s.libraryShown());
  item(lblC1Face, txtC1Face, s.countyDebtShown());
  if (s.countyDebtShown()) lblC1Face->setText(s.debtName + QStringLiteral(":"));
  // The blocker keeps the tick from running tickChanged while no bill is loaded.
  auto group = [](std::initializer_list<QWidget*> ws, QCheckBox* c, bool shown) {
    for (QWidget* w : ws) Show(w, shown);
    Show(c, shown);
    QSignalBlocker b(c);
    c->setChecked(shown);
  };
  group({lblCPeriod, lblCTotal, txtCTotal}, chkCounty, s.countyCollected());
  // Remembered so Clear Screen can put each body tick back as the settings, or the last totals
  // computed, left it.
  savedChkCounty_ = chkCounty->isChecked() ? 1 : 0;
  lblTwp->setText(s.twpCaption());
  // Each special-tax name captions and shows the next row, in the order the settings list them.
  for (int i = 0; i < s.specialNames.size(); ++i) {
    lblSpecFace[size_t(i)]->setText(s.specialNames[i] + QStringLiteral(":"));
    item(lblSpecFace[size_t(i)], txtSpecFace[size_t(i)], true);
  }
  item(lblTwp, txtTwp, s.twpShown());
  group({lblTPeriod, lblTTotal, txtTTotal}, chkTwp, s.municipalCollected());
  savedChkTwp_ = chkTwp->isChecked() ? 1 : 0;
  item(lblSchool, txtSchool, s.schoolShown());
  item(lblSch1Face, txtSch1Face, s.schoolDebtShown());
  if (s.schoolDebtShown()) lblSch1Face->setText(s.debtName + QStringLiteral(":"));
  group({lblSPeriod, lblSTotal, txtSTotal}, chkSchool, s.schoolCollected());
  savedChkSchool_ = chkSchool->isChecked() ? 1 : 0;
  Show(fraInstallments, s.installmentsShown());
  cboPState->addItems(s.states);
  // No state is picked until one is typed or filled in.
  cboPState->setCurrentIndex(-1);

  // Entry fields stay disabled until a bill is found; the bill number box is the only field left
  // open.
  for (QWidget* w : std::initializer_list<QWidget*>{
           txtDate, chkCounty, chkTwp, chkSchool, txtPayor, txtPAddr1, txtPAddr2, txtPCity, cboPState, txtPZipCode,
           txtPZipCode2, txtChecknum, txtAmount, cmdPrevPayor, cmdPrevComments, cmdAccept, cmdPaymentInfo})
    w->setEnabled(false);
  // The date received defaults to today, and the pay levels are computed for it so the period
  // headings are filled before any look-up.
  txtDate->setText(ShortDate(Clock::today()));
  applyDate(Clock::today());
  refundMode_ = false;
}

// The "placed" property makes the centering, focus and settings check run on the first show only.
void frmREReceivePayment::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  static const char* placed = "placed";
  if (property(placed).toBool()) return;
  setProperty(placed, true);
  Form::CenterOnMain(this, 390);
  txtBillNo->setFocus();
  if (!settings_) {
    MsgBox(QStringLiteral("The office's settings cannot be read: ") + settingsMissing_ +
               QStringLiteral(" is missing. The Receive Payment window will close."),
           MsgButtons::Ok, MsgIcon::Critical, kTitle);
    // Closing is queued so it runs after showEvent returns rather than from inside it.
    QTimer::singleShot(0, this, &QWidget::close);
  }
}

// Quiet while a refusal or a look-up is running, or when focus has moved outside this window; with
// no focus widget at all the checks still run.
bool frmREReceivePayment::fieldCheckQuiet() const {
  if (inFieldCheck_ || inLookUp_) return true;
  // The focus went to another window (or a message box): the window lost the
  // focus, which keeps the checks quiet like a button press.
  QWidget* now = QApplication::focusWidget();
  return now && !isAncestorOf(now);
}

// inFieldCheck_ is raised while the message box is up, so the lost-focus handlers its focus change
// triggers stay quiet. The field is enabled first because the date box, for one, may already be
// disabled.
void frmREReceivePayment::refuse(const QString& text, const QString& title, QWidget* focus) {
  Raised guard(inFieldCheck_);
  MsgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, title);
  if (focus) {
    focus->setEnabled(true);
    WindowSupport::BackAfterRefusal(focus);
  }
}

// problem.field is the object name of the box to return to; an empty name refuses without moving
// the focus.
void frmREReceivePayment::refuse(const PaymentEntryProblem& problem) {
  refuse(problem.message, problem.title, problem.field.isEmpty() ? nullptr : findChild<QWidget*>(problem.field));
}

// Gathers the typed values together with the last ones accepted on leaving each box, so
// CheckPaymentEntry can compare the two.
PaymentEntry frmREReceivePayment::paymentEntry() const {
  PaymentEntry e;
  e.county = chkCounty->isChecked();
  e.twp = chkTwp->isChecked();
  e.school = chkSchool->isChecked();
  e.date = txtDate->text();
  e.payor = txtPayor->text();
  e.lastPayor = lastPayor_;
  e.checknum = txtChecknum->text();
  e.lastCheckNum = lastCheckNum_;
  e.amount = txtAmount->text();
  e.lastAmount = lastAmount_;
  e.ownerName = txtName->text();
  return e;
}

// levelsDate_ records the date the levels were computed for; cmdAccept_Click compares it with the
// checked date to catch a date typed but not yet applied.
void frmREReceivePayment::applyDate(const QDate& d) {
  if (!settings_) return;
  levels_ = PayLevelsOn(d, settings_->millfile);
  levelsDate_ = d;
  lblCPeriod->setText(PayLevelCaption(levels_.county));
  lblTPeriod->setText(PayLevelCaption(levels_.municipal));
  lblSPeriod->setText(PayLevelCaption(levels_.school));
}

// ---- Commands -------------------------------------------------------------

void frmREReceivePayment::cmdClearScreen_Click() {
  // buttonDown_ is raised so the setChecked calls below do not run tickChanged (unless
  // postClearing_ is set) and no lost-focus check fires; it is lowered directly at the end, not by
  // a guard.
  buttonDown_ = true;
  for (QLineEdit* e :
       {txtBillNo,   txtAdjNo,       txtControl,     txtName,        txtCoOwner,    txtAddr1,    txtAddr2,
        txtCity,     txtZipCode,     txtZipCode2,    txtMap3,        txtMap4,       txtMap5,     txtDesc1,
        txtDesc2,    txtDesc3,       txtDeedBook,    txtDeedPage,    txtAcreage,    txtAssLand,  txtAssImpr,
        txtAssTotal, txtHSExclusion, txtFSExclusion, txtExcFace,     txtCounty,     txtLibrary,  txtC1Face,
        txtTwp,      txtSpecFace[0], txtSpecFace[1], txtSpecFace[2], txtSchool,     txtSch1Face, txtCTotal,
        txtTTotal,   txtSTotal,      txtTotal,       txtPayor,       txtPAddr1,     txtPAddr2,   txtPCity,
        txtPZipCode, txtPZipCode2,   txtChecknum,    txtAmount,      txtPaymentDate})
    e->clear();
  for (QComboBox* c : {cboState, cboLandUse, cboPState}) c->setEditText(QString());
  chkHFFlag->setChecked(false);
  lastDate_.clear();
  lastPayor_.clear();
  lastCheckNum_.clear();
  lastAmount_.clear();
  lblInstPeriod->clear();
  for (int i = 0; i < 3; ++i) {
    chkPay[size_t(i)]->setChecked(false);
    txtPayment[size_t(i)]->clear();
    txtInstDFP[size_t(i)]->clear();
    txtPaymentPd[size_t(i)]->clear();
    // Paid installments were disabled by the last bill; each tick is opened again for the next
    // one.
    chkPay[size_t(i)]->setEnabled(true);
    // The installments' colours go with the bill.
    OrdinaryBack(txtPayment[size_t(i)]);
    // Zeroing the copied installments keeps the tick rules from acting on the previous bill's
    // installments.
    installments_.paidMark[size_t(i)].clear();
    installments_.amount[size_t(i)] = Money();
  }
  installments_.shown = false;
  txtBillNo->setEnabled(true);
  for (QWidget* w : std::initializer_list<QWidget*>{
           chkCounty, chkTwp, chkSchool, txtDate, txtPayor, txtPAddr1, txtPAddr2, txtPCity, cboPState, txtPZipCode,
           txtPZipCode2, txtChecknum, txtAmount, cmdPrevPayor, cmdPrevComments, cmdAccept, cmdPaymentInfo})
    w->setEnabled(false);
  cmdQuery->setEnabled(true);
  // Restores the body ticks saved by loadSettings or the last computeTotals.
  chkCounty->setChecked(savedChkCounty_ == 1);
  chkTwp->setChecked(savedChkTwp_ == 1);
  chkSchool->setChecked(savedChkSchool_ == 1);
  for (QLabel* l : {lblAdjustment, lblAddressChange, lblPaymentReceived}) l->hide();
  refundMode_ = false;
  bill_.reset();
  WindowSupport::EntryTaken(this);
  // When the window was opened from the query, focus is not taken back to the bill number.
  if (!gFromQuery) txtBillNo->setFocus();
  buttonDown_ = false;
}

// The comments window reads these globals; control and bill number are padded or cut to 6 and 5
// characters.
void frmREReceivePayment::cmdComments_Click() {
  gCommentName = txtName->text();
  gCommentControl = txtControl->text().leftJustified(6, ' ', true);
  gCommentBillNo = txtBillNo->text().leftJustified(5, ' ', true);
  if (!IsTaskWindowRegistered(QStringLiteral("frmREComments"))) return;
  QWidget* w = ShowTaskWindow(QStringLiteral("frmREComments"), false);
  if (!w) return;
  // Both calls go by method name, so they have effect only if the window shown declares invokable
  // methods of these names.
  QMetaObject::invokeMethod(w, "InitiateComments");
  QMetaObject::invokeMethod(w, "txtBillNo_LostFocus");
}

// Only opens the date box; txtDate_LostFocus checks the date, applies it and disables the box
// again.
void frmREReceivePayment::cmdDate_Click() {
  Raised down(buttonDown_);
  txtDate->setEnabled(true);
  txtDate->setFocus();
}

void frmREReceivePayment::cmdExit_Click() { close(); }

// The payment history is read again when a bill is shown; with no bill the text last left in
// gPaymentInfoText is shown.
void frmREReceivePayment::cmdPaymentInfo_Click() {
  Raised down(buttonDown_);
  if (bill_ && settings_) gPaymentInfoText = BillPaymentInfo(gConnection, bill_->master, settings_->twpboro);
  if (!gPaymentInfoText.trimmed().isEmpty())
    MsgBox(gPaymentInfoText, MsgButtons::Ok, MsgIcon::None, QStringLiteral("Payment Information"));
  else
    MsgBox(QStringLiteral("There have been no payments made on this account"), MsgButtons::Ok, MsgIcon::Information,
           QStringLiteral("Receive Payments"));
  txtPayor->setFocus();
}

void frmREReceivePayment::cmdPrevComments_Click() {
  Raised down(buttonDown_);
  // Copies the check number of the last payment accepted at this window; it is empty until one has
  // been.
  txtChecknum->setText(lastReceipt_.checknum);
}

// Fills the payor block from the last payment accepted, trimmed.
void frmREReceivePayment::cmdPrevPayor_Click() {
  Raised down(buttonDown_);
  const ReceiptRecord& r = lastReceipt_;
  txtPayor->setText(r.payor.trimmed());
  txtPAddr1->setText(r.pAddr1.trimmed());
  txtPAddr2->setText(r.pAddr2.trimmed());
  txtPCity->setText(r.pCity.trimmed());
  cboPState->setEditText(r.pState.trimmed());
  txtPZipCode->setText(r.pZipCode.trimmed());
  txtPZipCode2->setText(r.pZipCode2.trimmed());
}

void frmREReceivePayment::cmdPrintScreen_Click() {
  Raised down(buttonDown_);
  PrintForm(this, PageOrientation::Landscape);
}

void frmREReceivePayment::cmdQuery_Click() {
  Raised down(buttonDown_);
  if (IsTaskWindowRegistered(QStringLiteral("frmREQueryTC"))) ShowTaskWindow(QStringLiteral("frmREQueryTC"));
}

// ---- Entry fields ----------------------------------------------------------

void frmREReceivePayment::txtDate_LostFocus() {
  // Does nothing unless the date box was opened by Change Date; a checked date is then assumed to
  // parse, as the dereference relies on.
  if (gFromQuery || buttonDown_ || fieldCheckQuiet() || !txtDate->isEnabled()) return;
  if (const auto problem = CheckDateReceived(txtDate->text())) {
    refuse(*problem);
    return;
  }
  applyDate(*ParseTypedDate(txtDate->text()));
  // Amounts due and totals depend on the pay levels, so they are recomputed for a bill already
  // shown.
  if (billOnScreen()) {
    computeAmountsDue();
    computeTotals();
  }
  lastDate_ = txtDate->text();
  txtDate->setEnabled(false);
}

void frmREReceivePayment::txtPayor_LostFocus() {
  if (gFromQuery || buttonDown_ || fieldCheckQuiet()) return;
  // "O" (any case, spaces trimmed) copies the owner's name and address into the payor block.
  if (txtPayor->text().trimmed().toUpper() == QStringLiteral("O")) {
    txtPayor->setText(txtName->text().trimmed());
    txtPAddr1->setText(txtAddr1->text().trimmed());
    txtPAddr2->setText(txtAddr2->text().trimmed());
    txtPCity->setText(txtCity->text().trimmed());
    cboPState->setEditText(cboState->currentText().trimmed());
    txtPZipCode->setText(txtZipCode->text().trimmed());
    txtPZipCode2->setText(txtZipCode2->text().trimmed());
    // Raised so that moving focus here does not run another field's check.
    Raised guard(inFieldCheck_);
    txtChecknum->setFocus();
  }
  lastPayor_ = txtPayor->text();
}

void frmREReceivePayment::txtChecknum_LostFocus() {
  if (gFromQuery || buttonDown_ || fieldCheckQuiet()) return;
  // Matched exactly after trimming and uppercasing, so at most one applies: "ch" becomes "CHECK #
  // " with a trailing space for the number, and "chk" is left as typed.
  const std::array<std::pair<const char*, const char*>, 3> shorthands = {
      {{"C", "CASH"}, {"CH", "CHECK # "}, {"MO", "MONEY ORDER "}}};
  for (const auto& [typed, full] : shorthands)
    if (txtChecknum->text().trimmed().toUpper() == QLatin1String(typed)) txtChecknum->setText(QLatin1String(full));
  lastCheckNum_ = txtChecknum->text();
}

// A refused amount keeps the text typed; an accepted one is rewritten in kTenderMask form.
bool frmREReceivePayment::acceptTypedAmount() {
  if (const auto problem = CheckTypedAmount(txtAmount->text())) {
    refuse(*problem);
    return false;
  }
  txtAmount->setText(FormatMask(*Money::parse(txtAmount->text()), kTenderMask));
  return true;
}

void frmREReceivePayment::txtAmount_LostFocus() {
  if (gFromQuery || buttonDown_ || fieldCheckQuiet()) return;
  if (!acceptTypedAmount()) return;
  lastAmount_ = txtAmount->text();
}

// ---- Bill look-up ----------------------------------------------------------

void frmREReceivePayment::txtBillNo_LostFocus() {
  // A database failure during the look-up is reported here rather than by the caller's guard, so
  // the window can be reset for another try.
  try {
    lookUpBill();
  } catch (const DbError& e) {
    // Nothing was written; the window is emptied with the number kept, for
    // another try.
    const QString billNo = txtBillNo->text();
    ReportFailure(this, ShowAction(QStringLiteral("The bill could not be looked up.")), e);
    cmdClearScreen_Click();
    txtBillNo->setText(billNo);
    txtBillNo->setEnabled(true);
  }
}

// Skipped during a command, a look-up already running, or without settings; an empty box looks
// nothing up.
void frmREReceivePayment::lookUpBill() {
  if (buttonDown_ || inLookUp_ || !settings_) return;
  if (txtBillNo->text().trimmed().isEmpty()) return;
  Raised busy(inLookUp_);
  // The typed number is replaced by its key form before the look-up, so the box shows what was
  // searched for.
  txtBillNo->setText(BillNumberKey(txtBillNo->text()));
  const QString billNo = txtBillNo->text();
  BillOnScreen bill;
  const LookupResult found = LookUpBill(gConnection, billNo, &bill);
  if (found == LookupResult::NotOnFile) {
    MsgBox(QStringLiteral("Bill Number Not On File"), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
    // Lowered here in case a command had raised it, since the caller does not lower it.
    buttonDown_ = false;
    return;
  }
  if (found != LookupResult::Found) {
    const QString what =
        found == LookupResult::AdjustmentRowsMissing ? QStringLiteral("adjustment") : QStringLiteral("address change");
    MsgBox(QStringLiteral("The system has detected an incomplete ") + what +
               QStringLiteral(" transaction. Please got to the UTILITIES menu and run the VERIFY DATA INTEGRITY "
                              "option to correct this issue."),
           MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Database Integrity Error"));
    // Marks the entry as taken so the close does not ask about dropping a payment being typed.
    WindowSupport::EntryTaken(this);  // the window's work ends here
    close();
    return;
  }
  // bill_ must be set before showBillRecord, which reads it and computes the amounts due.
  bill_ = bill;
  showBillRecord();
  // Only one notice is shown: an adjustment takes precedence over an address change.
  if (bill.adjusted)
    lblAdjustment->show();
  else if (bill.addressChanged)
    lblAddressChange->show();
  // An address-change row, when present, replaces the owner block just shown from the bill row.
  if (bill.address) showAddressChange();

  gPaymentInfoText = BillPaymentInfo(gConnection, bill.master, settings_->twpboro);
  // The notice shows when the payment history text is not blank or the bill has stored payments.
  if (!gPaymentInfoText.trimmed().isEmpty() || HasPaymentHistory(gConnection, billNo)) lblPaymentReceived->show();

  refundMode_ = false;
  // Only bodies whose tick box the office shows count when deciding paid-in-full or exonerated.
  const Collected collected{chkCounty->isVisibleTo(this), chkTwp->isVisibleTo(this), chkSchool->isVisibleTo(this)};
  if (PaidInFull(bill.master, collected)) {
    if (MsgBox(QStringLiteral("This Account has already been paid in full. You cannot receive a payment on this "
                              "account. Do you want to create a refund?"),
               MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Adjust A Tax Bill")) != MsgAnswer::Yes) {
      cmdClearScreen_Click();
      return;
    }
    // A paid bill can only take a refund; in refund mode settled bodies stay open below.
    refundMode_ = true;
  }
  // Checked after the refund question, so an exonerated bill is refused even when a refund was
  // asked for.
  if (Exonerated(bill.master, collected)) {
    txtAmount->clear();
    MsgBox(QStringLiteral("This tax bill has been exonerated. You cannot receive a payment on this account."),
           MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Adjust Tax Bill"));
    cmdClearScreen_Click();
    return;
  }
  for (QWidget* w : std::initializer_list<QWidget*>{txtPayor, txtPAddr1, txtPAddr2, txtPCity, cboPState, txtPZipCode,
                                                    txtPZipCode2, txtChecknum, txtAmount, cmdPrevPayor, cmdPrevComments,
                                                    cmdAccept, cmdPaymentInfo})
    w->setEnabled(true);
  const std::array<std::pair<QCheckBox*, Body>, 3> bodies = {
      {{chkCounty, Body::County}, {chkTwp, Body::Municipal}, {chkSchool, Body::School}}};
  // Bodies the office does not collect are skipped; a settled body is unticked and locked unless
  // in refund mode.
  for (const auto& [box, body] : bodies) {
    if (!box->isVisibleTo(this)) continue;
    if (!refundMode_ && BodySettled(bill.master, body)) {
      box->setEnabled(false);
      box->setChecked(false);
    } else {
      box->setEnabled(true);
    }
  }
  enableBodyBoxes();
  WindowSupport::EntryTaken(this);
  txtPayor->setFocus();
  // Query and the bill number stay disabled until Clear Screen, so one bill is worked at a time.
  cmdQuery->setEnabled(false);
  txtBillNo->setEnabled(false);
  buttonDown_ = false;
}

// Called during Accept with buttonDown_ raised; it is lowered so lookUpBill is not skipped, then
// raised again so the Accept guard lowers it on the way out.
void frmREReceivePayment::lookUpBillAgain() {
  const QString billNo = txtBillNo->text();
  cmdClearScreen_Click();
  txtBillNo->setText(billNo);
  buttonDown_ = false;
  txtBillNo_LostFocus();
  buttonDown_ = true;  // the press's guard lowers it on the way out
}

// Reads bill_->current, so callers must have set bill_ first.
void frmREReceivePayment::showBillRecord() {
  const Row& r = bill_->current;
  txtControl->setText(r.text(QStringLiteral("Control")));
  showNameAndAddress(r);
  Form::ShowColumns(this, r,
                    {"Map3", "Map4", "Map5", "Desc1", "Desc2", "Desc3", "DeedBook", "DeedPage", "LandUse", "Acreage"});
  txtAssLand->setText(QString::number(r.integer(QStringLiteral("AssLand"))));
  txtAssImpr->setText(QString::number(r.integer(QStringLiteral("AssImpr"))));
  txtAssTotal->setText(QString::number(r.integer(QStringLiteral("AssTotal"))));
  txtHSExclusion->setText(QString::number(r.integer(QStringLiteral("HSExclusion"))));
  txtFSExclusion->setText(QString::number(r.integer(QStringLiteral("FSExclusion"))));
  QString exclusion = r.money(QStringLiteral("ExcFace")).toPlain();  // plain form: 1234.5, 0
  while (exclusion.contains('.') && (exclusion.endsWith('0') || exclusion.endsWith('.'))) exclusion.chop(1);
  txtExcFace->setText(exclusion);
  if (bill_->homestead) chkHFFlag->setChecked(true);
  // The adjustment number is shown only when positive; an empty box is read as 0 when posting.
  if (bill_->adjNo > 0) txtAdjNo->setText(QString::number(bill_->adjNo));
  // Amounts due before totals: the proposal is built from due_.
  computeAmountsDue();
  computeTotals();
}

void frmREReceivePayment::showAddressChange() { showNameAndAddress(*bill_->address); }

// Used for both the bill row and an address-change row, so the later call overwrites what the
// first showed.
void frmREReceivePayment::showNameAndAddress(const Row& r) {
  Form::ShowColumns(this, r, {"Name", "CoOwner", "Addr1", "Addr2", "City", "State", "ZipCode", "ZipCode2"});
}

// ---- Amounts and totals ---------------------------------------------------

void frmREReceivePayment::computeAmountsDue() {
  // Needs both a bill and settings; otherwise the boxes keep what they show.
  if (!bill_ || !settings_) return;
  due_ = ComputeAmountsDue(bill_->current, bill_->master, settings_->millfile, levels_, levelsDate_);
  // The box order must match the order of due_.items, all kItemCount of them.
  const std::array<QLineEdit*, kItemCount> boxes = {
      txtCounty, txtLibrary, txtC1Face, txtTwp, txtSpecFace[0], txtSpecFace[1], txtSpecFace[2], txtSchool, txtSch1Face};
  for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->setText(FormatMask(due_.items[i].shown, kAmountMask));
  txtCTotal->setText(FormatMask(due_.countyTotal, kAmountMask));
  txtTTotal->setText(FormatMask(due_.municipalTotal, kAmountMask));
  txtSTotal->setText(FormatMask(due_.schoolTotal, kAmountMask));
  txtTotal->setText(FormatMask(due_.grandTotal, kAmountMask));
  const InstallmentsDue& inst = due_.installments;
  // Installment boxes change only when the bill has installments; a bill without them leaves them
  // as Clear Screen left them.
  if (inst.shown) {
    installments_ = inst;
    for (size_t i = 0; i < 3; ++i) {
      txtPayment[i]->setText(FormatMask(inst.amount[i], kAmountMask));
      txtInstDFP[i]->setText(QString(inst.level[i]));
      txtPaymentPd[i]->setText(inst.paidMark[i]);
      SetBack(txtPayment[i], InstallmentColor(inst.colour[i]));
      // A paid installment's tick is locked so it cannot be paid again.
      if (inst.paid(int(i))) chkPay[i]->setEnabled(false);
    }
    lblInstPeriod->setText(inst.status);
    if (inst.dueDate.isValid()) txtPaymentDate->setText(ShortDate(inst.dueDate));
  }
  // A proposed tick of 1 ticks the second installment and any other ticks the third; a negative
  // one ticks nothing.
  const int tick = FirstProposalTick(due_, ticks());
  if (tick >= 0) setTickFromCode(tick == 1 ? TickBox::Pay2 : TickBox::Pay3, true);
}

void frmREReceivePayment::computeTotals() {
  // An empty owner name means no bill is shown, so no amount is proposed.
  if (!bill_ || !settings_ || txtName->text().trimmed().isEmpty()) return;
  proposal_ = ProposePayment(bill_->current, bill_->master, levels_, due_, ticks());
  // An automatic tick changes what is proposed, so the proposal is computed again with the new
  // ticks.
  if (proposal_.autoTick >= 0) {
    setTickFromCode(proposal_.autoTick == 1 ? TickBox::Pay2 : TickBox::Pay3, true);
    proposal_ = ProposePayment(bill_->current, bill_->master, levels_, due_, ticks());
  }
  txtAmount->setText(FormatMask(proposal_.amount, kTenderMask));
  // The ticks behind this proposal become the ones Clear Screen restores.
  savedChkCounty_ = chkCounty->isChecked() ? 1 : 0;
  savedChkTwp_ = chkTwp->isChecked() ? 1 : 0;
  savedChkSchool_ = chkSchool->isChecked() ? 1 : 0;
}

Ticks frmREReceivePayment::ticks() const {
  Ticks t;
  t.county = chkCounty->isChecked();
  t.twp = chkTwp->isChecked();
  t.school = chkSchool->isChecked();
  for (size_t i = 0; i < 3; ++i) t.pay[i] = chkPay[i]->isChecked();
  return t;
}

// A value outside the listed cases falls back to the county box.
QCheckBox* frmREReceivePayment::tickBox(TickBox box) const {
  switch (box) {
    case TickBox::County: return chkCounty;
    case TickBox::Twp: return chkTwp;
    case TickBox::School: return chkSchool;
    case TickBox::Pay1: return chkPay[0];
    case TickBox::Pay2: return chkPay[1];
    case TickBox::Pay3: return chkPay[2];
  }
  return chkCounty;
}

void frmREReceivePayment::setTickFromCode(TickBox box, bool value) { tickBox(box)->setChecked(value); }

void frmREReceivePayment::tickChanged(TickBox box) {
  // Ignored while a command runs, except during the clearing that follows a post, so the restored
  // ticks still pass through the tick rules.
  if (buttonDown_ && !postClearing_) return;
  Ticks t = ticks();
  // The rules work on a copy of all six ticks plus the bill's installments, then the result is
  // written back.
  ApplyTickRules(t, box, installments_);
  for (TickBox b : {TickBox::County, TickBox::Twp, TickBox::School, TickBox::Pay1, TickBox::Pay2, TickBox::Pay3}) {
    // Blocked so writing each tick back does not start tickChanged again for that box.
    QSignalBlocker quiet(tickBox(b));
    tickBox(b)->setChecked(t[b]);
  }
  enableBodyBoxes();
  computeTotals();
}

// Each body's amount boxes are enabled only while that body is ticked.
void frmREReceivePayment::enableBodyBoxes() {
  for (QLineEdit* e : {txtCounty, txtLibrary, txtC1Face}) e->setEnabled(chkCounty->isChecked());
  for (QLineEdit* e : {txtTwp, txtSpecFace[0], txtSpecFace[1], txtSpecFace[2]}) e->setEnabled(chkTwp->isChecked());
  for (QLineEdit* e : {txtSchool, txtSch1Face}) e->setEnabled(chkSchool->isChecked());
}

// ---- Posting ---------------------------------------------------------------

ReceiptParties frmREReceivePayment::screenParties() const {
  ReceiptParties p;
  p.payor = txtPayor->text();
  p.pAddr1 = txtPAddr1->text();
  p.pAddr2 = txtPAddr2->text();
  p.pCity = txtPCity->text();
  p.pState = cboPState->currentText();
  p.pZipCode = txtPZipCode->text();
  p.pZipCode2 = txtPZipCode2->text();
  p.checknum = txtChecknum->text();
  p.name = txtName->text();
  p.coOwner = txtCoOwner->text();
  p.addr1 = txtAddr1->text();
  p.addr2 = txtAddr2->text();
  p.city = txtCity->text();
  p.state = cboState->currentText();
  p.zipCode = txtZipCode->text();
  p.zipCode2 = txtZipCode2->text();
  p.control = txtControl->text();
  p.map3 = txtMap3->text();
  p.map4 = txtMap4->text();
  p.map5 = txtMap5->text();
  p.desc1 = txtDesc1->text();
  p.desc2 = txtDesc2->text();
  p.desc3 = txtDesc3->text();
  p.assLand = txtAssLand->text();
  p.assImpr = txtAssImpr->text();
  p.billNo = txtBillNo->text();
  // An empty adjustment number is passed on as "0".
  p.adjNo = txtAdjNo->text().trimmed().isEmpty() ? QStringLiteral("0") : txtAdjNo->text().trimmed();
  return p;
}

void frmREReceivePayment::cmdAccept_Click() {
  if (!bill_ || !settings_) return;
  Raised down(buttonDown_);
  // Every box is checked at once; a refusal is reported only after the boxes that passed have been
  // written back.
  const CheckedPayment checked = CheckPaymentEntry(paymentEntry());
  // What passed stands even when a later box is refused.
  if (checked.received) {
    // A date that differs from levelsDate_ was typed but not yet applied, for example when Accept
    // was pressed straight from the date box.
    if (*checked.received != levelsDate_) {
      // A date typed and not yet checked: the levels, amounts and totals follow
      // it before anything is written, and the amount typed stays.
      const QString typed = txtAmount->text();
      applyDate(*checked.received);
      computeAmountsDue();
      computeTotals();
      txtAmount->setText(typed);
    }
    lastDate_ = txtDate->text();
    txtDate->setEnabled(false);
  }
  if (checked.payor) {
    if (txtPayor->text() != *checked.payor) txtPayor->setText(*checked.payor);
    lastPayor_ = txtPayor->text();
  }
  if (checked.checknum) {
    if (txtChecknum->text() != *checked.checknum) txtChecknum->setText(*checked.checknum);
    lastCheckNum_ = txtChecknum->text();
  }
  // The checked amount replaces the typed text, putting it in its formatted form.
  if (checked.amount) txtAmount->setText(*checked.amount);
  if (checked.problem) {
    refuse(*checked.problem);
    return;
  }
  const Money tendered = checked.tendered;

  if (MsgBox(QStringLiteral("Are you sure you want to receive this payment?"), MsgButtons::YesNo, MsgIcon::Question,
             kTitle) != MsgAnswer::Yes) {
    MsgBox(QStringLiteral("Payment NOT received."), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
    return;
  }

  // lastReceipt_ also feeds Previous Payor and Previous Check # for the next bill.
  ReceiptRecord& r = lastReceipt_;
  r.payor = txtPayor->text();
  r.pAddr1 = txtPAddr1->text();
  r.pAddr2 = txtPAddr2->text();
  r.pCity = txtPCity->text();
  r.pState = cboPState->currentText();
  r.pZipCode = txtPZipCode->text();
  r.pZipCode2 = txtPZipCode2->text();
  r.checknum = txtChecknum->text();
  const Ticks t = ticks();
  // The proposal is computed again with the ticks as they stand now, so the receipt flags match
  // what is posted.
  proposal_ = ProposePayment(bill_->current, bill_->master, levels_, due_, t);
  SetReceiptFlags(r, t, levels_, proposal_);

  // Positive means more tendered than due; refund mode changes what the difference is measured
  // against.
  const Money d = PaymentDifference(tendered, due_, t, refundMode_);
  r.overage = d;
  r.refund = Money();
  const Money tolerance = settings_->millfile.money(QStringLiteral("Tolerance"));
  auto notApplied = [this] {
    MsgBox(QStringLiteral("Payment NOT applied."), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
  };
  switch (SettleDifference(d, tolerance)) {
    // A refund moves the whole difference from overage to refund and needs a Yes; closing the box
    // refuses it.
    case ToleranceCase::Refund:
      if (MsgBox(RefundQuestion(d), MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Apply Refund")) !=
          MsgAnswer::Yes)
        return notApplied();
      r.refund = d;
      r.overage = Money();
      break;
    // Only an explicit No refuses an overage or an underage; any other answer goes on to post it.
    case ToleranceCase::Overage:
      if (MsgBox(OverageQuestion(d), MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Apply Overage")) ==
          MsgAnswer::No)
        return notApplied();
      break;
    case ToleranceCase::Underage:
      if (MsgBox(UnderageQuestion(d), MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Apply Overage")) ==
          MsgAnswer::No)
        return notApplied();
      break;
    // Within tolerance: the difference is not recorded as an overage.
    case ToleranceCase::Exact: r.overage = Money(); break;
    // Outside tolerance the payment is refused and focus returns to the amount.
    case ToleranceCase::Refused: refuse(ToleranceRefusal(tolerance), kTitle, txtAmount); return;
  }

  SetReceiptAmounts(r, bill_->current, due_, t, proposal_, refundMode_);
  r.adjNo = txtAdjNo->text().trimmed().isEmpty() ? 0 : txtAdjNo->text().trimmed().toInt();
  const PostingBill posting{txtBillNo->text(), txtControl->text(), txtName->text(), txtMap3->text(),
                            txtMap4->text(),   txtMap5->text(),    levelsDate_};
  // Stays Posted unless PostPayment reports otherwise; it is read only after RunPosting reports
  // success.
  PostingOutcome outcome = PostingOutcome::Posted;
  const PostingRun run = RunPosting(this, ChangeAction(QStringLiteral("The payment could not be posted.")), [&] {
    // A refund is finished in the refund window: a file it cannot work on
    // refuses the payment before anything is written.
    if (r.refund > Money()) RequireRefundTables(gConnection);
    outcome = PostPayment(gConnection, r, posting, bill_->version, t, refundMode_, Clock::today());
  });
  if (run != PostingRun::Posted) {
    MsgBox(QStringLiteral("Payment NOT received."), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
    // A bill changed at another desk is shown as it now is.
    if (run == PostingRun::ChangedAtAnotherDesk) lookUpBillAgain();
    return;
  }
  // Reported separately: the run succeeded but no receipt number could be given.
  if (outcome == PostingOutcome::SequenceFull) {
    MsgBox(QStringLiteral("The receipt sequence number has passed 9999 and no longer fits a receipt number. "
                          "Payment NOT received."),
           MsgButtons::Ok, MsgIcon::Critical, kTitle);
    return;
  }

  // The payment stands from here on: a receipt that cannot be printed says so
  // on its own and the posting goes on to its end.
  if (chkPrintReceipt->isChecked()) {
    // Cancelling or answering 0 prints nothing.
    if (const auto copies = AskReceiptCopies(); copies && *copies > 0) {
      gReceiptCopies = *copies;
      RunGuarded(this, PrintAction(QStringLiteral("The receipt")), [&] {
        // The receipt is read back by its number so the printout shows the row as stored.
        if (auto receipt = ReceiptByNumber(gConnection, r.recnum))
          PrintReceipt(gConnection, screenParties(), *receipt, settings_->twpboro, gReceiptCopies, false);
      });
    }
  }
  // The refund window reads these globals and the refund parties; the parties are emptied as soon
  // as it closes.
  if (r.refund > Money()) {
    gRefundRecNum = r.recnum;
    gRefundTotal = r.refund;
    gRefundPayor = txtPayor->text();
    gRefundAmounts = {};
    SetRefundParties(screenParties());
    // Guards against this window having been deleted while the modal refund window was up.
    const QPointer<frmREReceivePayment> self(this);
    if (IsTaskWindowRegistered(QStringLiteral("frmRERefund"))) ShowTaskWindowModal(QStringLiteral("frmRERefund"));
    ClearRefundParties();
    if (!self) return;  // the window went while the refund window was up; the payment stands
  }
  RequeryOpenTaxpayerInquiry();
  MsgBox(QStringLiteral("Payment Received"), MsgButtons::Ok, MsgIcon::None, kTitle);
  // Lets the tick changes made by the clear run their rules despite buttonDown_ being raised.
  postClearing_ = true;
  cmdClearScreen_Click();
  // Clear Screen lowered the flag; it is raised again so the Accept guard's lowering is the last
  // change.
  buttonDown_ = true;  // the guard lowers it on the way out
  postClearing_ = false;
  txtBillNo->setFocus();
}
