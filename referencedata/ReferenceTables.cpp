/*
 * Reads and writes the two reference trees, REF_CATEGORIE_P (groups, subgroups, characteristics)
 * and REF_LISTE (value lists and their items), where a row names its parent in idRef_parent. Row
 * reads go through readRows, while the writes bind their values as parameters and open no
 * transaction, so a caller that combines several must open one. Products and characteristics keep
 * copies of labels as text, so a label update has to be followed by the matching copy or rename
 * function. For an item, the old label must be read before the update, because its values are
 * found by that text.
 */
#include "ReferenceTables.h"

#include "core/clsString.h"
#include "platform/ItemName.h"
#include "platform/AppError.h"
#include "platform/Recordset.h"

#include <limits>

namespace {

// Which columns a read selects, in select-list order.
enum Column { Id, IdParent, Code, Libelle, Niveau, Liste, IdListe };

// Keeps a database NULL apart from 0, so that callers can tell a missing id or parent from a real
// number.
std::optional<qint64> numberOrNull(const Recordset &rs, int index)
{
    if (rs.isNull(index))
        return std::nullopt;
    return rs.number(index);
}

std::optional<QString> textOrNull(const Recordset &rs, int index)
{
    if (rs.isNull(index))
        return std::nullopt;
    return rs.text(index);
}

ReferenceRows readRows(const DbConnectionPtr &cnx, const QString &sql, const QVector<Column> &columns,
                       const QVariantList &values = {})
{
    // columns.at(i) says which field the i-th selected column fills, so the SQL and the column
    // list must change together: a swap would put values in the wrong fields without an error.
    // Fields whose column is not listed keep their default. A read without rows returns an empty
    // list.
    ReferenceRows rows;
    Recordset rs(cnx, sql, values);
    rows.reserve(rs.recordCount());
    for (; !rs.eof(); rs.moveNext()) {
        ReferenceRow row;
        for (int i = 0; i < columns.size(); ++i) {
            switch (columns.at(i)) {
            case Id: row.id = numberOrNull(rs, i); break;
            case IdParent: row.idParent = numberOrNull(rs, i); break;
            case Code: row.sCode = textOrNull(rs, i); break;
            case Libelle: row.sLibelle = textOrNull(rs, i); break;
            case Niveau: row.iNiveau = numberOrNull(rs, i); break;
            case Liste: row.sListe = textOrNull(rs, i); break;
            case IdListe: row.idListe = numberOrNull(rs, i); break;
            }
        }
        rows << row;
    }
    return rows;
}

// Called by the inserts before their SQL runs, so a label of blanks alone throws and stores
// nothing.
void refuseBlankLabel(const QString &label)
{
    if (TrimSpaces(label).isEmpty())
        throw AppError(ErrorNumbers::InvalidCall,
                       UserText::key(QStringLiteral("join2"),
                                     {ErrorText(ErrorNumbers::InvalidCall), UserText::key(QStringLiteral("ref1"))}));
}

// The root id stands for the parent of the top rows, lists and groups alike; updates and deletes
// refuse it before touching the table.
void refuseRoot(qint32 id)
{
    if (id == REFERENCE_ROOT_ID)
        throw AppError(ErrorNumbers::InvalidCall,
                       UserText::key(QStringLiteral("join2"),
                                     {ErrorText(ErrorNumbers::InvalidCall), UserText::key(QStringLiteral("ref2"))}));
}

}

// ---------------------------------------------------------------- reads

ReferenceRows ReadCategoryTree(const DbConnectionPtr &cnx)
{
    // Grouping by each selected column folds identical rows into one. The order keeps siblings
    // together, but a parent need not come before its children, so a caller building the tree
    // cannot rely on that.
    return readRows(cnx,
                    QStringLiteral("SELECT idRef_parent, idRef_Categorie, sCode, sLibelle, iNiveau FROM REF_CATEGORIE_P "
                                   "GROUP BY idRef_parent, idRef_Categorie, sCode, sLibelle, iNiveau "
                                   "ORDER BY idRef_parent, idRef_Categorie"),
                    {IdParent, Id, Code, Libelle, Niveau});
}

ReferenceRows ReadValueListTree(const DbConnectionPtr &cnx)
{
    // REF_LISTE is read without a level, so iNiveau keeps its default in these rows.
    return readRows(cnx,
                    QStringLiteral("SELECT idRef_parent, idRef_liste, sCode, sLibelle FROM REF_LISTE "
                                   "GROUP BY idRef_parent, idRef_liste, sCode, sLibelle "
                                   "ORDER BY idRef_parent, idRef_liste"),
                    {IdParent, Id, Code, Libelle});
}

ReferenceRows ReadCategoryChildren(const DbConnectionPtr &cnx, qint64 idParent)
{
    return readRows(cnx,
                    QStringLiteral("SELECT idRef_Categorie, sCode, sLibelle FROM REF_CATEGORIE_P "
                                   "WHERE idRef_parent = ? ORDER BY idRef_Categorie"),
                    {Id, Code, Libelle}, {idParent});
}

ReferenceRows ReadValueListChildren(const DbConnectionPtr &cnx, qint64 idParent)
{
    return readRows(cnx,
                    QStringLiteral("SELECT idRef_liste, sCode, sLibelle FROM REF_LISTE "
                                   "WHERE idRef_parent = ? ORDER BY idRef_liste"),
                    {Id, Code, Libelle}, {idParent});
}

ReferenceRows ReadCharacteristicsForEditing(const DbConnectionPtr &cnx, qint64 idSubgroup)
{
    // Selects sCode as well, which ReadCharacteristics leaves out; otherwise both return the same
    // rows in the same order.
    return readRows(cnx,
                    QStringLiteral("SELECT idRef_Categorie, sCode, sLibelle, sListe, idListe FROM REF_CATEGORIE_P "
                                   "WHERE idRef_parent = ? ORDER BY idRef_Categorie"),
                    {Id, Code, Libelle, Liste, IdListe}, {idSubgroup});
}

ReferenceRows ReadValueLists(const DbConnectionPtr &cnx)
{
    // Lists are the REF_LISTE rows directly under the root, so the query for items serves here
    // too.
    return ReadValueListItems(cnx, REFERENCE_ROOT_ID);
}

ReferenceRows ReadGroups(const DbConnectionPtr &cnx)
{
    // Groups are the children of the root in the same table as their subgroups, so one query
    // covers both levels.
    return ReadSubgroups(cnx, REFERENCE_ROOT_ID);
}

ReferenceRows ReadSubgroups(const DbConnectionPtr &cnx, qint64 idGroup)
{
    return readRows(cnx,
                    QStringLiteral("SELECT idRef_Categorie, sLibelle FROM REF_CATEGORIE_P "
                                   "WHERE idRef_parent = ? ORDER BY idRef_Categorie"),
                    {Id, Libelle}, {idGroup});
}

ReferenceRows ReadCharacteristics(const DbConnectionPtr &cnx, qint64 idSubgroup)
{
    return readRows(cnx,
                    QStringLiteral("SELECT idRef_Categorie, sLibelle, sListe, idListe FROM REF_CATEGORIE_P "
                                   "WHERE idRef_parent = ? ORDER BY idRef_Categorie"),
                    {Id, Libelle, Liste, IdListe}, {idSubgroup});
}

ReferenceRows ReadValueListItems(const DbConnectionPtr &cnx, qint64 idList)
{
    return readRows(cnx,
                    QStringLiteral("SELECT idRef_liste, sLibelle FROM REF_LISTE "
                                   "WHERE idRef_parent = ? ORDER BY idRef_liste"),
                    {Id, Libelle}, {idList});
}

QString ReadCategoryLabel(const DbConnectionPtr &cnx, qint64 id)
{
    Recordset rs(cnx, QStringLiteral("SELECT sLibelle FROM REF_CATEGORIE_P WHERE idRef_Categorie = ?"), {id});
    // An unknown id gives a null string and no error.
    return rs.eof() ? QString() : rs.text(0);
}

// ------------------------------------------------------- choice lists

ReferenceEntries ReadCategoryChoice(const DbConnectionPtr &cnx, const QString &nomTable, qint64 idGroup,
                                    NullRows nullRows)
{
    // The name only chooses the level and never enters the SQL: "REF_CATEGORIE_P" gives the groups
    // and ignores idGroup, "REF_FAMILLE" gives the subgroups of idGroup, read from REF_CATEGORIE_P
    // as well. Any other name throws, with at most its first 40 characters in the message.
    ReferenceRows rows;
    if (nomTable == QLatin1String("REF_CATEGORIE_P"))
        rows = ReadGroups(cnx);
    else if (nomTable == QLatin1String("REF_FAMILLE"))
        rows = ReadSubgroups(cnx, idGroup);
    else
        throw AppError(ErrorNumbers::InvalidCall, UserText::key(QStringLiteral("ref3"), {nomTable.left(40)}));
    ReferenceEntries entries;
    entries.reserve(rows.size());
    for (const ReferenceRow &row : rows) {
        // LeftOut drops a row that lacks either its id or its label. In the other case the row
        // stays, and a missing id becomes 0 in the entry.
        if (nullRows == NullRows::LeftOut && (!row.id || !row.sLibelle))
            continue;
        entries << ReferenceEntry{row.id.value_or(0), row.libelle()};
    }
    return entries;
}

// ---------------------------------------------------------------- writes

void InsertValueListRow(const DbConnectionPtr &cnx, qint32 idParent, const QString &code, const QString &label)
{
    refuseBlankLabel(label);
    // The code is stored trimmed but the label as given, blanks around it included; comparisons of
    // labels therefore trim for themselves.
    ExecuterSql(cnx, QStringLiteral("INSERT INTO REF_LISTE (idRef_parent, sCode, sLibelle) VALUES (?, ?, ?)"),
                {idParent, TrimSpaces(code), label});
}

void InsertCategoryRow(const DbConnectionPtr &cnx, qint32 idParent, const QString &code, const QString &label,
                       qint16 iNiveau)
{
    refuseBlankLabel(label);
    ExecuterSql(cnx,
                QStringLiteral("INSERT INTO REF_CATEGORIE_P (idRef_parent, sCode, sLibelle, iNiveau) VALUES (?, ?, ?, ?)"),
                {idParent, TrimSpaces(code), label, iNiveau});
}

void InsertCharacteristicWithList(const DbConnectionPtr &cnx, qint32 idParent, const QString &code,
                                  const QString &label, qint16 iNiveau, const QString &listLabel, qint32 idList)
{
    refuseBlankLabel(label);
    // The binding is stored twice, as the list's id and as a copy of its label.
    // UpdateCharacteristicListCopies later finds the copy through the id when the list is renamed.
    ExecuterSql(cnx,
                QStringLiteral("INSERT INTO REF_CATEGORIE_P (idRef_parent, sCode, sLibelle, iNiveau, sListe, idListe) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {idParent, TrimSpaces(code), label, iNiveau, listLabel, idList});
}

void UpdateValueListRow(const DbConnectionPtr &cnx, qint32 id, const QString &code, const QString &label)
{
    refuseRoot(id);
    ExecuterSql(cnx, QStringLiteral("UPDATE REF_LISTE SET sCode = ?, sLibelle = ? WHERE idRef_liste = ?"),
                {TrimSpaces(code), label, id});
}

void UpdateCategoryRow(const DbConnectionPtr &cnx, qint32 id, const QString &code, const QString &label)
{
    refuseRoot(id);
    // sListe and idListe are left out on purpose of the SET, so a characteristic updated through
    // here keeps its binding.
    ExecuterSql(cnx, QStringLiteral("UPDATE REF_CATEGORIE_P SET sCode = ?, sLibelle = ? WHERE idRef_Categorie = ?"),
                {TrimSpaces(code), label, id});
}

void UpdateCharacteristicWithList(const DbConnectionPtr &cnx, qint32 id, const QString &code, const QString &label,
                                  const QString &listLabel, qint32 idList)
{
    refuseRoot(id);
    // Label and id of the list change in one statement, so the pair cannot be left half updated.
    ExecuterSql(cnx,
                QStringLiteral("UPDATE REF_CATEGORIE_P SET sCode = ?, sLibelle = ?, sListe = ?, idListe = ? "
                               "WHERE idRef_Categorie = ?"),
                {TrimSpaces(code), label, listLabel, idList, id});
}

void DeleteValueListRow(const DbConnectionPtr &cnx, qint32 id)
{
    // Does not look at what uses the row. The caller checks ReadValueListRowUse first, in the same
    // transaction, as DeleteReferenceEditRow does.
    refuseRoot(id);
    ExecuterSql(cnx, QStringLiteral("DELETE FROM REF_LISTE WHERE idRef_liste = ?"), {id});
}

void DeleteCategoryRow(const DbConnectionPtr &cnx, qint32 id)
{
    // As for lists, the check for use (ReadCategoryRowUse) belongs to the caller.
    refuseRoot(id);
    ExecuterSql(cnx, QStringLiteral("DELETE FROM REF_CATEGORIE_P WHERE idRef_Categorie = ?"), {id});
}

namespace {
qint64 count(const DbConnectionPtr &cnx, const QString &sql, const QVariantList &values)
{
    // Reads the first row without testing for the end, so the SQL must be a plain aggregate such
    // as count(*), which gives one row even when nothing matches. A GROUP BY could give none.
    return Recordset(cnx, sql, values).number(0);
}
}

ReferenceUse ReadCategoryRowUse(const DbConnectionPtr &cnx, qint32 id)
{
    // The id may be a group, a subgroup or a characteristic, as all three share one table, so it
    // is bound once for each role. UNION removes duplicates: a product that has the id as
    // idFamille and also holds a value under it counts once, not twice.
    ReferenceUse use;
    // Values left behind by deleted products, and blank ones, hold nothing.
    use.products = count(cnx,
                         QStringLiteral("SELECT count(*) FROM ("
                                        "SELECT idProduit FROM T_PRODUIT WHERE idCategorie = ? OR idFamille = ? "
                                        "UNION "
                                        "SELECT e.idRef_produit FROM REF_EXTENSION e "
                                        "JOIN T_PRODUIT p ON p.idProduit = e.idRef_produit "
                                        "WHERE e.idRef_Categorie = ? AND trim(e.sValeur) <> '')"),
                         {id, id, id});
    use.children = count(cnx, QStringLiteral("SELECT count(*) FROM REF_CATEGORIE_P WHERE idRef_parent = ?"), {id});
    return use;
}

namespace {

// The values that stored products hold of item k.idItem of list k.idList,
// which has the label k.label: an item is a product's value by its label
// (REF_EXTENSION keeps the text, not the id), through a characteristic that
// offers the list; a value holds the label it names (item_key: letter case,
// and blanks and line ends at either end, aside). Blank labels, and values
// of deleted products, hold nothing; nor does a label that another item of
// the list still offers. Follows a FROM of one row "k".
const QString ITEM_VALUES = QStringLiteral(
    " JOIN REF_CATEGORIE_P c ON c.idListe = k.idList AND c.sListe IS NOT NULL "
    "JOIN REF_EXTENSION e ON e.idRef_Categorie = c.idRef_Categorie AND item_key(e.sValeur) = item_key(k.label) "
    "JOIN T_PRODUIT p ON p.idProduit = e.idRef_produit "
    "WHERE item_key(k.label) <> '' "
    "AND NOT EXISTS (SELECT 1 FROM REF_LISTE o WHERE o.idRef_parent = k.idList "
    "AND o.idRef_liste <> k.idItem AND item_key(o.sLibelle) = item_key(k.label))");

}

ReferenceUse ReadValueListRowUse(const DbConnectionPtr &cnx, qint32 id)
{
    ReferenceUse use;
    use.children = count(cnx, QStringLiteral("SELECT count(*) FROM REF_LISTE WHERE idRef_parent = ?"), {id});
    // Counts each characteristic bound by id, even one whose sListe is NULL; ITEM_VALUES is
    // narrower and passes over those.
    use.characteristics = count(cnx, QStringLiteral("SELECT count(*) FROM REF_CATEGORIE_P WHERE idListe = ?"), {id});
    const std::optional<ReferenceRow> row = ReadValueListRow(cnx, id);
    // Values are matched by label within the parent list, so a row that lacks either one cannot be
    // looked up and products stays untouched.
    if (row && row->idParent && row->sLibelle)
        use.products = CountProductsHoldingLabel(cnx, *row->idParent, id, *row->sLibelle);
    return use;
}

qint64 CountProductsHoldingLabel(const DbConnectionPtr &cnx, qint64 idList, qint64 idItem, const QString &label)
{
    // The one-row table k gives the parameters names, so ITEM_VALUES can use them several times
    // while each is bound once, in the order list, label, item. DISTINCT counts a product once
    // even if two characteristics offering the list both hold the label. The label need not be the
    // item's stored one: labelHeldByProducts passes the label an item is about to get.
    return count(cnx,
                 QStringLiteral("SELECT count(DISTINCT p.idProduit) FROM (SELECT ? AS idList, ? AS label, ? AS idItem) k")
                     + ITEM_VALUES,
                 {idList, label, idItem});
}

// ------------------------------------------------------ renames

std::optional<ReferenceRow> ReadValueListRow(const DbConnectionPtr &cnx, qint32 id)
{
    // Reads the parent along with the label, because an item's values can be found only through
    // the list it belongs to. sCode is not read.
    const ReferenceRows rows = readRows(
        cnx, QStringLiteral("SELECT idRef_liste, idRef_parent, sLibelle FROM REF_LISTE WHERE idRef_liste = ?"),
        {Id, IdParent, Libelle}, {id});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

int UpdateProductLabelCopies(const DbConnectionPtr &cnx, qint32 id, const QString &label)
{
    // A blank label is not spread: the products keep the copy they have.
    if (TrimSpaces(label).isEmpty())
        return 0;
    // IS NOT compares NULL like a value, so a missing copy is filled in, while a row that already
    // has the label is not written again. The id is looked for as group and as subgroup. C++ does
    // not fix which operand of + runs first, which is harmless here as the two statements set and
    // test different columns.
    return ExecuterSql(cnx, QStringLiteral("UPDATE T_PRODUIT SET sCategorie = ? WHERE idCategorie = ? AND sCategorie IS NOT ?"),
                       {label, id, label})
        + ExecuterSql(cnx, QStringLiteral("UPDATE T_PRODUIT SET sFamille = ? WHERE idFamille = ? AND sFamille IS NOT ?"),
                      {label, id, label});
}

int UpdateCharacteristicListCopies(const DbConnectionPtr &cnx, qint32 id, const QString &label)
{
    if (TrimSpaces(label).isEmpty())
        return 0;
    // A NULL sListe means that the characteristic offers no list, even with an idListe; such a row
    // must not gain a label here.
    return ExecuterSql(cnx,
                       QStringLiteral("UPDATE REF_CATEGORIE_P SET sListe = ? WHERE idListe = ? AND sListe IS NOT NULL "
                                      "AND sListe IS NOT ?"),
                       {label, id, label});
}

int RenameValueListItemValues(const DbConnectionPtr &cnx, qint32 idItem, qint64 idList, const QString &oldLabel,
                              const QString &newLabel)
{
    // The new label is tested by key, but old and new are compared exactly, so a change of case
    // alone ("red" to "Red") still rewrites the values.
    if (ItemKey(newLabel).isEmpty() || oldLabel == newLabel)
        return 0;
    // Run this once the list has its new labels, since ITEM_VALUES looks at what the other items
    // are called now. With "Red" renamed to "Scarlet", a value " red " becomes "Scarlet"; if
    // another item of the list is labelled "RED", the values stay as they are. The new label is
    // bound first because SET precedes the subquery, which then picks the rows by rowid.
    return ExecuterSql(cnx,
                       QStringLiteral("UPDATE REF_EXTENSION SET sValeur = ? WHERE rowid IN (SELECT e.rowid FROM "
                                      "(SELECT ? AS idList, ? AS label, ? AS idItem) k")
                           + ITEM_VALUES + QLatin1Char(')'),
                       {newLabel, idList, oldLabel, idItem});
}

// ---------------------------------------------------------------- helpers

qint32 ReferenceId(qint64 value)
{
    // Checked before the cast, which would otherwise change the number silently: 2147483647
    // passes, 2147483648 throws Overflow.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        throw AppError(ErrorNumbers::Overflow);
    return static_cast<qint32>(value);
}

qint32 ReferenceId(const QString &cell)
{
    // An empty cell fails both conversions and throws TypeMismatch, so the id of a row not stored
    // yet must not be passed here; writeRow converts it only for updates.
    const QString t = TrimSpaces(cell);
    bool ok = false;
    // Tried as a whole number first, since a double cannot hold each large integer exactly.
    const qint64 n = t.toLongLong(&ok);
    if (ok)
        return ReferenceId(n);
    // Accepts forms such as "12.0" or "1e3". QString reads numbers here in the C locale, so "12,5"
    // with a comma is a TypeMismatch.
    const double d = t.toDouble(&ok);
    if (!ok)
        throw AppError(ErrorNumbers::TypeMismatch);
    qint64 rounded = 0;
    if (!RoundHalfEven(d, &rounded))
        throw AppError(ErrorNumbers::Overflow);
    // The rounded number still has to fit 32 bits: "3e9" gets this far and then throws Overflow.
    return ReferenceId(rounded);
}
