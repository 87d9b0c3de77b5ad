/*
 * Builds the Reverse Distribution window, which has a light-red background and one checkbox and
 * one frame for each of the County, Municipal and School bodies, and shows each body's last
 * distribution date and number. A body that DistributableBodies does not return is hidden and
 * disabled. A body with no last distribution has its checkbox cleared and disabled by
 * showLastDistribution. The Reverse button asks a Yes/No question for each ticked body before
 * changing anything. It then reverses those bodies one at a time through RunPosting, passing the
 * version that was read when the body was shown. A failure closes the window, while a change made
 * at another desk re-reads the bodies and keeps the window open.
 */
#include "distribution/frmREDistributeReceiptsReversal.h"

#include "distribution/DistributionWindowSupport.h"
#include "platform/Prompter.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "core/PublicFunctions.h"
#include "shell/TaskWindows.h"
#include "shell/WindowSupport.h"
#include "shell/CommandGuard.h"

REGISTER_TASK_WINDOW(frmREDistributeReceiptsReversal)

namespace {

const QString kTitle = QStringLiteral("Reverse Distribution");

// School has no return inside the switch, so any value other than County or Municipal falls
// through and gets the School question.
QString ReversalQuestion(Body body) {
  switch (body) {
    case Body::County: return QStringLiteral("Are you sure that you want to REVERSE the last County Distribution?");
    case Body::Municipal:
      return QStringLiteral("Are you sure that you want to REVERSE the last Twp/Borough/City Distribution?");
    case Body::School: break;
  }
  return QStringLiteral("Are you sure that you want to REVERSE the last School Distribution?");
}

}  // namespace

frmREDistributeReceiptsReversal::frmREDistributeReceiptsReversal() {
  setWindowTitle(kTitle);
  Form::SetOuterSize(this, 7000, 6180);
  // The whole window is painted light red; each frame is reset to the application palette below,
  // so the red shows only around the frames.
  const QColor lightRed(255, 128, 128);
  setAutoFillBackground(true);
  QPalette redPalette = palette();
  redPalette.setColor(QPalette::Window, lightRed);
  setPalette(redPalette);

  // The backup warning comes from the constructor, so it appears each time the window is built,
  // before the window itself is shown.
  MsgBox(QStringLiteral("Make sure you have a good backup of your data before reversing any distributions!"),
         MsgButtons::Ok, MsgIcon::Exclamation, kTitle);

  // Each row of the table below matches the body at the same index of bodies_. The frames sit 1440
  // apart (240, 1680, 3120), and each checkbox is 240 below the top of its frame.
  struct Layout {
    Body body;
    const char* frame;
    const char* frameCaption;
    double frameTop;
    const char* check;
    const char* checkCaption;
    double checkTop, checkWidth;
  };
  const Layout layout[] = {
      {Body::County, "fraCounty", "County Distribution", 240, "chkCounty", "Reverse County Distribution", 480, 1455},
      {Body::Municipal, "fraTwp", "Twp/Boro/City Distribution", 1680, "chkTwp", "Reverse Twp/Boro/City Distribution",
       1920, 1695},
      {Body::School, "fraSchool", "School Distribution", 3120, "chkSchool", "Reverse School Distribution", 3360, 1335},
  };
  const BodySet offered = DistributableBodies(gConnection);
  const QPalette standard = QApplication::palette();
  for (int i = 0; i < 3; ++i) {
    const Layout& l = layout[i];
    BodyBoxes& b = bodies_[i];
    b.body = l.body;
    // The body's letter goes into the box names, which gives each body's date and number boxes
    // their own object names.
    const QString letter = QString(QChar(BodyLetter(l.body)));
    b.frame = Form::Frame(this, QString::fromLatin1(l.frame), QString::fromLatin1(l.frameCaption), 2160, l.frameTop,
                          4335, 1335);
    b.frame->setAutoFillBackground(true);
    b.frame->setPalette(standard);
    Form::Label(b.frame, QStringLiteral("lblPrevDisbDate"), QStringLiteral("Last Distribution:"), 240, 600, 1215, 255)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    b.previousDate =
        DistributionWindow::DisplayBox(b.frame, QStringLiteral("txt%1PrevDisbDate").arg(letter), 1560, 600, 975, 285);
    Form::Label(b.frame, QStringLiteral("lblPrevDisbNum"), QStringLiteral("Dist. #:"), 2880, 600, 615, 255)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    b.previousNumber =
        DistributionWindow::DisplayBox(b.frame, QStringLiteral("txt%1PrevDisbNum").arg(letter), 3600, 600, 375, 285);
    DistributionWindow::BoldCaption(b.frame);

    b.check = DistributionWindow::CheckBox(this, QString::fromLatin1(l.check), QString::fromLatin1(l.checkCaption), 360,
                                           l.checkTop, l.checkWidth, 615);
    QFont bold = b.check->font();
    bold.setBold(true);
    b.check->setFont(bold);
    QGroupBox* frame = b.frame;
    // Ticking enables the frame and unticking disables it, but only on an actual toggle; until
    // then a shown frame stays enabled whether ticked or not.
    connect(b.check, &QCheckBox::toggled, frame, [frame](bool ticked) { frame->setEnabled(ticked); });

    const bool shown = Has(offered, l.body);
    b.frame->setVisible(shown);
    b.frame->setEnabled(shown);
    b.check->setVisible(shown);
    b.check->setEnabled(shown);

    // This runs after the enabling above, so a body with no distribution ends with its checkbox
    // disabled even when the body is offered.
    showLastDistribution(b);
  }

  auto* reverse =
      Form::Button(this, QStringLiteral("cmdDistribute"), QStringLiteral("&Reverse"), 2760, 4560, 1140, 390);
  auto* cancel = Form::Button(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), 4440, 4560, 1140, 390);
  connect(reverse, &QPushButton::clicked, this,
          Guarded(this, ChangeAction("The distribution could not be reversed."),
                  &frmREDistributeReceiptsReversal::cmdDistribute_Click));
  connect(cancel, &QPushButton::clicked, this, &frmREDistributeReceiptsReversal::cmdCancel_Click);
  WindowSupport::SetDefaultAndCancel(this, reverse, cancel);
}

// The version read here is kept in b.seen and later passed to ReverseDistribution. The number is
// masked with "00", so number 7 shows as 07.
void frmREDistributeReceiptsReversal::showLastDistribution(BodyBoxes& b) {
  // Only a body that has a distribution can be chosen.
  b.seen = ReadDistributionVersion(gConnection, b.body);
  // Clearing the tick emits toggled only if the box was ticked, and in that case it also disables
  // the frame.
  if (b.seen.any) {
    b.previousDate->setText(ShowDate(b.seen.disbDate));
    b.previousNumber->setText(FormatMask(Decimal::fromInt(b.seen.number), QStringLiteral("00")));
  } else {
    b.previousDate->clear();
    b.previousNumber->clear();
    b.check->setChecked(false);
    b.check->setEnabled(false);
  }
}

void frmREDistributeReceiptsReversal::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // placed_ limits centring to the first show, so later shows keep wherever the window was moved.
  if (!placed_) Form::CenterOnMain(this);
  placed_ = true;
}

void frmREDistributeReceiptsReversal::cmdCancel_Click() { WindowSupport::Close(this); }

void frmREDistributeReceiptsReversal::cmdDistribute_Click() {
  bool any = false;
  for (const BodyBoxes& b : bodies_) any = any || b.check->isChecked();
  if (!any) {
    MsgBox(QStringLiteral("There are no Distrtibutions selected."), MsgButtons::Ok, MsgIcon::Exclamation,
           QStringLiteral("Reverse Distibution"));
    return;
  }
  // Every question is asked before anything changes.
  for (const BodyBoxes& b : bodies_) {
    if (!b.check->isChecked()) continue;
    // A No to any question cancels every body, including those already answered Yes, because
    // nothing has been changed yet.
    if (MsgBox(ReversalQuestion(b.body), MsgButtons::YesNo, MsgIcon::Question, kTitle) != MsgAnswer::Yes) {
      MsgBox(QStringLiteral("Reverse Distribution has ben canceled!"), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
      return;
    }
  }
  // done counts the bodies reversed so far; FailedAfter puts that count into the failure message.
  int done = 0;
  for (const BodyBoxes& b : bodies_) {
    if (!b.check->isChecked()) continue;
    // The number reversed is the one shown in the box, trimmed and parsed, together with the
    // version seen when it was shown.
    const PostingRun run = RunPosting(
        [&] { ReverseDistribution(gConnection, b.body, b.previousNumber->text().trimmed().toInt(), b.seen); },
        [&](const DbError& e, bool) {
          ReportFailure(this,
                        {DistributionWindow::FailedAfter(
                             QStringLiteral("The last %1 Distribution could not be reversed").arg(BodyWord(b.body)),
                             done, QStringLiteral("reversals completed before it are kept")),
                         QStringLiteral("It has been left as it was.")},
                        e);
        });
    if (run != PostingRun::Posted) {
      // That body was left as it was; the bodies reversed before it stay reversed.
      if (run == PostingRun::Failed) {
        // Any outcome other than Posted or Failed is treated below as a change made at another
        // desk.
        WindowSupport::Close(this);
        return;
      }
      // Changed at another desk: the window stays, showing every body as it
      // now is, none chosen.
      const BodySet offered = DistributableBodies(gConnection);
      for (BodyBoxes& shown : bodies_) {
        shown.check->setChecked(false);
        if (Has(offered, shown.body)) showLastDistribution(shown);
      }
      return;
    }
    ++done;
  }
  // This is reached only when every ticked body was posted.
  MsgBox(QStringLiteral("Distibution Reversal Complete."), MsgButtons::Ok, MsgIcon::None, kTitle);
  WindowSupport::Close(this);
}
