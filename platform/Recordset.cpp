/*
 * Holds a whole query result in memory and walks it with a row index. open() replaces the previous
 * result, and field() checks the position before it hands out a value. isNull(), text() and
 * number() read through field(), so they raise its errors too. Access by name first turns the name
 * into a position with columnIndex().
 */
#include "Recordset.h"

#include "AppError.h"

#include <cmath>
#include <limits>

Recordset::Recordset(const DbConnectionPtr &cnx, const QString &sql, const QVariantList &values)
{
    open(cnx, sql, values);
}

void Recordset::open(const DbConnectionPtr &cnx, const QString &sql, const QVariantList &values)
{
    // Closing first means that a failed query leaves the recordset closed and empty instead of
    // showing the old rows.
    close();
    if (!cnx)
        throw AppError(ErrorNumbers::ObjectNotSet);
    m_result = cnx->query(sql, values);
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
    // With 2 rows, two calls reach position 2, which is eof(); a third throws.
    if (eof())
        throw AppError(ErrorNumbers::NoCurrentRecord);
    ++m_pos;
}

QString Recordset::fieldName(int index) const
{
    // Needs no current row, so column names can be read from an empty result.
    if (index < 0 || index >= m_result.columns.size())
        throw AppError(ErrorNumbers::ItemNotFound,
                       UserText::key(QStringLiteral("join2"), {ErrorText(ErrorNumbers::ItemNotFound), UserText::outside(QString::number(index))}));
    return m_result.columns.at(index);
}

QVariant Recordset::field(int index) const
{
    // A closed or empty recordset also stops here, since position 0 is already past its 0 rows.
    if (eof() || m_pos < 0)
        throw AppError(ErrorNumbers::NoCurrentRecord);
    const auto &row = m_result.rows.at(m_pos);
    if (index < 0 || index >= row.size())
        throw AppError(ErrorNumbers::ItemNotFound,
                       UserText::key(QStringLiteral("join2"), {ErrorText(ErrorNumbers::ItemNotFound), UserText::outside(QString::number(index))}));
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
    // Integers skip the double below, which cannot hold every whole number above 2^53:
    // 9007199254740993 would become 9007199254740992.
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
        const qint64 n = v.toLongLong(&ok);
        if (ok)
            return n;
    }
    double d = 0;
    if (v.typeId() == QMetaType::Double) {
        d = v.toDouble();
        ok = true;
    } else {
        // Text is read with "." as decimal point whatever the locale; empty text fails and ends as
        // TypeMismatch.
        d = v.toString().trimmed().toDouble(&ok);
    }
    qint64 n = 0;
    if (!ok || !RoundHalfEven(d, &n))
        throw AppError(ErrorNumbers::TypeMismatch);
    return n;
}

int Recordset::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_result.columns.size(); ++i) {
        // When two columns share a name, the leftmost one wins.
        if (m_result.columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    throw AppError(ErrorNumbers::ItemNotFound,
                   UserText::key(QStringLiteral("join2"), {ErrorText(ErrorNumbers::ItemNotFound), UserText::outside(name)}));
}

int ExecuterSql(const DbConnectionPtr &cnx, const QString &sql, const QVariantList &values)
{
    if (!cnx)
        throw AppError(ErrorNumbers::ObjectNotSet);
    return cnx->execute(sql, values);
}

bool RoundHalfEven(double value, qint64 *result)
{
    // NaN and infinity stop here; *result stays untouched whenever false is returned.
    if (!std::isfinite(value))
        return false;
    // nearbyint rounds halves to even in the default rounding mode.
    const double r = std::nearbyint(value);
    // 2^63 is the first double beyond the 64-bit range.
    if (r < -9223372036854775808.0 || r >= 9223372036854775808.0)
        return false;
    *result = static_cast<qint64>(r);
    return true;
}
