#pragma once

// What the drive and folder lists of the folder dialogs show, without the
// widgets: the volumes of the machine and a folder's entries.

#include <QList>
#include <QString>
#include <QStringList>

struct VolumeEntry {
    QString root;   // root folder, the volume's identity
    QString label;  // shown text: the root, and the volume's name when it has one
};

// The mounted volumes whose root can be opened, each once; "/" always first.
QList<VolumeEntry> MountedVolumes();
// Of the roots, the one that holds the folder (the longest that does); "" when none.
QString VolumeHolding(const QStringList &roots, const QString &folder);

struct FolderEntry {
    QString path;       // absolute path
    QString name;       // name shown ("/" for the root)
    int level = 0;      // 0 for the root
    bool open = false;  // an ancestor or the folder itself (not a sub-folder)
};

// The clean absolute path of a folder that can be listed; "" when it cannot.
QString OpenableFolder(const QString &folder);
// The folder's ancestors from the root down, the folder itself, then its
// sub-folders (hidden ones left out) sorted ignoring case, one level deeper.
QList<FolderEntry> FolderEntries(const QString &folder);
