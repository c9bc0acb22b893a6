/*
 * Turns a product into a T_PRODUIT row and back. On loading, ReadProductRow returns raw values
 * whose meaning comes from their position in LoadedProductColumns, so the two lists must change
 * together. On saving, InsertProduct and UpdateProduct check the values first, then walk a fixed
 * list of Column entries; columnName and columnValue turn each entry into SQL text, and the
 * captions decide which language column a slot writes. ReadReferenceEntries serves the combo
 * lists, and EanFromReference works on text alone, without the database.
 */
#include "ProductRecord.h"

#include "core/LanguageColumns.h"
#include "core/SqlDates.h"
#include "core/TexteSql.h"
#include "core/clsString.h"
#include "platform/AppError.h"
#include "platform/Ean13.h"
#include "platform/Recordset.h"

#include <QSet>

#include <cmath>

// ------------------------------------------------------------ reference lists

ReferenceEntries ReadReferenceEntries(const DbConnectionPtr &cnx, const QString &nomTable, qint64 idCategorie)
{
    if (nomTable != QLatin1String("REF_TVA"))
        return ReadCategoryChoice(cnx, nomTable, idCategorie, NullRows::Paired);
    // Rates of equal sort key keep the order of their keys.
    ReferenceEntries entries;
    // ORDER BY counts columns from 1 and the recordset from 0: "2, 1" sorts by position 1, then by
    // the key at position 0, and the rate text is at position 2. With SELECT *, another column
    // order in the table would shift all three.
    for (Recordset rs(cnx, QStringLiteral("SELECT * FROM REF_TVA ORDER BY 2, 1")); !rs.eof(); rs.moveNext())
        entries.append(ReferenceEntry{rs.number(0, 0), rs.text(2)});
    return entries;
}

// ----------------------------------------------------------------- the load

const QStringList &LoadedProductColumns()
{
    // Built once, on the first call. Spelling counts: frmArticle::applyLoadedColumn compares these
    // names with their case, so idTvaA must stay as it is there, although the save lists below
    // write idTVAA.
    static const QStringList columns = [] {
        QStringList c = {
            QStringLiteral("idProduit"), QStringLiteral("sRef"), QStringLiteral("sNomFR"),
            QStringLiteral("sGarantie"), QStringLiteral("nQuantity"), QStringLiteral("sObservationFR"),
            QStringLiteral("dDate_creation"), QStringLiteral("dDate_modification"), QStringLiteral("idFamille"),
            QStringLiteral("idCategorie"), QStringLiteral("idFournisseur"), QStringLiteral("idTvaA"),
            QStringLiteral("sMarque"), QStringLiteral("sModele"), QStringLiteral("sRefFournisseur"),
            QStringLiteral("sCondition"), QStringLiteral("sPoids"), QStringLiteral("sDimension"),
            QStringLiteral("sPrixAchatHT"), QStringLiteral("sMarge"), QStringLiteral("sPrixVenteTTC"),
            QStringLiteral("sLibre1"), QStringLiteral("sLibre2"), QStringLiteral("sLibre3"),
            QStringLiteral("sSeuil"), QStringLiteral("sNumSerie"), QStringLiteral("sNomEN"),
            QStringLiteral("sNomNL"), QStringLiteral("sNomDE"), QStringLiteral("sNomIT"),
            QStringLiteral("sNomES"), QStringLiteral("sFrais"), QStringLiteral("sPrixRevient"),
            QStringLiteral("sCompteA"), QStringLiteral("sCompteV"), QStringLiteral("sValeurA"),
            QStringLiteral("sValeurV"), QStringLiteral("sEan"), QStringLiteral("idTVAV"),
            QStringLiteral("sPrixAchatTTC"), QStringLiteral("sPrixVenteHT"), QStringLiteral("sObservationEN"),
            QStringLiteral("sObservationNL"), QStringLiteral("sObservationDE"), QStringLiteral("sObservationIT"),
            QStringLiteral("sObservationES"), QStringLiteral("idUnite"), QStringLiteral("bQteStock"),
            QStringLiteral("bPrixQte")};
        // The SELECT of ReadProductRow must give the same 49 columns in the same order; a column
        // inserted in one list alone would put later values under the wrong names.
        Q_ASSERT(c.size() == 49);
        return c;
    }();
    return columns;
}

std::optional<QVector<QVariant>> ReadProductRow(const DbConnectionPtr &cnx, qint64 idProduit)
{
    const QString sql = QStringLiteral(
        "SELECT T_PRODUIT.idProduit, T_PRODUIT.sRef, T_PRODUIT.sNomFR, T_PRODUIT.sGarantie, T_PRODUIT.nQuantity, "
        "T_PRODUIT.sObservationFR, "
        "T_PRODUIT.dDate_creation, T_PRODUIT.dDate_modification, T_PRODUIT.idFamille, T_PRODUIT.idCategorie, "
        "T_PRODUIT.idFournisseur, "
        "T_PRODUIT.idTvaA, T_PRODUIT.sMarque, T_PRODUIT.sModele, T_PRODUIT.sRefFournisseur, T_PRODUIT.sCondition, "
        "T_PRODUIT.sPoids, "
        "T_PRODUIT.sDimension, T_PRODUIT.sPrixAchatHT, T_PRODUIT.sMarge, T_PRODUIT.sPrixVenteTTC, "
        "T_PRODUIT.sLibre1, T_PRODUIT.sLibre2, "
        "T_PRODUIT.sLibre3, sSeuil, sNumSerie, "
        "T_PRODUIT.sNomEN, T_PRODUIT.sNomNL, "
        "T_PRODUIT.sNomDE , T_PRODUIT.sNomIT, T_PRODUIT.sNomES, T_PRODUIT.sFrais, T_PRODUIT.sPrixRevient, "
        "T_PRODUIT.sCompteA, "
        "T_PRODUIT.sCompteV, T_PRODUIT.sValeurA, T_PRODUIT.sValeurV, T_PRODUIT.sEan, T_PRODUIT.idTVAV,  "
        "T_PRODUIT.sPrixAchatTTC, T_PRODUIT.sPrixVenteHT, "
        "T_PRODUIT.sObservationEN, T_PRODUIT.sObservationNL, T_PRODUIT.sObservationDE, T_PRODUIT.sObservationIT, "
        "T_PRODUIT.sObservationES, idUnite, bQteStock, bPrixQte  "
        "FROM T_PRODUIT "
        "WHERE (idProduit = ?);");
    Recordset rs(cnx, sql, {idProduit});
    if (rs.eof())
        return std::nullopt;
    // The fields are copied out, so the result does not need the recordset to stay open. Nulls are
    // passed on as they come; AfficherArticle skips them.
    QVector<QVariant> row;
    row.reserve(rs.fieldCount());
    for (int i = 0; i < rs.fieldCount(); ++i)
        row.append(rs.field(i));
    return row;
}

// ----------------------------------------------------------------- the save

namespace {

// Decides how columnValue writes a column and where it looks: a Text column listed as Number would
// be sought in numbers, not found, and stored as 0.
enum class Kind {
    Id,            // idProduit
    Text,          // a text or number text, trimmed and quoted
    Quantity,      // nQuantity, bare
    Number,        // a whole number, bare
    Label,         // sCategorie / sFamille, quoted untrimmed
    Name,          // the name column of a slot
    Description,   // the description column of a slot
    Today,         // dDate_modification of an update
};

// One entry of a save list. For Name and Description the name stays empty and slot picks the
// caption, since the real column is known only from the values being saved.
struct Column {
    Kind kind;
    const char *name;   // the column, or the slot number for Name and Description
    int slot = 0;
};

Column text(const char *name) { return {Kind::Text, name}; }
Column number(const char *name) { return {Kind::Number, name}; }
Column nom(int slot) { return {Kind::Name, "", slot}; }
Column observation(int slot) { return {Kind::Description, "", slot}; }

// The 49 columns of the load plus the labels sCategorie and sFamille, which ReadProductRow does
// not read back.
const QVector<Column> &insertColumns()
{
    static const QVector<Column> columns = {
        {Kind::Id, "idProduit"}, text("sRef"), nom(0), text("sGarantie"), {Kind::Quantity, "nQuantity"},
        observation(0), text("dDate_creation"), text("dDate_modification"), number("idFamille"),
        number("idCategorie"), number("idFournisseur"), number("idTVAA"), text("sMarque"), text("sModele"),
        text("sRefFournisseur"), text("sCondition"), text("sPoids"), text("sDimension"), text("sPrixAchatHT"),
        text("sMarge"), text("sPrixVenteTTC"), text("sLibre1"), text("sLibre2"), text("sLibre3"),
        text("sSeuil"), text("sNumSerie"), nom(1), nom(2), nom(3), nom(4), nom(5), text("sFrais"),
        text("sPrixRevient"), text("sCompteA"), text("sCompteV"), text("sValeurA"), text("sValeurV"),
        text("sEan"), number("idTVAV"), text("sPrixAchatTTC"), text("sPrixVenteHT"), observation(1),
        observation(2), observation(3), observation(4), observation(5), number("idUnite"), number("bQteStock"),
        {Kind::Label, "sCategorie"}, {Kind::Label, "sFamille"}, number("bPrixQte")};
    Q_ASSERT(columns.size() == 51);
    return columns;
}

// The insert list without idProduit, which goes into the WHERE clause, and without dDate_creation,
// which must keep its first value: 51 - 2 = 49. A further column to be saved belongs in both
// lists, and both asserted counts follow.
const QVector<Column> &updateColumns()
{
    static const QVector<Column> columns = {
        text("sRef"), nom(0), nom(1), nom(2), nom(3), nom(4), nom(5), text("sFrais"), text("sPrixRevient"),
        text("sCompteA"), text("sCompteV"), text("sValeurA"), text("sValeurV"), text("sEan"), text("sGarantie"),
        text("sSeuil"), text("sNumSerie"), {Kind::Quantity, "nQuantity"}, observation(0), observation(1),
        observation(2), observation(3), observation(4), observation(5), {Kind::Today, "dDate_modification"},
        number("idCategorie"), number("idFamille"), number("idFournisseur"), number("idTVAA"), number("idTVAV"),
        text("sMarque"), text("sModele"), text("sRefFournisseur"), text("sCondition"), text("sPoids"),
        text("sDimension"), text("sPrixAchatHT"), text("sPrixAchatTTC"), text("sMarge"), text("sPrixVenteTTC"),
        text("sPrixVenteHT"), text("sLibre1"), text("sLibre2"), text("sLibre3"), {Kind::Label, "sCategorie"},
        {Kind::Label, "sFamille"}, number("bPrixQte"), number("idUnite"), number("bQteStock")};
    Q_ASSERT(columns.size() == 49);
    return columns;
}

// The slots' captions must be the six language codes, each once: a caption
// only ever names a column through the list of codes.
// countKey and twiceKey: the keys of the two refusals for these slots.
void checkCaptions(const QStringList &captions, const char *countKey, const char *twiceKey)
{
    // Checked first because columnName later indexes the captions with at(), which needs all six
    // to be there.
    if (captions.size() != LANGUES_PRODUIT.size())
        throw AppError(ErrorNumbers::InvalidCall, UserText::key(QLatin1String(countKey)));
    // The result is dropped: the call stands here for its refusal of an unknown code. FR, EN, NL,
    // DE, IT, XX would pass both the count and the duplicate test.
    for (const QString &c : captions)
        LanguageColumnSuffix(c);
    // Six known codes without a repeat must be all six. With FR twice the set holds five, and the
    // statement would name one column twice and leave another out.
    if (QSet<QString>(captions.begin(), captions.end()).size() != captions.size())
        throw AppError(ErrorNumbers::InvalidCall, UserText::key(QLatin1String(twiceKey)));
}

QString columnName(const Column &c, const ProductRecordValues &v)
{
    switch (c.kind) {
    case Kind::Name:
        return LanguageColumn(QStringLiteral("sNom"), v.nameCaptions.at(c.slot));
    case Kind::Description:
        return LanguageColumn(QStringLiteral("sObservation"), v.descriptionCaptions.at(c.slot));
    default:
        return QString::fromLatin1(c.name);
    }
}

// A key missing from texts or numbers raises nothing: value() gives an empty text or 0, and that
// is stored. The caller's keys must therefore match the names in the save lists exactly, case
// included.
QString columnValue(const Column &c, const ProductRecordValues &v, const QDate &today)
{
    const QString name = QString::fromLatin1(c.name);
    switch (c.kind) {
    case Kind::Id:
        return QString::number(v.idProduit);
    case Kind::Text:
        return FormaterTexteSql(TrimSpaces(v.texts.value(name)));
    case Kind::Quantity:
        // Fifteen significant digits, with a dot whatever the locale: 0.1 + 0.2 is written as 0.3,
        // not as 0.30000000000000004.
        return QString::number(v.quantity.value_or(0), 'g', 15);
    case Kind::Number:
        return QString::number(v.numbers.value(name));
    case Kind::Label:
        return FormaterTexteSql(name == QLatin1String("sCategorie") ? v.sCategorie : v.sFamille);
    case Kind::Name:
        return FormaterTexteSql(TrimSpaces(v.names.value(c.slot)));
    case Kind::Description:
        return FormaterTexteSql(TrimSpaces(v.descriptions.value(c.slot)));
    case Kind::Today:
        return FormaterTexteSql(DateText(today));
    }
    return QString();
}

void checkValues(const ProductRecordValues &v)
{
    checkCaptions(v.nameCaptions, "prod4", "prod5");
    checkCaptions(v.descriptionCaptions, "prod6", "prod7");
    // NaN or infinity would be written bare into the statement as nan or inf, which is no SQL
    // number. An absent quantity passes.
    if (v.quantity && !std::isfinite(*v.quantity))
        throw AppError(ErrorNumbers::TypeMismatch);
}

}

void InsertProduct(const DbConnectionPtr &cnx, const ProductRecordValues &values)
{
    checkValues(values);
    QStringList names;
    QStringList sqlValues;
    // Names and values grow in the same loop, so each value stands at the position of its column.
    // Both dates come from texts here.
    for (const Column &c : insertColumns()) {
        names << columnName(c, values);
        sqlValues << columnValue(c, values, QDate::currentDate());
    }
    ExecuterSql(cnx, QStringLiteral("INSERT INTO  T_PRODUIT ( ") + names.join(QStringLiteral(", ")) + QStringLiteral(" ) ")
                         + QStringLiteral("VALUES (") + sqlValues.join(QStringLiteral(", ")) + QStringLiteral("); "));
}

void UpdateProduct(const DbConnectionPtr &cnx, const ProductRecordValues &values, const QDate &today)
{
    checkValues(values);
    QStringList assignments;
    for (const Column &c : updateColumns())
        assignments << columnName(c, values) + QStringLiteral(" = ") + columnValue(c, values, today);
    const int changed = ExecuterSql(cnx, QStringLiteral("UPDATE T_PRODUIT SET ") + assignments.join(QStringLiteral(", "))
                                             + QStringLiteral(" WHERE idProduit = ") + QString::number(values.idProduit)
                                             + QStringLiteral(";"));
    // Without this test, saving a product that was deleted while its window stood open would look
    // like a success.
    if (changed == 0)
        throw AppError(ErrorNumbers::NoCurrentRecord,
                       UserText::key(QStringLiteral("prod8"), {QString::number(values.idProduit)}));
}

// ------------------------------------------------------------------- codes

std::optional<QString> EanFromReference(const QString &reference)
{
    QString s = TrimSpaces(reference);
    s.replace(QLatin1Char('/'), QLatin1Char('0'));
    // For 00012/200409 the slash gives 000120200409, the last 11 characters are 00120200409, and
    // the 1 makes 100120200409. Characters further left are cut, so references that differ only
    // there share a code.
    s = QLatin1Char('1') + s.right(11);
    // Fewer than 11 characters cannot fill the 12 places: 12/34 gives 112034 and so no code.
    if (s.size() != 12)
        return std::nullopt;
    for (QChar ch : s) {
        // Compared with 0 and 9 directly because QChar::isDigit also accepts the digits of other
        // scripts.
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return std::nullopt;
    }
    // For 100120200409, weights 1 and 3 in turn give 5 + 3 x 14 = 47; 3 more reaches 50, so the
    // code ends in 3.
    return s + Ean13CheckDigit(s);
}
