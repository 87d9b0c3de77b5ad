#include "shell/Program.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

#include "db/Office.h"
#include "platform/Prompter.h"
#include "shell/Globals.h"
#include "shell/Startup.h"

int RunProgram(const QString& commandLineArgument) {
  QMainWindow main;
  main.setObjectName(QStringLiteral("frmTaxCollector"));
  main.setCentralWidget(new QMdiArea);
  main.setWindowTitle(VersionCaption());
  main.resize(1024, 720);
  main.show();
  gFromQuery = false;
  gBatchPrint = false;
  if (!OpenDataSource(gConnection, ConnectionString(commandLineArgument))) {
    MsgBox(QString::fromLatin1(kDatabaseNotAvailable), MsgButtons::Ok, MsgIcon::None,
           QString::fromLatin1(kSystemTitle));
    return 1;
  }
  RunUpkeep(gConnection);
  main.setWindowTitle(FullCaption(gConnection));
  if (QString year = ReadTaxYear(gConnection); !year.isEmpty()) gTaxYear = year;
  int rc = QApplication::exec();
  gConnection.close();
  return rc;
}
