#include "shell/MainMenu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QShortcut>

#include "shell/CommandGuard.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "shell/WindowSupport.h"

namespace {

// The menu bar answers a lone Alt (pressed and let go) as desktop menu bars
// do: its first menu is marked and the next letter opens its menu, whatever
// the window in front claims.
class AltOpensMenu : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_MenuBar_AltKeyNavigation) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

// With the menu bar opened from the keyboard, the letter of a command that
// stands on the bar itself ("Act &169 Report", "Prin&ters") runs it, as the
// letter of a menu opens that menu; the bar only marked it.
class BarCommandLetters : public QObject {
 public:
  explicit BarCommandLetters(QMenuBar* bar) : QObject(bar), bar_(bar) { bar->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != bar_ || event->type() != QEvent::KeyPress || !bar_->hasFocus()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~(Qt::AltModifier | Qt::KeypadModifier) || key->text().size() != 1) return false;
    const QChar letter = key->text().at(0).toUpper();
    QList<QAction*> claim;
    for (QAction* a : bar_->actions())
      if (a->isVisible() && WindowSupport::AccessLetter(a->text()) == letter) claim << a;
    if (claim.size() != 1 || claim.first()->menu()) return false;
    QAction* command = claim.first();
    // Out of the bar's keyboard mode first: the focus goes back where it was.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(bar_, &escape);
    if (command->isEnabled()) command->trigger();
    return true;
  }

 private:
  QMenuBar* bar_;
};

// A lone Alt and F10 open the menu bar from the keyboard.
void OpensFromTheKeyboard(QMenuBar* bar) {
  new BarCommandLetters(bar);
  auto* style = new AltOpensMenu;
  style->setParent(bar);
  bar->setStyle(style);
  QWidget* window = bar->window();
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
  QObject::connect(f10, &QShortcut::activated, window, [window] {
    // As if Alt were pressed and let go where the focus is.
    QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QKeyEvent alt(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    alt.ignore();
    QCoreApplication::sendEvent(at, &alt);
    QKeyEvent letGo(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    letGo.ignore();
    QCoreApplication::sendEvent(at, &letGo);
  });
}

}  // namespace

void RunMenuCommand(const MenuEntry& e) {
  if (*e.receiptOrder) gReceiptReportOrder = QString::fromLatin1(e.receiptOrder);
  const QString window = QString::fromLatin1(e.window);
  switch (e.opens) {
    case Opens::Show: ShowTaskWindow(window, true); break;
    case Opens::ShowNoFocus: ShowTaskWindow(window, false); break;
    case Opens::Modal: ShowTaskWindowModal(window); break;
    case Opens::Submenu:
    case Opens::Separator:
    case Opens::Nothing: break;
  }
}

void BuildMainMenu(QMenuBar* bar) {
  QMap<QString, QMenu*> menus;
  for (const MenuEntry& e : MainMenuEntries()) {
    const QString name = QString::fromLatin1(e.name);
    const QString caption = QString::fromLatin1(e.caption);
    QWidget* parentWidget =
        *e.parent ? static_cast<QWidget*>(menus.value(QString::fromLatin1(e.parent))) : static_cast<QWidget*>(bar);
    QAction* action = nullptr;
    if (e.opens == Opens::Submenu) {
      auto* menu = new QMenu(caption, parentWidget);
      menu->setObjectName(name);
      menus.insert(name, menu);
      action = menu->menuAction();
    } else {
      // A separator's stored caption "-" is not drawn as text.
      action = new QAction(e.opens == Opens::Separator ? QString() : caption, parentWidget);
      action->setSeparator(e.opens == Opens::Separator);
      action->setMenuRole(QAction::NoRole);
      if (e.opens != Opens::Separator && e.opens != Opens::Nothing) {
        QObject::connect(action, &QAction::triggered, action, [&e] {
          RunGuarded(nullptr, OpenWindowAction(QString::fromLatin1(e.window)), [&e] { RunMenuCommand(e); });
        });
      }
    }
    action->setObjectName(name);
    action->setVisible(e.visible);
    const bool built = !*e.window || IsTaskWindowRegistered(QString::fromLatin1(e.window));
    action->setEnabled(e.enabled && built);
    parentWidget->addAction(action);
  }
  OpensFromTheKeyboard(bar);
}
