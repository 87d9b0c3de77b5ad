/*
 * Drives the program's real modal dialogs from a test. WithRealBox polls for each new active
 * modal, hands it to a callback and fails the test, closing the boxes, when one is late or left
 * up. KeysTypedAhead feeds queued keys one per event-loop turn to the active window, stamped on a
 * clock that never runs back.
 */
#include "support/RealBoxes.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "support/KeyScript.h"

namespace {

// Both the wait for a box to come up active and the wait for one to close after onBox.
constexpr int kBoxWait = 5000;

}  // namespace

void CloseModalsLeftUp() {
  // Each reject or close should drop one modal; the cap of ten ends the loop if one will not go.
  for (int i = 0; i < 10; ++i) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) break;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  }
  // Visible dialogs that are no longer the active modal are rejected too.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
}

bool BoxAnswered(const QDialog* box) {
  if (!box || !box->isVisible()) return true;
  // A pressed button counts, since the box closes only after its click lands.
  for (const QAbstractButton* b : box->findChildren<QAbstractButton*>())
    if (b->isDown()) return true;
  return false;
}

void WithRealBox(const QString& what, const std::function<void()>& ask,
                 const std::function<void(QDialog*, int)>& onBox) {
  const RealDialogs dialogs;
  // Guarded pointers, so a box deleted after closing reads as null.
  QList<QPointer<QDialog>> seen;
  QTimer find, leftUp;
  find.setInterval(10);
  QElapsedTimer looking;
  looking.start();
  QObject::connect(&find, &QTimer::timeout, [&] {
    auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (shown && shown->isVisible() && shown->isActiveWindow() && !seen.contains(shown)) {
      // Stopped while onBox runs, so this handler is not re-entered from the box's event loop.
      find.stop();
      seen << shown;
      QPointer<QDialog> box(shown);
      onBox(shown, int(seen.size()) - 1);
      if (box && box->isVisible()) leftUp.start(kBoxWait);
      looking.restart();
      find.start();
      return;
    }
    // Only the first box must come within kBoxWait; once one was seen, no later one is required.
    if (!seen.isEmpty() || looking.elapsed() < kBoxWait) return;
    find.stop();
    ADD_FAILURE() << "No box came up active for " << what.toStdString() << " (looked for the active modal dialog; "
                  << (shown ? "one stood up inactive" : "none stood up") << ")";
    // Closing the boxes lets ask return, so the test ends instead of hanging.
    CloseModalsLeftUp();
  });
  leftUp.setSingleShot(true);
  QObject::connect(&leftUp, &QTimer::timeout, [&] {
    bool up = false;
    for (const QPointer<QDialog>& box : seen) up = up || (box && box->isVisible());
    if (!up) return;
    ADD_FAILURE() << "A box for " << what.toStdString() << " was left up";
    CloseModalsLeftUp();
  });
  find.start();
  ask();
  find.stop();
  leftUp.stop();
  // Covers ask returning before any poll found a box standing active.
  if (seen.isEmpty() && looking.elapsed() < kBoxWait)
    ADD_FAILURE() << "No box stood active on the screen for " << what.toStdString();
}

namespace {

// How far keys stamped ahead have put the clock of KeysTypedAhead forward.
quint64 clockAhead = 0;

}  // namespace

quint64 KeysTypedAhead::Now() {
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  // Far from zero, as a window system's clock is, and far above the stamps
  // QTest gives mouse clicks.
  return 1'000'000'000 + quint64(clock.elapsed()) + clockAhead;
}

void KeysTypedAhead::type(const QString& script, quint64 stamp, int pace) {
  for (const ScriptKey& k : ParseKeyScript(script)) {
    keys_.push_back({k.key, k.modifiers, k.text, stamp});
    stamp += quint64(pace);
  }
  // When the last stamp lies past now, the clock moves forward by the gap: now 1,000,000,500 and
  // last 1,000,000,800 adds 300.
  if (const quint64 last = keys_.empty() ? 0 : keys_.back().stamp, now = Now(); last > now) clockAhead += last - now;
  next();
}

void KeysTypedAhead::next() {
  // At most one event stands posted; each handled key posts the next.
  if (posted_ || keys_.empty()) return;
  posted_ = true;
  QCoreApplication::postEvent(this, new QEvent(QEvent::User));
}

void KeysTypedAhead::customEvent(QEvent*) {
  posted_ = false;
  if (keys_.empty()) return;
  // A modal box that has come up takes the keys once it is active; until
  // then they wait.
  QWidget* active = QApplication::activeWindow();
  QWidget* modal = QApplication::activeModalWidget();
  // With no window handle, or a modal up but not yet active, the key waits and is retried a
  // millisecond later; posted_ stays set meanwhile, so type cannot post a second event.
  if (!active || !active->windowHandle() || (modal && active != modal)) {
    posted_ = true;
    QTimer::singleShot(1, this, [this] {
      posted_ = false;
      next();
    });
    return;
  }
  const Key k = keys_.front();
  keys_.pop_front();
  // The next key is on its way before this one is handled: a key whose
  // handler brings up a question does not return until it is answered.
  next();
  QPointer<QWindow> window(active->windowHandle());
  // Press, then release, each sent at once; the QPointer ends the loop if a handler deletes the
  // window.
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    if (!window) break;
    QKeyEvent event(type, k.key, k.modifiers, k.text);
    event.setTimestamp(k.stamp);
    QCoreApplication::sendEvent(window, &event);
  }
}
