/*
 * Runs the certification window: a bill number typed in is looked up and shown, along with the
 * next certification number, the office's fee and today's date. Print then checks the entry,
 * records the certification unless Reprint is ticked, prints the copies asked for and marks the
 * certification printed. Office is read once at load. Bill holds the last successful look-up, and
 * Print does nothing without both. LookingUp keeps the bill box's own rewrites and focus changes
 * from starting a second look-up. The certification boxes and Print are enabled only while a bill
 * is held, and Query only while none is.
 */
#include "certification/frmRECertification.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "certification/CertificationPrint.h"
#include "certification/frmRECertificationCompany.h"
#include "db/DistrictFile.h"
#include "platform/PrintJobs.h"
#include "platform/Prompter.h"
#include "printing/Copies.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "core/PublicFunctions.h"
#include "shell/TaskWindows.h"
#include "shell/WindowSupport.h"
#include "shell/CommandGuard.h"

REGISTER_TASK_WINDOW(frmRECertification)

namespace {

const QString kTitle = QStringLiteral("Print Real Estate Tax Certification");

// These are the texts of the copies question, which offers 1 copy by default.
const CopiesQuestion kCertificationCopies{
    QStringLiteral("Enter the number of certifications to print:"),
    QStringLiteral("Print Certification"),
    QStringLiteral("1"),
    QStringLiteral("Are you sure you want to cancel the printing of this Certification?"),
    QStringLiteral("Cancel Print Certification"),
    QStringLiteral("Certification NOT printed."),
    QStringLiteral("Print Certification"),
    QStringLiteral("Number Of Certifications Must Be Numeric."),
    QStringLiteral("Print Certification"),
    QStringLiteral("Invalid Number Of Certifications. Number must be between 0 and 9."),
    QStringLiteral("Print Certification"),
};

}  // namespace

frmRECertification::frmRECertification(QWidget* parent) : QWidget(parent) {
  // The window needs the certification table before it builds any controls.
  RequireTable(gConnection, "TCCertification");
  setObjectName(QStringLiteral("frmRECertification"));
  setWindowTitle(kTitle);
  BuildControls();
  // Form_Load runs after BuildControls because it fills the company list and disables the
  // certification boxes.
  Form_Load();
}

void frmRECertification::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window is centred on its first showing only, and later showings keep where it was moved.
  if (!centred) {
    centred = true;
    Form::CenterOnMain(this, 390);
  }
}

void frmRECertification::BuildControls() {
  using namespace Form;
  SetOuterSize(this, 9770, 6870);
  // Each label sits 40 below its box's top so its text lines up with the box's text.
  auto label = [](QWidget* p, const char* caption, double l, double t, double w) {
    return Label(p, QString(), QString::fromLatin1(caption), l, t + 40, w, 255);
  };
  // Display boxes are read-only, and a max of 0 is passed on unchanged.
  auto shown = [](QWidget* p, const char* name, double l, double t, double w, int max = 0) {
    QLineEdit* e = TextBox(p, QString::fromLatin1(name), l, t, w, 315, max);
    e->setReadOnly(true);
    return e;
  };

  label(this, "Bill #:", 120, 120, 700);
  txtBillNo = TextBox(this, "txtBillNo", 840, 120, 900, 315, 5);
  cmdQuery = Button(this, "cmdQuery", "&Query", 1980, 90, 1300, 375);
  cmdClearScreen = Button(this, "cmdClearScreen", "Clear Screen", 3400, 90, 1500, 375);

  // The bill's property, owner and current address.
  fraAddress = Frame(this, "fraAddress", "Property Description", 120, 600, 5400, 5100);
  QWidget* f = fraAddress;
  // The rows are 340 apart from 300: row(6) is 2340.
  auto row = [](int n) { return 300.0 + 340.0 * n; };
  label(f, "Control #:", 120, row(0), 1300);
  txtControl = shown(f, "txtControl", 1450, row(0), 1100, 8);
  label(f, "Map #:", 2700, row(0), 700);
  txtMap = shown(f, "txtMap", 3400, row(0), 1850);
  label(f, "Name:", 120, row(1), 1300);
  txtName = shown(f, "txtName", 1450, row(1), 3800, 50);
  label(f, "Co Owner:", 120, row(2), 1300);
  txtCoOwner = shown(f, "txtCoOwner", 1450, row(2), 3800, 50);
  label(f, "Address 1:", 120, row(3), 1300);
  txtAddr1 = shown(f, "txtAddr1", 1450, row(3), 3800, 50);
  label(f, "Address 2:", 120, row(4), 1300);
  txtAddr2 = shown(f, "txtAddr2", 1450, row(4), 3800, 50);
  label(f, "City:", 120, row(5), 1300);
  txtCity = shown(f, "txtCity", 1450, row(5), 3800, 35);
  label(f, "State:", 120, row(6), 1300);
  cboState = Combo(f, "cboState", 1450, row(6), 800, 315);
  label(f, "Zipcode:", 2400, row(6), 900);
  txtZipCode = shown(f, "txtZipCode", 3300, row(6), 800, 5);
  txtZipCode2 = shown(f, "txtZipCode2", 4200, row(6), 650, 4);
  label(f, "Description 1:", 120, row(7), 1300);
  txtDesc1 = shown(f, "txtDesc1", 1450, row(7), 3800, 50);
  label(f, "Description 2:", 120, row(8), 1300);
  txtDesc2 = shown(f, "txtDesc2", 1450, row(8), 3800, 50);
  label(f, "Description 3:", 120, row(9), 1300);
  txtDesc3 = shown(f, "txtDesc3", 1450, row(9), 3800, 50);
  label(f, "Land Use:", 120, row(10), 1300);
  cboLandUse = Combo(f, "cboLandUse", 1450, row(10), 800, 315);
  label(f, "Acreage:", 2400, row(10), 900);
  txtAcreage = shown(f, "txtAcreage", 3300, row(10), 1100, 10);
  label(f, "Deed Ref:", 120, row(11), 1300);
  txtDeedBook = shown(f, "txtDeedBook", 1450, row(11), 800, 5);
  txtDeedPage = shown(f, "txtDeedPage", 2350, row(11), 800, 5);
  label(f, "Assessed Land:", 120, row(12), 1300);
  txtAssLand = shown(f, "txtAssLand", 1450, row(12), 1300, 10);
  label(f, "Assessed Impr.:", 120, row(13), 1300);
  txtAssImpr = shown(f, "txtAssImpr", 1450, row(13), 1300, 10);
  label(f, "Assessed Total:", 2900, row(13), 1300);
  txtAssTotal = shown(f, "txtAssTotal", 4150, row(13), 1100, 12);
  // These lists are editable with read-only text, so a shown value appears as text without the
  // clerk changing it.
  for (QComboBox* list : {cboState, cboLandUse}) {
    list->setEditable(true);
    list->lineEdit()->setReadOnly(true);
  }

  // The certification and its fee.
  fraCertification = Frame(this, "fraCertification", "Certification Description", 5640, 600, 3890, 5100);
  QWidget* c = fraCertification;
  label(c, "Certification #:", 120, row(0), 1650);
  txtCertNo = TextBox(c, "txtCertNo", 1850, row(0), 1900, 315, 18);
  label(c, "Certification Date:", 120, row(1), 1650);
  txtCertDate = TextBox(c, "txtCertDate", 1850, row(1), 1900, 315, 10);
  label(c, "Amount Due:", 120, row(2), 1650);
  txtAmountDue = TextBox(c, "txtAmountDue", 1850, row(2), 1900, 315);
  label(c, "Amount Paid:", 120, row(3), 1650);
  txtAmountPaid = TextBox(c, "txtAmountPaid", 1850, row(3), 1900, 315);
  label(c, "Check #:", 120, row(4), 1650);
  txtCheckNo = TextBox(c, "txtCheckNo", 1850, row(4), 1900, 315);
  label(c, "Requested By::", 120, row(5) + 100, 3600);
  cboCompany = Combo(c, "cboCompany", 120, row(6) + 100, 3650, 315);
  cboCompany->setEditable(true);
  // A typed company name is not added to the list; Print sends a name not on file to the company
  // window.
  cboCompany->setInsertPolicy(QComboBox::NoInsert);
  cmdAddEdit = Button(c, "cmdAddEdit", "Add/Edit", 2450, row(7) + 160, 1300, 375);
  chkReprint = CheckBox(c, "chkReprint", "Reprint Certification (Does Not Add To File)", 120, row(9), 3700, 600);

  cmdPrint = Button(this, "cmdPrint", "Print", 5640, 5850, 1800, 400);
  cmdCancel = Button(this, "cmdCancel", "Cancel / Exit", 7730, 5850, 1800, 400);

  Form::UpperCaseInput(txtBillNo);
  // A bill box filled to five characters runs the look-up at once; otherwise it waits for the
  // focus to leave.
  connect(txtBillNo, &QLineEdit::textChanged, this,
          Guarded(this, ShowAction("The bill could not be looked up."), &frmRECertification::txtBillNo_Change));
  Form::OnLostFocus(txtBillNo,
                    Guarded(this, ShowAction("The bill could not be looked up."), [this] { txtBillNo_LostFocus(); }));
  connect(cmdQuery, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The query window could not be opened."), &frmRECertification::cmdQuery_Click));
  connect(cmdClearScreen, &QPushButton::clicked, this, &frmRECertification::cmdClearScreen_Click);
  connect(cmdAddEdit, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The certification company could not be shown."),
                  &frmRECertification::cmdAddEdit_Click));
  connect(cmdPrint, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The certification"), &frmRECertification::cmdPrint_Click));
  connect(cmdCancel, &QPushButton::clicked, this, &frmRECertification::cmdCancel_Click);
  // Closing the window asks before it drops a certification being typed.
  WindowSupport::HoldsEntry(this, WindowSupport::SubjectFrom(QStringLiteral("bill"), txtBillNo), {txtBillNo});
}

void frmRECertification::Form_Load() {
  Office = ReadCertificationOffice(gConnection);
  // Without the office rows the window stays open, but the look-up and Print both stop early.
  if (!Office)
    MsgBox(QStringLiteral("The office's district, settings or municipality rows are missing."), MsgButtons::Ok,
           MsgIcon::Critical, kTitle);
  LoadCompanies();
  EnableCertification(false);
}

void frmRECertification::LoadCompanies() {
  cboCompany->clear();
  cboCompany->addItems(CompanyNames(gConnection));
  // Reloading clears both the selection and the typed text of the company box.
  cboCompany->setCurrentIndex(-1);
  cboCompany->setEditText(QString());
}

void frmRECertification::EnableCertification(bool on) {
  // The bill box is left out of this list, so a new bill number can always be typed.
  for (QWidget* w : std::initializer_list<QWidget*>{txtCheckNo, txtAmountDue, txtAmountPaid, txtCertDate, txtCertNo,
                                                    cmdAddEdit, cmdPrint, cmdClearScreen})
    w->setEnabled(on);
  cmdQuery->setEnabled(!on);
}

// ---------------------------------------------------------------------------
// The bill look-up.

void frmRECertification::txtBillNo_Change() {
  // Set while a look-up runs, so the box's own rewrite does not start another.
  if (LookingUp) return;
  // A lone "*" is cleared from the bill box.
  if (txtBillNo->text().trimmed() == QLatin1String("*")) {
    txtBillNo->clear();
    return;
  }
  if (txtBillNo->text().size() == 5) WindowSupport::RunMovingOn(txtBillNo, [this] { txtBillNo_LostFocus(); });
}

void frmRECertification::txtBillNo_LostFocus() {
  if (LookingUp) return;
  if (txtBillNo->text().trimmed().isEmpty()) {
    // Another box of the window may not take the focus before a bill is shown.
    QWidget* next = QApplication::focusWidget();
    // The focus is pulled back only from another box of this window; moving to another window is
    // allowed.
    if (next && next != txtBillNo && isAncestorOf(next)) txtBillNo->setFocus();
    return;
  }
  // "12" becomes "   12", and the box shows that form afterwards.
  const QString billNo = CertificationBillNumber(txtBillNo->text());
  // The bill on screen is looked up again too: a payment recorded meanwhile is
  // certified as paid.
  LookingUp = true;
  {
    // The blocker keeps this rewrite from firing txtBillNo_Change.
    const QSignalBlocker quiet(txtBillNo);
    txtBillNo->setText(billNo);
  }
  // With no office rows, the number is normalised but nothing is looked up.
  if (!Office) {
    LookingUp = false;
    return;
  }
  CertificationLookUp found = LookUpCertificationBill(gConnection, billNo);
  if (found.status == BillLookUpStatus::NotOnFile) {
    // The boxes keep what they showed, but no bill is held: nothing prints.
    Bill.reset();
    EnableCertification(false);
    MsgBox(QStringLiteral("Bill Number Not On File"), MsgButtons::Ok, MsgIcon::Exclamation,
           QStringLiteral("Receive Payment"));
    LookingUp = false;
    return;
  }
  if (found.status != BillLookUpStatus::Found) {
    MsgBox(found.status == BillLookUpStatus::AdjustmentRowsMissing ? QString::fromLatin1(kIncompleteAdjustmentText)
                                                                   : QString::fromLatin1(kIncompleteAddressChangeText),
           MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Database Integrity Error"));
    Bill.reset();
    LookingUp = false;
    // Marking the entry as taken keeps the close that follows from asking about a certification
    // being typed.
    WindowSupport::EntryTaken(this);  // the window's work ends here
    close();
    return;
  }
  // From here Print may run: Bill now holds the bill, its receipt sums and the next number.
  Bill = std::move(found);
  ShowBill(Bill->bill);
  txtCertNo->setText(Bill->nextCertNo);
  // The office fee fills Amount Due without a dollar sign; the check at Print rewrites the box.
  txtAmountDue->setText(FormatMask(Office->fee(), QStringLiteral("###,##0.00")));
  txtCertDate->setText(ShowDate(Bill->today));
  EnableCertification(true);
  WindowSupport::EntryTaken(this);
  // The focus goes to Check # once the bill is shown.
  txtCheckNo->setFocus();
  LookingUp = false;
}

// The detail columns come from the bill's current row. The name and address are then overwritten
// by the last address change when there is one, so the window shows the same owner as the page.
void frmRECertification::ShowBill(const BillHistory& bill) {
  const Row& details = bill.current();
  Form::ShowColumns(this, details,
                    {"Name", "CoOwner", "Addr1", "Addr2", "City", "State", "ZipCode", "ZipCode2", "Map", "Desc1",
                     "Desc2", "Desc3", "DeedBook", "DeedPage", "LandUse", "Acreage"});
  txtControl->setText(details.text("Control"));
  txtAssLand->setText(QString::number(details.integer("AssLand")));
  txtAssImpr->setText(QString::number(details.integer("AssImpr")));
  // The total is computed, not read: a land of 12000 and improvements of 48000 show 60000.
  txtAssTotal->setText(QString::number(details.integer("AssLand") + details.integer("AssImpr")));
  if (!bill.addresses.empty())
    Form::ShowColumns(this, bill.addresses.back(),
                      {"Name", "CoOwner", "Addr1", "Addr2", "City", "State", "ZipCode", "ZipCode2"});
}

// ---------------------------------------------------------------------------
// Buttons.

void frmRECertification::cmdClearScreen_Click() {
  // The search also finds the line edits inside the editable lists, so the state, land use and
  // company texts are cleared as well.
  for (QLineEdit* box : findChildren<QLineEdit*>()) box->clear();
  cboCompany->setEditText(QString());
  cboCompany->setCurrentIndex(-1);
  // Dropping the held bill disables Print until the next look-up.
  Bill.reset();
  EnableCertification(false);
  WindowSupport::EntryTaken(this);
  txtBillNo->setFocus();
}

void frmRECertification::cmdQuery_Click() { ShowTaskWindow(QStringLiteral("frmREQueryTC")); }

void frmRECertification::cmdCancel_Click() { close(); }

void frmRECertification::cmdAddEdit_Click() {
  // The typed name is passed to the company window. The list is then reloaded so a company added
  // there can be picked, which also empties the box.
  OpenCompanyWindow(cboCompany->currentText());
  LoadCompanies();
}

void frmRECertification::Refuse(const CertificationRefusal& refusal) {
  MsgBox(refusal.text, MsgButtons::Ok, refusal.icon, refusal.title);
  // The focus returns to the control whose object name the refusal gives.
  WindowSupport::BackAfterRefusal(Form::Control<QWidget>(this, refusal.focus));
}

void frmRECertification::cmdPrint_Click() {
  if (!Bill || !Office) return;
  // The bill number is taken from the master row as stored, blanks included, for the Reprint
  // check.
  CertificationEntry entry{
      txtCertNo->text(),  txtCertDate->text(),       txtAmountDue->text(),    txtAmountPaid->text(),
      txtCheckNo->text(), cboCompany->currentText(), chkReprint->isChecked(), Bill->bill.master.text("BillNo")};
  CheckedCertification cert;
  const auto refusal = CheckCertificationEntry(gConnection, entry, &cert);
  // The boxes take the rewritten amounts even when the entry is refused, so the clerk sees what
  // was checked.
  txtAmountDue->setText(entry.amountDue);
  txtAmountPaid->setText(entry.amountPaid);
  if (refusal) return Refuse(*refusal);

  // A company not on file is entered first; Print is pressed again to print.
  if (!FindCompany(gConnection, cert.company)) {
    OpenCompanyWindow(cert.company);
    return;
  }
  if (!ChoosePrinter(gConnection, PrinterRole::Letter, QString::fromLatin1(kNoLetterSizePrinter))) return;
  const auto copies = AskCopies(kCertificationCopies);
  if (!copies) return;
  // The copy count is held globally and counted down by the print loop below.
  gReceiptCopies = *copies;

  // The page is built before the certification is recorded, from the bill as last looked up.
  const CertificationPage page = MakeCertificationPage(*Office, *Bill, cert);
  const QString title = QStringLiteral("Tax Certification");
  // The number is taken before anything prints: a certificate whose print
  // fails or is cut off keeps its number on file, and no later certificate
  // prints it again.
  if (!chkReprint->isChecked()) {
    const Row& master = Bill->bill.master;
    // The record is refused when the bill changed since the look-up, because it is checked against
    // the version then read.
    const PostingRun run = RunPosting(
        [&] {
          RecordCertification(
              gConnection,
              {Office->key, txtControl->text(), master.text("BillNo"), txtMap->text(), txtName->text(), cert},
              Bill->bill.version());
        },
        [&](const DbError& error, bool changed) {
          MsgBox(QStringLiteral("Certification # %1 could not be recorded: %2\n\nNothing was printed.")
                     .arg(cert.certNo)
                     .arg(error.userText()),
                 MsgButtons::Ok, changed ? MsgIcon::Exclamation : MsgIcon::Critical, title);
        });
    if (run != PostingRun::Posted) {
      // A bill changed, or the number taken, at another desk: the bill is
      // shown as it now stands, with the next number.
      if (run == PostingRun::ChangedAtAnotherDesk) txtBillNo_LostFocus();
      return;
    }
  }

  QString notPrinted;  // why the certificate did not print; the surface has said so itself when empty
  bool printed = false;
  try {
    // No job means nothing printed. notPrinted stays empty because the surface has already told
    // the clerk.
    if (auto job = openPrintJob(PrinterRole::Letter, title)) {
      job->setOrientation(PageOrientation::Portrait);
      job->setFont(SurfaceFont{});
      while (gReceiptCopies > 0) {
        PrintCertificationPage(*job, page);
        --gReceiptCopies;
      }
      job->endDoc();
      printed = job->ok();
    }
  } catch (const std::exception& error) {  // the job is abandoned with its surface
    // An exception ends the copy loop early, so the count is reset for the next print.
    gReceiptCopies = 0;
    notPrinted = QString::fromLocal8Bit(error.what());
  }
  // A recorded certification that did not print keeps its number and its not-printed mark, so
  // Reprint can print it later.
  if (!printed) {
    // The entries stay; a recorded certification is printed again with Reprint.
    if (!chkReprint->isChecked())
      MsgBox(QStringLiteral("Certification # %1 is recorded, but it was not printed%2. Tick Reprint and press Print "
                            "to print it; its number is not given to another certification.")
                 .arg(cert.certNo)
                 .arg(notPrinted.isEmpty() ? QString() : QStringLiteral(": ") + notPrinted),
             MsgButtons::Ok, MsgIcon::Critical, title);
    else if (!notPrinted.isEmpty())
      MsgBox(QStringLiteral("The certification was not printed: ") + notPrinted, MsgButtons::Ok, MsgIcon::Critical,
             title);
    return;
  }
  try {
    // A printed reprint is marked too, which clears the not-printed mark of a certificate that
    // failed earlier.
    MarkCertificationPrinted(gConnection, cert.certNo);
  } catch (const DbError& error) {
    // Data restored at another desk meanwhile may not hold the record.
    MsgBox(QStringLiteral("Certification # %1 was printed%2, but could not be marked as printed: %3")
               .arg(cert.certNo)
               .arg(error.restoredAtAnotherDesk() ? QString() : QStringLiteral(" and is recorded"))
               .arg(error.userText()),
           MsgButtons::Ok, MsgIcon::Critical, title);
    // The screen is cleared either way, because the certificate has printed.
    cmdClearScreen_Click();
    return;
  }
  MsgBox(QStringLiteral("Printing Complete."), MsgButtons::Ok, MsgIcon::None, title);
  cmdClearScreen_Click();
}
