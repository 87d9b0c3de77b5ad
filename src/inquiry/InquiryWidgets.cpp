/*
 * Builds and wires the controls shared by the inquiry windows: grids with caption bars,
 * search-type option frames, criteria boxes, paging buttons and status text. Sizes are given in
 * layout units to the Form helpers, and grid sizes such as widthTwips go through Form::Px.
 * SearchTypeFrame creates the search controls and returns them in a SearchTypeControls. Its
 * chosen, choose and onChosen keep the checked option, the enabled frame and the focused box in
 * step. ShowListPosition keeps a grid's selection on a SearchList's position.
 */
#include "inquiry/InquiryWidgets.h"

#include <QHeaderView>
#include <algorithm>
#include <QStyle>
#include <QVBoxLayout>

#include "inquiry/PaymentInfo.h"
#include "platform/Prompter.h"
#include "shell/Form.h"

QTableView* InquiryGrid(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w,
                        double h, ListModel* model) {
  // The outer frame is named name+"Frame" so that the grid itself can carry `name`.
  auto* box = Form::Place<QWidget>(parent, name + QStringLiteral("Frame"), l, t, w, h);
  auto* layout = new QVBoxLayout(box);
  // With no margins or spacing, the caption bar sits directly on the grid and the pair fills the
  // placed frame.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QLabel(caption, box);
  bar->setAlignment(Qt::AlignCenter);
  bar->setAutoFillBackground(true);
  bar->setStyleSheet(QStringLiteral("background: palette(dark); color: palette(bright-text);"));
  auto* grid = new QTableView(box);
  grid->setObjectName(name);
  grid->setModel(model);
  // Cells are never edited, and rows are selected whole and one at a time.
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  // Row height and row-header width also come from layout units, 255 and 240, through Form::Px.
  grid->verticalHeader()->setDefaultSectionSize(Form::Px(255));
  grid->verticalHeader()->setFixedWidth(Form::Px(240));
  // There is one width per model column, set by index, so the model must already report its
  // columns here.
  for (size_t i = 0; i < model->columns().size(); ++i)
    grid->setColumnWidth(int(i), Form::Px(model->columns()[i].widthTwips));
  layout->addWidget(bar);
  layout->addWidget(grid);
  return grid;
}

void ShowListPosition(QTableView* grid, SearchList* list) {
  // The model is synced before indexing so the grid sees the list's current rows. A model that is
  // not a ListModel is used as is.
  if (auto* model = dynamic_cast<ListModel*>(grid->model())) model->sync();
  auto* sel = grid->selectionModel();
  // No list, or a list before its first or past its last row, leaves the grid with no current row
  // and no selection.
  if (!list || !list->atRow()) {
    sel->clearSelection();
    sel->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    return;
  }
  QModelIndex at = grid->model()->index(list->position(), 0);
  sel->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  grid->scrollTo(at, QAbstractItemView::PositionAtTop);
}

void UpperCaseTyping(QLineEdit* box) {
  QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
    // setText does not emit textEdited, so this handler does not call itself again. Text that is
    // already upper case is left untouched.
    if (text == text.toUpper()) return;
    // The cursor position is saved because setText moves it to the end.
    int cursor = box->cursorPosition();
    box->setText(text.toUpper());
    box->setCursorPosition(cursor);
  });
}

void OptionLeadsTo(QRadioButton* option, QLineEdit* box) {
  QObject::connect(option, &QRadioButton::clicked, box, [option, box] {
    // clicked fires even when the option was already checked. Nothing happens for an unchecked
    // option or a disabled box.
    if (!option->isChecked() || !box->isEnabled()) return;
    box->setFocus(Qt::ShortcutFocusReason);
    box->selectAll();
  });
}

void SetTabOrder(QWidget* window, const QStringList& names) {
  QWidget* previous = nullptr;
  for (const QString& n : names) {
    QWidget* w = window->findChild<QWidget*>(n);
    // Names that are not found are skipped, and the chain goes on from the last control found.
    // Names A, missing B and C link A straight to C.
    if (!w) continue;
    if (previous) QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

QLabel* SearchingText(QWidget* parent, double l, double t, double w, double h) {
  auto* s = Form::Label(parent, QStringLiteral("txtSearching"),
                        QStringLiteral("***  SEARCHING  ***\r\nPlease Wait\r\n"), l, t, w, h);
  s->setAlignment(Qt::AlignCenter);
  s->setFrameShape(QFrame::Box);
  s->setAutoFillBackground(true);
  QFont f = s->font();
  f.setPointSize(24);
  s->setFont(f);
  // The label is created hidden.
  s->hide();
  return s;
}

QGroupBox* CriteriaFrame(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w,
                         double h) {
  auto* f = Form::Frame(parent, name, caption, l, t, w, h);
  // Child widgets inherit the frame's font unless they set their own, which is why CriteriaBox
  // turns bold off again.
  QFont bold = f->font();
  bold.setBold(true);
  f->setFont(bold);
  return f;
}

QLineEdit* CriteriaBox(QWidget* frame, const QString& name, double l, double t, double w, double h, int max,
                       const QString& tip) {
  auto* b = Form::TextBox(frame, name, l, t, w, h, max);
  QFont plain = b->font();
  plain.setBold(false);
  b->setFont(plain);
  b->setToolTip(tip);
  return b;
}

QPushButton* ArrowButton(QWidget* parent, const QString& name, bool forward, double l, double t, double w, double h) {
  auto* b = Form::Button(parent, name, QString(), l, t, w, h);
  b->setIcon(parent->style()->standardIcon(forward ? QStyle::SP_ArrowRight : QStyle::SP_ArrowLeft));
  b->setToolTip(forward ? QStringLiteral("Search Forward") : QStringLiteral("Search Backward"));
  return b;
}

QLineEdit* CaptionBox(QWidget* parent, const QString& name, const QString& text, double l, double t, double w,
                      double h) {
  auto* c = Form::TextBox(parent, name, l, t, w, h);
  c->setText(text);
  c->setAlignment(Qt::AlignCenter);
  c->setReadOnly(true);
  c->setFocusPolicy(Qt::NoFocus);
  return c;
}

void ShowBillPaymentInfo(Db& db, const QString& billNo) {
  // A false result from ShowPaymentInformation is taken to mean no payments, and this message
  // shows instead.
  if (!ShowPaymentInformation(BuildPaymentInfo(db, billNo)))
    MsgBox(QStringLiteral("There have been no payments made on this account"), MsgButtons::Ok, MsgIcon::Information,
           QStringLiteral("Receive Payments"));
}

SearchTypeControls SearchTypeFrame(QWidget* parent, double l, double t) {
  SearchTypeControls c;
  // Positions inside a frame are relative to it. For example, txtName at 840 inside fraName at
  // 1200 sits 2040 from the type frame's left edge.
  auto* type = Form::Frame(parent, "fraSearchType", "Search &Type", l, t, 8175, 2175);
  c.optName = Form::Option(type, "optName", "&Name", 120, 240, 975, 375);
  c.optControl = Form::Option(type, "optControl", "C&ontrol #", 120, 600, 975, 375);
  c.optMap = Form::Option(type, "optMap", " &Map #", 120, 960, 975, 375);
  c.optBill = Form::Option(type, "optBill", "&Bill #", 120, 1320, 975, 375);
  c.fraName = CriteriaFrame(type, "fraName", "Name Criteria", 1200, 240, 4335, 855);
  Form::Label(c.fraName, "lblName", "Name:", 240, 360, 495, 255);
  c.txtName = CriteriaBox(c.fraName, "txtName", 840, 360, 3255, 285, 50, "Enter Name");
  c.fraControl = CriteriaFrame(type, "fraControl", "Control # Criteria", 6000, 240, 1935, 855);
  Form::Label(c.fraControl, "lblControl", "Control #:", 120, 360, 735, 255);
  c.txtControl = CriteriaBox(c.fraControl, "txtControl", 960, 360, 735, 285, 6, "Enter Control #");
  c.fraMap = CriteriaFrame(type, "fraMap", "Map # Criteria", 1200, 1200, 3855, 855);
  Form::Label(c.fraMap, "lblMap", "Map #:", 120, 360, 615, 255);
  // The map number spans three boxes of 5, 3 and 5 characters, with dash labels between them.
  c.txtMap3 = CriteriaBox(c.fraMap, "txtMap3", 840, 360, 975, 285, 5, "Enter Map #3");
  Form::Label(c.fraMap, "lblMapDash1", "-", 1800, 360, 135, 255)->setAlignment(Qt::AlignCenter);
  c.txtMap4 = CriteriaBox(c.fraMap, "txtMap4", 1920, 360, 615, 285, 3, "Enter Map #4");
  Form::Label(c.fraMap, "lblMapDash2", "-", 2520, 360, 135, 255)->setAlignment(Qt::AlignCenter);
  c.txtMap5 = CriteriaBox(c.fraMap, "txtMap5", 2640, 360, 975, 285, 5, "Enter Map #5");
  c.fraBill = CriteriaFrame(type, "fraBill", "Bill # Criteria", 6000, 1200, 1935, 855);
  Form::Label(c.fraBill, "lblBill", "Bill #:", 120, 360, 735, 255);
  c.txtBillNo = CriteriaBox(c.fraBill, "txtBillNo", 960, 360, 615, 285, 6, "Enter Bill #");
  return c;
}

BillSearch SearchTypeControls::chosen() const {
  // Options are checked in this order, and Name is returned when none of the other three is on.
  if (optControl->isChecked()) return BillSearch::Control;
  if (optMap->isChecked()) return BillSearch::Map;
  if (optBill->isChecked()) return BillSearch::Bill;
  return BillSearch::Name;
}

void SearchTypeControls::onChosen(QObject* context, const std::function<void(BillSearch)>& chosen) const {
  // Each option is wired twice: toggled reports a newly chosen type, and OptionLeadsTo moves the
  // focus on every click.
  for (auto [option, type] : {std::pair{optName, BillSearch::Name}, std::pair{optControl, BillSearch::Control},
                              std::pair{optMap, BillSearch::Map}, std::pair{optBill, BillSearch::Bill}}) {
    QObject::connect(option, &QRadioButton::toggled, context, [chosen, type](bool on) {
      // toggled also fires for the option being turned off. Only the on edge reaches `chosen`, so
      // one change calls it once.
      if (on) chosen(type);
    });
    OptionLeadsTo(option, firstBox(type));
  }
}

QLineEdit* SearchTypeControls::firstBox(BillSearch type) const {
  // Map's first box is txtMap3, and any type other than the first three falls to txtBillNo.
  return type == BillSearch::Name      ? txtName
         : type == BillSearch::Control ? txtControl
         : type == BillSearch::Map     ? txtMap3
                                       : txtBillNo;
}

void SearchTypeControls::choose(BillSearch type) const {
  // Only the given type's criteria frame stays enabled.
  fraName->setEnabled(type == BillSearch::Name);
  fraControl->setEnabled(type == BillSearch::Control);
  fraMap->setEnabled(type == BillSearch::Map);
  fraBill->setEnabled(type == BillSearch::Bill);
  // All six boxes are cleared, including the chosen type's own, so switching types never carries
  // old criteria over.
  for (QLineEdit* b : {txtName, txtBillNo, txtControl, txtMap3, txtMap4, txtMap5}) b->clear();
  // The focus goes into the frame just enabled, so the enabling above must come first.
  firstBox(type)->setFocus();
}
