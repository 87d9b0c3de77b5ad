#pragma once
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QWidget;
struct xcb_connection_t;

// An X screen on which no window gets the keyboard by itself, where the test
// plays the window manager's part and says when a window is made active.
// Qt asks the window manager to activate a window (a box it shows, a window
// it gives the keyboard back to) where the root window names
// _NET_ACTIVE_WINDOW among what the window manager supports; it then counts
// the window active at once, as it does under a window manager, while the
// keyboard stays where it was until the test gives it.
class ActivationLeftToTheTest {
 public:
  // Marks the root window of the X server `display` (":N") so, for the
  // programs started on it while this lives (the server forgets it once its
  // last client has gone).
  explicit ActivationLeftToTheTest(const QString& display);
  ~ActivationLeftToTheTest();
  ActivationLeftToTheTest(const ActivationLeftToTheTest&) = delete;
  ActivationLeftToTheTest& operator=(const ActivationLeftToTheTest&) = delete;
  // False where the server could not be reached or refused.
  bool marked() const { return marked_; }

 private:
  xcb_connection_t* connection_ = nullptr;
  bool marked_ = false;
};

// Gives `window` (a top-level window of this program, on the X server of
// DISPLAY) the keyboard as a window manager does when it activates it, and
// returns once the program has read the server's word of it: the server's
// time the keyboard was given, on the clock of the keys' stamps (or a moment
// after; the time now where the window has the keyboard already). Nullopt
// where the server refused, or its word did not come within five seconds.
std::optional<quint32> ActivateByHand(QWidget* window);

// A window of another program on the X server of DISPLAY (a connection of
// its own), put on the screen at once: no window manager is there.
class AnotherProgramsWindow {
 public:
  AnotherProgramsWindow();
  ~AnotherProgramsWindow();
  AnotherProgramsWindow(const AnotherProgramsWindow&) = delete;
  AnotherProgramsWindow& operator=(const AnotherProgramsWindow&) = delete;
  // False where the server could not be reached or refused.
  bool shown() const { return shown_; }
  // Gives this window the keyboard, as a clerk who turns to another program
  // does, away from `from`, a top-level window of this program that has it;
  // returns once the program has read the server's word that `from` lost it.
  // False where the server refused, or its word did not come within five
  // seconds.
  bool takeKeyboard(QWidget* from);
  // Grabs the keyboard for this window and lets it go again, as a menu or a
  // window manager's key binding does, while `from` has the keyboard; returns
  // once the program has read the server's word that `from` has it again: the
  // server's time the grab ended, or a moment after. Nullopt where the server
  // refused, or a word did not come within five seconds.
  std::optional<quint32> grabKeyboardAMoment(QWidget* from);
  // Takes the keyboard from `from` and gives it back under a grab, as a
  // window manager's Alt+Tab held down while the clerk turns away and back
  // does: grabs the keyboard for this window, gives this window the focus and
  // then `from` again (which the server tells `from` with FocusOut and FocusIn
  // of mode WhileGrabbed; the keys still come here), holds the grab `held` ms
  // more and lets it go (FocusIn of mode Ungrab: the keys go to `from`
  // again). Returns once the program has read that last word: the server's
  // time the grab ended, or a moment after. Nullopt where the server refused,
  // or a word did not come within five seconds.
  std::optional<quint32> giveBackWhileGrabbed(QWidget* from, int held);
  // The server's FocusIn and FocusOut on `from` that the program read during
  // the last giveBackWhileGrabbed(), as xev names them.
  const std::string& lastRead() const { return lastRead_; }

 private:
  xcb_connection_t* connection_ = nullptr;
  uint32_t window_ = 0;
  bool shown_ = false;
  std::string lastRead_;
};
