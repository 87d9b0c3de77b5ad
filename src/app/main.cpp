#include "platform/Allocator.h"
#include "platform/JournalAccess.h"
#include "shell/DatabaseErrors.h"
#include "shell/Program.h"

int main(int argc, char** argv) {
  TuneAllocator();
  InstallJournalAccess();
  TaxCollectorApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Marrowdale County Tax Collector System"));
  // The whole text after the program name is the one argument.
  const QString argument = QApplication::arguments().mid(1).join(' ');
  return RunProgram(argument);
}
