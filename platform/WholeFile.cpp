/*
 * Writes bytes through QSaveFile and copies files or folder trees by filling a ".part" path that
 * is renamed as the last step. CopyTree recurses and hands plain files to CopyOwnFile; RemovePart
 * clears the ".part" path before the copy and after a failure.
 */
#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool WriteWholeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

namespace {

bool CopyOwnFile(const QString &from, const QString &to)
{
    // QFile::copy refuses to overwrite, so a file already at the target has to go first.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        return false;
    // QFile::copy carries over the source's permissions, so the copy of a read-only file would be
    // read-only too.
    QFile(to).setPermissions(QFile(to).permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

bool CopyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    bool ok = true;
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &fi : entries) {
        const QString target = QDir(to).filePath(fi.fileName());
        if (fi.isSymLink())
            continue;
        // The copy stands left of &&, so the remaining entries are still copied after one has
        // failed.
        if (fi.isDir())
            ok = CopyTree(fi.filePath(), target) && ok;
        else if (fi.isFile())
            ok = CopyOwnFile(fi.filePath(), target) && ok;
    }
    return ok;
}

// A link is removed, never what it leads to.
void RemovePart(const QString &part)
{
    const QFileInfo fi(part);
    // isDir() follows links and is true for a link to a folder, hence the second test.
    if (fi.isDir() && !fi.isSymLink())
        QDir(part).removeRecursively();
    else
        QFile::remove(part);
}

}

bool CopyWhole(const QString &from, const QString &to)
{
    const QFileInfo source(from);
    const QString part = to + QStringLiteral(".part");
    RemovePart(part);
    const bool copied = source.isDir() ? CopyTree(from, part) : source.isFile() && CopyOwnFile(from, part);
    if (copied && QDir().rename(part, to))
        return true;
    RemovePart(part);
    return false;
}
