/*
 * Works out EAN-13 check digits and turns a whole code into its bar pattern. Ean13Modules() first
 * asks IsValidEan13(), which computes the check digit of the first twelve digits and compares it
 * with the last. Codes stay text throughout, so leading zeros count, and nothing is kept between
 * calls.
 */
#include "Ean13.h"

#include <algorithm>

namespace {

// Set A of each digit; set C is its complement, set B set C reversed.
const char *const SET_A[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                               "0110001", "0101111", "0111011", "0110111", "0001011"};
// Sets of the six left-hand digits for each first digit: 'A' or 'B'.
const char *const LEFT_SETS[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                   "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

// Flips each module of set A: digit 0, "0001101", gives "1110010". The digit must lie between 0
// and 9, as it indexes the table unchecked.
QString setC(int digit)
{
    QString c;
    for (const char *m = SET_A[digit]; *m; ++m)
        c += (*m == '1') ? QLatin1Char('0') : QLatin1Char('1');
    return c;
}

bool allDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

}

QString Ean13CheckDigit(const QString &code)
{
    QString c = code;
    // An empty text passes allDigits() too and becomes twelve zeros, so its check digit is "0".
    if (allDigits(c) && c.size() < 12)
        c = c.rightJustified(12, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < c.size(); ++i) {
        const QChar ch = c.at(i);
        const int digit = (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) ? ch.unicode() - '0' : 0;
        // i counts from 0, so even i are the odd positions. "100120200409" sums to 5 + 3 * 14 =
        // 47, the rest is 7 and the digit 3.
        sum += (i % 2 == 0) ? digit : 3 * digit;
    }
    const int rest = sum % 10;
    return QString::number(rest == 0 ? 0 : 10 - rest);
}

bool IsValidEan13(const QString &code)
{
    // The length is tested first, so the twelve digits handed on are never padded.
    return code.size() == 13 && allDigits(code) && Ean13CheckDigit(code.left(12)) == code.right(1);
}

QString Ean13Modules(const QString &code)
{
    if (!IsValidEan13(code))
        return QString();
    const auto digit = [&code](int i) { return code.at(i).unicode() - '0'; };
    QString bars = QStringLiteral("101");
    const char *sets = LEFT_SETS[digit(0)];
    for (int i = 1; i <= 6; ++i) {
        if (sets[i - 1] == 'A') {
            bars += QLatin1String(SET_A[digit(i)]);
        } else {
            // Set B is set C read backwards: digit 0 goes from "1110010" to "0100111".
            QString b = setC(digit(i));
            std::reverse(b.begin(), b.end());
            bars += b;
        }
    }
    bars += QStringLiteral("01010");
    for (int i = 7; i <= 12; ++i)
        bars += setC(digit(i));
    // The parts add up to 3 + 6 * 7 + 5 + 6 * 7 + 3 = 95 modules.
    bars += QStringLiteral("101");
    return bars;
}
