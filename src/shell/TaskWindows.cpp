#include "shell/TaskWindows.h"

#include <QApplication>
#include <QEventLoop>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <utility>
#include <vector>

#include "shell/CommandGuard.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/MainMenu.h"
#include "shell/WindowSupport.h"

namespace {

struct Registry {
  QMap<QString, TaskWindowFactory> factories;
  // The captions of the windows no menu command opens.
  QMap<QString, QString> captions;
  // The windows that open while the district is kept closed.
  QSet<QString> openWhileKeptClosed;
  QMap<QString, QPointer<QWidget>> instances;
  // The control of each window that last held the keyboard focus.
  QHash<QWidget*, QPointer<QWidget>> lastFocus;
  TaskWindowHost host;
  // The windows shown modally whose callers wait for them, oldest first.
  QList<QPointer<QWidget>> modal;
  // What is to run once no caller waits any more.
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> afterModal;
};

Registry& registry() {
  static Registry r;
  return r;
}

// The task window a widget stands in, if any.
QWidget* TaskWindowOf(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    auto it = registry().instances.find(w->objectName());
    if (it != registry().instances.end() && it->data() == w) return w;
  }
  return nullptr;
}

bool TakesTabIn(QWidget* window, QWidget* c) {
  return c && c != window && window->isAncestorOf(c) && c->isEnabled() && c->isVisibleTo(window) &&
         (c->focusPolicy() & Qt::TabFocus);
}

// A control that loses the focus because it was disabled or hidden (a search
// that locks its criteria) leaves the focus nowhere, and the next Tab would
// take it into another task window. The focus goes on to the next control of
// the same window instead, once the window's own handler has finished (it may
// have put the focus somewhere itself).
void KeepFocusInWindow(QWidget* old) {
  QWidget* window = TaskWindowOf(old);
  if (!window || (old->isEnabled() && old->isVisibleTo(window))) return;
  QPointer<QWidget> w(window), from(old);
  QTimer::singleShot(0, window, [w, from] {
    if (!w || !from || QApplication::focusWidget() || !w->isVisible() || QApplication::activeWindow() != w->window() ||
        QApplication::activePopupWidget())
      return;
    for (QWidget* c = from->nextInFocusChain(); c && c != from; c = c->nextInFocusChain())
      if (TakesTabIn(w, c)) {
        c->setFocus(Qt::TabFocusReason);
        return;
      }
  });
}

// Follows the focus so that a window brought back gets it where it was.
void FollowFocus() {
  static bool following = false;
  if (following || !qApp) return;
  following = true;
  QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget* old, QWidget* now) {
    if (!now && old) KeepFocusInWindow(old);
    if (QWidget* w = TaskWindowOf(now); w && now != w) registry().lastFocus.insert(w, now);
  });
}

}  // namespace

bool RegisterTaskWindow(const QString& name, TaskWindowFactory factory, const QString& caption,
                        WhileKeptClosed whileKeptClosed) {
  registry().factories.insert(name, std::move(factory));
  if (!caption.isEmpty()) registry().captions.insert(name, caption);
  if (whileKeptClosed == WhileKeptClosed::Opens) registry().openWhileKeptClosed.insert(name);
  return true;
}

bool IsTaskWindowRegistered(const QString& name) { return registry().factories.contains(name); }

QStringList RegisteredTaskWindows() { return registry().factories.keys(); }

QWidget* ExistingTaskWindow(const QString& name) {
  auto it = registry().instances.find(name);
  if (it == registry().instances.end()) return nullptr;
  // A window whose close went through is gone, though Qt deletes it only once
  // the event loop comes round again (the close took off its WA_DeleteOnClose
  // and asked for the deletion). Its name is free at once: the next command
  // makes a new window rather than showing one that is about to be deleted
  // under whoever holds it.
  if (*it && !(*it)->testAttribute(Qt::WA_DeleteOnClose)) {
    registry().instances.erase(it);
    return nullptr;
  }
  return it->data();
}

QWidget* TaskWindowInstance(const QString& name) {
  if (QWidget* w = ExistingTaskWindow(name)) return w;
  auto f = registry().factories.find(name);
  if (f == registry().factories.end()) return nullptr;
  // A window whose load cannot read the database says so and stays closed,
  // and so does every window of a district kept closed, whenever it would
  // read it (as it opens, as it first shows, or only at a command).
  QWidget* w = nullptr;
  const bool opensWhileKeptClosed = registry().openWhileKeptClosed.contains(name);
  if (!RunGuarded(nullptr, OpenWindowAction(name), [&] {
        if (!opensWhileKeptClosed && gConnection.isOpen()) gConnection.throwIfKeptClosed();
        w = (*f)();
      }))
    return nullptr;
  w->setObjectName(name);
  w->setAttribute(Qt::WA_DeleteOnClose);
  Form::FitCaptions(w);
  WindowSupport::FollowKeyboardConvention(w);
  registry().instances.insert(name, w);
  FollowFocus();
  QObject::connect(w, &QObject::destroyed, qApp, [w] { registry().lastFocus.remove(w); });
  if (registry().host.adopt) registry().host.adopt(w);
  return w;
}

CommandAction OpenWindowAction(const QString& name) {
  // The window's menu command names it; a side menu's command is named with
  // the side menu.
  const auto entries = MainMenuEntries();
  auto caption = [&](const char* entry) {
    for (const MenuEntry& e : entries)
      if (qstrcmp(e.name, entry) == 0) return QString::fromLatin1(e.caption).remove(QLatin1Char('&')).trimmed();
    return QString();
  };
  auto parentOf = [&](const char* entry) -> const char* {
    for (const MenuEntry& e : entries)
      if (qstrcmp(e.name, entry) == 0) return e.parent;
    return "";
  };
  for (const MenuEntry& e : entries) {
    if (name != QLatin1String(e.window)) continue;
    QString shown = caption(e.name);
    if (*parentOf(e.parent)) shown = caption(e.parent) + QStringLiteral(" (") + shown + QLatin1Char(')');
    return ChangeAction(QStringLiteral("The %1 window could not be opened.").arg(shown));
  }
  // A window another window opens is named by its caption.
  if (const QString caption = registry().captions.value(name); !caption.isEmpty())
    return ChangeAction(QStringLiteral("The %1 window could not be opened.").arg(caption));
  return ChangeAction(QStringLiteral("The window could not be opened."));
}

QWidget* ShowTaskWindow(const QString& name, bool focus) {
  QWidget* w = TaskWindowInstance(name);
  if (!w) return nullptr;
  if (registry().host.show)
    registry().host.show(w);
  else
    w->show();
  w->repaint();
  if (focus) FocusTaskWindow(w);
  return w;
}

namespace {

bool TakesFocusIn(QWidget* window, QWidget* c) {
  return c && c != window && window->isAncestorOf(c) && c->isEnabled() && c->isVisibleTo(window) &&
         c->focusPolicy() != Qt::NoFocus;
}

}  // namespace

void FocusTaskWindow(QWidget* w) {
  if (registry().host.activate) registry().host.activate(w);
  w->activateWindow();
  // The control the window last gave the focus to (its own load or look-up
  // chose it), as long as it can still take it; else its first control in tab
  // order that can. Never the window itself while a control can take typing.
  QWidget* target = registry().lastFocus.value(w);
  if (!TakesFocusIn(w, target)) target = w->focusWidget();
  if (!TakesFocusIn(w, target)) {
    target = nullptr;
    for (QWidget* c = w->nextInFocusChain(); c && c != w; c = c->nextInFocusChain())
      if (TakesTabIn(w, c)) {
        target = c;
        break;
      }
  }
  if (target)
    target->setFocus(Qt::OtherFocusReason);
  else
    w->setFocus();
}

namespace {

// Runs its work when it is deleted. Deleted by deleteLater, it is deleted only
// once control is back in the event loop that was running when deleteLater was
// called, never in a loop nested inside that handler (a message box).
class RunsWhenDeleted : public QObject {
 public:
  RunsWhenDeleted(QPointer<QObject> context, std::function<void()> work)
      : context_(std::move(context)), work_(std::move(work)) {}
  ~RunsWhenDeleted() override {
    if (context_) QMetaObject::invokeMethod(context_, std::move(work_), Qt::QueuedConnection);
  }

 private:
  QPointer<QObject> context_;
  std::function<void()> work_;
};

// Counts a caller waiting for its modal window; the last one to stop waiting
// hands on what was to run afterwards, to run once its handler has finished.
class WaitsForModal {
 public:
  explicit WaitsForModal(QWidget* w) { registry().modal.push_back(w); }
  ~WaitsForModal() {
    registry().modal.pop_back();
    if (!registry().modal.isEmpty()) return;
    for (auto& [context, work] : std::exchange(registry().afterModal, {}))
      (new RunsWhenDeleted(context, std::move(work)))->deleteLater();
  }
  WaitsForModal(const WaitsForModal&) = delete;
  WaitsForModal& operator=(const WaitsForModal&) = delete;
};

// The task window holding the keyboard focus, if any.
QWidget* FocusedTaskWindow() { return TaskWindowOf(QApplication::focusWidget()); }

// Gives the keyboard back to the window that had it when a modal window
// opened (the window whose posting handed on a refund), once that closes.
class GivesFocusBack {
 public:
  GivesFocusBack() : window_(FocusedTaskWindow()) {}
  ~GivesFocusBack() {
    if (window_ && window_->isVisible()) FocusTaskWindow(window_);
  }
  GivesFocusBack(const GivesFocusBack&) = delete;
  GivesFocusBack& operator=(const GivesFocusBack&) = delete;

 private:
  QPointer<QWidget> window_;
};

}  // namespace

void ShowTaskWindowModal(const QString& name) {
  GivesFocusBack focusBack;
  QWidget* w = TaskWindowInstance(name);
  if (!w) return;
  WaitsForModal waiting(w);
  if (registry().host.showModal) {
    registry().host.showModal(w);
    return;
  }
  QPointer<QWidget> guard(w);
  w->setWindowModality(Qt::ApplicationModal);
  w->show();
  QEventLoop loop;
  QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
  if (guard) loop.exec();
}

namespace {

// Closes the window as the user's close would; false when it stays open.
bool CloseTaskWindow(QWidget* w) { return registry().host.close ? registry().host.close(w) : w->close(); }

}  // namespace

bool ModalTaskWindowWaiting() { return !registry().modal.isEmpty(); }

bool CloseModalTaskWindows() {
  const auto waiting = registry().modal;
  for (auto it = waiting.crbegin(); it != waiting.crend(); ++it) {
    QPointer<QWidget> w = *it;
    if (!w || !w->isVisible()) continue;
    if (!CloseTaskWindow(w)) return false;
  }
  return true;
}

void AfterModalTaskWindows(QObject* context, std::function<void()> then) {
  if (!ModalTaskWindowWaiting()) {
    then();
    return;
  }
  registry().afterModal.emplace_back(context, std::move(then));
}

bool CloseTaskWindowsExcept(const QString& keep) {
  const auto names = registry().instances.keys();
  for (const QString& n : names) {
    if (n == keep) continue;
    QWidget* w = ExistingTaskWindow(n);
    if (w && !CloseTaskWindow(w)) return false;
  }
  return true;
}

TaskWindowHost SetTaskWindowHost(TaskWindowHost host) { return std::exchange(registry().host, std::move(host)); }
