#include "ReferenceEdits.h"

#include "core/clsString.h"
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
        if (insert)
            InsertValueListRow(cnx, idParent, row.code, row.label);
        else
            UpdateValueListRow(cnx, ReferenceId(row.id), row.code, row.label);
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

int ApplyReferenceEdits(const DbConnectionPtr &cnx, ReferenceEditTable table, qint32 idParent, qint16 iNiveau,
                        const QVector<ReferenceEditRow> &rows)
{
    QVector<ReferenceEditRow> written;
    for (const ReferenceEditRow &row : rows) {
        if (isWritten(row))
            written << row;
    }
    if (written.isEmpty())
        return 0;
    // Every row or none, with what the renames change in the products: a
    // failure half-way must not leave the edit half applied.
    InTransaction(cnx, [&] {
        // The items' old labels, read before anything is written: their
        // products follow once the whole list has its new labels, so that
        // two items that swap labels leave the values as they are.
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
    });
    return written.size();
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
