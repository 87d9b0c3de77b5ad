#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// Message boxes and input boxes. Every question and message of the program goes
// through the current Prompter: the program shows real dialogs, tests install a
// scripted one that answers from a queue and records every text and title.
// A real dialog takes as its answer only keys pressed after the clerk has read
// it, a time that runs from the moment it stands on the screen as the active
// window, and again from each moment the window system gives it the keyboard:
// the first (a window manager may activate it some time after it came up), and
// each after another program had the keyboard (not a passing grab of it, as a
// menu's or a window manager's key binding). A run of keys typed ahead of the
// screen or on within that time (Enter and Esc too) is dropped with the bell,
// as is a close the window manager asks for then (its close button, Alt+F4)
// and a mouse click of one of its buttons: the box stays, and a click after
// that time answers it. A dialog the window system never gives the keyboard,
// whose keys come to it through the program's window behind, takes them after
// its time to read like any other. A message box is never answered by a bare
// letter.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MessageRequest {
  QString text;
  QString title;
  MsgButtons buttons = MsgButtons::Ok;
  MsgIcon icon = MsgIcon::None;
  int defaultButton = 1;  // 1 = first button, 2 = second, 3 = third
  // The buttons' own words, in their order, where they are not the usual
  // ones; each answers as the button it stands for (Escape as ever).
  QStringList labels;
};

class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual MsgAnswer message(const MessageRequest& request) = 0;
  // Returns nullopt when the user cancels.
  virtual std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) = 0;
};

// The prompter in use. Defaults to the dialog prompter.
Prompter& prompter();
// Installs another prompter (not owned); nullptr restores the dialogs.
// Returns the one installed before.
Prompter* setPrompter(Prompter* p);

// Shorthands used by the windows.
MsgAnswer MsgBox(const QString& text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
                 const QString& title = QString(), int defaultButton = 1);
// A question whose buttons bear words of their own (`labels`, one for each of
// `buttons`', in order).
MsgAnswer MsgBox(const QString& text, MsgButtons buttons, const QStringList& labels, MsgIcon icon, const QString& title,
                 int defaultButton);
// How many refusals (a message with only OK, marked with the exclamation or
// the critical sign) MsgBox has shown since the program started. A window
// compares the count before and after a check to learn that the check
// refused what was typed.
unsigned long RefusalsShown();
// An input box: a cancelled box returns the empty text.
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString());
