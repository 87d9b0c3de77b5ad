#pragma once
#include <QString>

// The user's desktop folder (the XDG desktop directory). The empty text when
// there is none, never the file-system root.
QString GetDesktopFolder();
// Where the built-in "PDF" printer writes its files: $TAXCOLL_PRINT_DIR, else
// the desktop folder, else the home folder.
QString PrintFolder();
// Where imported files are read from: $TAXCOLL_IMPORT_DIR, else the desktop folder.
QString ImportFolder();
