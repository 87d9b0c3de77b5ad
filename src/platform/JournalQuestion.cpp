/*
 * Words and holds the administrator's question about a journal whose maker may not write the data
 * file, and the answers given to it for the rest of the process. The file layer leaves one
 * question through AskAboutJournal, the start takes it once with TakeJournalQuestion, shows
 * JournalQuestionText and records the choice with AnswerJournalQuestion. When the layer opens that
 * journal again, AnswerGivenFor finds the choice by the journal's look and, where asked, the
 * digest of its bytes. The pending question and the answers live in one heap object behind a
 * mutex, so any thread may leave, take or look them up.
 */
#include "platform/JournalQuestion.h"

#include <QLocale>
#include <mutex>
#include <vector>

#include "platform/JournalFiles.h"
#include "platform/JournalWords.h"

namespace {

// An answer together with what it was given for: the journal's look when it was judged and the
// digest of its bytes then.
struct Answered {
  struct stat judged;
  QByteArray digest;
  JournalAnswer answer;
};

struct Questions {
  std::mutex mutex;
  // At most one question waits: a later AskAboutJournal replaces one not yet taken.
  std::optional<JournalQuestion> asked;
  std::vector<Answered> answered;  // the latest last
};

Questions& TheQuestions() {
  static auto* questions = new Questions;  // never destroyed: connections close at exit
  return *questions;
}

// Formats in the C locale with a fixed pattern, so the words read the same whatever the user's
// language settings; an invalid time becomes "(not known)".
QString When(const QDateTime& time) {
  return time.isValid() ? QLocale::c().toString(time, QStringLiteral("MM/dd/yyyy h:mm:ss AP"))
                        : QStringLiteral("(not known)");
}

}  // namespace

QString JournalQuestionText(const JournalQuestion& q) {
  const QString user = UserCalled(q.maker);
  // A journal bearing the data file's owner and group may be root's as well as the owner's, so
  // both desks are named; otherwise only the maker's desk is.
  const QString desk = q.mayBeRoots ? QStringLiteral(
                                          "the desk of %1, or of the system's administrator (root), whose "
                                          "journals bear the data file's owner,")
                                          .arg(user)
                                    : DeskOf(q.maker);
  // A non-empty finding picks both the check sentence and the harder Keep Aside text, under which
  // the district stays closed.
  const bool damaged = !q.damage.isEmpty();
  const QString holds =
      q.beganOnEmpty ? QStringLiteral(
                           "records a change begun on an empty file: it holds no page of the data file, and taken "
                           "back it empties the data file")
                     : QStringLiteral("holds pages to be written back into the data file");
  const QString check =
      damaged ? QStringLiteral(
                    "The engine's check finds the data file damaged as it stands (it says \"%1\"): that is what a "
                    "desk stopped while writing it leaves.")
                    .arg(q.damage)
              : QStringLiteral("The engine's check finds the data file whole as it stands.");
  const QString takeBack =
      q.beganOnEmpty
          ? QStringLiteral(
                "the data file is emptied, as that change leaves it taken back; what it holds now is first kept in "
                "a dated copy beside it.")
          : QStringLiteral(
                "the journal's pages are written into the data file. If they are that desk's change, the data file "
                "is as it was before that change, and what that desk was posting is not on file (posted again if "
                "it was paid); if they are not, what the journal holds is written into the data file, which then "
                "holds what its writers did not write.");
  const QString keepAside =
      QStringLiteral(
          "the journal is kept beside the data file under a name that says so, never removed, and nothing of it "
          "is written into the data file. If %1 was writing the data file when it stopped, the data file keeps "
          "that change part made: what that desk was posting is partly on file (a bill shown paid without its "
          "receipt, a receipt number given twice). %2")
          .arg(desk, damaged ? QStringLiteral(
                                   "The data file is damaged, so the district is not opened: the program offers to "
                                   "restore a backup into it now and, where the journal's pages give it back whole, "
                                   "to take the kept change back. The kept journal then keeps the district closed: "
                                   "until a backup is restored into the data file, or the kept change is taken back "
                                   "(offered as the program starts at root's desk, while the data file is as that "
                                   "change left it), every desk, starting or already open, is told it is damaged, "
                                   "and none opens it or writes into it. The kept journal is to stay where it is "
                                   "until then.")
                             : QStringLiteral("The district is opened as it stands."));
  // The text has thirteen placeholders: the first arg call fills %1 to %9 in one pass, and the
  // second then fills %10 to %13, now the lowest left, with the take-back text, the second button,
  // the keep-aside text and the third button.
  return QStringLiteral(
             "%1 stands beside the tax collector data file %2 under the name of its journal. It belongs to %3, was "
             "last written %4, and %5, which was last written %6. The data file does not let %3 write it now. %7\n\n"
             "The change it holds is the office's only if %8 was writing the data file when it stopped (a desk "
             "killed, or a power cut) and %3's right to write the data file was taken away after. Else a user who "
             "may not write the data file put it there.\n\n"
             "%9: %10\n"
             "%11: %12\n"
             "%13: nothing is written or moved, and the program does not open the district.")
      .arg(Shown(q.journal), Shown(q.database), user, When(q.journalWritten), holds, When(q.fileWritten), check, desk,
           kJournalQuestionButtons[0])
      .arg(takeBack, kJournalQuestionButtons[1], keepAside, kJournalQuestionButtons[2]);
}

bool SameJournal(const struct stat& a, const struct stat& b) {
  // A change of owner (or of anything else but the times a user may set)
  // changes the time of its last change.
  return Unchanged(a, b);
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
  // Answers are appended, never replaced: a second answer for the same journal stands after the
  // first, and the backward search in AnswerGivenFor meets it first.
  TheQuestions().answered.push_back({question.judged, question.digest, answer});
}

void ForgetJournalQuestions() {
  std::lock_guard<std::mutex> lock(TheQuestions().mutex);
  TheQuestions().asked.reset();
  // Both the waiting question and every answer go, as a new process starts with none.
  TheQuestions().answered.clear();
}

std::optional<JournalAnswer> AnswerGivenFor(const struct stat& now, const QByteArray* taken) {
  std::lock_guard<std::mutex> lock(TheQuestions().mutex);
  const std::vector<Answered>& answered = TheQuestions().answered;
  // Newest first, so the latest answer for a matching journal wins. With `taken` given, an empty
  // digest never matches, and the digest must equal the one judged. For example, after KeepAside
  // then TakeBack for the same look and digest D, `taken` D yields TakeBack, while `taken` E
  // yields nothing and the journal is asked about again.
  for (auto given = answered.rbegin(); given != answered.rend(); ++given)
    if (SameJournal(given->judged, now) && (!taken || (!taken->isEmpty() && *taken == given->digest)))
      return given->answer;
  return std::nullopt;
}
