/*
 * Builds the controls shared by the municipal and school tax bill windows and runs their OK
 * sequence. That sequence checks the typed boxes, normalises the bill number and writes it back,
 * asks for a printer, reads the bill, then opens a print job and prints. Each subclass supplies
 * the reading, the drawing, the no-printer text and the shown name through the base class's
 * virtual hooks. The municipal window reads its office rows once in its constructor and keeps them
 * for every OK run. The school window reads each bill with the tax year typed at that moment and
 * passes the margins on to its printout.
 */
#include "bills/frmREPrintTaxBills.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "bills/MunicipalBill.h"
#include "bills/SchoolBill.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/Surface.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "shell/TaskWindows.h"
#include "shell/CommandGuard.h"
#include "shell/WindowSupport.h"

REGISTER_TASK_WINDOW(frmREPrintTaxBillsCT)
REGISTER_TASK_WINDOW(frmREPrintTaxBillsSC)

frmREPrintTaxBills::frmREPrintTaxBills(QWidget* parent) : QWidget(parent) { BuildControls(); }

void frmREPrintTaxBills::BuildControls() {
  using namespace Form;
  SetOuterSize(this, 4800, 5000);
  // Places a right-aligned caption to the left of a text box. The caption's width is the gap up to
  // the box less 60; for example, a caption at 1440 before a box at 2280 is 780 wide. Both widgets
  // are returned so that callers who must show the caption later can keep it.
  auto box = [this](const char* label, const char* caption, double labelLeft, const char* name, double left, double top,
                    double width, int maxLength) {
    QLabel* l = Label(this, label, caption, labelLeft, top, left - labelLeft - 60, 255);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLineEdit* b = TextBox(this, name, left, top, width, 285, maxLength);
    return std::pair{l, b};
  };
  txtYear = box("lblYear", "Tax Year:", 1440, "txtYear", 2280, 360, 735, 4).second;
  txtBillNo = box("lblSBillNo", "Bill #:", 1320, "txtBillNo", 2280, 720, 975, 20).second;
  txtLeftMargin = box("lblLeftMargin", "Left Margin:", 1200, "txtLeftMargin", 2280, 1200, 735, 0).second;
  txtTopMargin = box("lblTopMargin", "Top Margin:", 1200, "txtTopMargin", 2280, 1560, 735, 0).second;
  chkPrintAddress = CheckBox(this, "chkPrintAddress", "Print Address Page", 1560, 2040, 1695, 255);
  cmdOK = Button(this, "cmdOK", "OK", 1080, 2400, 1140, 390);
  cmdCancel = Button(this, "cmdCancel", "Cancel", 2520, 2400, 1140, 390);
  // The Control, Map and Name rows keep their labels because cmdOK_Click shows labels and boxes
  // together on the first OK run.
  std::tie(lblControl, txtControl) = box("lblControl", "Control #:", 1440, "txtControl", 2280, 3120, 975, 6);
  std::tie(lblMap, txtMap) = box("lblMap", "Map #:", 720, "txtMap", 1320, 3480, 2775, 25);
  std::tie(lblName, txtName) = box("lblName", "Name:", 360, "txtName", 960, 3840, 3255, 30);
  txtControl->setToolTip(QStringLiteral("Enter Control #"));
  txtMap->setToolTip(QStringLiteral("Enter Map #3"));
  txtName->setToolTip(QStringLiteral("Enter Name"));
  QFont shown(Surface::familyFor(QStringLiteral("MS Sans Serif")));
  shown.setPointSizeF(8.25);
  shown.setBold(true);
  // The six lookup widgets start hidden. Only the text boxes get the bold font, and the labels
  // keep the window's own.
  for (QWidget* w :
       {static_cast<QWidget*>(lblControl), static_cast<QWidget*>(txtControl), static_cast<QWidget*>(lblMap),
        static_cast<QWidget*>(txtMap), static_cast<QWidget*>(lblName), static_cast<QWidget*>(txtName)}) {
    if (qobject_cast<QLineEdit*>(w)) w->setFont(shown);
    w->hide();
  }
  UpperCaseInput(txtBillNo);
  txtYear->setText(Clock::today().toString(QStringLiteral("yyyy")));
  txtLeftMargin->setText(QStringLiteral("0"));
  txtTopMargin->setText(QStringLiteral("0"));
  WindowSupport::SetDefaultAndCancel(this, cmdOK, cmdCancel);
  connect(cmdOK, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The tax bill"), &frmREPrintTaxBills::cmdOK_Click));
  connect(cmdCancel, &QPushButton::clicked, this, &frmREPrintTaxBills::cmdCancel_Click);
}

void frmREPrintTaxBills::SetTabOrder(const QList<QWidget*>& order) {
  // Links each widget to the next in the list. A list of fewer than two widgets changes nothing.
  for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void frmREPrintTaxBills::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Centring happens only on the first show, so a window that is hidden and shown again keeps
  // wherever it was moved.
  if (!centred_) {
    centred_ = true;
    Form::CenterOnMain(this);
  }
}

void frmREPrintTaxBills::cmdCancel_Click() { close(); }

void frmREPrintTaxBills::ShowBill(const TaxBillData& data) {
  txtControl->setText(data.bill.text(QStringLiteral("Control")));
  txtMap->setText(data.bill.text(QStringLiteral("Map")));
  txtName->setText(ShownName(data));
  // Paints at once, because the print job opens in the same click handler before the event loop
  // could paint the shown bill.
  repaint();
}

void frmREPrintTaxBills::ClearBill() {
  // Only the bill number and the looked-up fields are emptied. The year, the margins and Print
  // Address Page stay as they are for the next bill.
  for (QLineEdit* b : {txtBillNo, txtControl, txtMap, txtName}) b->clear();
  txtBillNo->setFocus();
}

void frmREPrintTaxBills::cmdOK_Click() {
  // The first failed check is reported and the focus goes back to the box it names; nothing else
  // runs.
  if (auto problem = CheckTaxBillEntry({txtBillNo->text(), txtLeftMargin->text(), txtTopMargin->text()})) {
    MsgBox(problem->message, MsgButtons::Ok, MsgIcon::Exclamation, problem->title);
    QLineEdit* box = problem->box == TaxBillBox::BillNo       ? txtBillNo
                     : problem->box == TaxBillBox::LeftMargin ? txtLeftMargin
                                                              : txtTopMargin;
    WindowSupport::BackAfterRefusal(box);
    return;
  }
  // The normalised form, for example "123" becoming "  123", is written back so the box shows the
  // number that is read and printed.
  const QString billNo = NormalizeBillNumber(txtBillNo->text());
  txtBillNo->setText(billNo);
  repaint();
  // Without a chosen printer the window closes. The close is queued so that it happens after this
  // handler returns.
  if (!ChoosePrinter(gConnection, PrinterRole::Letter, NoPrinterText())) {
    QTimer::singleShot(0, this, &QWidget::close);
    return;
  }
  // The lookup fields become visible before the read, so a failed lookup still leaves them on
  // screen.
  for (QWidget* w : {lblControl, lblMap, lblName}) w->show();
  for (QWidget* w : {txtControl, txtMap, txtName}) w->show();
  const TaxBillRead read = ReadBill(billNo);
  if (read.status != TaxBillStatus::Found) {
    const TaxBillMessage m = MessageFor(read);
    MsgBox(m.text, MsgButtons::Ok, m.critical ? MsgIcon::Critical : MsgIcon::Exclamation, m.title);
    // Only the messages marked closesWindow end the window; for the others the typed number stays
    // in the box for correction.
    if (m.closesWindow) QTimer::singleShot(0, this, &QWidget::close);
    return;
  }
  ShowBill(read.data);
  // Everything is read and checked: only now does a print job open.
  auto job = openPrintJob(PrinterRole::Letter, windowTitle());
  if (!job) return;
  // Dereferencing the margins relies on CheckTaxBillEntry having already accepted both margin
  // boxes earlier in this run.
  PrintBill(*job, read.data, *MarginTwips(txtLeftMargin->text()), *MarginTwips(txtTopMargin->text()));
  job->endDoc();
  // The boxes are cleared only when SayPrintingComplete returns true; otherwise the printed bill
  // stays on screen.
  if (!SayPrintingComplete(job->ok(), QStringLiteral("Printing Complete."), QString::fromLatin1(kTaxBillsTitle)))
    return;
  ClearBill();
}

// ---------------------------------------------------------------------------
// The municipal bill.

frmREPrintTaxBillsCT::frmREPrintTaxBillsCT(QWidget* parent) : frmREPrintTaxBills(parent) {
  setObjectName(QStringLiteral("frmREPrintTaxBillsCT"));
  setWindowTitle(QStringLiteral("Print Real Estate Tax Bills"));
  SetTabOrder({chkPrintAddress, txtTopMargin, txtYear, txtLeftMargin, txtBillNo, cmdOK, cmdCancel, txtMap, txtControl,
               txtName});
  // Every edit of the bill number goes through txtBillNo_Change, which clears a lone "*".
  connect(txtBillNo, &QLineEdit::textChanged, this,
          Guarded(this, ShowAction("The bill could not be looked up."), &frmREPrintTaxBillsCT::txtBillNo_Change));
  Form_Load();
}

void frmREPrintTaxBillsCT::Form_Load() {
  QString missing;
  // The office rows are read once here and reused by every ReadBill. When a row is missing, a
  // critical message names it and a queued close ends the window after construction.
  office_ = ReadMunicipalOffice(gConnection, &missing);
  if (!office_) {
    MsgBox(QStringLiteral("The office's settings cannot be read: ") + missing +
               QStringLiteral(" is missing. The Print Real Estate Tax Bills window will close."),
           MsgButtons::Ok, MsgIcon::Critical, QString::fromLatin1(kTaxBillsTitle));
    QTimer::singleShot(0, this, &QWidget::close);
  }
}

void frmREPrintTaxBillsCT::txtBillNo_Change() {
  // Clearing the box fires textChanged again, but with empty text, so the check does not repeat.
  if (txtBillNo->text().trimmed() == QLatin1String("*")) txtBillNo->clear();
}

QString frmREPrintTaxBillsCT::NoPrinterText() const { return QString::fromLatin1(kNoLaserSizePrinter); }

TaxBillRead frmREPrintTaxBillsCT::ReadBill(const QString& billNo) {
  // Without the office rows, the default TaxBillRead is returned, whose status is NotOnFile.
  if (!office_) return {};
  return ReadMunicipalTaxBill(gConnection, billNo, *office_);
}

void frmREPrintTaxBillsCT::PrintBill(Surface& job, const TaxBillData& data, int, int) {
  // The municipal bill checks the margins but prints from the page's own corner.
  PrintMunicipalBill(job, data, chkPrintAddress->isChecked());
}

QString frmREPrintTaxBillsCT::ShownName(const TaxBillData& data) const {
  // The municipal bill shows the name of the TCMaster row, while the school bill shows the name of
  // the current address row.
  return data.bill.text(QStringLiteral("Name")).toUpper();
}

// ---------------------------------------------------------------------------
// The school bill.

frmREPrintTaxBillsSC::frmREPrintTaxBillsSC(QWidget* parent) : frmREPrintTaxBills(parent) {
  setObjectName(QStringLiteral("frmREPrintTaxBillsSC"));
  setWindowTitle(QStringLiteral("Print School Real Estate Tax Bills"));
  SetTabOrder({txtYear, txtBillNo, txtLeftMargin, txtTopMargin, cmdOK, cmdCancel, txtControl, txtMap, txtName,
               chkPrintAddress});
  // Four figures of a tax year lead on to the bill number.
  WindowSupport::MoveOnWhenFull(txtYear, txtBillNo, 4);
  txtYear->setText(Clock::today().toString(QStringLiteral("yyyy")));
}

QString frmREPrintTaxBillsSC::NoPrinterText() const { return QString::fromLatin1(kNoLetterPrinter); }

TaxBillRead frmREPrintTaxBillsSC::ReadBill(const QString& billNo) {
  // The year is taken as it stands when OK is pressed and is not checked on its own here.
  return ReadSchoolTaxBill(gConnection, billNo, txtYear->text());
}

void frmREPrintTaxBillsSC::PrintBill(Surface& job, const TaxBillData& data, int leftMargin, int topMargin) {
  PrintSchoolBill(job, data, chkPrintAddress->isChecked(), leftMargin, topMargin);
}

QString frmREPrintTaxBillsSC::ShownName(const TaxBillData& data) const {
  return data.address.text(QStringLiteral("Name")).toUpper();
}
