#pragma once
#include <QtGlobal>
#include <optional>

// The window system's time now, on the clock of the time stamps it gives the
// input events (milliseconds, 32 bits wide), asked of the window system
// itself. On X11 the server tells it, at the cost of a round trip on a
// connection of its own. Unknown (nullopt) on a platform that cannot be asked
// (Wayland, the offscreen platform) or when the server does not answer.
std::optional<quint32> WindowSystemTime();
