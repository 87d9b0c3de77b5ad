#include "platform/WindowSystemFocus.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>

KeyboardGiven::KeyboardGiven(QWidget* window, std::function<void()> given)
    : window_(window), onGiven_(std::move(given)), given_(QGuiApplication::platformName() != QLatin1String("xcb")) {
  if (!given_) QCoreApplication::instance()->installNativeEventFilter(this);
}

bool KeyboardGiven::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (given_ || !window_ || eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_FOCUS_IN) return false;
  const auto* focus = static_cast<const xcb_focus_in_event_t*>(message);
  // Sent only because the pointer is over the window, the keyboard being
  // elsewhere (Qt passes these over too).
  if (focus->detail == XCB_NOTIFY_DETAIL_POINTER) return false;
  const WId id = window_->internalWinId();
  if (id == 0 || focus->event != xcb_window_t(id)) return false;
  given_ = true;
  if (onGiven_) onGiven_();
  return false;
}
