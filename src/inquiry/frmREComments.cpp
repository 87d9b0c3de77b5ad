/*
 * Looks up one bill by its number, lists that bill's comments in a grid, and saves new comments
 * against it. Typing a fifth character in the bill box, or leaving the box, runs
 * txtBillNo_LostFocus. That reads the TCMaster row, fills in the name and control number, calls
 * loadComments and then locks the bill box through setBillLoaded(true). loadComments builds a
 * SearchList over TCComments for that bill and binds it to the ListModel behind the grid. quiet_
 * is set when any button is pressed and while each action runs, and lookingUp_ is set during a
 * look-up; both keep the bill box's change and focus handlers from starting a look-up in the
 * middle of another action.
 */
#include "inquiry/frmREComments.h"

#include <QPlainTextEdit>
#include <QTableView>

#include "db/DistrictFile.h"
#include "inquiry/Comments.h"
#include "inquiry/InquiryWidgets.h"
#include "shell/DatabaseErrors.h"
#include "platform/Clock.h"
#include "platform/PrintJobs.h"
#include "platform/Prompter.h"
#include "platform/Surface.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "core/PublicFunctions.h"
#include "shell/TaskWindows.h"
#include "shell/CommandGuard.h"
#include "shell/WindowSupport.h"

REGISTER_TASK_WINDOW(frmREComments)

frmREComments::frmREComments() {
  RequireTable(gConnection, "TCComments");
  setWindowTitle(QStringLiteral("Comments"));
  Form::SetOuterSize(this, 12300, 6990);
  Form::Label(this, "lblBill", "Bill #:", 360, 240, 495, 255);
  txtBillNo_ = Form::TextBox(this, "txtBillNo", 960, 240, 615, 285, 5);
  txtBillNo_->setToolTip("Enter Bill #");
  Form::Label(this, "lblControl", "Control #:", 10680, 240, 735, 255);
  txtControl_ = Form::TextBox(this, "txtControl", 10680, 480, 972, 285, 6);
  txtControl_->setToolTip("Enter Control #");
  // Date and Time both show DateCreated, one formatted as a date and the other as a time; widths
  // are in twips.
  model_ = new ListModel({{"Date", "DateCreated", 1110, Qt::AlignLeft, Shown::Date},
                          {"Time", "DateCreated", 945, Qt::AlignLeft, Shown::Time},
                          {"Contact", "Name", 3150}},
                         this);
  grid_ = InquiryGrid(this, "dtgComments", "Caller Information", 240, 720, 5895, 5535, model_);
  Form::Label(this, "lblContact", "Contact:", 6240, 480, 735, 255);
  txtContact_ = Form::TextBox(this, "txtContact", 7080, 480, 3255, 285, 50);
  txtContact_->setToolTip("Enter Name");
  txtComment_ = Form::Place<QPlainTextEdit>(this, "txtComment", 6480, 840, 5415, 4695);
  txtComment_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  cmdSave_ = Form::Button(this, "cmdSave", "&Save Comment", 6480, 5760, 1455, 495);
  auto* exit = Form::Button(this, "cmdExit", "&Exit", 10680, 5760, 1215, 495);
  cmdPrint_ = Form::Button(this, "cmdPrint", "Print Comments", 8580, 5760, 1455, 495);
  auto* clear = Form::Button(this, "cmdClearScreen", "&Clear Screen", 3240, 120, 1215, 495);
  txtName_ = Form::TextBox(this, "txtName", 7080, 120, 3255, 285, 50);
  txtName_->setToolTip("Enter Name");
  Form::Label(this, "lblName", "Name:", 6360, 120, 615, 255);
  for (QLineEdit* bold : {txtControl_, txtName_}) {
    QFont f = bold->font();
    f.setBold(true);
    bold->setFont(f);
  }
  SetTabOrder(this, {"txtBillNo", "txtControl", "dtgComments", "txtContact", "txtComment", "cmdSave", "cmdExit",
                     "cmdPrint", "cmdClearScreen", "txtName"});

  // Pressing a button silences the bill box's handlers until the action ends.
  for (QPushButton* b : {cmdSave_, exit, cmdPrint_, clear})
    connect(b, &QPushButton::pressed, this, [this] { quiet_ = true; });
  connect(cmdSave_, &QPushButton::clicked, this,
          Guarded(this, ChangeAction("The comments could not be saved."), &frmREComments::cmdSave_Click));
  connect(cmdPrint_, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The comments"), &frmREComments::cmdPrint_Click));
  connect(clear, &QPushButton::clicked, this, &frmREComments::cmdClearScreen_Click);
  connect(exit, &QPushButton::clicked, this, &frmREComments::cmdExit_Click);
  // textChanged also fires when this window sets the text itself (the hand-off, the formatting in
  // the look-up, Clear Screen), so txtBillNo_Change checks quiet_ and lookingUp_ before it acts.
  connect(txtBillNo_, &QLineEdit::textChanged, this,
          Guarded(this, ShowAction("The comments could not be looked up."), &frmREComments::txtBillNo_Change));
  Form::OnLostFocus(
      txtBillNo_, Guarded(this, ShowAction("The comments could not be looked up."), [this] { txtBillNo_LostFocus(); }));
  Form::OnLostFocus(txtContact_, Guarded(this, ShowAction("The contact could not be looked up."),
                                         [this] { txtContact_LostFocus(); }));
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          Guarded(this, ShowAction("The chosen comment could not be shown."), [this](const QModelIndex& now) {
            // After Clear Screen the model is unbound but list_ still holds the old list, so both
            // must be present before the grid row is turned into a list index.
            if (!list_ || !model_->list() || !now.isValid()) return;
            list_->setPosition(model_->listIndex(now.row()));
            if (auto r = list_->current()) txtComment_->setPlainText(r->text("Comments"));
          }));

  setBillLoaded(false);
  quiet_ = false;
  Form::CenterOnMain(this);
}

// A loaded bill locks the bill box, which makes txtBillNo_LostFocus return at once, and opens the
// comment box, grid, Save and Print; not loaded reverses each of these.
void frmREComments::setBillLoaded(bool loaded) {
  txtBillNo_->setReadOnly(loaded);
  txtComment_->setReadOnly(!loaded);
  grid_->setEnabled(loaded);
  cmdSave_->setEnabled(loaded);
  cmdPrint_->setEnabled(loaded);
}

void frmREComments::InitiateComments() {
  // A bill handed over replaces the one on screen: its box is opened for it.
  txtBillNo_->setReadOnly(false);
  txtName_->setText(gCommentName);
  txtControl_->setText(gCommentControl);
  txtBillNo_->setText(gCommentBillNo);
  // Kept so that typing "O" in the contact box fills in this handed-over name (see
  // txtContact_LostFocus).
  keptOwnerName_ = gCommentName;
  quiet_ = false;
}

// A lone "*" empties the box. Once the trimmed text reaches five characters, for example at the
// fifth keystroke of "12345", the look-up runs through WindowSupport::RunMovingOn without waiting
// for the focus to leave.
void frmREComments::txtBillNo_Change() {
  if (quiet_ || lookingUp_) return;
  if (txtBillNo_->text().trimmed() == QLatin1String("*")) txtBillNo_->clear();
  if (txtBillNo_->text().trimmed().size() == 5)
    WindowSupport::RunMovingOn(txtBillNo_, [this] { txtBillNo_LostFocus(); });
}

void frmREComments::txtBillNo_LostFocus() {
  // A locked box holds the bill on screen: looking it up again would replace
  // the comment being typed.
  // An empty box has nothing to look up (the window closing, the program ending).
  if (quiet_ || lookingUp_ || txtBillNo_->isReadOnly() || txtBillNo_->text().trimmed().isEmpty()) return;
  // The box's own change and focus handlers stay out of a look-up in progress
  // (the message box of a failed look-up takes the focus from the box).
  lookingUp_ = true;
  // The destructor clears lookingUp_ on every way out: both early returns and any exception thrown
  // later in the look-up.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{lookingUp_};
  // The number is reformatted before the query, so BillNo is compared against the formatted text;
  // the textChanged this fires is ignored because lookingUp_ is already set.
  txtBillNo_->setText(FormatRightAligned(txtBillNo_->text(), QStringLiteral("####0")));
  try {
    bill_ = gConnection.queryOne(QStringLiteral("SELECT * FROM TCMaster WHERE BillNo = ?"), {txtBillNo_->text()});
  } catch (const DbError& e) {
    ReportFailure(this, ShowAction(QStringLiteral("The comments could not be looked up.")), e);  // the number stays
    return;
  }
  // An unknown bill clears the whole screen, including the number that was typed.
  if (!bill_) {
    MsgBox(QStringLiteral("Account Not On File"), MsgButtons::Ok, MsgIcon::Exclamation,
           QStringLiteral("Enter Account"));
    cmdClearScreen_Click();
    return;
  }
  txtName_->setText(bill_->text("Name"));
  txtControl_->setText(bill_->text("Control"));
  loadComments();
  setBillLoaded(true);
  txtContact_->setFocus();
}

// Comments are ordered by DateCreated, then by CommentId, the rowid padded with zeros to 12
// digits. Padding makes text order match number order: rowid 7 becomes "000000000007" and sorts
// before rowid 10, "000000000010". CommentId is computed in the select, so it is a field of the
// row as the sort keys require.
void frmREComments::loadComments() {
  ListSource s;
  s.columns = QStringLiteral("*, printf('%012d', rowid) AS CommentId");
  s.from = QStringLiteral("TCComments");
  s.rowid = QStringLiteral("rowid");
  s.keys = {"DateCreated", "CommentId"};
  s.where = QStringLiteral("BillNo = ?");
  s.whereParams = {txtBillNo_->text()};
  // The model lets go of the old list first, because the make_unique assignment below destroys the
  // previous SearchList.
  model_->bind(nullptr);
  list_ = std::make_unique<SearchList>(gConnection, std::move(s));
  model_->bind(list_.get());
  // Stands on the newest comment; last() reads the list to its end, so the count is exact.
  list_->setPosition(list_->last());
  ShowListPosition(grid_, list_.get());
  // A bill without comments shows an empty comment box, never another bill's text.
  auto last = list_->current();
  txtComment_->setPlainText(last ? last->text("Comments") : QString());
}

// Both the contact and the comment text are required. After SaveComment the list is reloaded under
// its own guard, so a failed re-read is reported without undoing the save. saved_ tells
// cmdExit_Click that the save went through.
void frmREComments::cmdSave_Click() {
  quiet_ = true;
  if (txtContact_->text().trimmed().isEmpty()) {
    MsgBox(QStringLiteral("Contact must be specified"), MsgButtons::Ok, MsgIcon::Exclamation,
           QStringLiteral("Enter Contact"));
    WindowSupport::BackAfterRefusal(txtContact_);
    return;
  }
  if (txtComment_->toPlainText().trimmed().isEmpty()) {
    MsgBox(QStringLiteral("Comment must be entered"), MsgButtons::Ok, MsgIcon::Exclamation,
           QStringLiteral("Enter Comment"));
    WindowSupport::BackAfterRefusal(txtComment_);
    return;
  }
  if (!bill_) return;
  SaveComment(gConnection, txtControl_->text(), txtBillNo_->text(), txtContact_->text(), txtComment_->toPlainText());
  // The comment stands from here: a list that cannot be read again says so.
  RunGuarded(this,
             ShowAction(QStringLiteral("The comment is saved, but the list of comments could not be read again.")),
             [this] { loadComments(); });
  txtContact_->clear();
  saved_ = true;
  MsgBox(QStringLiteral("Comment saved."), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("Enter Comments"));
  txtContact_->setFocus();
  quiet_ = false;
}

void frmREComments::txtContact_LostFocus() {
  // "O" stands for the owner and is replaced by the name kept from the hand-off.
  if (txtContact_->text().trimmed() == QLatin1String("O")) txtContact_->setText(keptOwnerName_.trimmed());
}

void frmREComments::cmdPrint_Click() {
  quiet_ = true;
  // The count is checked before any row is read, so an empty list or a screen with no bill loaded
  // only shows the message.
  if (!list_ || list_->count() == 0 || !bill_) {
    MsgBox(QStringLiteral("No Comments Found To Print!"), MsgButtons::Ok, MsgIcon::Exclamation,
           QStringLiteral("No Comments"));
    quiet_ = false;
    return;
  }
  Rows rows;
  // last() reads to the true end before the loop starts, so every index up to n - 1 exists; at()
  // throws DbError otherwise.
  for (int i = 0, n = list_->last() + 1; i < n; ++i) rows.push_back(list_->at(i));
  // Printing goes ahead only when a print job is opened; the rows, the bill row and today's date
  // are passed to it.
  if (auto job = openPrintJob(PrinterRole::Letter, QStringLiteral("Caller Comments")))
    PrintCommentList(*job, rows, *bill_, Clock::today());
  // Reading the whole list may have moved the indexes, so the list is set back on the last comment
  // and the grid is told where it stands.
  list_->setPosition(list_->last());
  ShowListPosition(grid_, list_.get());
  quiet_ = false;
}

void frmREComments::cmdClearScreen_Click() {
  quiet_ = true;
  for (QLineEdit* b : {txtBillNo_, txtContact_, txtName_, txtControl_}) b->clear();
  txtComment_->clear();
  // Unbinding empties the grid while list_ is kept. Resetting bill_ makes a later save return
  // without writing.
  model_->bind(nullptr);
  bill_.reset();
  setBillLoaded(false);
  txtBillNo_->setFocus();
  quiet_ = false;
}

void frmREComments::cmdExit_Click() {
  quiet_ = true;
  if (!txtComment_->toPlainText().trimmed().isEmpty()) {
    if (MsgBox(QStringLiteral("Do you want to save this comment before exiting?"), MsgButtons::YesNo, MsgIcon::Question,
               QStringLiteral("Save Comment")) == MsgAnswer::Yes) {
      // saved_ is cleared so that if cmdSave_Click refuses (no contact, no comment, no bill) the
      // window stays open. Answering No closes without saving.
      saved_ = false;
      cmdSave_Click();
      if (!saved_) return;
    }
  }
  close();
}

frmREComments::~frmREComments() {
  // The grid goes before the list it shows: it must not read the list while
  // the window's members are being destroyed.
  model_->bind(nullptr);
  delete grid_;
  grid_ = nullptr;
}
