/*
 * Turns the search filters into SQL, reads the matching products as rows of display text, and
 * copies or deletes a product together with dependent rows. The text from ProductListWhere goes to
 * ReadProductList, which has ProductListStatement wrap it, so these functions must agree on its
 * shape: four leading characters to drop and ");" at the end. CopyProduct builds its INSERT from
 * ProductColumns and relies on which two names come first there. Both writing functions run their
 * statements inside InTransaction. StoredColumnWidths works through the shared list clValeurs,
 * while the export and print functions only compute a result from their arguments.
 */
#include "ProductList.h"

#include "core/Globales.h"
#include "core/Routines.h"
#include "core/clsSmartSQL.h"
#include "core/clsString.h"
#include "platform/AppError.h"
#include "platform/Recordset.h"
#include "platform/RegionalSettings.h"
#include "platform/Transaction.h"

#include <limits>

QString ProductListWhere(const ProductListFilters &filters)
{
    const QString table = QStringLiteral("T_PRODUIT");
    clsSmartSQL sql;
    // Trimming only decides whether the filter counts; the text passed on keeps its spaces, so "
    // ab" searches for " AB".
    if (!TrimSpaces(filters.reference).isEmpty())
        sql.AddSimpleWhereClause(QStringLiteral("sRef"), filters.reference.toUpper(), table,
                                 clsSmartSQL::OpStartsWith, 0);
    if (!TrimSpaces(filters.brand).isEmpty())
        sql.AddSimpleWhereClause(QStringLiteral("sMarque"), filters.brand.toUpper(), table,
                                 clsSmartSQL::OpStartsWith, 0);
    // The test is whether an id is set, not its value, so an id of 0 still filters.
    if (filters.subgroupId)
        sql.AddSimpleWhereClause(QStringLiteral("idFamille"), qlonglong(*filters.subgroupId), table,
                                 clsSmartSQL::OpEqual, 0);
    if (filters.groupId)
        sql.AddSimpleWhereClause(QStringLiteral("idCategorie"), qlonglong(*filters.groupId), table,
                                 clsSmartSQL::OpEqual, 0);
    return sql.SQLWHERE();
}

QString ProductListStatement(const QString &where)
{
    QString sql = QStringLiteral(
        "SELECT T_PRODUIT.idProduit, T_PRODUIT.sRef, T_PRODUIT.sNomFR, T_PRODUIT.nQuantity, "
        "T_PRODUIT.dDate_creation, T_PRODUIT.sFamille, T_PRODUIT.sCategorie, 'A', T_PRODUIT.sMarque, "
        "T_PRODUIT.sModele, T_PRODUIT.sPrixAchatTTC, T_PRODUIT.sMarge, T_PRODUIT.sPrixVenteTTC, sSeuil, "
        "T_PRODUIT.bQteStock FROM  T_PRODUIT ");
    // The first four characters of the conditions are dropped, and the parenthesis opened here is
    // closed by the ");" they end with. For example "1234X = 5);" becomes "WHERE (X = 5);". The
    // lone ");" must be kept out, since mid(4) would leave an opening parenthesis with nothing
    // after it.
    if (where != QLatin1String(");") && !where.isEmpty())
        sql += QStringLiteral("WHERE (") + where.mid(4);
    // Listed by product number (the order the products were numbered in).
    const QString order = QStringLiteral("ORDER BY T_PRODUIT.idProduit");
    // With conditions the statement already ends in ";", so the sort has to go in front of it:
    // "... (X = 5) ORDER BY T_PRODUIT.idProduit;". Without conditions it ends in the space after
    // T_PRODUIT, and the sort can simply be appended.
    if (sql.endsWith(QLatin1Char(';')))
        sql.insert(sql.size() - 1, QLatin1Char(' ') + order);
    else
        sql += order;
    return sql;
}

QVector<TextRow> ReadProductList(const DbConnectionPtr &cnx, const QString &where, int maxRows)
{
    if (!cnx)
        throw AppError(ErrorNumbers::ObjectNotSet);
    QVector<TextRow> rows;
    int room = 0;   // characters of the last row, and some: rows are alike
    cnx->forEachRow(ProductListStatement(where), {}, [&](const DbConnection::RowCursor &field) {
        // Checked before the row is added: with maxRows 3, three products are returned and the
        // fourth raises the error. The rows read so far are then lost to the caller, who gets no
        // partial list.
        if (rows.size() >= maxRows)
            throw AppError(ErrorNumbers::Overflow);
        // This reference into rows holds only until the next emplace_back, which may move the
        // elements, so it must not outlive this call.
        TextRow &cells = rows.emplace_back();
        cells.reserve(room);
        // Fields are taken by position, so the order of the SELECT list decides which grid column
        // a value lands in. A field inserted among the first 13 shifts every later column.
        for (int k = 0; k < PRODUCT_LIST_SHOWN_FIELDS; ++k) {
            switch (field.kind(k)) {
            case DbConnection::RowCursor::Null:
                // NULL still appends an empty cell; skipping it would move the following fields
                // one column to the left.
                cells.append(QStringView());
                break;
            case DbConnection::RowCursor::Real:
                cells.append(RegionalSettings::formatNumber(field.real(k)));
                break;
            default:
                cells.appendUtf8(field.utf8(k));
                break;
            }
        }
        // Only a size hint for the next row: a row of 100 characters makes the next one reserve
        // 132. A longer row is still stored whole.
        room = cells.characters() + 32;
        return true;
    });
    return rows;
}

// The position in the result is the column, entry 0 being column 1, so a rejected entry is kept as
// an empty value rather than left out. "12|-1|40000|" gives 12, none, none.
QVector<std::optional<double>> StoredColumnWidths(const QString &stored)
{
    QVector<std::optional<double>> widths;
    if (stored.isEmpty())
        return widths;
    // clValeurs may already hold entries from elsewhere; reading starts after them so that they
    // are not taken for widths.
    const qsizetype before = clValeurs.size();
    try {
        Decouper(stored, QStringLiteral("|"));
    } catch (const AppError &) {
        // No "|" at all: no entry, every width stays.
    }
    for (qsizetype i = before; i < clValeurs.size(); ++i) {
        bool ok = false;
        const double width = RegionalSettings::parseNumber(clValeurs.at(i), &ok);
        qint64 whole = 0;
        // Read as a 16-bit whole number first: no number, out of range or
        // below 0 leaves the column as it is.
        if (ok && RoundHalfEven(width, &whole) && whole >= 0 && whole <= std::numeric_limits<qint16>::max())
            widths << width;
        else
            widths << std::nullopt;
    }
    // Empties the whole shared list, including entries that were there before the call.
    clValeurs.clear();
    return widths;
}

const QStringList &ProductColumns()
{
    // idProduit and sRef must stay the first two names, because CopyProduct supplies those values
    // itself and copies the rest. Each piece of the literal but the last ends in a space; without
    // it two names would run together in the split.
    static const QStringList columns = QStringLiteral(
        "idProduit sRef sNomFR sGarantie nQuantity sObservationFR dDate_creation dDate_modification "
        "idFamille idCategorie idFournisseur idTVAA sMarque sModele sRefFournisseur sCondition sPoids "
        "sDimension sPrixAchatHT sMarge sPrixVenteTTC sLibre1 sLibre2 sLibre3 sSeuil sNumSerie sNomEN "
        "sNomNL sNomDE sNomIT sNomES sFrais sPrixRevient sCompteA sCompteV sValeurA sValeurV sEan idTVAV "
        "sPrixAchatTTC sPrixVenteHT sObservationEN sObservationNL sObservationDE sObservationIT "
        "sObservationES idUnite bQteStock sCategorie sFamille bPrixQte").split(QLatin1Char(' '));
    return columns;
}

void CopyProduct(const DbConnectionPtr &cnx, long source, int number, const QString &reference)
{
    const QStringList &columns = ProductColumns();
    // Leaves out idProduit and sRef, whose places in the SELECT are taken by the first two
    // placeholders. Copying product 12 as 57 binds 57, the new reference, then 12.
    const QString copied = columns.mid(2).join(QStringLiteral(", "));
    const QString product = QStringLiteral("INSERT INTO T_PRODUIT (") + columns.join(QStringLiteral(", "))
        + QStringLiteral(") SELECT ?, ?, ") + copied + QStringLiteral(" FROM T_PRODUIT WHERE idProduit = ?;");
    InTransaction(cnx, [&] {
        const QVariant to = number;
        const QVariant from = qlonglong(source);
        // Exactly one row must be copied. Throwing inside the transaction body stops the later
        // inserts as well.
        if (ExecuterSql(cnx, product, {to, reference, from}) != 1)
            throw AppError(ErrorNumbers::NoCurrentRecord,
                           UserText::key(QStringLiteral("list1"), {QString::number(source)}));
        // The row counts of this and the following inserts are not checked: a product without
        // documents, pictures, price bands or characteristic values is a normal case and copies
        // none.
        ExecuterSql(cnx, QStringLiteral("INSERT INTO T_PRODUIT_DOC (idProduit, sDoc) SELECT ?, sDoc "
                                        "FROM T_PRODUIT_DOC WHERE idProduit = ? ORDER BY rowid;"),
                    {to, from});
        ExecuterSql(cnx, QStringLiteral("INSERT INTO T_PRODUIT_IMAGE (idProduit, sImage, iSmall) "
                                        "SELECT ?, sImage, iSmall FROM T_PRODUIT_IMAGE WHERE idProduit = ? "
                                        "ORDER BY rowid;"),
                    {to, from});
        ExecuterSql(cnx, QStringLiteral("INSERT INTO T_PRODUIT_PRIX (idProduit, iQte1, iQte2, idTva, sPrixHT, "
                                        "sPrixTTC, sPourcent) SELECT ?, iQte1, iQte2, idTva, sPrixHT, sPrixTTC, "
                                        "sPourcent FROM T_PRODUIT_PRIX WHERE idProduit = ? ORDER BY rowid;"),
                    {to, from});
        // The product is the second column here, so the placeholder for the new number stands
        // second in the SELECT; the binding order is still new number, then source.
        ExecuterSql(cnx, QStringLiteral("INSERT INTO REF_EXTENSION (idRef_Categorie, idRef_produit, sValeur) "
                                        "SELECT idRef_Categorie, ?, sValeur FROM REF_EXTENSION "
                                        "WHERE idRef_produit = ? ORDER BY rowid;"),
                    {to, from});
    });
}

void DeleteProduct(const DbConnectionPtr &cnx, long idProduit)
{
    InTransaction(cnx, [&] {
        const QVariantList id{qlonglong(idProduit)};
        // The number of deleted rows is ignored, so an id that matches no product raises nothing
        // here.
        ExecuterSql(cnx, QStringLiteral("DELETE FROM T_PRODUIT WHERE idProduit = ?;"), id);
        ExecuterSql(cnx, QStringLiteral("DELETE FROM T_PRODUIT_DOC WHERE idProduit = ?;"), id);
        ExecuterSql(cnx, QStringLiteral("DELETE FROM T_PRODUIT_IMAGE WHERE idProduit = ?;"), id);
    });
}

ProductExportKind ProductExportKindOf(const QString &fileName)
{
    // right(4) gives the whole name when it is shorter. "html" is compared without its dot because
    // ".html" has five characters; "LIST.HTML" matches, while "list.htm" ends in ".htm" and gives
    // None.
    const QString end = fileName.right(4).toLower();
    if (end == QLatin1String(".txt"))
        return ProductExportKind::Text;
    if (end == QLatin1String(".xls") || end == QLatin1String("html"))
        return ProductExportKind::Html;
    return ProductExportKind::None;
}

QString ProductListPrintHeader(const QDate &date, const QString &login, const QLocale &locale)
{
    QString operateur = login;
    // A slash starts a print code, so a login "a/b" must become "a//b" or its "/b" would be read
    // as the start of one. Only the login is doubled, before the real codes are joined to it.
    operateur.replace(QLatin1Char('/'), QStringLiteral("//"));
    return QStringLiteral("/fb1Date: /fb0") + locale.toString(date, QStringLiteral("dd MMM yyyy"))
        + QStringLiteral("/n/fb1Operateur: /fb0") + operateur
        + QStringLiteral("/c/fn\"Arial\"/fz\"12\"/fb1/fu1Stocks/n/n");
}

QString ProductListPrintFooter()
{
    // Reads as "/p", "//", "/pc": page 2 of 5 prints "Pages:2/5".
    return QStringLiteral("Pages:/p///pc");
}
