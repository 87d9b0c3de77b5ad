#pragma once
#include <QString>

// Texts of a fixed number of characters, as the fixed-pitch report lines and
// the name fields of the headings are laid out.

// Left-justified in `width` characters: padded with blanks on the right, or
// cut to its first `width` characters.
QString FixedLeft(const QString& text, int width);
// Right-justified in `width` characters: padded with blanks on the left, or,
// when longer, its first `width` characters.
QString FixedRight(const QString& text, int width);
