#pragma once

#include <QString>

// Number texts of the number fields: "." is always the decimal separator,
// whatever the locale, and there is no digit grouping.
//
// Display formats: "#" is an optional digit, "0" a digit always shown; the
// part after "." gives the number of decimals. "######.##" shows up to six
// digits before the point and two after it (12.5 shows "12.5", 12 shows
// "12", 0.456 shows "0.46"); "###" shows whole numbers; "0.00" always two
// decimals.
struct NumberFormat {
    int intDigits = 0;        // digits allowed before the point (typing limit)
    int forcedIntDigits = 0;  // "0" before the point: leading zeros
    int decimals = 0;         // digits after the point
    int forcedDecimals = 0;   // "0" after the point: trailing zeros kept

    static NumberFormat parse(const QString &pattern);
};

// The value as the format shows it: rounded to the format's decimals from its
// 15-significant-digit decimal form, halves away from zero (2.675 shows
// "2.68", -0.125 shows "-0.13"). A value wider than the format's digits
// before the point is shown whole.
QString FormatNumber(double value, const QString &pattern);

// Whether a number text shows whole in the format: no more digits before
// the point than it has (leading zeros aside; a format without digits
// before the point takes any number of them) and no more after it than its
// decimals (trailing zeros aside). "1234567" and "1.234" do not fit
// "######.##", "2.5" does not fit "###"; "007.50" fits "###.#". A text that is
// no number (empty too) fits: it holds no value to cut.
bool NumberFits(const QString &text, const QString &pattern);

// Reads a number text ("12", "-3.5", ".5", " 7 "); false for anything else
// (empty text, "," as separator, exponents, letters).
bool ParseNumberText(const QString &text, double *value);

// Reads a whole-number text as ParseNumberText does ("7", "7.0", " -3 "):
// false as well for a fraction ("2.5") or a size beyond 10^15.
bool ParseWholeNumberText(const QString &text, qint64 *value);
