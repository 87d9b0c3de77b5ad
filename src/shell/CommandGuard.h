#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// The edge of every command, event handler and window load that reaches the
// database, a printer or a file. An error thrown inside ends the command
// there with a message that names what could not be done, says what was
// therefore not done, then gives the reason in the engine's words; the window
// stays as it was, usable. No error travels on through Qt's event dispatch.
//
//   connect(cmdPrint, &QPushButton::clicked, this,
//           Guarded(this, PrintAction("The receipt report"), &frmREPrintReceiptReport::cmdPrint_Click));
//   connect(cmdAccept, &QPushButton::clicked, this,
//           Guarded(this, ChangeAction("The payment could not be posted."), [this] { ... }));

// What a command does, in the words of its failure message.
struct CommandAction {
  QString failed;  // "The receipt report could not be printed."
  QString undone;  // "Nothing was printed."
  // A preview the failed command had begun is closed: no half report stays shown.
  bool preview = false;
};

inline const char* const kNothingPrinted = "Nothing was printed.";
inline const char* const kNothingChanged = "Nothing was changed.";
inline const char* const kNothingShown = "Nothing was shown.";

// "<what> could not be printed." / "Nothing was printed."
CommandAction PrintAction(const QString& what);
// "<what> could not be previewed." / "Nothing was shown."
CommandAction PreviewAction(const QString& what);
// The failure as given / "Nothing was changed."
CommandAction ChangeAction(const QString& failed);
// The failure as given / "Nothing was shown."
CommandAction ShowAction(const QString& failed);

// The message of a failed action. A locked file keeps its "in use, try again"
// wording: "<failed> The tax collector data file is in use by another program.
// <undone>; please try again in a moment." A file that cannot be written:
// "<failed> The tax collector data file <file> is read-only. <undone>" (or
// its folder is). Any other error: "<failed> <undone>" and, after a blank
// line, the reason.
QString FailureText(const CommandAction& action, const std::exception& error);
// Shows that message, titled with the window's caption (the system's title
// without a window).
void ReportFailure(QWidget* window, const CommandAction& action, const std::exception& error);

// Runs `work`; an error it throws is reported as above. False when it failed.
bool RunGuarded(QWidget* window, const CommandAction& action, const std::function<void()>& work);

class DbError;

// What became of a posting run by RunPosting.
enum class PostingRun { Posted, ChangedAtAnotherDesk, Failed };

// Runs a posting; a database error it throws ends it, is reported in the
// action's words (ReportFailure) and comes back as Failed, except a refusal
// because another desk changed what the window showed (ChangedAtAnotherDesk,
// told as a refusal): that comes back as ChangedAtAnotherDesk, and the window
// then shows what changed as it now is. Every window posts through here. A
// window that words its failure itself passes `report` instead of an action.
PostingRun RunPosting(QWidget* window, const CommandAction& action, const std::function<void()>& post);
PostingRun RunPosting(const std::function<void()>& post,
                      const std::function<void(const DbError& error, bool changedAtAnotherDesk)>& report);

// What a window puts back after any of its commands failed part way (a flag
// that silences its look-ups while a command runs), so that it stays usable.
// Runs before the message is shown; kept for the window's lifetime, beside
// any put-back the window named before.
void OnCommandFailed(QWidget* window, std::function<void()> putBack);

namespace guard_detail {

template <class F, class R, class C, class... A>
auto WrapCallable(QWidget* window, CommandAction action, F f, R (C::*)(A...) const) {
  return [window = QPointer<QWidget>(window), action = std::move(action), f](A... args) {
    RunGuarded(window, action, [&] { f(args...); });
  };
}
template <class F, class R, class C, class... A>
auto WrapCallable(QWidget* window, CommandAction action, F f, R (C::*)(A...)) {
  return [window = QPointer<QWidget>(window), action = std::move(action), f](A... args) mutable {
    RunGuarded(window, action, [&] { f(args...); });
  };
}

}  // namespace guard_detail

// A slot of the window, called through the guard; the connection passes it the
// signal's arguments it takes.
template <class W, class B, class R, class... A>
requires std::is_base_of_v<B, W>
auto Guarded(W* window, CommandAction action, R (B::*slot)(A...)) {
  return [window, action = std::move(action), slot](A... args) {
    RunGuarded(window, action, [&] { (window->*slot)(args...); });
  };
}

// A handler (a lambda with a fixed list of parameters) called through the guard.
template <class F>
requires(!std::is_member_function_pointer_v<F>) auto Guarded(QWidget* window, CommandAction action, F handler) {
  return guard_detail::WrapCallable(window, std::move(action), std::move(handler), &F::operator());
}
