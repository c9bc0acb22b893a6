#pragma once

#include "platform/DbConnection.h"

#include <QString>
#include <QVector>

// Free characteristics of a product: the children of its subgroup in the
// category tree, each optionally bound to a value list (both read through
// referencedata/ReferenceTables.h: ReadCharacteristics, ReadValueListItems),
// and the product's value of each in REF_EXTENSION, read and written here.

// The product's stored value of a characteristic: the first stored row's
// sValeur; "" when there is none or it is NULL.
QString ReadCharacteristicValue(const DbConnectionPtr &cnx, qint64 idCategorie, qint64 idProduit);

// One grid row to save: the characteristic's id as the grid holds it, and
// the value.
struct CharacteristicValue {
    QString id;
    QString value;
};

// Replaces the product's values by one row per entry (empty values too), in
// one transaction: on any failure the stored values stay as they were. An id
// that is no whole number raises AppError 13 before anything is written.
void SaveCharacteristicValues(const DbConnectionPtr &cnx, qint64 idProduit,
                              const QVector<CharacteristicValue> &values);
