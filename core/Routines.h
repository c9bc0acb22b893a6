#pragma once

// Routines shared by several parts of the program: splitting a text into
// clValeurs and the program's regional setting. The routines that work on
// windows (column widths of a grid, the error box, print screen) are in
// core/WindowRoutines.h.

#include <QString>

// Appends to clValeurs every part of texte that is followed by separateur,
// in order (parts may be empty); the text after the last separator is
// dropped. A text without any separator adds nothing and raises AppError 9;
// an empty separator raises AppError 5.
void Decouper(const QString &texte, const QString &separateur);

// One item (14: decimal separator, 15: thousands separator) of the program's
// number format; "" for an item the program does not keep. The write changes
// the running program's format only, never the user's system settings; a
// refused write is ignored.
QString LireParamRegional(int lcType);
void EcrireParamRegional(int lcType, const QString &valeur);
