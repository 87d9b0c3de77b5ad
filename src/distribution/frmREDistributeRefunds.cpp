/*
 * Builds the Distribute Refunds window: read-only boxes for one refund's control, map, bill and
 * address fields and its amount, plus the number of the refund distribution that a press would
 * fill. Construction ends with showNextDistribution, which reads that next distribution into
 * distribution_. Inside a single RunPosting, the button walks UndistributedRefunds, fills the
 * boxes from each refund and asks Yes/No/Cancel. Yes stamps the refund with distribution_, No
 * leaves it as it is, and Cancel stops the walk and closes the window. A change at another desk
 * clears the boxes and reads the number again, and any other failure closes the window.
 */
#include "distribution/frmREDistributeRefunds.h"

#include <QComboBox>
#include <QLineEdit>

#include "distribution/Distribution.h"
#include "distribution/DistributionWindowSupport.h"
#include "platform/Prompter.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "shell/WindowSupport.h"
#include "shell/CommandGuard.h"

REGISTER_TASK_WINDOW(frmREDistributeRefunds)

namespace {

const QString kTitle = QStringLiteral("Distribute Refunds");

// Every label made here is 255 high and right aligned, so its text ends against the box that
// follows it.
QLabel* RightLabel(QWidget* parent, const char* name, const char* caption, double l, double t, double w) {
  QLabel* label = Form::Label(parent, QString::fromLatin1(name), QString::fromLatin1(caption), l, t, w, 255);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

// A centred hyphen, 135 wide, placed between the parts of a map number or zip code.
QLabel* Dash(QWidget* parent, const char* name, double l, double t) {
  QLabel* label = Form::Label(parent, QString::fromLatin1(name), QStringLiteral("-"), l, t, 135, 255);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// A points value of zero or below keeps the current size; a positive value sets it, as 9.75 does
// for the distribution number.
void Bold(QWidget* w, double points = 0) {
  QFont f = w->font();
  f.setBold(true);
  if (points > 0) f.setPointSizeF(points);
  w->setFont(f);
}

}  // namespace

frmREDistributeRefunds::frmREDistributeRefunds() {
  setWindowTitle(kTitle);
  Form::SetOuterSize(this, 9720, 5970);
  using DistributionWindow::DisplayBox;

  RightLabel(this, "lblControl", "Control #:", 480, 240, 735);
  Bold(DisplayBox(this, QStringLiteral("txtControl"), 1320, 240, 735, 285));
  Form::Label(this, QStringLiteral("lblMap"), QStringLiteral("Map #:"), 2280, 240, 615, 255);
  DisplayBox(this, QStringLiteral("txtMap3"), 2880, 240, 975, 285);
  Dash(this, "lblMapDash1", 3840, 240);
  DisplayBox(this, QStringLiteral("txtMap4"), 3960, 240, 615, 285);
  Dash(this, "lblMapDash2", 4560, 240);
  DisplayBox(this, QStringLiteral("txtMap5"), 4680, 240, 975, 285);
  RightLabel(this, "lblBillNo", "Bill #:", 6000, 240, 495);
  Bold(DisplayBox(this, QStringLiteral("txtBillNo"), 6600, 240, 855, 285));
  RightLabel(this, "lblAdjNo", "Adj #:", 7680, 240, 495);
  Bold(DisplayBox(this, QStringLiteral("txtAdjNo"), 8280, 240, 375, 285));
  // The receipt number label and box are built but hidden; fillBoxes still fills txtRecnum because
  // it finds the box by name.
  RightLabel(this, "lblRecnum", "Receipt #:", 120, 720, 1095)->hide();
  DisplayBox(this, QStringLiteral("txtRecnum"), 1320, 720, 1695, 285)->hide();
  Bold(DisplayBox(this, QStringLiteral("txtRecNumID"), 3120, 720, 375, 285));

  QGroupBox* frame =
      Form::Frame(this, QStringLiteral("fraRefundInfo"), QStringLiteral("&Refund Information"), 120, 1440, 9375, 3855);
  RightLabel(frame, "lblRefund", "Refund Amount:", 360, 480, 1320);
  Bold(DisplayBox(frame, QStringLiteral("txtRefund"), 1800, 480, 1215, 285));
  Bold(Form::Label(frame, QStringLiteral("lblDisbNum"), QStringLiteral("REFUND DISTRIBUTION #:"), 3960, 480, 2895, 255),
       9.75);
  auto* txtDisbNum = DisplayBox(frame, QStringLiteral("txtDisbNum"), 6960, 450, 495, 285);
  Bold(txtDisbNum, 9.75);
  RightLabel(frame, "lblName", "Name:", 1680, 1200, 615);
  DisplayBox(frame, QStringLiteral("txtName"), 2400, 1200, 3255, 285);
  RightLabel(frame, "lblAddr1", "Address 1:", 1440, 1560, 855);
  DisplayBox(frame, QStringLiteral("txtAddr1"), 2400, 1560, 3255, 285);
  RightLabel(frame, "lblAddr2", "Address 2:", 1440, 1920, 855);
  DisplayBox(frame, QStringLiteral("txtAddr2"), 2400, 1920, 3255, 285);
  RightLabel(frame, "lblCity", "City:", 1920, 2280, 375);
  DisplayBox(frame, QStringLiteral("txtCity"), 2400, 2280, 2535, 285);
  RightLabel(frame, "lblState", "State:", 1800, 2640, 495);
  // The combo is editable so that setEditText can show any state text, and disabled so the user
  // cannot change it here.
  QComboBox* state = Form::Combo(frame, QStringLiteral("cboState"), 2400, 2640, 615, 285);
  state->setEditable(true);
  state->setEnabled(false);
  RightLabel(frame, "lblZipCode", "Zipcode:", 3000, 2640, 735);
  DisplayBox(frame, QStringLiteral("txtZipCode"), 3840, 2640, 735, 285);
  Dash(frame, "lblZipDash", 4560, 2640);
  DisplayBox(frame, QStringLiteral("txtZipCode2"), 4680, 2640, 615, 285);
  RightLabel(frame, "lblDesc1", "Reason for Refund:", 840, 3360, 1455);
  Bold(DisplayBox(frame, QStringLiteral("txtDesc1"), 2400, 3360, 3255, 285));
  auto* distribute = Form::Button(frame, QStringLiteral("cmDistributeRefunds"), QStringLiteral("DISTRIBUTE REFUNDS"),
                                  6600, 1920, 2055, 735);
  auto* cancel = Form::Button(frame, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), 7080, 2880, 1140, 390);
  DistributionWindow::BoldCaption(frame);
  connect(distribute, &QPushButton::clicked, this,
          Guarded(this, ChangeAction("The refunds could not be distributed."),
                  &frmREDistributeRefunds::cmDistributeRefunds_Click));
  connect(cancel, &QPushButton::clicked, this, &frmREDistributeRefunds::cmdCancel_Click);
  // No default button is given, only Cancel as the cancel button.
  WindowSupport::SetDefaultAndCancel(this, nullptr, cancel);

  showNextDistribution();
}

void frmREDistributeRefunds::showNextDistribution() {
  // findChildren searches recursively, so this also clears the boxes inside the refund frame.
  for (QLineEdit* box : findChildren<QLineEdit*>()) box->clear();
  Form::Control<QComboBox>(this, QStringLiteral("cboState"))->setEditText(QString());
  distribution_ = ReadRefundDistributionVersion(gConnection);
  // The number shown is two characters taken from position 4 of the key. An empty key leaves the
  // box empty, and cmDistributeRefunds_Click treats an empty key as the last number reached.
  Form::Control<QLineEdit>(this, QStringLiteral("txtDisbNum"))->setText(distribution_.key.mid(4, 2));
}

void frmREDistributeRefunds::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!placed_) Form::CenterOnMain(this, 390);
  placed_ = true;
}

void frmREDistributeRefunds::fillBoxes(const Row& refund) {
  // Each column name also names its box as "txt" plus the column, so this list must match the box
  // names built in the constructor.
  for (const char* column : {"Control", "Map3", "Map4", "Map5", "BillNo", "AdjNo", "Recnum", "RecNumID", "Name",
                             "Addr1", "Addr2", "City", "ZipCode", "ZipCode2", "Desc1"})
    Form::Control<QLineEdit>(this, QStringLiteral("txt") + QString::fromLatin1(column))
        ->setText(refund.value(QString::fromLatin1(column)).toString());
  // The amount as its plain number: 12.50 shows as 12.5, 5.00 as 5.
  QString amount = refund.money(QStringLiteral("Refund")).toPlain();
  while (amount.endsWith('0')) amount.chop(1);
  if (amount.endsWith('.')) amount.chop(1);
  Form::Control<QLineEdit>(this, QStringLiteral("txtRefund"))->setText(amount);
  Form::Control<QComboBox>(this, QStringLiteral("cboState"))->setEditText(refund.text(QStringLiteral("State")));
}

void frmREDistributeRefunds::cmdCancel_Click() { WindowSupport::Close(this); }

void frmREDistributeRefunds::cmDistributeRefunds_Click() {
  // An empty key means no refund distribution number is left, so the window reports this and
  // closes without reading any refunds.
  if (distribution_.key.isEmpty()) {
    MsgBox(LastNumberReachedMessage(QStringLiteral("Refund Distribution")), MsgButtons::Ok, MsgIcon::Exclamation,
           kTitle);
    WindowSupport::Close(this);
    return;
  }
  // The number is taken once, so every refund stamped in this run goes into the same distribution.
  const QString number = distribution_.key.mid(4, 2);
  int done = 0;
  bool cancelled = false;
  const PostingRun run = RunPosting(
      [&] {
        // The walk runs inside RunPosting, so a database error stops it. The failure message then
        // says how many refunds (done) were already distributed and kept.
        for (const Row& refund : UndistributedRefunds(gConnection)) {
          fillBoxes(refund);
          const MsgAnswer answer = MsgBox(QStringLiteral("Do you want to distribute this refund?"),
                                          MsgButtons::YesNoCancel, MsgIcon::None, kTitle);
          if (answer == MsgAnswer::Yes) {
            // The refund is identified by its RecNum and RecNumID and is stamped with
            // distribution_, the distribution shown in the window.
            StampRefund(gConnection, refund.text(QStringLiteral("RecNum")), refund.integer(QStringLiteral("RecNumID")),
                        distribution_);
            ++done;
            MsgBox(QStringLiteral("Refund Distributed in Refund Distribution # ") + number + QStringLiteral("."),
                   MsgButtons::Ok, MsgIcon::None, kTitle);
          } else if (answer == MsgAnswer::No) {
            MsgBox(QStringLiteral("Refund NOT Distributed!"), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
          } else {
            MsgBox(QStringLiteral("Refund Distribution CANCELLED!"), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
            cancelled = true;
            // This return only leaves the lambda; the cancelled flag closes the window after
            // RunPosting returns.
            return;
          }
        }
      },
      [&](const DbError& e, bool) {
        ReportFailure(this,
                      {DistributionWindow::FailedAfter(QStringLiteral("The refund could not be distributed"), done,
                                                       QStringLiteral("refunds distributed before it are kept")),
                       QStringLiteral("Nothing of it was written.")},
                      e);
      });
  // Cancel is checked first, so it closes the window whatever RunPosting returned.
  if (cancelled) {
    WindowSupport::Close(this);
    return;
  }
  if (run != PostingRun::Posted) {
    // Another desk took the number or the refund: the window stays and shows
    // the number a press makes now.
    if (run == PostingRun::ChangedAtAnotherDesk)
      showNextDistribution();
    else
      WindowSupport::Close(this);
    return;
  }
  // This is reached when the walk ends without Cancel, including when there were no undistributed
  // refunds at all.
  MsgBox(QStringLiteral("There are no more refunds to distribute."), MsgButtons::Ok, MsgIcon::None, kTitle);
  WindowSupport::Close(this);
}
