/*
 * Builds a ProductView from the stored product: the T_PRODUIT row first, then the labels of its
 * group and subgroup, the characteristics of the subgroup with this product's values, and the
 * picture paths. The row comes first because its idFamille decides which characteristics are read.
 */
#include "ProductView.h"

#include "core/LanguageColumns.h"
#include "platform/AppError.h"
#include "platform/NumberFormat.h"
#include "platform/Recordset.h"
#include "product/ProductAttachments.h"
#include "product/ProductCharacteristics.h"
#include "referencedata/ReferenceTables.h"

namespace {

// The label of the node a product's group or subgroup column names: only a
// whole number names one.
QString nodeLabel(const DbConnectionPtr &cnx, const QVariant &stored)
{
    // An id stored as text or as a floating-point number gives an empty label, not an error.
    if (stored.isNull() || (stored.typeId() != QMetaType::LongLong && stored.typeId() != QMetaType::Int))
        return QString();
    return ReadCategoryLabel(cnx, stored.toLongLong());
}

}

ProductView ReadProductView(const DbConnectionPtr &cnx, long idProduit)
{
    Recordset rs(cnx, QStringLiteral("SELECT * FROM T_PRODUIT WHERE idProduit = ?"), {qint64(idProduit)});
    if (rs.eof())
        throw AppError(ErrorNumbers::NoCurrentRecord);

    ProductView p;
    for (int i = 0; i < 6; ++i) {
        const QString &code = LANGUES_PRODUIT.at(i);
        p.lbNom[size_t(i)] = code;
        p.txtNom[size_t(i)] = rs.text(LanguageColumn(QStringLiteral("sNom"), code));
        p.txtObservation[size_t(i)] = rs.text(LanguageColumn(QStringLiteral("sObservation"), code));
    }
    p.txtEan = rs.text(QStringLiteral("sEan"));
    p.txtRef_Article = rs.text(QStringLiteral("sRef"));
    double prix = 0.0;
    // A price text that is no number leaves txtPrixVente empty.
    if (ParseNumberText(rs.text(QStringLiteral("sPrixVenteTTC")), &prix))
        p.txtPrixVente = FormatNumber(prix, QStringLiteral("######.##"));
    p.txtMarque = rs.text(QStringLiteral("sMarque"));
    p.txtModele = rs.text(QStringLiteral("sModele"));
    const QVariant idCategorie = rs.field(QStringLiteral("idCategorie"));
    const QVariant idFamille = rs.field(QStringLiteral("idFamille"));
    p.cbCategory = nodeLabel(cnx, idCategorie);
    p.cbFamille = nodeLabel(cnx, idFamille);

    // A product without a subgroup has no characteristics to list.
    if (!idFamille.isNull()) {
        for (const ReferenceRow &c : ReadCharacteristics(cnx, idFamille.toLongLong())) {
            // A characteristic without a key keeps its row with an empty value, so its label still
            // shows.
            const QString value = c.id ? ReadCharacteristicValue(cnx, *c.id, idProduit) : QString();
            p.fpSpread1.append({c.libelle(), value});
        }
    }
    p.lstPicture = ReadAttachmentPaths(cnx, AttachmentKind::Pictures, idProduit);
    return p;
}
