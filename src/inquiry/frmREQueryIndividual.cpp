/*
 * Finds taxpayers' bills by name, bill number, control number or map number, steps through the
 * matches, and shows one bill's flags and amounts for a pay period. cmdSearch_Click opens a
 * SearchList through OpenBillsFrom. showCurrentBill then takes the current master row, gets its
 * bill row from CurrentBillRow and keeps that row in billRow_. showBillAmounts recomputes the
 * amount boxes from billRow_ and period_, so choosing a period option shows the same bill again at
 * the new period. The constructor reads the office's rate settings once and hides amount rows that
 * have no rate. The bottom buttons pass the shown bill number to other windows and are enabled
 * only once a bill is shown.
 */
#include "inquiry/frmREQueryIndividual.h"

#include <QCheckBox>
#include <QMdiSubWindow>

#include "core/PayFlag.h"
#include "db/Office.h"
#include "inquiry/BillDisplay.h"
#include "inquiry/HandOff.h"
#include "inquiry/InquiryWidgets.h"
#include "inquiry/PaymentInfo.h"
#include "shell/PrinterChoice.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/Surface.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "core/PublicFunctions.h"
#include "shell/TaskWindows.h"
#include "shell/CommandGuard.h"
#include "shell/WindowSupport.h"

REGISTER_TASK_WINDOW(frmREQueryIndividual)

namespace {

// Every amount box is written through this mask, and showBillAmounts parses the masked text back
// with Money::parse to add up the totals.
const QString kMask = QStringLiteral("$###,###,###.00");

// The amount boxes in the order of the nine taxing items, then the totals.
const char* const kAmountBoxes[] = {"txtCounty",    "txtLibrary",   "txtC1Face", "txtTwp",     "txtSpecFace1",
                                    "txtSpecFace2", "txtSpecFace3", "txtSchool", "txtSch1Face"};

// A display-only box: bold 8.25-point text, disabled so it cannot be typed into until showRow
// enables it.
QLineEdit* ShownBox(QWidget* parent, const QString& name, double l, double t, double w, double h) {
  auto* b = Form::TextBox(parent, name, l, t, w, h);
  QFont f(Surface::familyFor(QStringLiteral("MS Sans Serif")));
  f.setPointSizeF(8.25);
  f.setBold(true);
  b->setFont(f);
  b->setEnabled(false);
  return b;
}

}  // namespace

frmREQueryIndividual::frmREQueryIndividual() {
  setWindowTitle(QStringLiteral("Query Individual Taxpayers"));
  Form::SetOuterSize(this, 10485, 9400);

  search_ = SearchTypeFrame(this, 240, 240);

  cmdSearch_ = Form::Button(this, "cmdSearch", "&Search", 8640, 360, 1455, 375);
  WindowSupport::SetDefaultAndCancel(this, cmdSearch_, nullptr);
  cmdBackward_ = ArrowButton(this, "cmdBackward", false, 8640, 840, 375, 495);
  CaptionBox(this, "txtSearch", "Search", 9000, 960, 735, 285);
  cmdForward_ = ArrowButton(this, "cmdForward", true, 9720, 840, 375, 495);
  // The arrows stay off until a search shows a bill; Clear Screen turns them off again.
  cmdForward_->setEnabled(false);
  cmdBackward_->setEnabled(false);
  auto* clear = Form::Button(this, "cmdClearScreen", "&Clear Screen", 8640, 1440, 1455, 375);
  auto* print = Form::Button(this, "cmdPrintScreen", "&Print Screen", 8640, 1920, 1455, 375);

  auto* bill = Form::Frame(this, "fraPropertyDescription", "Property &Description", 240, 2520, 9855, 5535);
  Form::Label(bill, "lblPControl", "Control #:", 120, 360, 795, 255);
  ShownBox(bill, "txtPControl", 960, 360, 855, 285);
  chkHFFlag_ = Form::CheckBox(bill, "chkHFFlag", "Homestead/Farmstead", 2040, 360, 2175, 195);
  chkHFFlag_->setLayoutDirection(Qt::RightToLeft);
  chkHFFlag_->setEnabled(false);
  Form::Label(bill, "lblPMap", "Map #:", 4440, 360, 615, 255);
  ShownBox(bill, "txtPMap3", 5160, 360, 975, 285);
  Form::Label(bill, "lblPMapDash1", "-", 6120, 360, 135, 255);
  ShownBox(bill, "txtPMap4", 6240, 360, 615, 285);
  Form::Label(bill, "lblPMapDash2", "-", 6840, 360, 135, 255);
  ShownBox(bill, "txtPMap5", 6960, 360, 975, 285);
  Form::Label(bill, "lblPName", "Name:", 240, 720, 615, 255);
  ShownBox(bill, "txtPName", 960, 720, 3255, 285);
  Form::Label(bill, "lblPBill", "Bill #:", 4680, 720, 615, 255);
  ShownBox(bill, "txtPBillNo", 5400, 720, 615, 285)->setToolTip("Enter Bill #");
  lblMessage_ = Form::Label(bill, "lblMessage", QString(), 240, 1320, 7695, 495);
  lblMessage_->setAlignment(Qt::AlignCenter);
  QFont messageFont = lblMessage_->font();
  messageFont.setPointSizeF(9.75);
  messageFont.setBold(true);
  lblMessage_->setFont(messageFont);
  const std::pair<const char*, const char*> flags[] = {{"County Pd:", "txtCPayFlag"},
                                                       {"T/B/C Pd:", "txtTPayFlag"},
                                                       {"School Pd:", "txtSPayFlag"},
                                                       {"Adjusted:", "txtAdjFlag"},
                                                       {"Address:", "txtCAddrFlag"}};
  const double flagLeft[] = {1320, 2880, 4440, 6240, 7560};
  for (int i = 0; i < 5; ++i) {
    // Each label is named from its box, "lbl" plus the box name after "txt" (txtCPayFlag gives
    // lblCPayFlag), and sits 1020 twips left of the box.
    Form::Label(bill, QStringLiteral("lbl") + QString(flags[i].second).mid(3), flags[i].first, flagLeft[i] - 1020, 2160,
                975, 255)
        ->setAlignment(Qt::AlignRight);
    ShownBox(bill, flags[i].second, flagLeft[i], 2160, 375, 285)->setAlignment(Qt::AlignCenter);
  }
  // Below the border the frame's caption stands over.
  auto* periods = Form::Frame(bill, "frmPayPeriod", QString(), 8160, 240, 1455, 975);
  optDiscount_ = Form::Option(periods, "optDiscount", "Discount", 120, 120, 1215, 255);
  optFace_ = Form::Option(periods, "optFace", "Face", 120, 360, 1215, 255);
  optPenalty_ = Form::Option(periods, "optPenalty", "Penalty", 120, 600, 1215, 255);
  auto* payments = Form::Frame(bill, "fraPayments", QString(), 8160, 1230, 1455, 1275);
  for (int n = 1; n <= 3; ++n) {
    // The three payment rows are 360 twips apart: payment 1 at 240, payment 2 at 600, payment 3 at
    // 960.
    Form::Label(payments, QStringLiteral("lblPayment%1").arg(n), QStringLiteral("Payment %1  ").arg(n), 60,
                240 + 360 * (n - 1), 900, 255);
    ShownBox(payments, QStringLiteral("txtPayment%1").arg(n), 960, 240 + 360 * (n - 1), 375, 285)
        ->setAlignment(Qt::AlignCenter);
  }
  auto* amounts = Form::Frame(bill, "fraAmounts", QString(), 360, 2520, 9135, 2805);
  struct AmountRow {
    const char* label;
    const char* name;
    double left, top;
  };
  const AmountRow rows[] = {{"County:", "County", 1200, 360},        {"Library:", "Library", 1200, 720},
                            {"County Debt:", "C1Face", 1200, 1080},  {"Tot County:", "CTotal", 1200, 1920},
                            {"Twp/Boro:", "Twp", 4200, 360},         {"Special 1:", "SpecFace1", 4200, 720},
                            {"Special 2:", "SpecFace2", 4200, 1080}, {"Special 3:", "SpecFace3", 4200, 1440},
                            {"Tot Twp:", "TTotal", 4200, 1920},      {"Grand Total:", "Total", 4200, 2400},
                            {"School:", "School", 7200, 360},        {"School Debt:", "Sch1Face", 7200, 720},
                            {"Tot School:", "STotal", 7200, 1920}};
  // Each label sits 1140 twips left of its box (the County box at 1200, its label at 60). The
  // "lbl"/"txt" plus name naming is what showRow and box() use later to find the widgets.
  for (const AmountRow& r : rows) {
    Form::Label(amounts, QStringLiteral("lbl") + r.name, r.label, r.left - 1140, r.top, 1080, 255)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ShownBox(amounts, QStringLiteral("txt") + r.name, r.left, r.top, 1575, 285)->setAlignment(Qt::AlignRight);
  }
  // The totals are computed by showBillAmounts and are never typed in, so they are read-only and
  // skipped by the tab key.
  for (const char* total : {"txtCTotal", "txtTTotal", "txtSTotal", "txtTotal"}) {
    box(total)->setReadOnly(true);
    box(total)->setFocusPolicy(Qt::NoFocus);
  }
  txtSearching_ = SearchingText(bill, 2520, 600, 4935, 1275);

  struct Bottom {
    const char* name;
    const char* caption;
    double left, width;
    void (frmREQueryIndividual::*slot)();
  };
  // Each button's slot is a member pointer. All six start disabled and are collected in
  // billButtons_, which EnableHandOffButtons and cmdClearScreen_Click switch as a group.
  const Bottom bottom[] = {
      {"cmdPayment", "&Receive Payment", 120, 1455, &frmREQueryIndividual::cmdPayment_Click},
      {"cmdAdjust", "&Adjust Amount", 1680, 1455, &frmREQueryIndividual::cmdAdjust_Click},
      {"cmdAddress", "A&ddress Change", 3240, 1455, &frmREQueryIndividual::cmdAddress_Click},
      {"cmdPrintTaxBillCT", "Print C/T &Tax Bill", 4800, 1455, &frmREQueryIndividual::cmdPrintTaxBillCT_Click},
      {"cmdPrintTaxBillSC", "Print SC &Tax Bill", 6360, 1455, &frmREQueryIndividual::cmdPrintTaxBillSC_Click},
      {"cmdPaymentInfo", "Payment &Info", 7920, 1215, &frmREQueryIndividual::cmdPaymentInfo_Click},
  };
  for (const Bottom& b : bottom) {
    auto* button = Form::Button(this, b.name, b.caption, b.left, 8280, b.width, 375);
    connect(button, &QPushButton::clicked, this,
            Guarded(this, ShowAction(QStringLiteral("The bill could not be opened in the chosen window.")), b.slot));
    button->setEnabled(false);
    billButtons_.push_back(button);
  }
  auto* exit = Form::Button(this, "cmdExit", "E&xit", 9240, 8280, 975, 375);

  search_.onChosen(this, [this](BillSearch type) { chooseType(type); });
  // toggled fires for the option turned off as well as the one turned on; the on test makes a
  // period change reshow the amounts once.
  for (auto [box, level] : {std::pair{optDiscount_, PayFlag::Discount}, std::pair{optFace_, PayFlag::Face},
                            std::pair{optPenalty_, PayFlag::Penalty}})
    connect(box, &QRadioButton::toggled, this, [this, level](bool on) {
      if (on) setPeriod(PayFlag::letterOf(level));
    });
  UpperCaseTyping(search_.txtBillNo);
  UpperCaseTyping(search_.txtControl);
  // Leaving the bill box reformats the number the same way cmdSearch_Click does before it
  // searches.
  Form::OnLostFocus(search_.txtBillNo,
                    [this] { search_.txtBillNo->setText(FormatRightAligned(search_.txtBillNo->text(), "####0")); });
  connect(cmdSearch_, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The search could not be made."), &frmREQueryIndividual::cmdSearch_Click));
  connect(cmdForward_, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The next bill could not be shown."), &frmREQueryIndividual::cmdForward_Click));
  connect(cmdBackward_, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The previous bill could not be shown."), &frmREQueryIndividual::cmdBackward_Click));
  connect(clear, &QPushButton::clicked, this, &frmREQueryIndividual::cmdClearScreen_Click);
  connect(print, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The screen"), &frmREQueryIndividual::cmdPrintScreen_Click));
  connect(exit, &QPushButton::clicked, this, &frmREQueryIndividual::cmdExit_Click);

  // The office's settings decide which amount rows are shown.
  Db& db = gConnection;
  auto county = CountyMillfile(db);
  auto office = OfficeMillfile(db);
  auto municipality = OfficeTwpboro(db);
  // A missing settings row counts as a zero rate, which hides the rows that depend on it.
  auto rate = [](const std::optional<Row>& r, const char* c) { return r ? r->real(c) : 0.0; };
  const double countyRate = rate(county, "SMR"), countyDebtRate = rate(county, "S1MR");
  const double libraryRate = rate(office, "LMR"), municipalRate = rate(office, "TMR");
  const double schoolRate = rate(office, "SMR");
  const QString countyDebtName = county ? county->text("S1TaxName").trimmed() : QString();
  const QString schoolDebtName = office ? office->text("S1TaxName").trimmed() : QString();
  if (office) {
    discDate_ = office->date("DiscDate");
    faceDate2_ = office->date("FaceDate2");
  }
  // Special taxes fill indexes 1 to 3 so they match the SpecFace1-3 box names; index 0 is unused,
  // and only the first three rows are taken.
  QString specialName[4];
  double specialRate[4] = {0, 0, 0, 0};
  int n = 1;
  for (const Row& s : OfficeSpecialTaxes(db)) {
    if (n > 3) break;
    specialName[n] = s.text("Desc1").trimmed();
    specialRate[n++] = s.real("Mill");
  }
  // Hides or shows both the label and the box. A shown amount box is also enabled, while total
  // boxes keep their read-only, no-focus state.
  auto showRow = [this](const QString& name, bool shown, bool total = false) {
    findChild<QLabel*>(QStringLiteral("lbl") + name)->setVisible(shown);
    box(QStringLiteral("txt") + name)->setVisible(shown);
    if (!total) box(QStringLiteral("txt") + name)->setEnabled(shown);
  };
  showRow("County", countyRate != 0);
  showRow("Library", libraryRate != 0);
  showRow("C1Face", countyDebtRate != 0);
  if (countyDebtRate != 0) findChild<QLabel*>("lblC1Face")->setText(countyDebtName + ":");
  // Each total row is shown when any of its parts has a rate.
  showRow("CTotal", libraryRate != 0 || countyRate != 0 || countyDebtRate != 0, true);
  showRow("Twp", municipalRate != 0);
  const QString bt = municipality ? municipality->text("BTFlag") : QString();
  // BTFlag "T" gives Township and "B" gives Borough; any other value, or no row at all, gives
  // City.
  findChild<QLabel*>("lblTwp")->setText(bt == "T" ? "Township:" : bt == "B" ? "Borough:" : "City:");
  for (int i = 1; i <= 3; ++i) {
    showRow(QStringLiteral("SpecFace%1").arg(i), specialRate[i] != 0);
    if (specialRate[i] != 0) findChild<QLabel*>(QStringLiteral("lblSpecFace%1").arg(i))->setText(specialName[i] + ":");
  }
  showRow("TTotal", municipalRate != 0 || specialRate[1] != 0 || specialRate[2] != 0 || specialRate[3] != 0, true);
  showRow("School", schoolRate != 0);
  // The school debt row depends on its tax name being set, not on a rate.
  showRow("Sch1Face", !schoolDebtName.isEmpty());
  if (!schoolDebtName.isEmpty()) findChild<QLabel*>("lblSch1Face")->setText(schoolDebtName + ":");
  showRow("STotal", schoolRate != 0 || !schoolDebtName.isEmpty(), true);

  // Only the name search's frame starts open, matching the name option that showEvent selects.
  search_.fraName->setEnabled(true);
  search_.fraBill->setEnabled(false);
  search_.fraControl->setEnabled(false);
  search_.fraMap->setEnabled(false);
  Form::CenterOnMain(this, 390);
}

QLineEdit* frmREQueryIndividual::box(const QString& name) const { return findChild<QLineEdit*>(name); }

// Each time the window is shown or brought back to the front, the name search
// is chosen again.
void frmREQueryIndividual::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  search_.optName->setChecked(true);
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  // Connected once only: showEvent runs on every show, and a second connection would select the
  // name search twice on each activation.
  if (sub && !activationHooked_) {
    connect(sub, &QMdiSubWindow::aboutToActivate, this, [this] { search_.optName->setChecked(true); });
    activationHooked_ = true;
  }
}

BillSearch frmREQueryIndividual::searchType() const { return search_.chosen(); }

void frmREQueryIndividual::chooseType(BillSearch type) { search_.choose(type); }

// Uses PayPeriodOn to pick the period letter for today from the office's discount date and second
// face date.
QChar frmREQueryIndividual::periodRule() const { return PayPeriodOn(Clock::today(), discDate_, faceDate2_); }

void frmREQueryIndividual::setPeriod(QChar period) {
  period_ = period;
  showBillAmounts();
}

void frmREQueryIndividual::cmdSearch_Click() {
  // With no period option checked, the period comes from the date rule before the bill is shown.
  // Afterwards the matching option is checked, which fires toggled and shows the amounts again at
  // that same period.
  const bool noPeriod = !optDiscount_->isChecked() && !optFace_->isChecked() && !optPenalty_->isChecked();
  if (noPeriod) period_ = periodRule();
  search_.txtBillNo->setText(FormatRightAligned(search_.txtBillNo->text(), "####0"));
  txtSearching_->show();
  txtSearching_->repaint();
  BillCriteria typed{search_.txtName->text(), search_.txtBillNo->text(), search_.txtControl->text(),
                     search_.txtMap3->text(), search_.txtMap4->text(),   search_.txtMap5->text()};
  list_ = OpenBillsFrom(gConnection, searchType(), typed);
  // showCurrentBill returns false only after it has closed the window, so nothing more is touched
  // then.
  if (!showCurrentBill()) return;
  if (noPeriod) {
    const PayFlag p = PayFlag::fromLetter(periodRule());
    (p == PayFlag::Discount ? optDiscount_ : p == PayFlag::Face ? optFace_ : optPenalty_)->setChecked(true);
  }
  cmdForward_->setEnabled(true);
  cmdBackward_->setEnabled(true);
}

void frmREQueryIndividual::cmdForward_Click() {
  if (!list_) return;
  // setPosition clamps at count(), so once past the end, forward leaves the position as it is and
  // the end message shows again.
  if (!list_->pastEnd()) list_->setPosition(list_->position() + 1);
  showCurrentBill();
}

void frmREQueryIndividual::cmdBackward_Click() {
  if (!list_) return;
  if (!list_->beforeStart()) list_->setPosition(list_->position() - 1);
  showCurrentBill();
}

bool frmREQueryIndividual::showCurrentBill() {
  // Off the rows, the message names the end the list stands beyond (the beginning when before the
  // start). It returns true, so a search still enables the arrows.
  if (!list_->atRow()) {
    txtSearching_->hide();
    txtSearching_->repaint();
    MsgBox(list_->beforeStart() ? QStringLiteral("You have reached the beginning of the file")
                                : QStringLiteral("You have reached the end of the file"),
           MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Query Taxpayers"));
    return true;
  }
  lblMessage_->clear();
  // The pay and address flags shown further down come from this master row; the name, map, control
  // number and amounts come from the bill row.
  const Row master = *list_->current();
  auto bill = CurrentBillRow(gConnection, master);
  if (!bill) {
    MsgBox(kIncompleteAdjustment, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Database Integrity Error"));
    close();
    return false;
  }
  billRow_ = bill;
  showBillAmounts();
  // Disables the first enabled search frame it finds and stops there.
  for (QGroupBox* f : {search_.fraName, search_.fraBill, search_.fraControl, search_.fraMap}) {
    if (f->isEnabled()) {
      f->setEnabled(false);
      break;
    }
  }
  box("txtPControl")->setText(bill->text("Control"));
  chkHFFlag_->setChecked(bill->text("HFFlag") == QLatin1String("A"));
  box("txtPName")->setText(bill->text("Name"));
  box("txtPMap3")->setText(bill->text("Map3"));
  box("txtPMap4")->setText(bill->text("Map4"));
  box("txtPMap5")->setText(bill->text("Map5"));
  box("txtPBillNo")->setText(bill->text("BillNo"));
  const char* flags[][2] = {{"txtCPayFlag", "CPayFlag"}, {"txtTPayFlag", "TPayFlag"},  {"txtSPayFlag", "SPayFlag"},
                            {"txtPayment1", "Pay1Flag"}, {"txtPayment2", "Pay2Flag"},  {"txtPayment3", "Pay3Flag"},
                            {"txtAdjFlag", "AdjFlag"},   {"txtCAddrFlag", "CAddrFlag"}};
  for (auto& f : flags) box(f[0])->setText(master.text(f[1]));
  // The search options stay locked until Clear Screen opens them again.
  for (QRadioButton* o : {search_.optName, search_.optBill, search_.optControl, search_.optMap}) o->setEnabled(false);
  EnableHandOffButtons(billButtons_, true);
  cmdSearch_->setEnabled(false);
  txtSearching_->hide();
  txtSearching_->repaint();
  return true;
}

// The totals are added from the text the boxes show, parsed back; an empty or unparsable box
// counts as zero. For example, a county of 100.00, a library of 5.50 and no county debt give a
// county total of 105.50. The grand total is built the same way from the three totals.
void frmREQueryIndividual::showBillAmounts() {
  if (!billRow_) return;
  const auto amounts = AmountsAtPeriod(*billRow_, period_);
  for (size_t i = 0; i < amounts.size(); ++i) box(kAmountBoxes[i])->setText(FormatMask(amounts[i], kMask));
  auto shown = [this](const char* name) { return Money::parse(box(name)->text()).value_or(Money()); };
  box("txtCTotal")->setText(FormatMask(shown("txtCounty") + shown("txtLibrary") + shown("txtC1Face"), kMask));
  box("txtTTotal")
      ->setText(
          FormatMask(shown("txtTwp") + shown("txtSpecFace1") + shown("txtSpecFace2") + shown("txtSpecFace3"), kMask));
  box("txtSTotal")->setText(FormatMask(shown("txtSchool") + shown("txtSch1Face"), kMask));
  box("txtTotal")->setText(FormatMask(shown("txtCTotal") + shown("txtTTotal") + shown("txtSTotal"), kMask));
}

void frmREQueryIndividual::cmdClearScreen_Click() {
  cmdForward_->setEnabled(false);
  cmdBackward_->setEnabled(false);
  for (QPushButton* b : billButtons_) b->setEnabled(false);
  cmdSearch_->setEnabled(true);
  for (QRadioButton* o : {search_.optName, search_.optBill, search_.optControl, search_.optMap}) o->setEnabled(true);
  // The frame for the checked search option is opened, with the map frame when no other option is
  // checked, and the focus goes to that frame's first box.
  QGroupBox* frame = search_.optName->isChecked()      ? search_.fraName
                     : search_.optBill->isChecked()    ? search_.fraBill
                     : search_.optControl->isChecked() ? search_.fraControl
                                                       : search_.fraMap;
  frame->setEnabled(true);
  QLineEdit* first = frame == search_.fraName      ? search_.txtName
                     : frame == search_.fraBill    ? search_.txtBillNo
                     : frame == search_.fraControl ? search_.txtControl
                                                   : search_.txtMap3;
  first->setFocus();
  for (QLineEdit* b : {search_.txtName, search_.txtBillNo, search_.txtControl}) b->clear();
  chkHFFlag_->setChecked(false);
  for (const char* name : {"txtMap3", "txtMap4", "txtMap5", "txtPControl", "txtPName", "txtPMap3", "txtPMap4",
                           "txtPMap5", "txtPBillNo", "txtCTotal", "txtTTotal", "txtSTotal", "txtTotal"})
    box(name)->clear();
  for (const char* name : kAmountBoxes) box(name)->clear();
  lblMessage_->clear();
}

void frmREQueryIndividual::cmdPrintScreen_Click() { PrintForm(this, PageOrientation::Portrait); }

void frmREQueryIndividual::cmdPaymentInfo_Click() {
  const QString bill = box("txtPBillNo")->text();
  // With no bill shown there is nothing to look up. With all three pay flags blank, the message is
  // shown instead of the payment details.
  if (bill.isEmpty()) return;
  if (box("txtCPayFlag")->text().trimmed().isEmpty() && box("txtTPayFlag")->text().trimmed().isEmpty() &&
      box("txtSPayFlag")->text().trimmed().isEmpty()) {
    MsgBox(QStringLiteral("There Has Been No Payment Made On This Account."), MsgButtons::Ok, MsgIcon::Exclamation,
           QStringLiteral("Query Taxpayers"));
    return;
  }
  ShowPaymentInformation(BuildPaymentInfo(gConnection, bill));
}

void frmREQueryIndividual::handOff(const HandOffTarget& target) {
  const QString bill = box("txtPBillNo")->text();
  // Hands the bill over only while one is shown; the three hand-off buttons go through here.
  if (!bill.isEmpty()) HandOff(target, bill);
}

void frmREQueryIndividual::cmdPayment_Click() { handOff(HandOffTargets::ReceivePayment); }
void frmREQueryIndividual::cmdAdjust_Click() { handOff(HandOffTargets::AdjustTaxBill); }
void frmREQueryIndividual::cmdAddress_Click() { handOff(HandOffTargets::AddressChange); }

void frmREQueryIndividual::cmdPrintTaxBillCT_Click() {
  const QString bill = box("txtPBillNo")->text();
  // Tax bills go through HandOffTaxBill instead of HandOff, with the same check for a shown bill.
  if (!bill.isEmpty()) HandOffTaxBill(HandOffTargets::TaxBillCT, bill);
}

void frmREQueryIndividual::cmdPrintTaxBillSC_Click() {
  const QString bill = box("txtPBillNo")->text();
  if (!bill.isEmpty()) HandOffTaxBill(HandOffTargets::TaxBillSC, bill);
}

void frmREQueryIndividual::cmdExit_Click() { close(); }
