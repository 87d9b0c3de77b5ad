/*
 * Tracks which registered task window holds the focus through one watcher parented to qApp that
 * listens to QApplication::focusChanged. When the focus moves into a task window other than the
 * last one, the callbacks registered for that window run. Focus moving within the same window, or
 * into widgets outside any task window, runs nothing.
 */
#include "settings/TaskActivation.h"

#include <QApplication>
#include <QPointer>

#include "shell/TaskWindows.h"

namespace {

// Follows the focus across the application and remembers the last task window
// that held it.
class ActivationWatch : public QObject {
 public:
  static ActivationWatch& instance() {
    static auto* watch = new ActivationWatch;
    return *watch;
  }

  void add(QWidget* window, std::function<void()> activated) { watchers_.push_back({window, std::move(activated)}); }

 private:
  ActivationWatch() : QObject(qApp) {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
  }

  void focusMoved(QWidget* now) {
    QWidget* task = TaskWindowOf(now);
    // Focus returning to the same task window, as after a message box closes, is no new
    // activation; focus in a non-task widget leaves last_ unchanged.
    if (!task || task == last_) return;
    last_ = task;
    for (size_t i = 0; i < watchers_.size(); ++i) {
      // Each entry is copied before its callback runs, so the call stays valid if the callback
      // adds a watcher and the vector grows.
      auto [window, activated] = watchers_[i];
      if (window == task) activated();
    }
    // Watchers whose window has been destroyed are dropped after each activation.
    std::erase_if(watchers_, [](const auto& w) { return w.first.isNull(); });
  }

  QPointer<QWidget> last_;
  std::vector<std::pair<QPointer<QWidget>, std::function<void()>>> watchers_;
};

}  // namespace

QWidget* TaskWindowOf(QWidget* widget) {
  // Walks up from the widget through its parents; the first one whose object name is a registered
  // task window is returned.
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (!w->objectName().isEmpty() && IsTaskWindowRegistered(w->objectName())) return w;
  return nullptr;
}

void OnTaskWindowActivated(QWidget* window, std::function<void()> activated) {
  ActivationWatch::instance().add(window, std::move(activated));
}
