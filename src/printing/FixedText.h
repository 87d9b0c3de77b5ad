#pragma once
#include <QString>

// Texts of a fixed number of characters, as the fixed-pitch report lines and
// the name fields of the headings are laid out, and the one rule every printed
// paper cuts a text by.

// Where a text too long for its room is cut, given `fitting`, the number of its
// first characters that fit (less than its length): after its last whole word
// that fits, the blanks before the cut dropped; inside a word only when the
// first word alone is too long. Answers the number of characters kept.
qsizetype WordCut(const QString& text, qsizetype fitting);

// Left-justified in `width` characters: padded with blanks on the right, or
// cut at a word (WordCut) to at most `width` characters and padded again.
QString FixedLeft(const QString& text, int width);
// Right-justified in `width` characters: padded with blanks on the left, or,
// when longer, cut at a word to at most `width` characters and padded again.
QString FixedRight(const QString& text, int width);
