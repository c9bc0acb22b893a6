#pragma once

#include <QString>

// EAN-13 codes: the check digit and the test of a whole code.

// The check digit ("0" to "9") of a code: a text of digits shorter than
// twelve characters is first padded on the left with zeros to twelve; then
// the characters from the first count their digit once at odd positions and
// three times at even ones (a character that is no digit counts 0); the
// result is 10 minus the sum modulo 10, "0" when that is 0. For twelve digits
// this is the standard EAN-13 check digit ("100120200409" gives "3").
QString Ean13CheckDigit(const QString &code);

// True for exactly thirteen digits whose last is the check digit of the
// first twelve.
bool IsValidEan13(const QString &code);

// The 95 modules of the bar pattern of a valid EAN-13 code, '1' a dark
// module, '0' a light one: start guard, the six digits of the left half in
// number sets A and B chosen by the first digit, centre guard, the six digits
// of the right half in set C, end guard (the first digit is not drawn as
// bars). "" for any text that IsValidEan13 refuses.
QString Ean13Modules(const QString &code);
