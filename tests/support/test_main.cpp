#include <QApplication>
#include <gtest/gtest.h>

// Test programs run with a QApplication on the offscreen platform, so widget
// tests and font measurement work without a display.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
