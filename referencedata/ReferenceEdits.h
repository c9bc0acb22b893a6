#pragma once

// The rows of the reference editors (frmRMParamDetail, frmRefDetail) and what
// their Apply and Delete write, without any widget.
//
// An editor shows the children of one node, one grid row each, with a state:
//   "OLD"  stored row, unchanged since the load      Apply: nothing
//   "NEW"  row added in the window (no id yet)       Apply: insert
//   "MOD"  stored row changed in the window          Apply: update

#include "platform/DbConnection.h"
#include "referencedata/ReferenceTables.h"

#include <QString>
#include <QVector>
#include <optional>

// The table and row kind an editor works on.
enum class ReferenceEditTable {
    ValueLists,        // lists or items (REF_LISTE)
    Categories,        // groups or subgroups (REF_CATEGORIE_P)
    Characteristics,   // characteristics of a subgroup, with their value list
};

inline const QString STATE_OLD = QStringLiteral("OLD");
inline const QString STATE_NEW = QStringLiteral("NEW");
inline const QString STATE_MOD = QStringLiteral("MOD");

// One editor row as its cells hold it.
struct ReferenceEditRow {
    QString code;
    QString label;
    QString state;
    QString id;          // "" for a row not stored yet
    QString listLabel;   // characteristics: label of the bound list, "" when none
    QString listId;      // characteristics: id of the bound list, "" when none
};

// The children of a node in the editor's read (by id): id, code, label, and
// for characteristics the binding.
ReferenceRows ReadReferenceEditRows(const DbConnectionPtr &cnx, ReferenceEditTable table, qint32 idParent);

// A label Apply refuses to give an item of a value list (told apart as the
// values that name items are: ItemKey), and why; the label as typed, blanks
// around aside.
struct ItemLabelClash {
    enum Kind {
        TakenByItem,   // renamed to the label another item has now, or a new
                       // item with the label of an item the rows rename
        ItemExists,    // a new item with the label an item has now and keeps
        TwoItems,      // the rows give the label to two items
        ProductsValue, // renamed to a label that products hold as a value of
                       // their own of a characteristic offering the list
    };
    QString label;
    Kind kind = TakenByItem;
};

// What Apply did.
struct ReferenceApplyResult {
    int written = 0;   // rows written
    // The label Apply refused to give an item; nothing was written.
    std::optional<ItemLabelClash> clash;
};

// Apply: writes, in the rows' order, the insert of every "NEW" row whose
// label is not blank (parent idParent; categories and characteristics get
// iNiveau) and the update of every "MOD" row; "OLD" rows and any other state
// write nothing. A characteristic with a list label is inserted or updated
// with its binding (list label and id); without one an update leaves the
// stored binding as it is. A changed group or subgroup gives its label to the
// products' copies (sCategorie, sFamille); a changed list gives its label to
// the characteristics' copies (sListe); a changed item gives its new label
// to the products' values that held the old one (see
// RenameValueListItemValues). The items of a list (idParent not the root)
// keep a label each: a new or changed label that another item of the list
// has before or after the Apply (ClashingItemLabel) writes nothing and is
// returned. So too a label that an item is renamed to while products hold
// it as a value of their own (one that is no item's) of a characteristic
// offering the list: the rename would make those values the item's for
// good. All the writes run in one transaction, and these checks come
// inside it before any write: on a failure everything is rolled back and
// the AppError is rethrown, so the tables and the products stay as they
// were.
ReferenceApplyResult ApplyReferenceEdits(const DbConnectionPtr &cnx, ReferenceEditTable table, qint32 idParent,
                                         qint16 iNiveau, const QVector<ReferenceEditRow> &rows);

// The first new or changed label of the rows (in their order) that another
// item of list idList has, as stored now or as the rows leave it; a row
// whose label still names what is stored gives none. Labels are told apart
// by ItemKey (letter case, and blanks and line ends at either end, aside),
// as the values that name them. Its kind: TakenByItem for a changed row whose label
// another item has now, and for a new row whose label an item has now but
// gives up by the rows (it holds the label until they are written: two
// steps); ItemExists for a new row whose label an item has now and keeps;
// TwoItems otherwise (the rows give the label to a second item).
std::optional<ItemLabelClash> ClashingItemLabel(const DbConnectionPtr &cnx, qint32 idList,
                                                const QVector<ReferenceEditRow> &rows);

// What still uses one stored row of the editor's table (see ReferenceUse).
ReferenceUse ReadReferenceEditRowUse(const DbConnectionPtr &cnx, ReferenceEditTable table, qint32 id);

// Delete of one stored row (list or item; group, subgroup or characteristic)
// when nothing uses it; a row in use is left as it is. Returns what uses it
// (nothing: the row was deleted). One transaction, so that nothing comes to
// use it between the check and the delete.
ReferenceUse DeleteReferenceEditRow(const DbConnectionPtr &cnx, ReferenceEditTable table, qint32 id);
