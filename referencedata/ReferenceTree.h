#pragma once

// How the reference tree window lays out the rows of a tree read
// (ReadCategoryTree / ReadValueListTree) as nodes, without any widget.

#include "platform/AppError.h"
#include "referencedata/ReferenceTables.h"

#include <QString>
#include <QVector>

enum class ReferenceTreeMode { ValueLists, Categories };

// Positions of the tree's pictures (1-based, as the window's picture list).
enum ReferenceTreePicture : int {
    PictureShapes = 1,      // three coloured shapes: a list, a group
    PictureBall = 2,        // blue ball: an item, a subgroup
    PictureTriangles = 3,   // square of four triangles (not used)
    PictureArrows = 4,      // three arrows in a circle: the category root
    PicturePage = 5,        // page of text: a list, a characteristic
    PicturePageTick = 6,    // page with a green tick (not used)
};

// One node to add: its key ("R" and the row's id), the key of its parent
// ("" for a top-level node), its text (the label) and its id.
struct ReferenceTreeNode {
    QString key;
    QString parentKey;
    QString text;
    qint64 id = 0;
    int picture = 0;
};

struct ReferenceTreeLayout {
    QVector<ReferenceTreeNode> nodes;   // in read order, parents first
    // Rows left out because their parent has no node (error 35601):
    // categories give one failure per such row; value lists only the first
    // (one box per fill), the other such rows are left out silently.
    QVector<AppError> failures;
};

// The key of a row's node.
QString ReferenceNodeKey(qint64 id);

// Rows without id add no node. A row without parent is a top-level node
// (value lists picture 1, categories picture 4). Value lists: children of
// the root picture 5, deeper rows picture 2. Categories: iNiveau 1, 2, 3
// give pictures 1, 2, 5; any other level adds no node and no failure.
// More than 32767 rows throw AppError Overflow (the tree stays empty).
ReferenceTreeLayout LayOutReferenceTree(const ReferenceRows &rows, ReferenceTreeMode mode);

// Largest number of rows or nodes a tree or an editor's grid holds (counts
// are 16-bit).
constexpr int REFERENCE_MAX_ROWS = 32767;
