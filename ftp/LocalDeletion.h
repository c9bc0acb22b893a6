#pragma once

#include "ftp/TreeDeletion.h"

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

// Deleting entries of the local disk, folders with everything below them
// (TreeDeletion; the working list is the folder as the local pane lists
// it, with the links it leaves out, those that lead nowhere, after its
// files: so a pipe, a socket or a device stays, and with it its folder,
// which is then named by that entry). Before an entry is
// deleted its owner is given the right to delete it (and to list and empty
// a folder); never through a link, which goes itself, its target untouched.
class LocalDeletion : private TreeDeletion
{
public:
    // The order in which a tree deletion takes the sub-folders it lists.
    using TreeDeletion::setFolderOrder;

    // Whether the entry at path goes with everything below it: a folder
    // entry that is not a link.
    static bool IsTree(const QString &path, bool folderEntry);

    // Deletes one entry; the failure names the path when something of it
    // stays, and for a folder the entry inside it that resisted.
    DeletionFailure deleteEntry(const QString &path, bool folderEntry);

    // Deletes the folder at path with everything below it (a path ending
    // in "/" only empties it); false when something stays.
    bool DeleteLocalTree(QString &path);

private:
    bool listFolder(QString &path, QVector<WorkEntry> *entries, DeletionFailure *failure) override;
    bool deleteFile(const QString &path, DeletionFailure *failure) override;
    bool removeFolder(const QString &parent, const QString &path, DeletionFailure *failure) override;
    bool stopped() const override { return false; }
};
