#include "ReferenceEdits.h"

#include "core/clsString.h"
#include "platform/ItemName.h"
#include "platform/Transaction.h"

namespace {

bool isWritten(const ReferenceEditRow &row)
{
    return (row.state == STATE_NEW && !TrimSpaces(row.label).isEmpty()) || row.state == STATE_MOD;
}

void writeRow(const DbConnectionPtr &cnx, ReferenceEditTable table, qint32 idParent, qint16 iNiveau,
              const ReferenceEditRow &row)
{
    const bool insert = row.state == STATE_NEW;
    switch (table) {
    case ReferenceEditTable::ValueLists:
        if (insert) {
            InsertValueListRow(cnx, idParent, row.code, row.label);
        } else {
            UpdateValueListRow(cnx, ReferenceId(row.id), row.code, row.label);
            // A list: the characteristics bound to it show its label.
            if (idParent == REFERENCE_ROOT_ID)
                UpdateCharacteristicListCopies(cnx, ReferenceId(row.id), row.label);
        }
        return;
    case ReferenceEditTable::Categories:
        if (insert) {
            InsertCategoryRow(cnx, idParent, row.code, row.label, iNiveau);
        } else {
            UpdateCategoryRow(cnx, ReferenceId(row.id), row.code, row.label);
            UpdateProductLabelCopies(cnx, ReferenceId(row.id), row.label);
        }
        return;
    case ReferenceEditTable::Characteristics:
        if (row.listLabel.isEmpty()) {
            if (insert)
                InsertCategoryRow(cnx, idParent, row.code, row.label, iNiveau);
            else
                UpdateCategoryRow(cnx, ReferenceId(row.id), row.code, row.label);
        } else if (insert) {
            InsertCharacteristicWithList(cnx, idParent, row.code, row.label, iNiveau, row.listLabel,
                                         ReferenceId(row.listId));
        } else {
            UpdateCharacteristicWithList(cnx, ReferenceId(row.id), row.code, row.label, row.listLabel,
                                         ReferenceId(row.listId));
        }
        return;
    }
}

}

ReferenceRows ReadReferenceEditRows(const DbConnectionPtr &cnx, ReferenceEditTable table, qint32 idParent)
{
    switch (table) {
    case ReferenceEditTable::ValueLists: return ReadValueListChildren(cnx, idParent);
    case ReferenceEditTable::Categories: return ReadCategoryChildren(cnx, idParent);
    case ReferenceEditTable::Characteristics: return ReadCharacteristicsForEditing(cnx, idParent);
    }
    return {};
}

std::optional<ItemLabelClash> ClashingItemLabel(const DbConnectionPtr &cnx, qint32 idList,
                                                const QVector<ReferenceEditRow> &rows)
{
    // The items as stored, and the labels they have once the rows are
    // written, as the values that name them (ItemKey).
    struct Item {
        qint64 id;
        QString before;
        QString after;
    };
    QVector<Item> items;
    for (const ReferenceRow &stored : ReadValueListChildren(cnx, idList)) {
        if (stored.id && stored.sLibelle)
            items << Item{*stored.id, ItemKey(*stored.sLibelle), ItemKey(*stored.sLibelle)};
    }
    QVector<qint64> ids(rows.size(), 0);   // 0: a new item
    for (int i = 0; i < rows.size(); ++i) {
        const ReferenceEditRow &row = rows.at(i);
        if (!isWritten(row) || row.state != STATE_MOD)
            continue;
        ids[i] = ReferenceId(row.id);
        for (Item &item : items) {
            if (item.id == ids.at(i))
                item.after = ItemKey(row.label);
        }
    }
    for (int i = 0; i < rows.size(); ++i) {
        const ReferenceEditRow &row = rows.at(i);
        if (!isWritten(row))
            continue;
        const QString label = ItemKey(row.label);
        bool same = false;
        bool held = false;    // by another item now
        bool kept = false;    // by another item now and once the rows are written
        bool given = false;   // to another item by the rows
        for (const Item &item : items) {
            if (item.id == ids.at(i)) {
                same = item.before == label;
            } else {
                held = held || item.before == label;
                kept = kept || (item.before == label && item.after == label);
                given = given || item.after == label;
            }
        }
        // Two new items with one label.
        for (int j = 0; j < rows.size() && !given; ++j) {
            const ReferenceEditRow &other = rows.at(j);
            given = j != i && other.state == STATE_NEW && isWritten(other) && ItemKey(other.label) == label;
        }
        if (same || !(held || given))
            continue;
        const QString shown = TrimSpaces(row.label);
        if (!held)
            return ItemLabelClash{shown, ItemLabelClash::TwoItems};
        // A new item whose label an item renamed by the same rows still
        // has: the list shows no such item, yet the label is taken until
        // the rename is written.
        return ItemLabelClash{shown, row.state == STATE_NEW && kept ? ItemLabelClash::ItemExists
                                                                    : ItemLabelClash::TakenByItem};
    }
    return std::nullopt;
}

namespace {

// The first changed item of the rows (items of list idList) renamed to a
// label that stored products hold as a value of their own of a
// characteristic offering the list (see CountProductsHoldingLabel).
std::optional<ItemLabelClash> labelHeldByProducts(const DbConnectionPtr &cnx, qint32 idList,
                                                  const QVector<ReferenceEditRow> &rows)
{
    for (const ReferenceEditRow &row : rows) {
        if (row.state != STATE_MOD)
            continue;
        const qint32 id = ReferenceId(row.id);
        const std::optional<ReferenceRow> stored = ReadValueListRow(cnx, id);
        if (stored && !NamesItem(row.label, stored->libelle())
            && CountProductsHoldingLabel(cnx, idList, id, row.label) > 0)
            return ItemLabelClash{TrimSpaces(row.label), ItemLabelClash::ProductsValue};
    }
    return std::nullopt;
}

}

ReferenceApplyResult ApplyReferenceEdits(const DbConnectionPtr &cnx, ReferenceEditTable table, qint32 idParent,
                                         qint16 iNiveau, const QVector<ReferenceEditRow> &rows)
{
    ReferenceApplyResult result;
    QVector<ReferenceEditRow> written;
    for (const ReferenceEditRow &row : rows) {
        if (isWritten(row))
            written << row;
    }
    if (written.isEmpty())
        return result;
    // Every row or none, with what the renames change in the products: a
    // failure half-way must not leave the edit half applied.
    InTransaction(cnx, [&] {
        // An item's values are found by its label: two items with one label,
        // or an item renamed to a value that products hold of their own,
        // would merge those values for good. Checked before any write.
        if (table == ReferenceEditTable::ValueLists && idParent != REFERENCE_ROOT_ID) {
            result.clash = ClashingItemLabel(cnx, idParent, written);
            if (!result.clash)
                result.clash = labelHeldByProducts(cnx, idParent, written);
            if (result.clash)
                return;
        }
        // The items' old labels, read before anything is written: their
        // products follow once the whole list has its new labels.
        struct Renamed {
            qint32 id;
            qint64 idList;
            QString oldLabel;
            QString newLabel;
        };
        QVector<Renamed> renamed;
        if (table == ReferenceEditTable::ValueLists) {
            for (const ReferenceEditRow &row : written) {
                if (row.state != STATE_MOD)
                    continue;
                const qint32 id = ReferenceId(row.id);
                const std::optional<ReferenceRow> stored = ReadValueListRow(cnx, id);
                if (stored && stored->idParent && stored->sLibelle)
                    renamed << Renamed{id, *stored->idParent, *stored->sLibelle, row.label};
            }
        }
        for (const ReferenceEditRow &row : written)
            writeRow(cnx, table, idParent, iNiveau, row);
        for (const Renamed &r : renamed)
            RenameValueListItemValues(cnx, r.id, r.idList, r.oldLabel, r.newLabel);
        result.written = written.size();
    });
    return result;
}

ReferenceUse ReadReferenceEditRowUse(const DbConnectionPtr &cnx, ReferenceEditTable table, qint32 id)
{
    return table == ReferenceEditTable::ValueLists ? ReadValueListRowUse(cnx, id) : ReadCategoryRowUse(cnx, id);
}

ReferenceUse DeleteReferenceEditRow(const DbConnectionPtr &cnx, ReferenceEditTable table, qint32 id)
{
    return InTransaction(cnx, [&] {
        const ReferenceUse use = ReadReferenceEditRowUse(cnx, table, id);
        if (use.inUse())
            return use;
        if (table == ReferenceEditTable::ValueLists)
            DeleteValueListRow(cnx, id);
        else
            DeleteCategoryRow(cnx, id);
        return use;
    });
}
