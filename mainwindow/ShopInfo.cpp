#include "ShopInfo.h"

#include "core/Globales.h"
#include "platform/AppError.h"
#include "platform/Recordset.h"
#include "platform/Transaction.h"

#include <QSet>

#include <cmath>
#include <limits>

namespace {

// The id a cell holds when it is a whole number the table's 16-bit ids can
// take.
bool cellId(const QString &cellule, int *id)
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

bool isStored(const InfoLine &ligne)
{
    return !ligne.sInfo.trimmed().isEmpty();
}

}

void LoadShopInfo()
{
    clInfo.clear();
    Recordset rs(cnxBase, QStringLiteral("SELECT REF_Info.idInfo, REF_Info.sInfo, REF_Info.sValeur ")
                              + QStringLiteral("From REF_Info ORDER BY REF_Info.rowid"));
    while (!rs.eof()) {
        clInfo << (rs.isNull(QStringLiteral("sValeur")) ? QStringLiteral(" ") : rs.text(QStringLiteral("sValeur")));
        rs.moveNext();
    }
}

QVector<InfoLine> ReadInfoLines(const DbConnectionPtr &cnx, const QString &table)
{
    QVector<InfoLine> lignes;
    Recordset rs(cnx, QStringLiteral("SELECT idInfo, sInfo, sValeur ") + QStringLiteral("From ") + table
                          + QStringLiteral(" ORDER BY rowid; "));
    while (!rs.eof()) {
        InfoLine l;
        l.idInfo = rs.text(QStringLiteral("idInfo"));
        l.sInfo = rs.text(QStringLiteral("sInfo"));
        l.sValeur = rs.text(QStringLiteral("sValeur"));
        lignes << l;
        rs.moveNext();
    }
    return lignes;
}

void SupprimerInfo(const DbConnectionPtr &cnx, const QString &table)
{
    ExecuterSql(cnx, QStringLiteral("DELETE FROM ") + table + QStringLiteral(";"));
}

void AjouterInfo(const DbConnectionPtr &cnx, const QString &table, const QVector<InfoLine> &lignes)
{
    // Ids the stored lines keep, so that a fresh id never repeats one.
    QSet<int> pris;
    for (const InfoLine &l : lignes) {
        int id = 0;
        if (isStored(l) && cellId(l.idInfo, &id))
            pris.insert(id);
    }
    int suivant = 1;
    for (const InfoLine &l : lignes) {
        if (!isStored(l))
            continue;
        int id = 0;
        if (!cellId(l.idInfo, &id)) {
            while (pris.contains(suivant))
                ++suivant;
            id = suivant;
            pris.insert(id);
        }
        ExecuterSql(cnx, QStringLiteral("INSERT INTO ") + table
                             + QStringLiteral(" (idInfo, sInfo, sValeur) Values (?, ?, ?)"),
                    {id, l.sInfo, l.sValeur});
    }
}

void SaveShopInfo(const DbConnectionPtr &cnx, const QString &table, const QVector<InfoLine> &lignes)
{
    if (!cnx)
        throw AppError(AppError(ErrorNumbers::ObjectNotSet).setRoutine(QStringLiteral("SuppInfo")));
    // Delete and inserts stand or fall together: a failure must neither
    // lose rows the grid still shows nor keep them twice. The box names the
    // step that failed.
    QString routine = QStringLiteral("SuppInfo");
    try {
        InTransaction(cnx, [&] {
            SupprimerInfo(cnx, table);
            routine = QStringLiteral("AjouterInfo");
            AjouterInfo(cnx, table, lignes);
        });
    } catch (AppError &e) {
        throw e.setRoutine(routine);
    }
}
