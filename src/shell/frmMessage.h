#pragma once
#include <QLabel>
#include <QWidget>

// The wait message: a small window with one line of text that a task shows
// while it does work that blocks the screen.
//
//   ShowWaitMessage(kWaitSavingData);   // shown (loaded on first use), text set, painted
//   ... the work ...
//   HideWaitMessage();                  // stored text put back, window hidden
//
// or UnloadWaitMessage() instead of HideWaitMessage() to close it (the next use
// loads and places it anew). WaitMessage does the same for a scope.
inline const char* const kWaitSearching = "   ***  Searching  ***   ***  Please Wait  ***";
inline const char* const kWaitSavingData = "   ***  Saving Data  ***   ***  Please Wait  ***";
inline const char* const kWaitZipping = " ***  Zipping  File  *** ***  Please Wait  ***";
inline const char* const kWaitEmailing = " ***  Emailing File  *** ***  Please Wait  ***";

class frmMessage : public QWidget {
  Q_OBJECT
 public:
  explicit frmMessage(QWidget* mainWindow);
  QLabel* lblMessage;
};

// The one instance, loaded (created and placed on the main window) on first use.
frmMessage* WaitMessageWindow();
// The loaded instance, or nullptr.
frmMessage* ExistingWaitMessage();
// Shows the window without blocking, sets its text and paints it at once.
void ShowWaitMessage(const QString& text = QString::fromLatin1(kWaitSearching));
void HideWaitMessage();
void UnloadWaitMessage();

class WaitMessage {
 public:
  enum class End { Hide, Unload };
  explicit WaitMessage(const QString& text, End end = End::Hide) : end_(end) { ShowWaitMessage(text); }
  ~WaitMessage() { end_ == End::Hide ? HideWaitMessage() : UnloadWaitMessage(); }
  WaitMessage(const WaitMessage&) = delete;
  WaitMessage& operator=(const WaitMessage&) = delete;

 private:
  End end_;
};
