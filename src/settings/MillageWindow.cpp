/*
 * Implements the shared millage window and the MillageForm layout helpers. The constructor sets
 * the name, caption, font and outer size, and runs Form_Activate on each task-window activation. A
 * subclass places its controls and then calls finishBuilding, which wires the buttons, disables
 * shown-only boxes and sets the tab order. Form_Activate loads the settings row into key_ and the
 * boxes. cmdAccept_Click reads the boxes with readScreen, checks them, and saves only when a key
 * was loaded. The MillageForm helpers place labels, rules, rate grids and command buttons in
 * twips.
 */
#include "settings/MillageWindow.h"

#include <QAbstractButton>
#include <QFrame>
#include <QPushButton>
#include <tuple>
#include <QRadioButton>

#include "platform/Prompter.h"
#include "settings/BillingDates.h"
#include "settings/TaskActivation.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "shell/WindowSupport.h"
#include "shell/frmMessage.h"
#include "shell/CommandGuard.h"

namespace {

// An option button set or cleared on its own: clearing the selected one of a
// pair leaves neither selected.
void SetOption(QAbstractButton* b, bool on) {
  // Qt ignores setChecked(false) on the checked button of an auto-exclusive group, so exclusivity
  // is switched off around the change and then restored to what it was.
  const bool exclusive = b->autoExclusive();
  b->setAutoExclusive(false);
  b->setChecked(on);
  b->setAutoExclusive(exclusive);
}

}  // namespace

// layout_ keeps a reference, so the layout passed in must outlive the window; shape is taken by
// value and moved in.
MillageWindow::MillageWindow(const SettingsLayout& layout, Shape shape) : layout_(layout), shape_(std::move(shape)) {
  setObjectName(shape_.name);
  setWindowTitle(shape_.caption);
  // The layouts are measured for an 8-point sans-serif face.
  QFont face(QStringLiteral("Arial"));
  face.setPointSizeF(8);
  setFont(face);
  // The outer size holds the caption bar and the frame of the window.
  Form::SetOuterSize(this, shape_.outerWidth, shape_.outerHeight);
  // The settings row is read again every time the window becomes the active task window, not just
  // once at construction.
  OnTaskWindowActivated(this, [this] { Form_Activate(); });
}

void MillageWindow::finishBuilding(const QStringList& tabOrder) {
  // Each entry pairs a control name with its slot and the action handed to Guarded; save uses
  // ChangeAction, print uses PrintAction and the rest use ShowAction.
  const std::tuple<const char*, void (MillageWindow::*)(), CommandAction> commands[] = {
      {"cmdAccept", &MillageWindow::cmdAccept_Click, ChangeAction(QStringLiteral("The millages could not be saved."))},
      {"cmdReset", &MillageWindow::cmdReset_Click,
       ShowAction(QStringLiteral("The stored millages could not be read."))},
      {"cmdClearScreen", &MillageWindow::cmdClearScreen_Click,
       ShowAction(QStringLiteral("The screen could not be cleared."))},
      {"cmdPrintScreen", &MillageWindow::cmdPrintScreen_Click, PrintAction(QStringLiteral("The screen"))},
      {"cmdExit", &MillageWindow::cmdExit_Click, ShowAction(QStringLiteral("The window could not be closed."))}};
  // A button the subclass did not build is skipped rather than connected.
  for (const auto& [name, handler, action] : commands)
    if (auto* b = Form::Control<QPushButton>(this, name))
      connect(b, &QPushButton::clicked, this, Guarded(this, action, handler));
  // The group index is captured by value, so each calendar button keeps its own index into
  // layout_.dateGroups.
  for (const auto& c : layout_.calendars)
    if (auto* b = Form::Control<QPushButton>(this, c.button))
      connect(b, &QPushButton::clicked, this, [this, group = c.dateGroup] { FigureDates(group); });

  // box() asserts each name, so the layout may only list shown-only boxes the subclass actually
  // built.
  for (const auto& s : layout_.shown) box(s.box)->setEnabled(false);
  // For a time frame that is not editable, both its early and late controls are disabled; they are
  // used without a null check, so both must exist.
  for (const auto& t : layout_.timeFrames)
    if (!t.editable)
      for (const auto& name : {t.early, t.late}) Form::Control<QWidget>(this, name)->setEnabled(false);

  // Chains the tab order pairwise in list order; a name with no control is skipped and the chain
  // resumes from the last one found, so A, missing, B gives A then B.
  QWidget* previous = nullptr;
  for (const QString& name : tabOrder) {
    QWidget* w = Form::Control<QWidget>(this, name);
    if (!w) continue;
    if (previous) setTabOrder(previous, w);
    previous = w;
  }
  // Closing the window asks before it drops millages typed and not saved.
  WindowSupport::HoldsEntry(this, [caption = shape_.caption] {
    // For the caption "Maintain County Millages" this yields "the county millages".
    return QStringLiteral("the ") + QString(caption).remove(QStringLiteral("Maintain ")).toLower();
  });
}

void MillageWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Centring happens only at the first showing; later shows keep wherever the window was moved.
  if (placed_) return;
  placed_ = true;
  Form::CenterOnMain(this, shape_.raise);
}

// Debug builds stop with the missing name; release builds return null, since Q_ASSERT_X compiles
// away.
QLineEdit* MillageWindow::box(const QString& name) const {
  QLineEdit* b = Form::Control<QLineEdit>(this, name);
  Q_ASSERT_X(b, "MillageWindow", qPrintable(name));
  return b;
}

// Takes a snapshot of every text box and every button named by the layout, keyed by control name.
SettingsScreen MillageWindow::readScreen() const {
  SettingsScreen screen;
  for (const QString& name : layout_.textBoxes()) screen.texts[name] = box(name)->text();
  for (const QString& name : layout_.buttons())
    screen.ticked[name] = Form::Control<QAbstractButton>(this, name)->isChecked();
  return screen;
}

// Only the controls named in screen are touched; the others keep what they showed, which is why
// Form_Activate clears first when no row was found.
void MillageWindow::showScreen(const SettingsScreen& screen) {
  for (auto it = screen.texts.begin(); it != screen.texts.end(); ++it) {
    QLineEdit* b = box(it.key());
    // A stored text longer than the box takes is shown whole, never cut, so a
    // save writes back what it read.
    Form::SetWholeText(b, it.value());
    b->setCursorPosition(0);
  }
  // A true value checks the button, and an auto-exclusive group then clears its partner. A false
  // value goes through SetOption, so a pair stored as both false shows neither selected.
  for (auto it = screen.ticked.begin(); it != screen.ticked.end(); ++it)
    if (it.value())
      Form::Control<QAbstractButton>(this, it.key())->setChecked(true);
    else
      SetOption(Form::Control<QAbstractButton>(this, it.key()), false);
}

void MillageWindow::clearBoxes() {
  for (const QString& name : layout_.textBoxes()) box(name)->clear();
  for (const QString& name : layout_.buttons()) SetOption(Form::Control<QAbstractButton>(this, name), false);
}

void MillageWindow::focusBox(const QString& name) {
  if (QWidget* w = Form::Control<QWidget>(this, name)) w->setFocus();
}

// The wait message stays up for the read. On a DbError it is taken down before the failure is
// reported, and key_ and the boxes are left as they were.
void MillageWindow::Form_Activate() {
  ShowWaitMessage();
  LoadedSettings loaded;
  try {
    // A window open since before its district was kept closed reads
    // nothing of it again.
    gConnection.throwIfKeptClosed();
    loaded = LoadSettings(gConnection, layout_);
  } catch (const DbError& e) {
    UnloadWaitMessage();
    ReportFailure(this, ShowAction(QStringLiteral("The stored millages could not be read.")), e);
    return;
  }
  // key_ is empty when no settings row was found, which later keeps Accept from writing anything.
  key_ = loaded.key;
  if (auto* heading = Form::Control<QLabel>(this, shape_.heading)) heading->setText(loaded.heading);
  // Without a row the boxes are emptied before the loaded screen goes in, so nothing shown for an
  // earlier row lingers.
  if (!key_) clearBoxes();
  showScreen(loaded.screen);
  WindowSupport::EntryTaken(this);
  UnloadWaitMessage();
  focusBox(shape_.firstBox);
  // A problem found while loading is shown only after the wait message is gone and the focus is
  // set.
  if (!loaded.problem.isEmpty()) MsgBox(loaded.problem, MsgButtons::Ok, MsgIcon::Exclamation, kSaveTitle);
}

// Checking comes first and touches no database; on a failure its message is shown and, when it
// names a control, the focus returns there.
void MillageWindow::cmdAccept_Click() {
  SettingsScreen screen = readScreen();
  CheckedSettings checked = CheckSettings(layout_, screen);
  // Every number box is set from screen after the check, even when a failure follows, so each box
  // shows the text the check left for it.
  for (const auto& n : layout_.numbers) box(n.box)->setText(screen.texts.value(n.box));
  if (checked.failure) {
    MsgBox(checked.failure->message, MsgButtons::Ok, MsgIcon::Exclamation, checked.failure->title);
    if (!checked.failure->focus.isEmpty())
      WindowSupport::BackAfterRefusal(Form::Control<QWidget>(this, checked.failure->focus));
    return;
  }

  ShowWaitMessage(QString::fromLatin1(kWaitSavingData));
  bool saved = false;
  try {
    // No row was read of a district kept closed: told so, not as a row
    // missing.
    if (!key_) gConnection.throwIfKeptClosed();
    // With no key, saved stays false and nothing is written; SaveSettings returning false is
    // treated the same way, and both end in the row-not-found message.
    saved = key_ && SaveSettings(gConnection, checked, *key_);
  } catch (const DbError& e) {
    UnloadWaitMessage();
    ReportFailure(this, {QStringLiteral("The millages could not be saved."), layout_.notSavedMessage}, e);
    return;
  }
  UnloadWaitMessage();
  if (!saved) {
    MsgBox(layout_.notSavedMessage + QStringLiteral(" The settings row of this district and tax year was not found."),
           MsgButtons::Ok, MsgIcon::Exclamation, kSaveTitle);
    return;
  }
  WindowSupport::EntryTaken(this);
  MsgBox(layout_.savedMessage, MsgButtons::Ok, MsgIcon::None, kSaveTitle);
}

void MillageWindow::cmdClearScreen_Click() {
  clearBoxes();
  WindowSupport::EntryTaken(this);
  focusBox(shape_.firstBox);
}

void MillageWindow::cmdPrintScreen_Click() { PrintForm(this, shape_.printOrientation); }

void MillageWindow::cmdExit_Click() { WindowSupport::Close(this); }

// Entry 0 of the date group is the box the other dates are figured from, and at() throws for a
// group index the layout lacks. On success, seven texts fill entries 0 to 6 in order, so a date
// group needs at least seven boxes.
void MillageWindow::FigureDates(int dateGroup) {
  const auto& calendar = layout_.dateGroups.at(size_t(dateGroup));
  auto texts = FigureBillingDateTexts(box(calendar[0].box)->text());
  if (!texts) {
    MsgBox(calendar[0].message, MsgButtons::Ok, MsgIcon::Exclamation, kDatesTitle);
    WindowSupport::BackAfterRefusal(box(calendar[0].box));
    return;
  }
  for (size_t i = 0; i < 7; ++i) box(calendar[i].box)->setText((*texts)[i]);
}

namespace MillageForm {

QLabel* RightLabel(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w,
                   double h) {
  QLabel* label = Form::Label(parent, name, caption, l, t, w, h);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

QLabel* Heading(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w, double h) {
  QLabel* label = Form::Label(parent, name, caption, l, t, w, h);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  label->setWordWrap(true);
  return label;
}

QWidget* Rule(QWidget* parent, const QString& name, double x1, double x2, double y) {
  // The frame is 30 twips tall and centred on y; for y = 840 it spans 825 to 855.
  auto* line = Form::Place<QFrame>(parent, name, x1, y - 15, x2 - x1, 30);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

// Positions are twips inside the frame. widen shifts every box and heading right by x while the
// labels stretch to meet them, and gap pushes the per-capita block down by y. With widen 0, the
// R/E label starts at 240 and is 1215 - 240 = 975 wide, ending before the rate box at 1320.
void BuildRateGrid(QWidget* frame, const RateGrid& g) {
  const double x = g.widen;
  const QString n = g.names;
  Heading(frame, "lbl" + n + "Millage", "Millage / Tax Amount", 1200 + x, 360, 1095, 375);
  Heading(frame, "lbl" + n + "Discount", "Discount", 2280 + x, 480, 855, 255);
  Heading(frame, "lbl" + n + "Penalty", "Penalty", 3360 + x, 480, 855, 255);
  Rule(frame, "lin" + n + "1", 120, 5040, 840);
  // A widened grid starts its labels at 60 to give the wider captions room; otherwise they start
  // at 240.
  const double labelLeft = g.widen > 0 ? 60 : 240;
  RightLabel(frame, "lbl" + n + "RE", g.captions + " R/E:", labelLeft, 960, 1215 + x - labelLeft, 255);
  Form::TextBox(frame, g.rate, 1320 + x, 960, 855, 285);
  Form::TextBox(frame, g.discount, 2400 + x, 960, 735, 285);
  Form::TextBox(frame, g.penalty, 3480 + x, 960, 735, 285);
  const double specialLeft = std::min(labelLeft, 120.0);  // the longer caption starts further left
  RightLabel(frame, QStringLiteral("lbl%1Spec").arg(n), g.specialTaxCaption, specialLeft, 1320, 1215 + x - specialLeft,
             255);
  Form::TextBox(frame, g.specRate, 1320 + x, 1320, 855, 285);
  // The tax name box is built only when the grid names one. It narrows by widen, so its right edge
  // stays at 3480 + 1455 = 4935.
  if (!g.taxName.isEmpty()) {
    RightLabel(frame, g.taxNameLabel, "Tax Name:", 2400 + x, 1320, 855, 255);
    Form::TextBox(frame, g.taxName, 3480 + x, 1320, 1455 - x, 285, 10);
  }
  const double y = g.gap;
  Rule(frame, "lin" + n + "2", 120, 5040, 1680 + y);
  RightLabel(frame, "lbl" + n + "PC", g.captions + " P/C:", labelLeft, 1800 + y, 1215 + x - labelLeft, 255);
  Form::TextBox(frame, g.pcRate, 1320 + x, 1800 + y, 855, 285);
  RightLabel(frame, "lbl" + n + "Occu", g.captions + " Occu:", labelLeft, 2160 + y, 1215 + x - labelLeft, 255);
  Form::TextBox(frame, g.occuRate, 1320 + x, 2160 + y, 855, 285);
  // These boxes sit at 2040 + gap, between the P/C row at 1800 and the Occu row at 2160.
  Form::TextBox(frame, g.pcDiscount, 2400 + x, 2040 + y, 735, 285);
  Form::TextBox(frame, g.pcPenalty, 3480 + x, 2040 + y, 735, 285);
}

// Buttons are placed in a fixed order, one per point of at, so a window reorders them on screen
// only through the points it passes; only the first, Accept, is made bold.
void CommandButtons(QWidget* window, const std::array<QPointF, 5>& at, double width, double height) {
  const char* buttons[5][2] = {{"cmdAccept", "&Accept"},
                               {"cmdReset", "&Reset"},
                               {"cmdClearScreen", "&Clear Screen"},
                               {"cmdPrintScreen", "&Print Screen"},
                               {"cmdExit", "E&xit"}};
  for (size_t i = 0; i < 5; ++i) {
    QPushButton* b = Form::Button(window, buttons[i][0], buttons[i][1], at[i].x(), at[i].y(), width, height);
    if (i == 0) {
      QFont bold = b->font();
      bold.setBold(true);
      b->setFont(bold);
    }
  }
}

}  // namespace MillageForm
