#include "support/KeyScript.h"

#include <QHash>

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
