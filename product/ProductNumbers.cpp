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
                       UserText::key(QStringLiteral("prod3")));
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
    if (number < 1)
        throw AppError(ErrorNumbers::Overflow);
    // A counter behind the stored products (a restored or hand-made
    // catalogue) would hand out numbers they hold: the next number is then
    // the first above the highest of them.
    const qint64 highest = Recordset(cnx, QStringLiteral("SELECT max(idProduit) FROM T_PRODUIT")).number(0);
    if (highest >= number)
        number = highest + 1;
    if (number > MAX_PRODUCT_NUMBER)
        throw AppError(ErrorNumbers::Overflow);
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
