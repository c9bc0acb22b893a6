#include "Recordset.h"

#include "AppError.h"

Recordset::Recordset(const DbConnectionPtr &cnx, const QString &sql)
{
    open(cnx, sql);
}

void Recordset::open(const DbConnectionPtr &cnx, const QString &sql)
{
    close();
    if (!cnx)
        throw AppError(ErrorNumbers::ObjectNotSet,
                       QStringLiteral("Variable objet ou variable de bloc With non définie"));
    m_result = cnx->query(sql);
    m_pos = 0;
    m_open = true;
}

void Recordset::close()
{
    m_result = DbConnection::Result();
    m_pos = 0;
    m_open = false;
}

void Recordset::moveNext()
{
    if (eof())
        throw AppError(3021, QStringLiteral("BOF ou EOF est vrai, ou l'enregistrement actuel a été supprimé."));
    ++m_pos;
}

QString Recordset::fieldName(int index) const
{
    if (index < 0 || index >= m_result.columns.size())
        throw AppError(3265, QStringLiteral("Élément introuvable dans la collection (champ %1).").arg(index));
    return m_result.columns.at(index);
}

QVariant Recordset::field(int index) const
{
    if (eof() || m_pos < 0)
        throw AppError(3021, QStringLiteral("BOF ou EOF est vrai, ou l'enregistrement actuel a été supprimé."));
    const auto &row = m_result.rows.at(m_pos);
    if (index < 0 || index >= row.size())
        throw AppError(3265, QStringLiteral("Élément introuvable dans la collection (champ %1).").arg(index));
    return row.at(index);
}

bool Recordset::isNull(int index) const
{
    return field(index).isNull();
}

QString Recordset::text(int index, const QString &nullText) const
{
    const QVariant v = field(index);
    if (v.isNull())
        return nullText;
    // SQLite hands back REAL values as doubles: show them without a
    // trailing ".0" and always with "." as decimal point.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

qint64 Recordset::number(int index, qint64 nullValue) const
{
    const QVariant v = field(index);
    if (v.isNull())
        return nullValue;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok)
        return n;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? static_cast<qint64>(d) : nullValue;
}

int ExecuterSql(const DbConnectionPtr &cnx, const QString &sql)
{
    if (!cnx)
        throw AppError(ErrorNumbers::ObjectNotSet,
                       QStringLiteral("Variable objet ou variable de bloc With non définie"));
    return cnx->execute(sql);
}
