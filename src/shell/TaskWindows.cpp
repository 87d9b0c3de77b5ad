#include "shell/TaskWindows.h"

#include <QEventLoop>
#include <QMap>
#include <QPointer>
#include <utility>

namespace {

struct Registry {
  QMap<QString, TaskWindowFactory> factories;
  QMap<QString, QPointer<QWidget>> instances;
  TaskWindowHost host;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

bool RegisterTaskWindow(const QString& name, TaskWindowFactory factory) {
  registry().factories.insert(name, std::move(factory));
  return true;
}

bool IsTaskWindowRegistered(const QString& name) { return registry().factories.contains(name); }

QStringList RegisteredTaskWindows() { return registry().factories.keys(); }

QWidget* ExistingTaskWindow(const QString& name) {
  auto it = registry().instances.find(name);
  return it == registry().instances.end() ? nullptr : it->data();
}

QWidget* TaskWindowInstance(const QString& name) {
  if (QWidget* w = ExistingTaskWindow(name)) return w;
  auto f = registry().factories.find(name);
  if (f == registry().factories.end()) return nullptr;
  QWidget* w = (*f)();
  w->setObjectName(name);
  w->setAttribute(Qt::WA_DeleteOnClose);
  registry().instances.insert(name, w);
  if (registry().host.adopt) registry().host.adopt(w);
  return w;
}

QWidget* ShowTaskWindow(const QString& name, bool focus) {
  QWidget* w = TaskWindowInstance(name);
  if (!w) return nullptr;
  if (registry().host.show) registry().host.show(w);
  else w->show();
  w->repaint();
  if (focus) {
    w->activateWindow();
    w->setFocus();
  }
  return w;
}

void ShowTaskWindowModal(const QString& name) {
  QWidget* w = TaskWindowInstance(name);
  if (!w) return;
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

void CloseTaskWindowsExcept(const QString& keep) {
  const auto names = registry().instances.keys();
  for (const QString& n : names) {
    if (n == keep) continue;
    QWidget* w = ExistingTaskWindow(n);
    if (!w) continue;
    if (registry().host.close) registry().host.close(w);
    else w->close();
  }
}

TaskWindowHost SetTaskWindowHost(TaskWindowHost host) { return std::exchange(registry().host, std::move(host)); }
