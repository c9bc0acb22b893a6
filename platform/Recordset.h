#pragma once

#include "DbConnection.h"

#include <QString>
#include <QVariant>

// The result of one statement, read the way the whole program reads results:
// opened with one SQL text (and the values of its "?" placeholders) on a
// connection, walked until eof(), fields taken by 0-based position or by
// column name, NULL tested before a value is used. The whole result is
// fetched when the recordset opens, so recordCount() is exact.
// INSERT, UPDATE and DELETE statements run through the same call and give an
// empty result.
class Recordset
{
public:
    Recordset() = default;
    // Runs the statement; throws AppError when it fails or when the
    // connection is missing or closed.
    Recordset(const DbConnectionPtr &cnx, const QString &sql, const QVariantList &values = {});

    void open(const DbConnectionPtr &cnx, const QString &sql, const QVariantList &values = {});
    void close();
    bool isOpen() const { return m_open; }

    bool eof() const { return m_pos >= m_result.rows.size(); }
    bool bof() const { return m_pos < 0; }
    void moveNext();
    void moveFirst() { m_pos = 0; }
    int recordCount() const { return m_result.rows.size(); }
    int fieldCount() const { return m_result.columns.size(); }
    QString fieldName(int index) const;

    // Field of the current row by 0-based position. Reading past the end, or a
    // position outside the select list, throws AppError.
    QVariant field(int index) const;
    bool isNull(int index) const;
    // The field as text; NULL gives nullText.
    QString text(int index, const QString &nullText = QString()) const;
    // The field as a whole number; NULL gives nullValue. A fraction is
    // rounded to the nearest whole number, halves to the even one ("12.5"
    // gives 12, "13.5" 14, "-2.5" -2); a text that is no number, or a number
    // beyond 64 bits, raises AppError 13.
    qint64 number(int index, qint64 nullValue = 0) const;

    // The same by column name (letter case ignored); a name the result does
    // not have raises AppError 3265.
    int columnIndex(const QString &name) const;
    QVariant field(const QString &name) const { return field(columnIndex(name)); }
    bool isNull(const QString &name) const { return isNull(columnIndex(name)); }
    QString text(const QString &name, const QString &nullText = QString()) const
    {
        return text(columnIndex(name), nullText);
    }
    qint64 number(const QString &name, qint64 nullValue = 0) const
    {
        return number(columnIndex(name), nullValue);
    }

private:
    DbConnection::Result m_result;
    int m_pos = 0;
    bool m_open = false;
};

// Runs a statement that returns no rows on a connection; throws AppError.
int ExecuterSql(const DbConnectionPtr &cnx, const QString &sql, const QVariantList &values = {});

// Rounds to the nearest whole number, halves to the even one (the rule of
// the original's conversions to whole numbers). False when the value is no
// finite number or does not fit 64 bits.
bool RoundHalfEven(double value, qint64 *result);
