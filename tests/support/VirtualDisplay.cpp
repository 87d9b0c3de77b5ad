/*
 * Starts and stops a private Xvfb server for a test, reading the display number it reports.
 */
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <QStandardPaths>

bool VirtualDisplay::Available() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }

QString VirtualDisplay::start() {
  // With "-displayfd 1" Xvfb picks a free display itself and writes its number, ending in a
  // newline, to standard output.
  xvfb_.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
              {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
  QByteArray number;
  while (!number.endsWith('\n') && xvfb_.waitForReadyRead(20000)) number += xvfb_.readAllStandardOutput();
  bool started = false;
  // Output that is not a number, such as nothing at all, counts as no display.
  number.trimmed().toInt(&started);
  if (!started) {
    ADD_FAILURE() << "Xvfb gave no display: " << number.toStdString();
    return QString();
  }
  return QStringLiteral(":") + QString::fromLatin1(number.trimmed());
}

void VirtualDisplay::end() {
  if (xvfb_.state() == QProcess::NotRunning) return;
  // The server is asked to stop, and is given up to 20 seconds to end.
  xvfb_.terminate();
  xvfb_.waitForFinished(20000);
}
