/*
 * Posts a mortgage company's payment file in one run and shows each record and its bill while it
 * goes. The constructor builds read-only controls, then loadSettings renames and reveals the
 * optional tax rows and picks a starting pay level from today's date. Each show queues
 * ImportMortgageDiskette through Guarded while no run is going. That run reads the disk file and
 * hands the records to PostDiskFile, whose per-record callback drives showRecord and
 * showProcessed. Every path after running_ is set, and any guard failure, ends in endRun, which
 * closes the window. txtBillNo_LostFocus is a separate look-up that shows a bill at payLevel_.
 */
#include "address/frmREMortgageCompanies.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include "db/Office.h"
#include "payments/ReceiptPrint.h"
#include "platform/Clock.h"
#include "platform/PrintJobs.h"
#include "platform/Prompter.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "core/PublicFunctions.h"
#include "shell/TaskWindows.h"
#include "shell/CommandGuard.h"

REGISTER_TASK_WINDOW(frmREMortgageCompanies)

namespace {

// Also the name given to the print job of the payments not posted.
const QString kCaption = QStringLiteral("Diskette Update From Mortgage Companies");
const QString kRunTitle = QStringLiteral("Update From Mortgage Companies");
const QString kStartTitle = QStringLiteral("Update From Mortgage Company");
// Amount formats every money box through this mask, with a dollar sign, thousands groups and two
// decimals.
const QString kAmountMask = QStringLiteral("$###,###,###.00");
// Height of one row in the layout's units; labels are drawn 30 lower and 30 shorter, and combos 30
// taller, so captions line up with the text in the boxes.
constexpr double kRow = 285;

QString Amount(Money m) { return FormatMask(m, kAmountMask); }

// A display box shows its text from the first character.
void ShowText(QLineEdit* box, const QString& text) {
  box->setText(text);
  // setText leaves the cursor at the end, so without this a text wider than the box would show
  // only its tail.
  box->setCursorPosition(0);
}

}  // namespace

frmREMortgageCompanies::frmREMortgageCompanies(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmREMortgageCompanies"));
  setWindowTitle(kCaption);
  // buildControls must run first, because loadSettings sets the text and visibility of labels and
  // boxes that buildControls creates.
  buildControls();
  loadSettings();
  // A run the guard ended early ends the window too: it has nothing left to show.
  OnCommandFailed(this, [this] { endRun(); });
}

void frmREMortgageCompanies::buildControls() {
  using namespace Form;
  SetOuterSize(this, 9765, 8355);
  // Each caption is placed 30 below the given top and is kRow - 30 = 255 high.
  auto label = [](QWidget* p, const QString& caption, double l, double t, double w = 1300) {
    return Label(p, QString(), caption, l, t + 30, w, kRow - 30);
  };
  // Every data box is read-only; max is passed on to TextBox as the box's length limit.
  auto shown = [](QWidget* p, const QString& name, double l, double t, double w, int max = 0) {
    QLineEdit* e = TextBox(p, name, l, t, w, kRow, max);
    e->setReadOnly(true);
    return e;
  };
  auto money = [&](QWidget* p, const QString& name, double l, double t) {
    QLineEdit* e = shown(p, name, l, t, 1500);
    e->setAlignment(Qt::AlignRight);
    return e;
  };
  // The combo is editable so that setEditText can show any stored value, even one not in its list,
  // but its line edit is read-only so the user cannot type.
  auto combo = [](QWidget* p, const QString& name, double l, double t, double w) {
    QComboBox* c = Combo(p, name, l, t, w, kRow + 30);
    c->setEditable(true);
    c->lineEdit()->setReadOnly(true);
    return c;
  };

  label(this, QStringLiteral("Bill #:"), 120, 120, 700);
  // Five characters, the width of the ####0 format that txtBillNo_LostFocus applies.
  txtBillNo = shown(this, QStringLiteral("txtBillNo"), 840, 120, 700, 5);
  label(this, QStringLiteral("Adj #:"), 1800, 120, 700);
  txtAdjNo = shown(this, QStringLiteral("txtAdjNo"), 2520, 120, 400, 2);
  label(this, QStringLiteral("Date Received:"), 5400, 120, 1500);
  txtDate = shown(this, QStringLiteral("txtDate"), 6960, 120, 1200, 10);

  fraPaymentInfo =
      Frame(this, QStringLiteral("fraPaymentInfo"), QStringLiteral("Payment &Information"), 120, 540, 9525, 1140);
  QWidget* p = fraPaymentInfo;
  label(p, QStringLiteral("Amount:"), 120, 300, 900);
  txtAmount = money(p, QStringLiteral("txtAmount"), 1080, 300);
  label(p, QStringLiteral("Payor:"), 2880, 300, 700);
  txtPayor = shown(p, QStringLiteral("txtPayor"), 3600, 300, 3300, 30);
  label(p, QStringLiteral("Check #/ Cash:"), 120, 700, 1500);
  txtChecknum = shown(p, QStringLiteral("txtChecknum"), 1680, 700, 1300, 10);

  fraAddress = Frame(this, QStringLiteral("fraAddress"), QStringLiteral("Property Description"), 120, 1800, 9525, 3780);
  QWidget* f = fraAddress;
  label(f, QStringLiteral("Control #:"), 120, 300);
  txtControl = shown(f, QStringLiteral("txtControl"), 1440, 300, 900, 6);
  label(f, QStringLiteral("Map #:"), 4800, 300, 700);
  txtMap = shown(f, QStringLiteral("txtMap"), 5520, 300, 2200, 20);
  label(f, QStringLiteral("Name:"), 120, 660);
  txtName = shown(f, QStringLiteral("txtName"), 1440, 660, 3300, 30);
  label(f, QStringLiteral("Address 1:"), 120, 1020);
  txtAddr1 = shown(f, QStringLiteral("txtAddr1"), 1440, 1020, 3300);
  label(f, QStringLiteral("Address 2:"), 120, 1380);
  txtAddr2 = shown(f, QStringLiteral("txtAddr2"), 1440, 1380, 3300);
  label(f, QStringLiteral("City:"), 120, 1740);
  txtCity = shown(f, QStringLiteral("txtCity"), 1440, 1740, 2200);
  label(f, QStringLiteral("State:"), 120, 2100);
  cboState = combo(f, QStringLiteral("cboState"), 1440, 2100, 700);
  label(f, QStringLiteral("Zipcode:"), 2280, 2100, 900);
  txtZipCode = shown(f, QStringLiteral("txtZipCode"), 3180, 2100, 700);
  txtZipCode2 = shown(f, QStringLiteral("txtZipCode2"), 3960, 2100, 600);
  label(f, QStringLiteral("Description 1:"), 4800, 660);
  txtDesc1 = shown(f, QStringLiteral("txtDesc1"), 6120, 660, 3240);
  label(f, QStringLiteral("Description 2:"), 4800, 1020);
  txtDesc2 = shown(f, QStringLiteral("txtDesc2"), 6120, 1020, 3240);
  label(f, QStringLiteral("Description 3:"), 4800, 1380);
  txtDesc3 = shown(f, QStringLiteral("txtDesc3"), 6120, 1380, 3240);
  label(f, QStringLiteral("Deed Ref:"), 4800, 1740);
  txtDeedBook = shown(f, QStringLiteral("txtDeedBook"), 6120, 1740, 900);
  txtDeedPage = shown(f, QStringLiteral("txtDeedPage"), 7080, 1740, 700);
  label(f, QStringLiteral("Land Use:"), 4800, 2100);
  cboLandUse = combo(f, QStringLiteral("cboLandUse"), 6120, 2100, 900);
  label(f, QStringLiteral("Acreage:"), 7200, 2100, 900);
  txtAcreage = shown(f, QStringLiteral("txtAcreage"), 8100, 2100, 1000);
  label(f, QStringLiteral("Assessed Land:"), 120, 2580, 1500);
  txtAssLand = shown(f, QStringLiteral("txtAssLand"), 1680, 2580, 1200);
  label(f, QStringLiteral("Assessed Impr.:"), 3120, 2580, 1500);
  txtAssImpr = shown(f, QStringLiteral("txtAssImpr"), 4680, 2580, 1200);
  label(f, QStringLiteral("Assessed Total:"), 6120, 2580, 1500);
  txtAssTotal = shown(f, QStringLiteral("txtAssTotal"), 7680, 2580, 1200);

  fraAmounts = Frame(this, QStringLiteral("fraAmounts"), QString(), 120, 5700, 9525, 2520);
  QWidget* a = fraAmounts;
  label(a, QStringLiteral("County:"), 120, 240);
  txtCounty = money(a, QStringLiteral("txtCounty"), 1440, 240);
  label(a, QStringLiteral("Library:"), 120, 600);
  txtLibrary = money(a, QStringLiteral("txtLibrary"), 1440, 600);
  // Built with a placeholder caption and hidden; loadSettings gives it the county debt name and
  // shows it only when that name is set.
  lblC1Face = label(a, QStringLiteral("Library:"), 120, 960);
  lblC1Face->setObjectName(QStringLiteral("lblC1Face"));
  txtC1Face = money(a, QStringLiteral("txtC1Face"), 1440, 960);
  label(a, QStringLiteral("Tot County:"), 120, 1920);
  txtCTotal = money(a, QStringLiteral("txtCTotal"), 1440, 1920);
  lblTwp = label(a, QStringLiteral("Twp/Boro:"), 3360, 240);
  lblTwp->setObjectName(QStringLiteral("lblTwp"));
  txtTwp = money(a, QStringLiteral("txtTwp"), 4680, 240);
  // Rows at tops 600, 960 and 1320, so the third special sits above the totals row at 1920.
  for (int i = 0; i < 3; ++i) {
    lblSpecFace[i] = label(a, QStringLiteral("Special %1:").arg(i + 1), 3360, 600 + 360 * i);
    lblSpecFace[i]->setObjectName(QStringLiteral("lblSpecFace%1").arg(i + 1));
    txtSpecFace[i] = money(a, QStringLiteral("txtSpecFace%1").arg(i + 1), 4680, 600 + 360 * i);
  }
  label(a, QStringLiteral("Tot Twp:"), 3360, 1920);
  txtTTotal = money(a, QStringLiteral("txtTTotal"), 4680, 1920);
  label(a, QStringLiteral("Grand Total:"), 6600, 1920);
  txtTotal = money(a, QStringLiteral("txtTotal"), 7920, 1920);

  // The county debt row and the three special rows start hidden; loadSettings shows only those the
  // office data names.
  for (QWidget* w : std::initializer_list<QWidget*>{lblC1Face, txtC1Face, lblSpecFace[0], txtSpecFace[0],
                                                    lblSpecFace[1], txtSpecFace[1], lblSpecFace[2], txtSpecFace[2]})
    w->setVisible(false);
}

void frmREMortgageCompanies::loadSettings() {
  // With no county row, or a blank S1TaxName, the county debt row stays hidden.
  if (auto county = CountyMillfile(gConnection)) {
    const QString debt = county->text(QStringLiteral("S1TaxName")).trimmed();
    if (!debt.isEmpty()) {
      lblC1Face->setText(debt + QStringLiteral(":"));
      lblC1Face->setVisible(true);
      txtC1Face->setVisible(true);
    }
  }
  if (auto twpboro = OfficeTwpboro(gConnection)) {
    const QString flag = twpboro->text(QStringLiteral("BTFlag"));
    // T gives Township and B gives Borough; any other flag gives City. With no township row, the
    // label keeps "Twp/Boro:".
    lblTwp->setText(flag == QStringLiteral("T")   ? QStringLiteral("Township:")
                    : flag == QStringLiteral("B") ? QStringLiteral("Borough:")
                                                  : QStringLiteral("City:"));
  }
  const Rows specials = OfficeSpecialTaxes(gConnection);
  // Only the first three special taxes get a row; any further ones are not shown.
  for (size_t i = 0; i < specials.size() && i < 3; ++i) {
    lblSpecFace[i]->setText(specials[i].text(QStringLiteral("Desc1")).trimmed() + QStringLiteral(":"));
    lblSpecFace[i]->setVisible(true);
    txtSpecFace[i]->setVisible(true);
  }
  const QDate today = Clock::today();
  txtDate->setText(ShortDate(today));
  // Face is the default. Discount is chosen when today is on or before a valid DiscDate. Otherwise
  // Penalty is chosen when today is on or after a valid PenDate. If both could hold, Discount wins
  // because it is tested first.
  payLevel_ = PayFlag::letterOf(PayFlag::Face);
  if (auto office = OfficeMillfile(gConnection)) {
    const QDate disc = office->date(QStringLiteral("DiscDate"));
    const QDate pen = office->date(QStringLiteral("PenDate"));
    if (disc.isValid() && today <= disc)
      payLevel_ = PayFlag::letterOf(PayFlag::Discount);
    else if (pen.isValid() && today >= pen)
      payLevel_ = PayFlag::letterOf(PayFlag::Penalty);
  }
}

void frmREMortgageCompanies::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  static const char* placed = "placed";
  // The property marks the window as placed, so it is centred only on its first show.
  if (!property(placed).toBool()) {
    setProperty(placed, true);
    Form::CenterOnMain(this, 390);
  }
  // The zero-delay timer starts the run after the show event returns, so the window is on screen
  // first; running_ keeps a later show during a run from queuing another.
  if (!running_)
    QTimer::singleShot(0, this,
                       Guarded(this, ChangeAction("The mortgage company payments could not be imported."),
                               &frmREMortgageCompanies::ImportMortgageDiskette));
}

// ---- Showing a record and its bill ----

void frmREMortgageCompanies::showRecord(const DiskRecord& r) {
  txtBillNo->setText(r.billNo);
  txtChecknum->setText(r.checkNum);
  ShowText(txtPayor, r.payor);  // the box keeps the first 30 characters
  // repaint paints at once instead of at the next event-loop pass, so each record appears while
  // the run is still posting.
  for (QWidget* w : std::initializer_list<QWidget*>{txtBillNo, txtChecknum, txtPayor}) w->repaint();
}

void frmREMortgageCompanies::showBill(const BillOnScreen& bill) {
  const Row& b = bill.current;
  txtControl->setText(b.text(QStringLiteral("Control")));
  const std::pair<QLineEdit*, const char*> boxes[] = {
      {txtName, "Name"},       {txtAddr1, "Addr1"},       {txtAddr2, "Addr2"},       {txtCity, "City"},
      {txtZipCode, "ZipCode"}, {txtZipCode2, "ZipCode2"}, {txtMap, "Map"},           {txtDesc1, "Desc1"},
      {txtDesc2, "Desc2"},     {txtDesc3, "Desc3"},       {txtDeedBook, "DeedBook"}, {txtDeedPage, "DeedPage"},
      {txtAcreage, "Acreage"},
  };
  // First fills every box from the bill row itself.
  for (const auto& [box, column] : boxes) ShowText(box, b.text(QLatin1String(column)).trimmed());
  cboState->setEditText(b.text(QStringLiteral("State")).trimmed());
  cboLandUse->setEditText(b.text(QStringLiteral("LandUse")).trimmed());
  const qint64 land = b.integer(QStringLiteral("AssLand")), impr = b.integer(QStringLiteral("AssImpr"));
  txtAssLand->setText(QString::number(land));
  txtAssImpr->setText(QString::number(impr));
  // The assessed total is derived, not read: land 12000 and improvements 48000 show 60000.
  txtAssTotal->setText(QString::number(land + impr));
  // When the bill has an address row, its name, address, state and zip replace those from the bill
  // row; the property fields stay from the bill.
  if (bill.address) {
    const Row& a = *bill.address;
    const std::pair<QLineEdit*, const char*> address[] = {
        {txtName, "Name"}, {txtAddr1, "Addr1"},     {txtAddr2, "Addr2"},
        {txtCity, "City"}, {txtZipCode, "ZipCode"}, {txtZipCode2, "ZipCode2"},
    };
    for (const auto& [box, column] : address) ShowText(box, a.text(QLatin1String(column)).trimmed());
    cboState->setEditText(a.text(QStringLiteral("State")).trimmed());
  }
  fraAddress->repaint();
}

void frmREMortgageCompanies::showAmounts(const DiskAmounts& d) {
  // The level of the last matched record becomes the window's level, so a later manual look-up
  // shows amounts at that level, not at the date's level.
  payLevel_ = d.level;
  txtCounty->setText(Amount(d.shown(Item::County)));
  txtLibrary->setText(Amount(d.shown(Item::Library)));
  txtC1Face->setText(Amount(d.shown(Item::CountyDebt)));
  txtTwp->setText(Amount(d.shown(Item::Twp)));
  const Item specials[] = {Item::Special1, Item::Special2, Item::Special3};
  for (int i = 0; i < 3; ++i) txtSpecFace[i]->setText(Amount(d.shown(specials[i])));
  txtCTotal->setText(Amount(d.countyTotal));
  txtTTotal->setText(Amount(d.municipalTotal));
  txtTotal->setText(Amount(d.total()));
  // The payment amount box repeats the grand total as formatted.
  txtAmount->setText(txtTotal->text());
  fraAmounts->repaint();
  txtAmount->repaint();
}

void frmREMortgageCompanies::txtBillNo_LostFocus() {
  // The typed number is reformatted to ####0 before the look-up; any result other than Found
  // leaves the boxes as they were.
  txtBillNo->setText(FormatRightAligned(txtBillNo->text(), QStringLiteral("####0")));
  BillOnScreen bill;
  if (LookUpBill(gConnection, txtBillNo->text(), &bill) != LookupResult::Found) return;
  showBill(bill);
  showAmounts(AmountsAtLevel(bill.current, payLevel_));
}

void frmREMortgageCompanies::showProcessed(const DiskPosting& posting) {
  // A posting without a bill or amounts leaves the previous record's values on screen.
  if (posting.bill) showBill(*posting.bill);
  if (posting.amounts) showAmounts(*posting.amounts);
  switch (posting.outcome) {
    case DiskOutcome::IntegrityError:
      // The adjustment text is used only for AdjustmentRowsMissing; any other integrity error gets
      // the address change text.
      MsgBox(posting.lookup == LookupResult::AdjustmentRowsMissing
                 ? QStringLiteral("The system has detected an incomplete adjustment transaction. Please got to the "
                                  "UTILITIES menu and run the VERIFY DATA INTEGRITY option to correct this issue.")
                 : QStringLiteral("The system has detected an incomplete address change transaction. Please got to "
                                  "the UTILITIES menu and run the VERIFY DATA INTEGRITY option to correct this "
                                  "issue."),
             MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Database Integrity Error"));
      break;
    case DiskOutcome::SequenceFull:
      // Shown at most once per window; later records that hit the same limit are only listed as
      // not posted.
      if (!sequenceShown_)
        MsgBox(QStringLiteral("The receipt sequence number has passed 9999 and no longer fits a receipt number. "
                              "The payments are listed as not posted."),
               MsgButtons::Ok, MsgIcon::Critical, kRunTitle);
      sequenceShown_ = true;
      break;
    case DiskOutcome::Failed:
      // Likewise only the first failure is shown, with its error text; the rest go to the
      // not-posted list.
      if (!failureShown_)
        MsgBox(QStringLiteral("A payment could not be posted and is listed as not posted: ") + posting.error,
               MsgButtons::Ok, MsgIcon::Critical, kRunTitle);
      failureShown_ = true;
      break;
    default: break;
  }
}

// ---- The run ----

void frmREMortgageCompanies::endRun() {
  running_ = false;
  close();
}

void frmREMortgageCompanies::ImportMortgageDiskette() {
  // A second call while a run is going returns without touching the run and without closing the
  // window.
  if (running_) return;
  running_ = true;
  const MsgAnswer start = MsgBox(
      QStringLiteral("Enter the diskette from the mortgage company. Make sure the disk is not write-protected. (If "
                     "you look at the back of the diskette, the lever in the upper left hand corner should be down so "
                     "that the hole is closed.)"),
      MsgButtons::OkCancel, MsgIcon::None, kStartTitle);
  // Any answer but Ok aborts with a message and ends the run.
  if (start != MsgAnswer::Ok) {
    MsgBox(QStringLiteral("UPDATE ABORTED!"), MsgButtons::Ok, MsgIcon::Information, kStartTitle);
    return endRun();
  }
  // If no letter printer is chosen, the run ends here with no message of its own.
  if (!ChoosePrinter(gConnection, PrinterRole::Letter, QString::fromLatin1(kNoLetterSizePrinter))) return endRun();
  StartRenFile(QCoreApplication::applicationDirPath());
  const QString path = DiskFilePath();
  QFile file(path);
  // The file is opened only if AwaitDiskFile reports it ready; either failure gives the same
  // message and ends the run.
  if (!AwaitDiskFile(path) || !file.open(QIODevice::ReadOnly)) {
    MsgBox(QStringLiteral("Disk File From Mortgage Company Cannot Be Read"), MsgButtons::Ok, MsgIcon::Exclamation,
           kRunTitle);
    return endRun();
  }
  // The whole file is read into memory and closed before any posting starts.
  const std::vector<DiskRecord> records = ReadDiskRecords(file.readAll());
  file.close();

  // The list is given a function that opens a letter print job titled with kCaption.
  NotPostedList notPosted([] { return openPrintJob(PrinterRole::Letter, kCaption); });
  // For each record, the callback shows the record's payment fields and then its posting result.
  PostDiskFile(gConnection, records, Clock::today(), notPosted, [this](const DiskRecord& r, const DiskPosting& p) {
    showRecord(r);
    showProcessed(p);
  });
  QString why;
  // If the list cannot be finished, its heading and lines, plus the reason when one is given, go
  // into a message box instead.
  if (!notPosted.end(&why))
    MsgBox(QStringLiteral("The list of the payments not posted could not be printed. These payments were not "
                          "posted:\n\n") +
               kNotPostedHeading + '\n' + notPosted.listed().join('\n') +
               (why.isEmpty() ? QString() : QStringLiteral("\n\n") + why),
           MsgButtons::Ok, MsgIcon::Critical, kRunTitle);
  // Shown even after the list failed to print.
  MsgBox(QStringLiteral("Update Complete"), MsgButtons::Ok, MsgIcon::None, kRunTitle);
  endRun();
}
