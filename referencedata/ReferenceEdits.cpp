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
        if (insert)
            InsertCategoryRow(cnx, idParent, row.code, row.label, iNiveau);
        else
            UpdateCategoryRow(cnx, ReferenceId(row.id), row.code, row.label);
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
    // Every row or none: a failure half-way must not leave the edit half
    // applied.
    InTransaction(cnx, [&] {
        for (const ReferenceEditRow &row : written)
            writeRow(cnx, table, idParent, iNiveau, row);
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
