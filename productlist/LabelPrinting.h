#pragma once

#include "product/ProductView.h"

class PrintTemplate;

// Shelf labels: one A4 sheet of the product per request, from one of four
// templates beside the program, data source "fArticle".
namespace Labels {
inline const QString Source = QStringLiteral("fArticle");
// The templates of the models "2 colonnes", "Avec description",
// "3 colonnes" and "4 colonnes".
inline const QString DeuxColonnes = QStringLiteral("etiquette1.tpl");
inline const QString AvecDescription = QStringLiteral("etiquette2.tpl");
inline const QString TroisColonnes = QStringLiteral("etiquette3.tpl");
inline const QString QuatreColonnes = QStringLiteral("etiquette4.tpl");
}

// Sets the label fields of the template from the product, each on its own (a
// field the template lacks is skipped): "Ean13"; "Nom" and "dDescription"
// from every slot whose caption is `langue` (letter case counting; none when
// no caption matches); "RefArticle" when `withReference`; "PrixTTC" as the
// price, a blank and sMonnaieProgramme when `withPrice`, else "".
void FillLabelFields(PrintTemplate &tpl, const ProductView &product, const QString &langue, bool withReference,
                     bool withPrice);
