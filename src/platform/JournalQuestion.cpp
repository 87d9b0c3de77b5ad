#include "platform/JournalQuestion.h"

#include <QLocale>
#include <mutex>
#include <vector>

#include "platform/JournalWords.h"

namespace {

struct Questions {
  std::mutex mutex;
  std::optional<JournalQuestion> asked;
  std::vector<std::pair<struct stat, JournalAnswer>> answered;
};

Questions& TheQuestions() {
  static auto* questions = new Questions;  // never destroyed: connections close at exit
  return *questions;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool SameJournal(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_uid == b.st_uid &&
         SameTime(a.st_mtim, b.st_mtim) && SameTime(a.st_ctim, b.st_ctim);
}

QString When(const QDateTime& time) {
  return time.isValid() ? QLocale::c().toString(time, QStringLiteral("MM/dd/yyyy h:mm:ss AP"))
                        : QStringLiteral("(not known)");
}

}  // namespace

QString JournalQuestionText(const JournalQuestion& q) {
  const QString user = UserCalled(q.maker);
  const QString desk = q.mayBeRoots ? QStringLiteral(
                                          "the desk of %1, or of the system's administrator (root), whose "
                                          "journals bear the data file's owner,")
                                          .arg(user)
                                    : DeskOf(q.maker);
  return QStringLiteral(
             "%1 stands beside the tax collector data file %2 under the name of its journal. It belongs to %3, was "
             "last written %4, and holds pages to be written back into the data file, which was last written %5. "
             "The data file does not let %3 write it now.\n\n"
             "The change it holds is the office's only if %6 was writing the data file when it stopped (a desk "
             "killed, or a power cut) and %3's right to write the data file was taken away after: taken back, it "
             "gives the data file back as it was before that change, and what that desk was posting is not on file "
             "(posted again if it was paid). Else a user who may not write the data file put it there, and taken "
             "back it would write into the data file what its writers did not write.\n\n"
             "%7: the change is taken back into the data file.\n"
             "%8: the journal is kept beside the data file under a name that says so, never removed, and the "
             "district is opened as it stands.\n"
             "%9: nothing is written or moved, and the program does not open the district.")
      .arg(Shown(q.journal), Shown(q.database), user, When(q.journalWritten), When(q.fileWritten), desk,
           kJournalQuestionButtons[0], kJournalQuestionButtons[1], kJournalQuestionButtons[2]);
}

void AskAboutJournal(const JournalQuestion& question) {
  std::lock_guard<std::mutex> lock(TheQuestions().mutex);
  TheQuestions().asked = question;
}

std::optional<JournalQuestion> TakeJournalQuestion() {
  std::lock_guard<std::mutex> lock(TheQuestions().mutex);
  return std::exchange(TheQuestions().asked, std::nullopt);
}

void AnswerJournalQuestion(const JournalQuestion& question, JournalAnswer answer) {
  std::lock_guard<std::mutex> lock(TheQuestions().mutex);
  TheQuestions().answered.emplace_back(question.judged, answer);
}

std::optional<JournalAnswer> AnswerGivenFor(const struct stat& now) {
  std::lock_guard<std::mutex> lock(TheQuestions().mutex);
  for (const auto& [judged, answer] : TheQuestions().answered)
    if (SameJournal(judged, now)) return answer;
  return std::nullopt;
}
