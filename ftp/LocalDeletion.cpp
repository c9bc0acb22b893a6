#include "LocalDeletion.h"

#include "ftp/FtpPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

bool IsLink(const QString &path)
{
    return QFileInfo(path).isSymLink();
}

// Gives the owner the right to delete a file, or to list and empty a
// folder. Never applied through a link: chmod would change its target.
void AllowDeletion(const QString &path, bool folder)
{
    if (IsLink(path))
        return;
    QFile::Permissions p = QFile::permissions(path) | QFile::WriteOwner | QFile::ReadOwner;
    if (folder)
        p |= QFile::ExeOwner;
    QFile::setPermissions(path, p);
}

UserText Stays(const QString &path)
{
    return UserText::key(QStringLiteral("ftp46"), {path});
}

// The links of a folder that its listing leaves out: those that lead
// nowhere (a missing target, a loop), also one whose target the walk has
// just deleted. The walk still deletes them, as links.
QStringList LinksNotListed(const QString &folder, const QVector<LocalEntry> &listed)
{
    QSet<QString> names;
    for (const LocalEntry &e : listed)
        names.insert(e.name);
    QStringList links;
    const QFileInfoList all = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                         QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &fi : all)
        if (fi.isSymLink() && !names.contains(fi.fileName()))
            links << fi.fileName();
    return links;
}

} // namespace

QVector<LocalEntry> LocalFolderEntries(const QString &folder)
{
    QVector<LocalEntry> out;
    const QDir dir(folder);
    if (!dir.exists())
        return out;
    for (const QDir::Filters kind : {QDir::Dirs, QDir::Files}) {
        // Name order, letter case ignored (ties in case order). A name that
        // begins with a dot (.htaccess) is a file like any other.
        QFileInfoList infos = dir.entryInfoList(kind | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        std::stable_sort(infos.begin(), infos.end(), [](const QFileInfo &a, const QFileInfo &b) {
            return a.fileName().compare(b.fileName(), Qt::CaseInsensitive) < 0;
        });
        for (const QFileInfo &fi : std::as_const(infos)) {
            LocalEntry e;
            e.name = fi.fileName();
            e.folder = kind == QDir::Dirs;
            e.size = fi.size();
            e.modified = fi.lastModified();
            e.path = folder + e.name;
            out << e;
        }
    }
    return out;
}

bool LocalDeletion::IsTree(const QString &path, bool folderEntry)
{
    return folderEntry && !IsLink(path);
}

DeletionFailure LocalDeletion::deleteEntry(const QString &path, bool folderEntry)
{
    DeletionFailure failure;
    if (IsTree(path, folderEntry)) {
        QString tree = path;
        DeletionFailure walked;
        deleteTree(QString(), tree, &walked);
        if (LocalPathExists(path)) {
            // Named by the entry inside it that resisted.
            failure.entry = walked.entry.isEmpty() ? path : walked.entry;
            failure.text = StoppedTreeText(path, failure.entry);
        }
        return failure;
    }
    // Files, and links of either kind: a link goes as a link.
    AllowDeletion(path, false);
    QFile::remove(path);
    if (LocalPathExists(path))
        failure.text = Stays(path);
    return failure;
}

bool LocalDeletion::DeleteLocalTree(QString &path)
{
    DeletionFailure failure;
    return deleteTree(QString(), path, &failure);
}

// The folder as the local pane lists it, then the links it leaves out.
bool LocalDeletion::listFolder(QString &path, QVector<WorkEntry> *entries, DeletionFailure *)
{
    AllowDeletion(path, true);
    NormalizePath(path);
    const QVector<LocalEntry> listed = LocalFolderEntries(path);
    for (const LocalEntry &e : listed)
        entries->append({e.name, IsTree(e.path, e.folder) ? Kind::Folder : Kind::File, e.path});
    for (const QString &link : LinksNotListed(path, listed))
        entries->append({link, Kind::File, path + link});
    return true;
}

// A file that stays is left, and the walk goes on.
bool LocalDeletion::deleteFile(const QString &path, DeletionFailure *failure)
{
    AllowDeletion(path, false);
    QFile::remove(path);
    if (LocalPathExists(path))
        fail(failure, 0, Stays(path));
    return true;
}

// A folder that stays is named by what keeps it there that the pane does
// not show (a pipe, a socket, a device), else by itself.
bool LocalDeletion::removeFolder(const QString &, const QString &path, DeletionFailure *failure)
{
    QDir().rmdir(path);
    if (!LocalPathExists(path))
        return true;
    failure->entry = path;
    const QString folder = path + QLatin1Char('/');
    QStringList listed;
    for (const LocalEntry &e : LocalFolderEntries(folder))
        listed << e.name;
    const QStringList there = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                   QDir::Name | QDir::IgnoreCase);
    for (const QString &name : there) {
        if (!listed.contains(name)) {
            failure->entry = folder + name;
            return fail(failure, 0, Stays(failure->entry));
        }
    }
    return fail(failure, 0, Stays(path));
}
