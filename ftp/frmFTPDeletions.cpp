// Deleting the selected entries of the local and the remote pane, folders
// with everything below them. Each pane serves as the walk's working list:
// the folder being deleted is listed into it and its rows are gone through.

#include "frmFTP.h"

#include "core/Globales.h"
#include "ftp/FtpPaths.h"
#include "platform/FtpClient.h"
#include "platform/MsgBox.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kRemoved = QStringLiteral("Remove");

bool IsLink(const QString &path)
{
    return QFileInfo(path).isSymLink();
}

// Something of that name is there, a dangling link included.
bool Present(const QString &path)
{
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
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

QString LocalFailure(const QString &path)
{
    return QStringLiteral("Cannot delete %1").arg(path);
}

} // namespace

// The connection or the user ended the work: a tree deletion stops at
// every level on such a failure.
bool frmFTP::EndsTheWork(long number)
{
    return number == FtpError::Aborted || number == FtpError::Closed || number == FtpError::ConnectionLost
           || number == FtpError::NotConnected || number == FtpError::Timeout;
}

// ------------------------------------------------------------ local pane

void frmFTP::DeleteLocalSelection()
{
    if (operationInProgress())
        return;
    const Operation operation(this);
    const QString folder = m_localListed;
    QueueLocalSelection(folder, false);
    if (QueueCount <= 1)
        return;
    const QString question = QStringLiteral("Are you sure you want to delete %1 Files or Folder?").arg(QueueCount - 1);
    if (MsgBox(question, MsgStyle::OKCancel, QStringLiteral("Confirm Delete")) != MsgAnswer::OK) {
        UnmarkQueue(true);
    } else {
        EnableFolderCombos(false, false);
        const int count = QueueCount;
        for (int i = 1; i < count && !m_unloading; ++i) {
            const FileEntry e = Queue[i];
            QString location = e.Location;
            const QString path = NormalizePath(location) + e.Name;
            QString failure;
            if (e.Icon == QLatin1String("FolderClose") && !IsLink(path)) {
                ShowTransferLabels(QStringLiteral("Folder:") + e.Name, QString());
                AllowDeletion(path, true);
                QString tree = path;
                DeleteLocalTree(tree);
                RemoveLocalHistory(path);
            } else {
                // Files, and links of either kind: a link goes as a link.
                ShowTransferLabels(QStringLiteral("File:") + e.Name, e.Size);
                AllowDeletion(path, false);
                QFile::remove(path);
            }
            ShowTransferLabels(QString(), QString());
            if (Present(path))
                failure = LocalFailure(path);
            if (!failure.isEmpty()) {
                AppendLog(failure + kCrLf);
                AddStatusLine(QStringLiteral("Delete Denied"), path, e.Size, QString(), QString(), QString());
            } else {
                AddStatusLine(QStringLiteral("Delete"), path, e.Size, QString(), QString(), QString());
            }
            QString again = e.Location;
            ListLocalFolder(again);
        }
    }
    if (m_unloading)
        return;
    EnableFolderCombos(true, true);
    lvwLocal->clearSelection();
    lvwLocal->setCurrentItem(nullptr);
}

// Sub-folders first (each depth first), then the files, then the folder
// itself; a path ending in the separator only empties the folder. A folder
// that stays (a file that resisted, or an entry the listing does not show)
// fails the deletion at every level above it.
bool frmFTP::DeleteLocalTree(QString &path)
{
    const QString kept = path;
    ListLocalFolder(path);
    const int n = lvwLocal->topLevelItemCount();
    for (int i = 0; i < n && !m_unloading; ++i) {
        QTreeWidgetItem *row = lvwLocal->topLevelItem(i);
        if (!row || ItemIcon(row) == QLatin1String("Cdup"))
            continue;
        const QString full = path + row->text(0);
        if (ItemIcon(row) == QLatin1String("FolderClose") && !IsLink(full)) {
            AllowDeletion(full, true);
            QString sub = full;
            if (!DeleteLocalTree(sub))
                return false;
            QString again = path;
            if (!DeleteLocalTree(again))
                return false;
            continue;
        }
        const QString tag = ItemTag(row);
        if (tag.isEmpty() || tag == kRemoved)
            continue;
        AllowDeletion(tag, false);
        QFile::remove(tag);
        SetItemTag(row, kRemoved);
    }
    if (m_unloading)
        return false;
    if (kept.endsWith(QLatin1Char('/')))
        return true;
    QDir().rmdir(kept);
    return !Present(kept);
}

// ------------------------------------------------------------ remote pane

void frmFTP::DeleteRemoteSelection()
{
    if (!connectedAndIdle())
        return;
    const Operation operation(this);
    const QString folder = m_remoteListed;
    QueueRemoteSelection(folder, false);
    if (QueueCount <= 1)
        return;
    const QString question = QStringLiteral("Are you sure you want to delete %1 Files or Folders?").arg(QueueCount - 1);
    if (MsgBox(question, MsgStyle::OKCancel, QStringLiteral("Confirm Delete")) != MsgAnswer::OK) {
        UnmarkQueue(false);
    } else {
        SetFtpProperties();
        EnableFolderCombos(false, false);
        const int count = QueueCount;
        for (int i = 1; i < count && !m_unloading; ++i) {
            SetState(Busy);
            const FileEntry e = Queue[i];
            QString location = e.Location;
            QString path = NormalizePath(location, true) + e.Name;
            long number = 0;
            QString failure;
            if (e.Icon == QLatin1String("FolderClose")) {
                ShowTransferLabels(QStringLiteral("Folder:") + e.Name, QString());
                QString parent = e.Location;
                DeleteRemoteTree(parent, path, &number, &failure);
                RemoveRemoteHistory(path);
            } else {
                // Files and links: a link is removed itself, never followed.
                ShowTransferLabels(QStringLiteral("File:") + e.Name, e.Size);
                try {
                    Ftp1->deleteFile(path);
                } catch (const AppError &err) {
                    number = err.number();
                    failure = err.description();
                }
            }
            ShowTransferLabels(QString(), QString());
            if (m_unloading)
                break;
            if (number != 0 || !failure.isEmpty()) {
                AppendLog(failure + kCrLf);
                AddStatusLine(QStringLiteral("Delete Denied"), QString(), e.Size, QString(), path, sFtpHost);
            } else {
                AddStatusLine(QStringLiteral("Delete"), QString(), e.Size, QString(), path, sFtpHost);
            }
            DoRemoteRefresh(folder);
        }
    }
    if (m_unloading)
        return;
    EnableFolderCombos(true, true);
    endOperation();
    cmbRemoteDir->setEditText(folder);
}

// Walks the folder's fresh listing in the pane: sub-folders depth first,
// then the files, then the folder itself (not for a path ending in "/",
// which only empties it). Links are neither followed nor deleted. A folder
// the server does not let us enter fails at once, so no other folder's
// listing is ever walked in its place; so does the end of the connection.
bool frmFTP::DeleteRemoteTree(QString &parent, QString &path, long *number, QString *failure)
{
    auto fail = [&](long n, const QString &text) {
        *number = n;
        *failure = text;
        return false;
    };
    if (m_unloading)
        return fail(FtpError::Closed, UserText::key(QStringLiteral("ftp28")).text());
    const QString kept = path;
    try {
        QString wanted = path;
        QString current = Ftp1->currentFolder();
        if (NormalizePath(current, true) != NormalizePath(wanted, true))
            Ftp1->setCurrentFolder(path);
    } catch (const AppError &err) {
        return fail(err.number(), err.description());
    }
    ListRemoteFolder(path);
    if (Ftp1->state() != FtpState::Connected)
        return fail(FtpError::NotConnected, UserText::key(QStringLiteral("ftp29")).text());
    QString current = Ftp1->currentFolder();
    if (NormalizePath(current, true) != path)
        return fail(FtpError::Protocol, UserText::key(QStringLiteral("ftp30"), {path}).text());
    SetState(Busy);
    const int n = lvwRemote->topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        if (m_unloading)
            return fail(FtpError::Closed, UserText::key(QStringLiteral("ftp28")).text());
        QTreeWidgetItem *row = lvwRemote->topLevelItem(i);
        if (!row)
            continue;
        const QString icon = ItemIcon(row);
        if (icon == QLatin1String("Cdup") || icon == QLatin1String("Link") || icon == QLatin1String("FolderLink"))
            continue;
        if (icon == QLatin1String("FolderClose")) {
            QString sub = path + row->text(0);
            if (!DeleteRemoteTree(parent, sub, number, failure))
                return false;
            QString again = path;
            if (!DeleteRemoteTree(parent, again, number, failure))
                return false;
            continue;
        }
        const QString tag = ItemTag(row);
        if (tag.isEmpty() || tag == kRemoved)
            continue;
        SetItemTag(row, kRemoved);
        try {
            Ftp1->deleteFile(tag);
        } catch (const AppError &err) {
            // A refused file stays (and so will its folder); the end of
            // the connection (a 421 included) ends the whole deletion.
            if (EndsTheWork(err.number()) || Ftp1->state() != FtpState::Connected)
                return fail(err.number(), err.description());
        }
    }
    if (kept.endsWith(QLatin1Char('/')))
        return true;
    try {
        Ftp1->setCurrentFolder(parent);
    } catch (const AppError &err) {
        if (EndsTheWork(err.number()) || Ftp1->state() != FtpState::Connected)
            return fail(err.number(), err.description());
    }
    try {
        Ftp1->removeFolder(kept);
    } catch (const AppError &err) {
        return fail(err.number(), err.description());
    }
    return true;
}
