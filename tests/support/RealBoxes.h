#pragma once
#include <QObject>
#include <QString>
#include <deque>
#include <functional>

#include "platform/Prompter.h"

class QDialog;

// The program's own message and input boxes, driven by keys as a clerk drives
// them.

// The program's own dialogs in place of the test's prompter while this
// lives, for a test that answers them itself, as a clerk would; the prompter
// in place before is put back at its end.
class RealDialogs {
 public:
  RealDialogs() : before_(setPrompter(nullptr)) {}
  ~RealDialogs() { setPrompter(before_); }
  RealDialogs(const RealDialogs&) = delete;
  RealDialogs& operator=(const RealDialogs&) = delete;

 private:
  Prompter* before_;
};

// Runs `ask` with the program's own dialogs in place of the test's prompter
// and hands each box it shows to `onBox` once the box stands active on the
// screen, from inside the box's own event loop, with its number (0 for the
// first). When no box comes up active within five seconds, or a box is left up
// for five seconds after `onBox`, the test fails at once, saying what was
// looked for, and the boxes are closed, so that `ask` returns. `what` names
// the boxes for those failures. The prompter in place before is put back.
void WithRealBox(const QString& what, const std::function<void()>& ask,
                 const std::function<void(QDialog* box, int number)>& onBox);

// Whether the keys pressed answered the box: it has closed, or a button they
// pressed is drawn down (it clicks a moment later).
bool BoxAnswered(const QDialog* box);

// Closes every modal window and dialog still up (a test that did not find what
// it looked for), so that the code that showed one returns.
void CloseModalsLeftUp();

// Keys typed ahead of the screen, as the window system hands them on. Each key
// carries the time stamp of the moment it was pressed; the program takes them
// one at a time from its event loop, each going to the window that holds the
// keyboard at that moment (a box that has come up takes the keys once it is
// active). Keys are written as in ClerkKeys scripts: characters, and {Enter},
// {Esc}, {Tab}, {Alt+P}.
class KeysTypedAhead : public QObject {
 public:
  // The time stamp of a key pressed now, on the clock of the keys queued here.
  // The clock never runs back: once keys are stamped ahead of it, it reads
  // on from the last of them, as a window system's clock would have.
  static quint64 Now();
  // Queues the keys of the script, the first pressed at `stamp` and each next
  // one `pace` ms after the one before.
  void type(const QString& script, quint64 stamp, int pace = 0);
  // Whether keys are still waiting to be taken.
  bool waiting() const { return !keys_.empty(); }

 protected:
  void customEvent(QEvent* event) override;

 private:
  struct Key {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    quint64 stamp;
  };
  void next();
  std::deque<Key> keys_;
  bool posted_ = false;
};
