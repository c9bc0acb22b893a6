#pragma once

#include "platform/Recordset.h"

#include <QStringList>

// The rows a statement reads, one text a row: its fields joined by "|", a
// NULL field written as nullText.
inline QStringList QueryRows(const DbConnectionPtr &cnx, const QString &sql, const QVariantList &values = {},
                             const QString &nullText = QStringLiteral("NULL"))
{
    QStringList out;
    for (Recordset rs(cnx, sql, values); !rs.eof(); rs.moveNext()) {
        QStringList fields;
        for (int i = 0; i < rs.fieldCount(); ++i)
            fields << rs.text(i, nullText);
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}
