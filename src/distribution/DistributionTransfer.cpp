/*
 * Finds, names, mails and copies the distribution transfer files, and builds the window that sends
 * them on. The names rest on DistributionFolder, DistributionFileName and the key of each
 * distribution, so the window and the mail build the same path for the same number. CopyToDesktop
 * opens the source without following a link, writes a new part file, syncs it and only then puts
 * it under the desktop name, so a failure leaves the old file there. TransferDistributionWindow
 * checks every ticked body before any file goes, then calls the subclass's transfer for each one
 * in county, municipal, school order.
 */
#include "distribution/DistributionTransfer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/SystemWords.h"
#include "db/Office.h"
#include "distribution/Distribution.h"
#include "distribution/DistributionWindowSupport.h"
#include "platform/Desktop.h"
#include "platform/PartFiles.h"
#include "platform/Prompter.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "core/PublicFunctions.h"
#include "shell/WindowSupport.h"
#include "shell/CommandGuard.h"

QString DistributionMailbox() {
  // Trimmed, so a value of only blanks falls back to the built-in mailbox.
  const QString configured = qEnvironmentVariable("TAXCOLL_DISTRIBUTION_MAILTO").trimmed();
  return configured.isEmpty() ? QString::fromLatin1(kDistributionMailbox) : configured;
}

QString DistributionFolder(Db& db) {
  const QString configured = qEnvironmentVariable("TAXCOLL_DISTRIBUTION_DIR");
  // Unlike the mailbox, the folder is not trimmed; only its separators and dots are cleaned.
  if (!configured.isEmpty()) return QDir::cleanPath(configured);
  // With the database at /data/tax.db this gives /data/Distributions.
  return QFileInfo(db.path()).absoluteDir().filePath(QStringLiteral("Distributions"));
}

QString DistributionFileWord(Body body) {
  switch (body) {
    case Body::County: return QStringLiteral("County");
    case Body::Municipal: return QStringLiteral("TwpBoroCity");
    // School leaves the switch so that every path, a value outside the three included, ends at the
    // return below with "School".
    case Body::School: break;
  }
  return QStringLiteral("School");
}

QString DistributionFileName(const QString& district, Body body, const QString& key) {
  return QStringLiteral("RE") + district + DistributionFileWord(body) + key + QStringLiteral(".txt");
}

QString DistributionOpening(Body body) { return BodyWord(body) + QStringLiteral(" R/E Distribution # "); }

MailMessage DistributionMail(Body body, const QString& numberText, const QString& district, const QString& ward,
                             const QString& filePath) {
  MailMessage m;
  m.to = DistributionMailbox();
  m.subject =
      DistributionOpening(body) + numberText + QStringLiteral(" - District ") + district + QStringLiteral("-") + ward;
  // The text of the message is the subject again; the file travels only as the attachment.
  m.body = m.subject;
  m.attachmentPath = filePath;
  return m;
}

namespace {

// Wraps SystemReason so the reasons below read the same as the rest of the program's system
// messages.
QString SystemWords(int error) { return SystemReason(error); }

// Why a file could not be opened to be read: it is not there, not a plain
// file, or the system's reason.
QString UnreadableReason(const QString& path, int openError) {
  struct stat st {};
  // lstat, not stat, so a link is reported as a link instead of being followed to whatever it
  // names; if even lstat fails, its own errno is the reason.
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return SystemWords(errno);
  if (S_ISLNK(st.st_mode)) return QStringLiteral("it is a link, not the file itself");
  if (!S_ISREG(st.st_mode)) return QStringLiteral("it is not a plain file");
  // The path is a plain file, so the open's own error, saved before this call, is the one that
  // counts.
  return SystemWords(openError);
}

// Closes a descriptor when it goes out of scope.
struct Descriptor {
  int fd = -1;
  // Runs on every return from CopyToDesktop, so the source is closed on each failure as well as on
  // success.
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool CopyToDesktop(const QString& filePath, QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QString desktop = GetDesktopFolder();
  if (desktop.isEmpty()) return fail(QStringLiteral("There is no desktop folder."));
  // Runs before the new part is made, so copies left by an earlier run that stopped halfway do not
  // pile up on the desktop.
  RemoveAbandonedParts(desktop);
  const QString destination = QDir(desktop).filePath(QFileInfo(filePath).fileName());
  const QString shown = QDir::toNativeSeparators(destination);
  // Checked before anything is opened: a folder under the name is never replaced and is reported
  // instead.
  if (FolderStandsAt(destination))
    return fail(QStringLiteral("%1 is a folder: the file was not copied in its place.").arg(shown));
  if (const QString refused = DistrictFileRefusal(destination); !refused.isEmpty()) return fail(refused);

  Descriptor source{OpenPlainFileToRead(filePath)};
  if (source.fd < 0) {
    // errno is saved at once, because the calls that build the message could change it before
    // UnreadableReason reads it.
    const int openError = errno;
    return fail(QStringLiteral("%1 could not be read: %2.")
                    .arg(QDir::toNativeSeparators(filePath), UnreadableReason(filePath, openError)));
  }
  // Made new and held while it is written; it takes the place of the file
  // under the name (a link there is replaced, never followed) only once whole.
  OwnFile copy(PartName(destination));
  if (!copy.isOpen()) return fail(copy.failure());
  // A nonzero readError means reading the source failed and names that file; zero means the
  // writing side failed, and the copy gives its own reason.
  if (int readError = 0; !copy.writeFrom(source.fd, &readError)) {
    copy.discard();
    return fail(readError == 0 ? copy.failure()
                               : QStringLiteral("%1 could not be read: %2.")
                                     .arg(QDir::toNativeSeparators(filePath), SystemWords(readError)));
  }
  // The part is forced to the disk before it takes the name, so the name never points at a copy
  // that is only half written.
  if (!copy.sync()) {
    copy.discard();
    return fail(QStringLiteral("%1 could not be written to the disk.").arg(QDir::toNativeSeparators(copy.path())));
  }
  // Only here does the copy take the destination's name; every failure before this leaves the old
  // file as it was.
  if (!copy.replace(destination)) return fail(copy.failure());
  return true;
}

TransferDistributionWindow::TransferDistributionWindow(const Texts& texts) : texts_(texts) {
  setWindowTitle(texts.caption);
  Form::SetOuterSize(this, 4800, 5385);
  struct Layout {
    Body body;
    const char* frame;
    const char* frameCaption;
    double top;
    const char* check;
    const char* checkCaption;
    const char* label;
    const char* box;
  };
  // One row per body, in the same order as bodies_; that order also rules the order of checks,
  // transfers and confirmations in cmdTransfer_Click, and each frame sits 1320 below the one
  // before.
  const Layout layout[] = {
      {Body::County, "fraCounty", "County Distribution", 240, "chkCounty", "Transfer County Distribution",
       "lblCDisbNum", "txtCDisbNum"},
      {Body::Municipal, "fraTwp", "Township Distribution", 1560, "chkTownship", "Transfer Township Distribution",
       "lblTDisbNum", "txtTDisbNum"},
      {Body::School, "fraSchool", "School Distribution", 2880, "chkSchool", "Transfer School Distribution",
       "lblSDisbNum", "txtSDisbNum"},
  };
  // Three rows and three boxes, so bodies_[i] and layout[i] always describe the same body.
  for (int i = 0; i < 3; ++i) {
    const Layout& l = layout[i];
    BodyBoxes& b = bodies_[i];
    b.body = l.body;
    QGroupBox* frame =
        Form::Frame(this, QString::fromLatin1(l.frame), QString::fromLatin1(l.frameCaption), 960, l.top, 2775, 1095);
    b.check =
        Form::CheckBox(frame, QString::fromLatin1(l.check), QString::fromLatin1(l.checkCaption), 120, 360, 2535, 255);
    Form::Label(frame, QString::fromLatin1(l.label), QStringLiteral("Distribution #:"), 480, 720, 1095, 255)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    b.number = Form::TextBox(frame, QString::fromLatin1(l.box), 1680, 720, 375, 285, 2);
    // Called after the children exist, since only the children present at that moment get the
    // plain font back.
    DistributionWindow::BoldCaption(frame);
    // Each body proposes its latest distribution.
    if (const auto last = LastDistribution(gConnection, l.body))
      b.number->setText(FormatMask(Decimal::fromInt(last->number), QStringLiteral("00")));
  }
  auto* button =
      Form::Button(this, QStringLiteral("cmdTransfer"), texts.button, texts.buttonLeft, 4320, texts.buttonWidth, 390);
  connect(button, &QPushButton::clicked, this,
          Guarded(this, ChangeAction("The distribution file could not be transferred."),
                  &TransferDistributionWindow::cmdTransfer_Click));
  // The button answers Enter; there is no cancel button.
  WindowSupport::SetDefaultAndCancel(this, button, nullptr);
  // Tab goes from the school box to the button, after the boxes made in the loop.
  setTabOrder(bodies_[2].number, button);

  // Without an office row the district and ward stay empty, and so does that part of every file
  // name and subject.
  if (const auto office = ReadOfficeKey(gConnection)) {
    district_ = office->district;
    ward_ = office->ward;
  }
  bodies_[0].check->setFocus();
}

void TransferDistributionWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Centring and focusing happen only on the first show, not each time the window comes back into
  // view.
  if (placed_) return;
  placed_ = true;
  Form::CenterOnMain(this);
  bodies_[0].check->setFocus();
}

void TransferDistributionWindow::cmdTransfer_Click() {
  const QString title = QStringLiteral("Enter Distribution Number");
  // The box is emptied and the focus goes back to it, so the office types the number again.
  auto refuse = [&title](QLineEdit* box, const QString& message) {
    MsgBox(message, MsgButtons::Ok, MsgIcon::Exclamation, title);
    box->clear();
    WindowSupport::BackAfterRefusal(box);
  };
  // Every ticked box is checked before any file is looked for, so one bad number stops the run
  // before anything is sent.
  for (BodyBoxes& b : bodies_) {
    if (!b.check->isChecked()) continue;
    const QString word = BodyWord(b.body);
    if (b.number->text().trimmed().isEmpty())
      return refuse(b.number, word + QStringLiteral(" Distribution Number Must Be Specified"));
    if (!IsNumericText(b.number->text()))
      return refuse(b.number, word + QStringLiteral(" Distribution Number Must Be Numeric"));
  }

  const QString year = DistributionTaxYear(gConnection);
  const QDir folder(DistributionFolder(gConnection));
  std::array<QString, 3> files;
  for (size_t i = 0; i < bodies_.size(); ++i) {
    BodyBoxes& b = bodies_[i];
    if (!b.check->isChecked()) continue;
    // The box is rewritten with two digits, so the file name, the confirmation and the transfer
    // all use the same text.
    b.number->setText(TwoDigitNumber(b.number->text()));
    // Only the first six characters of the key go into the file name.
    const QString key = DistributionKey(year, b.number->text().toInt()).left(6);
    files[i] = folder.filePath(DistributionFileName(district_, b.body, key));
    // Every ticked file must already exist before the first one is passed on; if one is missing,
    // none is sent.
    if (!QFileInfo(files[i]).isFile())
      return refuse(b.number, BodyWord(b.body) + QStringLiteral(" Distribution File #") + b.number->text() +
                                  QStringLiteral(" has not yet been created."));
  }

  // Named with the two-digit number, as the box now holds it.
  auto confirm = [this](const BodyBoxes& b) {
    MsgBox(DistributionOpening(b.body) + b.number->text() + texts_.confirmationEnding, MsgButtons::Ok, MsgIcon::None,
           texts_.confirmationTitle);
  };
  for (size_t i = 0; i < bodies_.size(); ++i) {
    BodyBoxes& b = bodies_[i];
    if (!b.check->isChecked()) continue;
    QString why;
    // With nothing ticked, this loop and the one below pass nothing on and the window closes
    // without any message.
    if (!transfer(b.body, b.number->text(), files[i], &why)) {
      // The files that went before it did go: the office is told so first.
      for (size_t done = 0; done < i; ++done)
        if (bodies_[done].check->isChecked()) confirm(bodies_[done]);
      // The reason, when transfer gives one, follows the office's error text after a blank line.
      MsgBox(why.isEmpty() ? texts_.errorMessage : texts_.errorMessage + QStringLiteral("\n\n") + why, MsgButtons::Ok,
             MsgIcon::None, texts_.confirmationTitle);
      // The window stays open after a failure, so the office can try again.
      return;
    }
  }
  for (const BodyBoxes& b : bodies_)
    if (b.check->isChecked()) confirm(b);
  WindowSupport::Close(this);
}
