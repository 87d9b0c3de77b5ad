// The start tells the office of each change it took back from a journal that
// let in users the district file keeps out (one made by another tool, or by
// an earlier version of the program): the pages it held may have been read;
// and of each journal that was not the file's, kept aside, where it is kept.
// A step of a window that met one tells it likewise once it ends. At root's
// desk the start asks the administrator what is done with a journal whose
// maker the file does not let write it now.
#include "platform/JournalQuestion.h"
#include "platform/KeptJournals.h"
#include "platform/Prompter.h"
#include "shell/Startup.h"

std::optional<JournalAnswer> AskTheAdministrator(const JournalQuestion& question) {
  switch (MsgBox(JournalQuestionText(question), MsgButtons::YesNoCancel, kJournalQuestionButtons, MsgIcon::Question,
                 QString::fromLatin1(kSystemTitle), 3)) {
    case MsgAnswer::Yes: return JournalAnswer::TakeBack;
    case MsgAnswer::No: return JournalAnswer::KeepAside;
    default: return std::nullopt;
  }
}

void TellJournalNotices() {
  for (const QString& notice : TakeJournalNotices())
    MsgBox(notice, MsgButtons::Ok, MsgIcon::Exclamation, QString::fromLatin1(kSystemTitle));
}

namespace {

[[maybe_unused]] const bool tellsJournalNoticesAtStart = RegisterStartupCheck([](Db&) { TellJournalNotices(); });

}  // namespace
