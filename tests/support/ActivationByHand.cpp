#include "support/ActivationByHand.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/WindowSystemTime.h"

namespace {

struct Disconnect {
  void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> Held(Reply* reply) {
  return {reply, &std::free};
}

// Sees the program read the server's FocusIn or FocusOut on one window.
class FocusRead : public QAbstractNativeEventFilter {
 public:
  FocusRead(xcb_window_t window, uint8_t type) : window_(window), type_(type) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) == type_ && static_cast<const xcb_focus_in_event_t*>(message)->event == window_)
      read_ = true;
    return false;
  }
  // Whether the program read it within five seconds.
  bool waitRead() const {
    return QTest::qWaitFor([&] { return read_; }, 5000);
  }

 private:
  xcb_window_t window_;
  uint8_t type_;
  bool read_ = false;
};

}  // namespace

ActivationLeftToTheTest::ActivationLeftToTheTest(const QString& display) {
  int screenNumber = 0;
  connection_ = xcb_connect(display.toLocal8Bit().constData(), &screenNumber);
  if (xcb_connection_has_error(connection_)) return;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) return;
  auto atom = [&](const char* name) -> xcb_atom_t {
    const auto reply = Held(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  };
  const xcb_atom_t supported = atom("_NET_SUPPORTED"), activeWindow = atom("_NET_ACTIVE_WINDOW");
  if (supported == XCB_ATOM_NONE || activeWindow == XCB_ATOM_NONE) return;
  const xcb_void_cookie_t changed = xcb_change_property_checked(connection_, XCB_PROP_MODE_REPLACE, screens.data->root,
                                                                supported, XCB_ATOM_ATOM, 32, 1, &activeWindow);
  marked_ = !Held(xcb_request_check(connection_, changed));
}

ActivationLeftToTheTest::~ActivationLeftToTheTest() { xcb_disconnect(connection_); }

std::optional<quint32> ActivateByHand(QWidget* window) {
  const auto id = xcb_window_t(window->winId());
  FocusRead focusIn(id, XCB_FOCUS_IN);
  std::optional<quint32> given;
  {
    const Connection c(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(c.get())) return std::nullopt;
    // The keyboard given again to the window that has it comes with no word.
    if (const auto focus = Held(xcb_get_input_focus_reply(c.get(), xcb_get_input_focus(c.get()), nullptr));
        focus && focus->focus == id)
      return WindowSystemTime();
    const xcb_void_cookie_t set =
        xcb_set_input_focus_checked(c.get(), XCB_INPUT_FOCUS_POINTER_ROOT, id, XCB_CURRENT_TIME);
    if (Held(xcb_request_check(c.get(), set))) return std::nullopt;
    given = WindowSystemTime();
  }
  if (!focusIn.waitRead()) return std::nullopt;
  return given;
}

AnotherProgramsWindow::AnotherProgramsWindow() {
  int screenNumber = 0;
  connection_ = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection_)) return;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) return;
  window_ = xcb_generate_id(connection_);
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screens.data->root, 600, 400, 200, 150, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
  const xcb_void_cookie_t mapped = xcb_map_window_checked(connection_, window_);
  shown_ = !Held(xcb_request_check(connection_, mapped));
}

AnotherProgramsWindow::~AnotherProgramsWindow() { xcb_disconnect(connection_); }

bool AnotherProgramsWindow::takeKeyboard(QWidget* from) {
  if (!shown_) return false;
  FocusRead focusOut(xcb_window_t(from->winId()), XCB_FOCUS_OUT);
  const xcb_void_cookie_t set =
      xcb_set_input_focus_checked(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
  if (Held(xcb_request_check(connection_, set))) return false;
  return focusOut.waitRead();
}

bool AnotherProgramsWindow::grabKeyboardAMoment(QWidget* from) {
  if (!shown_) return false;
  const auto id = xcb_window_t(from->winId());
  FocusRead focusOut(id, XCB_FOCUS_OUT), focusIn(id, XCB_FOCUS_IN);
  const auto grab = Held(xcb_grab_keyboard_reply(
      connection_,
      xcb_grab_keyboard(connection_, 0, window_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr));
  if (!grab || grab->status != XCB_GRAB_STATUS_SUCCESS) return false;
  const bool grabbed = focusOut.waitRead();
  xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
  xcb_flush(connection_);
  return grabbed && focusIn.waitRead();
}
