/*
 * Adjusts an existing tax bill or adds a new one to the duplicate. On load it reads the office
 * rates and shows only the amount lines and taxing bodies those rates use. Choosing the adjust
 * action looks a bill up through ReadBillHistory and replays its original, adjustment and address
 * rows onto the boxes; choosing the add action takes the next added-bill number and zeroes the
 * boxes. A change to an assessment box recomputes every amount from the assessment, and a change
 * to a face box recomputes from the faces; both keep the hidden amounts in Held. Accept checks the
 * entry and posts it against the bill version read at look-up, and for a paid bill hands the
 * refund to the paid-bill refund window. SuppressLookUp, Refocusing, AcceptPressed and ShowingRow
 * are shared flags that keep the change and focus handlers quiet while the window writes its own
 * boxes.
 */
#include "adjustments/frmREAdjustTaxBill.h"
#include "db/ItemRows.h"

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QPointer>

#include "adjustments/AdjustmentEntryChecks.h"
#include "adjustments/PaidBillRefund.h"
#include "adjustments/WindowHandOffs.h"
#include "db/DistrictFile.h"
#include "db/PayFlags.h"
#include "shell/DatabaseErrors.h"
#include "platform/Clock.h"
#include "platform/PrintJobs.h"
#include "platform/Prompter.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "core/PublicFunctions.h"
#include "shell/TaskWindows.h"
#include "shell/WindowSupport.h"
#include "shell/CommandGuard.h"

REGISTER_TASK_WINDOW(frmREAdjustTaxBill)

namespace {

const QString kTitle = QStringLiteral("Adjust Tax Bill");
const QString kRefundTitle = QStringLiteral("Adjust A Tax Bill");
const QString kAmountMask = QStringLiteral("$###,###,###.00");

// Shown formats with the dollar mask for display. Plain gives the bare decimal text, for boxes
// whose text is read back as an amount.
QString Shown(Money m) { return FormatMask(m, kAmountMask); }
QString Plain(Money m) { return Decimal::fromMoney(m).toString(); }
// A box whose text is not an amount reads as 0.
Money BoxMoney(const QLineEdit* box) { return ParseAmount(box->text()).value_or(Money()); }
bool Ticked(const QCheckBox* box) { return box->isChecked(); }
bool Shows(const QWidget* w) { return !w->isHidden(); }
// The refusal of an assessment box whose text is no whole number.
const char* NotNumericText(const QString& box) {
  // A name that matches no assessment box gets the first box's message.
  for (const AssessmentBox& b : kAssessmentBoxes)
    if (box == QLatin1String(b.name)) return b.notNumeric;
  return kAssessmentBoxes[0].notNumeric;
}

}  // namespace

// BuildControls must run first, because Form_Load fills, hides and disables the controls it
// creates.
frmREAdjustTaxBill::frmREAdjustTaxBill(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmREAdjustTaxBill"));
  setWindowTitle(kTitle);
  BuildControls();
  Form_Load();
}

void frmREAdjustTaxBill::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window is centred only on its first show; later shows keep where it was moved.
  if (!centred) {
    centred = true;
    Form::CenterOnMain(this, 390);
  }
}

void frmREAdjustTaxBill::BuildControls() {
  using namespace Form;
  SetOuterSize(this, 13000, 9180);

  cboAction = Combo(this, "cboAction", 120, 120, 4300, 315);
  cboAction->addItems({"Adjust An Existing Tax Bill", "Add A New Tax Bill To The Duplicate"});
  // The arrow keys walk the actions; Enter, Tab or a click takes one.
  WindowSupport::ChoiceTakenOnConfirm(cboAction);
  Label(this, "lblBill", "Bill #:", 4600, 160, 600, 255);
  txtBillNo = TextBox(this, "txtBillNo", 5200, 120, 900, 315, 5);
  Label(this, "lblAdjNo", "Adj #:", 6250, 160, 600, 255);
  txtAdjNo = TextBox(this, "txtAdjNo", 6850, 120, 450, 315, 2);
  txtAdjNo->setEnabled(false);
  cmdPaymentInfo = Button(this, "cmdPaymentInfo", "Payment Info", 7500, 90, 1500, 375);

  // Property description.
  fraAddress = Frame(this, "fraAddress", "Property Description", 120, 600, 6300, 7650);
  // Row n of the description frame starts at 300 + 360 x n; the Reason row, n = 16, starts at
  // 6060.
  auto row = [](int n) { return 300.0 + 360.0 * n; };
  auto line = [&](const char* label, const char* caption, int n) {
    Label(fraAddress, label, caption, 120, row(n) + 40, 1450, 255);
  };
  line("lblControl", "Control #:", 0);
  txtControl = TextBox(fraAddress, "txtControl", 1600, row(0), 1000, 315, 6);
  line("lblName", "Name:", 1);
  txtName = TextBox(fraAddress, "txtName", 1600, row(1), 4550, 315, 50);
  line("lblCoOwner", "Co Owner:", 2);
  txtCoOwner = TextBox(fraAddress, "txtCoOwner", 1600, row(2), 4550, 315, 50);
  line("lblAddr1", "Address 1:", 3);
  txtAddr1 = TextBox(fraAddress, "txtAddr1", 1600, row(3), 4550, 315, 50);
  line("lblAddr2", "Address 2:", 4);
  txtAddr2 = TextBox(fraAddress, "txtAddr2", 1600, row(4), 4550, 315, 50);
  line("lblCity", "City:", 5);
  txtCity = TextBox(fraAddress, "txtCity", 1600, row(5), 3700, 315, 35);
  line("lblState", "State:", 6);
  cboState = Combo(fraAddress, "cboState", 1600, row(6), 800, 315);
  cboState->setEditable(true);
  Label(fraAddress, "lblZipCode", "Zipcode:", 2600, row(6) + 40, 800, 255);
  txtZipCode = TextBox(fraAddress, "txtZipCode", 3400, row(6), 700, 315, 5);
  Label(fraAddress, "lblZipDash", "-", 4150, row(6) + 40, 120, 255);
  txtZipCode2 = TextBox(fraAddress, "txtZipCode2", 4300, row(6), 600, 315, 4);
  line("lblMap", "Map #:", 7);
  txtMap3 = TextBox(fraAddress, "txtMap3", 1600, row(7), 800, 315, 5);
  Label(fraAddress, "lblMapDash1", "-", 2430, row(7) + 40, 120, 255);
  txtMap4 = TextBox(fraAddress, "txtMap4", 2550, row(7), 600, 315, 3);
  Label(fraAddress, "lblMapDash2", "-", 3180, row(7) + 40, 120, 255);
  txtMap5 = TextBox(fraAddress, "txtMap5", 3300, row(7), 800, 315, 5);
  line("lblDesc1", "Description 1:", 8);
  txtDesc1 = TextBox(fraAddress, "txtDesc1", 1600, row(8), 4550, 315, 50);
  line("lblDesc2", "Description 2:", 9);
  txtDesc2 = TextBox(fraAddress, "txtDesc2", 1600, row(9), 4550, 315, 50);
  line("lblDesc3", "Description 3:", 10);
  txtDesc3 = TextBox(fraAddress, "txtDesc3", 1600, row(10), 4550, 315, 50);
  line("lblDeedRef", "Deed Ref:", 11);
  txtDeedBook = TextBox(fraAddress, "txtDeedBook", 1600, row(11), 900, 315, 6);
  Label(fraAddress, "lblDeedSlash", "/", 2550, row(11) + 40, 120, 255);
  txtDeedPage = TextBox(fraAddress, "txtDeedPage", 2700, row(11), 700, 315, 4);
  line("lblLandUse", "Land Use:", 12);
  cboLandUse = Combo(fraAddress, "cboLandUse", 1600, row(12), 900, 315);
  cboLandUse->setEditable(true);
  Label(fraAddress, "lblAcreage", "Acreage:", 2700, row(12) + 40, 900, 255);
  txtAcreage = TextBox(fraAddress, "txtAcreage", 3600, row(12), 1000, 315, 10);
  line("lblAssland", "Assessed Land:", 13);
  txtAssLand = TextBox(fraAddress, "txtAssLand", 1600, row(13), 1300, 315, 10);
  line("lblAssImpr", "Assessed Impr.:", 14);
  txtAssImpr = TextBox(fraAddress, "txtAssImpr", 1600, row(14), 1300, 315, 10);
  line("lblAssTotal", "Assessed Total:", 15);
  txtAssTotal = TextBox(fraAddress, "txtAssTotal", 1600, row(15), 1300, 315, 12);
  txtAssTotal->setEnabled(false);
  line("lblReason", "Reason:", 16);
  txtReason = TextBox(fraAddress, "txtReason", 1600, row(16), 3700, 315, 30);
  chkHFFlag = CheckBox(fraAddress, "chkHFFlag", "Homestead/Farmstead", 120, row(17) + 60, 3000, 300);
  chkReportable = CheckBox(fraAddress, "chkReportable", "Reportable to Assessment", 120, row(18) + 60, 3000, 300);
  chkUSPS = CheckBox(fraAddress, "chkUSPS", "USPS Address Change", 120, row(19) + 60, 3000, 300);
  chkPrintBillCT = CheckBox(fraAddress, "chkPrintBillCT", "Print A New C/T Tax Bill", 3500, row(17) + 60, 2700, 300);
  chkPrintBillSC = CheckBox(fraAddress, "chkPrintBillSC", "Print A New SC Tax Bill", 3500, row(18) + 60, 2700, 300);

  // Taxing bodies, exclusion and amounts.
  fraAdjustCTS = Frame(this, "fraAdjustCTS", "Adjust Tax Amounts For: ", 6550, 600, 6330, 700);
  chkCounty = CheckBox(fraAdjustCTS, "chkCounty", "County Payment", 120, 300, 1850, 300);
  chkTwp = CheckBox(fraAdjustCTS, "chkTwp", "Twp/Boro/City Payment", 1950, 300, 2500, 300);
  chkSchool = CheckBox(fraAdjustCTS, "chkSchool", "School Payment", 4450, 300, 1800, 300);

  fraExclusion = Frame(this, "fraExclusion", "Exclusion", 6550, 1400, 6330, 1100);
  Label(fraExclusion, "lblHSExclusion", "HS Exclusion:", 120, 340, 1300, 255);
  txtHSExclusion = TextBox(fraExclusion, "txtHSExclusion", 1450, 300, 1200, 315, 10);
  Label(fraExclusion, "Label2", "FS Exclusion:", 120, 700, 1300, 255);
  txtFSExclusion = TextBox(fraExclusion, "txtFSExclusion", 1450, 660, 1200, 315, 10);
  Label(fraExclusion, "lblExcFace", "Exc. Amount:", 2850, 340, 1200, 255);
  txtExcFace = TextBox(fraExclusion, "txtExcFace", 4100, 300, 1300, 315, 10);

  fraAmounts = Frame(this, "fraAmounts", "", 6550, 2600, 6330, 5650);
  struct FaceLine {
    const char *label, *caption;
    double x, y;
  } lines[kItemCount] = {
      {"lblCounty", "County:", 0, 200},           {"lblLibrary", "Library:", 0, 560},
      {"lblC1Face", "County Debt:", 0, 920},      {"lblTwp", "Twp/Boro:", 0, 1760},
      {"lblSpecFace1", "Special 1:", 0, 2120},    {"lblSpecFace2", "Special 2:", 0, 2480},
      {"lblSpecFace3", "Special 3:", 0, 2840},    {"lblSchool", "School:", 3100, 200},
      {"lblSch1Face", "School Debt:", 3100, 560},
  };
  // lines[] is in item order, the same order kFaceBoxNames and the faceBox and faceLabel arrays
  // use, so index i names the same item in each.
  for (int i = 0; i < kItemCount; ++i) {
    faceLabel[size_t(i)] =
        Label(fraAmounts, lines[i].label, lines[i].caption, 120 + lines[i].x, lines[i].y + 40, 1150, 255);
    faceBox[size_t(i)] = TextBox(fraAmounts, kFaceBoxNames[size_t(i)], 1300 + lines[i].x, lines[i].y, 1400, 315);
  }
  lblCTotal = Label(fraAmounts, "lblCTotal", "Tot County:", 120, 1320, 1150, 255);
  txtCTotal = TextBox(fraAmounts, "txtCTotal", 1300, 1280, 1400, 315);
  lblTTotal = Label(fraAmounts, "lblTTotal", "Tot Twp:", 120, 3240, 1150, 255);
  txtTTotal = TextBox(fraAmounts, "txtTTotal", 1300, 3200, 1400, 315);
  lblSTotal = Label(fraAmounts, "lblSTotal", "Tot School:", 3220, 960, 1150, 255);
  txtSTotal = TextBox(fraAmounts, "txtSTotal", 4400, 920, 1400, 315);
  Label(fraAmounts, "lblTotal", "Grand Total:", 120, 3760, 1150, 255);
  txtTotal = TextBox(fraAmounts, "txtTotal", 1300, 3720, 1400, 315);
  // The totals are only ever written by the recomputation, never typed.
  for (QLineEdit* total : {txtCTotal, txtTTotal, txtSTotal, txtTotal}) total->setEnabled(false);
  fraInstallments = Frame(fraAmounts, "fraInstallments", "Installment Payments", 3100, 1400, 3000, 1400);
  for (int i = 0; i < 3; ++i) {
    Label(fraInstallments, QStringLiteral("lblPayment%1").arg(i + 1), QStringLiteral("Payment #%1:").arg(i + 1), 100,
          340 + 340 * i, 1250, 255);
    txtPayment[size_t(i)] =
        TextBox(fraInstallments, QStringLiteral("txtPayment%1").arg(i + 1), 1400, 300 + 340 * i, 1450, 315);
  }
  cmdCalculate = Button(fraAmounts, "cmdCalculate", "&Calculate Payment Amounts", 3100, 3000, 3000, 400);

  cmdAccept = Button(this, "cmdAccept", "&ACCEPT", 120, 8310, 1500, 400);
  cmdAccept->setToolTip(QStringLiteral("Accept Data"));
  cmdPrintScreen = Button(this, "cmdPrintScreen", "&Print Screen", 1800, 8310, 1500, 400);
  cmdQuery = Button(this, "cmdQuery", "&Query", 3480, 8310, 1500, 400);
  cmdClearScreen = Button(this, "cmdClearScreen", "Clea&r Screen", 5160, 8310, 1500, 400);
  cmdExit = Button(this, "cmdExit", "E&xit", 6840, 8310, 1500, 400);

  // Events. A command that fails part way leaves the look-ups and checks on.
  OnCommandFailed(this, [this] { EndAccept(); });
  // Each handler runs through Guarded, which reports a failure under the given message instead of
  // letting it escape the event.
  connect(cboAction, &QComboBox::currentIndexChanged, this,
          Guarded(this, ShowAction("The adjustment could not be prepared."), &frmREAdjustTaxBill::cboAction_Click));
  connect(txtBillNo, &QLineEdit::textChanged, this,
          Guarded(this, ShowAction("The bill could not be looked up."), &frmREAdjustTaxBill::txtBillNo_Change));
  Form::OnLostFocus(txtBillNo,
                    Guarded(this, ShowAction("The bill could not be looked up."), [this] { txtBillNo_LostFocus(); }));
  // Typed letters of the bill, control and state boxes arrive in capitals.
  for (QLineEdit* box : {txtBillNo, txtControl, cboState->lineEdit()}) Form::UpperCaseInput(box);
  connect(
      chkCounty, &QCheckBox::toggled, this,
      Guarded(this, ShowAction("The adjusted amounts could not be calculated."), &frmREAdjustTaxBill::chkCounty_Click));
  connect(
      chkTwp, &QCheckBox::toggled, this,
      Guarded(this, ShowAction("The adjusted amounts could not be calculated."), &frmREAdjustTaxBill::chkTwp_Click));
  connect(
      chkSchool, &QCheckBox::toggled, this,
      Guarded(this, ShowAction("The adjusted amounts could not be calculated."), &frmREAdjustTaxBill::chkSchool_Click));
  connect(
      chkHFFlag, &QCheckBox::toggled, this,
      Guarded(this, ShowAction("The adjusted amounts could not be calculated."), &frmREAdjustTaxBill::chkHFFlag_Click));
  // Each assessment box is checked, and may recompute, when it loses focus.
  for (QLineEdit* box : {txtAssLand, txtAssImpr, txtHSExclusion, txtFSExclusion})
    Form::OnLostFocus(box, [this, box] { AssessmentBox_LostFocus(box); });
  // A face box recomputes the dependent amounts when it loses focus, not on each keystroke.
  for (QLineEdit* box : faceBox) Form::OnLostFocus(box, [this, box] { FaceBox_LostFocus(box); });
  for (int i = 0; i < 3; ++i)
    connect(txtPayment[size_t(i)], &QLineEdit::textChanged, this, [this, i] { PaymentBox_Change(i); });
  connect(cmdCalculate, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The adjusted amounts could not be calculated."),
                  &frmREAdjustTaxBill::cmdCalculate_Click));
  connect(cmdAccept, &QPushButton::clicked, this,
          Guarded(this, ChangeAction("The adjustment could not be posted."), &frmREAdjustTaxBill::cmdAccept_Click));
  connect(cmdPaymentInfo, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The payment information could not be shown."),
                  &frmREAdjustTaxBill::cmdPaymentInfo_Click));
  connect(cmdPrintScreen, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The screen"), &frmREAdjustTaxBill::cmdPrintScreen_Click));
  connect(cmdQuery, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The query window could not be opened."), &frmREAdjustTaxBill::cmdQuery_Click));
  connect(cmdClearScreen, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The screen could not be cleared."), [this] {
            // The flag is raised before the clear, so the boxes it empties run no checks.
            SuppressLookUp = true;
            cmdClearScreen_Click();
          }));
  connect(cmdExit, &QPushButton::clicked, this, &frmREAdjustTaxBill::cmdExit_Click);
  // Closing the window asks before it drops an adjustment being typed; the action and the
  // bill number are no part of it.
  WindowSupport::HoldsEntry(this, WindowSupport::SubjectFrom(QStringLiteral("bill"), txtBillNo),
                            {cboAction, txtBillNo});
}

// ---------------------------------------------------------------------------
// Set-up.

void frmREAdjustTaxBill::Form_Load() {
  // Raised while the controls are filled so their change handlers stay quiet.
  SuppressLookUp = true;
  Db& db = gConnection;
  auto office = ReadOfficeRows(db);
  auto rates = ReadBillRates(db);
  // With a row missing, the whole window is disabled and loaded stays false, so the recomputation
  // and the look-up both return at once.
  if (!office || !rates) {
    MsgBox(QStringLiteral("The office's district, settings or municipality rows are missing."), MsgButtons::Ok,
           MsgIcon::Critical, kTitle);
    setEnabled(false);
    return;
  }
  loaded = true;
  rsDistrict = office->key;
  rsMillfile = office->millfile;
  rsTwpboro = office->twpboro;
  Rates = *rates;
  // The office's own mills, used below to decide which lines and bodies show.
  const Decimal officeLMR = Rates.libraryMills, officeTMR = Rates.twpMills, officeSMR = Rates.schoolMills;
  const QString debtName = rsMillfile.text(QStringLiteral("S1TaxName")).trimmed();
  auto showLine = [&](Item item, bool shown) {
    faceBox[size_t(item)]->setVisible(shown);
    faceLabel[size_t(item)]->setVisible(shown);
  };
  auto showBody = [](std::initializer_list<QWidget*> widgets, QCheckBox* box, bool shown) {
    for (QWidget* w : widgets) w->setVisible(shown);
    box->setVisible(shown);
    // A shown body starts ticked and a hidden one unticked, so the recomputation never touches a
    // body this office does not carry.
    box->setChecked(shown);
  };

  showLine(Item::County, !Rates.countyMills.isZero());
  showLine(Item::Library, !officeLMR.isZero());
  if (!Rates.countyDebtMills.isZero()) faceLabel[size_t(Item::CountyDebt)]->setText(debtName + ":");
  showLine(Item::CountyDebt, !Rates.countyDebtMills.isZero());
  // The county body shows when any of its three rates, county, county debt or library, is not 0.
  showBody({lblCTotal, txtCTotal}, chkCounty,
           !Rates.countyMills.isZero() || !Rates.countyDebtMills.isZero() || !officeLMR.isZero());

  const QString bt = rsTwpboro.text(QStringLiteral("BTFlag"));
  // BTFlag "T" labels the line Township, "B" Borough, and any other value City.
  faceLabel[size_t(Item::Twp)]->setText(bt == QLatin1String("T")   ? QStringLiteral("Township:")
                                        : bt == QLatin1String("B") ? QStringLiteral("Borough:")
                                                                   : QStringLiteral("City:"));
  showLine(Item::Twp, !officeTMR.isZero());
  bool anySpecialMills = false;
  for (int i = 0; i < 3; ++i) {
    const Item item = Item(int(Item::Special1) + i);
    if (Rates.specialNamed(i)) faceLabel[size_t(item)]->setText(Rates.specialName[size_t(i)].trimmed() + ":");
    // A special line shows when its tax is named, even at 0 mills. The municipal body's visibility
    // goes by millage instead.
    showLine(item, Rates.specialNamed(i));
    anySpecialMills = anySpecialMills || !Rates.specialMills[size_t(i)].isZero();
  }
  // The municipal body shows for township millage or any special millage.
  showBody({lblTTotal, txtTTotal}, chkTwp, !officeTMR.isZero() || anySpecialMills);

  showLine(Item::School, !officeSMR.isZero());
  if (!debtName.isEmpty()) faceLabel[size_t(Item::SchoolDebt)]->setText(debtName + ":");
  // The school debt line shows when the debt tax is named, whatever its millage; the same name
  // labels the county debt line.
  showLine(Item::SchoolDebt, !debtName.isEmpty());
  showBody({lblSTotal, txtSTotal}, chkSchool, !officeSMR.isZero() || !debtName.isEmpty());
  // The installments show only when the school has millage.
  fraInstallments->setVisible(!officeSMR.isZero());

  for (const Row& r : db.query(QStringLiteral("SELECT State FROM tbl_States"))) cboState->addItem(r.text("State"));
  for (const Row& r : db.query(QStringLiteral("SELECT LandUse FROM tbl_LandUse")))
    cboLandUse->addItem(r.text("LandUse"));
  // No item is selected and the text is blank, so a bill starts without a state or land use.
  for (QComboBox* list : {cboState, cboLandUse}) {
    list->setCurrentIndex(-1);
    list->setEditText(QString());
  }

  for (QWidget* w : std::initializer_list<QWidget*>{
           txtBillNo,      txtControl,    chkHFFlag,  chkReportable, chkUSPS,    chkPrintBillCT, chkPrintBillSC,
           txtName,        txtCoOwner,    txtAddr1,   txtAddr2,      txtCity,    cboState,       txtZipCode,
           txtZipCode2,    txtMap3,       txtMap4,    txtMap5,       txtDesc1,   txtDesc2,       txtDesc3,
           txtDeedBook,    txtDeedPage,   cboLandUse, txtAcreage,    txtAssLand, txtAssImpr,     txtHSExclusion,
           txtFSExclusion, txtExcFace,    txtReason,  chkCounty,     chkTwp,     chkSchool,      cmdCalculate,
           cmdAccept,      cmdPaymentInfo})
    w->setEnabled(false);
  for (QLineEdit* box : faceBox) box->setEnabled(false);
  fraExclusion->hide();
  // Index -1 means no action. SuppressLookUp is still raised, so cboAction_Click returns quietly
  // instead of refusing it.
  cboAction->setCurrentIndex(-1);
  SuppressLookUp = false;
  // No Accept is under way once the window has loaded.
  AcceptPressed = false;
}

// ---------------------------------------------------------------------------
// Display.

void frmREAdjustTaxBill::ShowBillRow(const Row& row, bool adjustmentRow) {
  // ShowingRow stops chkHFFlag_Click from recomputing when this row's homestead flag is ticked
  // below; SuppressLookUp keeps the other handlers quiet.
  SuppressLookUp = true;
  ShowingRow = true;
  // A set-aside exclusion belongs to the bill shown before and is dropped.
  SetAsideExclusion.reset();
  // rsCurrent ends as the last row shown, which Basis and the refund read as the bill's current
  // amounts.
  rsCurrent = row;
  auto t = [&](const char* column) { return row.text(QString::fromLatin1(column)).trimmed(); };
  txtControl->setText(row.text(QStringLiteral("Control")));
  Form::ShowColumns(this, row,
                    {"Name", "CoOwner", "Addr1", "Addr2", "City", "State", "ZipCode", "ZipCode2", "Map3", "Map4",
                     "Map5", "Desc1", "Desc2", "Desc3", "DeedBook", "DeedPage", "LandUse", "Acreage"});
  // The description is padded or cut to 50 characters, the same width a cleared screen holds.
  LandUseDescription = t("LDesc").leftJustified(50, ' ', true);
  const qint64 land = row.integer(QStringLiteral("AssLand")), impr = row.integer(QStringLiteral("AssImpr")),
               total = row.integer(QStringLiteral("AssTotal"));
  // A row with land and improvements both 0 but a total shows the total as land. For example, land
  // 0, improvements 0 and total 12000 show 12000 as land, so a recomputation keeps the total.
  txtAssLand->setText(QString::number(land + impr == 0 && total != 0 ? total : land));
  txtAssImpr->setText(QString::number(impr));
  txtAssTotal->setText(QString::number(total));
  txtHSExclusion->setText(QString::number(row.integer(QStringLiteral("HSExclusion"))));
  txtFSExclusion->setText(QString::number(row.integer(QStringLiteral("FSExclusion"))));
  txtExcFace->setText(Plain(row.money(QStringLiteral("ExcFace"))));
  // Only an adjustment row carries an AdjNo to show.
  if (adjustmentRow) txtAdjNo->setText(QString::number(row.integer(QStringLiteral("AdjNo"))));
  // The exclusion's amounts due are posted as held: a bill passed through
  // unchanged keeps its own.
  Held.excDiscount = row.money(QStringLiteral("DExcFace"));
  Held.excPenalty = row.money(QStringLiteral("PExcFace"));
  // ShowBillAmounts reads the exclusion face from txtExcFace, so that box must be filled first.
  ShowBillAmounts(row);
  // A change of this tick runs chkHFFlag_Click, which shows or hides the exclusion frame and then
  // returns because ShowingRow is set.
  chkHFFlag->setChecked(row.text(QStringLiteral("HFFlag")) == QLatin1String("A"));
  ShowingRow = false;
  // The assessment as shown becomes the baseline that AssessmentBox_LostFocus compares against, so
  // merely leaving a box does not recompute.
  AmountsAssessment = ScreenAssessment();
  SuppressLookUp = false;
}

// Only the owner and mailing boxes change; the rest stays as the bill row left it.
void frmREAdjustTaxBill::ShowAddressRow(const Row& row) {
  SuppressLookUp = true;
  auto t = [&](const char* column) { return row.text(QString::fromLatin1(column)).trimmed(); };
  txtName->setText(t("Name"));
  txtCoOwner->setText(t("CoOwner"));
  txtAddr1->setText(t("Addr1"));
  txtAddr2->setText(t("Addr2"));
  txtCity->setText(t("City"));
  cboState->setEditText(t("State"));
  txtZipCode->setText(t("ZipCode"));
  txtZipCode2->setText(t("ZipCode2"));
  SuppressLookUp = false;
}

void frmREAdjustTaxBill::ShowBillAmounts(const Row& row) {
  ScreenAmounts s;
  const ItemAmounts amounts = ItemAmountsOf(row);
  // The faces come from the row, while the totals are derived from them rather than read from the
  // row.
  for (const auto& t : kTaxItems) s[t.item] = amounts[t.item].face;
  ComputeTotals(s);
  s.excFace = BoxMoney(txtExcFace);
  s.payment = {row.money(QStringLiteral("Payment1")), row.money(QStringLiteral("Payment2")),
               row.money(QStringLiteral("Payment3"))};
  WriteScreenAmounts(s);
}

ScreenAmounts frmREAdjustTaxBill::ReadScreenAmounts() const {
  ScreenAmounts s;
  for (size_t i = 0; i < faceBox.size(); ++i) s.face[i] = BoxMoney(faceBox[i]);
  s.excFace = BoxMoney(txtExcFace);
  for (size_t i = 0; i < 3; ++i) s.payment[i] = BoxMoney(txtPayment[i]);
  s.countyTotal = BoxMoney(txtCTotal);
  s.twpTotal = BoxMoney(txtTTotal);
  s.schoolTotal = BoxMoney(txtSTotal);
  s.grandTotal = BoxMoney(txtTotal);
  return s;
}

void frmREAdjustTaxBill::WriteScreenAmounts(const ScreenAmounts& s) {
  for (size_t i = 0; i < faceBox.size(); ++i) faceBox[i]->setText(Shown(s.face[i]));
  txtCTotal->setText(Shown(s.countyTotal));
  txtTTotal->setText(Shown(s.twpTotal));
  txtSTotal->setText(Shown(s.schoolTotal));
  txtTotal->setText(Shown(s.grandTotal));
  for (size_t i = 0; i < 3; ++i) txtPayment[i]->setText(Shown(s.payment[i]));
  // The exclusion box is rewritten only when its amount differs, so a typed form that reads as the
  // same amount keeps its text.
  if (ParseAmount(txtExcFace->text()) != s.excFace) txtExcFace->setText(Plain(s.excFace));
}

// ---------------------------------------------------------------------------
// Recomputation.

bool frmREAdjustTaxBill::AddingBill() const { return cboAction->currentIndex() == 1; }

InstallmentBasis frmREAdjustTaxBill::Basis() const {
  InstallmentBasis b;
  // A bill counts as new when the add action is chosen or no bill has been looked up. An existing
  // bill's pay flags come from TCMaster and its installments from the current row.
  b.newBill = AddingBill() || !rsMaster;
  if (rsMaster) {
    b.pay1Flag = rsMaster->master.text(QStringLiteral("Pay1Flag"));
    b.pay2Flag = rsMaster->master.text(QStringLiteral("Pay2Flag"));
    b.pay3Flag = rsMaster->master.text(QStringLiteral("Pay3Flag"));
    b.payment1 = rsCurrent.money(QStringLiteral("Payment1"));
    b.payment2 = rsCurrent.money(QStringLiteral("Payment2"));
  }
  return b;
}

// nullopt when any of the four boxes is not a whole number. The result is compared with
// AmountsAssessment to tell a real change.
std::optional<std::array<qint64, 4>> frmREAdjustTaxBill::ScreenAssessment() const {
  auto land = ParseWholeNumber(txtAssLand->text()), impr = ParseWholeNumber(txtAssImpr->text()),
       hs = ParseWholeNumber(txtHSExclusion->text()), fs = ParseWholeNumber(txtFSExclusion->text());
  if (!land || !impr || !hs || !fs) return std::nullopt;
  return std::array<qint64, 4>{*land, *impr, *hs, *fs};
}

void frmREAdjustTaxBill::ComputeAmountsFromAssessment() {
  // Nothing is computed before the rates have loaded.
  if (!loaded) return;
  SuppressLookUp = true;
  for (QLineEdit* box : {txtAssLand, txtAssImpr, txtHSExclusion, txtFSExclusion})
    if (box->text().trimmed().isEmpty()) box->setText(QStringLiteral("0"));
  auto land = ParseWholeNumber(txtAssLand->text()), impr = ParseWholeNumber(txtAssImpr->text()),
       hs = ParseWholeNumber(txtHSExclusion->text()), fs = ParseWholeNumber(txtFSExclusion->text());
  // When any box is unreadable nothing is recomputed and the boxes keep what they show.
  if (land && impr && hs && fs) {
    AssessmentInput in;
    in.land = *land;
    in.improvements = *impr;
    in.hsExclusion = *hs;
    in.fsExclusion = *fs;
    in.county = Ticked(chkCounty);
    in.twp = Ticked(chkTwp);
    in.school = Ticked(chkSchool);
    in.homestead = Ticked(chkHFFlag);
    ScreenAmounts s = ReadScreenAmounts();
    // An existing bill keeps at 0 the special taxes its parcel does not carry.
    std::optional<std::array<Money, kItemCount>> current;
    // Only an existing bill supplies current faces; an added bill passes nullopt and so holds no
    // special tax at 0.
    if (rsMaster && !AddingBill()) {
      const ItemAmounts amounts = ItemAmountsOf(rsCurrent);
      current.emplace();
      for (const auto& t : kTaxItems) (*current)[size_t(t.item)] = amounts[t.item].face;
    }
    // Specials held at 0 are worked out from the current faces and what the boxes show. The call
    // below is the free function at global scope, not this member.
    in.specialHeldAtZero = SpecialsHeldAtZero(current, s);
    ::ComputeAmountsFromAssessment(Rates, in, Basis(), s, Held);
    txtAssTotal->setText(QString::number(in.total()));
    // The computation may cap the HS exclusion, so both exclusion boxes are written back with the
    // values used.
    txtHSExclusion->setText(QString::number(in.hsExclusion));
    txtFSExclusion->setText(QString::number(in.fsExclusion));
    WriteScreenAmounts(s);
    // Recorded after the boxes are written, so the next loss of focus sees no change.
    AmountsAssessment = std::array<qint64, 4>{in.land, in.improvements, in.hsExclusion, in.fsExclusion};
  }
  SuppressLookUp = false;
}

void frmREAdjustTaxBill::ComputeAmountsFromFace() {
  if (!loaded) return;
  SuppressLookUp = true;
  // The free function updates s and Held in place, and the boxes are rewritten from s.
  ScreenAmounts s = ReadScreenAmounts();
  ::ComputeAmountsFromFace(Rates, Basis(), s, Held);
  WriteScreenAmounts(s);
  SuppressLookUp = false;
}

// ---------------------------------------------------------------------------
// Field checks.

void frmREAdjustTaxBill::FocusBack(QWidget* box) {
  // Refocusing stops the loss of focus that moving back causes from running another check and
  // refusing twice.
  Refocusing = true;
  WindowSupport::BackAfterRefusal(box);
  Refocusing = false;
}

bool frmREAdjustTaxBill::AssessmentBox_LostFocus(QLineEdit* box) {
  // The checks are skipped while refocusing, during a query, and during the window's own writes.
  // Once Accept is pressed they run even with SuppressLookUp raised.
  if (Refocusing) return true;
  if (gFromQuery || (SuppressLookUp && !AcceptPressed)) return true;
  if (!ParseWholeNumber(box->text())) {
    MsgBox(QString::fromLatin1(NotNumericText(box->objectName())), MsgButtons::Ok, MsgIcon::None, kTitle);
    FocusBack(box);
    return false;
  }
  BillEntry values;
  // The other boxes read as 0 when unreadable; the box under check is already known to be a whole
  // number.
  values.assLand = ParseWholeNumber(txtAssLand->text()).value_or(0);
  values.assImpr = ParseWholeNumber(txtAssImpr->text()).value_or(0);
  values.hsExclusion = ParseWholeNumber(txtHSExclusion->text()).value_or(0);
  values.fsExclusion = ParseWholeNumber(txtFSExclusion->text()).value_or(0);
  if (!AssessmentsFit(values)) {
    MsgBox(QString::fromLatin1(kAssessmentTooLargeText), MsgButtons::Ok, MsgIcon::None, kTitle);
    FocusBack(box);
    return false;
  }
  // Passing through a box changes nothing: only a changed value recomputes.
  if (ScreenAssessment() == AmountsAssessment) return true;
  // The recomputation runs only when the assessment has changed since the amounts were last
  // computed.
  ComputeAmountsFromAssessment();
  return true;
}

bool frmREAdjustTaxBill::FaceBox_LostFocus(QLineEdit* box) {
  // A blank face becomes "$.00" before any early return, so it reads as 0 even when the checks are
  // skipped.
  if (box->text().trimmed().isEmpty()) box->setText(QStringLiteral("$.00"));
  if (Refocusing) return true;
  // Face boxes skip their check whenever SuppressLookUp is raised, Accept included;
  // cmdAccept_Click then checks every amount itself.
  if (gFromQuery || SuppressLookUp) return true;
  if (!ParseAmount(box->text())) {
    MsgBox(QString::fromLatin1(kAmountsNotNumericText), MsgButtons::Ok, MsgIcon::None, kTitle);
    FocusBack(box);
    return false;
  }
  // Any readable face recomputes the amounts, even when unchanged.
  ComputeAmountsFromFace();
  return true;
}

void frmREAdjustTaxBill::PaymentBox_Change(int index) {
  QLineEdit* box = txtPayment[size_t(index)];
  if (box->text().trimmed().isEmpty()) {
    // Setting "$.00" changes the text again, so this handler runs once more on the filled text.
    box->setText(QStringLiteral("$.00"));
    return;
  }
  if (gFromQuery || SuppressLookUp) return;
  if (!ParseAmount(box->text())) {
    // The refused text stays in the box. Installments never recompute other amounts.
    MsgBox(QStringLiteral("Payment #%1 Amount must be numeric").arg(index + 1), MsgButtons::Ok, MsgIcon::None, kTitle);
    FocusBack(box);
  }
}

bool frmREAdjustTaxBill::CheckFocusedBox() {
  // A button press can come before the focused box's focus-out check has run, so that check is run
  // here. The result is true when focus is on no checked box.
  QWidget* focused = QApplication::focusWidget();
  for (QLineEdit* box : {txtAssLand, txtAssImpr, txtHSExclusion, txtFSExclusion})
    if (focused == box) return AssessmentBox_LostFocus(box);
  for (QLineEdit* box : faceBox)
    if (focused == box) return FaceBox_LostFocus(box);
  return true;
}

// ---------------------------------------------------------------------------
// Action list and clear screen.

void frmREAdjustTaxBill::cboAction_Click() {
  // A query hand-off or the window's own writes to the list take no action.
  if (gFromQuery || SuppressLookUp) return;
  const int index = cboAction->currentIndex();
  if (index < 0) {
    MsgBox(QStringLiteral("Action must be selected"), MsgButtons::Ok, MsgIcon::Exclamation,
           QStringLiteral("Select Action"));
    WindowSupport::BackAfterRefusal(cboAction);
    return;
  }
  // The adjust action locks the list and looks up any bill number already in the box at once;
  // ShowAsItNowIs relies on this.
  if (index == 0) {
    cboAction->setEnabled(false);
    txtBillNo->setEnabled(true);
    txtBillNo->setFocus();
    if (!txtBillNo->text().trimmed().isEmpty()) txtBillNo_LostFocus();
    return;
  }
  // A new bill takes the next added-bill number; no bill of the window is refunded.
  if (!TakeAddedBillNumber()) return;
  // The previous bill is dropped so Basis treats the new bill as new and no refund applies.
  rsMaster.reset();
  rsCurrent = Row();
  RefundMode = RefundCounty = RefundTwp = RefundSchool = false;
  // Quiet while every amount box is set to "0".
  SuppressLookUp = true;
  for (QLineEdit* box : {txtAssLand, txtAssImpr, txtAssTotal, txtHSExclusion, txtFSExclusion, txtExcFace, txtCTotal,
                         txtTTotal, txtSTotal, txtTotal})
    box->setText(QStringLiteral("0"));
  for (QLineEdit* box : faceBox) box->setText(QStringLiteral("0"));
  for (QLineEdit* box : txtPayment) box->setText(QStringLiteral("0"));
  // The all-zero assessment is the baseline, so passing through the untouched boxes does not
  // recompute.
  AmountsAssessment = ScreenAssessment();
  SetAsideExclusion.reset();
  SuppressLookUp = false;
  cboAction->setEnabled(false);
  txtBillNo->setEnabled(false);
  for (QWidget* w : std::initializer_list<QWidget*>{
           txtControl,  chkHFFlag,      txtName,        txtCoOwner,   txtAddr1,   txtAddr2,   txtCity,   cboState,
           txtZipCode,  txtZipCode2,    txtMap3,        txtMap4,      txtMap5,    txtDesc1,   txtDesc2,  txtDesc3,
           txtDeedBook, txtDeedPage,    cboLandUse,     txtAcreage,   txtAssLand, txtAssImpr, txtReason, chkReportable,
           chkUSPS,     chkPrintBillCT, chkPrintBillSC, cmdCalculate, cmdAccept})
    w->setEnabled(true);
  cmdPaymentInfo->setEnabled(false);
  cmdQuery->setEnabled(false);
  // Hidden bodies stay disabled.
  for (QCheckBox* body : {chkCounty, chkTwp, chkSchool})
    if (Shows(body)) body->setEnabled(true);
  // Face boxes follow each body's tick; Form_Load left every shown body ticked.
  for (Item i : {Item::County, Item::Library, Item::CountyDebt}) faceBox[size_t(i)]->setEnabled(Ticked(chkCounty));
  for (Item i : {Item::Twp, Item::Special1, Item::Special2, Item::Special3})
    faceBox[size_t(i)]->setEnabled(Ticked(chkTwp));
  // The school tick also governs the exclusion boxes.
  for (QWidget* w : std::initializer_list<QWidget*>{faceBox[size_t(Item::School)], faceBox[size_t(Item::SchoolDebt)],
                                                    txtExcFace, txtHSExclusion, txtFSExclusion})
    w->setEnabled(Ticked(chkSchool));
  WindowSupport::EntryTaken(this);
  txtControl->setFocus();
}

bool frmREAdjustTaxBill::TakeAddedBillNumber() {
  // With no counter row, or when AddedBillNumber gives none, the numbers count as used up and the
  // screen is cleared.
  QVariant counter = gConnection.scalar(QStringLiteral("SELECT BillNum FROM TCBillNum LIMIT 1"));
  std::optional<QString> number;
  if (!counter.isNull()) number = AddedBillNumber(counter.toLongLong());
  if (!number) {
    MsgBox(QString::fromLatin1(kAddedBillNumbersUsedUpText), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
    cmdClearScreen_Click();
    return false;
  }
  // The counter value is kept for PostAddedBill.
  BillNum = counter.toLongLong();
  // The caller's SuppressLookUp is restored rather than cleared, so the look-up stays off while
  // the number is written and a caller that was quiet stays quiet.
  const bool quiet = SuppressLookUp;
  SuppressLookUp = true;
  txtBillNo->setText(*number);
  SuppressLookUp = quiet;
  return true;
}

void frmREAdjustTaxBill::cmdClearScreen_Click() {
  SuppressLookUp = true;
  txtBillNo->clear();
  txtAdjNo->clear();
  // The bodies are disabled but keep their ticks for the next bill.
  for (QCheckBox* body : {chkCounty, chkTwp, chkSchool}) body->setEnabled(false);
  txtControl->clear();
  chkHFFlag->setChecked(false);
  for (QLineEdit* box : {txtName, txtCoOwner, txtAddr1, txtAddr2, txtCity}) box->clear();
  cboState->setEditText(QString());
  for (QLineEdit* box :
       {txtZipCode, txtZipCode2, txtMap3, txtMap4, txtMap5, txtDesc1, txtDesc2, txtDesc3, txtDeedBook, txtDeedPage})
    box->clear();
  cboLandUse->setEditText(QString());
  // Fifty blanks, the width ShowBillRow pads the description to.
  LandUseDescription = QString(50, ' ');
  for (QLineEdit* box :
       {txtAcreage, txtAssLand, txtAssImpr, txtAssTotal, txtHSExclusion, txtFSExclusion, txtExcFace, txtReason})
    box->clear();
  for (QCheckBox* box : {chkReportable, chkUSPS, chkPrintBillCT, chkPrintBillSC}) box->setChecked(false);
  for (QLineEdit* box : faceBox) box->clear();
  for (QLineEdit* box : {txtSTotal, txtCTotal, txtTTotal, txtTotal}) box->clear();
  for (QLineEdit* box : txtPayment) box->clear();
  // With no baseline, the next assessment check counts any readable values as a change.
  AmountsAssessment.reset();
  SetAsideExclusion.reset();

  cboAction->setEnabled(true);
  for (QWidget* w : std::initializer_list<QWidget*>{
           txtBillNo,  txtControl,     chkHFFlag,      txtName,        txtCoOwner,  txtAddr1,      txtAddr2,
           txtCity,    cboState,       txtZipCode,     txtZipCode2,    txtMap3,     txtMap4,       txtMap5,
           txtDesc1,   txtDesc2,       txtDesc3,       txtDeedBook,    txtDeedPage, cboLandUse,    txtAcreage,
           txtAssLand, txtAssImpr,     txtHSExclusion, txtFSExclusion, txtExcFace,  txtReason,     chkReportable,
           chkUSPS,    chkPrintBillCT, chkPrintBillSC, cmdCalculate,   cmdAccept,   cmdPaymentInfo})
    w->setEnabled(false);
  for (QLineEdit* box : faceBox) box->setEnabled(false);
  for (QLineEdit* box : txtPayment) box->setEnabled(false);
  cmdQuery->setEnabled(true);
  // Setting index -1 runs cboAction_Click, which returns quietly while SuppressLookUp is raised.
  SuppressLookUp = true;
  cboAction->setCurrentIndex(-1);
  // During Accept the flag stays raised until EndAccept.
  if (!AcceptPressed) SuppressLookUp = false;
  WindowSupport::EntryTaken(this);
  // After a query hand-off the focus is left where it is.
  if (!gFromQuery) cboAction->setFocus();
}

// ---------------------------------------------------------------------------
// Bill look-up.

void frmREAdjustTaxBill::txtBillNo_Change() {
  // A lone "*" is cleared rather than looked up.
  if (txtBillNo->text().trimmed() == QLatin1String("*")) {
    txtBillNo->clear();
    return;
  }
  // Five characters fill the box, so the look-up runs as the focus moves on.
  if (txtBillNo->text().size() == 5) WindowSupport::RunMovingOn(txtBillNo, [this] { txtBillNo_LostFocus(); });
}

void frmREAdjustTaxBill::txtBillNo_LostFocus() {
  // Nothing is looked up while the window writes the box, before the rates load, or for a blank
  // number.
  if (SuppressLookUp || !loaded || txtBillNo->text().trimmed().isEmpty()) return;
  SuppressLookUp = true;
  // Quiet while the number is rewritten in the right-aligned form the look-ups use.
  txtBillNo->setText(FormatRightAligned(txtBillNo->text(), QStringLiteral("####0")));
  SuppressLookUp = false;
  BillLookUp found;
  try {
    found = ReadBillHistory(gConnection, txtBillNo->text());
    // The next adjustment number is read with the bill. On a DbError the number stays in the box
    // for another try.
    NextAdjNo = NextAdjustmentNumber(gConnection, txtBillNo->text());
  } catch (const DbError& e) {
    ReportFailure(this, ShowAction(QStringLiteral("The bill could not be looked up.")),
                  e);  // the number stays for another try
    return;
  }
  if (found.status == BillLookUpStatus::NotOnFile) {
    MsgBox(QStringLiteral("Bill Number Not On File"), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
    cmdClearScreen_Click();
    return;
  }
  rsMaster = found.bill;
  const BillHistory& bill = *rsMaster;
  // The original row is shown first, then each adjustment in AdjNo order with a message for each,
  // so the boxes end on the current amounts.
  ShowBillRow(bill.master, false);
  // The message shows while the original row is on screen.
  if (bill.adjusted() || bill.addressChanged())
    MsgBox(bill.adjusted() ? QStringLiteral("Original Bill Before Adjustment")
                           : QStringLiteral("Original Bill Before Address Change"),
           MsgButtons::Ok, MsgIcon::None, kTitle);
  // The check comes after the original is shown, so the collector sees the bill behind the
  // message.
  if (found.status == BillLookUpStatus::AdjustmentRowsMissing) {
    MsgBox(QString::fromLatin1(kIncompleteAdjustmentText), MsgButtons::Ok, MsgIcon::Critical,
           QStringLiteral("Database Integrity Error"));
    WindowSupport::EntryTaken(this);  // the window's work ends here
    close();
    return;
  }
  for (const Row& adjustment : bill.adjustments) {
    ShowBillRow(adjustment, true);
    MsgBox(QStringLiteral("Adjustment Encountered"), MsgButtons::Ok, MsgIcon::None, kTitle);
  }
  // The address check comes after the adjustments are replayed, so when both flags lack their
  // rows, the adjustment message is the one shown.
  if (found.status == BillLookUpStatus::AddressChangeRowsMissing) {
    MsgBox(QString::fromLatin1(kIncompleteAddressChangeText), MsgButtons::Ok, MsgIcon::Critical,
           QStringLiteral("Database Integrity Error"));
    WindowSupport::EntryTaken(this);  // the window's work ends here
    close();
    return;
  }
  // Address rows overwrite only the owner and mailing boxes, each with a message, the last one
  // being current.
  for (const Row& address : bill.addresses) {
    ShowAddressRow(address);
    MsgBox(QStringLiteral("Address Change Encountered"), MsgButtons::Ok, MsgIcon::None, kTitle);
  }
  gPaymentInfoText = BillPaymentInfo(gConnection, bill.master, rsTwpboro);
  if (!gPaymentInfoText.trimmed().isEmpty())
    MsgBox(gPaymentInfoText, MsgButtons::Ok, MsgIcon::None, QStringLiteral("Payment Information"));

  RefundMode = RefundCounty = RefundTwp = RefundSchool = false;
  const Row& m = bill.master;
  const BillPayFlags flags = ReadBillPayFlags(m);
  const bool countyPaid = flags.county.isSet();
  const bool twpPaid = flags.municipal.isSet();
  const bool schoolFlag = flags.school.isSet();
  // A body counts as collected when its box is shown on this window.
  if (BillPaidInFull(m, {Shows(chkCounty), Shows(chkTwp), Shows(chkSchool)})) {
    if (MsgBox(QStringLiteral("This account has already been paid in full. Do you want to continue and create a "
                              "refund?"),
               MsgButtons::YesNo, MsgIcon::Question, kRefundTitle) != MsgAnswer::Yes) {
      cmdClearScreen_Click();
      return;
    }
    RefundMode = true;
    // In refund mode, each body refunded is one whose pay flag is set.
    RefundCounty = countyPaid;
    RefundTwp = twpPaid;
    RefundSchool = schoolFlag;
  }

  SuppressLookUp = true;
  txtBillNo->setEnabled(false);
  for (QWidget* w :
       std::initializer_list<QWidget*>{txtAssLand, txtAssImpr, txtReason, chkPrintBillCT, chkPrintBillSC, chkHFFlag})
    w->setEnabled(true);
  // Outside refund mode the school counts as paid only when paid in full. In refund mode its flag
  // alone decides, so a partly paid school stays ticked in both modes.
  const bool paid[3] = {countyPaid, twpPaid, flags.schoolPaidInFull()};
  const bool flag[3] = {countyPaid, twpPaid, schoolFlag};
  QCheckBox* bodies[3] = {chkCounty, chkTwp, chkSchool};
  for (int b = 0; b < 3; ++b) {
    if (!Shows(bodies[b])) continue;
    // Outside refund mode paid bodies are unticked; in refund mode unflagged ones are. Each untick
    // runs BodyBox_Click.
    if ((!RefundMode && paid[b]) || (RefundMode && !flag[b])) bodies[b]->setChecked(false);
    bodies[b]->setEnabled(true);
  }
  if (Ticked(chkCounty))
    for (Item i : {Item::County, Item::Library, Item::CountyDebt}) faceBox[size_t(i)]->setEnabled(true);
  if (Ticked(chkTwp))
    for (Item i : {Item::Twp, Item::Special1, Item::Special2, Item::Special3}) faceBox[size_t(i)]->setEnabled(true);
  if (Ticked(chkSchool)) {
    faceBox[size_t(Item::School)]->setEnabled(true);
    faceBox[size_t(Item::SchoolDebt)]->setEnabled(true);
    // An installment whose pay flag is set stays locked.
    for (size_t i = 0; i < 3; ++i) txtPayment[i]->setEnabled(!flags.installments[i].isSet());
    for (QLineEdit* box : {txtHSExclusion, txtFSExclusion, txtExcFace}) box->setEnabled(true);
  }
  cmdCalculate->setEnabled(true);
  cmdAccept->setEnabled(true);
  cmdPaymentInfo->setEnabled(true);
  cmdQuery->setEnabled(false);
  WindowSupport::EntryTaken(this);
  txtAssLand->setFocus();
  SuppressLookUp = false;
}

// ---------------------------------------------------------------------------
// Taxing bodies, homestead and installments.

void frmREAdjustTaxBill::BodyBox_Click(int body) {
  // body indexes these arrays as county 0, municipal 1, school 2.
  static const char* const words[3] = {"COUNTY", "MUNICIPAL", "SCHOOL"};
  static const char* const flags[3] = {"CPayFlag", "TPayFlag", "SPayFlag"};
  QCheckBox* boxes[3] = {chkCounty, chkTwp, chkSchool};
  bool* refund[3] = {&RefundCounty, &RefundTwp, &RefundSchool};
  QCheckBox* box = boxes[body];
  // Clears this body's refund, and ends refund mode when no body is left to refund.
  auto lower = [&] {
    *refund[body] = false;
    if (!RefundCounty && !RefundTwp && !RefundSchool) RefundMode = false;
  };
  // Every click lowers the refund first. Ticking a paid body raises it again only after Yes.
  lower();
  if (rsMaster && ReadPayFlag(rsMaster->master, QString::fromLatin1(flags[body])).isSet()) {
    // Unticking a paid body only lowers its refund; its face boxes keep their state.
    if (!Ticked(box)) return;
    const QString word = QString::fromLatin1(words[body]);
    if (MsgBox(QStringLiteral("The %1 portion of this account has already been paid in full. Do you want to continue "
                              "and create a %1 refund?")
                   .arg(word),
               MsgButtons::YesNo, MsgIcon::Question, kRefundTitle) != MsgAnswer::Yes) {
      // The untick runs BodyBox_Click again, which lowers the refund and returns at the unticked
      // check.
      box->setChecked(false);
      return;
    }
    RefundMode = true;
    *refund[body] = true;
  }
  const bool on = Ticked(box);
  if (body == 0) {
    for (Item i : {Item::County, Item::Library, Item::CountyDebt}) faceBox[size_t(i)]->setEnabled(on);
  } else if (body == 1) {
    for (Item i : {Item::Twp, Item::Special1, Item::Special2, Item::Special3}) faceBox[size_t(i)]->setEnabled(on);
  } else {
    faceBox[size_t(Item::School)]->setEnabled(on);
    faceBox[size_t(Item::SchoolDebt)]->setEnabled(on);
    // Here all three installments follow the tick, whatever their pay flags, unlike after a
    // look-up.
    for (QLineEdit* p : txtPayment) p->setEnabled(on);
    txtExcFace->setEnabled(on);
    // Unticking the school leaves the exclusion boxes enabled.
    if (on) {
      txtHSExclusion->setEnabled(true);
      txtFSExclusion->setEnabled(true);
    }
  }
}

void frmREAdjustTaxBill::chkCounty_Click() { BodyBox_Click(0); }
void frmREAdjustTaxBill::chkTwp_Click() { BodyBox_Click(1); }
void frmREAdjustTaxBill::chkSchool_Click() { BodyBox_Click(2); }

void frmREAdjustTaxBill::chkHFFlag_Click() {
  // The frame follows the tick even while a row is being shown.
  fraExclusion->setVisible(Ticked(chkHFFlag));
  if (ShowingRow) return;
  // The amounts go without the exclusion while the box is unticked; ticked
  // again, the bill has its exclusion back.
  if (!Ticked(chkHFFlag)) {
    // The texts are set aside; the boxes themselves are not emptied here.
    SetAsideExclusion.emplace(txtHSExclusion->text(), txtFSExclusion->text());
  } else if (SetAsideExclusion) {
    txtHSExclusion->setText(SetAsideExclusion->first);
    txtFSExclusion->setText(SetAsideExclusion->second);
    SetAsideExclusion.reset();
  }
  // Every tick change outside a row display recomputes from the assessment.
  ComputeAmountsFromAssessment();
}

void frmREAdjustTaxBill::cmdCalculate_Click() {
  // A refusal of the focused box stops the calculation.
  if (!CheckFocusedBox()) return;
  if (Ticked(chkSchool)) {
    // The thirds come from the school total box, and Held's installment penalties are updated with
    // them.
    auto p = CalculateInstallments(BoxMoney(txtSTotal), Rates.schoolPenalty, Held);
    for (size_t i = 0; i < 3; ++i) txtPayment[i]->setText(Plain(p[i]));
  }
  // Every payment box is reformatted with the display mask, also when the school is not ticked.
  for (QLineEdit* box : txtPayment) box->setText(Shown(BoxMoney(box)));
}

// ---------------------------------------------------------------------------
// Buttons.

void frmREAdjustTaxBill::cmdPaymentInfo_Click() {
  SuppressLookUp = true;
  // With no bill looked up the text is empty and the no-payments message shows.
  gPaymentInfoText = rsMaster ? BillPaymentInfo(gConnection, rsMaster->master, rsTwpboro) : QString();
  if (!gPaymentInfoText.trimmed().isEmpty())
    MsgBox(gPaymentInfoText, MsgButtons::Ok, MsgIcon::None, QStringLiteral("Payment Information"));
  else
    MsgBox(QStringLiteral("There have been no payments made on this account"), MsgButtons::Ok, MsgIcon::Information,
           QStringLiteral("Receive Payments"));
  txtReason->setFocus();
  SuppressLookUp = false;
}

void frmREAdjustTaxBill::cmdPrintScreen_Click() {
  SuppressLookUp = true;
  QImage image = grab().toImage();
  // When no print job opens, nothing is printed.
  if (auto job = openPrintJob(PrinterRole::Letter, kTitle)) {
    job->picture(image, 0, 0, image.width() * 15.0, image.height() * 15.0);
    job->endDoc();
  }
  SuppressLookUp = false;
}

void frmREAdjustTaxBill::cmdQuery_Click() {
  SuppressLookUp = true;
  ShowTaskWindow(QStringLiteral("frmREQueryTC"));
  SuppressLookUp = false;
}

void frmREAdjustTaxBill::cmdExit_Click() {
  SuppressLookUp = true;
  close();
  SuppressLookUp = false;  // still open when the clerk kept the unfinished entry
}

// ---------------------------------------------------------------------------
// Accept.

void frmREAdjustTaxBill::EndAccept() {
  // Lowers both flags that Accept raises; every exit from Accept ends here.
  AcceptPressed = false;
  SuppressLookUp = false;
}

void frmREAdjustTaxBill::Refuse(const QString& text, const QString& title, MsgIcon icon, QWidget* focus) {
  // The message shows first, then the focus goes back to the box, then Accept ends.
  MsgBox(text, MsgButtons::Ok, icon, title);
  if (focus) FocusBack(focus);
  EndAccept();
}

void frmREAdjustTaxBill::Refuse(const AdjustTaxBillProblem& problem) {
  // An empty field name leaves the focus where it is; any other name is looked up among the
  // window's children.
  Refuse(problem.message, problem.title, problem.icon,
         problem.field.isEmpty() ? nullptr : findChild<QWidget*>(problem.field));
}

// The raw box texts, so the checks can refuse a box that is not a number.
AdjustTaxBillEntry frmREAdjustTaxBill::ReadCheckedEntry() const {
  AdjustTaxBillEntry e;
  for (size_t i = 0; i < faceBox.size(); ++i) e.face[i] = faceBox[i]->text();
  for (size_t i = 0; i < txtPayment.size(); ++i) e.payment[i] = txtPayment[i]->text();
  e.schoolTotal = txtSTotal->text();
  e.assLand = txtAssLand->text();
  e.assImpr = txtAssImpr->text();
  e.hsExclusion = txtHSExclusion->text();
  e.fsExclusion = txtFSExclusion->text();
  e.reason = Form::StoredText(txtReason);
  e.adding = AddingBill();
  e.control = txtControl->text();
  e.name = txtName->text();
  return e;
}

BillEntry frmREAdjustTaxBill::ReadEntry() const {
  BillEntry e;
  e.control = txtControl->text();
  e.billNo = txtBillNo->text();
  e.name = txtName->text();
  e.coOwner = txtCoOwner->text();
  e.addr1 = txtAddr1->text();
  e.addr2 = txtAddr2->text();
  e.city = txtCity->text();
  e.state = cboState->currentText();
  e.zipCode = txtZipCode->text();
  e.zipCode2 = txtZipCode2->text();
  e.map3 = txtMap3->text();
  e.map4 = txtMap4->text();
  e.map5 = txtMap5->text();
  e.desc1 = txtDesc1->text();
  e.desc2 = txtDesc2->text();
  e.desc3 = txtDesc3->text();
  e.deedBook = txtDeedBook->text();
  e.deedPage = txtDeedPage->text();
  e.landUse = cboLandUse->currentText();
  e.acreage = txtAcreage->text();
  e.landUseDescription = LandUseDescription;
  e.assLand = ParseWholeNumber(txtAssLand->text()).value_or(0);
  e.assImpr = ParseWholeNumber(txtAssImpr->text()).value_or(0);
  e.hsExclusion = ParseWholeNumber(txtHSExclusion->text()).value_or(0);
  e.fsExclusion = ParseWholeNumber(txtFSExclusion->text()).value_or(0);
  e.amounts = ReadScreenAmounts();
  e.held = Held;
  e.reason = Form::StoredText(txtReason);
  // The three flags are one blank each when SetExclusionFlags receives the entry.
  e.hfFlag = e.homesteadFlag = e.farmsteadFlag = QStringLiteral(" ");
  return e;
}

void frmREAdjustTaxBill::cmdAccept_Click() {
  // The press silences the amount boxes' checks; the assessment boxes still check.
  AcceptPressed = true;
  SuppressLookUp = true;
  // CheckFocusedBox runs with AcceptPressed set, so an assessment box still checks while face
  // boxes stay quiet.
  if (!CheckFocusedBox()) return EndAccept();

  // Blank boxes count as 0 for the checks.
  for (QLineEdit* box : {txtAssLand, txtAssImpr, txtAssTotal, txtHSExclusion, txtFSExclusion, txtExcFace})
    if (box->text().trimmed().isEmpty()) box->setText(QStringLiteral("0"));
  // The amounts must read as numbers before ComputeAmountsFromFace reads them, since unreadable
  // boxes would read as 0. The entry is then checked a second time, against the database.
  if (const auto problem = CheckAdjustTaxBillAmounts(ReadCheckedEntry())) return Refuse(*problem);
  // ComputeAmountsFromFace ends by lowering SuppressLookUp; the box writes for an added bill raise
  // it again.
  ComputeAmountsFromFace();
  if (const auto problem = CheckAdjustTaxBillEntry(gConnection, ReadCheckedEntry())) return Refuse(*problem);
  // The land-use description is read again for the land use now in the box.
  LandUseDescription = ::LandUseDescription(gConnection, cboLandUse->currentText());
  BillEntry entry = ReadEntry();
  SetExclusionFlags(entry, Ticked(chkHFFlag));

  const bool adding = AddingBill();
  // Adjusting with no bill looked up posts nothing.
  if (!adding && !rsMaster) return EndAccept();
  // One date serves the whole posting.
  const QDate today = Clock::today();
  if (adding) {
    // A zero grand total asks first; No refuses the bill with the focus on the reason.
    if (entry.amounts.grandTotal.isZero() &&
        MsgBox(QStringLiteral("Total Value is ZERO. Do you still want to add this bill with a ZERO value?."),
               MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Add A Tax Bill")) != MsgAnswer::Yes)
      return Refuse(QStringLiteral("Adding tax bill has been aborted."), QStringLiteral("Add A Tax Bill"),
                    MsgIcon::Critical, txtReason);
    // The blanked texts are written back to the boxes, so the screen shows what is posted.
    BlankEmptyAddedBillTexts(entry);
    SuppressLookUp = true;
    for (auto [box, text] : std::initializer_list<std::pair<QLineEdit*, QString>>{{txtMap3, entry.map3},
                                                                                  {txtMap4, entry.map4},
                                                                                  {txtMap5, entry.map5},
                                                                                  {txtName, entry.name},
                                                                                  {txtCoOwner, entry.coOwner},
                                                                                  {txtAddr1, entry.addr1},
                                                                                  {txtAddr2, entry.addr2},
                                                                                  {txtCity, entry.city},
                                                                                  {txtZipCode, entry.zipCode},
                                                                                  {txtZipCode2, entry.zipCode2},
                                                                                  {txtDesc1, entry.desc1},
                                                                                  {txtDesc2, entry.desc2},
                                                                                  {txtDesc3, entry.desc3},
                                                                                  {txtDeedBook, entry.deedBook},
                                                                                  {txtDeedPage, entry.deedPage},
                                                                                  {txtAcreage, entry.acreage}})
      box->setText(text);
    cboState->setEditText(entry.state);
    cboLandUse->setEditText(entry.landUse);
  }
  BillVersion posted;
  // RunPosting runs the writes and reports how they ended.
  const PostingRun run = RunPosting(this, ChangeAction(QStringLiteral("The adjustment could not be posted.")), [&] {
    if (adding)
      PostAddedBill(gConnection, entry, BillNum.value_or(0),
                    {rsDistrict->district, rsDistrict->ward, rsMillfile.text(QStringLiteral("TaxYear"))}, today);
    else {
      // The refund of what was paid is finished in the paid-bill refund window:
      // a file it cannot work on refuses the adjustment before anything is written.
      if (RefundMode) RequireRefundTables(gConnection);
      // The adjustment is posted against the version read at look-up, and the version it leaves is
      // kept for the refund hand-off.
      posted = PostAdjustment(gConnection, entry, rsMaster->version(), NextAdjNo, today);
    }
  });
  // A failed posting ends Accept. When the bill changed at another desk, it is shown as it now
  // stands.
  if (run != PostingRun::Posted) {
    EndAccept();
    if (run == PostingRun::ChangedAtAnotherDesk) ShowAsItNowIs(adding);
    return;
  }

  // A refund handed on belongs to this posting's bill only.
  ClearPaidRefundHandOff();
  // The pointer goes null if the window is destroyed while the modal refund window is up.
  const QPointer<frmREAdjustTaxBill> self(this);
  // From here the adjustment stands: a failure to prepare its refund says so.
  if (!adding && RefundMode)
    RunGuarded(this,
               {QStringLiteral("The adjustment is recorded, but the refund of what was paid could not be prepared."),
                QStringLiteral("No refund was written.")},
               [this, &posted] { HandOffRefund(posted); });
  if (!self) return;  // the window went while the refund window was up; the adjustment stands
  // The refund state ends with this bill.
  RefundMode = RefundCounty = RefundTwp = RefundSchool = false;
  RequeryOpenTaxpayerInquiry();
  MsgBox(QStringLiteral("Adjustment Recorded"), MsgButtons::Ok, MsgIcon::None, kTitle);

  TaxBillWindowOpened = false;
  QWidget* taxBillOk = nullptr;
  const QString billNo = txtBillNo->text();
  // When both boxes are ticked, the SC window opens last and its OK button takes the focus.
  if (Ticked(chkPrintBillCT))
    if (QWidget* ok = OpenTaxBillWindow(QStringLiteral("frmREPrintTaxBillsCT"), billNo)) taxBillOk = ok;
  if (Ticked(chkPrintBillSC))
    if (QWidget* ok = OpenTaxBillWindow(QStringLiteral("frmREPrintTaxBillsSC"), billNo)) taxBillOk = ok;
  TaxBillWindowOpened = taxBillOk != nullptr;

  // The screen is cleared for the next bill; the box the collector was in is
  // left without a check.
  AcceptPressed = true;
  // With Refocusing and AcceptPressed raised, the clear runs no focus-out check for the box the
  // collector leaves.
  Refocusing = true;
  cmdClearScreen_Click();
  // The bill is dropped after the clear, so the next action starts new.
  rsMaster.reset();
  rsCurrent = Row();
  cboAction->setFocus();
  // The tax-bill OK button takes the focus after the action list, so the last setFocus wins.
  if (TaxBillWindowOpened) taxBillOk->setFocus();
  Refocusing = false;
  EndAccept();
}

void frmREAdjustTaxBill::ShowAsItNowIs(bool adding) {
  // For an added bill, the counter's current value replaces the number taken before.
  if (adding) {
    TakeAddedBillNumber();
    return;
  }
  // The bill number survives the clear and is written back quietly.
  const QString billNo = txtBillNo->text();
  cmdClearScreen_Click();
  SuppressLookUp = true;
  txtBillNo->setText(billNo);
  SuppressLookUp = false;
  cboAction->setCurrentIndex(0);  // the adjust action looks the number in the box up
}

void frmREAdjustTaxBill::HandOffRefund(const BillVersion& posted) {
  const Row& bill = rsMaster->master;
  Rows receipts =
      UnvoidedReceipts(gConnection, bill.text(QStringLiteral("BillNo")), bill.text(QStringLiteral("Control")));
  // A body is refunded only when it was confirmed for refund and is still ticked at Accept.
  const RefundBodies bodies = {RefundCounty && Ticked(chkCounty), RefundTwp && Ticked(chkTwp),
                               RefundSchool && Ticked(chkSchool)};
  PaidRefundHandOff h;
  // before is the current row as read before the posting; the faces and Held are the amounts just
  // posted.
  h.refund = ComputePaidRefundAmounts(ItemAmountsOf(rsCurrent), ReadScreenAmounts().face, Held, bodies, receipts);
  // With no receipt the hand-off is cleared and the refund window is not shown.
  if (!h.refund.hasReceipt()) {
    ClearPaidRefundHandOff();
    MsgBox(QStringLiteral("There is no payment on this bill to refund."), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
    return;
  }
  h.control = txtControl->text();
  h.map3 = txtMap3->text();
  h.map4 = txtMap4->text();
  h.map5 = txtMap5->text();
  h.billNo = txtBillNo->text();
  h.adjNo = txtAdjNo->text();
  // NextAdjNo is the AdjNo this posting used.
  h.postedAdjNo = NextAdjNo;
  h.bill = posted;
  // The receipt is read now so the refund window can check it still stands so.
  h.receipt = ReadReceiptVersion(gConnection, h.refund.recNum);
  h.name = txtName->text();
  h.addr1 = txtAddr1->text();
  h.addr2 = txtAddr2->text();
  h.city = txtCity->text();
  h.state = cboState->currentText();
  h.zipCode = txtZipCode->text();
  h.zipCode2 = txtZipCode2->text();
  // The refund window shows the same lines and totals this window shows.
  for (size_t i = 0; i < faceBox.size(); ++i) h.itemShown[i] = Shows(faceBox[i]);
  h.totalShown = {Shows(txtCTotal), Shows(txtTTotal), Shows(txtSTotal)};
  SetPaidRefundHandOff(h);
  // The result is not used; when the program has no refund window the hand-off stays set and
  // nothing is shown.
  ShowPaidRefundWindow();
}
