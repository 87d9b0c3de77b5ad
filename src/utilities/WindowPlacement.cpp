/*
 * A one-shot event filter, parented to the window, centres the window at its first Show event and
 * then deletes itself.
 */
#include "utilities/WindowPlacement.h"

#include <QEvent>
#include <QWidget>

#include "shell/Form.h"

namespace {

class CentreOnce : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      Form::CenterOnMain(static_cast<QWidget*>(watched));
      deleteLater();
    }
    // Returning false lets the window still receive its Show event.
    return false;
  }
};

}  // namespace

void CentreOnFirstShow(QWidget* window) { window->installEventFilter(new CentreOnce(window)); }
