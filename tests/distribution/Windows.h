#pragma once
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include "shell/Form.h"
#include "shell/TaskWindows.h"

// Opens a task window as the menu does and keeps a guard on it.
template <class W>
QPointer<W> OpenWindow(const char* name) {
  ShowTaskWindow(QString::fromLatin1(name));
  return QPointer<W>(TaskWindowAs<W>(QString::fromLatin1(name)));
}

// Whether the window has closed (closing deletes it).
template <class W>
bool Closed(QPointer<W>& window) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return window.isNull();
}

// Closes what a test left open, so the next test loads its windows afresh.
inline void CloseWindow(const char* name) {
  if (QWidget* w = ExistingTaskWindow(QString::fromLatin1(name))) delete w;
}

template <class C = QWidget>
C* Find(QWidget* window, const char* name) {
  C* c = window->findChild<C*>(QString::fromLatin1(name));
  if (!c) throw std::runtime_error(std::string("no control ") + name);
  return c;
}
