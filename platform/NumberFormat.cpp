#include "NumberFormat.h"

#include <QRegularExpression>

#include <cmath>

NumberFormat NumberFormat::parse(const QString &pattern)
{
    NumberFormat f;
    const int dot = pattern.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? pattern : pattern.left(dot);
    const QString part = dot < 0 ? QString() : pattern.mid(dot + 1);
    for (QChar c : whole) {
        if (c == QLatin1Char('#') || c == QLatin1Char('0'))
            ++f.intDigits;
        if (c == QLatin1Char('0'))
            ++f.forcedIntDigits;
    }
    for (QChar c : part) {
        if (c == QLatin1Char('#') || c == QLatin1Char('0'))
            ++f.decimals;
        if (c == QLatin1Char('0'))
            ++f.forcedDecimals;
    }
    return f;
}

QString FormatNumber(double value, const QString &pattern)
{
    if (!std::isfinite(value))
        return QString();
    const NumberFormat f = NumberFormat::parse(pattern);
    QString text = QString::number(value, 'f', f.decimals);
    if (f.decimals > 0) {
        // Drop the optional trailing zeros, then a bare point.
        int keep = text.size();
        const int dot = text.indexOf(QLatin1Char('.'));
        while (keep > dot + 1 + f.forcedDecimals && text.at(keep - 1) == QLatin1Char('0'))
            --keep;
        if (keep == dot + 1)
            keep = dot;
        text.truncate(keep);
    }
    bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    int intLen = text.indexOf(QLatin1Char('.'));
    if (intLen < 0)
        intLen = text.size();
    if (intLen < f.forcedIntDigits)
        text.prepend(QString(f.forcedIntDigits - intLen, QLatin1Char('0')));
    // No "-0".
    static const QRegularExpression zero(QStringLiteral("^[0.]*$"));
    if (negative && zero.match(text).hasMatch())
        negative = false;
    return negative ? QLatin1Char('-') + text : text;
}

bool ParseNumberText(const QString &text, double *value)
{
    static const QRegularExpression number(QStringLiteral("^-?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return false;
    if (value)
        *value = v;
    return true;
}
