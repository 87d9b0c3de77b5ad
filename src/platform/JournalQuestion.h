#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// A journal beside the data file that holds pages to write back into it, made
// by a user the file does not let write it now, is written into the file only
// at the word of the system's administrator, at root's desk: no rule of
// rights tells the journal of a clerk whose right was taken away after her
// desk stopped from one a user who may only read the file put there. The
// file layer leaves the question here and refuses the open, writing nothing;
// the start asks it with the facts, and opens the file again with the answer.

struct JournalQuestion {
  QByteArray journal;   // its name
  QByteArray database;  // the data file's
  uid_t maker = 0;      // the journal's owner, whom the data file does not let write it now
  // Root's desk gives the journals it makes the data file's owner and group:
  // a journal that bears both may be root's as well as the owner's.
  bool mayBeRoots = false;
  QDateTime journalWritten;  // when the journal was last written
  QDateTime fileWritten;     // when the data file was last written
  // The journal as it was judged: an answer holds for it alone, unchanged
  // since (SameJournal), and "Take the Change Back" for its bytes alone,
  // those whose digest (DigestOf) was taken as it was judged.
  struct stat judged {};
  QByteArray digest;
  // The engine's full check of the data file as it stands: empty where it
  // finds it whole, else its first finding.
  QString damage;
  // It records a change begun on an empty file: it holds no page of the data
  // file, and taken back it empties it.
  bool beganOnEmpty = false;
};

enum class JournalAnswer { TakeBack, KeepAside };

// The buttons of the question, in order: its answers TakeBack, KeepAside,
// and none (the default, and Escape).
inline const QStringList kJournalQuestionButtons = {
    QStringLiteral("Take the Change Back"), QStringLiteral("Keep the Journal Aside"), QStringLiteral("Leave Them")};

// The question's words: the journal, whose it is, when it and the data file
// were last written, that the data file does not let that user write it
// now, when the change is the office's, and what each button does.
QString JournalQuestionText(const JournalQuestion& question);

// Left by the file layer at root's desk (the last one left stands).
void AskAboutJournal(const JournalQuestion& question);
// The question left since it was last taken, if any. Taken once.
std::optional<JournalQuestion> TakeJournalQuestion();
// The administrator's answer for the journal the question was asked about,
// for the rest of the process; the layer finds it as it opens that journal
// again, unchanged since it was judged.
void AnswerJournalQuestion(const JournalQuestion& question, JournalAnswer answer);
// The latest answer given for the journal `now` finds, if it is one asked
// about, unchanged since (SameJournal). A write through a shared mapping
// changes a journal's bytes and none of its times: where `taken` is given
// (the digest of the copy of the journal to be taken back, TakenOver), only
// an answer given for those very bytes holds, and a journal whose bytes are
// not the ones asked about has none (it is asked about again). Without it
// (nothing of the journal is to be written into the file yet, or it is kept
// aside), the answer holds for the journal unchanged by its look.
std::optional<JournalAnswer> AnswerGivenFor(const struct stat& now, const QByteArray* taken = nullptr);
// For tests: the question left and every answer given are forgotten, as a
// new process has none (each test begins so).
void ForgetJournalQuestions();
// Whether two looks at a journal found it unchanged: the same file, size,
// and times of its last write and of its last change (which no user can set
// back, and which a change of its owner or rights sets too). Its bytes may
// differ all the same, written through a shared mapping.
bool SameJournal(const struct stat& a, const struct stat& b);
