/*
 * Turns the rows of a tree read into nodes in a single pass. A row can only be attached to a
 * parent already laid out, so the result relies on parents coming before their children.
 */
#include "ReferenceTree.h"

#include <QSet>

QString ReferenceNodeKey(qint64 id)
{
    return QStringLiteral("R") + QString::number(id);
}

namespace {

// The picture of a row that has a parent; 0 when the row adds no node.
int childPicture(const ReferenceRow &row, ReferenceTreeMode mode)
{
    if (mode == ReferenceTreeMode::ValueLists)
        return *row.idParent == REFERENCE_ROOT_ID ? PicturePage : PictureBall;
    switch (row.iNiveau.value_or(0)) {
    case 1: return PictureShapes;
    case 2: return PictureBall;
    case 3: return PicturePage;
    default: return 0;
    }
}

}

ReferenceTreeLayout LayOutReferenceTree(const ReferenceRows &rows, ReferenceTreeMode mode)
{
    if (rows.size() > REFERENCE_MAX_ROWS)
        throw AppError(ErrorNumbers::Overflow);
    ReferenceTreeLayout layout;
    QSet<QString> keys;
    bool orphanReported = false;
    for (const ReferenceRow &row : rows) {
        if (!row.id)
            continue;
        ReferenceTreeNode node;
        node.key = ReferenceNodeKey(*row.id);
        node.text = row.libelle();
        node.id = *row.id;
        if (!row.idParent) {
            node.picture = mode == ReferenceTreeMode::ValueLists ? PictureShapes : PictureArrows;
        } else {
            node.picture = childPicture(row, mode);
            // The key is not recorded for such a row, so its children find no parent below and do
            // count as failures.
            if (node.picture == 0)
                continue;
            node.parentKey = ReferenceNodeKey(*row.idParent);
            // A row left out here takes its whole branch along. With row 5 gone, row 7 (parent 5)
            // fails, then row 9 (parent 7) too: two failures for categories, one for value lists.
            if (!keys.contains(node.parentKey)) {
                if (mode == ReferenceTreeMode::Categories || !orphanReported)
                    layout.failures << AppError(ErrorNumbers::ElementNotFound);
                orphanReported = true;
                continue;
            }
        }
        keys.insert(node.key);
        layout.nodes << node;
    }
    return layout;
}
