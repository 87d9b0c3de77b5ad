#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QStyle>

#include "platform/Prompter.h"
#include "support/RealBoxes.h"

namespace {

// Shows a real box through the program's prompter and returns its width and
// title as it stood on the screen; the box is then cancelled.
std::pair<int, QString> ShownBox(const std::function<void()>& ask) {
  int width = 0;
  QString title;
  WithRealBox(QStringLiteral("the box whose width is measured"), ask, [&](QDialog* box, int) {
    width = box->width();
    title = box->windowTitle();
    box->reject();
  });
  return {width, title};
}

// The title as a caption bar draws it: the window title font in bold, with
// at least a close button beside it.
int TitleRoom(const QString& title) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(title) + QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

}  // namespace

// A short message or question under a long title: the box is wide enough to
// show its whole title.
TEST(MessageBoxWidth, MessageAndInputBoxesAreAsWideAsTheirTitles) {
  const QStringList titles = {"Reprint Receipt", "Adjust Tax Bill", "Marrowdale County Tax Collector System"};
  for (const QString& title : titles) {
    const auto [width, shown] = ShownBox([&] { MsgBox("Not Found", MsgButtons::Ok, MsgIcon::None, title); });
    EXPECT_EQ(shown, title);
    EXPECT_GE(width, TitleRoom(title)) << title.toStdString();
    const auto [inputWidth, inputTitle] = ShownBox([&] { InputBox("Bill #:", title); });
    EXPECT_EQ(inputTitle, title);
    EXPECT_GE(inputWidth, TitleRoom(title)) << title.toStdString();
  }
}
