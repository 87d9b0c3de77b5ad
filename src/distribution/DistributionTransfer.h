#pragma once
#include <QCheckBox>
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <array>

#include "db/Db.h"
#include "core/Items.h"
#include "platform/Mail.h"

// The distribution transfer files: prepared outside the program, one per
// distribution of a body, kept in the distributions folder as
// "RE" + district + body word + distribution key + ".txt" (RE25County201903.txt),
// and passed on unchanged by mail or to the desktop.

// The mailbox that receives the distribution files. The office sets its own
// with $TAXCOLL_DISTRIBUTION_MAILTO.
inline constexpr char kDistributionMailbox[] = "distributions@marrowdale-county.example";
QString DistributionMailbox();

// The distributions folder: $TAXCOLL_DISTRIBUTION_DIR, else the folder
// "Distributions" beside the district's database file.
QString DistributionFolder(Db& db);
// "County", "TwpBoroCity" or "School".
QString DistributionFileWord(Body body);
QString DistributionFileName(const QString& district, Body body, const QString& key);
// "County R/E Distribution # ", "Twp/Boro/City R/E Distribution # ", "School R/E Distribution # ".
QString DistributionOpening(Body body);

// The message that carries one distribution file: subject and text
// "County R/E Distribution # 03 - District 25-0", the file attached.
MailMessage DistributionMail(Body body, const QString& numberText, const QString& district, const QString& ward,
                             const QString& filePath);
// Copies the file to the desktop under its own name, replacing a file of that
// name. The copy is made new beside it (PartName), held
// while it is written (OwnFile), and takes the name only once it is whole: a
// link under the name is replaced, never followed; a folder there is left and
// told, and so is the district file itself there. An earlier run's
// unfinished copies are removed first (RemoveAbandonedParts). False (with the reason, in words) when
// there is no desktop folder or the copy fails; whatever stood under the name
// is then left as it was.
bool CopyToDesktop(const QString& filePath, QString* error = nullptr);

// The window the two transfer windows share: a tick box and a number box per
// body, proposing each body's latest distribution. The subclass sends or
// copies each file.
class TransferDistributionWindow : public QWidget {
  Q_OBJECT

 public slots:
  void cmdTransfer_Click();

 protected:
  struct Texts {
    QString caption, button, confirmationEnding, confirmationTitle, errorMessage;
    double buttonLeft, buttonWidth;
  };
  explicit TransferDistributionWindow(const Texts& texts);
  void showEvent(QShowEvent* event) override;
  // Passes one body's file on; false (with the reason, when known) on failure.
  virtual bool transfer(Body body, const QString& numberText, const QString& filePath, QString* error) = 0;

  QString district_, ward_;

 private:
  struct BodyBoxes {
    Body body;
    QCheckBox* check = nullptr;
    QLineEdit* number = nullptr;
  };
  Texts texts_;
  std::array<BodyBoxes, 3> bodies_{};
  bool placed_ = false;
};
