#include "LabelPrinting.h"

#include "core/Globales.h"
#include "platform/PrintTemplate.h"

void FillLabelFields(PrintTemplate &tpl, const ProductView &product, const QString &langue, bool withReference,
                     bool withPrice)
{
    const auto field = [&tpl](const char *name, const QString &value) {
        tpl.SetFieldAsString(Labels::Source, QString::fromLatin1(name), value);
    };
    field("Ean13", product.txtEan);
    for (size_t slot = 0; slot < product.lbNom.size(); ++slot) {
        if (!langue.isEmpty() && product.lbNom[slot] == langue) {
            field("Nom", product.txtNom[slot]);
            field("dDescription", product.txtObservation[slot]);
        }
    }
    if (withReference)
        field("RefArticle", product.txtRef_Article);
    field("PrixTTC", withPrice ? product.txtPrixVente + QLatin1Char(' ') + sMonnaieProgramme : QString());
}
