/*
 * Keeps one table of separators for the process, filled from the system locale on first access.
 * formatNumber() and parseNumber() look up the decimal separator on each call, so setValue() or
 * reset() takes effect from the next number on.
 */
#include "RegionalSettings.h"

#include <QMap>

namespace {

struct Format {
    bool initialised = false;
    QMap<int, QString> items;
};

Format &format()
{
    static Format f;
    if (!f.initialised) {
        f.initialised = true;
        const QLocale system = QLocale::system();
        f.items[RegionalSettings::LOCALE_SDECIMAL] = system.decimalPoint();
        f.items[RegionalSettings::LOCALE_STHOUSAND] = system.groupSeparator();
    }
    return f;
}

}

namespace RegionalSettings {

QString value(int item)
{
    return format().items.value(item);
}

bool setValue(int item, const QString &text)
{
    Format &f = format();
    // The table holds just the two keys that format() fills in, so no new item can be added here.
    if (!f.items.contains(item))
        return false;
    if (text.isEmpty() || text.size() > 3)
        return false;
    f.items[item] = text;
    return true;
}

void reset(const QLocale &locale)
{
    Format &f = format();
    f.items[LOCALE_SDECIMAL] = locale.decimalPoint();
    f.items[LOCALE_STHOUSAND] = locale.groupSeparator();
}

QString decimalSeparator()
{
    return value(LOCALE_SDECIMAL);
}

QString formatNumber(double number)
{
    // At most 15 significant digits: 0.1 + 0.2 gives "0.3", and 1e15 gives "1e+15".
    QString text = QString::number(number, 'g', 15);
    const QString sep = decimalSeparator();
    if (sep != QLatin1String("."))
        text.replace(QLatin1Char('.'), sep);
    return text;
}

double parseNumber(const QString &text, bool *ok)
{
    QString t = text.trimmed();
    const QString sep = decimalSeparator();
    if (sep != QLatin1String(".")) {
        // A "." in the text is then not this format's decimal point.
        if (t.contains(QLatin1Char('.'))) {
            if (ok)
                *ok = false;
            return 0;
        }
        t.replace(sep, QStringLiteral("."));
    }
    return t.toDouble(ok);
}

}
