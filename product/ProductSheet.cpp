/*
 * Fills the product sheet: text fields go into the template, while the characteristics table is
 * drawn straight onto the document. Values come from the ProductView passed in and from the
 * program's language, currency and shop settings. ProductSheetSlot picks the one language that is
 * printed.
 */
#include "ProductSheet.h"

#include "core/Globales.h"
#include "core/LanguageColumns.h"
#include "platform/PrintDocument.h"
#include "platform/PrintTemplate.h"

#include <QDate>

#include <algorithm>

int ProductSheetSlot(const QString &langue)
{
    return int(LANGUES_PRODUIT.indexOf(langue));
}

void RemplirChampsFiche(PrintDocument &document, PrintTemplate &tpl, const ProductView &product)
{
    using namespace ProductSheet;
    const auto field = [&tpl](const char *name, const QString &value) {
        tpl.SetFieldAsString(Source, QString::fromLatin1(name), value);
    };

    const int slot = ProductSheetSlot(sLangueProgramme);
    // An unknown language gives -1, which must not be turned into a size_t index; both fields then
    // keep the template's own text.
    if (slot >= 0) {
        field("Nom", product.txtNom[size_t(slot)]);
        field("dDescription", product.txtObservation[size_t(slot)]);
    }
    field("Ean13", product.txtEan);
    field("RefArticle", product.txtRef_Article);
    field("PrixTTC", product.txtPrixVente + QLatin1Char(' ') + sMonnaieProgramme);
    field("Marque", product.txtMarque);
    field("Model", product.txtModele);
    if (!clInfo.isEmpty())
        field("copyright", clInfo.at(INFO_NOM - 1) + QLatin1Char('/') + QString::number(QDate::currentDate().year()));
    field("SSCategorie", product.cbCategory + QStringLiteral(" / ") + product.cbFamille);

    const int n = std::min(int(product.fpSpread1.size()), MaxRows);
    document.SetFrameStyle(PrintDocument::ThinFrame);
    for (int i = 1; i <= n; ++i) {
        const ProductView::Characteristic &row = product.fpSpread1.at(i - 1);
        if (row.label.isEmpty())
            continue;
        // Row 3 starts at 1533 + 60 x 2 = 1653; a skipped row still uses up its place.
        const int top = TableTop + RowHeight * (i - 1);
        document.SetFillStyle(PrintDocument::NoFill);
        document.DrawFrame(TableLeft, top, TableRight, top + RowHeight);
        document.SetBold(true);
        document.DrawText(LabelLeft, top + TextTop, LabelRight, top + TextBottom, row.label);
        document.SetBold(false);
        document.DrawText(ValueLeft, top + TextTop, ValueRight, top + TextBottom, row.value);
    }
    // The length follows n, blank rows included: three rows end it at 1713.
    document.DrawLine(SeparatorX, TableTop, SeparatorX, TableTop + RowHeight * n);
}
