/*
 * Reads and saves the quantity price bands of a product and does the arithmetic of the band grid.
 * Saving works on the texts of the grid: quantities must parse as whole numbers, while prices are
 * stored as the text shown. The price functions are more lenient and count unreadable text as 0,
 * so they can run while the user is still typing.
 */
#include "ProductBands.h"

#include "core/TexteSql.h"
#include "platform/AppError.h"
#include "platform/NumberFormat.h"
#include "platform/Recordset.h"
#include "platform/Transaction.h"

namespace {

double priceOrZero(const QString &text)
{
    double v = 0;
    return ParseNumberText(text, &v) ? v : 0.0;
}

QString twoDecimals(double value)
{
    return FormatNumber(value, QStringLiteral("0.00"));
}

// A band quantity as a whole number; AppError 13 for anything else.
qint64 quantity(const QString &text, int row)
{
    qint64 v = 0;
    if (!ParseWholeNumberText(text, &v))
        throw AppError(ErrorNumbers::TypeMismatch,
                       UserText::key(QStringLiteral("prod1"), {QString::number(row)}));
    return v;
}

}

QVector<StoredBand> ReadBands(const DbConnectionPtr &cnx, qint64 idProduit)
{
    Recordset rs(cnx,
                 QStringLiteral("SELECT sPrixHT, idTva, sPrixTTC, iQte1, iQte2  from T_PRODUIT_PRIX WHERE idProduit = ? "
                                "ORDER BY rowid; "),
                 {idProduit});
    QVector<StoredBand> bands;
    // Fields are taken by position: the order of the SELECT has to match the order of StoredBand's
    // members.
    for (; !rs.eof(); rs.moveNext())
        bands.append(StoredBand{rs.field(0), rs.field(1), rs.field(2), rs.field(3), rs.field(4)});
    return bands;
}

void SaveBands(const DbConnectionPtr &cnx, qint64 idProduit, const QVector<BandRow> &rows)
{
    if (!cnx)
        throw AppError(ErrorNumbers::ObjectNotSet);
    // Every statement is built before the first one runs.
    QStringList inserts;
    for (int i = 0; i < rows.size(); ++i) {
        const BandRow &b = rows.at(i);
        if (b.prixHT.isEmpty())
            continue;
        // Same order as the column list of the INSERT below, which differs from that of
        // StoredBand. The row number given to quantity() counts skipped rows too: with row 1
        // empty, a bad quantity in the next row is reported as row 2.
        const QStringList values = {QString::number(idProduit), QString::number(quantity(b.qte1, i + 1)),
                                    QString::number(quantity(b.qte2, i + 1)), QString::number(b.vatPosition),
                                    FormaterTexteSql(b.prixHT), FormaterTexteSql(b.prixTTC)};
        inserts << QStringLiteral("INSERT INTO T_PRODUIT_PRIX (idProduit, iQte1, iQte2, idTva, sPrixHT, sPrixTTC) Values (")
                       + values.join(QStringLiteral(", ")) + QStringLiteral("); ");
    }
    // When no row has a price, only the delete runs and the product is left without bands.
    InTransaction(cnx, [&] {
        ExecuterSql(cnx, QStringLiteral("DELETE FROM T_PRODUIT_PRIX WHERE idproduit = ?;"), {idProduit});
        for (const QString &sql : inserts)
            ExecuterSql(cnx, sql);
    });
}

QString BandPriceInclVat(const QString &prixHT, const QString &rateText)
{
    // A price of 100 at a rate of 20 gives (20 / 100 + 1) x 100 = 120.
    return twoDecimals((priceOrZero(rateText) / 100 + 1) * priceOrZero(prixHT));
}

QString BandPriceExclVat(const QString &prixTTC, const QString &rateText)
{
    const double divisor = priceOrZero(rateText) / 100 + 1;
    // The rate -100 gives -1 + 1 = 0; 120 at a rate of 20 gives 120 / 1.2 = 100.
    if (divisor == 0)
        return QString();
    return twoDecimals(priceOrZero(prixTTC) / divisor);
}

qint64 NextBandMinimum(const QString &maximumText)
{
    qint64 v = 0;
    // Set again on failure, so the result does not depend on what the parser left in v: "10" gives
    // 11, "abc" gives 1.
    if (!ParseWholeNumberText(maximumText, &v))
        v = 0;
    return v + 1;
}
