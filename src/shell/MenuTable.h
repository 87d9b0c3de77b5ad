#pragma once
#include <span>

#include <QString>

// The main window's menu: one row per item in the order the items stand in the
// menus. A row names its item (the objectName of its action), its caption
// (an ampersand marks the access key; trailing blanks are part of it), the item
// it hangs from (none for the menu bar), its stored visibility and
// availability, and what choosing it does.
enum class Opens {
  Submenu,      // opens its drop-down or side menu
  Separator,    // a dividing line
  Nothing,      // no command
  Show,         // shows the task window, paints it and gives it the focus
  ShowNoFocus,  // shows the task window and paints it
  Modal,        // shows the task window modally
};

struct MenuEntry {
  const char* name;
  const char* caption;
  const char* parent;
  bool visible;
  bool enabled;
  Opens opens;
  const char* window;        // the task window a command shows
  const char* receiptOrder;  // set into gReceiptReportOrder before the window is shown
};

std::span<const MenuEntry> MainMenuEntries();

// A command's caption as the menu shows it, without its access key and
// trailing blanks ("Restore Database"); empty where no row is so named.
QString MenuCaption(const char* name);
