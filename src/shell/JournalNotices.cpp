// The start tells the office of each change it took back from a journal that
// let in users the district file keeps out (one made by another tool, or by
// an earlier version of the program): the pages it held may have been read.
#include "platform/JournalAccess.h"
#include "platform/Prompter.h"
#include "shell/Startup.h"

namespace {

void TellJournalsOpenBeyondTheFile(Db&) {
  for (const QString& notice : TakeJournalNotices())
    MsgBox(notice, MsgButtons::Ok, MsgIcon::Exclamation, QString::fromLatin1(kSystemTitle));
}

[[maybe_unused]] const bool tellsJournalsOpenBeyondTheFileAtStart =
    RegisterStartupCheck(&TellJournalsOpenBeyondTheFile);

}  // namespace
