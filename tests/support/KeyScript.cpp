#include "support/KeyScript.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHash>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

void SettleEvents() {
  for (int i = 0; i < 3; ++i)
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete), QCoreApplication::processEvents();
}

namespace {

void Click(QWidget* window, const QString& name) {
  ASSERT_NE(window, nullptr) << "{@" << name.toStdString() << "} without a window";
  QWidget* control = window->findChild<QWidget*>(name);
  ASSERT_NE(control, nullptr) << "no control " << name.toStdString();
  if (auto* list = qobject_cast<QComboBox*>(control); list && list->lineEdit()) control = list->lineEdit();
  QTest::mouseClick(control, Qt::LeftButton);
}

Qt::Key KeyNamed(const QString& name) {
  if (name == QLatin1String("Tab")) return Qt::Key_Tab;
  if (name == QLatin1String("Enter")) return Qt::Key_Return;
  if (name == QLatin1String("Down")) return Qt::Key_Down;
  if (name == QLatin1String("Up")) return Qt::Key_Up;
  return Qt::Key(name.at(0).toUpper().unicode());
}

}  // namespace

void TypeKeys(const QString& script, QWidget* window) {
  for (qsizetype i = 0; i < script.size(); ++i) {
    if (script[i] != QLatin1Char('{')) {
      QWidget* to = QApplication::focusWidget();
      ASSERT_NE(to, nullptr) << "no focus after " << script.left(i).toStdString();
      QTest::keyClick(to, script[i].toLatin1());
      continue;
    }
    const qsizetype end = script.indexOf(QLatin1Char('}'), i);
    ASSERT_GT(end, i) << script.toStdString();
    QString name = script.mid(i + 1, end - i - 1);
    i = end;
    if (name.startsWith(QLatin1Char('@'))) {
      Click(window, name.mid(1));
      SettleEvents();
      continue;
    }
    Qt::KeyboardModifiers modifiers;
    if (name.startsWith(QLatin1String("Ctrl+"))) modifiers = Qt::ControlModifier, name = name.mid(5);
    if (name.startsWith(QLatin1String("Alt+"))) modifiers = Qt::AltModifier, name = name.mid(4);
    QWidget* to = QApplication::focusWidget();
    ASSERT_NE(to, nullptr) << "no focus after " << script.left(i).toStdString();
    QTest::keyClick(to, KeyNamed(name), modifiers);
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
      keys.push_back({int(c.toUpper().unicode()), Qt::NoModifier, QString(c)});
      continue;
    }
    const qsizetype end = script.indexOf(QLatin1Char('}'), i);
    QString name = script.mid(i + 1, end - i - 1);
    i = end;
    Qt::KeyboardModifiers modifiers;
    if (name.startsWith(QLatin1String("Ctrl+"))) modifiers = Qt::ControlModifier, name = name.mid(5);
    if (name.startsWith(QLatin1String("Alt+"))) modifiers = Qt::AltModifier, name = name.mid(4);
    if (auto it = named.find(name); it != named.end()) {
      keys.push_back({it->first, modifiers, modifiers ? QString() : it->second});
      continue;
    }
    const QChar letter = name.at(0);
    keys.push_back({int(letter.toUpper().unicode()), modifiers, modifiers ? QString() : QString(letter)});
  }
  return keys;
}
