// Deleting the selected entries of the local and the remote pane: the
// window queues and marks them, asks, shows each entry's labels and status
// line and lists the pane again; LocalDeletion and RemoteOperations delete.

#include "frmFTP.h"

#include "core/Globales.h"
#include "ftp/FtpPaths.h"
#include "ftp/LocalDeletion.h"
#include "platform/MsgBox.h"

#include <QComboBox>
#include <QTreeWidget>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

void frmFTP::DeleteLocalSelection()
{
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
        // The pane shows each folder the deletion walks, whose sub-folders go in its order.
        LocalDeletion deletion;
        deletion.setFolderOrder([this](const QString &walked) {
            QString shown = walked;
            ListLocalFolder(shown);
            return folderRows(lvwLocal);
        });
        const int count = QueueCount;
        for (int i = 1; i < count; ++i) {
            const FileEntry e = Queue[i];
            QString location = e.Location;
            const QString path = NormalizePath(location) + e.Name;
            const bool tree = LocalDeletion::IsTree(path, e.Icon == QLatin1String("FolderClose"));
            if (tree)
                ShowTransferLabels(QStringLiteral("Folder:") + e.Name, QString());
            else
                ShowTransferLabels(QStringLiteral("File:") + e.Name, e.Size);
            const DeletionFailure failure = deletion.deleteEntry(path, tree);
            if (tree)
                RemoveLocalHistory(path);
            ShowTransferLabels(QString(), QString());
            if (failure.failed()) {
                AppendLog(failure.text.text() + kCrLf);
                AddStatusLine(QStringLiteral("Delete Denied"), path, e.Size, QString(), QString(), QString());
            } else {
                AddStatusLine(QStringLiteral("Delete"), path, e.Size, QString(), QString(), QString());
            }
            QString again = e.Location;
            ListLocalFolder(again);
        }
    }
    EnableFolderCombos(true, true);
    lvwLocal->clearSelection();
    lvwLocal->setCurrentItem(nullptr);
}

void frmFTP::DeleteRemoteSelection()
{
    if (!connected())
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
        for (int i = 1; i < count; ++i) {
            SetState(Busy);
            const FileEntry e = Queue[i];
            const bool tree = e.Icon == QLatin1String("FolderClose");
            if (tree)
                ShowTransferLabels(QStringLiteral("Folder:") + e.Name, QString());
            else
                ShowTransferLabels(QStringLiteral("File:") + e.Name, e.Size);
            const RemoteDeletion done = m_remote->deleteEntry(e.Location, e.Name, tree);
            if (tree)
                RemoveRemoteHistory(done.path);
            ShowTransferLabels(QString(), QString());
            if (closePending())
                return;   // the window is going: nothing more to show
            if (done.failure.failed()) {
                AppendLog(done.failure.text.text() + kCrLf);
                AddStatusLine(QStringLiteral("Delete Denied"), QString(), e.Size, QString(), done.path, sFtpHost);
            } else {
                AddStatusLine(QStringLiteral("Delete"), QString(), e.Size, QString(), done.path, sFtpHost);
            }
            DoRemoteRefresh(folder);
        }
    }
    if (closePending())
        return;
    EnableFolderCombos(true, true);
    endOperation();
    cmbRemoteDir->setEditText(folder);
}
