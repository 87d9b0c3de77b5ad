#pragma once
#include <QWidget>

#include "db/Db.h"
#include "platform/Surface.h"

// "&Print Screen" of the settings windows: the window's image as it shows on
// screen, printed on the letter printer in the given orientation. Without a
// letter printer assigned the user is told so and nothing prints; a printer
// that fails is reported with its message.
void PrintWindowImage(Db& db, QWidget* window, PageOrientation orientation);
