#include "platform/WindowSystemTime.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

namespace {

struct Disconnect {
  void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

// The X server tells its time only with an event: the classic way is a
// zero-length change of a property of a window of one's own, whose
// PropertyNotify carries the time the server made the change. The window, an
// unmapped input-only one, goes with the connection.
std::optional<quint32> AskTheXServer() {
  int screenNumber = 0;
  const std::unique_ptr<xcb_connection_t, Disconnect> c(xcb_connect(nullptr, &screenNumber));
  if (xcb_connection_has_error(c.get())) return std::nullopt;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c.get()));
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) return std::nullopt;
  const xcb_window_t window = xcb_generate_id(c.get());
  const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c.get(), XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  xcb_change_property(c.get(), XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
  xcb_flush(c.get());
  // Nothing else comes on this connection but an error (response type 0),
  // and nothing at all once the connection is broken.
  while (xcb_generic_event_t* event = xcb_wait_for_event(c.get())) {
    const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> held(event, &std::free);
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_PROPERTY_NOTIFY) return reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
    if (type == 0) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<quint32> WindowSystemTime() {
  // The program's windows are on the display named by DISPLAY, the one the
  // connection above opens.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
  return AskTheXServer();
}
