/*
 * Provides a window for searching the master file by name, control, map or bill number, listing
 * the matches in a grid and passing the selected bill to other windows. A search checks the typed
 * criteria, opens `list_` and positions it, then binds `model_` so `grid_` shows it;
 * `setListShown` then locks the search controls and unlocks the hand-off buttons, and Clear Screen
 * reverses this. The grid's current row moves `list_`, and `currentColumn` reads the row at that
 * list position, so every hand-off acts on the highlighted bill. `lastType_` and `lastCriteria_`
 * let `Query_ReQuery` find the same place again after the list is reread.
 */
#include "inquiry/frmREQueryTC.h"

#include <QTableView>

#include "inquiry/HandOff.h"
#include "inquiry/InquiryWidgets.h"
#include "platform/Prompter.h"
#include "shell/PrinterChoice.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "shell/CommandGuard.h"
#include "shell/WindowSupport.h"

REGISTER_TASK_WINDOW(frmREQueryTC)

namespace {

// Each entry gives a caption, a field, a width and optionally an alignment and display form;
// `currentColumn` looks cells up by caption ("Bill #", "Name", "Control"), so renaming those
// captions silences the hand-off buttons.
std::vector<GridColumn> MasterColumns() {
  const auto right = Qt::AlignRight;
  return {{"Control", "Control", 788},
          {"Bill #", "BillNo", 636, right},
          {"Name", "Name", 2559},
          {"Map3", "Map3", 742},
          {"Map4", "Map4", 621},
          {"Map5", "Map5", 621},
          {"Discount", "Discount", 1121, right, Shown::Dollars},
          {"Face", "Face", 1121, right, Shown::Dollars},
          {"Penalty", "Penalty", 1121, right, Shown::Dollars},
          {"C Pd", "CPayFlag", 469},
          {"M Pd", "TPayFlag", 469},
          {"S Pd", "SPayFlag", 469},
          {"P1", "Pay1Flag", 303},
          {"P2", "Pay2Flag", 303},
          {"P3", "Pay3Flag", 303},
          {"Adj", "AdjFlag", 333},
          {"Addr", "CAddrFlag", 439},
          {"H/F", "HFFlag", 378}};
}

}  // namespace

frmREQueryTC::frmREQueryTC() {
  setWindowTitle(QStringLiteral("Query Tax Collector Master File"));
  Form::SetOuterSize(this, 13850, 8475);

  search_ = SearchTypeFrame(this, 120, 120);

  cmdSearch_ = Form::Button(this, "cmdSearch", "&Search", 8640, 240, 1455, 375);
  WindowSupport::SetDefaultAndCancel(this, cmdSearch_, nullptr);
  auto* clear = Form::Button(this, "cmdClearScreen", "&Clear Screen", 8640, 1320, 1455, 375);
  auto* print = Form::Button(this, "cmdPrintScreen", "&Print Screen", 8640, 1800, 1455, 375);
  auto* back = ArrowButton(this, "cmdBackward", false, 10440, 240, 375, 495);
  CaptionBox(this, "txtSearch", "Search", 10800, 360, 735, 285);
  auto* forward = ArrowButton(this, "cmdForward", true, 11520, 240, 375, 495);

  model_ = new ListModel(MasterColumns(), this);
  grid_ = InquiryGrid(this, "dtgMasterList", "Search Master File", 120, 2520, 13335, 4935, model_);
  txtSearching_ = SearchingText(this, 4320, 4560, 4935, 1275);

  // Each entry becomes a button on the bottom row at y 7560, guarded with the same failure
  // message, and joins `handOffGroup_` so `setListShown` turns the whole group on and off
  // together.
  struct Bottom {
    const char* name;
    const char* caption;
    double left, width;
    void (frmREQueryTC::*slot)();
  };
  const Bottom bottom[] = {
      {"cmdPayment", "&Receive Payment", 240, 1455, &frmREQueryTC::cmdPayment_Click},
      {"cmdAdjust", "&Adjust Amount", 1800, 1455, &frmREQueryTC::cmdAdjust_Click},
      {"cmdAddress", "A&ddress Change", 3360, 1455, &frmREQueryTC::cmdAddress_Click},
      {"cmdPrintTaxBillCT", "Print C/T &Tax Bill", 4920, 1455, &frmREQueryTC::cmdPrintTaxBillCT_Click},
      {"cmdPrintTaxBillSC", "Print SC &Tax Bill", 6480, 1455, &frmREQueryTC::cmdPrintTaxBillSC_Click},
      {"cmdPaymentInfo", "Payment &Info", 8040, 1455, &frmREQueryTC::cmdPaymentInfo_Click},
      {"cmdComments", "&Comments", 9600, 1215, &frmREQueryTC::cmdComments_Click},
  };
  for (const Bottom& b : bottom) {
    auto* button = Form::Button(this, b.name, b.caption, b.left, 7560, b.width, 375);
    connect(button, &QPushButton::clicked, this,
            Guarded(this, ShowAction(QStringLiteral("The bill could not be opened in the chosen window.")), b.slot));
    handOffGroup_.push_back(button);
  }
  // Lien Cert stays out of `handOffGroup_`: it is enabled once here and stays enabled, but with no
  // current row its click does nothing because `handOff` finds no bill.
  auto* lien = Form::Button(this, "cmdLienCert", "&Lien Cert", 10920, 7560, 1215, 375);
  EnableHandOffButtons({lien}, true);
  auto* exit = Form::Button(this, "cmdExit", "E&xit", 12240, 7560, 1095, 375);
  QFont bold = exit->font();
  bold.setBold(true);
  exit->setFont(bold);

  // The order is given by object name, so each name must match the one given to its widget above
  // or in `search_`.
  SetTabOrder(this, {"optName",           "optControl",        "optMap",         "optBill",    "txtName",
                     "txtControl",        "txtMap3",           "txtMap4",        "txtMap5",    "txtBillNo",
                     "cmdSearch",         "cmdBackward",       "txtSearch",      "cmdForward", "dtgMasterList",
                     "cmdClearScreen",    "cmdPrintScreen",    "cmdPayment",     "cmdAdjust",  "cmdAddress",
                     "cmdPrintTaxBillCT", "cmdPrintTaxBillSC", "cmdPaymentInfo", "cmdExit",    "cmdComments",
                     "cmdLienCert"});

  search_.onChosen(this, [this](BillSearch type) { chooseType(type); });
  UpperCaseTyping(search_.txtBillNo);
  UpperCaseTyping(search_.txtControl);
  // The bill box is put into stored form on leaving it, and again at the start of each search.
  Form::OnLostFocus(search_.txtBillNo, [this] { formatBillBox(); });
  WindowSupport::MoveOnWhenFull(search_.txtMap3, search_.txtMap4);
  WindowSupport::MoveOnWhenFull(search_.txtMap4, search_.txtMap5);
  connect(cmdSearch_, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The search could not be made."), &frmREQueryTC::cmdSearch_Click));
  connect(forward, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The next page could not be shown."), &frmREQueryTC::cmdForward_Click));
  connect(back, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The previous page could not be shown."), &frmREQueryTC::cmdBackward_Click));
  connect(clear, &QPushButton::clicked, this, &frmREQueryTC::cmdClearScreen_Click);
  connect(print, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The screen"), &frmREQueryTC::cmdPrintScreen_Click));
  connect(exit, &QPushButton::clicked, this, &frmREQueryTC::cmdExit_Click);
  connect(lien, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The lien certification could not be opened."), &frmREQueryTC::cmdLienCert_Click));
  connect(
      grid_, &QTableView::doubleClicked, this,
      Guarded(this, ShowAction("The payment information could not be shown."), &frmREQueryTC::cmdPaymentInfo_Click));
  // Moving the grid's current row moves `list_` to that row's list index; after Clear Screen
  // unbinds the model, row changes no longer move the list.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          Guarded(this, ShowAction("The chosen row could not be shown."), [this](const QModelIndex& now) {
            if (list_ && model_->list() && now.isValid()) list_->setPosition(model_->listIndex(now.row()));
          }));

  search_.fraName->setEnabled(true);
  search_.fraBill->setEnabled(false);
  search_.fraControl->setEnabled(false);
  search_.fraMap->setEnabled(false);
  setListShown(false);
  cmdSearch_->setEnabled(true);
  // `gQueryTCOpen` stays true for the window's lifetime and is cleared in the destructor.
  gFromQuery = false;
  gQueryTCOpen = true;
  Form::CenterOnMain(this, 390);
}

frmREQueryTC::~frmREQueryTC() {
  gQueryTCOpen = false;
  // The grid goes before the list it shows: it must not read the list while
  // the window's members are being destroyed.
  model_->bind(nullptr);
  delete grid_;
  grid_ = nullptr;
}

// Only the first showing checks the name option; later showings keep whatever search type the user
// left.
void frmREQueryTC::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (firstActivation_) search_.optName->setChecked(true);
  firstActivation_ = false;
}

BillSearch frmREQueryTC::searchType() const { return search_.chosen(); }

void frmREQueryTC::chooseType(BillSearch type) { search_.choose(type); }

// A blank box is left as it is, so an empty bill number is never turned into a stored form.
void frmREQueryTC::formatBillBox() {
  if (!search_.txtBillNo->text().trimmed().isEmpty())
    search_.txtBillNo->setText(StoredBillNo(search_.txtBillNo->text()));
}

// While a list is shown, the search type cannot change, so the shown list always matches
// `lastType_`.
void frmREQueryTC::setListShown(bool shown) {
  EnableHandOffButtons(handOffGroup_, shown);
  cmdSearch_->setEnabled(!shown);
  for (QRadioButton* o : {search_.optName, search_.optControl, search_.optMap, search_.optBill}) o->setEnabled(!shown);
}

void frmREQueryTC::cmdSearch_Click() {
  formatBillBox();
  const BillSearch type = searchType();
  const BillCriteria typed{search_.txtName->text(), search_.txtBillNo->text(), search_.txtControl->text(),
                           search_.txtMap3->text(), search_.txtMap4->text(),   search_.txtMap5->text()};
  // An empty value would list the whole district from its first bill.
  if (const auto missing = CriterionMissing(type, typed)) {
    // On a refusal nothing else changes: the previous `list_` and last criteria stay as they were,
    // and focus returns to the type's first box.
    MsgBox(missing->text, MsgButtons::Ok, MsgIcon::Exclamation, missing->title);
    WindowSupport::BackAfterRefusal(search_.firstBox(type));
    return;
  }
  // These are kept for `Query_ReQuery`, which repeats the same criterion after the list is read
  // again.
  lastType_ = type;
  lastCriteria_ = typed;
  // `repaint` draws the label at once, because opening and positioning the list below runs before
  // the event loop can paint.
  txtSearching_->show();
  txtSearching_->repaint();
  // The model lets go of the old list before `list_` is reassigned, so the grid never reads the
  // list the assignment destroys.
  model_->bind(nullptr);
  list_ = OpenMasterList(gConnection, lastType_);
  PositionMasterList(*list_, lastType_, lastCriteria_);
  (lastType_ == BillSearch::Name      ? search_.fraName
   : lastType_ == BillSearch::Control ? search_.fraControl
   : lastType_ == BillSearch::Map     ? search_.fraMap
                                      : search_.fraBill)
      ->setEnabled(false);
  txtSearching_->hide();
  model_->bind(list_.get());
  ShowListPosition(grid_, list_.get());
  setListShown(true);
  // The arrow keys walk the list found at once.
  grid_->setFocus(Qt::OtherFocusReason);
}

// Pages forward by 250 through `page`; the grid is redrawn only while the model is bound, so after
// Clear Screen the list moves but nothing is shown.
void frmREQueryTC::cmdForward_Click() {
  if (!list_) return;
  list_->page(250);
  if (model_->list()) ShowListPosition(grid_, list_.get());
}

void frmREQueryTC::cmdBackward_Click() {
  if (!list_) return;
  list_->page(-250);
  if (model_->list()) ShowListPosition(grid_, list_.get());
}

// `list_` itself is kept after clearing, so the arrows and `Query_ReQuery` still move it while the
// grid is empty; the current type is applied again through `search_.choose`.
void frmREQueryTC::cmdClearScreen_Click() {
  model_->bind(nullptr);
  setListShown(false);
  chooseType(searchType());
}

// Returns an empty string when there is no list, the model is unbound, or the list is not on a
// row; every caller treats empty as "do nothing", so each hand-off is silent after Clear Screen.
QString frmREQueryTC::currentColumn(const QString& caption) const {
  if (!list_ || !model_->list() || !list_->atRow()) return QString();
  return model_->text(list_->position(), caption);
}

void frmREQueryTC::cmdPaymentInfo_Click() {
  if (currentColumn("Bill #").isEmpty()) return;
  ShowBillPaymentInfo(gConnection, currentColumn("Bill #"));
}

void frmREQueryTC::cmdPrintScreen_Click() { PrintForm(this, PageOrientation::Landscape); }

void frmREQueryTC::cmdExit_Click() { close(); }

// The list is placed on the first match of the last criterion, not on the row that was selected
// before, and the grid is refreshed only when the model is still bound.
void frmREQueryTC::Query_ReQuery() {
  if (!list_ || list_->pastEnd()) return;
  list_->requery();
  list_->setPosition(list_->findFirst(MasterCriterion(lastType_, lastCriteria_)));
  if (model_->list()) {
    model_->refresh();
    ShowListPosition(grid_, list_.get());
  }
}

// Shared by the payment, adjust, address and lien buttons; each passes only the current bill
// number to its target.
void frmREQueryTC::handOff(const HandOffTarget& target) {
  const QString bill = currentColumn("Bill #");
  if (!bill.isEmpty()) HandOff(target, bill);
}

void frmREQueryTC::cmdPayment_Click() { handOff(HandOffTargets::ReceivePayment); }
void frmREQueryTC::cmdAdjust_Click() { handOff(HandOffTargets::AdjustTaxBill); }
void frmREQueryTC::cmdAddress_Click() { handOff(HandOffTargets::AddressChange); }
void frmREQueryTC::cmdLienCert_Click() { handOff(HandOffTargets::Certification); }

// Name, control and bill number all come from the same current row.
void frmREQueryTC::cmdComments_Click() {
  const QString bill = currentColumn("Bill #");
  if (!bill.isEmpty()) HandOffComments(currentColumn("Name"), currentColumn("Control"), bill);
}

// Tax bills go through `HandOffTaxBill` rather than `handOff`, with the CT or SC target chosen by
// the button.
void frmREQueryTC::cmdPrintTaxBillCT_Click() {
  const QString bill = currentColumn("Bill #");
  if (bill.isEmpty()) return;
  HandOffTaxBill(HandOffTargets::TaxBillCT, bill);
}

void frmREQueryTC::cmdPrintTaxBillSC_Click() {
  const QString bill = currentColumn("Bill #");
  if (bill.isEmpty()) return;
  HandOffTaxBill(HandOffTargets::TaxBillSC, bill);
}
