#pragma once
#include <sys/types.h>

#include <QByteArray>
#include <QString>

#include "core/UserNames.h"  // UserName, UserCalled

// The words the program tells a clerk about the engine's journals beside the
// data file, and the look-ups of users they need: whose desk left a journal,
// who may take its change back or move it, why this desk may not. Every
// refusal of the file layer is worded in JournalWords.cpp; the names below
// serve the rest of the program too (the restore, the administrator's
// question, the keeping aside).

QString Shown(const QByteArray& name);  // a file's name as the clerk reads it
QString DeskOf(uid_t uid);              // "the desk of carol", or root's

// What is told of a journal kept aside: what it was, in a sentence, once it
// is kept (`was`), and as it stands where this desk cannot keep it aside
// (`is`); then `advice`, where given.
struct AsideWords {
  QString was;
  QString is;
  QString advice;
};
// The words for a journal that is not the file's own, for the reason `why`
// (a clause).
AsideWords NotItsOwn(const QByteArray& name, const QByteArray& database, const QString& why,
                     const QString& advice = {});
