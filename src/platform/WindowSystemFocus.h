#pragma once
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

// Tells when the window system gives a top-level window the keyboard: the
// first time, and each time it gives it back after the keyboard went to
// another window (another program's, most often).
// On X11 Qt counts a window it asked the window manager to activate as the
// active one as soon as it has asked (it reads its own request, sent by way
// of the root window, as the answer), while the window manager gives the
// window the keyboard some time later, or not at all; until then the server
// hands the keys to the window that had the keyboard, and Qt passes them on
// to the window it counts as active. The server's FocusIn on the window tells
// the moment, and its FocusOut that the keyboard went elsewhere. Elsewhere
// Qt's activation of the window is the window system's own word.
class KeyboardGiven : public QObject, public QAbstractNativeEventFilter {
 public:
  // `given` is called as the window system's word that `window` has the
  // keyboard is read, the first time and each time after the keyboard had
  // gone to another window, before Qt acts on it (the window may not yet be
  // Qt's active one). Where the window system does not tell the first time
  // (every platform but X11, where Qt's active window is its word), it is
  // called only for the keyboard given back.
  KeyboardGiven(QWidget* window, std::function<void()> given);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void given();

  QPointer<QWidget> window_;
  std::function<void()> onGiven_;
  bool away_;                      // the keyboard is not with the window (before it was first given, or gone)
  bool backWhileGrabbed_ = false;  // given back while another client held the keyboard grabbed
};
