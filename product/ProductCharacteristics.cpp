/*
 * Reads one characteristic value of a product and replaces all of them together. Saving first
 * turns each entry into an INSERT, which checks its id, and only then opens the transaction that
 * deletes the old rows and runs the statements.
 */
#include "ProductCharacteristics.h"

#include "core/TexteSql.h"
#include "platform/AppError.h"
#include "platform/NumberFormat.h"
#include "platform/Recordset.h"
#include "platform/Transaction.h"

QString ReadCharacteristicValue(const DbConnectionPtr &cnx, qint64 idCategorie, qint64 idProduit)
{
    Recordset rs(cnx,
                 QStringLiteral("SELECT sValeur FROM REF_EXTENSION WHERE idRef_categorie = ? AND idRef_produit = ? "
                                "ORDER BY rowid"),
                 {idCategorie, idProduit});
    return rs.eof() ? QString() : rs.text(0);
}

void SaveCharacteristicValues(const DbConnectionPtr &cnx, qint64 idProduit,
                              const QVector<CharacteristicValue> &values)
{
    if (!cnx)
        throw AppError(ErrorNumbers::ObjectNotSet);
    QStringList inserts;
    for (int i = 0; i < values.size(); ++i) {
        qint64 id = 0;
        if (!ParseWholeNumberText(values.at(i).id, &id))
            throw AppError(ErrorNumbers::TypeMismatch,
                           UserText::key(QStringLiteral("prod2"), {QString::number(i + 1)}));
        // Entries are not checked for duplicates: two with the same id give two rows, and
        // ReadCharacteristicValue then returns the one with the lower rowid.
        inserts << QStringLiteral("INSERT INTO REF_EXTENSION (idRef_Categorie, idRef_produit, sValeur) Values (")
                       + QString::number(id) + QStringLiteral(", ") + QString::number(idProduit)
                       + QStringLiteral(" , ") + FormaterTexteSql(values.at(i).value) + QStringLiteral("); ");
    }
    InTransaction(cnx, [&] {
        // Deletes by product alone, so the values of characteristics missing from the list go as
        // well; callers have to pass the full set.
        ExecuterSql(cnx, QStringLiteral("DELETE FROM REF_EXTENSION WHERE idRef_produit = ?;"), {idProduit});
        for (const QString &sql : inserts)
            ExecuterSql(cnx, sql);
    });
}
