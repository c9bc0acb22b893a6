#include "SqlDates.h"

QString SqlDateSortKey(const QString &column)
{
    return QStringLiteral("(substr(%1, 7, 4) || substr(%1, 4, 2) || substr(%1, 1, 2))").arg(column);
}

QString DateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

namespace {

// A whole number written with minDigits to maxDigits digits; -1 for
// anything else.
int digits(QStringView text, int minDigits, int maxDigits)
{
    if (text.size() < minDigits || text.size() > maxDigits)
        return -1;
    int n = 0;
    for (QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return -1;
        n = n * 10 + (ch.unicode() - '0');
    }
    return n;
}

}

QString ShownDate(QStringView stored, const QLocale &locale)
{
    // Read by hand: the list converts every row's date, and QDate::fromString
    // with a format is slow for that.
    const qsizetype first = stored.indexOf(QLatin1Char('/'));
    const qsizetype second = first < 0 ? -1 : stored.indexOf(QLatin1Char('/'), first + 1);
    if (second < 0)
        return stored.toString();
    const int day = digits(stored.first(first), 1, 2);
    const int month = digits(stored.sliced(first + 1, second - first - 1), 1, 2);
    const int year = digits(stored.sliced(second + 1), 4, 4);
    const QDate date(year, month, day);
    if (day < 0 || month < 0 || year < 0 || !date.isValid())
        return stored.toString();
    // One format per locale: the list and its print-out show thousands of
    // dates in one language.
    thread_local QLocale formatLocale;
    thread_local QString format;
    if (format.isEmpty() || formatLocale != locale) {
        formatLocale = locale;
        format = ShortDateFormatFullYear(locale);
    }
    return locale.toString(date, format);
}

QString ShortDateFormatFullYear(const QLocale &locale)
{
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < shortFormat.size();) {
        const QChar ch = shortFormat.at(i);
        if (ch == QLatin1Char('\'')) {
            quoted = !quoted;
            out += ch;
            ++i;
        } else if (!quoted && ch == QLatin1Char('y')) {
            qsizetype end = i;
            while (end < shortFormat.size() && shortFormat.at(end) == QLatin1Char('y'))
                ++end;
            out += QStringLiteral("yyyy");
            i = end;
        } else {
            out += ch;
            ++i;
        }
    }
    return out;
}
