/*
 * Runs the receipts query window: choosing an option enables its one criteria frame, and Search
 * reads that frame, opens the receipt list for that type, moves it to the typed criterion and
 * binds the grid's model to it. The window owns the list in list_, and model_ only borrows it, so
 * each replacement or clear unbinds the model first. The arrows page the list, a row picked in the
 * grid becomes the list's position, and Void, Reprint and Payment Info read columns of that row.
 * The type and criteria of the last search are kept so that Query_ReQuery can find the same
 * receipt again after the list is reread.
 */
#include "inquiry/frmREQueryReceipts.h"

#include <QTableView>

#include "core/Dates.h"
#include "inquiry/HandOff.h"
#include "inquiry/InquiryWidgets.h"
#include "shell/PrinterChoice.h"
#include "platform/Prompter.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "shell/CommandGuard.h"
#include "shell/WindowSupport.h"

REGISTER_TASK_WINDOW(frmREQueryReceipts)

namespace {

// Each entry gives a caption, a field and a width, with an optional alignment and display form.
// currentColumn finds values by caption, so renaming "Bill #" or "Receipt Number" stops Payment
// Info, Void and Reprint from doing anything.
std::vector<GridColumn> ReceiptColumns() {
  return {{"Control", "Control", 788},
          {"Bill #", "BillNo", 651},
          {"Name", "Name", 2756},
          {"Map3", "Map3", 742},
          {"Map4", "Map4", 621},
          {"Map5", "Map5", 969},
          {"Receipt Number", "RecNum", 1499},
          {"Payment", "Total", 1181, Qt::AlignRight, Shown::Dollars},
          {"Date", "RDate", 954, Qt::AlignLeft, Shown::Date},
          {"Voided", "VDate", 954, Qt::AlignLeft, Shown::Date},
          {"C Pd", "CPayFlag", 469},
          {"M Pd", "TPayFlag", 469},
          {"S Pd", "SPayFlag", 469},
          {"P1", "Pay1Flag", 303},
          {"P2", "Pay2Flag", 303},
          {"P3", "Pay3Flag", 303}};
}

}  // namespace

frmREQueryReceipts::frmREQueryReceipts() {
  setWindowTitle(QStringLiteral("Query Real Estate Tax Receipts"));
  // The commands stand in one row below the list, so that the window fits a
  // 1024x768 screen.
  Form::SetOuterSize(this, 14820, 8700);

  // The five criteria frames are children of this frame and sit under their options, one column
  // per search type.
  auto* type = Form::Frame(this, "fraSearchType", "Search &Type", 120, 120, 14415, 1815);
  optRecnum_ = Form::Option(type, "optRecnum", "Search By &Receipt #", 360, 240, 1935, 375);
  optDate_ = Form::Option(type, "optDate", "Search By &Date", 2640, 240, 1575, 375);
  optName_ = Form::Option(type, "optName", "Search By &Name", 4560, 240, 1575, 375);
  optControl_ = Form::Option(type, "optControl", "Search By C&ontrol #", 8880, 240, 1815, 495);
  optMap_ = Form::Option(type, "optMap", "Search By &Map #", 11040, 240, 1575, 495);

  fraRecNum_ = CriteriaFrame(type, "fraRecNum", "Receipt Number", 240, 720, 2175, 975);
  Form::Label(fraRecNum_, "lblRecnum", "Receipt #:", 240, 360, 855, 255);
  txtRecnum_ = CriteriaBox(fraRecNum_, "txtRecnum", 240, 600, 1695, 285, 12);
  fraDate_ = CriteriaFrame(type, "fraDate", "Date Received", 2640, 720, 1695, 975);
  Form::Label(fraDate_, "lblDate", "Date Received:", 240, 360, 1215, 255);
  txtDate_ = CriteriaBox(fraDate_, "txtDate", 240, 600, 1215, 285, 10, "Enter Payment Date");
  fraName_ = CriteriaFrame(type, "fraName", "Name Criteria", 4560, 720, 4095, 975);
  Form::Label(fraName_, "lblName", "Name:", 240, 360, 495, 255)->setAlignment(Qt::AlignRight);
  txtName_ = CriteriaBox(fraName_, "txtName", 240, 600, 3615, 285, 50, "Enter Name");
  fraControl_ = CriteriaFrame(type, "fraControl", "Control # Criteria", 8880, 720, 1935, 975);
  Form::Label(fraControl_, "lblControl", "Control #:", 120, 360, 735, 255);
  txtControl_ = CriteriaBox(fraControl_, "txtControl", 120, 600, 855, 285, 6, "Enter Control #");
  fraMap_ = CriteriaFrame(type, "fraMap", "Map # Criteria", 11040, 720, 3135, 975);
  Form::Label(fraMap_, "lblMap", "Map #:", 120, 360, 615, 255);
  txtMap3_ = CriteriaBox(fraMap_, "txtMap3", 120, 600, 975, 285, 5, "Enter Map #3");
  Form::Label(fraMap_, "lblMapDash1", "-", 1080, 600, 135, 255)->setAlignment(Qt::AlignCenter);
  txtMap4_ = CriteriaBox(fraMap_, "txtMap4", 1200, 600, 615, 285, 3, "Enter Map #4");
  Form::Label(fraMap_, "lblMapDash2", "-", 1800, 600, 135, 255)->setAlignment(Qt::AlignCenter);
  txtMap5_ = CriteriaBox(fraMap_, "txtMap5", 1920, 600, 975, 285, 5, "Enter Map #5");

  cmdSearch_ = Form::Button(this, "cmdSearch", "&Search", 120, 7620, 1455, 375);
  WindowSupport::SetDefaultAndCancel(this, cmdSearch_, nullptr);
  model_ = new ListModel(ReceiptColumns(), this);
  grid_ = InquiryGrid(this, "dtgMasterList", "Search Master File", 120, 2160, 13935, 5295, model_);
  txtSearching_ = SearchingText(this, 3600, 4080, 4935, 1275);
  cmdBackward_ = ArrowButton(this, "cmdBackward", false, 1695, 7560, 375, 495);
  CaptionBox(this, "txtSearch", "Search", 2070, 7665, 735, 285);
  cmdForward_ = ArrowButton(this, "cmdForward", true, 2805, 7560, 375, 495);
  auto* clear = Form::Button(this, "cmdClearScreen", "&Clear Screen", 3420, 7620, 1455, 375);
  auto* print = Form::Button(this, "cmdPrintScreen", "&Print Screen", 4995, 7620, 1455, 375);
  cmdVoidReceipt_ = Form::Button(this, "cmdVoidReceipt", "V&oid Receipt", 6810, 7620, 1455, 375);
  cmdReprintReceipt_ = Form::Button(this, "cmdReprintReceipt", "&Reprint Receipt", 8385, 7620, 1455, 375);
  cmdPaymentInfo_ = Form::Button(this, "cmdPaymentInfo", "Payment &Info", 9960, 7620, 1455, 375);
  auto* exit = Form::Button(this, "cmdExit", "E&xit", 12600, 7620, 1455, 375);

  SetTabOrder(
      this, {"optRecnum",      "optDate",           "optName",        "optControl", "optMap",         "txtRecnum",
             "txtDate",        "txtName",           "txtControl",     "txtMap3",    "txtMap4",        "txtMap5",
             "cmdSearch",      "dtgMasterList",     "cmdBackward",    "cmdForward", "cmdClearScreen", "cmdPrintScreen",
             "cmdVoidReceipt", "cmdReprintReceipt", "cmdPaymentInfo", "cmdExit"});

  // Indexing first[] by int(t) here, in chooseType and in cmdClearScreen_Click requires
  // ReceiptSearch to run from Recnum at 0 to Map at 4, in this order.
  const std::pair<QRadioButton*, ReceiptSearch> options[] = {{optRecnum_, ReceiptSearch::Recnum},
                                                             {optDate_, ReceiptSearch::Date},
                                                             {optName_, ReceiptSearch::Name},
                                                             {optControl_, ReceiptSearch::Control},
                                                             {optMap_, ReceiptSearch::Map}};
  QLineEdit* first[] = {txtRecnum_, txtDate_, txtName_, txtControl_, txtMap3_};
  for (auto [option, t] : options) {
    // toggled fires for the option being unchecked as well as for the one being checked, so only
    // the checked one calls chooseType and the boxes are cleared once per change.
    connect(option, &QRadioButton::toggled, this, [this, t = t](bool on) {
      if (on) chooseType(t);
    });
    OptionLeadsTo(option, first[int(t)]);
  }
  UpperCaseTyping(txtControl_);
  // The map parts accept at most 5, 3 and 5 characters, so focus moves to the next part when one
  // fills.
  WindowSupport::MoveOnWhenFull(txtMap3_, txtMap4_);
  WindowSupport::MoveOnWhenFull(txtMap4_, txtMap5_);
  // Commands that reach the data go through Guarded with the text to show if they fail. Clear
  // Screen and Exit are connected directly.
  connect(cmdSearch_, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The search could not be made."), &frmREQueryReceipts::cmdSearch_Click));
  connect(cmdForward_, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The next page could not be shown."), &frmREQueryReceipts::cmdForward_Click));
  connect(cmdBackward_, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The previous page could not be shown."), &frmREQueryReceipts::cmdBackward_Click));
  connect(clear, &QPushButton::clicked, this, &frmREQueryReceipts::cmdClearScreen_Click);
  connect(print, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The screen"), &frmREQueryReceipts::cmdPrintScreen_Click));
  connect(cmdVoidReceipt_, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The receipt could not be opened for voiding."),
                  &frmREQueryReceipts::cmdVoidReceipt_Click));
  connect(cmdReprintReceipt_, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The receipt could not be opened for reprinting."),
                  &frmREQueryReceipts::cmdReprintReceipt_Click));
  connect(cmdPaymentInfo_, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The payment information could not be shown."),
                  &frmREQueryReceipts::cmdPaymentInfo_Click));
  connect(exit, &QPushButton::clicked, this, &frmREQueryReceipts::cmdExit_Click);
  // A double-click on a row does the same as Payment Info.
  connect(grid_, &QTableView::doubleClicked, this,
          Guarded(this, ShowAction("The payment information could not be shown."),
                  &frmREQueryReceipts::cmdPaymentInfo_Click));
  // The grid row is mapped to a list index through the model. Nothing moves after Clear Screen,
  // when list_ still exists but the model is unbound.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          Guarded(this, ShowAction("The chosen row could not be shown."), [this](const QModelIndex& now) {
            if (list_ && model_->list() && now.isValid()) list_->setPosition(model_->listIndex(now.row()));
          }));

  // Only the receipt number frame starts enabled, so searchType gives Recnum until an option is
  // chosen.
  fraRecNum_->setEnabled(true);
  for (QGroupBox* f : {fraDate_, fraName_, fraControl_, fraMap_}) f->setEnabled(false);
  setListShown(false);
  // The flag is raised here and lowered in the destructor, so it is true exactly while this window
  // exists.
  gQueryReceiptsOpen = true;
  Form::CenterOnMain(this, 390);
}

frmREQueryReceipts::~frmREQueryReceipts() {
  gQueryReceiptsOpen = false;
  // The grid goes before the list it shows: it must not read the list while
  // the window's members are being destroyed.
  model_->bind(nullptr);
  delete grid_;
  grid_ = nullptr;
}

void frmREQueryReceipts::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The first show checks the receipt option, and its toggled signal runs chooseType(Recnum).
  // Later shows leave the choice and the boxes as the user left them.
  if (firstActivation_) optRecnum_->setChecked(true);
  firstActivation_ = false;
}

QGroupBox* frmREQueryReceipts::frameOf(ReceiptSearch type) const {
  switch (type) {
    case ReceiptSearch::Recnum: return fraRecNum_;
    case ReceiptSearch::Date: return fraDate_;
    case ReceiptSearch::Name: return fraName_;
    case ReceiptSearch::Control: return fraControl_;
    case ReceiptSearch::Map: return fraMap_;
  }
  // Reached only for a value outside the five cases. It returns the map frame, as searchType does.
  return fraMap_;
}

// The type of the first enabled criteria frame.
ReceiptSearch frmREQueryReceipts::searchType() const {
  // Map is not tested: it is the answer when none of the other four frames is enabled, including
  // when none is enabled at all.
  for (ReceiptSearch t : {ReceiptSearch::Recnum, ReceiptSearch::Date, ReceiptSearch::Name, ReceiptSearch::Control})
    if (frameOf(t)->isEnabled()) return t;
  return ReceiptSearch::Map;
}

void frmREQueryReceipts::chooseType(ReceiptSearch type) {
  // Exactly one frame is left enabled, the one searchType will then report.
  for (ReceiptSearch t :
       {ReceiptSearch::Recnum, ReceiptSearch::Date, ReceiptSearch::Name, ReceiptSearch::Control, ReceiptSearch::Map})
    frameOf(t)->setEnabled(t == type);
  // Every box is emptied, including those of the other types, so a later search never sees stale
  // text.
  for (QLineEdit* b : {txtRecnum_, txtDate_, txtName_, txtControl_, txtMap3_, txtMap4_, txtMap5_}) b->clear();
  QLineEdit* first[] = {txtRecnum_, txtDate_, txtName_, txtControl_, txtMap3_};
  first[int(type)]->setFocus();
}

void frmREQueryReceipts::setListShown(bool shown) {
  // While a list is shown, the type cannot change and Search is off until Clear Screen. The row
  // commands and arrows follow the opposite state.
  EnableHandOffButtons({cmdVoidReceipt_, cmdReprintReceipt_, cmdPaymentInfo_, cmdBackward_, cmdForward_}, shown);
  cmdSearch_->setEnabled(!shown);
  for (QRadioButton* o : {optRecnum_, optDate_, optName_, optControl_, optMap_}) o->setEnabled(!shown);
}

void frmREQueryReceipts::cmdSearch_Click() {
  const ReceiptSearch type = searchType();
  // Every box is read, but only the ones that belong to the chosen type are used. The date stays
  // null unless the type is Date.
  ReceiptCriteria typed{txtRecnum_->text(), QDate(),          txtName_->text(), txtControl_->text(),
                        txtMap3_->text(),   txtMap4_->text(), txtMap5_->text()};
  if (type == ReceiptSearch::Date) {
    auto date = ParseTypedDate(txtDate_->text());
    // An unreadable date stops the search before any list is opened, leaving the previous list and
    // screen as they were.
    if (!date) {
      MsgBox(QStringLiteral("Invalid Date"), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Search By Date"));
      WindowSupport::BackAfterRefusal(txtDate_);
      return;
    }
    typed.date = *date;
  }
  txtSearching_->show();
  // repaint draws the notice at once, before the list is opened and the window stops painting.
  txtSearching_->repaint();
  // The list holds every receipt for this ordering, not only the matches, so a count of zero means
  // the receipts file is empty. The old list is then kept.
  auto list = OpenReceiptList(gConnection, type);
  if (list->count() == 0) {
    txtSearching_->hide();
    MsgBox(QStringLiteral("There are no receipts in the receipts file."), MsgButtons::Ok, MsgIcon::Exclamation,
           QStringLiteral("Query Receipts"));
    return;
  }
  // The model lets go of the old list before list_ replaces it, so it never reads a list that has
  // been destroyed.
  model_->bind(nullptr);
  list_ = std::move(list);
  lastType_ = type;
  lastCriteria_ = typed;
  // The criterion moves the list's position. A true result brings up the map-number notice.
  if (PositionReceiptList(*list_, type, typed))
    MsgBox(QStringLiteral("This map number is NOT an exact match of what you have entered in the map number "
                          "criteria field."),
           MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Query By Map Number"));
  // After a search no frame is enabled, which keeps the criteria fixed while the list is shown.
  // Clear Screen enables one again.
  frameOf(type)->setEnabled(false);
  txtSearching_->hide();
  model_->bind(list_.get());
  ShowListPosition(grid_, list_.get());
  setListShown(true);
  // The arrow keys walk the list found at once.
  grid_->setFocus(Qt::OtherFocusReason);
}

void frmREQueryReceipts::cmdForward_Click() {
  if (!list_) return;
  // Steps the position 250 rows, and redraws only while the model is bound.
  list_->page(250);
  if (model_->list()) ShowListPosition(grid_, list_.get());
}

void frmREQueryReceipts::cmdBackward_Click() {
  if (!list_) return;
  list_->page(-250);
  if (model_->list()) ShowListPosition(grid_, list_.get());
}

void frmREQueryReceipts::cmdClearScreen_Click() {
  // Only the model is unbound. list_ is kept, so Query_ReQuery can still reread it after a clear.
  model_->bind(nullptr);
  setListShown(false);
  // The checked option decides which frame is enabled again. If none is checked, the map frame is
  // used.
  ReceiptSearch chosen = optRecnum_->isChecked()    ? ReceiptSearch::Recnum
                         : optDate_->isChecked()    ? ReceiptSearch::Date
                         : optName_->isChecked()    ? ReceiptSearch::Name
                         : optControl_->isChecked() ? ReceiptSearch::Control
                                                    : ReceiptSearch::Map;
  frameOf(chosen)->setEnabled(true);
  QLineEdit* first[] = {txtRecnum_, txtDate_, txtName_, txtControl_, txtMap3_};
  first[int(chosen)]->setFocus();
  for (QLineEdit* b : {txtRecnum_, txtDate_, txtName_, txtControl_, txtMap3_, txtMap4_, txtMap5_}) b->clear();
}

// Gives an empty string when there is no list, the model is unbound, or the position is not on a
// row. Callers treat empty as nothing to do.
QString frmREQueryReceipts::currentColumn(const QString& caption) const {
  if (!list_ || !model_->list() || !list_->atRow()) return QString();
  return model_->text(list_->position(), caption);
}

void frmREQueryReceipts::cmdPaymentInfo_Click() {
  // The bill number from the selected receipt row picks the bill whose payments are shown.
  const QString bill = currentColumn("Bill #");
  if (bill.isEmpty()) return;
  ShowBillPaymentInfo(gConnection, bill);
}

void frmREQueryReceipts::cmdPrintScreen_Click() { PrintForm(this, PageOrientation::Landscape); }

void frmREQueryReceipts::cmdReprintReceipt_Click() {
  const QString recnum = currentColumn("Receipt Number");
  // The receipt number of the selected row goes to the reprint window.
  if (!recnum.isEmpty()) HandOff(HandOffTargets::ReprintReceipt, recnum);
}

void frmREQueryReceipts::cmdVoidReceipt_Click() {
  const QString recnum = currentColumn("Receipt Number");
  // The receipt number goes to the void window, which calls Query_ReQuery after a void.
  if (!recnum.isEmpty()) HandOff(HandOffTargets::VoidReceipt, recnum);
}

void frmREQueryReceipts::cmdExit_Click() { close(); }

void frmREQueryReceipts::Query_ReQuery() {
  if (!list_ || list_->pastEnd()) return;
  list_->requery();
  // The row is found with the type and criteria saved at the last search, not with what is in the
  // boxes now. For example, editing the name box after the search does not change which row is
  // found again.
  list_->setPosition(list_->findFirst(ReceiptCriterion(lastType_, lastCriteria_)));
  // The grid is refreshed only while the model is bound. After Clear Screen the list is still
  // reread and positioned, but nothing is drawn.
  if (model_->list()) {
    model_->refresh();
    ShowListPosition(grid_, list_.get());
  }
}
