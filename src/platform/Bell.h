#pragma once
#include <functional>

// The bell the program sounds for a key it refuses (a key a full box cannot
// take, an Alt letter nothing in the window answers to): a refused key is
// never refused in silence.
void Bell();
// Sounds the bell another way (a test listens to it); an empty hook restores
// the desktop's bell. Returns the hook in use before.
std::function<void()> SetBell(std::function<void()> hook);
