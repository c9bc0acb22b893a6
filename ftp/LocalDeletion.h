#pragma once

#include "ftp/TreeDeletion.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

// One entry of a local folder as the local pane lists it.
struct LocalEntry {
    QString name;
    bool folder = false;
    qint64 size = 0;
    QDateTime modified;
    QString path;          // the folder and the name
};

// The entries of a local folder (its path ends with "/"): its folders, then
// its files, each in name order (letter case ignored), names that begin with
// a dot included; pipes, sockets and devices are not listed. Links are listed
// as what they lead to; dangling ones not at all.
QVector<LocalEntry> LocalFolderEntries(const QString &folder);

// A name as the disk holds it (bytes), as text: as it stands when it is
// UTF-8; else each byte that is no part of UTF-8 as its Latin-1 letter (a
// name from an old archive), or "\uFFFD" where there is none.
QString ShownLocalName(const QByteArray &name);

// Deleting entries of the local disk, folders with everything below them.
// A tree is walked from the folders it has open (each entered by its name
// in its parent, never through a link), with a list of open folders in
// place of calls within calls, so that neither the depth of the tree nor
// the length of its paths matters: everything below the folder goes, its
// sub-folders first, depth first, in the order of the pane that shows each
// folder (FolderOrder) and else in the pane's own; the first sub-folder
// that stays stops the whole deletion; a file that stays is left and the
// walk goes on; then the folder itself goes. Every link, whatever it leads
// to, goes as a link; a pipe, a socket or a device stays, and with it its
// folder, which is then named by that entry. A folder on which another
// file system is mounted is not entered, nor one that the walk has open
// already: it stays. Names that are not text (ShownLocalName) go like the
// others. Before an entry is deleted its owner is given the right to
// delete it (and to list and empty a folder); never through a link.
class LocalDeletion
{
public:
    // The order in which a tree deletion takes the sub-folders it lists.
    void setFolderOrder(TreeDeletion::FolderOrder order) { m_order = std::move(order); }

    // Whether the entry at path goes with everything below it: a folder
    // entry that is not a link.
    static bool IsTree(const QString &path, bool folderEntry);

    // Deletes one entry; the failure names the path when something of it
    // stays, and for a folder the entry inside it that resisted, with the
    // system's reason when there is one.
    DeletionFailure deleteEntry(const QString &path, bool folderEntry);

    // Deletes the folder at path with everything below it (a path ending
    // in "/" only empties it); false when something stays. The path is
    // left ending in "/".
    bool DeleteLocalTree(QString &path);

private:
    bool deleteTree(const QString &path, DeletionFailure *failure);

    TreeDeletion::FolderOrder m_order;
};
