#include "shell/Program.h"

#include <QApplication>
#include <QIcon>

#include "shell/PrinterChoice.h"
#include "shell/frmLogo.h"
#include "shell/frmTaxCollector.h"

void UseDesktopLook() {
  // The windows are laid out in twips for an 8-point sans-serif dialog
  // font; Liberation Sans at that size keeps captions inside their controls.
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSizeF(8.25);
  QApplication::setFont(font);
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(DrawLogo(QSize(64, 48)))));
}

int RunProgram(const QString& commandLineArgument) {
  UseDesktopLook();
  InstallPrinterJobs();
  frmTaxCollector main;
  if (!main.MDIForm_Load(commandLineArgument)) return 1;
  return QApplication::exec();
}
