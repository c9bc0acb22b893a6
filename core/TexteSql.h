#pragma once

#include <QString>

// The SQL text literal of a text: in apostrophes, every apostrophe doubled
// ("" gives ''). Every text value that goes into a statement goes through it.
inline QString FormaterTexteSql(const QString &texte)
{
    QString t = texte;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}
