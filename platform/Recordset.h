#pragma once

#include "DbConnection.h"

#include <QString>
#include <QVariant>

// The result of one statement, read the way the whole program reads results:
// opened with one SQL text on a connection, walked until eof(), fields taken
// by 0-based position, NULL tested before a value is used. The whole result is
// fetched when the recordset opens, so recordCount() is exact.
// INSERT, UPDATE and DELETE statements run through the same call and give an
// empty result.
class Recordset
{
public:
    Recordset() = default;
    // Runs the statement; throws AppError when it fails or when the
    // connection is missing or closed.
    Recordset(const DbConnectionPtr &cnx, const QString &sql);

    void open(const DbConnectionPtr &cnx, const QString &sql);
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
    // The field as a whole number; NULL or not a number gives nullValue.
    qint64 number(int index, qint64 nullValue = 0) const;

private:
    DbConnection::Result m_result;
    int m_pos = 0;
    bool m_open = false;
};

// Runs a statement that returns no rows on a connection; throws AppError.
int ExecuterSql(const DbConnectionPtr &cnx, const QString &sql);
