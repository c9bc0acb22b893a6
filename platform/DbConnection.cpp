#include "DbConnection.h"

#include "AppError.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

namespace {

QAtomicInt connectionCounter;

long errorNumber(const QSqlError &e)
{
    bool ok = false;
    const long n = e.nativeErrorCode().toLong(&ok);
    return ok && n != 0 ? n : 1;
}

QString errorText(const QSqlError &e)
{
    QString t = e.databaseText();
    if (t.isEmpty())
        t = e.driverText();
    if (t.isEmpty())
        t = e.text();
    return t;
}

}

DbConnection::DbConnection()
    : m_name(QStringLiteral("talvorine_cnx_%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

DbConnection::~DbConnection()
{
    close();
}

void DbConnection::open(const QString &path)
{
    close();
    QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists() || !fi.isFile())
        throw AppError(ErrorNumbers::GenericFailure,
                       QStringLiteral("Fichier de base de données introuvable : %1").arg(path));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        // mode=rw: SQLite must never create the file when it is missing.
        QUrl url = QUrl::fromLocalFile(fi.absoluteFilePath());
        url.setScheme(QStringLiteral("file"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            const QString msg = errorText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw AppError(ErrorNumbers::GenericFailure,
                           QStringLiteral("Impossible d'ouvrir la base de données %1 : %2").arg(path, msg));
        }
        // A file that is not a catalogue fails here ("file is not a database",
        // or a database without the products table).
        QSqlQuery q(db);
        bool ok = q.exec(QStringLiteral(
            "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
            "('T_PRODUIT', 'PARAM', 'REF_INFO', 'REF_USER')"));
        QString why;
        if (!ok)
            why = errorText(q.lastError());
        else if (!q.next() || q.value(0).toInt() != 4)
            why = QStringLiteral("ce fichier n'est pas un catalogue");
        if (!why.isEmpty()) {
            q = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw AppError(ErrorNumbers::GenericFailure,
                           QStringLiteral("Base de données non valide %1 : %2").arg(path, why));
        }
    }
    m_path = path;
}

bool DbConnection::isOpen() const
{
    if (!QSqlDatabase::contains(m_name))
        return false;
    return QSqlDatabase::database(m_name, false).isOpen();
}

void DbConnection::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (m_inTransaction)
            db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_inTransaction = false;
}

namespace {

// Prepares the statement and binds its values. A null QString would reach
// SQLite as NULL: it goes in as the empty text it stands for.
void prepare(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    if (!q.prepare(sql))
        throw AppError(errorNumber(q.lastError()), errorText(q.lastError()));
    for (const QVariant &v : values) {
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            q.addBindValue(QStringLiteral(""));
        else
            q.addBindValue(v);
    }
}

}

void DbConnection::requireOpen() const
{
    if (!isOpen())
        throw AppError(ErrorNumbers::ConnectionClosed);
}

int DbConnection::execute(const QString &sql, const QVariantList &values)
{
    requireOpen();
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    prepare(q, sql, values);
    if (!q.exec())
        throw AppError(errorNumber(q.lastError()), errorText(q.lastError()));
    m_lastInsertId = q.lastInsertId().toLongLong();
    return q.numRowsAffected();
}

DbConnection::Result DbConnection::query(const QString &sql, const QVariantList &values)
{
    requireOpen();
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    q.setForwardOnly(true);
    prepare(q, sql, values);
    if (!q.exec())
        throw AppError(errorNumber(q.lastError()), errorText(q.lastError()));
    m_lastInsertId = q.lastInsertId().toLongLong();
    Result r;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        r.columns << rec.fieldName(i);
    while (q.next()) {
        QVector<QVariant> row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row << q.value(i);
        r.rows << row;
    }
    if (q.lastError().isValid())
        throw AppError(errorNumber(q.lastError()), errorText(q.lastError()));
    return r;
}

qint64 DbConnection::lastInsertId() const
{
    return m_lastInsertId;
}

void DbConnection::beginTransaction()
{
    requireOpen();
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.transaction())
        throw AppError(errorNumber(db.lastError()), errorText(db.lastError()));
    m_inTransaction = true;
}

void DbConnection::commit()
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.commit()) {
        const QSqlError e = db.lastError();
        db.rollback();
        m_inTransaction = false;
        throw AppError(errorNumber(e), errorText(e));
    }
    m_inTransaction = false;
}

void DbConnection::rollback()
{
    if (!m_inTransaction)
        return;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    db.rollback();
    m_inTransaction = false;
}
