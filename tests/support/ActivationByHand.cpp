/*
 * Moves X keyboard focus for a test through xcb connections of its own, playing the part a window
 * manager would. ActivationLeftToTheTest sets the root window's _NET_SUPPORTED to name
 * _NET_ACTIVE_WINDOW. ActivateByHand and AnotherProgramsWindow move the focus or grab the keyboard
 * on their own connection, then wait until this program's event loop has read the matching FocusIn
 * or FocusOut. FocusRead, a native event filter alive only for the call, does the watching.
 * WindowSystemTime is read after the request has been checked, so the time returned is at or after
 * the change.
 */
#include "support/ActivationByHand.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/WindowSystemTime.h"

namespace {

// Deleter that lets Connection close its xcb connection when it leaves scope.
struct Disconnect {
  void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// xcb replies are malloc'd and the caller must free them; a null reply or error stays null, so
// !Held(xcb_request_check(...)) is true exactly when the server reported no error.
template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> Held(Reply* reply) {
  return {reply, &std::free};
}

// Sees the program read the server's FocusIn and FocusOut on one window, and
// keeps them in the order read.
class FocusRead : public QAbstractNativeEventFilter {
 public:
  // The base class destructor removes the filter, so each FocusRead watches only while it lives.
  explicit FocusRead(xcb_window_t window) : window_(window) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    // Always answers false, so Qt still handles every event this filter sees.
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events delivered by SendEvent; masking it off lets those count as well.
    const uint8_t kind = event->response_type & 0x7f;
    if (kind != XCB_FOCUS_IN && kind != XCB_FOCUS_OUT) return false;
    // FocusIn and FocusOut share one layout, so the focus-in struct reads both.
    const auto* focus = static_cast<const xcb_focus_in_event_t*>(message);
    if (focus->event == window_) read_.push_back({kind, focus->mode, focus->detail});
    return false;
  }
  // Whether the program read a `type` (XCB_FOCUS_IN or XCB_FOCUS_OUT) on the
  // window, of `mode` where one is named, within five seconds.
  bool waitRead(uint8_t type, std::optional<uint8_t> mode = std::nullopt) const {
    // qWaitFor keeps processing events while it polls, which is what lets the filter see them; it
    // gives up after 5000 ms.
    return QTest::qWaitFor(
        [&] {
          return std::any_of(read_.begin(), read_.end(),
                             [&](const Word& w) { return w.type == type && (!mode || w.mode == *mode); });
        },
        5000);
  }
  // What was read, as xev names it: "FocusOut Grab Nonlinear, ...".
  std::string read() const {
    // Indexed by the X protocol's NotifyMode (0–3) and NotifyDetail (0–7) values; any other value
    // is written "?".
    static const char* const modes[] = {"Normal", "Grab", "Ungrab", "WhileGrabbed"};
    static const char* const details[] = {"Ancestor",         "Virtual", "Inferior",    "Nonlinear",
                                          "NonlinearVirtual", "Pointer", "PointerRoot", "None"};
    std::string words;
    for (const Word& w : read_) {
      if (!words.empty()) words += ", ";
      words += w.type == XCB_FOCUS_IN ? "FocusIn" : "FocusOut";
      words += std::string(" ") + (w.mode < std::size(modes) ? modes[w.mode] : "?");
      words += std::string(" ") + (w.detail < std::size(details) ? details[w.detail] : "?");
    }
    return words.empty() ? "nothing" : words;
  }

 private:
  struct Word {
    uint8_t type, mode, detail;
  };
  xcb_window_t window_;
  std::vector<Word> read_;
};

}  // namespace

ActivationLeftToTheTest::ActivationLeftToTheTest(const QString& display) {
  int screenNumber = 0;
  // xcb_connect sets screenNumber from the display string; on any failure the constructor returns
  // early and marked_ stays false.
  connection_ = xcb_connect(display.toLocal8Bit().constData(), &screenNumber);
  if (xcb_connection_has_error(connection_)) return;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  // Steps to the root of the screen the display string named.
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) return;
  // only_if_exists is 0, so the atom is created when missing; a failed reply gives XCB_ATOM_NONE.
  auto atom = [&](const char* name) -> xcb_atom_t {
    const auto reply = Held(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  };
  const xcb_atom_t supported = atom("_NET_SUPPORTED"), activeWindow = atom("_NET_ACTIVE_WINDOW");
  if (supported == XCB_ATOM_NONE || activeWindow == XCB_ATOM_NONE) return;
  // Replaces the property with one 32-bit atom, so _NET_ACTIVE_WINDOW is the only thing the root
  // window says it supports.
  const xcb_void_cookie_t changed = xcb_change_property_checked(connection_, XCB_PROP_MODE_REPLACE, screens.data->root,
                                                                supported, XCB_ATOM_ATOM, 32, 1, &activeWindow);
  marked_ = !Held(xcb_request_check(connection_, changed));
}

ActivationLeftToTheTest::~ActivationLeftToTheTest() { xcb_disconnect(connection_); }

std::optional<quint32> ActivateByHand(QWidget* window) {
  const auto id = xcb_window_t(window->winId());
  // The filter goes in before the focus request, so a FocusIn read while the request is checked is
  // not missed.
  FocusRead focus(id);
  std::optional<quint32> given;
  {
    // A connection of its own from DISPLAY; it closes at the end of this block, before the wait
    // for FocusIn.
    const Connection c(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(c.get())) return std::nullopt;
    // The keyboard given again to the window that has it comes with no word.
    if (const auto focus = Held(xcb_get_input_focus_reply(c.get(), xcb_get_input_focus(c.get()), nullptr));
        focus && focus->focus == id)
      return WindowSystemTime();
    const xcb_void_cookie_t set =
        xcb_set_input_focus_checked(c.get(), XCB_INPUT_FOCUS_POINTER_ROOT, id, XCB_CURRENT_TIME);
    if (Held(xcb_request_check(c.get(), set))) return std::nullopt;
    // Read after the checked request has come back, so the time is no earlier than when the server
    // gave the focus.
    given = WindowSystemTime();
  }
  // Any mode of FocusIn counts.
  if (!focus.waitRead(XCB_FOCUS_IN)) return std::nullopt;
  return given;
}

AnotherProgramsWindow::AnotherProgramsWindow() {
  int screenNumber = 0;
  // A null display name means DISPLAY is used.
  connection_ = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection_)) return;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) return;
  window_ = xcb_generate_id(connection_);
  // A 200×150 window at (600, 400) with no border and no attribute values.
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screens.data->root, 600, 400, 200, 150, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
  const xcb_void_cookie_t mapped = xcb_map_window_checked(connection_, window_);
  // With no window manager, the map takes effect as soon as the request succeeds.
  shown_ = !Held(xcb_request_check(connection_, mapped));
}

AnotherProgramsWindow::~AnotherProgramsWindow() { xcb_disconnect(connection_); }

bool AnotherProgramsWindow::takeKeyboard(QWidget* from) {
  if (!shown_) return false;
  // Watches `from`, since the program only reads events for its own windows.
  FocusRead focus(xcb_window_t(from->winId()));
  const xcb_void_cookie_t set =
      xcb_set_input_focus_checked(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
  if (Held(xcb_request_check(connection_, set))) return false;
  return focus.waitRead(XCB_FOCUS_OUT);
}

std::optional<quint32> AnotherProgramsWindow::grabKeyboardAMoment(QWidget* from) {
  if (!shown_) return std::nullopt;
  const auto id = xcb_window_t(from->winId());
  FocusRead focus(id);
  // owner_events is 0 and both modes are async, so keys go to window_ while the grab holds.
  const auto grab = Held(xcb_grab_keyboard_reply(
      connection_,
      xcb_grab_keyboard(connection_, 0, window_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr));
  if (!grab || grab->status != XCB_GRAB_STATUS_SUCCESS) return std::nullopt;
  // The grab takes the keyboard away from `from`, which the program reads as a FocusOut.
  const bool grabbed = focus.waitRead(XCB_FOCUS_OUT);
  const xcb_void_cookie_t ungrab = xcb_ungrab_keyboard_checked(connection_, XCB_CURRENT_TIME);
  const bool letGo = !Held(xcb_request_check(connection_, ungrab));
  // Taken after the ungrab has been checked, so it is no earlier than the end of the grab.
  const std::optional<quint32> ended = WindowSystemTime();
  // Fails if any step failed, even though the ungrab is always attempted; when the grab ends the
  // focus goes back to `from` as a FocusIn.
  if (!grabbed || !letGo || !focus.waitRead(XCB_FOCUS_IN)) return std::nullopt;
  return ended;
}

std::optional<quint32> AnotherProgramsWindow::giveBackWhileGrabbed(QWidget* from, int held) {
  // Cleared first, so an early return leaves lastRead() empty rather than stale.
  lastRead_.clear();
  if (!shown_) return std::nullopt;
  const auto id = xcb_window_t(from->winId());
  FocusRead focus(id);
  const auto grab = Held(xcb_grab_keyboard_reply(
      connection_,
      xcb_grab_keyboard(connection_, 0, window_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr));
  if (!grab || grab->status != XCB_GRAB_STATUS_SUCCESS) return std::nullopt;
  auto setFocus = [&](xcb_window_t to) {
    const xcb_void_cookie_t set =
        xcb_set_input_focus_checked(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, to, XCB_CURRENT_TIME);
    return !Held(xcb_request_check(connection_, set));
  };
  // Away to this window and back to `from`, the grab held all the while.
  const bool givenBack = setFocus(window_) && focus.waitRead(XCB_FOCUS_OUT, XCB_NOTIFY_MODE_WHILE_GRABBED) &&
                         setFocus(id) && focus.waitRead(XCB_FOCUS_IN, XCB_NOTIFY_MODE_WHILE_GRABBED);
  // Holds the grab the extra `held` ms only if both focus moves were seen.
  if (givenBack) QTest::qWait(held);
  const xcb_void_cookie_t ungrab = xcb_ungrab_keyboard_checked(connection_, XCB_CURRENT_TIME);
  const bool letGo = !Held(xcb_request_check(connection_, ungrab));
  const std::optional<quint32> ended = WindowSystemTime();
  const bool read = givenBack && letGo && focus.waitRead(XCB_FOCUS_IN, XCB_NOTIFY_MODE_UNGRAB);
  // Saved whether or not the wait succeeded, so a failing test can show what was read.
  lastRead_ = focus.read();
  if (!read) return std::nullopt;
  return ended;
}
