/*
 * Converts between numbers and text under a display pattern. NumberFormat::parse counts the
 * pattern's places; FormatNumber rounds to them and then trims or pads, while NumberFits measures
 * a text against them without rounding. ParseNumberText decides what counts as a number, and the
 * other two text checks build on it.
 */
#include "NumberFormat.h"

#include <QRegularExpression>

#include <cmath>

NumberFormat NumberFormat::parse(const QString &pattern)
{
    // A "0" counts both as a place and as a forced one, a "#" as a place alone; other characters
    // are skipped. "######.##" counts six whole places and two decimals, none forced.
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

namespace {

// The value in fixed notation with the given decimals, from its decimal form
// on 15 significant digits (the precision a figure is shown and stored with),
// halves rounded away from zero: 2.675 (2.67499... in binary) gives "2.68".
QString roundedFixed(double value, int decimals)
{
    const bool negative = value < 0;
    // "d.dddddddddddddde+XX": 15 significant digits and the exponent.
    const QString sci = QString::number(std::fabs(value), 'e', 14);
    const int e = sci.indexOf(QLatin1Char('e'));
    QString digits = sci.left(e);
    digits.remove(QLatin1Char('.'));
    const int exponent = sci.mid(e + 1).toInt();
    // digits[i] has the weight 10^(exponent - i); keep those down to 10^-decimals.
    const int keep = exponent + 1 + decimals;
    QString kept;
    if (keep > 0) {
        kept = digits.left(keep);
        if (kept.size() < keep)
            kept += QString(keep - kept.size(), QLatin1Char('0'));
        if (keep < digits.size() && digits.at(keep) >= QLatin1Char('5')) {
            int i = kept.size() - 1;
            // Carries through nines: 9.996 keeps "999", which turns to "000" and gets a 1 in
            // front, giving "10.00".
            for (; i >= 0; --i) {
                if (kept.at(i) == QLatin1Char('9')) {
                    kept[i] = QLatin1Char('0');
                } else {
                    kept[i] = QChar(kept.at(i).unicode() + 1);
                    break;
                }
            }
            if (i < 0)
                kept.prepend(QLatin1Char('1'));
        }
    } else if (keep == 0 && digits.at(0) >= QLatin1Char('5')) {
        kept = QStringLiteral("1");
    }
    // kept holds the whole number value * 10^decimals.
    if (kept.size() <= decimals)
        kept.prepend(QString(decimals + 1 - kept.size(), QLatin1Char('0')));
    QString whole = kept.left(kept.size() - decimals);
    while (whole.size() > 1 && whole.at(0) == QLatin1Char('0'))
        whole.remove(0, 1);
    QString text = whole;
    if (decimals > 0)
        text += QLatin1Char('.') + kept.right(decimals);
    // May give "-0.00" for a small negative value; FormatNumber removes that sign.
    return negative ? QLatin1Char('-') + text : text;
}

}

QString FormatNumber(double value, const QString &pattern)
{
    if (!std::isfinite(value))
        return QString();
    const NumberFormat f = NumberFormat::parse(pattern);
    QString text = roundedFixed(value, f.decimals);
    if (f.decimals > 0) {
        // Drop the optional trailing zeros, then a bare point.
        int keep = text.size();
        const int dot = text.indexOf(QLatin1Char('.'));
        // With "######.##", 12.50 becomes "12.5" and 12.00 becomes "12"; "0.00" keeps both zeros.
        while (keep > dot + 1 + f.forcedDecimals && text.at(keep - 1) == QLatin1Char('0'))
            --keep;
        if (keep == dot + 1)
            keep = dot;
        text.truncate(keep);
    }
    // The sign comes off so that forced zeros go behind it: -5 under "000" gives "-005". Whole
    // digits beyond the pattern are kept.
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

bool NumberFits(const QString &text, const QString &pattern)
{
    // A text that is no number passes, so callers must test for that separately.
    if (!ParseNumberText(text, nullptr))
        return true;
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('-')))
        t.remove(0, 1);
    const int dot = t.indexOf(QLatin1Char('.'));
    QStringView whole = dot < 0 ? QStringView(t) : QStringView(t).left(dot);
    QStringView part = dot < 0 ? QStringView() : QStringView(t).mid(dot + 1);
    // Zeros that do not change the value take no place: "007.500" counts as one whole digit and
    // one decimal.
    while (!whole.isEmpty() && whole.front() == QLatin1Char('0'))
        whole = whole.mid(1);
    while (!part.isEmpty() && part.back() == QLatin1Char('0'))
        part.chop(1);
    const NumberFormat f = NumberFormat::parse(pattern);
    // A pattern without whole places sets no limit on them, but one without decimals refuses
    // "1.5".
    return (f.intDigits == 0 || whole.size() <= f.intDigits) && part.size() <= f.decimals;
}

bool ParseNumberText(const QString &text, double *value)
{
    // Takes "5.", ".5" and "-.5", but not "-", ".", "+5", "1e3" or "1,5".
    static const QRegularExpression number(QStringLiteral("^-?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Fails for a number too large for a double; *value then stays unchanged.
    if (!ok)
        return false;
    if (value)
        *value = v;
    return true;
}

bool ParseWholeNumberText(const QString &text, qint64 *value)
{
    double v = 0;
    // "12.0" passes as 12. Up to 1e15 a double holds whole numbers exactly and the cast cannot
    // overflow.
    if (!ParseNumberText(text, &v) || v != std::floor(v) || std::fabs(v) > 1e15)
        return false;
    if (value)
        *value = static_cast<qint64>(v);
    return true;
}
