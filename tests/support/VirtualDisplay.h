#pragma once
#include <QProcess>
#include <QString>

// A screen of its own (Xvfb) for a program a test starts, taken away when the
// object goes or on end().
class VirtualDisplay {
 public:
  VirtualDisplay() = default;
  ~VirtualDisplay() { end(); }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  // Whether Xvfb is installed here.
  static bool Available();
  // Starts the server; its display name (":N"), or the empty text with the
  // test failed when it gave none.
  QString start();
  void end();

 private:
  QProcess xvfb_;
};
