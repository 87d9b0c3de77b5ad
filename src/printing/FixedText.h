#pragma once
#include <QString>

// Texts of a fixed number of characters, as the fixed-pitch report lines and
// the name fields of the headings are laid out, and the rules a text too long
// for its room is cut by.
//
// A text in a column of its own (a name, an owner, a street line, a reason, a
// special tax's name, a caption over figures) keeps as many of its first
// characters as the column holds: the column cut. Only a running caption
// without a column of its own (a bill's district caption) is cut after its
// last whole word: the word cut. Neither cut ends its text on a blank or on a
// joining mark ("&", "," or "-"): "KOVALCHICK WILLIAM A & MARY" cut after its
// "&" prints "KOVALCHICK WILLIAM A".

// The column cut of a text too long for its room, given `fitting`, the number
// of its first characters that fit (less than its length): the number of
// characters kept, those first characters less the blanks and joining marks
// they end with.
qsizetype ColumnCut(const QString& text, qsizetype fitting);

// Where running text breaks when its first `fitting` characters fit (fewer
// than its length): after its last whole word that fits, the blanks before
// the break dropped; inside a word only when the first word alone is too
// long. A letter's line hands the words after it on to its next line.
qsizetype WordBreak(const QString& text, qsizetype fitting);

// The word cut of a running caption that does not go on: WordBreak, less the
// joining marks the kept words end with.
qsizetype WordCut(const QString& text, qsizetype fitting);

// Left-justified in `width` characters: padded with blanks on the right, or
// cut by the column cut and padded again.
QString FixedLeft(const QString& text, int width);
// Right-justified in `width` characters: padded with blanks on the left, or
// cut by the column cut and padded again.
QString FixedRight(const QString& text, int width);
// Left-justified in a column of `width` characters that the next text of its
// line follows straight on: the text keeps at most `width` - 1 characters, so
// a blank always stands between it and what follows.
QString FixedLeftClear(const QString& text, int width);

// The number of characters a special tax's name is shown in.
inline constexpr int kSpecialTaxNameLength = 10;
// A special tax's name as the bills, the reports and the adjustment window
// show it: its first ten characters (the column cut), leading blanks kept,
// not padded.
QString SpecialTaxShortName(const QString& name);
