#pragma once

#include "platform/DbConnection.h"

#include <QString>
#include <QVariant>
#include <QVector>

// Quantity price bands of a product (T_PRODUIT_PRIX): up to five bands, each
// a price excl. and incl. VAT for a range of quantities. The VAT of a band is
// the 0-based position of its rate in the record's VAT list, not a key.

// The range of the band prices and of the quantities.
constexpr double MAX_BAND_PRICE = 99999999.99;
constexpr int MAX_BAND_QUANTITY = 999999;

// One stored band as read: sPrixHT, idTva, sPrixTTC, iQte1, iQte2 (a NULL
// field is an invalid QVariant).
struct StoredBand {
    QVariant prixHT;
    QVariant idTva;
    QVariant prixTTC;
    QVariant qte1;
    QVariant qte2;
};

// The product's bands in the order they were written.
QVector<StoredBand> ReadBands(const DbConnectionPtr &cnx, qint64 idProduit);

// One band of the grid as it shows it.
struct BandRow {
    QString prixHT;
    int vatPosition = -1;
    QString prixTTC;
    QString qte1;
    QString qte2;
};

// Replaces the product's bands by the rows whose price excl. VAT is filled,
// in one transaction: on any failure the stored bands stay as they were.
// A kept band needs whole-number quantities: a missing or invalid one raises
// AppError 13 before anything is written.
void SaveBands(const DbConnectionPtr &cnx, qint64 idProduit, const QVector<BandRow> &rows);

// The price incl. VAT of a band from its price excl. VAT, and the reverse,
// shown with two decimals. An empty or unreadable price counts 0, and so does
// a rate text that is no number; a rate of -100 % leaves the price excl. VAT
// as "" (no division by zero).
QString BandPriceInclVat(const QString &prixHT, const QString &rateText);
QString BandPriceExclVat(const QString &prixTTC, const QString &rateText);

// The minimum of the next band after a maximum typed by the user: the
// maximum + 1, a text that is no whole number counting 0.
qint64 NextBandMinimum(const QString &maximumText);
