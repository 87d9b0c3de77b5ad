#pragma once
#include <QString>

// Text of a fixed width, for the reports laid out in character columns.

// Left-justified: padded with blanks on the right, or cut to its first `width` characters.
QString FixedLeft(const QString& text, int width);
// Right-justified: padded with blanks on the left, or its first `width`
// characters when it is longer.
QString FixedRight(const QString& text, int width);
