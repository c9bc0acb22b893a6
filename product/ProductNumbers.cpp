#include "ProductNumbers.h"

#include "platform/AppError.h"
#include "platform/Recordset.h"
#include "platform/Transaction.h"

namespace {

int nextNumber(const DbConnectionPtr &cnx)
{
    Recordset rs(cnx, QStringLiteral("SELECT Ref_Produit FROM PARAM; "));
    if (rs.eof())
        throw AppError(ErrorNumbers::NoCurrentRecord,
                       QStringLiteral("PARAM holds no row: no product number can be taken."));
    qint64 number = 1;
    if (!rs.isNull(0)) {
        // Only a whole number is a counter ("12.5" or "abc" are not).
        bool whole = false;
        const QVariant v = rs.field(0);
        qint64 stored = v.toString().trimmed().toLongLong(&whole);
        if (!whole && v.typeId() == QMetaType::Double) {
            const double d = v.toDouble();
            whole = d == static_cast<double>(static_cast<qint64>(d));
            stored = static_cast<qint64>(d);
        }
        if (!whole)
            throw AppError(ErrorNumbers::TypeMismatch);
        number = stored + 1;
        if (number == 0)
            number = 1;
    }
    if (number < 1 || number > MAX_PRODUCT_NUMBER)
        throw AppError(ErrorNumbers::Overflow);
    Recordset held(cnx, QStringLiteral("SELECT count(*) FROM T_PRODUIT WHERE idProduit = ?"), {number});
    if (held.number(0) > 0)
        throw AppError(ErrorNumbers::DuplicateKey);
    ExecuterSql(cnx, QStringLiteral("UPDATE PARAM SET Ref_Produit = ?;"), {number});
    return static_cast<int>(number);
}

}

int TakeProductNumber(const DbConnectionPtr &cnx)
{
    if (!cnx)
        throw AppError(ErrorNumbers::ObjectNotSet);
    if (cnx->inTransaction())
        return nextNumber(cnx);
    return InTransaction(cnx, [&] { return nextNumber(cnx); });
}

QString NewProductReference(int number, const QDate &date)
{
    return QStringLiteral("%1/%2%3")
        .arg(number, 5, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'));
}
