#include "InfoBoutique.h"

#include "core/Globales.h"
#include "core/TexteSql.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"

#include <QSet>

#include <cmath>
#include <limits>

namespace {

// The id a cell holds when it is a whole number the table's 16-bit ids can
// take.
bool idDeCellule(const QString &cellule, int *id)
{
    bool ok = false;
    const double d = cellule.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d) || d != std::floor(d))
        return false;
    if (d < std::numeric_limits<qint16>::min() || d > std::numeric_limits<qint16>::max())
        return false;
    *id = int(d);
    return true;
}

bool estStockee(const LigneInfo &ligne)
{
    return !ligne.sInfo.trimmed().isEmpty();
}

}

void ChargerClInfo()
{
    clInfo.clear();
    try {
        Recordset rs(cnxBase, QStringLiteral("SELECT REF_Info.idInfo, REF_Info.sInfo, REF_Info.sValeur ")
                                  + QStringLiteral("From REF_Info ORDER BY REF_Info.rowid"));
        while (!rs.eof()) {
            clInfo << (rs.isNull(2) ? QStringLiteral(" ") : rs.text(2));
            rs.moveNext();
        }
    } catch (const AppError &e) {
        MsgBox(e.boxText(), MsgStyle::OKOnly, QStringLiteral("AfficherInfo"));
    }
}

QVector<LigneInfo> LireLignesInfo(const DbConnectionPtr &cnx, const QString &table)
{
    QVector<LigneInfo> lignes;
    Recordset rs(cnx, QStringLiteral("SELECT idInfo, sInfo, sValeur ") + QStringLiteral("From ") + table
                          + QStringLiteral(" ORDER BY rowid; "));
    while (!rs.eof()) {
        LigneInfo l;
        l.idInfo = rs.text(0);
        l.sInfo = rs.text(1);
        l.sValeur = rs.text(2);
        lignes << l;
        rs.moveNext();
    }
    return lignes;
}

void SupprimerInfo(const DbConnectionPtr &cnx, const QString &table)
{
    ExecuterSql(cnx, QStringLiteral("DELETE FROM ") + table + QStringLiteral(";"));
}

void AjouterInfo(const DbConnectionPtr &cnx, const QString &table, const QVector<LigneInfo> &lignes)
{
    // Ids the stored lines keep, so that a fresh id never repeats one.
    QSet<int> pris;
    for (const LigneInfo &l : lignes) {
        int id = 0;
        if (estStockee(l) && idDeCellule(l.idInfo, &id))
            pris.insert(id);
    }
    int suivant = 1;
    for (const LigneInfo &l : lignes) {
        if (!estStockee(l))
            continue;
        int id = 0;
        if (!idDeCellule(l.idInfo, &id)) {
            while (pris.contains(suivant))
                ++suivant;
            id = suivant;
            pris.insert(id);
        }
        ExecuterSql(cnx, QStringLiteral("INSERT INTO ") + table + QStringLiteral(" ")
                             + QStringLiteral("(idInfo, sInfo, sValeur) Values (") + QString::number(id)
                             + QStringLiteral(", ") + FormaterTexteSql(l.sInfo) + QStringLiteral(" , ")
                             + FormaterTexteSql(l.sValeur) + QStringLiteral("); "));
    }
}

bool EnregistrerInfo(const DbConnectionPtr &cnx, const QString &table, const QVector<LigneInfo> &lignes)
{
    QString titre = QStringLiteral("SuppInfo");
    bool transaction = false;
    try {
        if (!cnx)
            throw AppError(ErrorNumbers::ObjectNotSet,
                           QStringLiteral("Variable objet ou variable de bloc With non définie"));
        // Delete and inserts stand or fall together: a failure must neither
        // lose rows the grid still shows nor keep them twice.
        cnx->beginTransaction();
        transaction = true;
        SupprimerInfo(cnx, table);
        titre = QStringLiteral("AjouterInfo");
        AjouterInfo(cnx, table, lignes);
        cnx->commit();
        return true;
    } catch (const AppError &e) {
        if (transaction)
            cnx->rollback();
        MsgBox(e.boxText(), MsgStyle::OKOnly, titre);
        return false;
    }
}
