/*
 * Turns a key script into ScriptKey entries and replays them on the running Qt application.
 * ParseKeyScript splits the string into typed characters, named keys and clicks. TypeKeys sends
 * each entry to whichever widget has the focus at that moment, or clicks a named child of
 * `window`. SettleEvents drains posted events so each later key meets the widgets as the event
 * loop would leave them. Focus is read afresh for every key, so a Tab or click earlier in a script
 * decides where later characters land.
 */
#include "support/KeyScript.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QTest>

void SettleEvents() {
  // Three rounds of deferred deletions followed by processEvents, since handling one batch can
  // post further events or deletions.
  for (int i = 0; i < 3; ++i)
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete), QCoreApplication::processEvents();
}

namespace {

void Click(QWidget* window, const QString& name) {
  ASSERT_NE(window, nullptr) << "{@" << name.toStdString() << "} without a window";
  QWidget* control = window->findChild<QWidget*>(name);
  ASSERT_NE(control, nullptr) << "no control " << name.toStdString();
  // An editable combo box is clicked on its line edit, so the click lands in the entry box rather
  // than on the list's button.
  if (auto* list = qobject_cast<QComboBox*>(control); list && list->lineEdit()) control = list->lineEdit();
  QTest::mouseClick(control, Qt::LeftButton);
}

}  // namespace

void TypeKeys(const QString& script, QWidget* window) {
  for (const ScriptKey& k : ParseKeyScript(script)) {
    if (!k.click.isEmpty()) {
      Click(window, k.click);
      SettleEvents();
      continue;
    }
    QWidget* to = QApplication::focusWidget();
    ASSERT_NE(to, nullptr) << "no focus in " << script.toStdString();
    // Plain printable characters are sent as one character click with no settling, so typed text
    // does not drain events after every letter; named or modified keys settle afterwards.
    if (k.modifiers == Qt::NoModifier && k.text.size() == 1 && k.text[0].isPrint()) {
      QTest::keyClick(to, k.text[0].toLatin1());
      continue;
    }
    QTest::keyClick(to, Qt::Key(k.key), k.modifiers);
    SettleEvents();
  }
}

std::vector<ScriptKey> ParseKeyScript(const QString& script) {
  static const QHash<QString, std::pair<int, QString>> named = {
      {QStringLiteral("Tab"), {Qt::Key_Tab, QStringLiteral("\t")}},
      {QStringLiteral("Enter"), {Qt::Key_Return, QStringLiteral("\r")}},
      {QStringLiteral("Esc"), {Qt::Key_Escape, QStringLiteral("\x1b")}},
      {QStringLiteral("Space"), {Qt::Key_Space, QStringLiteral(" ")}},
      {QStringLiteral("Down"), {Qt::Key_Down, QString()}},
      {QStringLiteral("Up"), {Qt::Key_Up, QString()}},
      {QStringLiteral("F4"), {Qt::Key_F4, QString()}},
  };
  std::vector<ScriptKey> keys;
  for (qsizetype i = 0; i < script.size(); ++i) {
    if (script[i] != QLatin1Char('{')) {
      const QChar c = script[i];
      // The key code is the upper-case character's code, e.g. 'a' gives 65 (Qt::Key_A) with text
      // "a".
      keys.push_back({int(c.toUpper().unicode()), Qt::NoModifier, QString(c), QString()});
      continue;
    }
    // i jumps to the closing brace so the loop resumes after it: "{Tab}x" yields Tab, then 'x'.
    const qsizetype end = script.indexOf(QLatin1Char('}'), i);
    QString name = script.mid(i + 1, end - i - 1);
    i = end;
    if (name.startsWith(QLatin1Char('@'))) {
      keys.push_back({0, Qt::NoModifier, QString(), name.mid(1)});
      continue;
    }
    Qt::KeyboardModifiers modifiers;
    if (name.startsWith(QLatin1String("Ctrl+"))) modifiers = Qt::ControlModifier, name = name.mid(5);
    if (name.startsWith(QLatin1String("Alt+"))) modifiers = Qt::AltModifier, name = name.mid(4);
    if (auto it = named.find(name); it != named.end()) {
      // With a modifier the key types nothing, so {Ctrl+A} carries empty text while {Tab} keeps
      // "\t".
      keys.push_back({it->first, modifiers, modifiers ? QString() : it->second, QString()});
      continue;
    }
    // A name not in the table uses its first character: {Alt+N} gives key 'N' with Alt.
    const QChar letter = name.at(0);
    keys.push_back({int(letter.toUpper().unicode()), modifiers, modifiers ? QString() : QString(letter), QString()});
  }
  return keys;
}
