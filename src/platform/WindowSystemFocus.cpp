#include "platform/WindowSystemFocus.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

namespace {

bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

}  // namespace

KeyboardGiven::KeyboardGiven(QWidget* window, std::function<void()> given)
    : window_(window), onGiven_(std::move(given)), away_(OnX11()) {
  if (OnX11())
    QCoreApplication::instance()->installNativeEventFilter(this);
  else if (window)
    window->installEventFilter(this);
}

void KeyboardGiven::given() {
  if (onGiven_) onGiven_();
}

// Which of the server's focus events move the keyboard to or from the window:
// - detail Pointer: sent only because the pointer is over the window while
//   the keyboard is elsewhere (Qt passes these over too); nothing moved.
// - detail Inferior: the keyboard moved between the window and a window
//   within it; it stayed inside.
// - mode Grab and Ungrab: a client grabbed the keyboard (a menu, a window
//   manager's key binding such as its Alt+F4 or Alt+Tab while held) and let
//   it go; meanwhile the keys went to it, the focus stayed on the window and
//   the window stood on the screen. Were it counted, every short grab would
//   drop the next key of a clerk who saw the window all along.
// - mode Normal and WhileGrabbed, any other detail: the focus itself moved,
//   to another client's window (Nonlinear), to the window manager's frame or
//   the root (Ancestor, Virtual), or nowhere; and back.
// A focus given back while a grab is held (Alt+Tab back to the window, its
// FocusIn WhileGrabbed) reaches the window's keys only as the grab ends: that
// Ungrab counts too.
bool KeyboardGiven::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (!window_ || eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const uint8_t type = event->response_type & 0x7f;
  if (type != XCB_FOCUS_IN && type != XCB_FOCUS_OUT) return false;
  const auto* focus = static_cast<const xcb_focus_in_event_t*>(message);
  const WId id = window_->internalWinId();
  if (id == 0 || focus->event != xcb_window_t(id)) return false;
  if (focus->detail == XCB_NOTIFY_DETAIL_POINTER || focus->detail == XCB_NOTIFY_DETAIL_INFERIOR) return false;
  const bool moved = focus->mode == XCB_NOTIFY_MODE_NORMAL || focus->mode == XCB_NOTIFY_MODE_WHILE_GRABBED;
  if (type == XCB_FOCUS_OUT) {
    if (moved) {
      away_ = true;
      backWhileGrabbed_ = false;
    }
    return false;
  }
  if (moved && away_) {
    away_ = false;
    backWhileGrabbed_ = focus->mode == XCB_NOTIFY_MODE_WHILE_GRABBED;
    given();
  } else if (focus->mode == XCB_NOTIFY_MODE_UNGRAB && (away_ || backWhileGrabbed_)) {
    away_ = backWhileGrabbed_ = false;
    given();
  }
  return false;
}

bool KeyboardGiven::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::WindowDeactivate)
    away_ = true;
  else if (event->type() == QEvent::WindowActivate && away_) {
    away_ = false;
    given();
  }
  return false;
}
