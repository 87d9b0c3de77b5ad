#pragma once
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "platform/PrintJobs.h"
#include "shell/TaskWindows.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"

// A task window on a fresh district, shown and active, driven by its control
// names as the office uses it; prompts are scripted. A fixture that sets up
// more before the window opens overrides SetUp and calls openWindow().
template <class Window>
class TaskWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { openWindow(); }
  void TearDown() override {
    if (ExistingTaskWindow(Name())) delete window.data();
    setPrintJobFactory({});
  }
  static QString Name() { return QString::fromLatin1(Window::staticMetaObject.className()); }
  void openWindow() {
    window = TaskWindowAs<Window>(Name());
    ASSERT_NE(window, nullptr);
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }

  template <class T = QLineEdit>
  T* c(const char* name) {
    T* w = window->template findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void click(const char* name) { QTest::mouseClick(c<QAbstractButton>(name), Qt::LeftButton); }
  Db& db() { return district.db(); }

  TestDistrict district;
  ScriptedPrompter prompter;
  QPointer<Window> window;
};
