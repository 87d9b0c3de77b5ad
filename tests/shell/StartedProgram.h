#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "shell/TaskWindows.h"
#include "shell/frmTaxCollector.h"
#include "support/District.h"
#include "support/KeyScript.h"
#include "support/ScriptedPrompter.h"

// The program as the office starts it, on a fresh district: its data source
// named in an odbc.ini, the main window loaded (start()) and active, every
// question scripted. Ending it (closing the main window) closes the district's
// connection; read the file afterwards through a connection of its own.
struct StartedProgram {
  StartedProgram() { district.writeOdbcIni(); }
  [[nodiscard]] bool start() {
    if (!main.MDIForm_Load(QString())) return false;
    QApplication::setActiveWindow(&main);
    return QTest::qWaitForWindowActive(&main);
  }

  TestDistrict district;
  ScriptedPrompter prompts;
  frmTaxCollector main{district.db()};
};

// The main window shown and active on a fresh district, its task windows
// opened by name and driven by keys; every question scripted. Each test ends
// with its task windows closed.
class MainWindowKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    main.show();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  }
  void TearDown() override {
    CloseTaskWindowsExcept();
    SettleEvents();
  }
  QWidget* Open(const char* window) {
    QWidget* w = ShowTaskWindow(QString::fromLatin1(window));
    SettleEvents();
    return w;
  }

  TestDistrict district;
  ScriptedPrompter prompts;
  frmTaxCollector main{district.db()};
};
