/*
 * Lets the user pick the letter-size and receipt printers from the machine's printer list. The
 * current assignment is read through gConnection as the window is built and shown in the two
 * boxes. OK refuses an empty box, then stores both names in one call. If storing fails, it reports
 * the failure and leaves the window open. Cancel closes without storing.
 */
#include "shell/frmSelectPrinter.h"

#include <QLineEdit>

#include "platform/Printers.h"
#include "platform/Prompter.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "shell/TaskWindows.h"
#include "shell/WindowSupport.h"
#include "shell/frmMessage.h"
#include "shell/CommandGuard.h"

REGISTER_TASK_WINDOW(frmSelectPrinter)

namespace {

// A drop-down whose text can only be chosen from its list, never typed; it
// still shows a stored name that is not in the list.
// A caption label that shows its whole text even where the font runs wider
// than the layout's.
void Caption(QWidget* parent, const QString& name, const QString& text, double top) {
  QLabel* label = Form::Label(parent, name, text, 240, top, 1335, 255);
  // Widens the label to its size hint but never narrows it below the 1335 set on the line above.
  label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
}

QComboBox* PrinterBox(QWidget* parent, const QString& name, double top, const QString& stored) {
  QComboBox* box = Form::Combo(parent, name, 1800, top, 2655, 315);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  // Editable but read-only, so the line edit can show any text while the user can still only pick
  // from the list.
  box->lineEdit()->setReadOnly(true);
  box->addItems(PrinterNames());
  // Clearing the selection first keeps the first printer from being chosen by default. The stored
  // name is then shown as plain text, even if it is not in the list. An empty stored name leaves
  // the box blank.
  box->setCurrentIndex(-1);
  box->setEditText(stored);
  return box;
}

}  // namespace

frmSelectPrinter::frmSelectPrinter() {
  setWindowTitle(QStringLiteral("Select Printer"));
  Form::SetOuterSize(this, 4800, 2550);
  const PrinterAssignment stored = ReadPrinterAssignment(gConnection);
  Caption(this, QStringLiteral("lblLetter"), QStringLiteral("Letter Size Printer:"), 360);
  cboLetter = PrinterBox(this, QStringLiteral("cboLetter"), 360, stored.letter);
  Caption(this, QStringLiteral("lblReceipt"), QStringLiteral("Receipt Printer:"), 840);
  cboReceipt = PrinterBox(this, QStringLiteral("cboReceipt"), 840, stored.receipt);
  cmdOK = Form::Button(this, QStringLiteral("cmdOK"), QStringLiteral("&OK"), 1920, 1440, 975, 435);
  cmdCancel = Form::Button(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), 3360, 1440, 975, 435);
  // Sets the keyboard order to letter box, receipt box, OK, then Cancel.
  setTabOrder(cboLetter, cboReceipt);
  setTabOrder(cboReceipt, cmdOK);
  setTabOrder(cmdOK, cmdCancel);
  connect(cmdOK, &QPushButton::clicked, this,
          Guarded(this, ChangeAction("The printers could not be assigned."), &frmSelectPrinter::cmdOK_Click));
  connect(cmdCancel, &QPushButton::clicked, this, &frmSelectPrinter::cmdCancel_Click);
  Form::CenterOnMain(this);
}

void frmSelectPrinter::cmdOK_Click() {
  {
    // The wait message sits in an inner block so it is gone before close() runs, and also on every
    // early return.
    WaitMessage wait(QString::fromLatin1(kWaitSavingData));
    // Returns true after showing the message and sending focus back to the empty box. The caller
    // then returns without storing.
    const auto missing = [](QComboBox* box, const char* text) {
      if (!box->currentText().isEmpty()) return false;
      MsgBox(QString::fromLatin1(text), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Select Printers"));
      WindowSupport::BackAfterRefusal(box);
      return true;
    };
    if (missing(cboLetter, "Letter Printer Must Be Specified")) return;
    if (missing(cboReceipt, "Receipt Printer Must Be Specified")) return;
    try {
      StorePrinterAssignment(gConnection, {cboLetter->currentText(), cboReceipt->currentText()});
    } catch (const DbError& e) {
      // Nothing was changed: the two rows are replaced together or not at all.
      ReportFailure(this, ChangeAction(QStringLiteral("The printers could not be assigned.")), e);
      return;
    }
  }
  close();
}

void frmSelectPrinter::cmdCancel_Click() { close(); }
