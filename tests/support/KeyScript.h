#pragma once
#include <QString>
#include <vector>

class QWidget;

// Lets the posted events run, deferred deletions included, as the event loop
// would between two keys of a clerk.
void SettleEvents();

// Presses the keys of a script as a clerk types them, each to the control
// with the focus then, and lets the events run after every key that is no
// character: characters are typed; {Tab}, {Enter}, {Down}, {Up}, {Ctrl+A},
// {Alt+N} and the like are keys; {@name} clicks the control of that name in
// `window` with the mouse (a button, a tick box, an option, or a box to type
// into; an editable list's entry box).
void TypeKeys(const QString& script, QWidget* window = nullptr);

// A script of keys as a clerk types them: characters are typed as they stand;
// {Tab}, {Enter}, {Esc}, {Space}, {Ctrl+A}, {Alt+N}, {Ctrl+F4} and the like are
// keys; {@name} is a click on the control of that name.
struct ScriptKey {
  int key;  // Qt::Key
  Qt::KeyboardModifiers modifiers;
  QString text;   // what the key types; empty for a key that types nothing
  QString click;  // the control a {@name} clicks; empty for a key
};
std::vector<ScriptKey> ParseKeyScript(const QString& script);
