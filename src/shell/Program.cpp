#include "shell/Program.h"

#include <QApplication>
#include <QIcon>
#include <csignal>

#include "shell/Globals.h"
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
  // A write to a display that has gone away fails rather than ending the
  // process by a signal: Qt then finds the connection broken and exits with
  // its code, the data connection closed at exit.
  std::signal(SIGPIPE, SIG_IGN);
  UseDesktopLook();
  InstallPrinterJobs();
  int code = 1;
  {
    frmTaxCollector main;
    if (main.MDIForm_Load(commandLineArgument)) code = QApplication::exec();
  }
  // The event loop may end without the main window's close (QApplication::exit
  // from anywhere): the windows are gone with the main window, and the
  // connection is closed here, while Qt's list of connections still stands.
  // An end that never comes back here (exit() called from inside the loop, as
  // the platform does when the display goes away) has it closed at exit (Db).
  gConnection.close();
  return code;
}
