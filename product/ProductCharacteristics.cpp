#include "ProductCharacteristics.h"

#include "core/TexteSql.h"
#include "platform/AppError.h"
#include "platform/NumberFormat.h"
#include "platform/Recordset.h"

#include <cmath>

QVector<Characteristic> ReadCharacteristics(const DbConnectionPtr &cnx, qint64 idFamille)
{
    Recordset rs(cnx,
                 QStringLiteral("SELECT idRef_Categorie, sLibelle, sListe, idListe  from REF_CATEGORIE_P "
                                "WHERE idRef_parent = ? ORDER BY idRef_Categorie; "),
                 {idFamille});
    QVector<Characteristic> out;
    for (; !rs.eof(); rs.moveNext())
        out.append(Characteristic{rs.field(0), rs.field(1), rs.field(2), rs.field(3)});
    return out;
}

QStringList ReadListItems(const DbConnectionPtr &cnx, qint64 idListe)
{
    Recordset rs(cnx,
                 QStringLiteral("SELECT idRef_liste, sLibelle  from REF_LISTE WHERE idRef_parent = ? "
                                "ORDER BY idRef_liste; "),
                 {idListe});
    QStringList items;
    for (; !rs.eof(); rs.moveNext()) {
        if (!rs.isNull(1))
            items << rs.text(1);
    }
    return items;
}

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
        double id = 0;
        if (!ParseNumberText(values.at(i).id, &id) || id != std::floor(id) || std::fabs(id) > 1e15)
            throw AppError(ErrorNumbers::TypeMismatch,
                           QStringLiteral("Row %1: the characteristic has no valid id.").arg(i + 1));
        inserts << QStringLiteral("INSERT INTO REF_EXTENSION (idRef_Categorie, idRef_produit, sValeur) Values (")
                       + QString::number(static_cast<qint64>(id)) + QStringLiteral(", ") + QString::number(idProduit)
                       + QStringLiteral(" , ") + FormaterTexteSql(values.at(i).value) + QStringLiteral("); ");
    }
    cnx->beginTransaction();
    try {
        ExecuterSql(cnx, QStringLiteral("DELETE FROM REF_EXTENSION WHERE idRef_produit = ?;"), {idProduit});
        for (const QString &sql : inserts)
            ExecuterSql(cnx, sql);
        cnx->commit();
    } catch (...) {
        cnx->rollback();
        throw;
    }
}
