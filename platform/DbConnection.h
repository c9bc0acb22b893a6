#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <memory>

struct sqlite3;

// One open connection to a catalogue file (SQLite). Statements run one at a
// time on the user-interface thread; a failing statement throws AppError.
//
// Values go into a statement bound, never pasted into its text: every "?"
// of the text takes the next value of the list. An invalid QVariant() is
// NULL; a QString is always text (an empty or null QString is '', never
// NULL), so a value typed by the user is stored as typed.
//
// Statements have two functions of the program's own: LIKE matches letters
// whatever their case (every alphabet, not ASCII only), and item_key(text)
// gives the form that the texts naming one item of a value list share
// (ItemKey, platform/ItemName.h).
class DbConnection
{
public:
    DbConnection();
    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    // Opens an existing catalogue file. Never creates a file: a missing file,
    // a file that is not a database or a database without the catalogue's
    // tables fails with AppError (number ErrorNumbers::GenericFailure).
    void open(const QString &path);
    bool isOpen() const;
    void close();
    QString path() const { return m_path; }

    // Runs a statement that returns no rows (INSERT, UPDATE, DELETE, DDL).
    // Returns the number of rows changed.
    int execute(const QString &sql, const QVariantList &values = {});

    // Runs a statement and reads all its rows (a client-side, static result).
    struct Result {
        QStringList columns;
        QVector<QVector<QVariant>> rows;
    };
    Result query(const QString &sql, const QVariantList &values = {});

    // One row of a result as it is read, for a caller that takes its values
    // one by one (valid only inside the call that hands it over).
    class RowCursor
    {
    public:
        int columnCount() const;
        // What the column holds in this row.
        enum Kind { Integer = 1, Real = 2, Text = 3, Blob = 4, Null = 5 };
        Kind kind(int column) const;
        // The value as query() gives it.
        QVariant value(int column) const;
        // A text column's text ("" for NULL); any other value as SQLite
        // turns it into text.
        QString text(int column) const;
        // A text column's bytes (UTF-8), valid until the next column is read.
        QByteArrayView utf8(int column) const;
        // A real column's value.
        double real(int column) const;

    private:
        friend class DbConnection;
        explicit RowCursor(void *stmt) : m_stmt(stmt) {}
        void *m_stmt;
    };
    // Runs a statement and hands its rows to row() as they are read, without
    // keeping them; row() returns false to stop reading. Returns the column
    // names. Fails like query().
    QStringList forEachRow(const QString &sql, const QVariantList &values,
                           const std::function<bool(const RowCursor &)> &row);

    // The id SQLite gave the row of the last INSERT on this connection.
    qint64 lastInsertId() const;

    // Transactions, for the sequences that must succeed or fail as a whole.
    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Name of the underlying QSqlDatabase connection (for tests and tools).
    QString connectionName() const { return m_name; }

private:
    void requireOpen() const;
    sqlite3 *handle() const;

    QString m_name;
    qint64 m_lastInsertId = 0;
    QString m_path;
    bool m_inTransaction = false;
};

using DbConnectionPtr = std::shared_ptr<DbConnection>;
