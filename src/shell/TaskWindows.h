#pragma once
#include <QString>
#include <QWidget>
#include <functional>

// The task windows of the program. Each window class registers itself by its
// name from its own source file:
//
//   REGISTER_TASK_WINDOW(frmREReceivePayment)
//
// and the main window, the inquiry hand-offs and the utilities reach the one
// instance of a window by that name. An instance is created on first use and
// again after it was closed. A window that no menu command opens (another
// window shows it) registers with its caption, which names it when it cannot
// be opened:
//
//   REGISTER_TASK_WINDOW_CAPTIONED(frmRERefund, kApplyRefundsCaption)
//
// A desk whose district is kept closed (db/Db's SetDistrictGuard: a damaged
// file beside a journal kept aside) opens no window onto it: a window is
// refused as it opens, in the guard's words, before it reads anything, as a
// step of it would be. Only a window registered to open there (the restore's,
// the way out) opens:
//
//   REGISTER_TASK_WINDOW_OPEN_WHILE_KEPT_CLOSED(frmRestoreData)
using TaskWindowFactory = std::function<QWidget*()>;

enum class WhileKeptClosed { Refused, Opens };
bool RegisterTaskWindow(const QString& name, TaskWindowFactory factory, const QString& caption = QString(),
                        WhileKeptClosed whileKeptClosed = WhileKeptClosed::Refused);
bool IsTaskWindowRegistered(const QString& name);
QStringList RegisteredTaskWindows();

// The one instance, created (not shown) on first use; nullptr when no window of
// that name is registered.
QWidget* TaskWindowInstance(const QString& name);
template <class T>
T* TaskWindowAs(const QString& name) {
  return qobject_cast<T*>(TaskWindowInstance(name));
}
// What a failed load of the window says: "The Receive Payment window could
// not be opened." (the name its menu command gives it, else its registered
// caption) and that nothing was changed.
struct CommandAction;
CommandAction OpenWindowAction(const QString& name);
// The instance if one exists now (a window closed counts as gone at once, not
// only once Qt has deleted it); never creates one.
QWidget* ExistingTaskWindow(const QString& name);

// Shows the window as a menu command does: show, repaint and, unless told
// otherwise, give it the focus.
QWidget* ShowTaskWindow(const QString& name, bool focus = true);
// Gives a shown window the focus: it becomes the active window and the
// keyboard focus goes to the control it last had the focus in (its load or
// its last look-up chose it), else to its first control in tab order that can
// take it.
void FocusTaskWindow(QWidget* window);
// Shows the window modally and returns when it closes.
void ShowTaskWindowModal(const QString& name);
// True while a task window shown modally is up and the code that showed it
// (a posting handing on its refund) waits in ShowTaskWindowModal.
bool ModalTaskWindowWaiting();
// Closes the modal task windows, the newest first, as the user's close would:
// a window may ask and stay open. True when none is left open.
bool CloseModalTaskWindows();
// Runs `then` once every ShowTaskWindowModal has returned and the event
// handler that made the first of those calls has finished, back in the event
// loop that ran it; at once when no modal task window is waiting. Skipped when
// `context` is gone by then.
void AfterModalTaskWindows(QObject* context, std::function<void()> then);
// Closes every task window except the named one (the data utilities do this
// before they touch the database file, the main window as the program ends),
// as the user's close would: a window holding an unfinished entry asks, and
// one the user keeps stops the closing there. True when none is left open.
bool CloseTaskWindowsExcept(const QString& keep = QString());

// The main window installs how a new window is placed (a sub-window of its
// multiple-document area) and shown modally. Without a host, windows are
// top-level (tests).
struct TaskWindowHost {
  std::function<void(QWidget*)> adopt;      // put a new window into the main window
  std::function<void(QWidget*)> show;       // show it
  std::function<void(QWidget*)> showModal;  // show it modally, return when it closes
  std::function<bool(QWidget*)> close;      // close it; false when it stays open (the user kept it)
  std::function<void(QWidget*)> activate;   // make it the active window
};
// Returns the host that was installed before.
TaskWindowHost SetTaskWindowHost(TaskWindowHost host);

#define REGISTER_TASK_WINDOW_CAPTIONED(Class, caption)                                   \
  namespace {                                                                            \
  [[maybe_unused]] const bool registered_##Class = RegisterTaskWindow(                   \
      QStringLiteral(#Class), [] { return static_cast<QWidget*>(new Class); }, caption); \
  }
#define REGISTER_TASK_WINDOW(Class) REGISTER_TASK_WINDOW_CAPTIONED(Class, QString())
#define REGISTER_TASK_WINDOW_OPEN_WHILE_KEPT_CLOSED(Class)                                                         \
  namespace {                                                                                                      \
  [[maybe_unused]] const bool registered_##Class = RegisterTaskWindow(                                             \
      QStringLiteral(#Class), [] { return static_cast<QWidget*>(new Class); }, QString(), WhileKeptClosed::Opens); \
  }
