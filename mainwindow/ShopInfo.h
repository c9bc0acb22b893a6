#pragma once

// The shop's general information: the rows of REF_INFO (id, label, value),
// loaded by position into clInfo (INFO_NOM, INFO_ADRESSE1... in
// core/Globales.h) and edited in frmInfo. No column says what a row means:
// its position does, so rows are always read in the order they were written
// (SQLite keeps no table order: ORDER BY rowid) and saved in grid order.

#include "platform/DbConnection.h"

#include <QString>
#include <QVector>

// The table the editor works on.
inline const QString TABLE_INFO = QStringLiteral("REF_INFO");

// One row of the editor's grid, as the cells show it: column 1 the label
// (sInfo), column 2 the value (sValeur), column 3 the id (idInfo).
struct InfoLine {
    QString sInfo;
    QString sValeur;
    QString idInfo;
};

// Empties clInfo and refills it from REF_INFO on cnxBase, one item per row in
// written order: sValeur, or " " when it is Null (an empty text stays empty).
// A failure raises AppError (windows show it titled "AfficherInfo"); clInfo
// then keeps what was added before it.
void LoadShopInfo();

// The rows of a table of shop information in written order, Null read as "".
// Throws AppError.
QVector<InfoLine> ReadInfoLines(const DbConnectionPtr &cnx, const QString &table);

// Deletes every row of the table. Throws AppError.
void SupprimerInfo(const DbConnectionPtr &cnx, const QString &table);

// Inserts one row per line whose label is not blank, in order; lines with a
// blank label are not stored, whatever their value. Label and value go in as
// typed. A line whose id cell holds a whole number of the 16-bit range keeps
// it; any other line (empty id, text, fraction) gets a fresh id, the smallest
// positive one that no other stored line uses. Throws AppError on the first
// statement that fails.
void AjouterInfo(const DbConnectionPtr &cnx, const QString &table, const QVector<InfoLine> &lignes);

// The editor's save: SupprimerInfo then AjouterInfo in one transaction. On a
// failure everything is rolled back (the table keeps every row it had) and
// AppError is raised, naming the routine that failed: "SuppInfo" (the delete)
// or "AjouterInfo" (the inserts).
void SaveShopInfo(const DbConnectionPtr &cnx, const QString &table, const QVector<InfoLine> &lignes);
