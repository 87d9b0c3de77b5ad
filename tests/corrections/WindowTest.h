/*
 * Test fixture for one window type: open() shows and activates it, and the helpers find its
 * children by object name to type into, press, read or test for enabled. Each test owns a fresh
 * TestDistrict database and a ScriptedPrompter that holds queued answers and logs messages.
 * TearDown destroys the window first, while both of these are still alive.
 */
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "support/District.h"
#include "support/ScriptedPrompter.h"

// A window driven by its control names, as the office uses it.
template <class Window>
class WindowTest : public ::testing::Test {
 protected:
  // Showing and activating the window lets focus moves, and the leave handlers they fire, behave
  // as they do on a real desk.
  void open(std::unique_ptr<Window> w = std::make_unique<Window>()) {
    window = std::move(w);
    window->show();
    QApplication::setActiveWindow(window.get());
    window->activateWindow();
  }
  void TearDown() override { window.reset(); }

  template <class T = QLineEdit>
  T* C(const char* name) {
    T* w = window->template findChild<T*>(QString::fromLatin1(name));
    // A missing name is reported with the name, and null is returned.
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QString Text(const char* name) { return C(name)->text(); }
  // Types into a box key by key, then leaves it with the Tab key.
  void Type(const char* name, const QString& text, bool leave = true) {
    QLineEdit* box = C(name);
    box->setFocus();
    // Selecting the box's text first makes the typing replace it rather than add to it.
    box->selectAll();
    QTest::keyClicks(box, text);
    // The Tab moves the focus on, which fires the box's leave handler.
    if (leave) QTest::keyClick(box, Qt::Key_Tab);
  }
  void Press(const char* name) { C<QPushButton>(name)->click(); }
  bool Enabled(const char* name) { return C<QWidget>(name)->isEnabled(); }
  Db& db() { return district.db(); }
  int Count(const char* sql) { return db().scalar(QString::fromLatin1(sql)).toInt(); }

  TestDistrict district;
  ScriptedPrompter prompts;
  std::unique_ptr<Window> window;
};
