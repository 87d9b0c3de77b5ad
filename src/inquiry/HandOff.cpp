/*
 * Opens transaction windows from an inquiry on the bill or receipt of its current row. Each
 * hand-off first checks that the target window is registered. HandOff and HandOffTaxBill keep
 * gFromQuery raised through a scoped guard while the target is shown and filled. Target members
 * are called by name through Qt's meta-object system, so the calls work without the target's type.
 * EnableHandOffButtons uses the same registry to disable buttons whose window does not exist.
 */
#include "inquiry/HandOff.h"

#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>

#include "platform/Prompter.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"

namespace {

// gFromQuery is raised for exactly the length of one hand-off.
struct FromQuery {
  FromQuery() { gFromQuery = true; }
  // Because the reset is in the destructor, it also runs when the scope is left by an exception.
  ~FromQuery() { gFromQuery = false; }
};

void Call(QWidget* w, const QString& member) {
  // Members are looked up by name at run time and run synchronously. A null window is skipped, and
  // a member the window lacks makes invokeMethod return false, which is ignored.
  if (w) QMetaObject::invokeMethod(w, member.toLatin1().constData(), Qt::DirectConnection);
}

void Fill(QWidget* w, const char* box, const QString& value) {
  if (auto* e = Form::Control<QLineEdit>(w, box)) e->setText(value);
}

}  // namespace

bool HandOffAvailable(const char* window) { return IsTaskWindowRegistered(window); }

void EnableHandOffButtons(const std::vector<QPushButton*>& buttons, bool on) {
  // Keys are button object names. A button missing from this map gets an empty target, so its
  // state depends only on `on`.
  static const QMap<QString, QString> targets = {{"cmdPayment", HandOffTargets::ReceivePayment.window},
                                                 {"cmdAdjust", HandOffTargets::AdjustTaxBill.window},
                                                 {"cmdAddress", HandOffTargets::AddressChange.window},
                                                 {"cmdLienCert", HandOffTargets::Certification.window},
                                                 {"cmdPrintTaxBillCT", HandOffTargets::TaxBillCT},
                                                 {"cmdPrintTaxBillSC", HandOffTargets::TaxBillSC},
                                                 {"cmdComments", HandOffTargets::Comments},
                                                 {"cmdReprintReceipt", HandOffTargets::ReprintReceipt.window},
                                                 {"cmdVoidReceipt", HandOffTargets::VoidReceipt.window}};
  for (QPushButton* b : buttons) {
    const QString target = targets.value(b->objectName());
    b->setEnabled(on && (target.isEmpty() || IsTaskWindowRegistered(target)));
  }
}

bool MayReplaceEntry(const HandOffTarget& target, const QString& value) {
  // Only targets keyed by bill number are guarded; receipt-number targets always proceed.
  if (qstrcmp(target.keyBox, "txtBillNo") != 0) return true;
  QWidget* w = ExistingTaskWindow(QString::fromLatin1(target.window));
  if (!w || !w->isVisible()) return true;
  auto* box = Form::Control<QLineEdit>(w, target.keyBox);
  const QString entered = box ? box->text().trimmed() : QString();
  // An empty box, or the same bill apart from surrounding blanks, needs no question. For example,
  // box "1016 " and value "1016" proceeds.
  if (entered.isEmpty() || entered == value.trimmed()) return true;
  return MsgBox(QStringLiteral("Replace bill %1 being entered with bill %2?").arg(entered, value.trimmed()),
                MsgButtons::YesNo, MsgIcon::Question, w->windowTitle(), 2) == MsgAnswer::Yes;
}

void HandOff(const HandOffTarget& target, const QString& value) {
  if (!HandOffAvailable(target.window) || !MayReplaceEntry(target, value)) return;
  FromQuery raised;
  // QPointer turns null if the window is destroyed during the calls below. Every later use either
  // checks it or goes through Call, which does.
  QPointer<QWidget> w = ShowTaskWindow(target.window, target.focusTarget);
  // Clearing runs before filling so the new value is not wiped.
  Call(w, QStringLiteral("cmdClearScreen_Click"));
  if (w) Fill(w, target.keyBox, value);
  // The look-up runs after the fill so it sees the new number.
  if (target.callsLookUp) Call(w, QString::fromLatin1(target.keyBox) + QStringLiteral("_LostFocus"));
  if (w && target.focusAfter)
    if (QWidget* c = Form::Control<QWidget>(w, target.focusAfter)) c->setFocus();
}

void HandOffTaxBill(const char* window, const QString& billNo) {
  if (!HandOffAvailable(window)) return;
  FromQuery raised;
  QPointer<QWidget> w = ShowTaskWindow(window);
  if (!w) return;
  Fill(w, "txtBillNo", billNo);
  if (QWidget* ok = Form::Control<QWidget>(w, "cmdOK")) ok->setFocus();
}

void HandOffComments(const QString& name, const QString& control, const QString& billNo) {
  if (!HandOffAvailable(HandOffTargets::Comments)) return;
  gCommentName = name;
  // leftJustified with truncation pads or cuts to the exact width. Control "12" gets four trailing
  // blanks, and a seven-character control loses its last character.
  gCommentControl = control.leftJustified(6, ' ', true);
  gCommentBillNo = billNo.leftJustified(5, ' ', true);
  QPointer<QWidget> w = ShowTaskWindow(HandOffTargets::Comments, false);
  // The three globals are set before the window is shown, so they are already in place when these
  // members run.
  Call(w, QStringLiteral("InitiateComments"));
  Call(w, QStringLiteral("txtBillNo_LostFocus"));
}
