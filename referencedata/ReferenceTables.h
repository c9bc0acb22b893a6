#pragma once

// The two reference trees of the catalogue and every statement on them.
// Product record, product list and web shop read through these functions;
// the reference data editor (frmMaterial and its two detail windows) is the
// only writer.
//
//   REF_CATEGORIE_P  category tree: root (id 1, no parent) > groups
//                    (iNiveau 1) > subgroups (2) > characteristics (3).
//                    A characteristic may be bound to a value list: sListe
//                    (the list's label, copied when bound) and idListe.
//   REF_LISTE        value lists: root (id 1, no parent) > lists > items.
//
// What callers may rely on:
// - The roots have id 1; groups and lists are the rows whose parent is 1.
// - Ids come from the database (AUTOINCREMENT: never reused), so a child's
//   id is always above its parent's and a new row never adopts the children
//   of a deleted one.
// - There is no cascade: a deleted node leaves its children (orphans), the
//   products' ids and label copies, and the bindings to a deleted list. The
//   editors therefore delete only rows that nothing uses (ReadCategoryRowUse,
//   ReadValueListRowUse).
// - A rename reaches the products when the editors apply it: the label copies
//   of a group or subgroup (UpdateProductLabelCopies) and the values that hold
//   a list item by its label (RenameValueListItemValues); a list's rename
//   reaches the characteristics' copies of its label
//   (UpdateCharacteristicListCopies). The writes of one row (Update...Row) do
//   not do it by themselves.
// - The items of a value list each have a label of their own, told apart as
//   the values that name them are (ItemKey: letter case, and blanks and line
//   ends at either end, aside): the editors refuse an Apply that would give
//   an item another item's label, or rename an item to a value that products
//   hold of their own.
// - Nothing here rewrites idRef_parent, sets sListe/idListe back to NULL,
//   or writes a root row.
// - Reads in "table order" are ordered by id. Every value is bound. A read
//   takes its id as the caller holds it: one that names no row (beyond 32
//   bits, say) finds nothing.
// - A failing statement throws AppError; nothing is retried.

#include "platform/DbConnection.h"

#include <QString>
#include <QVector>
#include <optional>

// One row of a read; each read fills the columns it selects, NULL read as an
// empty optional.
struct ReferenceRow {
    std::optional<qint64> id;          // idRef_Categorie or idRef_liste
    std::optional<qint64> idParent;    // idRef_parent
    std::optional<QString> sCode;
    std::optional<QString> sLibelle;
    std::optional<qint64> iNiveau;     // categories only
    std::optional<QString> sListe;     // characteristics only
    std::optional<qint64> idListe;     // characteristics only

    QString libelle() const { return sLibelle.value_or(QString()); }
};
using ReferenceRows = QVector<ReferenceRow>;

// Id of the root row of both trees.
constexpr qint32 REFERENCE_ROOT_ID = 1;

// ---------------------------------------------------------------- reads

// The whole category tree (idParent, id, sCode, sLibelle, iNiveau): by
// parent id (the root's NULL first), then id, so that every parent comes
// before its children.
ReferenceRows ReadCategoryTree(const DbConnectionPtr &cnx);
// The whole value-list tree (idParent, id, sCode, sLibelle), same order.
ReferenceRows ReadValueListTree(const DbConnectionPtr &cnx);

// Children of a category node (id, sCode, sLibelle), by id.
ReferenceRows ReadCategoryChildren(const DbConnectionPtr &cnx, qint64 idParent);
// Children of a value-list node (id, sCode, sLibelle), by id.
ReferenceRows ReadValueListChildren(const DbConnectionPtr &cnx, qint64 idParent);
// Characteristics of a subgroup with their codes, for the characteristic
// editor (id, sCode, sLibelle, sListe, idListe), by id.
ReferenceRows ReadCharacteristicsForEditing(const DbConnectionPtr &cnx, qint64 idSubgroup);

// The value lists, children of the root (id, sLibelle), by id.
ReferenceRows ReadValueLists(const DbConnectionPtr &cnx);
// The groups, children of the root (id, sLibelle), by id.
ReferenceRows ReadGroups(const DbConnectionPtr &cnx);
// The subgroups of a group (id, sLibelle), by id.
ReferenceRows ReadSubgroups(const DbConnectionPtr &cnx, qint64 idGroup);
// The characteristics of a subgroup (id, sLibelle, sListe, idListe), by id:
// what the product record and the product pages show. A characteristic is
// list-valued when sListe is set; its values are then the items of idListe.
ReferenceRows ReadCharacteristics(const DbConnectionPtr &cnx, qint64 idSubgroup);
// The items of a value list (id, sLibelle), by id.
ReferenceRows ReadValueListItems(const DbConnectionPtr &cnx, qint64 idList);

// The label of one node of the category tree, by its id; "" when there is
// no such node or its label is NULL. For the label copies of a product's
// group and subgroup.
QString ReadCategoryLabel(const DbConnectionPtr &cnx, qint64 id);

// ------------------------------------------------------- choice lists

// One entry of a group or subgroup choice: a row's id and label.
struct ReferenceEntry {
    qint64 id = 0;
    QString label;
};
using ReferenceEntries = QVector<ReferenceEntry>;

// What a choice does with a row whose id or label is NULL.
enum class NullRows {
    Paired,    // kept, the id as 0 and the label as "": one entry per row
    LeftOut,   // left out
};

// The entries of a group or subgroup choice, by the name the windows give
// the list: "REF_CATEGORIE_P" the groups (ReadGroups), "REF_FAMILLE" the
// subgroups of idGroup (ReadSubgroups), by id. Any other name raises
// AppError InvalidCall.
ReferenceEntries ReadCategoryChoice(const DbConnectionPtr &cnx, const QString &nomTable, qint64 idGroup,
                                    NullRows nullRows);

// ---------------------------------------------------------------- writes
// Codes are stored trimmed of spaces, labels as given. Inserts refuse a
// label that is blank (AppError InvalidCall); updates and deletes refuse the
// root row (AppError InvalidCall).

// A new list (parent the root) or item (parent a list).
void InsertValueListRow(const DbConnectionPtr &cnx, qint32 idParent, const QString &code, const QString &label);
// A new group, subgroup, or characteristic without a value list; iNiveau is
// the depth of the parent plus one (1 under the root).
void InsertCategoryRow(const DbConnectionPtr &cnx, qint32 idParent, const QString &code, const QString &label,
                       qint16 iNiveau);
// A new characteristic bound to a value list.
void InsertCharacteristicWithList(const DbConnectionPtr &cnx, qint32 idParent, const QString &code,
                                  const QString &label, qint16 iNiveau, const QString &listLabel, qint32 idList);

// New code and label of a list or item.
void UpdateValueListRow(const DbConnectionPtr &cnx, qint32 id, const QString &code, const QString &label);
// New code and label of a group, subgroup or characteristic; a
// characteristic keeps its binding.
void UpdateCategoryRow(const DbConnectionPtr &cnx, qint32 id, const QString &code, const QString &label);
// New code, label and value list of a characteristic.
void UpdateCharacteristicWithList(const DbConnectionPtr &cnx, qint32 id, const QString &code, const QString &label,
                                  const QString &listLabel, qint32 idList);

// Deletes one row (its children stay).
void DeleteValueListRow(const DbConnectionPtr &cnx, qint32 id);
void DeleteCategoryRow(const DbConnectionPtr &cnx, qint32 id);

// What still refers to a stored row, so that its delete would strand it.
struct ReferenceUse {
    qint64 products = 0;          // products classed under it or holding a value of it (or it as a value)
    qint64 children = 0;          // rows whose parent it is
    qint64 characteristics = 0;   // characteristics bound to it (a value list)

    bool inUse() const { return products > 0 || children > 0 || characteristics > 0; }
};
// A group, subgroup or characteristic: the stored products whose group or
// subgroup it is or that hold a value (not blank) of it, and its children.
ReferenceUse ReadCategoryRowUse(const DbConnectionPtr &cnx, qint32 id);
// A list or item: its children, the characteristics bound to it, and the
// stored products whose value of a characteristic offering the item's list
// names the item's label (ItemKey; a blank label is held by none), unless
// another item of that list has the same label.
ReferenceUse ReadValueListRowUse(const DbConnectionPtr &cnx, qint32 id);
// The stored products whose value of a characteristic offering list idList
// names label (ItemKey; a blank label is held by none), unless an item of
// the list other than idItem has that label. For
// the label of item idItem: the products that hold that item; for another
// label: the products that hold it as a value of their own.
qint64 CountProductsHoldingLabel(const DbConnectionPtr &cnx, qint64 idList, qint64 idItem, const QString &label);

// ------------------------------------------------------------- renames
// For the editors' Apply, which runs them in the transaction of its writes.

// One list or item (id, idParent, sLibelle); none when there is no such row.
std::optional<ReferenceRow> ReadValueListRow(const DbConnectionPtr &cnx, qint32 id);

// The products' copies of the label of category row id: sCategorie of the
// products whose group (idCategorie) it is, sFamille of those whose subgroup
// (idFamille) it is, set to label where they differ. A blank label changes
// nothing. Returns the number of copies written.
int UpdateProductLabelCopies(const DbConnectionPtr &cnx, qint32 id, const QString &label);

// The characteristics' copies of the label of value list id (sListe of the
// characteristics bound to it), set to label where they differ; an unbound
// characteristic (sListe NULL) stays unbound, and a blank label changes
// nothing. Returns the number of copies written.
int UpdateCharacteristicListCopies(const DbConnectionPtr &cnx, qint32 id, const QString &label);

// After item idItem of list idList was renamed from oldLabel to newLabel:
// the values that held it by its old label (the products ReadValueListRowUse
// counts, matched alike) take the new label, unless the list still offers
// the old label through another item; a rename of letter case or blanks
// only reaches them too. Nothing when the label is the same text or the new
// one is blank. Returns the number of values written.
int RenameValueListItemValues(const DbConnectionPtr &cnx, qint32 idItem, qint64 idList, const QString &oldLabel,
                              const QString &newLabel);

// ---------------------------------------------------------------- helpers

// An id or level as a grid cell or a read holds it, as a 32-bit number:
// spaces around are ignored, a fraction is rounded half to even; a text that
// is no number throws AppError TypeMismatch, a number beyond 32 bits
// Overflow.
qint32 ReferenceId(const QString &cell);
qint32 ReferenceId(qint64 value);
