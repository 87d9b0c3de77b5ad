/*
 * Lets the user distribute receipts for each body the office collects for: county, municipal and
 * school. The constructor builds one frame of boxes per body through buildBody, hides bodies that
 * are not offered, and fills each body's boxes from its last distribution. cmdDistribute_Click
 * first validates every ticked body, then runs DistributeBody for each in bodies_ order inside
 * RunPosting, stopping at the first failure. Bodies finished before a failure stay distributed and
 * their boxes are refreshed. skipDateChange_ is raised around fills made by code and on cancel.
 */
#include "distribution/frmREDistributeReceipts.h"

#include <QMdiSubWindow>

#include "distribution/DistributionWindowSupport.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "core/PublicFunctions.h"
#include "shell/TaskWindows.h"
#include "shell/WindowSupport.h"
#include "shell/CommandGuard.h"

REGISTER_TASK_WINDOW(frmREDistributeReceipts)

namespace {

const QString kTitle = QStringLiteral("Distribute Receipts");

// The body's name in the message that it has nothing to distribute.
QString NothingToDistributeName(Body body) {
  switch (body) {
    case Body::County: return QStringLiteral("COUNTY");
    case Body::Municipal: return QStringLiteral("TOWNSHIP/BOROUGH/CITY");
    // School leaves the switch and takes the return that follows it.
    case Body::School: break;
  }
  return QStringLiteral("SCHOOL");
}

}  // namespace

frmREDistributeReceipts::frmREDistributeReceipts() {
  setWindowTitle(kTitle);
  Form::SetOuterSize(this, 6225, 7600);

  cmdDistribute_ =
      Form::Button(this, QStringLiteral("cmdDistribute"), QStringLiteral("&Distribute"), 1680, 6000, 1140, 390);
  cmdCancel_ = Form::Button(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), 3360, 6000, 1140, 390);
  auto* lblRecnum = Form::Label(this, QStringLiteral("lblRecnum"), QStringLiteral("Receipt #:"), 1800, 6600, 855, 255);
  lblRecnum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  txtRecnum_ = DistributionWindow::DisplayBox(this, QStringLiteral("txtRecnum"), 2760, 6600, 1335, 285, 12);
  // A one-character box that shows V once a void receipt has been distributed.
  txtVoid_ = DistributionWindow::DisplayBox(this, QStringLiteral("txtVoid"), 4200, 6600, 255, 285, 1);
  QFont bold = txtVoid_->font();
  bold.setBold(true);
  txtVoid_->setFont(bold);

  // The order of bodies_ sets the tab order, the validation order and the distribution order.
  bodies_[0].body = Body::County;
  bodies_[1].body = Body::Municipal;
  bodies_[2].body = Body::School;
  buildBody(
      bodies_[0], QStringLiteral("fraCounty"), QStringLiteral("County Distribution"), QStringLiteral("chkCounty"),
      QStringLiteral("Distribute  County"), 240, 120,
      {"lblDisbDate", "lblDisbNum", "lblPrevDisbDate", "lblPrevDisbNum", "lblCDepositDate", "lblCPrevDepositDate"});
  buildBody(bodies_[1], QStringLiteral("fraTwp"), QStringLiteral("Twp/Boro/City Distribution"),
            QStringLiteral("chkTwp"), QStringLiteral("Distribute  Township"), 2040, 2040,
            {"Label2", "Label1", "Label4", "Label3", "lblTDepositDate", "lblTPrevDepositDate"});
  buildBody(bodies_[2], QStringLiteral("fraSchool"), QStringLiteral("School Distribution"), QStringLiteral("chkSchool"),
            QStringLiteral("Distribute  School"), 3960, 3960,
            {"Label6", "Label5", "Label8", "Label7", "lblSDepositDate", "lblSPrevDepositDate"});

  setTabOrder(cmdDistribute_, cmdCancel_);
  QWidget* previous = cmdCancel_;
  for (BodyBoxes& b : bodies_)
    for (QWidget* w : {static_cast<QWidget*>(b.check), static_cast<QWidget*>(b.date), static_cast<QWidget*>(b.number),
                       static_cast<QWidget*>(b.depositDate)}) {
      setTabOrder(previous, w);
      previous = w;
    }

  connect(cmdDistribute_, &QPushButton::clicked, this,
          Guarded(this, ChangeAction("The receipts could not be distributed."),
                  &frmREDistributeReceipts::cmdDistribute_Click));
  connect(cmdCancel_, &QPushButton::clicked, this, &frmREDistributeReceipts::cmdCancel_Click);
  WindowSupport::SetDefaultAndCancel(this, cmdDistribute_, cmdCancel_);

  // Loading: the bodies the office collects for, and their last distributions.
  offered_ = DistributableBodies(gConnection);
  for (BodyBoxes& b : bodies_) {
    const bool offered = Has(offered_, b.body);
    b.frame->setVisible(offered);
    b.frame->setEnabled(offered);
    b.check->setVisible(offered);
    b.check->setEnabled(offered);
  }
  // Raised while the boxes are filled by code, so that these fills can be told apart from typing.
  skipDateChange_ = true;
  for (BodyBoxes& b : bodies_) fillFromLastDistribution(b);
  skipDateChange_ = false;
}

void frmREDistributeReceipts::buildBody(BodyBoxes& b, const QString& frameName, const QString& frameCaption,
                                        const QString& checkName, const QString& checkCaption, double checkTop,
                                        double top, const QStringList& labelNames) {
  // The body's letter goes into each box name, for example "txt" + letter + "DisbDate".
  const QString letter = QString(QChar(BodyLetter(b.body)));
  b.check = DistributionWindow::CheckBox(this, checkName, checkCaption, 240, checkTop, 1095, 375);
  b.frame = Form::Frame(this, frameName, frameCaption, 1560, top, 4335, 1815);
  struct Slot {
    const char* caption;
    double labelLeft, labelWidth, top, boxLeft, boxWidth;
    const char* boxName;
    int maxLength;
    QLineEdit* BodyBoxes::*member;
    bool typed;
  };
  // The typed boxes can be edited; the boxes for the previous distribution and deposit are
  // display-only.
  const Slot places[] = {
      {"Distribute To:", 480, 975, 360, 1560, 975, "DisbDate", 10, &BodyBoxes::date, true},
      {"Dist. #:", 2880, 615, 360, 3600, 375, "DisbNum", 2, &BodyBoxes::number, true},
      {"Last Distribution:", 240, 1215, 720, 1560, 975, "PrevDisbDate", 10, &BodyBoxes::previousDate, false},
      {"Dist. #:", 2880, 615, 720, 3600, 375, "PrevDisbNum", 2, &BodyBoxes::previousNumber, false},
      {"Deposit Date:", 240, 1215, 1080, 1560, 975, "DepositDate", 10, &BodyBoxes::depositDate, true},
      {"Last Deposit Date:", 120, 1335, 1440, 1560, 975, "PrevDepositDate", 10, &BodyBoxes::previousDepositDate, false},
  };
  // labelNames must hold six names, in the same order as places.
  for (int i = 0; i < 6; ++i) {
    const Slot& s = places[i];
    auto* label =
        Form::Label(b.frame, labelNames[i], QString::fromLatin1(s.caption), s.labelLeft, s.top, s.labelWidth, 255);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QString name = QStringLiteral("txt") + letter + QString::fromLatin1(s.boxName);
    b.*(s.member) = s.typed
                        ? Form::TextBox(b.frame, name, s.boxLeft, s.top, s.boxWidth, 285, s.maxLength)
                        : DistributionWindow::DisplayBox(b.frame, name, s.boxLeft, s.top, s.boxWidth, 285, s.maxLength);
  }
  DistributionWindow::BoldCaption(b.frame);

  QGroupBox* frame = b.frame;
  // Unticking a body disables its whole frame, and ticking it enables the frame again.
  connect(b.check, &QCheckBox::toggled, frame, [frame](bool ticked) { frame->setEnabled(ticked); });
  QLineEdit* number = b.number;
  WindowSupport::MoveOnWhenFull(b.date, number, 10);
}

void frmREDistributeReceipts::fillFromLastDistribution(BodyBoxes& b) {
  // b.seen keeps what was read here and is later passed to DistributeBody.
  b.seen = ReadDistributionVersion(gConnection, b.body);
  if (const DistributionVersion* last = b.seen.any ? &b.seen : nullptr) {
    b.previousDate->setText(ShowDate(last->disbDate));
    b.previousNumber->setText(FormatMask(Decimal::fromInt(last->number), QStringLiteral("00")));
    // After the last number there is none to propose (100 has no key).
    if (last->number < kLastDistributionNumber)
      b.number->setText(FormatMask(Decimal::fromInt(last->number + 1), QStringLiteral("00")));
    else
      b.number->clear();
    b.previousDepositDate->setText(ShowDate(last->depositDate));
  } else {
    b.previousDate->clear();
    b.previousNumber->clear();
    b.previousDepositDate->clear();
    // A body with no distribution yet proposes 01.
    b.number->setText(QStringLiteral("01"));
  }
  const QString today = ShowDate(Clock::today());
  b.date->setText(today);
  b.depositDate->setText(today);
}

frmREDistributeReceipts::BodyBoxes& frmREDistributeReceipts::boxes(Body body) {
  for (BodyBoxes& b : bodies_)
    if (b.body == body) return b;
  // A body not found in bodies_ falls back to the first entry.
  return bodies_[0];
}

void frmREDistributeReceipts::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Centring and the activation hookup happen on the first showing only.
  if (placed_) return;
  placed_ = true;
  Form::CenterOnMain(this);
  // The first showing is the first activation: the sub-window may already
  // have become active before this window was shown inside it.
  Form_Activate();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
      // Runs Form_Activate each time the sub-window turns from inactive to active.
      if ((now & Qt::WindowActive) && !(before & Qt::WindowActive)) Form_Activate();
    });
}

bool frmREDistributeReceipts::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && isWindow()) Form_Activate();
  return QWidget::event(event);
}

void frmREDistributeReceipts::Form_Activate() {
  // An office that collects for one body only has that body ticked.
  int count = 0;
  BodyBoxes* only = nullptr;
  for (BodyBoxes& b : bodies_)
    if (Has(offered_, b.body)) {
      ++count;
      only = &b;
    }
  // Ticking the single body also enables its frame through the toggled connection.
  if (count == 1) only->check->setChecked(true);
}

void frmREDistributeReceipts::cmdCancel_Click() {
  skipDateChange_ = true;
  WindowSupport::Close(this);
}

void frmREDistributeReceipts::cmdDistribute_Click() {
  // With no body ticked there is nothing to distribute.
  QCheckBox* firstOffered = nullptr;
  bool anyTicked = false;
  for (BodyBoxes& b : bodies_) {
    // Focus returns to the first offered body's box when nothing is ticked.
    if (!firstOffered && Has(offered_, b.body)) firstOffered = b.check;
    anyTicked = anyTicked || b.check->isChecked();
  }
  if (!anyTicked) {
    MsgBox(QStringLiteral("There are no Distributions selected."), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
    WindowSupport::BackAfterRefusal(firstOffered);
    return;
  }
  // Every ticked body is checked before anything is written.
  for (BodyBoxes& b : bodies_) {
    if (!b.check->isChecked()) continue;
    DistributionEntry entry{b.date->text(), b.previousDate->text(), b.number->text(), b.previousNumber->text(),
                            b.depositDate->text()};
    const auto problem = CheckDistributionEntry(b.body, entry);
    // CheckDistributionEntry may rewrite the entry, and its text is written back even when it
    // reports a problem.
    b.date->setText(entry.date);
    b.number->setText(entry.number);
    b.depositDate->setText(entry.depositDate);
    if (problem) {
      MsgBox(problem->message, MsgButtons::Ok, MsgIcon::Exclamation, problem->title);
      QLineEdit* box = problem->field == EntryField::Date     ? b.date
                       : problem->field == EntryField::Number ? b.number
                                                              : b.depositDate;
      WindowSupport::BackAfterRefusal(box);
      return;
    }
  }

  // done counts bodies posted, for the failure message; distributed counts those that had
  // receipts.
  int done = 0, distributed = 0;
  for (BodyBoxes& b : bodies_) {
    if (!b.check->isChecked()) continue;
    // The parsed dates are dereferenced directly; the validation loop above has already checked
    // the same text.
    DistributionOrder order{b.body, b.number->text().toInt(), *ParseTypedDate(b.date->text()),
                            *ParseTypedDate(b.depositDate->text())};
    DistributionCount count;
    const PostingRun run = RunPosting(
        [&] {
          // Each receipt handled is shown at once, and repaint shows it while the work goes on.
          count = DistributeBody(gConnection, order, b.seen, [this](const QString& recnum, bool isVoid) {
            txtRecnum_->setText(recnum);
            if (isVoid) txtVoid_->setText(QStringLiteral("V"));
            txtRecnum_->repaint();
          });
        },
        [&](const DbError& e, bool) {
          ReportFailure(this,
                        {DistributionWindow::FailedAfter(
                             QStringLiteral("The %1 distribution could not be completed").arg(BodyWord(b.body)), done,
                             QStringLiteral("distributions completed before it are kept")),
                         QStringLiteral("Nothing of it was written.")},
                        e);
        });
    if (run != PostingRun::Posted) {
      // The failed body was rolled back whole; the bodies before it stay
      // distributed and are shown as they now stand.
      skipDateChange_ = true;
      for (BodyBoxes& earlier : bodies_) {
        if (earlier.body == b.body) break;
        if (!earlier.check->isChecked()) continue;
        // Unticking the bodies already distributed keeps a retry from distributing them again.
        earlier.check->setChecked(false);
        fillFromLastDistribution(earlier);
      }
      // A body distributed or reversed at another desk shows its last distribution as it now is.
      if (run == PostingRun::ChangedAtAnotherDesk) fillFromLastDistribution(b);
      skipDateChange_ = false;
      return;
    }
    ++done;
    // A body posted with nothing to distribute still counts in done but not in distributed.
    if (!count.empty())
      ++distributed;
    else
      MsgBox(QStringLiteral("There are no ") + NothingToDistributeName(b.body) +
                 QStringLiteral(" receipts available to be distributed up to ") + b.date->text() +
                 QStringLiteral(". You may have already distributed these receipts in a prior distribution or "
                                "there simply may not be any receipts to distribute."),
             MsgButtons::Ok, MsgIcon::Information, QStringLiteral("Distribute Receiepts"));
  }
  // Where every ticked body had nothing to distribute, each has said so and
  // nothing was written: the window stays for another date.
  if (distributed == 0) {
    // Focus returns to the date of the first ticked body.
    for (BodyBoxes& b : bodies_)
      if (b.check->isChecked()) {
        WindowSupport::BackAfterRefusal(b.date);
        break;
      }
    return;
  }
  // Reached only when at least one body distributed receipts; the window then closes.
  MsgBox(QStringLiteral("Distibution Complete."), MsgButtons::Ok, MsgIcon::None, kTitle);
  WindowSupport::Close(this);
}
