#include "shell/Program.h"

#include <QApplication>

#include "shell/PrinterChoice.h"
#include "shell/frmTaxCollector.h"

int RunProgram(const QString& commandLineArgument) {
  InstallPrinterJobs();
  frmTaxCollector main;
  if (!main.MDIForm_Load(commandLineArgument)) return 1;
  return QApplication::exec();
}
