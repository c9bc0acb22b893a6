#pragma once

#include "platform/DbConnection.h"
#include "referencedata/ReferenceTables.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

// The product row of T_PRODUIT as the product record reads and writes it,
// and the reference lists of its combo boxes.

// ------------------------------------------------------------ reference lists

// The entries (key, text) of a reference combo box, by the name of the list:
//   "REF_CATEGORIE_P"  the groups (children of the tree root), by key
//   "REF_FAMILLE"      the subgroups of the group idCategorie, by key
//   "REF_TVA"          the VAT rates: key, rate text; by sort key, then key
// A NULL key reads 0 and a NULL text "", so that the combo and its keys stay
// paired. Any other name raises AppError 5; a failing query raises its error.
ReferenceEntries ReadReferenceEntries(const DbConnectionPtr &cnx, const QString &nomTable, qint64 idCategorie = 0);

// ----------------------------------------------------------------- the load

// The columns the load reads, in this order (position 0 is idProduit).
// Positions 1 to 48 are applied one after the other.
const QStringList &LoadedProductColumns();

// The row of the product, 49 values in the order above; nothing when there
// is no such product. A failing query raises its error.
std::optional<QVector<QVariant>> ReadProductRow(const DbConnectionPtr &cnx, qint64 idProduit);

// ----------------------------------------------------------------- the save

// What the window holds of a product when it saves it.
struct ProductRecordValues {
    qint64 idProduit = 0;
    // Text and number-text columns by column name (sRef, sGarantie, sMarque,
    // dDate_creation...): stored trimmed of spaces, quoted.
    QHash<QString, QString> texts;
    // Whole-number columns by name (idFamille, idCategorie, idFournisseur,
    // idTVAA, idTVAV, idUnite, bQteStock, bPrixQte): stored bare.
    QHash<QString, qint64> numbers;
    // The quantity field's value; nothing (an empty field) is stored as 0.
    std::optional<double> quantity;
    // The group and subgroup labels as the combos showed them: not trimmed.
    QString sCategorie;
    QString sFamille;
    // Name and description slots 0 to 5 with their captions; each caption
    // names the language column of its slot.
    QStringList names;
    QStringList nameCaptions;
    QStringList descriptions;
    QStringList descriptionCaptions;
};

// Inserts the product's row (51 columns). Raises AppError when the captions
// are not the six language codes, each once (5), or when the database
// refuses the statement.
void InsertProduct(const DbConnectionPtr &cnx, const ProductRecordValues &values);

// Updates the product's row (49 columns; idProduit and dDate_creation stay,
// dDate_modification becomes today). Raises AppError like InsertProduct, and
// 3021 when no row was changed (the product is gone).
void UpdateProduct(const DbConnectionPtr &cnx, const ProductRecordValues &values,
                   const QDate &today = QDate::currentDate());

// ------------------------------------------------------------------- codes

// The EAN-13 code that the ">>" button derives from a reference: the
// trimmed reference with every "/" as "0", its last 11 characters after a
// "1", and the check digit. Nothing when that does not give 12 digits
// ("00012/200409" gives "1001202004093").
std::optional<QString> EanFromReference(const QString &reference);
