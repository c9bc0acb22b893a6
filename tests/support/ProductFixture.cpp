/*
 * Fills a catalogue with one product whose values are known in advance, and makes plain pictures
 * for it. Rows go in from parent to child: group, family, characteristics with their values, then
 * the product that points to the group and family, its texts in each language and its optional
 * picture.
 */
#include "ProductFixture.h"

#include "core/LanguageColumns.h"
#include "platform/Recordset.h"

#include <QColor>
#include <QDir>
#include <QImage>

// The product id is fixed, so call this once for each catalogue; the returned id is the same
// constant.
long ProductFixture::insert(const DbConnectionPtr &cnx, int characteristics, const QString &picture)
{
    ExecuterSql(cnx, QStringLiteral("INSERT INTO REF_CATEGORIE_P (idRef_parent, sLibelle, iNiveau) VALUES (1, 'GroupG', 1)"));
    // Read at once: the next insert on this connection changes the last id.
    const qint64 group = cnx->lastInsertId();
    ExecuterSql(cnx, QStringLiteral("INSERT INTO REF_CATEGORIE_P (idRef_parent, sLibelle, iNiveau) VALUES (?, 'FamilyF', 2)"),
                {group});
    const qint64 family = cnx->lastInsertId();
    for (int i = 1; i <= characteristics; ++i) {
        // With four characteristics the labels are Label01, Label02, none, Label04, while the
        // values run from Value01 to Value04. The two-digit padding keeps Label01 from being found
        // inside Label10.
        const QString label = i == 3 ? QString() : QStringLiteral("Label%1").arg(i, 2, 10, QLatin1Char('0'));
        ExecuterSql(cnx, QStringLiteral("INSERT INTO REF_CATEGORIE_P (idRef_parent, sLibelle, iNiveau) VALUES (?, ?, 3)"),
                    {family, label});
        // The last id is still that of the characteristic just inserted, since arguments are
        // evaluated before this insert runs.
        ExecuterSql(cnx, QStringLiteral("INSERT INTO REF_EXTENSION (idRef_Categorie, idRef_produit, sValeur) VALUES (?, ?, ?)"),
                    {cnx->lastInsertId(), qint64(Id), QStringLiteral("Value%1").arg(i, 2, 10, QLatin1Char('0'))});
    }
    ExecuterSql(cnx,
                QStringLiteral("INSERT INTO T_PRODUIT (idProduit, sRef, sEan, sPrixVenteTTC, sMarque, sModele, "
                               "idCategorie, idFamille) VALUES (?, '00007/202401', '4006381333931', '12.50', "
                               "'BrandX', 'ModelY', ?, ?)"),
                {qint64(Id), group, family});
    for (const QString &code : LANGUES_PRODUIT) {
        // Column names cannot be bound as parameters, so they are put into the statement text; the
        // values are bound.
        ExecuterSql(cnx,
                    QStringLiteral("UPDATE T_PRODUIT SET %1 = ?, %2 = ? WHERE idProduit = ?")
                        .arg(LanguageColumn(QStringLiteral("sNom"), code),
                             LanguageColumn(QStringLiteral("sObservation"), code)),
                    {QStringLiteral("Name") + code, QStringLiteral("Desc") + code + QStringLiteral(" words"),
                     qint64(Id)});
    }
    if (!picture.isEmpty())
        ExecuterSql(cnx, QStringLiteral("INSERT INTO T_PRODUIT_IMAGE (idProduit, sImage, iSmall) VALUES (?, ?, 0)"),
                    {qint64(Id), picture});
    return Id;
}

QString WriteFlatPicture(const QString &folder, const QColor &colour)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(colour);
    const QString file = QDir(folder).filePath(QStringLiteral("flat.png"));
    // PNG is lossless, so the exact colour can be looked for when the picture is read back.
    image.save(file);
    return file;
}
