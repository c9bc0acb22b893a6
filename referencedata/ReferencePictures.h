#pragma once

#include <QIcon>
#include <QString>

// The pictures of the reference tree window, drawn in code (16 by 16).

// The tree's pictures by position 1 to 6 (see ReferenceTreePicture in
// referencedata/ReferenceTree.h); a null icon for any other position.
QIcon ReferenceTreeIcon(int picture);

// The tool bar's pictures by button key: "Nouveau" (a new page), "Modif" (a
// pencil), "Ouvrir" (an expanded branch), "Fermer" (a collapsed branch); a
// null icon for any other key.
QIcon ReferenceToolIcon(const QString &key);
