#pragma once
#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>
#include <functional>

// Tells when the window system has given a top-level window the keyboard.
// On X11 Qt counts a window it asked the window manager to activate as the
// active one as soon as it has asked (it reads its own request, sent by way
// of the root window, as the answer), while the window manager gives the
// window the keyboard some time later, or not at all; until then the server
// hands the keys to the window that had the keyboard, and Qt passes them on
// to the window it counts as active. The server's FocusIn on the window tells
// the moment. Elsewhere Qt's active window is the window system's own word.
class KeyboardGiven : public QAbstractNativeEventFilter {
 public:
  // `given` is called as the server's word that `window` has the keyboard is
  // read, before Qt acts on it (the window may not yet be Qt's active one).
  KeyboardGiven(QWidget* window, std::function<void()> given);
  // Whether the window system has given the window the keyboard since the
  // watch began; always where it does not tell (every platform but X11).
  bool given() const { return given_; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  QPointer<QWidget> window_;
  std::function<void()> onGiven_;
  bool given_;
};
