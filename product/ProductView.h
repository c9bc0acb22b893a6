#pragma once

#include "platform/DbConnection.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

// What the product record window shows of a product, as the product sheet
// and the label window read it: the record window fills it from its
// controls as they stand (unsaved edits included); ReadProductView fills it
// from the catalogue.
struct ProductView {
    // One row of the characteristics grid: its label and its value.
    struct Characteristic {
        QString label;
        QString value;
    };

    // The six name and description slots, in the order FR, EN, NL, DE, IT,
    // ES: the caption beside each name (the language code it holds), the
    // name and the description.
    std::array<QString, 6> lbNom;
    std::array<QString, 6> txtNom;
    std::array<QString, 6> txtObservation;
    QString txtEan;
    QString txtRef_Article;
    QString txtPrixVente;     // the sale price incl. VAT as the field shows it
    QString txtMarque;
    QString txtModele;
    QString cbCategory;       // text of the chosen group, "" when none
    QString cbFamille;        // text of the chosen subgroup, "" when none
    QVector<Characteristic> fpSpread1;
    QStringList lstPicture;   // full paths of the pictures, in list order
};

// A product of the catalogue as the record window shows it once loaded:
// the T_PRODUIT row of the id (a NULL column gives ""), the slot captions
// FR to ES, the sale price in the record's display format, the labels of its
// group and subgroup, the characteristics of its subgroup in key order with
// the product's values, and its pictures in the order they were added.
// Throws AppError (3021 when there is no such product).
ProductView ReadProductView(const DbConnectionPtr &cnx, long idProduit);
