/*
 * Builds the Add/Edit Company window, fills it from the company file each time it is shown, and
 * saves what is typed when Accept is pressed. OpenCompanyWindow takes the registered window, puts
 * the requested name into txtName and only then shows it modally. The show handler centres the
 * window and runs Form_Activate, which looks that name up and, when a company is found, overwrites
 * every box with the stored values. Accept refuses a blank or all-space name; otherwise it saves
 * the nine fields, tells WindowSupport the entry was taken, and closes the window.
 */
#include "certification/frmRECertificationCompany.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "certification/Certification.h"
#include "platform/Prompter.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "shell/WindowSupport.h"
#include "shell/CommandGuard.h"

namespace {
const QString kCaption = QStringLiteral("Add/Edit Company");
}  // namespace

REGISTER_TASK_WINDOW_CAPTIONED(frmRECertificationCompany, kCaption)

frmRECertificationCompany::frmRECertificationCompany(QWidget* parent) : QWidget(parent) {
  using namespace Form;
  setObjectName(QStringLiteral("frmRECertificationCompany"));
  setWindowTitle(kCaption);
  SetOuterSize(this, 4775, 5000);
  // Rows are 420 apart from 200, so row(3) = 200 + 1260 = 1460. Each label sits 40 lower than its
  // box.
  auto row = [](int n) { return 200.0 + 420.0 * n; };
  // Puts a label in the left column and a text box at 1150 on the same row. max is passed on to
  // TextBox; Name, Phone, Fax and E-Mail use the default 0.
  auto box = [&](const char* name, const char* caption, int n, double width, int max = 0) {
    Label(this, QString(), QString::fromLatin1(caption), 120, row(n) + 40, 1000, 255);
    return TextBox(this, QString::fromLatin1(name), 1150, row(n), width, 315, max);
  };
  txtName = box("txtName", "Name:", 0, 3350);
  txtAddr1 = box("txtAddr1", "Address 1:", 1, 3350, 50);
  txtAddr2 = box("txtAddr2", "Address 2:", 2, 3350, 50);
  txtCity = box("txtCity", "City:", 3, 3350, 35);
  Label(this, QString(), QStringLiteral("State:"), 120, row(4) + 40, 1000, 255);
  cboState = Combo(this, "cboState", 1150, row(4), 800, 315);
  // Editable, so that a state not in the list can still be entered. Form_Activate fills it with
  // setEditText and Accept reads currentText, so typed text is kept either way.
  cboState->setEditable(true);
  txtZipCode = box("txtZipCode", "Zipcode:", 5, 900, 5);
  txtPhone = box("txtPhone", "Phone:", 6, 2000);
  txtFax = box("txtFax", "Fax:", 7, 2000);
  txtEmail = box("txtEmail", "E-Mail:", 8, 3350);
  cmdAccept = Button(this, "cmdAccept", "Accept", 600, row(9) + 60, 1500, 400);
  cmdCancel = Button(this, "cmdCancel", "Cancel", 2500, row(9) + 60, 1500, 400);
  // Only Accept runs under Guarded with the save-failure message. Cancel only closes the window.
  connect(cmdAccept, &QPushButton::clicked, this,
          Guarded(this, ChangeAction("The certification company could not be saved."),
                  &frmRECertificationCompany::cmdAccept_Click));
  connect(cmdCancel, &QPushButton::clicked, this, &frmRECertificationCompany::cmdCancel_Click);
  // Closing the window asks before it drops a company's details typed and not saved.
  WindowSupport::HoldsEntry(this, WindowSupport::SubjectFrom(QStringLiteral("company"), txtName));
}

void frmRECertificationCompany::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Form::CenterOnMain(this, 390);
  // Runs on every show, after centring. It reads the name that OpenCompanyWindow placed in txtName
  // before the show.
  RunGuarded(this, ShowAction("The certification company could not be looked up."), [this] { Form_Activate(); });
}

void frmRECertificationCompany::Form_Activate() {
  // When no company matches, the boxes keep their contents, so the typed name stays and Accept
  // saves it as a new company.
  const auto company = FindCompany(gConnection, txtName->text());
  if (!company) return;
  txtName->setText(company->name);
  txtAddr1->setText(company->addr1);
  txtAddr2->setText(company->addr2);
  txtCity->setText(company->city);
  cboState->setEditText(company->state);
  txtZipCode->setText(company->zipCode);
  txtPhone->setText(company->phone);
  txtFax->setText(company->fax);
  txtEmail->setText(company->email);
}

void frmRECertificationCompany::cmdAccept_Click() {
  if (txtName->text().trimmed().isEmpty()) {
    MsgBox(QStringLiteral("Name must be specified"), MsgButtons::Ok, MsgIcon::Exclamation,
           QStringLiteral("Enter Name"));
    WindowSupport::BackAfterRefusal(txtName);
    return;
  }
  // The braces fill the company record by position, so this order must match the record's member
  // order.
  SaveCompany(gConnection,
              {txtName->text(), txtAddr1->text(), txtAddr2->text(), txtCity->text(), cboState->currentText(),
               txtZipCode->text(), txtPhone->text(), txtFax->text(), txtEmail->text()});
  WindowSupport::EntryTaken(this);
  close();
}

void frmRECertificationCompany::cmdCancel_Click() { close(); }

void OpenCompanyWindow(const QString& name) {
  auto* window = TaskWindowAs<frmRECertificationCompany>(QStringLiteral("frmRECertificationCompany"));
  if (!window) return;
  // The box is found by the object name given in the constructor. The name has to be in place
  // before the modal show, because Form_Activate looks it up then.
  if (auto* box = Form::Control<QLineEdit>(window, QStringLiteral("txtName"))) box->setText(name);
  ShowTaskWindowModal(QStringLiteral("frmRECertificationCompany"));
}
