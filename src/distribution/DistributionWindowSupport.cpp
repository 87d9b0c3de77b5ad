/*
 * Holds the small widgets and texts the distribution windows share: a bold frame caption over
 * plain contents, a check box whose caption wraps, a box that only shows text, the copies question
 * of the reports, and the first words of a run that stopped partway.
 */
#include "distribution/DistributionWindowSupport.h"

#include <QPainter>
#include <QStyleOptionButton>

#include "shell/Form.h"

namespace DistributionWindow {

void BoldCaption(QGroupBox* frame) {
  QFont plain = frame->font();
  // Dropping bold on the copy keeps plain even if the frame's font is already bold.
  plain.setBold(false);  // set explicitly, so the contents do not inherit the bold caption
  QFont bold = plain;
  bold.setBold(true);
  frame->setFont(bold);
  // Only direct children that have no font of their own get the plain font; their own children
  // take it from them, and a child added later takes the frame's bold.
  for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!child->testAttribute(Qt::WA_SetFont)) child->setFont(plain);
}

namespace {

// A check box whose caption wraps onto further lines within its width.
class WrappingCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // The style draws the indicator with an empty caption, and the caption is drawn below in its
    // place so it can wrap.
    option.text.clear();
    style()->drawControl(QStyle::CE_CheckBox, &option, &painter, this);
    QRect area = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    // The text area reaches the box's right edge, so the wrapping uses the whole width the form
    // gave it.
    area.setRight(rect().right());
    // The disabled colour greys the caption as the style would have.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, caption);
  }
};

}  // namespace

QCheckBox* CheckBox(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w,
                    double h) {
  auto* box = Form::Place<WrappingCheckBox>(parent, name, l, t, w, h);
  box->setText(caption);
  return box;
}

QLineEdit* DisplayBox(QWidget* parent, const QString& name, double l, double t, double w, double h, int maxLength) {
  QLineEdit* box = Form::TextBox(parent, name, l, t, w, h, maxLength);
  // Disabled, so the text can be read but not changed or focused.
  box->setEnabled(false);
  return box;
}

CopiesQuestion ReportCopies(const QString& noun) {
  CopiesQuestion q;
  q.prompt = QStringLiteral("Enter the number of distribution reports to print:");
  q.title = QStringLiteral("Print Distribution Report");
  q.defaultAnswer = QStringLiteral("3");
  q.cancelQuestion = QStringLiteral("Are you sure you want to cancel the printing of this report?");
  q.cancelTitle = QStringLiteral("Cancel Print Distribution Report");
  q.notPrinted = QStringLiteral("Distribution Report NOT printed.");
  q.notPrintedTitle = q.title;
  // The noun goes before an "s": "Receipt" gives "Number Of Receipts Must Be Numeric."
  q.notNumeric = QStringLiteral("Number Of %1s Must Be Numeric.").arg(noun);
  q.outOfRange = QStringLiteral("Invalid Number Of %1s. Number must be between 0 and 9.").arg(noun);
  q.notNumericTitle = q.outOfRangeTitle = QStringLiteral("Print ") + noun;
  return q;
}

QString FailedAfter(const QString& failed, int doneBefore, const QString& kept) {
  // Failed "File 2 was not sent", one done before and kept "File 1 was sent" give "File 2 was not
  // sent; File 1 was sent."; with none done, "File 2 was not sent.".
  return failed + (doneBefore > 0 ? QStringLiteral("; ") + kept + QLatin1Char('.') : QStringLiteral("."));
}

}  // namespace DistributionWindow
