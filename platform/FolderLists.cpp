/*
 * Reads volumes and folders from the file system for the folder dialogs, keeping no state.
 * OpenableFolder() decides what can be listed, and MountedVolumes() drops the roots it refuses.
 * VolumeHolding() compares paths as text, so its roots must be clean paths such as
 * MountedVolumes() gives.
 */
#include "FolderLists.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

QList<VolumeEntry> MountedVolumes()
{
    QList<VolumeEntry> volumes;
    QStringList roots;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady())
            continue;
        const QString root = QDir::cleanPath(v.rootPath());
        // A root the folder list could not open would only fail when chosen.
        if (roots.contains(root) || OpenableFolder(root).isEmpty())
            continue;
        const QString name = v.name();
        const VolumeEntry entry{root, name.isEmpty() || name == root ? root
                                                                     : QStringLiteral("%1  [%2]").arg(root, name)};
        // The root of the file system heads the list.
        if (root == QDir::rootPath()) {
            roots.prepend(root);
            volumes.prepend(entry);
        } else {
            roots << root;
            volumes << entry;
        }
    }
    // The root is listed even when the system did not report it or it was passed over above.
    if (!roots.contains(QDir::rootPath()))
        volumes.prepend(VolumeEntry{QDir::rootPath(), QDir::rootPath()});
    return volumes;
}

QString VolumeHolding(const QStringList &roots, const QString &folder)
{
    const QString f = QDir::cleanPath(QDir(folder).absolutePath());
    QString best;
    for (const QString &root : roots) {
        // The added slash keeps "/mnt/usb" from holding "/mnt/usb2". The root needs its own test,
        // since "/" plus a slash would match no clean path.
        const bool holds = f == root || root == QDir::rootPath() || f.startsWith(root + QLatin1Char('/'));
        // For "/mnt/usb/a" both "/" and "/mnt/usb" hold the folder, and the longer one wins.
        if (holds && root.size() > best.size())
            best = root;
    }
    return best;
}

QString OpenableFolder(const QString &folder)
{
    const QFileInfo fi(folder);
    // A folder needs the read right to be listed and the execute right to be entered.
    if (folder.isEmpty() || !fi.isDir() || !fi.isReadable() || !fi.isExecutable())
        return QString();
    return QDir::cleanPath(fi.absoluteFilePath());
}

QList<FolderEntry> FolderEntries(const QString &folder)
{
    QList<FolderEntry> entries;
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList chain;
    for (QDir up(path);;) {
        chain.prepend(up.absolutePath());
        // Also ends when the parent cannot be entered; the chain then starts below the root.
        if (up.isRoot() || !up.cdUp())
            break;
    }
    int level = 0;
    for (const QString &p : chain) {
        // "/srv/data" gives "/" at level 0, "srv" at 1 and "data" at 2, which leaves level 3 for
        // its sub-folders.
        entries << FolderEntry{p, level == 0 ? p : QDir(p).dirName(), level, true};
        ++level;
    }
    const QFileInfoList subs = QDir(path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &s : subs)
        entries << FolderEntry{QDir::cleanPath(s.absoluteFilePath()), s.fileName(), level, false};
    return entries;
}
