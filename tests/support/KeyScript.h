#pragma once
#include <QString>
#include <vector>

// A script of keys as a clerk types them: characters are typed as they stand;
// {Tab}, {Enter}, {Esc}, {Space}, {Ctrl+A}, {Alt+N}, {Ctrl+F4} and the like are
// keys.
struct ScriptKey {
  int key;  // Qt::Key
  Qt::KeyboardModifiers modifiers;
  QString text;  // what the key types; empty for a key that types nothing
};
std::vector<ScriptKey> ParseKeyScript(const QString& script);
