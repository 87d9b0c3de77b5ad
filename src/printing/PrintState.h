#pragma once
#include <QString>

// The state a print run shares with the windows that start it: the page being
// drawn and the last answer typed into a copies question.
extern int gPageNumber;
extern QString gCopiesAnswer;
