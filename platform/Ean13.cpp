#include "Ean13.h"

namespace {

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
    if (allDigits(c) && c.size() < 12)
        c = c.rightJustified(12, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < c.size(); ++i) {
        const QChar ch = c.at(i);
        const int digit = (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) ? ch.unicode() - '0' : 0;
        sum += (i % 2 == 0) ? digit : 3 * digit;
    }
    const int rest = sum % 10;
    return QString::number(rest == 0 ? 0 : 10 - rest);
}

bool IsValidEan13(const QString &code)
{
    return code.size() == 13 && allDigits(code) && Ean13CheckDigit(code.left(12)) == code.right(1);
}
