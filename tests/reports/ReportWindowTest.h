#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <vector>

#include "platform/PrintJobs.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"

// A report window driven by its control names, as the office uses it. Every
// print job is recorded: its texts and its pages.
template <class Window>
class ReportWindowTest : public ::testing::Test {
 protected:
  struct Job {
    QStringList texts;
    int pages = 0;
  };

  void SetUp() override {
    setPrintJobFactory([this](PrinterRole, const QString&) -> std::unique_ptr<Surface> {
      struct Kept : RecordingSurface {
        std::vector<Job>* jobs = nullptr;
        ~Kept() override {
          jobs->push_back({});
          for (const Text& t : texts) jobs->back().texts << t.text;
          jobs->back().pages = pages;
        }
      };
      auto s = std::make_unique<Kept>();
      s->jobs = &jobs;
      return s;
    });
    open();
  }
  void TearDown() override {
    delete window.data();
    if (auto* preview = ExistingTaskWindow("frmPrintPreview")) delete preview;
    setPrintJobFactory({});
  }
  // A new window, shown and active (a print run closes the one before).
  void open() {
    window = new Window;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    QApplication::setActiveWindow(window);
  }

  template <class T = QLineEdit>
  T* C(const char* name) {
    T* w = window->template findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void Type(const char* name, const QString& text) {
    C(name)->setFocus();
    C(name)->selectAll();
    QTest::keyClicks(C(name), text);
  }
  // Presses a button; a window that closes itself is gone afterwards.
  void Press(const char* name) {
    C<QPushButton>(name)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QString Focus() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
  // Every text of every job printed.
  QStringList Printed() const {
    QStringList all;
    for (const Job& j : jobs) all << j.texts;
    return all;
  }
  Db& db() { return district.db(); }

  TestDistrict district;
  ScriptedPrompter prompts;
  QPointer<Window> window;
  std::vector<Job> jobs;
};

// A report task window opened the way the main menu opens it (one instance,
// by its name), with the prompts scripted. Print jobs are recorded where a
// test wants them (support/PrintedJobs).
template <class Window>
class TaskReportWindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const QString& name : {Name(), QStringLiteral("frmPrintPreview")})
      if (QWidget* w = ExistingTaskWindow(name)) delete w;
    gBatchPrint = false;
  }
  static QString Name() { return QString::fromLatin1(Window::staticMetaObject.className()); }
  static Window* Open() {
    ShowTaskWindow(Name());
    return TaskWindowAs<Window>(Name());
  }
  // Whether the window has closed itself (once the pending deletes are done).
  static bool Closed() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ExistingTaskWindow(Name()) == nullptr;
  }

  TestDistrict district;
  Db& db = district.db();
  ScriptedPrompter prompts;
};
