#pragma once
#include <QApplication>
#include <QTest>

#include "shell/frmTaxCollector.h"
#include "support/District.h"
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
